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

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

// Label sheet: 3 columns of 204 units, 10 rows of 72 units; the first text baseline 20 units
// right of and 63 units below the paper's corner.
constexpr int kLabelColumnPitch = 204;
constexpr int kLabelRowPitch = 72;
constexpr int kLabelLeft = 20;
constexpr int kLabelTop = 63;
constexpr int kLabelLastColumn = 2;
constexpr int kLabelLastRow = 9;
// A label's text keeps the inset of its left edge on its right, and ends 36 units below its
// first baseline: the label (72 high, its top 33 above that baseline) less a few units, so no
// line reaches the label below.
constexpr int kLabelInset = 20;
constexpr int kLabelTextWidth = kLabelColumnPitch - 2 * kLabelInset;
constexpr int kLabelRoomBelowBaseline = 36;
// An envelope's blocks keep this far from the paper's edges and from each other.
constexpr int kEnvelopeEdge = 10;
const QString kEllipsis = QStringLiteral("\u2026");

QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}

// The lines of a block as the surface draws them.
QStringList Lines(const QString& block) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return block.split(breaks);
}

// The line cut to the width with "…" at its end; the line itself when it fits.
QString CutToWidth(const platform::Graphics& surface, const QString& line, double width) {
  if (surface.StringWidth(line) <= width) return line;
  // The longest start, in whole characters as a reader sees them, that fits with the ellipsis.
  std::vector<qsizetype> ends{0};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
  for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) ends.push_back(b);
  size_t low = 0, high = ends.size() - 1;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (surface.StringWidth(line.left(ends[middle]).trimmed() + kEllipsis) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return line.left(ends[low]).trimmed() + kEllipsis;
}

// A block's lines fitted to a box as the surface draws them: each line to the width, and no
// more lines than reach from the first baseline down to `below` it (at least one), the last
// kept ending with "…" when lines were left out. cut tells whether anything was shortened.
struct Fitted {
  QStringList lines;
  bool cut = false;
  QString Text() const { return lines.join(SharedLibrary::EndOfLine); }
};
Fitted FitBlock(const platform::Graphics& surface, const QStringList& lines, double width, double below) {
  Fitted fitted;
  const double pitch = surface.TextHeight();
  const double descent = std::max(0.0, pitch - surface.TextAscent());
  const qsizetype room = pitch > 0 ? std::max<qsizetype>(1, qsizetype(std::floor((below - descent) / pitch)) + 1) : lines.size();
  for (qsizetype i = 0; i < lines.size() && i < room; ++i) {
    fitted.lines << CutToWidth(surface, lines[i], width);
    if (fitted.lines.back() != lines[i]) fitted.cut = true;
    platform::YieldToEventLoop();
  }
  if (lines.size() > room) {
    fitted.cut = true;
    QString& last = fitted.lines.back();
    if (!last.endsWith(kEllipsis)) last = CutToWidth(surface, last + kEllipsis + kEllipsis, width);
    if (!last.endsWith(kEllipsis)) last += kEllipsis;
  }
  return fitted;
}

// The widest of the lines, in whole units; -1 for none.
int Widest(const platform::Graphics& surface, const QStringList& lines) {
  int widest = -1;
  for (const QString& line : lines) {
    const int width = platform::ToInteger(surface.StringWidth(line));
    if (widest < width) widest = width;
    platform::YieldToEventLoop();
  }
  return widest;
}

// The words said once the job is out on the blocks that did not fit their label or envelope.
QString CutSentence(const QStringList& cut, const QString& what) {
  if (cut.isEmpty()) return {};
  return QStringLiteral("Some addresses did not fit their ") + what + QStringLiteral(" and end with \"\u2026\" there:") +
         SharedLibrary::EndOfLine + cut.join(SharedLibrary::EndOfLine);
}
void SayCut(const QStringList& cut, const QString& what) {
  if (!cut.isEmpty()) SharedLibrary::MyMsgBox(CutSentence(cut, what));
}

