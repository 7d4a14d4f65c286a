/*
 * Turns the recorded bar rectangles into numbers that tests can compare: bar and gap widths in
 * turn, and where the symbol starts and ends. Rectangles are taken in drawing order, measured
 * along y when vertical and along x otherwise.
 */
#include "RecordingSurface.h"

#include <gtest/gtest.h>

namespace {
int RunStart(const QRect& r, bool vertical) { return vertical ? r.y() : r.x(); }
int RunWidth(const QRect& r, bool vertical) { return vertical ? r.height() : r.width(); }
}  // namespace

std::vector<int> RecordingSurface::Elements(bool vertical) const {
  std::vector<int> elements;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i > 0) {
      // A bar at 0 of width 2 and the next at 5 leave a gap of 3.
      const int gap = RunStart(rects[i], vertical) - RunStart(rects[i - 1], vertical) -
                      RunWidth(rects[i - 1], vertical);
      EXPECT_GT(gap, 0) << "bar " << i << " does not follow the previous one";
      elements.push_back(gap);
    }
    elements.push_back(RunWidth(rects[i], vertical));
  }
  return elements;
}

int RecordingSurface::Start(bool vertical) const {
  return rects.empty() ? 0 : RunStart(rects.front(), vertical);
}

int RecordingSurface::End(bool vertical) const {
  return rects.empty() ? 0 : RunStart(rects.back(), vertical) + RunWidth(rects.back(), vertical);
}
