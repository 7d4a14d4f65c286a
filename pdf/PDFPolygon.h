#pragma once
// A polygon, or an open line of connected segments, through an ordered list of points. The
// list holds the vectors themselves: a vector handed in stays shared with the caller, and moving
// the polygon moves the vectors. Rotation and scale move the written points, so no "cm" is
// written. A polygon without points writes nothing; asked for its extent, it fails as out of
// range.
#include "pdf/PDFExtentShapeBase.h"

#include <concepts>
#include <vector>

class PDFPolygon : public PDFExtentShapeBase {
public:
  // X and Y alternate from position 1 on (position 0 holds no coordinate); an unpaired last
  // value is left out. Fractions are dropped.
  explicit PDFPolygon(const std::vector<int>& points);
  explicit PDFPolygon(const std::vector<float>& points);
  explicit PDFPolygon(const std::vector<double>& points);
  // X and Y alternate from the first argument on; an unpaired last value is left out.
  template <std::same_as<int>... Rest>
  PDFPolygon(int x, int y, Rest... rest) : PDFPolygon(std::vector<int>{0, x, y, rest...}) {}

  void AppendPoint(std::shared_ptr<PDFVector> point) { mPoints.push_back(std::move(point)); }
  void AppendPoint(int x, int y) { AppendPoint(std::make_shared<PDFVector>(x, y)); }
  // Positions count from 0; one outside the list is an out-of-range error.
  std::shared_ptr<PDFVector> Point(int index) const { return mPoints.at(Checked(index)); }
  void SetPoint(int index, std::shared_ptr<PDFVector> point) { mPoints.at(Checked(index)) = std::move(point); }
  void RemovePoint(int index);
  // Removes the first position holding that very vector; nothing when it holds none.
  void RemovePoint(const std::shared_ptr<PDFVector>& point);
  // Removes every point at exactly (x, y).
  void RemovePoint(double x, double y);
  int PointCount() const { return static_cast<int>(mPoints.size()); }

  // True: the path is always closed; False: only when its first and last points coincide.
  bool CloseShape = true;

protected:
  void Event_AdjustLeftEvent(double amount) override;
  void Event_AdjustTopEvent(double amount) override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
  // The box of the points; out of range without points.
  double MinX() const override;
  double MaxX() const override;
  double MinY() const override;
  double MaxY() const override;

  std::vector<std::shared_ptr<PDFVector>> mPoints;

private:
  template <class Number>
  void AppendPairs(const std::vector<Number>& points);
  size_t Checked(int index) const;
};
