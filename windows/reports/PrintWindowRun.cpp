// The report window's parameters and its run: listing and checking the values, making the
// renderer for a destination, and one job of one report.
#include "windows/reports/PrintWindow.h"

#include "app/DateParse.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "app/TypedNumber.h"
#include "controls/ListModel.h"
#include "platform/EventLoop.h"
#include "platform/PrinterSetup.h"
#include "platform/XmlDocument.h"
#include "templates/Template.h"
#include "platform/PrinterGraphics.h"
#include "templates/outputs/PaperReportTemplate.h"
#include "templates/outputs/PreviewReportTemplate.h"
#include "windows/preview/Preview.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QHeaderView>
#include <set>

namespace {
// The hidden third cell of a parameter row.
constexpr int kTypeCell = 2;
}  // namespace

void PrintWindow::lstParameters_Open() {
  MyListbox* list = ui.lstParameters;
  list->SetColumnCount(3);
  list->setColumnHidden(kTypeCell, true);
  list->SetHeading(0, QStringLiteral("Parameter Name"));
  list->SetHeading(1, QStringLiteral("Value"));
  list->SetHasHeading(false);
  list->SetSingleSelection(true);
  list->SetColumnWidths(QStringLiteral("1.5*,1*"));
  list->SetColumnType(1, ListModel::TypeTextField);
  list->SetEditOnFirstClick(true);  // a click in a value edits it: a date typed next is kept
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QString PrintWindow::DisplayName(const QString& name) {
  QString display = QString(name).replace(u'_', u' ').toLower();
  bool wordStart = true;
  for (QChar& c : display) {
    if (wordStart && c.isLetter()) c = c.toUpper();
    wordStart = c == u' ';
  }
  return display;
}

QString PrintWindow::EngineName(const QString& displayName) { return QString(displayName).replace(u' ', u'_').toLower(); }

void PrintWindow::PopulateParameters(const QString& path) {
  platform::XmlDocument document;
  const auto result = document.LoadFile(path, Template::kFileLimits);
  // A file that cannot be read at all, or holds more than a template may, is reported by the
  // preparation that follows.
  if (result == platform::XmlDocument::LoadResult::Unreadable || result == platform::XmlDocument::LoadResult::TooLarge ||
      result == platform::XmlDocument::LoadResult::NotAFile)
    return;
  if (result != platform::XmlDocument::LoadResult::Loaded || !document.Root()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not read the templates to load the parameters"));
    return;
  }
  QPointer<PrintWindow> alive(this);
  for (const auto& child : document.Root()->Children()) {
    if (child->IsText() || child->Name().compare(QLatin1String("parameter"), Qt::CaseInsensitive) != 0) continue;
    const int row = ui.lstParameters->AddRow(DisplayName(child->GetAttribute(QStringLiteral("name"))));
    ui.lstParameters->SetCell(row, 1, child->GetAttribute(QStringLiteral("default")));
    ui.lstParameters->SetCell(row, kTypeCell, child->GetAttribute(QStringLiteral("type")));
    platform::YieldToEventLoop();
    if (!alive) return;
  }
}

bool PrintWindow::ValidateParameters() {
  ui.lstParameters->CommitEdit();
  for (int row = 0; row < ui.lstParameters->RowCount(); ++row) {
    const QString name = ui.lstParameters->Cell(row, 0);
    const QString value = ui.lstParameters->Cell(row, 1);
    const QString type = ui.lstParameters->Cell(row, kTypeCell).toLower();
    if (type == QLatin1String("number")) {
      // Read whole by the one reader, and the number read is what the query gets (CreateReport):
      // "1,50" is not 150, nor "1e3" 1000. Empty is no number.
      const NumberText::Typed read = NumberText::ReadTyped(value, NumberText::ReportNumber());
      if (!read.value || value.trimmed().isEmpty()) {
        const QString why = value.trimmed().isEmpty() ? QStringLiteral(": no number was entered")
                                                      : QStringLiteral(": \"") + value + QStringLiteral("\" ") + read.problem;
        SharedLibrary::MyMsgBox(QStringLiteral("The value entered for ") + name +
                                QStringLiteral(" should be a number value") + SharedLibrary::EndOfLine + name + why);
        return false;
      }
    } else if (type == QLatin1String("date")) {
      if (!SharedLibrary::TryParseDate(value)) {
        SharedLibrary::MyMsgBox(QStringLiteral("The value entered for ") + name + QStringLiteral(" should be a date"));
        return false;
      }
    }
  }
  return true;
}

void PrintWindow::PrepareTemplate(const QString& destination) {
  TheTemplate.reset();
  const int row = ui.lstTemplates->ListIndex();
  const QString path = row < 0 ? QString() : ui.lstTemplates->Cell(row, 1);
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not find the template file to load.") + SharedLibrary::EndOfLine +
                            QStringLiteral("You can close this window and open it again to refresh the available "
                                           "templates."));
    return;
  }
  const QString code = destination.toLower();
  if (code == QLatin1String("paper")) {
    TheTemplate = std::make_unique<PaperReportTemplate>();
  } else if (code == QLatin1String("screen") || code == QLatin1String("sample")) {
    TheTemplate = std::make_unique<PreviewReportTemplate>();
  } else if (code == QLatin1String("email")) {
    SharedLibrary::MyMsgBox(QStringLiteral("Email report destination not yet supported"));
    return;
  } else if (code == QLatin1String("file")) {
    SharedLibrary::MyMsgBox(QStringLiteral("File report destination not yet supported"));
    return;
  } else {
    SharedLibrary::MyMsgBox(QStringLiteral("Unknown destination type for the report"));
    return;
  }
  if (!TheTemplate->Load(path)) TheTemplate.reset();
}

