#pragma once
// The font-wide metrics of one face in thousandths of an em, measured upward from the
// baseline (so Descent and UnderlinePosition are normally negative); ItalicAngle in degrees.
class PDFFont;

class PDFFontMetrics {
public:
  // Reads the face's "post", "hhea" and "OS/2" tables; the font's CID font must be built.
  explicit PDFFontMetrics(PDFFont& font);

  float Ascent = 0;
  float Descent = 0;
  float Leading = 0;
  float AvgAdvanceWidth = 0;
  float MaxAdvanceWidth = 0;
  float MinLeftSideBearing = 0;
  float MinRightSideBearing = 0;
  float CapHeight = 0;
  float xHeight = 0;
  float ItalicAngle = 0;
  float UnderlinePosition = 0;
  float UnderlineThickness = 0;
  float StemV = 0;
  float StemH = 0;
  float StrikeoutPosition = 0;
  float StrikeoutThickness = 0;

protected:
  void GetInfoFromFontFile(PDFFont& font);
};
