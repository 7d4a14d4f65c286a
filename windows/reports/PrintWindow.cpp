// The report window itself: its opening, the template library, the thumbnail, the destination
// and the page setup.
#include "windows/reports/PrintWindow.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"
#include "platform/Trash.h"
#include "templates/ReportTemplate.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/templatelibrary/TemplateFolderList.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TABRIX_REGISTER_WINDOW(Openers::Report, PrintWindow);

namespace {
const QString kDestinationSetting = QStringLiteral("reporting output destination");
const QString kLastTemplateSetting = QStringLiteral("reporting last used report template");
const QString kPageSetupSetting = QStringLiteral("report page setup");
const QColor kFrameColour(102, 102, 102);
}  // namespace

PrintWindow::PrintWindow() : MyWindow(true, 0) { Build(); }

PrintWindow::PrintWindow(Openers::Caller viewer) : MyWindow(true, 0) {
  Build();
  CallingViewer = qobject_cast<ViewerBase*>(viewer.data());
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::Build() {
  setWindowTitle(QStringLiteral("Print"));
  // A document window with close and minimise boxes, no zoom box, not resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  setFixedSize(size());
  SetDefaultButton(ui.btnAction);
  // The editor button is never offered here.
  ui.btnEditTemplate->hide();
  ui.btnEditTemplate->setEnabled(false);

  templates_ = new TemplateFolderList(ui.lstTemplates,
                                      {QStringLiteral("Report"), kLastTemplateSetting,
                                       QStringLiteral("The reports template folder could not be found\n"
                                                      "Please close this window and try again"),
                                       QStringLiteral("Select a folder which contains a valid Tabrix report template")},
                                      this);
  ui.lstTemplates->AddEnablerBinding(ui.btnDeleteTemplate);
  lstParameters_Open();
  // The list's own opening resets its first heading; the window's set-up follows it.
  connect(ui.lstParameters, &MyListbox::Open, this, &PrintWindow::lstParameters_Open);

  connect(ui.btnAction, &QPushButton::clicked, this, &PrintWindow::btnAction_Action);
  connect(ui.btnCancel, &QPushButton::clicked, this, &PrintWindow::btnCancel_Action);
  connect(ui.btnPageSetup, &QPushButton::clicked, this, &PrintWindow::btnPageSetup_Action);
  connect(ui.btnEditTemplate, &QPushButton::clicked, this, &PrintWindow::btnEditTemplate_Action);
  connect(ui.btnAddTemplate, &QPushButton::clicked, this, &PrintWindow::btnAddTemplate_Action);
  connect(ui.btnDeleteTemplate, &QPushButton::clicked, this, &PrintWindow::btnDeleteTemplate_Action);
  connect(ui.popReportDestination, &MyPopupMenu::Change, this, &PrintWindow::popReportDestination_Change);
  connect(ui.lstTemplates, &MyListbox::Change, this, &PrintWindow::lstTemplates_Change);
  SetThumbnail(nullptr);
}

bool PrintWindow::SetUp() {
  const MyWindow* front = WindowList::Front();
  if (QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  ui.btnAction->setText(QStringLiteral("Print"));
  const Prefs* prefs = SharedLibrary::Pref.get();
  const int destination = prefs ? prefs->GetPreferenceInteger(kDestinationSetting) : 0;
  const bool same = destination == ui.popReportDestination->ListIndex();
  ui.popReportDestination->SetListIndex(destination);
  // The buttons follow the destination even when the stored one is the layout's own.
  if (same) popReportDestination_Change();
  LoadReportTemplates();
  return true;
}

void PrintWindow::LoadReportTemplates() {
  // Read before the list empties: emptying it stores "no template" as the last one.
  templates_->Load(SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(kLastTemplateSetting) : QString());
}

void PrintWindow::lstTemplates_Change() {
  // The library has stored the chosen id (or "") already.
  ui.lstParameters->DeleteAllRows();
  const int row = ui.lstTemplates->ListIndex();
  if (row < 0) {
    SetThumbnail(nullptr);
    return;
  }
  if (ui.lstTemplates->SelCount() != 1) return;
  PopulateParameters(ui.lstTemplates->Cell(row, 1));
  PrepareTemplate(QStringLiteral("sample"));
  if (!CreateReport(QStringLiteral("sample"), TheTemplate.get())) return;
  const QImage first = TheTemplate->PageStore()->Page(0);
  if (first.isNull()) return;
  SetThumbnail(&first);
  // The thumbnail keeps its own picture; the rows and the page go until the next run.
  TheTemplate.reset();
}

void PrintWindow::SetThumbnail(const QImage* page) {
  QImage picture(ui.canTemplatePreview->size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Each axis on its own: the canvas has the proportions of a letter page.
  if (page) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture.rect(), *page);
  }
  painter.setPen(kFrameColour);
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  painter.end();
  ui.canTemplatePreview->SetPicture(picture);
}

QImage PrintWindow::Thumbnail() const { return ui.canTemplatePreview->Picture(); }

void PrintWindow::btnCancel_Action() { close(); }

void PrintWindow::Close() {
  if (SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(kDestinationSetting, ui.popReportDestination->ListIndex());
  }
}

void PrintWindow::popReportDestination_Change() {
  const bool paper = ui.popReportDestination->Text().toLower() == QLatin1String("paper");
  ui.btnPageSetup->setVisible(paper);
  ui.btnAction->setText(paper ? QStringLiteral("Print") : QStringLiteral("View"));
}

void PrintWindow::btnPageSetup_Action() {
  platform::PrinterSetup setup;
  const QString stored = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(kPageSetupSetting) : QString();
  if (!stored.isEmpty()) setup.SetSetupString(stored);
  if (platform::PageSetupService::Current().ShowPageSetup(setup) && SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(kPageSetupSetting, setup.SetupString());
    SharedLibrary::Pref->SavePreferences();
  }
}

void PrintWindow::btnEditTemplate_Action() {
  SharedLibrary::MyMsgBox(QStringLiteral("A visual template editor is not yet available") + SharedLibrary::EndOfLine +
                          QStringLiteral("If you have experience with XML files, you can create your own templates "
                                         "with a standard text editor. Please contact Orlam Support if you have "
                                         "questions."));
}

void PrintWindow::btnAddTemplate_Action() { templates_->Import(); }

void PrintWindow::btnDeleteTemplate_Action() {
  const int row = ui.lstTemplates->ListIndex();
  if (row < 0) return;
  if (!SharedLibrary::Pref || !SharedLibrary::DeleteNoMatterWhat(*SharedLibrary::Pref)) {
    if (!SharedLibrary::MyMsgBox(QStringLiteral("Confirm") + SharedLibrary::EndOfLine +
                                     QStringLiteral("Are you sure you want to remove this template forever? If yes, "
                                                    "the template files will be moved to your trash."),
                                 true)) {
      return;
    }
  }
  // A template whose file has gone is only taken off the list.
  const QFileInfo file(ui.lstTemplates->Cell(row, 1));
  const QFileInfo folder(file.absolutePath());
  if (file.exists() && folder.isDir() && !platform::MoveToTrash(folder.absoluteFilePath())) {
    // The row stays, so the list goes on showing what the disk holds.
    SharedLibrary::MyMsgBox(QStringLiteral("The folder could not be moved to the trash: ") + folder.absoluteFilePath());
    return;
  }
  // Unselected first: the list would otherwise move its selection to the next row unheard.
  ui.lstTemplates->SetListIndex(-1);
  ui.lstTemplates->Remove(row);
  if (ui.lstTemplates->RowCount() > 0) ui.lstTemplates->SetListIndex(std::min(row, ui.lstTemplates->RowCount() - 1));
}
