#pragma once
// Extremes of lists of numbers and points. The point forms answer the first point in list order
// that holds the extreme, the very vector and not a copy. An empty list is an out-of-range error
// and a missing point a nil-object error.
#include "pdf/PDFVector.h"

#include <memory>
#include <vector>

namespace PDFUtil {

using PDFVectorList = std::vector<std::shared_ptr<PDFVector>>;

double MaxD(const std::vector<double>& values);
std::shared_ptr<PDFVector> MaxX(const PDFVectorList& points);
std::shared_ptr<PDFVector> MinX(const PDFVectorList& points);
std::shared_ptr<PDFVector> MaxY(const PDFVectorList& points);
std::shared_ptr<PDFVector> MinY(const PDFVectorList& points);

}  // namespace PDFUtil