bool PrintWindow::CreateReport(const QString& destination, ReportTemplate* report) {
  Q_UNUSED(destination);
  if (!report) return false;
  QPointer<PrintWindow> alive(this);
  for (int row = 0; row < ui.lstParameters->RowCount(); ++row) {
    const QString name = EngineName(ui.lstParameters->Cell(row, 0));
    // An unnamed parameter's marker would be "#" alone, which would overwrite every marker.
    if (!name.isEmpty()) {
      const QString text = ui.lstParameters->Cell(row, 1);
      const QString type = ui.lstParameters->Cell(row, kTypeCell);
      // A number goes to the query as the reader read it (ValidateParameters refused the rest;
      // a thumbnail's untouched defaults go as they are).
      const std::optional<double> number = type.compare(QLatin1String("number"), Qt::CaseInsensitive) == 0
                                               ? NumberText::ReadTyped(text, NumberText::ReportNumber()).value
                                               : std::nullopt;
      report->AddParameter(name, number ? platform::Variant(*number) : platform::Variant(text), type);
    }
    platform::YieldToEventLoop();
    if (!alive) return false;
  }
  // Ctrl+"." ends the query, the layout or the drawing; the watcher keeps other input away.
  const platform::CancelWatcher watcher;
  // The thumbnail shows page 1 only, and the screen draws each page when it is shown.
  const QString code = destination.toLower();
  // "first page": the screen's first page, made from the query's first rows as the thumbnail
  // is, and drawn when the preview shows it.
  const bool firstPage = code == QLatin1String("first page");
  report->FirstPageOnly = code == QLatin1String("sample") || firstPage;
  report->NewJob();
  // Nothing of a report that was refused or cut short reaches the printer (which the paper
  // report opened before its layout).
  const auto abandon = [report] {
    if (auto* paper = dynamic_cast<PaperReportTemplate*>(report)) paper->AbortJob();
    return false;
  };
  if (!report->NewReport()) return abandon();
  if (code == QLatin1String("sample")) {
    report->PrintPage(1);
  } else if (code == QLatin1String("screen")) {
    // The screen draws each page when it is shown; what paper would name is found now on the
    // pages that hold every kind of section (the first, the second with its subheader, the last
    // with the summary), drawn aside, so the screen names what paper names.
    for (const int page : std::set<int>{1, 2, report->PageCount()}) {
      if (page <= report->PageCount()) report->PagePicture(page);
    }
  } else if (!firstPage) {
    report->Print();
  }
  if (report->Cancelled()) {
    SharedLibrary::MyMsgBox(Template::kCancelledMessage);
    return abandon();
  }
  if (code != QLatin1String("sample") && !firstPage) {
    if (const QStringList undrawn = report->MissingTextLines(); !undrawn.isEmpty()) {
      SharedLibrary::MyMsgBox(undrawn.join(SharedLibrary::EndOfLine));
    }
  }
  report->EndReport();
  // Printed only once the file or the print system has taken it.
  const auto paper = std::dynamic_pointer_cast<platform::PrinterGraphics>(report->GetGraphics());
  report->EndJob();
  if (paper) {
    const platform::JobAnswer answer = paper->Finish();
    using Outcome = platform::JobAnswer::Outcome;
    // No page chosen: said with the report's other notes above.
    if (answer.outcome == Outcome::NothingToPrint) return false;
    if (answer.outcome == Outcome::Refused) {
      SharedLibrary::MyMsgBox(QStringLiteral("The report was not printed.") + SharedLibrary::EndOfLine +
                              QStringLiteral("Not printed: ") + answer.reason + QStringLiteral("."));
      return false;
    }
    if (answer.outcome == Outcome::Unknown) {
      SharedLibrary::MyMsgBox(QStringLiteral("The report may not have been printed whole.") + SharedLibrary::EndOfLine +
                              answer.reason.left(1).toUpper() + answer.reason.mid(1) + QStringLiteral("."));
    }
  }
  return true;
}

