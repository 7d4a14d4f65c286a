#pragma once
// Placing content objects on the page: one matrix that mirrors top-down page points into PDF
// space and applies the object's rotation and scale about their points. All points given here
// are in top-down page coordinates; null drops its part of the transform.
#include "pdf/PDFMatrix.h"
#include "pdf/PDFVector.h"

#include <QByteArray>
#include <vector>

namespace PDFUtil {

// The matrix taking object coordinates (for shapes: the mirror image (x, -y) of their page
// points) to PDF space: first `size` about the object's origin, then the move to `origin`
// (the top-left corner of the visible area when null), then the scaling about `pointOfScale`,
// then the rotation about `pointOfRotation`. A rotation without its point, and a scale without
// its point or of exactly (1, 1), take no part.
PDFMatrix GetTransformMatrix(const PDFVector* origin, double pageHeight, double rotation,
                             const PDFVector* pointOfRotation, const PDFVector* scale,
                             const PDFVector* pointOfScale, const PDFVector* size);
// The same matrix as a "cm " operator, or "" for the identity.
QByteArray GetTransformCode(const PDFVector* origin, double pageHeight, double rotation,
                            const PDFVector* pointOfRotation, const PDFVector* scale,
                            const PDFVector* pointOfScale, const PDFVector* size);
// Appends the rotation about `point` (PDF space) and answers `point`; nothing and null for 0.
const PDFVector* AppendRotationCode(double rotation, const PDFVector* point, std::vector<PDFMatrix>& matrices);
// Appends the scaling about `point` (PDF space) and answers `point`; nothing and null for (1, 1).
const PDFVector* AppendScalingCode(const PDFVector* scale, const PDFVector* point, std::vector<PDFMatrix>& matrices);

}  // namespace PDFUtil
