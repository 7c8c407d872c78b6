#pragma once

// What the curve tests measure: how far a written polyline strays from the
// exact picture of an edge, sampled densely, and how many vertices uniform
// cuts of the edge would need to stay within a tolerance.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "curves/view_map.h"

namespace quilmora::testing {

// The exact picture of the edge from `a` to `b` over [from, to], at `count`
// + 1 evenly spaced parameters.
inline std::vector<Point3> ExactPicture(const curves::ViewMap& view, const Point3& a, const Point3& b, Real from,
                                        Real to, int count) {
  std::vector<Point3> points;
  for (int i = 0; i <= count; ++i) {
    Point3 p;
    if (view.Map(curves::Lerp(a, b, from + (to - from) * i / count), p)) points.push_back(p);
  }
  return points;
}

// The largest distance from a point of `exact` (in order along the curve)
// to the polyline `written` (in the same order): each point is measured
// against the segments near the one the point before was closest to.
inline Real Straying(const std::vector<Point3>& exact, const std::vector<Point3>& written) {
  if (written.size() < 2) return exact.empty() ? 0 : 1e30L;
  Real worst = 0;
  std::size_t at = 0;
  for (const Point3& q : exact) {
    Real best = 1e30L;
    std::size_t bestAt = at;
    const std::size_t last = std::min(written.size() - 1, at + 64);
    for (std::size_t i = at; i < last; ++i) {
      const Real d = curves::PictureDistance(q, written[i], written[i + 1]);
      if (d < best) {
        best = d;
        bestAt = i;
      }
    }
    at = bestAt;
    worst = std::max(worst, best);
  }
  return worst;
}

// Whether cuts of [from, to] into `pieces` equal pieces keep every piece's
// picture within `tolerance` of its chord.
inline bool UniformFits(const curves::ViewMap& view, const Point3& a, const Point3& b, Real from, Real to,
                        Real tolerance, long pieces) {
  for (long i = 0; i < pieces; ++i) {
    const Real p0 = from + (to - from) * i / pieces;
    const Real p1 = from + (to - from) * (i + 1) / pieces;
    const std::vector<Point3> exact = ExactPicture(view, a, b, p0, p1, 32);
    if (exact.size() < 33 || Straying(exact, {exact.front(), exact.back()}) > tolerance) return false;
  }
  return true;
}

// The fewest vertices that cuts of [from, to] into equal pieces need to stay
// within `tolerance` (found by doubling, then halving the step: a count
// that fits is taken to fit with any more pieces).
inline long UniformVertices(const curves::ViewMap& view, const Point3& a, const Point3& b, Real from, Real to,
                            Real tolerance) {
  long high = 1;
  while (!UniformFits(view, a, b, from, to, tolerance, high)) high *= 2;
  long low = high / 2;  // does not fit, or 0
  while (high - low > 1) {
    const long middle = (low + high) / 2;
    (UniformFits(view, a, b, from, to, tolerance, middle) ? high : low) = middle;
  }
  return high + 1;
}

}  // namespace quilmora::testing
