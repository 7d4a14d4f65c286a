#pragma once
// One font of a document: a family name with a bold and an italic flag, bound to one installed
// TrueType face. Loaded once per write through the font cache, it measures text with the
// face's widths and metrics; written, it becomes a standard Type 1 font (the five standard
// families), a TrueType font with widths and descriptor, or, when embedding is asked for and
// allowed, a Type 0 font with a CID font, the font program and a ToUnicode map. A character the
// font cannot show is shown with a fallback: an embedded subset of a face that has its glyph.
#include "pdf/PDFObject.h"
#include "platform/FontFaces.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <tuple>
#include <vector>
#include <memory>

class PDFCIDFont;
class PDFFontGlyphMetricsArray;
class PDFFontMetrics;
class PDFToUnicodeCMap;
class PDFTrueTypeCMap;
class PDFTrueTypeCMapSubtable;
class PDFTrueTypeFontTable;

class PDFFont : public PDFObject {
public:
  // Resolves the face: the family with " Bold Italic", " Bold Oblique", " Bold", " Italic",
  // " Oblique", "", " Regular", " Roman" as the flags allow, turning a flag off when the family
  // lacks that face. Raises PDFDocumentException code 7 when no face is found. The standard
  // families Helvetica, Times and Courier (and Arial) are looked up as the metric-compatible
  // Liberation Sans, Serif and Mono.
  PDFFont(const QString& name, bool bold, bool italic);

  // The font of one resolved face, to be embedded as a subset (a fallback's face).
  static std::shared_ptr<PDFFont> SubsetOfFace(const platform::ResolvedFace& face);

  QString FontName() const { return mFontName; }
  // The face the font resolved to.
  const platform::ResolvedFace& Face() const { return mFace; }
  // The resolved flags.
  bool Bold() const { return mBold; }
  bool Italic() const { return mItalic; }
  // Same family (letter case aside) and the same flags.
  bool Matches(const PDFFont& other) const;
  // The name the file gives the font: the standard PostScript name of a standard family that
  // is not embedded, else the face's own (empty until loaded, or when the face has none).
  virtual QByteArray PostScriptName() const;
  int ATSFontHandle() const { return mATSFontHandle; }
  double SpaceWidth() const { return mSpaceWidth; }

  // Reads the face: CID font, widths, metrics, PostScript name, ToUnicode map. Run once, by
  // the font cache. Raises PDFDocumentException for a missing, unreadable or unusable file.
  void LoadFontData();

  // The queries of a loaded font; widths are in thousandths of an em.
  std::shared_ptr<PDFTrueTypeFontTable> GetTable(const QByteArray& tag) const;
  std::shared_ptr<PDFTrueTypeCMap> GetCMap() const;
  std::shared_ptr<PDFTrueTypeCMapSubtable> GetDefaultEncodingTable() const;
  std::shared_ptr<PDFFontMetrics> GetFontMetrics() const;
  double GetGlyphWidth(int glyph) const;
  // The width of a code of the default subtable's encoding, cached per code; a character the
  // face has no glyph for measures as its fallback shows it.
  double GetCharacterWidth(int code);
  // The sum of the widths of the text's characters (Unicode code points).
  double GetNormalizedStringWidth(const QString& text);
  // Records that an embedded text showed `glyph` for `character`, so the ToUnicode map can give
  // the character back; the lowest character shown with a glyph is kept.
  void NoteShownCharacter(int glyph, char32_t character);
  // Glyph id -> character, for every glyph the write's text has shown so far.
  const std::map<int, char32_t>& ShownCharacters() const { return mShownCharacters; }
  // Records that a shaped glyph stood for several characters (a ligature): the ToUnicode map
  // gives them all back. The first text noted for a glyph is kept.
  void NoteShownText(int glyph, const QString& text);
  const std::map<int, QString>& ShownTexts() const { return mShownTexts; }
  // False when the face's OS/2 fsType has the restricted-licence bit (0x0002) set.
  bool CanLegallyEmbed() const;
  bool _LocateFontFile() const;

