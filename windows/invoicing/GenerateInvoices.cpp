#include "windows/invoicing/GenerateInvoices.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Entry.h"
#include "records/EntrySupport.h"
#include "records/Invoice.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/templatelibrary/TemplateFolderList.h"

#include <QGuiApplication>
#include <QScreen>
#include <utility>

TABRIX_REGISTER_WINDOW(Openers::GenerateInvoices, GenerateInvoices);

GenerateInvoices::GenerateInvoices(Openers::Caller viewer) : MyWindow(true, 0) {
  setWindowTitle(QStringLiteral("Generate Invoices"));
  // A document window with close and minimise boxes, no zoom box, not resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  setFixedSize(size());
  // Opens on the customer choice, whatever tab showed when the window was designed.
  ui.tabGenerateInvoices->setCurrentIndex(0);
  ui.pageStatus->setCurrentIndex(0);
  SetDefaultButton(ui.btnAction);
  // The preview shows its pages in the page preview window: usable once that window exists.
  ui.btnPreview->setEnabled(WindowFactory::IsRegistered(Openers::DrawnPagePreview));

  connect(ui.btnCancel, &QPushButton::clicked, this, &GenerateInvoices::btnCancel_Action);
  connect(ui.btnAction, &QPushButton::clicked, this, &GenerateInvoices::btnAction_Action);
  connect(ui.btnPreview, &QPushButton::clicked, this, &GenerateInvoices::btnPreview_Action);
  ConnectCustomerControls();
  ConnectTemplateControls();
  ConnectOptionControls();

  CallingViewer = qobject_cast<ViewerBase*>(viewer.data());
  RegenInvoice.reset();
}

GenerateInvoices::~GenerateInvoices() = default;

bool GenerateInvoices::SetUp() {
  // Centred on the screen of the window it was opened from, as the other editors open.
  const MyWindow* front = WindowList::Front();
  if (QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  if (RegenInvoice) return SetUpRegenerate();
  // The filter's change runs the filter, which reads the calling viewer and RegenInvoice.
  const Prefs* prefs = SharedLibrary::Pref.get();
  // The template library is listed, and its sample drawn, while the filter reads a large
  // business's customers beside the event loop: the two took as long as each other. When the
  // filter read nothing that way, the library is listed after it.
  const QString templateID =
      prefs ? prefs->GetPreferenceString(QStringLiteral("gi last used invoice template")) : QString();
  whileCustomersRead_ = [this, templateID] { LoadInvoiceTemplates(templateID); };
  ui.popShowCustomers->SetListIndex(prefs ? prefs->GetPreferenceInteger(QStringLiteral("gi customer filter")) : 0);
  ui.btnAction->setText(QStringLiteral("Generate"));
  RunWhileCustomersRead();
  SetOptions();
  return true;
}

QLabel* GenerateInvoices::lblLabels(int index) {
  switch (index) {
    case 0: return ui.lblLabels_0;
    case 1: return ui.lblLabels_1;
    case 2: return ui.lblLabels_2;
    case 3: return ui.lblLabels_3;
    case 4: return ui.lblLabels_4;
    case 8: return ui.lblLabels_8;
    case 9: return ui.lblLabels_9;
    case 10: return ui.lblLabels_10;
    default: return nullptr;
  }
}

MyRadioButton* GenerateInvoices::rdoAfterPrinting(int index) {
  switch (index) {
    case 0: return ui.rdoAfterPrinting_0;
    case 1: return ui.rdoAfterPrinting_1;
    case 2: return ui.rdoAfterPrinting_2;
    default: return nullptr;
  }
}

void GenerateInvoices::RunWhileCustomersRead() {
  if (const std::function<void()> work = std::exchange(whileCustomersRead_, {})) work();
}

void GenerateInvoices::btnCancel_Action() { close(); }

void GenerateInvoices::Close() {
  // Of the customer choice only the filter outlives the window.
  if (SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(QStringLiteral("gi customer filter"), ui.popShowCustomers->ListIndex());
    // The options typed meanwhile (dates, the message) are saved as the window closes, while
    // the business is open (its own close saves them otherwise).
    if (GlobalVariables::ConnController) SharedLibrary::Pref->SavePreferences();
  }
}
