/*
 * Builds the matrix that places an object on the page by listing simple translation, rotation,
 * scaling and size matrices and multiplying them into one. GetTransformMatrix mirrors the points
 * into PDF space, lets the Append functions add their steps and closes with the move to the
 * origin. List order carries the meaning, since later entries act earlier on a point.
 * GetTransformCode takes the same path and returns operator text.
 */
#include "pdf/PDFTransform.h"

#include "platform/EventLoop.h"
#include "platform/Failures.h"

#include <cmath>

namespace PDFUtil {

namespace {

const PDFVector& Require(const PDFVector* vector, const char* what) {
  if (!vector) throw platform::NilObjectException(QString("Nil object: ") + what);
  return *vector;
}

PDFMatrix Translation(const PDFVector& by) { return PDFMatrix(1, 0, 0, 1, by.X, by.Y); }

bool IsOrigin(const PDFVector& point) { return point.X == 0 && point.Y == 0; }

}  // namespace

const PDFVector* AppendRotationCode(double rotation, const PDFVector* point, std::vector<PDFMatrix>& matrices) {
  if (rotation == 0) return nullptr;
  const PDFVector& about = Require(point, "point of rotation");
  if (!IsOrigin(about)) matrices.push_back(Translation(about));
  // The angle is in radians, and a positive one turns (1, 0) towards (0, 1), counter-clockwise
  // with y pointing up.
  matrices.emplace_back(std::cos(rotation), std::sin(rotation), -std::sin(rotation), std::cos(rotation), 0, 0);
  return point;
}

const PDFVector* AppendScalingCode(const PDFVector* scale, const PDFVector* point, std::vector<PDFMatrix>& matrices) {
  const PDFVector& factors = Require(scale, "scale");
  if (factors.X == 1 && factors.Y == 1) return nullptr;
  const PDFVector& about = Require(point, "point of scale");
  if (!IsOrigin(about)) matrices.push_back(Translation(about));
  matrices.emplace_back(factors.X, 0, 0, factors.Y, 0, 0);
  return point;
}

PDFMatrix GetTransformMatrix(const PDFVector* origin, double pageHeight, double rotation,
                             const PDFVector* pointOfRotation, const PDFVector* scale,
                             const PDFVector* pointOfScale, const PDFVector* size) {
  const bool rotates = pointOfRotation && rotation != 0;
  const bool scales = scale && (scale->X != 1 || scale->Y != 1) && pointOfScale;
  const auto mirrored = [pageHeight](const PDFVector& p) { return PDFVector(p.X, pageHeight - p.Y); };
  const PDFVector o = origin ? mirrored(*origin) : PDFVector(0, pageHeight);
  const PDFVector p = rotates ? mirrored(*pointOfRotation) : PDFVector();
  const PDFVector q = scales ? mirrored(*pointOfScale) : PDFVector();

  // Each matrix acts about the origin; the translations around them move their centres there.
  std::vector<PDFMatrix> matrices;
  const PDFVector* anchor = nullptr;
  if (rotates && scales) {
    AppendRotationCode(rotation, &p, matrices);
    // The list already moves to p, so the scaling centre is given relative to p. The pointer
    // returned here would point at this local, hence the anchor is set to q itself.
    const PDFVector fromRotation = q - p;
    AppendScalingCode(scale, &fromRotation, matrices);
    anchor = &q;
  } else if (rotates) {
    anchor = AppendRotationCode(rotation, &p, matrices);
  } else if (scales) {
    anchor = AppendScalingCode(scale, &q, matrices);
  }
  if (!anchor) {
    matrices.push_back(Translation(o));
  } else if (!o.Equals(*anchor)) {
    // Coordinates are relative to the anchor by now, so only the remaining distance is added. With
    // page height 800, origin (100, 200), scale 2 and scaling point (100, 300), o is (100, 600), q
    // is (100, 500) and the move is (0, 100); the object's origin lands at (100, 700).
    matrices.push_back(Translation(o - *anchor));
  }
  if (size) matrices.emplace_back(size->X, 0, 0, size->Y, 0, 0);

  // The matrix appended last acts first on a point.
  PDFMatrix result;
  for (const PDFMatrix& matrix : matrices) {
    result = matrix * result;
    platform::YieldToEventLoop();
  }
  return result;
}

QByteArray GetTransformCode(const PDFVector* origin, double pageHeight, double rotation,
                            const PDFVector* pointOfRotation, const PDFVector* scale,
                            const PDFVector* pointOfScale, const PDFVector* size) {
  return GetTransformMatrix(origin, pageHeight, rotation, pointOfRotation, scale, pointOfScale, size).PDFCode(false);
}

}  // namespace PDFUtil