  // Whether text written with the font shows the character as itself: an embedded font when its
  // face has the glyph; a font written with WinAnsiEncoding when Windows-1252 has the character
  // and, for a TrueType font, the face has its glyph. Decided once ShouldEmbed is.
  bool CanShow(char32_t character) const;
  // Whether the face has a glyph for the character.
  bool HasGlyph(char32_t character) const;
  // For text the font cannot show: the embedded subset of this font's own face when it has the
  // glyph, else of fontconfig's best face for the character in this font's style; none when no
  // installed face that may be embedded has it; then the subset of this font's own face, which
  // shows its missing glyph (never a "?"). Fallbacks live in the write's font cache.
  std::shared_ptr<PDFFont> FallbackFor(char32_t character);
  // The font cache's key of a subset font.
  QString SubsetKey() const;

  // Embedded as a subset: only the glyphs the text shows, renumbered in the order first shown
  // (glyph 0 stays 0), and named with a subset tag.
  bool Subset = false;
  // The id the subset gives a glyph of the face, added on first use.
  int SubsetGlyph(int glyph);
  // The face's glyph of each subset id.
  const std::vector<int>& SubsetGlyphs() const { return mSubsetGlyphs; }
  // The subset id of a glyph drawn for the text (its characters, or none for a glyph that is
  // the second piece of one character): a reader's only way back from a glyph to its text is
  // the ToUnicode map, one text per id, so a glyph drawn for another text gets an id of its
  // own (a copy of the same outline). Notes the text for the map.
  int SubsetGlyphStandingFor(int glyph, const QString& text);
  // One glyph made of several of the face's, each moved by (dx, dy) in the face's units: for
  // a character drawn as several glyphs (Thai sara am), which a reader must find as one glyph
  // standing for it, since a glyph standing for nothing has no text any reader keeps.
  struct GlyphPart {
    int glyph;
    int dx;
    int dy;
    bool operator<(const GlyphPart& o) const { return std::tie(glyph, dx, dy) < std::tie(o.glyph, o.dx, o.dy); }
  };
  struct CombinedGlyph {
    std::vector<GlyphPart> parts;  // the first at (0, 0)
    int advance;                   // in the face's units
  };
  // The subset id of the parts drawn as one glyph standing for the text; notes the text.
  int CombinedGlyphStandingFor(const std::vector<GlyphPart>& parts, int advance, const QString& text);
  // The combined glyph of a subset id; none for a glyph of the face's own.
  const CombinedGlyph* CombinedGlyphOf(int id) const;
  // The advance of a subset id, in thousandths of an em.
  double SubsetGlyphWidth(int id) const;
  // The face's glyph of a character; 0 when it has none.
  int GlyphOf(char32_t character) const;

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  // Adds the font's companion objects and then itself, once per write; decides ShouldEmbed.
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) override;
  void _ClearReferences() override;

  std::shared_ptr<PDFCIDFont> CIDFont;
  bool ShouldEmbed = false;

protected:
  // For stand-ins that write a font object of their own; resolves nothing.
  PDFFont() = default;

  bool IsStandardFont() const;
  QByteArray MakeStandardFontPostScriptName() const;
  void FindPostScriptName();
  void FindATSFontHandle();

  bool mBold = false;
  QString mFontName;
  bool mItalic = false;
  // Asked for every character shown, so decided once with the name.
  bool mStandard = false;
  QByteArray mPostScriptFontName;
  int mATSFontHandle = 0;
  double mSpaceWidth = 0;
  std::unique_ptr<QHash<int, double>> mCachedCharacterWidths;
  std::shared_ptr<PDFFontGlyphMetricsArray> mWidthsForSimpleFont;
  std::shared_ptr<PDFToUnicodeCMap> ToUnicode;
  std::map<int, char32_t> mShownCharacters;
  std::map<int, QString> mShownTexts;
  // The resolved face: its full name and file.
  platform::ResolvedFace mFace;
  std::vector<int> mSubsetGlyphs{0};
  QHash<int, int> mSubsetIds{{0, 0}};
  std::map<std::pair<int, QString>, int> mSubsetIdsByText;
  std::map<int, CombinedGlyph> mCombined;
  std::map<std::pair<std::vector<GlyphPart>, QString>, int> mCombinedIds;
  // Held weakly: the write's font cache owns the fallbacks, which may name one another.
  QHash<char32_t, std::weak_ptr<PDFFont>> mFallbacks;
  QSet<char32_t> mWithoutFallback;
};
