#pragma once

// The reference the visibility tests compare with: every ray from the eye
// checked against every triangle with a ray-triangle test of its own, in
// long double.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "visibility/occluder_scene.h"

namespace quilmora::visibility {

using Quad = std::array<Point3, 4>;

inline Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 CrossOf(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Real DotOf(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Real Norm(const Point3& a) { return std::sqrt(DotOf(a, a)); }
inline Point3 Lerp(const Point3& a, const Point3& b, Real t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The distance from `p` to the triangle: to the foot on its plane when
// that lies inside it, else to the nearest point of its edges.
inline Real DistanceToTriangle(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
  // The plane's foot, when inside; else the nearest point of the edges.
  const Point3 n = CrossOf(Sub(b, a), Sub(c, a));
  const Real area2 = DotOf(n, n);
  const Real h = DotOf(Sub(p, a), n) / area2;
  const Point3 foot{p.x - h * n.x, p.y - h * n.y, p.z - h * n.z};
  const Real u = DotOf(CrossOf(Sub(c, b), Sub(foot, b)), n) / area2;
  const Real v = DotOf(CrossOf(Sub(a, c), Sub(foot, c)), n) / area2;
  if (u >= 0 && v >= 0 && u + v <= 1) return std::fabs(h) * std::sqrt(area2);
  Real best = INFINITY;
  const Point3 ends[3][2] = {{a, b}, {b, c}, {c, a}};
  for (const auto& e : ends) {
    const Point3 d = Sub(e[1], e[0]);
    const Real t = std::clamp(DotOf(Sub(p, e[0]), d) / DotOf(d, d), Real{0}, Real{1});
    best = std::min(best, Norm(Sub(p, Lerp(e[0], e[1], t))));
  }
  return best;
}

// The segment from the eye to `p` crosses the triangle before `p`
// (Moeller-Trumbore), the triangle not being `p`'s own surface.
inline bool Hides(const Point3& eye, const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
  const Point3 d = Sub(p, eye);
  const Point3 e1 = Sub(b, a), e2 = Sub(c, a);
  const Point3 q = CrossOf(d, e2);
  const Real det = DotOf(e1, q);
  if (std::fabs(det) < 1e-30L) return false;
  const Point3 s = Sub(eye, a);
  const Real u = DotOf(s, q) / det;
  if (u < 0 || u > 1) return false;
  const Point3 r = CrossOf(s, e1);
  const Real v = DotOf(d, r) / det;
  if (v < 0 || u + v > 1) return false;
  const Real t = DotOf(e2, r) / det;
  if (t <= 0 || t >= 1) return false;
  return DistanceToTriangle(p, a, b, c) > OccluderScene::kSelfShare * Norm(d);
}

// No face (a quadrilateral, two triangles) hides `p` from `eye`.
inline bool ReferenceVisible(const Point3& eye, const std::vector<Quad>& faces, const Point3& p) {
  for (const Quad& f : faces) {
    if (Hides(eye, p, f[0], f[1], f[2])) return false;
    if (!(f[2] == f[3]) && Hides(eye, p, f[0], f[2], f[3])) return false;
  }
  return true;
}

}  // namespace quilmora::visibility
