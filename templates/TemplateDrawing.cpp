// Drawing the four element kinds of a section or row, on the printer page or preview picture
// (PrintFlg) or into the PDF of an e-mailed invoice.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "barcode/BarcodeLib.h"
#include "barcode/PainterBarcodeSurface.h"
#include "pdf/PDFGUIOnlyFunctions.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFPictureImage.h"
#include "platform/EventLoop.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/WholeNumber.h"
#include "templates/Object2DExtensions.h"
#include "templates/Template.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"
#include "templates/TemplateValues.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace {

// The narrowest bar a scanner of 150 dots per inch reads: two of its dots.
constexpr double kNarrowestScannedBar = 2 * 72.0 / 150;

int SectionNumber(const platform::XmlNode& element, const char* attribute) {
  const platform::XmlNode* section = element.Parent();
  return section ? TemplateValues::Number(section->GetAttribute(QLatin1String(attribute))) : 0;
}

bool InBody(const platform::XmlNode& element) {
  const platform::XmlNode* section = element.Parent();
  return section && section->Name().compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
}

QString TitleCase(const QString& name) {
  QString result = name.toLower();
  bool wordStart = true;
  for (QChar& c : result) {
    if (wordStart) c = c.toUpper();
    wordStart = c.isSpace();
  }
  return result;
}

// The picture as a PDF image placed at (x, y) in the given size, its samples written raw.
void DrawPictureInto(PDFGraphics& pdf, const QImage& picture, int x, int y, int width, int height) {
  auto image = std::make_shared<PDFPictureImage>(nullptr, 0, 0, 0, 0);
  image->Image = std::make_shared<QImage>(picture);
  image->SetLeft(x);
  image->SetTop(y);
  image->SetDisplayWidth(width);
  image->SetDisplayHeight(height);
  image->SetImageFormat(PDFImageFormat::RawSamples);
  pdf.DrawPicture(image, x, y);
}

}  // namespace

// The page-left offset, the left margin, the section's left and the element's own left.
int Template::ElementX(const platform::XmlNode& node, const platform::Object2D& element) const {
  return platform::ToInteger(PageLeftOffset() + attLeftMargin + SectionNumber(node, "left") +
                             Object2DExtensions::Left(element));
}

void Template::PrintLine(const platform::XmlNode& node) {
  const auto line = GetLine(node);
  const int x = ElementX(node, *line);
  const int y = Object2DExtensions::Top(*line) + CurrTop;
  const int sectionWidth = SectionNumber(node, "width");
  const int sectionHeight = InBody(node) ? BodyHeight : node.Parent() ? SectionHeight(*node.Parent()) : 0;
  int w = platform::ToInteger(line->Width);
  int h = platform::ToInteger(line->Height);
  if (line->FullWidth) w = sectionWidth;
  if (line->FullHeight) h = sectionHeight;
  if (w == sectionWidth) w = w - line->Thickness - 1;
  // The direction is the element's own, whatever the flags made of its length.
  const bool horizontal = line->Width >= line->Height;
  const int x2 = horizontal ? x + w : x;
  const int y2 = horizontal ? y : y + h;
  if (PrintFlg) {
    if (!g) return;
    g->ForeColor = line->FillColor;
    g->PenWidth = line->Thickness;
    g->PenHeight = line->Thickness;
    g->DrawLine(x, y, x2, y2);
  } else if (p) {
    auto shape = std::make_shared<platform::CurveShape>();
    shape->Order = 0;
    shape->Border = 100;
    shape->BorderWidth = line->Thickness;
    shape->BorderColor = line->FillColor;
    shape->X = x;
    shape->Y = y;
    shape->X2 = x2;
    shape->Y2 = y2;
    PDFGUIOnlyFunctions::DrawObject(*p, shape, 0, 0);
  }
}

// Every line of a field's text is drawn on its own baseline, the font size + 2 below the one
// before, on every surface: the first on the bottom edge of the box, the others below it, as
// the row height reserves them. Nothing is clipped.
int Template::LinePitch(const TemplateFieldElement& field) { return platform::ToInteger(field.FontSize + 2.0); }

