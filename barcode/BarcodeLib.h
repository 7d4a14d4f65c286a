#pragma once
// Linear barcodes drawn as filled rectangles: Interleaved 2 of 5, Code 39 and Code 128 set B.
//
// Each symbology has three entry points:
// - a public drawer that fits the symbol into a box (module width = the whole part of box
//   extent / natural length, never below 1) and aligns it there: align 1 centre, 2 right
//   (bottom when vertical), anything else left (top);
// - a length function giving the extent, in whole units, that the scaled drawer covers;
// - a scaled drawer that lays the symbol out from (x, y) at a given module width.
// Module widths are whole units (the fraction is dropped, at least 1), so an element k modules
// wide is exactly k times the narrowest and the symbol keeps the ratios a reader needs. Only bars are painted: no
// background, no quiet zone, no human-readable text. The character tables are built on first
// use, on the GUI thread.
#include <QString>

class BarcodeSurface;

namespace BarcodeLib {

// Fills one bar: along x from x + offset when horizontal, along y from y + offset when vertical.
void DrawBar(BarcodeSurface& surface, int x, int y, int offset, int width, int length,
             bool vertical);

template <typename T>
T ifCheck(bool condition, T whenTrue, T whenFalse) {
  return condition ? whenTrue : whenFalse;
}

// Interleaved 2 of 5 of the digits of floor(value), zero-padded to an even count; no check digit.
void DrawBarcode2of5(BarcodeSurface& surface, double value, int x, int y, int width, int height,
                     int align, bool vertical);
int LengthBarcode2of5(double value, double moduleWidth);
void DrawBarcode2of5_(BarcodeSurface& surface, double value, int x, int y, double moduleWidth,
                      int barLength, bool vertical);
void buildCharset2of5();
// The digits the symbol of the value carries, as a scanner reads them.
QString Digits2of5(double value);

// Code 39 of the upper-cased text; characters outside the table (and "*", the start/stop
// character) are skipped. No check character.
void DrawBarcodeC39(BarcodeSurface& surface, const QString& text, int x, int y, int width,
                    int height, int align, bool vertical);
int LengthBarcodeC39(const QString& text, double moduleWidth);
void DrawBarcodeC39_(BarcodeSurface& surface, const QString& text, int x, int y,
                     double moduleWidth, int barLength, bool vertical);
void buildCharsetC39();
// The characters of the text Code 39 leaves out (each once, in order); empty when it encodes all.
QString UnencodableC39(const QString& text);

// Code 128 in code set B with its modulo-103 check character; characters other than
// printable ASCII (codes 32 to 126) are skipped.
void DrawBarcodeC128b(BarcodeSurface& surface, const QString& text, int x, int y, int width,
                      int height, int align, bool vertical);
int LengthBarcodeC128b(const QString& text, double moduleWidth);
void DrawBarcodeC128b_(BarcodeSurface& surface, const QString& text, int x, int y,
                       double moduleWidth, int barLength, bool vertical);
void buildCharsetC128b();
// The characters of the text code set B leaves out (each once, in order); empty when it encodes all.
QString UnencodableC128b(const QString& text);

}  // namespace BarcodeLib