void PrintWindow::btnAction_Action() {
  // One report at a time: Print reached again while one is made (a key or click let through by a
  // box or the work's pauses) would discard the template under the report being made.
  if (making_) return;
  QPointer<PrintWindow> alive(this);
  making_ = true;
  ui.btnAction->setEnabled(false);
  const auto made = qScopeGuard([alive] {
    if (!alive) return;
    alive->making_ = false;
    alive->ui.btnAction->setEnabled(true);
  });
  const QString destination = ui.popReportDestination->ListIndex() < 0 ? QString() : ui.popReportDestination->Text().toLower();
  if (!ValidateParameters()) return;
  TheTemplate.reset();
  PrepareTemplate(destination);
  if (!TheTemplate) return;
  if (destination == QLatin1String("screen")) {
    ShowOnScreen();
    return;
  }
  if (!CreateReport(destination, TheTemplate.get())) return;
  close();
}

void PrintWindow::ShowOnScreen() {
  QPointer<PrintWindow> alive(this);
  const auto drawerOf = [](std::shared_ptr<ReportTemplate> renderer) {
    return Openers::PageDrawer([renderer](int page) { return renderer->PagePicture(page); });
  };
  // A large business's report takes seconds to lay out whole: its first page, made from the
  // query's first rows as the thumbnail is, is shown at once, and the whole report replaces it.
  if (!CreateReport(QStringLiteral("first page"), TheTemplate.get()) || !alive) return;
  std::shared_ptr<ReportTemplate> first(std::move(TheTemplate));
  const auto setup = first->GetPageSetup();
  const QString setupText = setup ? setup->SetupString() : QString();
  // The preview keeps the renderer and its rows, and gives them back when it closes.
  QPointer<Preview> preview = qobject_cast<Preview*>(WindowFactory::OpenNamed(
      Openers::DrawnPagePreview, Openers::Caller(this), first->PageCount(), drawerOf(first), setupText));
  first.reset();
  if (preview) preview->ShowPagesComing();
  PrepareTemplate(QStringLiteral("screen"));
  if (TheTemplate && preview) {
    TheTemplate->ShowsLongWait = false;
    TheTemplate->PagesCounted = [preview](int pagesSoFar) {
      if (preview) preview->ShowPagesCounted(pagesSoFar);
    };
  }
  const bool made = TheTemplate && CreateReport(QStringLiteral("screen"), TheTemplate.get());
  if (!alive) return;
  if (!made) {
    // Said already (cancelled, or why not): this window comes back for another try.
    if (preview) preview->close();
    return;
  }
  std::shared_ptr<ReportTemplate> renderer(std::move(TheTemplate));
  if (preview) {
    preview->SetPages(renderer->PageCount(), drawerOf(renderer));
  } else {
    WindowFactory::OpenNamed(Openers::DrawnPagePreview, Openers::Caller(this), renderer->PageCount(),
                             drawerOf(renderer), setupText);
  }
  close();
}