void Template::PrintField(const platform::XmlNode& node) {
  const platform::XmlNode* section = node.Parent();
  const bool inRow = section && section->Name().compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0;
  // A piece of a row going on over pages: the lines whose top falls in this page's part. The
  // row's field as measured is kept for the pieces after this one.
  const bool piece = inRow && Sliced();
  const bool rowEnds = !piece || sliceTo_ == std::numeric_limits<int>::max();
  const auto field = inRow ? RowField(node, rowEnds) : GetField(node, true);
  const int x = ElementX(node, *field);
  int y = Object2DExtensions::Top(*field) + CurrTop;
  const int baseline = platform::ToInteger(field->Height);
  const QStringList lines = field->Value.split(u'\n');
  // The text's characters are looked at on the row's first page only.
  const bool firstPiece = !piece || sliceFrom_ == 0;
  const int rowTop = Object2DExtensions::Top(*field);
  const int pitch = LinePitch(*field);
  const auto shown = [&](qsizetype i) { return !piece || InSlice(static_cast<int>(rowTop + i * qint64{pitch})); };
  // What the paper cannot show is named, the same on every surface.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (shown(i) && InkBelowThePaper(*field, lines[i], static_cast<int>(y + baseline + i * qint64{pitch}))) {
      NoteOnce(belowPaper_, node, QString());
      break;
    }
  }
  if (PrintFlg) {
    if (!g) return;
    const int offset = field->getAlignOffset();
    g->TextFont = field->Font;
    g->TextSize = field->FontSize;
    g->Bold = field->Bold;
    g->Italic = field->Italic;
    g->Underline = field->Underline;
    g->PenWidth = 1;
    g->PenHeight = 1;
    g->ForeColor = field->FillColor;
    if (firstPiece) NoteMissingCharacters(node, field->Value, field->Font, field->Bold, field->Italic);
    for (qsizetype i = 0; i < lines.size(); ++i, y += pitch) {
      if (shown(i)) g->DrawString(lines[i], x + offset, y + baseline);
    }
    return;
  }
  if (!p) return;
  field->Font = StandardPDFFont(field->Font);
  const int offset = field->getAlignOffset();
  // A family the PDF layer has no face for is written as Helvetica with its styles, so the
  // invoice is still made.
  const QString family = platform::DrawnFamily(field->Font);
  if (firstPiece) NoteMissingCharacters(node, field->Value, family, field->Bold, field->Italic);
  for (qsizetype i = 0; i < lines.size(); ++i, y += pitch) {
    if (!shown(i)) continue;
    auto shape = std::make_shared<platform::StringShape>();
    shape->Text = lines[i];
    shape->TextFont = family;
    shape->TextSize = field->FontSize;
    shape->Bold = field->Bold;
    shape->Italic = field->Italic;
    shape->Underline = field->Underline;
    shape->FillColor = field->FillColor;
    PDFGUIOnlyFunctions::DrawObject(*p, shape, x + offset, y + baseline);
    platform::YieldToEventLoop();
  }
}

// With the setting on, a name a standard PDF font covers (itself, or the family it has the
// metrics of) is written as that standard font; any other name keeps its face, the one
// fontconfig gives paper and preview, so the e-mailed invoice shows a field as they do.
QString Template::StandardPDFFont(const QString& name) const {
  const std::shared_ptr<Prefs> prefs = SharedLibrary::Pref;
  if (!prefs || !prefs->GetPreferenceBoolean(QStringLiteral("enforce standard PDF fonts"))) return TitleCase(name);
  SharedLibrary::WriteDebug(QStringLiteral("StandardPDFFont : 1 : ") + name);
  static const std::array<std::pair<QLatin1String, QLatin1String>, 8> kCovered = {{
      {QLatin1String("helvetica"), QLatin1String("helvetica")},
      {QLatin1String("arial"), QLatin1String("helvetica")},
      {QLatin1String("times"), QLatin1String("times")},
      {QLatin1String("times new roman"), QLatin1String("times")},
      {QLatin1String("courier"), QLatin1String("courier")},
      {QLatin1String("courier new"), QLatin1String("courier")},
      {QLatin1String("symbol"), QLatin1String("symbol")},
      {QLatin1String("zapfdingbats"), QLatin1String("zapfdingbats")},
  }};
  const QString lower = name.trimmed().toLower();
  const auto covered = std::find_if(kCovered.begin(), kCovered.end(), [&](const auto& c) { return c.first == lower; });
  // A field without a font name has no face of its own to keep.
  const QString result = covered != kCovered.end() ? QString(covered->second)
                         : lower.isEmpty()         ? QStringLiteral("helvetica")
                                                   : name;
  SharedLibrary::WriteDebug(QStringLiteral("StandardPDFFont : 2 : ") + result);
  return TitleCase(result);
}

void Template::PrintImage(const platform::XmlNode& node) {
  const auto image = GetImage(node);
  // A picture that cannot be read is named and left out: its stand-in would cover what lies
  // under it.
  if (!image->Unreadable.isEmpty()) {
    NoteElement(unreadablePictures_, node, image->Unreadable);
    return;
  }
  const int x = ElementX(node, *image);
  const int y = Object2DExtensions::Top(*image) + CurrTop;
  const int w = platform::ToInteger(image->Width);
  const int h = platform::ToInteger(image->Height);
  if (PrintFlg) {
    if (g) g->DrawPicture(image->Image, x, y, w, h);
  } else if (p) {
    DrawPictureInto(*p, image->Image, x, y, w, h);
  }
}

