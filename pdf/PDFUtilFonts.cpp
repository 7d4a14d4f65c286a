// The font cache, the fonts of a page and the encoding of text for a font.
#include "pdf/CodePages.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/NilObject.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontDictionary.h"
#include "pdf/PDFHex.h"
#include "pdf/PDFTrueTypeCMapSubtable.h"
#include "pdf/PDFUtil.h"

namespace PDFUtil {

QString GenerateLongFontName(const QString& name, bool bold, bool italic) {
  return name + (bold ? " Bold" : "") + (italic ? " Italic" : "");
}

std::shared_ptr<PDFFont> CreateOrGetCachedFont(std::shared_ptr<PDFFont> font, const QString& longName) {
  PDFFontDictionary& cache = FontCache();
  if (cache.HasKey(longName)) return cache.Value(longName);
  cache.Value(longName, font);
  try {
    font->LoadFontData();
  } catch (...) {
    cache.Remove(longName);
    throw;
  }
  return font;
}

std::shared_ptr<PDFFont> CreateOrGetFont(PDFFontDictionary& fonts, PDFObjectList& objects, const QString& name,
                                         bool bold, bool italic, bool embed) {
  // Every text of a page asks for its font: the face is resolved once per request.
  const QString request = name + u'\t' + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
  if (const QString known = fonts.RequestedKey(request); !known.isEmpty() && fonts.HasKey(known)) {
    return fonts.Value(known);
  }
  auto font = std::make_shared<PDFFont>(name, bold, italic);
  const QString longName = GenerateLongFontName(font->FontName(), font->Bold(), font->Italic());
  fonts.NoteRequest(request, longName);
  if (fonts.HasKey(longName)) return fonts.Value(longName);
  PDFDocumentInfoForPDFPage context;
  context.EmbedFonts = embed;
  font = CreateOrGetCachedFont(font, longName);
  // Added before it is stored, so the page names it by the PostScript name it is written with.
  font->_AddObjects(objects, &context);
  fonts.Value(longName, font);
  return font;
}

std::vector<TextRun> TextRuns(const QString& text, PDFFont& font) {
  std::vector<TextRun> runs;
  qsizetype start = 0;
  std::shared_ptr<PDFFont> current;
  auto close = [&](qsizetype end) {
    if (end > start) runs.push_back({current, text.mid(start, end - start)});
    start = end;
  };
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype at = i;
    char32_t character = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      character = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    ++i;
    std::shared_ptr<PDFFont> wanted = font.CanShow(character) ? nullptr : font.FallbackFor(character);
    if (wanted != current) {
      close(at);
      current = std::move(wanted);
    }
  }
  close(text.size());
  return runs;
}

void AddFallbackFonts(const QString& text, PDFFont& font, PDFFontDictionary& fonts, PDFObjectList& objects) {
  for (const TextRun& run : TextRuns(text, font)) {
    if (!run.fallback || fonts.HasKey(run.fallback->SubsetKey())) continue;
    PDFDocumentInfoForPDFPage context;
    context.EmbedFonts = true;
    run.fallback->_AddObjects(objects, &context);
    fonts.Value(run.fallback->SubsetKey(), run.fallback);
  }
}

QByteArray EncodeTextForPDFWithFont(const QString& text, PDFFont& font) {
  if (text.isEmpty()) return {};
  if (font.ShouldEmbed) {
    const PDFCIDFont& table = RequireObject(font.CIDFont, "CID font of the font");
    QByteArray digits;
    digits.reserve(text.size() * 4);
    // Each character is looked up as itself, in the subtable's own encoding.
    for (const char32_t character : text.toUcs4()) {
      int glyph = table.GlyphOfCharacter(character);
      if (font.Subset) glyph = font.SubsetGlyph(glyph);
      // Glyph 0 is the missing glyph: it stands for no character in particular.
      if (glyph != 0) font.NoteShownCharacter(glyph, character);
      digits.append(FHex(glyph, 4));
    }
    return "<" + digits + ">";
  }
  QString escaped = text;
  escaped.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
  return "(" + CodePages::ToCp1252(escaped) + ")";
}

}  // namespace PDFUtil
