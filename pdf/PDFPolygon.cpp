/*
 * Keeps an ordered list of shared points and writes it as one PDF path. Number lists go through
 * AppendPairs into the same list that callers edit point by point. Moving the polygon changes the
 * vectors themselves, so whoever else holds one sees the shift, while the extent methods and the
 * path writer read the vectors afresh.
 */
#include "pdf/PDFPolygon.h"

#include "pdf/NilObject.h"
#include "pdf/PDFExtent.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFUtil.h"

#include <algorithm>
#include <stdexcept>

template <class Number>
void PDFPolygon::AppendPairs(const std::vector<Number>& points) {
  // Testing i + 1 against the size leaves out an unpaired last value: {0, 10, 20, 30} yields only
  // the point (10, 20).
  for (size_t i = 1; i + 1 < points.size(); i += 2) {
    AppendPoint(PDFUtil::ToInteger(points[i]), PDFUtil::ToInteger(points[i + 1]));
  }
}

PDFPolygon::PDFPolygon(const std::vector<int>& points) { AppendPairs(points); }
PDFPolygon::PDFPolygon(const std::vector<float>& points) { AppendPairs(points); }
PDFPolygon::PDFPolygon(const std::vector<double>& points) { AppendPairs(points); }

size_t PDFPolygon::Checked(int index) const {
  // The sign is tested before the cast, since a negative int would turn into a huge size_t.
  if (index < 0 || index >= PointCount()) throw std::out_of_range("PDFPolygon: point index out of range");
  return static_cast<size_t>(index);
}

void PDFPolygon::RemovePoint(int index) { mPoints.erase(mPoints.begin() + Checked(index)); }

void PDFPolygon::RemovePoint(const std::shared_ptr<PDFVector>& point) {
  const auto found = std::find(mPoints.begin(), mPoints.end(), point);
  if (found != mPoints.end()) RemovePoint(static_cast<int>(found - mPoints.begin()));
}

// Coordinates are compared without tolerance, and null entries stay in the list.
void PDFPolygon::RemovePoint(double x, double y) {
  std::erase_if(mPoints, [x, y](const std::shared_ptr<PDFVector>& p) { return p && p->X == x && p->Y == y; });
}

void PDFPolygon::Event_AdjustLeftEvent(double amount) {
  for (const auto& point : mPoints) RequireObject(point, "polygon point").X += amount;
}

void PDFPolygon::Event_AdjustTopEvent(double amount) {
  for (const auto& point : mPoints) RequireObject(point, "polygon point").Y += amount;
}

double PDFPolygon::MinX() const { return PDFUtil::MinX(mPoints)->X; }
double PDFPolygon::MaxX() const { return PDFUtil::MaxX(mPoints)->X; }
double PDFPolygon::MinY() const { return PDFUtil::MinY(mPoints)->Y; }
double PDFPolygon::MaxY() const { return PDFUtil::MaxY(mPoints)->Y; }

QByteArray PDFPolygon::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                        PDFGraphicsState& state) {
  // A path needs a first point; a polygon without points draws nothing.
  if (mPoints.empty()) return {};
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  std::vector<PDFVector> placed;
  placed.reserve(mPoints.size());
  for (const auto& point : mPoints) placed.push_back(RequireObject(point, "polygon point")._InvertedY() * transform);
  QByteArray code = CommonPDFCode(state) + placed.at(0)._ToString() + " m ";
  for (size_t i = 1; i < placed.size(); ++i) code += placed[i]._ToString() + " l ";
  // The ends are compared after placing, so even an open line gets "h" when both count as equal
  // there.
  if (CloseShape || placed.front().Equals(placed.back())) code += "h ";
  return code + DrawCommand() + PDFUtil::kLF;
}