// How a block is named: its first line, the customer's name.
QString NameOf(const QStringList& lines) { return lines.isEmpty() || lines[0].isEmpty() ? QStringLiteral("(no name)") : lines[0]; }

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
  // Ends the job: printed once the file or the print system has taken it; a refusal is said.
  void Release(const QString& what) {
    const platform::JobAnswer answer = surface_->Finish();
    surface_.reset();
    if (answer.outcome == platform::JobAnswer::Outcome::Refused) {
      SharedLibrary::MyMsgBox(QStringLiteral("The ") + what + QStringLiteral(" were not printed.") +
                              SharedLibrary::EndOfLine + QStringLiteral("Not printed: ") + answer.reason +
                              QStringLiteral("."));
    }
  }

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
  const double width = page.PageWidth(), height = page.PageHeight();
  const double pitch = page->TextHeight(), ascent = page->TextAscent();
  const double descent = std::max(0.0, pitch - ascent);
  QStringList cut;
  for (int i = 0; i < count; ++i) {
    // The sender's block at its place, within the paper; the address keeps clear of it.
    QRectF senderBox;
    if (SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("gi print sender on envelope"))) {
      const int baseline = platform::ToInteger(page.PageTop() + kEnvelopeEdge + page->TextSize);
      const Fitted from = FitBlock(*page, Lines(sender), width - 2 * kEnvelopeEdge, height - kEnvelopeEdge - baseline);
      page->DrawString(from.Text(), page.PageLeft() + kEnvelopeEdge, baseline);
      senderBox = QRectF(page.PageLeft() + kEnvelopeEdge, baseline - ascent, Widest(*page, from.lines),
                         ascent + (from.lines.size() - 1) * pitch + descent);
      if (from.cut) cut << QStringLiteral("the sender's block on every envelope");
    }
    // Rows are read while the window lives; a window closed meanwhile still ends the job.
    const QString block = alive && i < rows->RowCount() ? AddressBlock(rows->Cell(i, 3)) : QString();

    const QStringList lines = Lines(block);
    // Centred on the envelope; a block wider than the paper starts at its edge, cut to it.
    Fitted address{lines};
    for (QString& line : address.lines) {
      const QString whole = line;
      line = CutToWidth(*page, line, width - 2 * kEnvelopeEdge);
      address.cut = address.cut || line != whole;
    }
    const int widest = Widest(*page, address.lines);
    const int x = std::max(platform::ToInteger(page.PageLeft() + kEnvelopeEdge), platform::ToInteger((width - widest) / 2));
    int y = platform::ToInteger((height - lines.size() * page->TextSize) / 2);
    // Below the sender's block where the two would share the paper's width.
    const double top = !senderBox.isEmpty() && x < senderBox.right() + kEnvelopeEdge ? senderBox.bottom() + kEnvelopeEdge
                                                                                      : page.PageTop() + kEnvelopeEdge;
    const double lowest = height - kEnvelopeEdge - descent - (lines.size() - 1) * pitch;
    y = platform::ToInteger(std::max(std::min<double>(y, lowest), top + ascent));
    const Fitted fitted = FitBlock(*page, address.lines, width - 2 * kEnvelopeEdge, height - kEnvelopeEdge - y);
    page->DrawString(fitted.Text(), x, y);
    if (address.cut || fitted.cut) cut << QStringLiteral("the envelope for ") + NameOf(lines);

    if (i == count - 1) {
      page.Release(QStringLiteral("envelopes"));
    } else {
      page.NextPage();
    }
    platform::YieldToEventLoop();
  }
  cut.removeDuplicates();
  SayCut(cut, QStringLiteral("envelopes"));
}

void GenerateInvoices::PrintLabels() {
  MyListbox* rows = ui.lstCustomersToPrint;
  const int count = rows->RowCount();
  if (count == 0) return;
  PaperSurface page(QStringLiteral("label page setup"));
  if (!page) return;
  QPointer<GenerateInvoices> alive(this);

  // The sheet holds the labels whose text stays on it: the whole grid on Letter, Legal and A4,
  // fewer on smaller paper (each sheet then fills left to right, then down, as far as it goes,
  // and the grid is said). A column's text keeps the inset from the paper's right edge; A4,
  // 17 points narrower than the grid, gives its last column a little less room.
  const double width = page.PageWidth(), height = page.PageHeight();
  const auto textRoom = [width](int column) {
    return std::min<double>(kLabelTextWidth, width - kLabelInset - (kLabelLeft + column * kLabelColumnPitch));
  };
  int lastColumn = 0;
  while (lastColumn < kLabelLastColumn && textRoom(lastColumn + 1) >= kLabelTextWidth * 3 / 4) ++lastColumn;
  const int lastRow =
      height < kLabelTop + kLabelRoomBelowBaseline
          ? 0
          : std::min(kLabelLastRow, int(std::floor((height - kLabelTop - kLabelRoomBelowBaseline) / kLabelRowPitch)));
  QStringList cut;
  int column = 0;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    const QString block = alive && i < rows->RowCount() ? AddressBlock(rows->Cell(i, 3)) : QString();
    const QStringList lines = Lines(block);
    const Fitted fitted = FitBlock(*page, lines, textRoom(column), kLabelRoomBelowBaseline);
    if (fitted.cut) cut << NameOf(lines);
    page->DrawString(fitted.Text(), page.PageLeft() + kLabelLeft + column * kLabelColumnPitch,
                     page.PageTop() + kLabelTop + row * kLabelRowPitch);
    if (i == count - 1) {
      page.Release(QStringLiteral("labels"));
    } else if (column == lastColumn && row == lastRow) {
      page.NextPage();
      column = 0;
      row = 0;
    } else if (column == lastColumn) {
      column = 0;
      ++row;
    } else {
      ++column;
    }
    platform::YieldToEventLoop();
  }
  QStringList said;
  if (lastColumn < kLabelLastColumn || lastRow < kLabelLastRow) {
    const QLocale locale;
    const int columns = lastColumn + 1, rows = lastRow + 1;
    said << QStringLiteral("The label paper (%1 by %2 points) holds %3 %4 of %5 %6, so each sheet takes %7 labels, not %8.")
                .arg(locale.toString(qRound(width)), locale.toString(qRound(height)), locale.toString(columns),
                     columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"), locale.toString(rows),
                     rows == 1 ? QStringLiteral("label") : QStringLiteral("labels"), locale.toString(columns * rows),
                     locale.toString((kLabelLastColumn + 1) * (kLabelLastRow + 1)));
  }
  if (!cut.isEmpty()) said << CutSentence(cut, QStringLiteral("labels"));
  if (!said.isEmpty()) SharedLibrary::MyMsgBox(said.join(SharedLibrary::EndOfLine));
}