void Template::PrintBarcode(const platform::XmlNode& node) {
  const auto barcode = GetBarcode(node, true);
  const int x = ElementX(node, *barcode);
  const int y = Object2DExtensions::Top(*barcode) + CurrTop;
  const int w = platform::ToInteger(barcode->Width);
  const int h = platform::ToInteger(barcode->Height);
  const int align = barcode->Align == QLatin1String("center") ? 1 : barcode->Align == QLatin1String("right") ? 2 : 0;
  const QString type = barcode->Type.toLower();
  bool numeric = false;
  barcode->Value.toDouble(&numeric);
  const double number = numeric ? barcode->Value.toDouble() : 0;
  auto draw = [&](BarcodeSurface& surface, int left, int top) {
    if (type == QLatin1String("2of5")) {
      BarcodeLib::DrawBarcode2of5(surface, number, left, top, w, h, align, false);
    } else if (type == QLatin1String("code39")) {
      BarcodeLib::DrawBarcodeC39(surface, barcode->Value.toUpper(), left, top, w, h, align, false);
    } else {
      BarcodeLib::DrawBarcodeC128b(surface, barcode->Value, left, top, w, h, align, false);
    }
  };
  // A barcode a scanner reads as other data than the field's, or not at all, is named: what
  // its kind cannot encode, and data too long for its box even at the narrowest bars, which
  // is then not printed (cut at the box it would lose its stop pattern and scan as nothing).
  QStringList faults;
  int natural = 0;
  if (type == QLatin1String("2of5")) {
    natural = BarcodeLib::LengthBarcode2of5(number, 1.0);
    const QString typed = barcode->Value.trimmed();
    const QString digits = BarcodeLib::Digits2of5(number);
    const bool allDigits = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
      return c >= u'0' && c <= u'9';
    });
    if (!numeric) {
      faults << QStringLiteral("Interleaved 2 of 5 encodes digits only, so \"") + barcode->Value +
                    QStringLiteral("\" becomes 0");
    } else if (!allDigits || digits != (typed.size() % 2 ? QStringLiteral("0") : QString()) + typed) {
      faults << QStringLiteral("Interleaved 2 of 5 encodes whole numbers of up to 15 digits, so \"") + barcode->Value +
                    QStringLiteral("\" is encoded as ") + digits;
    }
  } else {
    const bool code39 = type == QLatin1String("code39");
    const QString data = code39 ? barcode->Value.toUpper() : barcode->Value;
    natural = code39 ? BarcodeLib::LengthBarcodeC39(data, 1.0) : BarcodeLib::LengthBarcodeC128b(data, 1.0);
    const QString left = code39 ? BarcodeLib::UnencodableC39(barcode->Value) : BarcodeLib::UnencodableC128b(data);
    if (!left.isEmpty()) {
      faults << (code39 ? QStringLiteral("Code 39") : QStringLiteral("Code 128")) + QStringLiteral(" cannot encode \"") +
                    left + QStringLiteral("\", which is left out");
    }
    // Code 39 has capitals only: a scanner reads "AB-12X" for "AB-12x".
    QString lower;
    for (const QChar c : barcode->Value) {
      if (code39 && c != c.toUpper() && !left.contains(c) && !lower.contains(c)) lower += c;
    }
    if (!lower.isEmpty()) {
      faults << QStringLiteral("Code 39 has no small letters, so \"") + lower + QStringLiteral("\" is printed as \"") +
                    lower.toUpper() + QStringLiteral("\"");
    }
  }
  const bool fits = natural <= w;
  if (!fits) {
    faults << QStringLiteral("its data needs %1 points at the narrowest bars, more than its box's %2, so it is not "
                             "printed; make the box wider or the data shorter")
                  .arg(natural)
                  .arg(w);
  } else if (const double bar = std::max(1, natural > 0 ? w / natural : 1) * PaperScale; bar < kNarrowestScannedBar) {
    // A page shrunk to fit its paper shrinks the bars with it, below what a scanner tells apart.
    faults << QStringLiteral("printed at %1% of its size, its narrowest bars are %2 points wide, too narrow to scan "
                             "(%3 at least); make the box wider or print on larger paper")
                  .arg(std::max(1, int(std::floor(PaperScale * 100))))
                  .arg(QLocale().toString(bar, 'f', 2), QLocale().toString(kNarrowestScannedBar, 'f', 2));
  }
  if (!faults.isEmpty()) NoteElement(barcodeFaults_, node, faults.join(QStringLiteral("; ")));
  if (!fits) return;
  if (PrintFlg) {
    if (!g) return;
    // The bars take the element's colour, as the editor shows them.
    g->ForeColor = barcode->FillColor;
    PainterBarcodeSurface surface(g->Painter());
    draw(surface, x, y);
    return;
  }
  if (!p) return;
  // Only the part on the page is made into a picture: a barcode as large as the largest page
  // would otherwise be a picture of hundreds of megabytes, most of it never seen.
  const QRect page(0, 0, attWidth + attLeftMargin + attRightMargin, attHeight + attTopMargin + attBottomMargin);
  const QRect shown = QRect(x, y, w, h) & page;
  if (shown.isEmpty()) return;
  QImage scratch = platform::NewPicture(shown.width(), shown.height(), 1);
  if (scratch.isNull()) return;
  {
    platform::Graphics surface(scratch);
    PainterBarcodeSurface bars(surface.Painter());
    surface.Painter().translate(x - shown.x(), y - shown.y());
    draw(bars, 0, 0);
  }
  DrawPictureInto(*p, scratch, shown.x(), shown.y(), scratch.width(), scratch.height());
}
