/*
 * Finds the largest or smallest entry of a list in one pass; the four point functions share one
 * template and differ only in the comparison they hand to it.
 */
#include "pdf/PDFExtent.h"

#include "pdf/NilObject.h"
#include "platform/EventLoop.h"

namespace PDFUtil {

namespace {

// The first point for which no later point is strictly better.
template <class Better>
std::shared_ptr<PDFVector> Extreme(const PDFVectorList& points, Better better) {
  std::shared_ptr<PDFVector> result = points.at(0);
  // Checked before the loop because the very first comparison already dereferences it.
  RequireObject(result, "point");
  for (const auto& point : points) {
    // With X values 3, 7 and 7, MaxX keeps the second point, as the third is not greater.
    if (better(RequireObject(point, "point"), *result)) result = point;
    platform::YieldToEventLoop();
  }
  return result;
}

}  // namespace

double MaxD(const std::vector<double>& values) {
  // Starting from the first value instead of 0 keeps lists of negatives right: -5 and -2 give -2.
  double result = values.at(0);
  for (const double value : values) {
    if (result < value) result = value;
  }
  return result;
}

std::shared_ptr<PDFVector> MaxX(const PDFVectorList& points) {
  return Extreme(points, [](const PDFVector& a, const PDFVector& b) { return a.X > b.X; });
}

std::shared_ptr<PDFVector> MinX(const PDFVectorList& points) {
  return Extreme(points, [](const PDFVector& a, const PDFVector& b) { return a.X < b.X; });
}

std::shared_ptr<PDFVector> MaxY(const PDFVectorList& points) {
  return Extreme(points, [](const PDFVector& a, const PDFVector& b) { return a.Y > b.Y; });
}

std::shared_ptr<PDFVector> MinY(const PDFVectorList& points) {
  return Extreme(points, [](const PDFVector& a, const PDFVector& b) { return a.Y < b.Y; });
}

}  // namespace PDFUtil
