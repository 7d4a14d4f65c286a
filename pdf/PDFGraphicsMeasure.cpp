// Text measurement of the drawing object, with the fonts PDF output uses.
#include "pdf/PDFFont.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFText.h"
#include "pdf/PDFUtil.h"

// Measures text by summing or reading font metrics in thousandths of an em and scaling them by
// TextSize, so 500 units at size 12 are 6 points. StringHeight instead lays out a temporary text
// block that never joins a page.
std::shared_ptr<PDFFont> PDFGraphics::GetCurrentFont() {
  auto font = std::make_shared<PDFFont>(TextFont, Bold, Italic);
  // Keyed by the face found, which may lack the bold or italic asked for.
  const QString longName = PDFUtil::GenerateLongFontName(font->FontName(), font->Bold(), font->Italic());
  return PDFUtil::CreateOrGetCachedFont(font, longName);
}

int PDFGraphics::StringWidth(const QString& text) {
  const std::shared_ptr<PDFFont> font = GetCurrentFont();
  const double scale = 0.001 * TextSize;
  double sum = 0;
  // toUcs4 joins surrogate pairs, so a character above U+FFFF is looked up once. Conversion to
  // whole points waits until the sum is complete, which keeps errors from adding up.
  for (const char32_t character : text.toUcs4()) sum += font->GetCharacterWidth(static_cast<int>(character));
  return PDFUtil::ToInteger(sum * scale);
}

int PDFGraphics::StringHeight(const QString& text, int width) {
  PDFText block(text, TextFont, TextSize, 0, 0);
  block.Width = width;
  block.Bold = Bold;
  block.Italic = Italic;
  return PDFUtil::ToInteger(block.CalculateHeight());
}

int PDFGraphics::TextAscent() {
  const double ascent = GetCurrentFont()->GetFontMetrics()->Ascent;
  return PDFUtil::ToInteger(ascent / 1000 * TextSize);
}

int PDFGraphics::TextHeight() {
  const PDFFontMetrics& metrics = *GetCurrentFont()->GetFontMetrics();
  // Subtracting a negative Descent adds the depth: 750 and -250 give 1000.
  const float depth = metrics.Ascent - metrics.Descent;
  return PDFUtil::ToInteger(static_cast<double>(depth) / 1000 * TextSize);
}
