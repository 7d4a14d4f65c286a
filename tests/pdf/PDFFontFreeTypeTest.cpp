// Glyph ids and advance widths compared with FreeType on installed fonts.
#include "FontTestSupport.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFTrueTypeCMapSubtable.h"
#include "pdf/PDFUtil.h"

#include FT_ADVANCES_H

#include <gtest/gtest.h>

namespace {

using namespace fonttest;

// The parameter pairs the family name asked of the font code with the file FreeType opens; both
// must mean the same face, or the comparison fails.
class FreeTypeComparison : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FreeTypeComparison, GlyphIdsAndAdvanceWidthsAgreeOverLatinAndIpa) {
  const auto [family, file] = GetParam();
  const QString path = InstalledFont(file);
  if (path.isEmpty()) GTEST_SKIP() << file << " is not installed";
  PDFUtil::ClearFontCache();
  const auto font = PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>(family, false, false), family);
  FreeTypeFace face(path.toUtf8());
  ASSERT_TRUE(face);
  const double unitsPerEm = face->units_per_EM;
  const auto table = font->GetDefaultEncodingTable();
  int mapped = 0;
  for (int code = 0x20; code <= 0x2FF; ++code) {
    const int glyph = static_cast<int>(FT_Get_Char_Index(face.get(), code));
    // Characters the face lacks are compared too: both sides must answer glyph 0 for them.
    ASSERT_EQ(table->GetGlyphIndex(code), glyph) << std::hex << code;
    FT_Fixed advance = 0;
    // Unscaled loading gives the advance in font units, so no pixel size has to be set and no
    // hinting changes it. The check below turns it into thousandths of an em.
    ASSERT_EQ(FT_Get_Advance(face.get(), glyph, FT_LOAD_NO_SCALE, &advance), 0);
    // A character the face lacks measures as its fallback face shows it.
    if (glyph != 0) {
      EXPECT_DOUBLE_EQ(font->GetCharacterWidth(code), advance / unitsPerEm * 1000) << std::hex << code;
    }
    mapped += glyph != 0;
  }
  // Two lookups that both answered 0 throughout would agree as well, so a fair number of the 736
  // codes must have real glyphs.
  EXPECT_GT(mapped, 300);
  PDFUtil::ClearFontCache();
}

INSTANTIATE_TEST_SUITE_P(InstalledFonts, FreeTypeComparison,
                         ::testing::Values(std::make_pair("Liberation Sans", "LiberationSans-Regular.ttf"),
                                           std::make_pair("DejaVu Sans Mono", "DejaVuSansMono.ttf")));

}  // namespace
