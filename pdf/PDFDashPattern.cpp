/*
 * Writes a dash pattern as PDF operands and compares two patterns by value.
 */
#include "pdf/PDFDashPattern.h"

#include "pdf/PDFUtil.h"

using PDFUtil::FStr;

QByteArray PDFDashPattern::_GetDashPatternString() const {
  // PDF does not allow a dash array of only zeros, so this pair becomes a solid line and Offset is
  // dropped.
  if (OnLength == 0 && OffLength == 0) return QByteArrayLiteral("[ ] 0");
  return "[ " + FStr(OnLength, 3) + ' ' + FStr(OffLength, 3) + " ] " + FStr(Offset, 3);
}

int PDFDashPattern::Compare(const PDFDashPattern* other) const {
  const bool equal =
      other && other->OffLength == OffLength && other->Offset == Offset && other->OnLength == OnLength;
  return equal ? 0 : 1;
}
