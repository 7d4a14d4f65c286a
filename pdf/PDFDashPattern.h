#pragma once
// How a stroked line is dashed: one dash, one gap and the phase at which the pattern starts.
// Shapes share the pattern object, so a later change of its lengths reaches all of them.
#include <QByteArray>

class PDFDashPattern {
public:
  PDFDashPattern(double onLength, double offLength, double offset)
      : Offset(offset), OnLength(onLength), OffLength(offLength) {}

  // The operands of the "d" operator: "[ on off ] offset", or the solid "[ ] 0".
  QByteArray _GetDashPatternString() const;
  // 0 when `other` is given and all three numbers are exactly equal, else 1.
  int Compare(const PDFDashPattern* other) const;

  double Offset;
  double OnLength;
  double OffLength;
};
