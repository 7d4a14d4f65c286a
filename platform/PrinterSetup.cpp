/*
 * Turns a page setup into one line of text and back, and carries it to and from a QPrinter. The
 * constructor, the text reader and TakeFrom each leave Layout in points, so measures and text
 * share one unit. Reading parses the fields, stores them and writes them out again with
 * SetupString; a text that differs from that output is refused and the object goes back to the
 * defaults.
 */
#include "platform/PrinterSetup.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

namespace {

const QString kHeader = QStringLiteral("tabrix-page-setup 1");
const QString kCustom = QStringLiteral("custom:");

// Rounds to two decimals and drops what adds nothing: 612.50 becomes 612.5. SetSetupString
// compares whole texts, so one length must have one spelling, which is also why -0 becomes 0.
QString Length(double points) {
  QString text = QString::number(points, 'f', 2);
  while (text.endsWith(u'0')) text.chop(1);
  // The point has stopped the loop above, so 100.00 is cut to 100 and not to 1.
  if (text.endsWith(u'.')) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<double> ReadLength(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

QPageLayout DefaultLayout() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) {
    QPrinter printer(info);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    if (layout.isValid()) return layout;
  }
  return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                     QPageLayout::Point);
}

std::optional<QPageSize> ReadSize(const QString& text) {
  if (text.startsWith(kCustom)) {
    const QStringList sides = text.mid(kCustom.size()).split(u'x');
    if (sides.size() != 2) return std::nullopt;
    const auto w = ReadLength(sides[0]);
    const auto h = ReadLength(sides[1]);
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    // ExactMatch turns measures of a standard size into that size: custom:612x792 becomes Letter,
    // is written back as size=Letter, and so the text is refused.
    return QPageSize(QSizeF(*w, *h), QPageSize::Point, QString(), QPageSize::ExactMatch);
  }
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto size = static_cast<QPageSize::PageSizeId>(id);
    // Custom stands for no fixed measures, so its key is passed over; a custom size must come with
    // its sides.
    if (size != QPageSize::Custom && QPageSize::key(size) == text) return QPageSize(size);
  }
  return std::nullopt;
}

}  // namespace

PrinterSetup::PrinterSetup() : Layout(DefaultLayout()) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) PrinterName = info.printerName();
}

double PrinterSetup::PageWidth() const { return Layout.fullRectPoints().width(); }
double PrinterSetup::PageHeight() const { return Layout.fullRectPoints().height(); }
double PrinterSetup::Width() const { return Layout.paintRect(QPageLayout::Point).width(); }
double PrinterSetup::Height() const { return Layout.paintRect(QPageLayout::Point).height(); }
// The origin lies inside the paper, so the paper's edge is negative: a left margin of 18 gives
// -18.
double PrinterSetup::PageLeft() const { return -Layout.margins(QPageLayout::Point).left(); }
double PrinterSetup::PageTop() const { return -Layout.margins(QPageLayout::Point).top(); }

QString PrinterSetup::SetupString() const {
  const QPageSize size = Layout.pageSize();
  QString sizeText;
  if (size.id() == QPageSize::Custom) {
    const QSizeF points = size.size(QPageSize::Point);
    sizeText = kCustom + Length(points.width()) + u'x' + Length(points.height());
  } else {
    sizeText = QPageSize::key(size.id());
  }
  const QMarginsF m = Layout.margins(QPageLayout::Point);
  return kHeader + QLatin1String(";printer=") + QString::fromLatin1(QUrl::toPercentEncoding(PrinterName)) +
         QLatin1String(";size=") + sizeText + QLatin1String(";orientation=") +
         (Layout.orientation() == QPageLayout::Landscape ? QLatin1String("landscape") : QLatin1String("portrait")) +
         QLatin1String(";margins=") + Length(m.left()) + u',' + Length(m.top()) + u',' + Length(m.right()) + u',' +
         Length(m.bottom());
}

bool PrinterSetup::SetSetupString(const QString& text) {
  // Replaces the whole object, printer name included, so nothing of the earlier setup survives a
  // refused text.
  auto refuse = [this] {
    *this = PrinterSetup();
    return false;
  };
  // A printer name cannot break this split, since percent-encoding writes its semicolon as %3B.
  const QStringList parts = text.split(u';');
  if (parts.size() != 5 || parts[0] != kHeader) return refuse();
  const QStringList keys = {QStringLiteral("printer="), QStringLiteral("size="), QStringLiteral("orientation="),
                            QStringLiteral("margins=")};
  QStringList values;
  for (int i = 0; i < keys.size(); ++i) {
    if (!parts[i + 1].startsWith(keys[i])) return refuse();
    values << parts[i + 1].mid(keys[i].size());
  }
  const auto size = ReadSize(values[1]);
  if (!size) return refuse();
  QPageLayout::Orientation orientation;
  if (values[2] == QLatin1String("portrait")) {
    orientation = QPageLayout::Portrait;
  } else if (values[2] == QLatin1String("landscape")) {
    orientation = QPageLayout::Landscape;
  } else {
    return refuse();
  }
  const QStringList margins = values[3].split(u',');
  if (margins.size() != 4) return refuse();
  double m[4];
  for (int i = 0; i < 4; ++i) {
    const auto length = ReadLength(margins[i]);
    if (!length) return refuse();
    m[i] = *length;
  }
  // Starts from zero margins: if setMargins declines the new ones, 0,0,0,0 stays and differs from
  // the text.
  QPageLayout layout(*size, orientation, QMarginsF(), QPageLayout::Point);
  // Margins the paper cannot hold are refused here and show up in the read-back below.
  layout.setMargins(QMarginsF(m[0], m[1], m[2], m[3]));
  // Margins can fit one by one and still not together: on Letter, 612 wide, 400 left and 400 right
  // leave -188.
  const QRectF printable = layout.paintRect(QPageLayout::Point);
  if (printable.width() <= 0 || printable.height() <= 0) return refuse();
  PrinterName = QUrl::fromPercentEncoding(values[0].toLatin1());
  Layout = layout;
  // Refuses spellings that parse but are not SetupString's own, such as 18.0 for 18. The members
  // must be set first, because SetupString reads them.
  if (SetupString() != text) return refuse();
  return true;
}

void PrinterSetup::ApplyTo(QPrinter& printer) const {
  // An empty name would switch the QPrinter to PDF output, and a valid one would switch a PDF
  // printer to native, so both cases are skipped.
  if (!PrinterName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) printer.setPrinterName(PrinterName);
  printer.setPageLayout(Layout);
}

void PrinterSetup::TakeFrom(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Point);
  Layout = layout;
  // With PDF output the name kept from before stays, ready for the next native print.
  if (printer.outputFormat() == QPrinter::NativeFormat) PrinterName = printer.printerName();
}

}  // namespace platform
