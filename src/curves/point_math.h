#pragma once

// The arithmetic of points and directions the curve stages share, each
// operation written once so that the same expression gives the same bits
// wherever it is used.

#include <cmath>

#include "geometry/projection.h"

namespace quilmora::curves {

inline Point3 Plus(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 Minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 Times(const Point3& a, Real k) { return {a.x * k, a.y * k, a.z * k}; }
inline Real Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 Cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Real Length(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The point a share `t` of the way from `a` to `b`; the ends themselves for
// 0 and 1, so that shared corners and vertices stay exactly the same.
inline Point3 Lerp(const Point3& a, const Point3& b, Real t) {
  if (t == 0) return a;
  if (t == 1) return b;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace quilmora::curves
