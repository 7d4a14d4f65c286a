// Font loading and width lookups beside FreeType doing the same on the same face.
#include "pdf/ATS.h"
#include "pdf/PDFFont.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace {

// Two pairs of benchmarks set PDFFont against direct FreeType calls on the font file that ATS
// finds for the same family. The first pair times opening the font and reading the width of a
// space; the second loads the font before the loop and times only the summing of character widths
// over SampleText.
const QString kFamily = "Liberation Sans";

QString FontPath() { return ATS::ATSFontGetFileSpecification(ATS::ATSFontFindFromName(kFamily, 0)); }

// 100,000 characters of invoice-like text with some accented letters.
QString SampleText() {
  const QString line = QString::fromUtf8("Invoice 2024-117: Café crème, 3 × Größe 42 à 19,90 € — total ");
  QString text;
  while (text.size() < 100000) text += line;
  // The last repetition is cut so the length is exact. Every character here takes one UTF-16 unit,
  // so toUcs4 later yields the same count.
  text.truncate(100000);
  return text;
}

void BM_FontLoad(benchmark::State& state) {
  for (auto _ : state) {
    PDFFont font(kFamily, false, false);
    font.LoadFontData();
    benchmark::DoNotOptimize(font.SpaceWidth());
  }
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);

void BM_FreeTypeFontLoad(benchmark::State& state) {
  const QByteArray path = FontPath().toUtf8();
  FT_Library library;
  FT_Init_FreeType(&library);
  for (auto _ : state) {
    FT_Face face;
    FT_New_Face(library, path.constData(), 0, &face);
    FT_Fixed advance;
    // FT_LOAD_NO_SCALE returns the advance in font units, which is why no character size has to be
    // set on the face first.
    FT_Get_Advance(face, FT_Get_Char_Index(face, ' '), FT_LOAD_NO_SCALE, &advance);
    benchmark::DoNotOptimize(advance);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeFontLoad)->Unit(benchmark::kMillisecond);

void BM_StringWidth100k(benchmark::State& state) {
  PDFFont font(kFamily, false, false);
  font.LoadFontData();
  const QString text = SampleText();
  for (auto _ : state) benchmark::DoNotOptimize(font.GetNormalizedStringWidth(text));
  state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_StringWidth100k)->Unit(benchmark::kMillisecond);

void BM_FreeTypeStringWidth100k(benchmark::State& state) {
  const QByteArray path = FontPath().toUtf8();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, path.constData(), 0, &face);
  const QList<uint> text = SampleText().toUcs4();
  for (auto _ : state) {
    double width = 0;
    for (const uint code : text) {
      FT_Fixed advance = 0;
      FT_Get_Advance(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE, &advance);
      // Converts font units to thousandths of an em: an advance of 1139 in a face with 2048 units
      // per em adds about 556.15.
      width += advance * 1000.0 / face->units_per_EM;
    }
    benchmark::DoNotOptimize(width);
  }
  state.SetItemsProcessed(state.iterations() * text.size());
  // The face belongs to the library and must be released before it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeStringWidth100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
