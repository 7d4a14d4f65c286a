// Envelopes and address labels for the customers of lstCustomersToPrint, addressed from the
// stored customer records. Each routine keeps its page setup in a setting, so the page setup
// dialog appears only until one has been chosen.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/PrintServices.h"
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"
#include "platform/WholeNumber.h"
#include "records/Contact.h"
#include "records/Customer.h"

#include <QRegularExpression>

namespace {

// Label sheet: 3 columns of 204 units, 10 rows of 72 units; the first text baseline 20 units
// right of and 63 units below the paper's corner.
constexpr int kLabelColumnPitch = 204;
constexpr int kLabelRowPitch = 72;
constexpr int kLabelLeft = 20;
constexpr int kLabelTop = 63;
constexpr int kLabelLastColumn = 2;
constexpr int kLabelLastRow = 9;

QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}

// The lines of a block as the surface draws them.
QStringList Lines(const QString& block) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return block.split(breaks);
}

// A printer surface drawing in units of the whole paper: the origin at the paper's corner, so
// the page's left and top are 0 and its width and height are the paper's.
class PaperSurface {
public:
  // Page setup from the setting (the dialog only while it holds none; a confirmed choice is
  // stored), then the print dialog. Empty when the user cancelled the print dialog.
  explicit PaperSurface(const QString& setupSetting) {
    const QString stored = Setting(setupSetting);
    // A stored text that no longer reads back counts as none.
    if (stored.isEmpty() || !setup_.SetSetupString(stored)) {
      if (platform::PageSetupService::Current().ShowPageSetup(setup_) && SharedLibrary::Pref) {
        SharedLibrary::Pref->UpdatePreference(setupSetting, setup_.SetupString());
        SharedLibrary::Pref->SavePreferences();
      }
    }
    surface_ = platform::PrintService::Current().OpenPrinter(setup_);
    if (!surface_) return;
    surface_->ForeColor = QColor(0, 0, 0);
    // The surface draws from the printable area's corner; move it to the paper's.
    surface_->Painter().translate(setup_.PageLeft(), setup_.PageTop());
    paperOrigin_ = surface_->Painter().transform();
  }

  explicit operator bool() const { return surface_ != nullptr; }
  platform::PrinterGraphics& operator*() const { return *surface_; }
  platform::PrinterGraphics* operator->() const { return surface_.get(); }

  double PageLeft() const { return 0; }
  double PageTop() const { return 0; }
  double PageWidth() const { return setup_.PageWidth(); }
  double PageHeight() const { return setup_.PageHeight(); }

  void NextPage() {
    surface_->NextPage();
    surface_->Painter().setTransform(paperOrigin_);
  }
  // Ends the job: it prints once the surface is let go.
  void Release() { surface_.reset(); }

private:
  platform::PrinterSetup setup_;
  std::shared_ptr<platform::PrinterGraphics> surface_;
  QTransform paperOrigin_;
};

// The name and billing address of a customer billed on paper, read from its stored record;
// empty for any other customer or one that does not load. The billing address is the last one
// in the customer's list that serves for billing.
QString AddressBlock(const QString& customerID) {
  Customer customer;
  if (!customer.Load(customerID, false)) return {};
  if (customer.PreferredBilling.compare(QStringLiteral("PAPER"), Qt::CaseInsensitive) != 0) return {};
  QString block = customer.CustomerName + SharedLibrary::EndOfLine;
  const Contact* billing = nullptr;
  for (const Contact* contact = customer.ContactHeadPtr.get(); contact; contact = contact->NextPtr.get()) {
    if (contact->AddressType == kAddressBillingShipping || contact->AddressType == kAddressBilling) billing = contact;
    platform::YieldToEventLoop();
  }
  if (billing) block += billing->Address;
  return block;
}

}  // namespace

void GenerateInvoices::PrintEnvelopes() {
  MyListbox* rows = ui.lstCustomersToPrint;
  const int count = rows->RowCount();
  if (count == 0) return;
  PaperSurface page(QStringLiteral("envelope page setup"));
  if (!page) return;
  QPointer<GenerateInvoices> alive(this);

  const QString sender = Setting(QStringLiteral("business name")) + SharedLibrary::EndOfLine +
                         Setting(QStringLiteral("address"));
  for (int i = 0; i < count; ++i) {
    if (SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("gi print sender on envelope"))) {
      page->DrawString(sender, page.PageLeft() + 10, platform::ToInteger(page.PageTop() + 10 + page->TextSize));
    }
    // Rows are read while the window lives; a window closed meanwhile still ends the job.
    const QString block = alive && i < rows->RowCount() ? AddressBlock(rows->Cell(i, 3)) : QString();

    const QStringList lines = Lines(block);
    int widest = -1;
    for (const QString& line : lines) {
      const int width = platform::ToInteger(page->StringWidth(line));
      if (widest < width) widest = width;
      platform::YieldToEventLoop();
    }
    const int x = platform::ToInteger((page.PageWidth() - widest) / 2);
    const int y = platform::ToInteger((page.PageHeight() - lines.size() * page->TextSize) / 2);
    page->DrawString(block, x, y);

    if (i == count - 1) {
      page.Release();
    } else {
      page.NextPage();
    }
    platform::YieldToEventLoop();
  }
}

void GenerateInvoices::PrintLabels() {
  MyListbox* rows = ui.lstCustomersToPrint;
  const int count = rows->RowCount();
  if (count == 0) return;
  PaperSurface page(QStringLiteral("label page setup"));
  if (!page) return;
  QPointer<GenerateInvoices> alive(this);

  int column = 0;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    const QString block = alive && i < rows->RowCount() ? AddressBlock(rows->Cell(i, 3)) : QString();
    page->DrawString(block, page.PageLeft() + kLabelLeft + column * kLabelColumnPitch,
                     page.PageTop() + kLabelTop + row * kLabelRowPitch);
    if (i == count - 1) {
      page.Release();
    } else if (column == kLabelLastColumn && row == kLabelLastRow) {
      page.NextPage();
      column = 0;
      row = 0;
    } else if (column == kLabelLastColumn) {
      column = 0;
      ++row;
    } else {
      ++column;
    }
    platform::YieldToEventLoop();
  }
}
