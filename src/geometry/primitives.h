#pragma once

#include <cmath>
#include <numbers>

#include "geometry/projection.h"
#include "geometry/real.h"

// The plane and space constructions every projection is built from. A plane
// point is (s, t): (X, Y) in the horizontal plane through the centre, (Y, Z)
// in the vertical one; Y is the depth axis in both. All functions are pure.
namespace quilmora {

// Reported by LineThrough and IntersectLines; 1 is not assigned.
enum GeometryStatus : int {
  StatusOk = 0,
  StatusCoincidentPoints = 2,
  StatusParallelLines = 3,
};

struct PlanePoint {
  Real s = 0;
  Real t = 0;
};

// The points with alpha*s + beta*t + gamma = 0. From LineThrough, (alpha,
// beta) has unit length.
struct PlaneLine {
  Real alpha = 0;
  Real beta = 0;
  Real gamma = 0;
};

// Squared distance below which two points define no line.
inline constexpr Real kCoincidenceTolerance = 1e-10L;
// Determinant magnitude below which two lines count as parallel.
inline constexpr Real kParallelTolerance = 1e-10L;
// PointToward3: a step, or a distance between the points, this small is no move.
inline constexpr Real kSpaceStepTolerance = 1e-8L;
// PointToward2: the same in a plane.
inline constexpr Real kPlaneStepTolerance = 1e-7L;

// Helpers of the definitions below.
namespace primitives_detail {

inline constexpr Real kHalfPi = std::numbers::pi_v<Real> / 2;

// The image line lies this many radii beyond the pole in depth; the two
// auxiliary abscissae define it.
inline constexpr Real kImageOffset = 2;
inline constexpr Real kAuxiliaryFirst = 0;
inline constexpr Real kAuxiliarySecond = 10;

// arctan(numerator / denominator) for non-negative arguments.
inline Real ArcTangentOfQuotient(Real numerator, Real denominator) {
  if (denominator == 0) {
    // 0/0 gives angle 0; n/0 is the limit, a quarter turn, without dividing.
    return numerator == 0 ? 0 : kHalfPi;
  }
  return std::atan(numerator / denominator);
}

inline Real LayOff(Real origin, Real coordinate, Real length) {
  return origin > coordinate ? origin - length : origin + length;
}

}  // namespace primitives_detail

// The definitions are inline so that each projection compiles into one
// computation without calls; the operations and their order are the same
// wherever they are expanded, so are the results.

inline Real Distance3(const Point3& p, const Point3& q) {
  const Real dx = p.x - q.x;
  const Real dy = p.y - q.y;
  const Real dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline Real Distance2(Real s1, Real t1, Real s2, Real t2) {
  const Real ds = s2 - s1;
  const Real dt = t2 - t1;
  return std::sqrt(ds * ds + dt * dt);
}

// The normalised line through two points. With a status other than StatusOk
// (points closer than 1e-5), `line` is not written.
inline GeometryStatus LineThrough(Real s1, Real t1, Real s2, Real t2, PlaneLine& line) {
  const Real ds = s2 - s1;
  const Real dt = t2 - t1;
  const Real q = ds * ds + dt * dt;
  if (q < kCoincidenceTolerance) {
    return StatusCoincidentPoints;
  }
  const Real k = 1 / std::sqrt(q);
  line.alpha = (-dt) * k;
  line.beta = ds * k;
  line.gamma = (s1 * t2 - s2 * t1) * k;
  return StatusOk;
}

// The meeting point of two lines. With a status other than StatusOk (lines
// parallel), `point` is not written.
inline GeometryStatus IntersectLines(const PlaneLine& line1, const PlaneLine& line2, PlanePoint& point) {
  const Real det = line1.alpha * line2.beta - line2.alpha * line1.beta;
  if (std::fabs(det) < kParallelTolerance) {
    return StatusParallelLines;
  }
  // Cramer's rule.
  const Real w = 1 / det;
  point.s = (line1.beta * line2.gamma - line2.beta * line1.gamma) * w;
  point.t = (line2.alpha * line1.gamma - line1.alpha * line2.gamma) * w;
  return StatusOk;
}

// The point at distance |d| from p towards q; p itself when the step or the
// distance p-q is at most the space tolerance. A q straight above or below p
// moves only Z.
inline Point3 PointToward3(const Point3& p, const Point3& q, Real d) {
  d = std::fabs(d);
  const Real l3 = Distance3(p, q);
  if (d <= kSpaceStepTolerance || l3 < kSpaceStepTolerance) {
    return p;
  }
  Point3 r;
  r.z = ((q.z - p.z) * d) / l3 + p.z;
  const Real l2 = Distance2(p.x, p.y, q.x, q.y);
  if (l2 <= kSpaceStepTolerance) {
    r.x = p.x;
    r.y = p.y;
    return r;
  }
  // The horizontal share of the step, so that a q above p moves only Z.
  const Real h = (d * l2) / l3;
  r.x = ((q.x - p.x) * h) / l2 + p.x;
  r.y = ((q.y - p.y) * h) / l2 + p.y;
  return r;
}

// The point at the signed distance d from (s1, t1) towards (s2, t2); a
// negative d lays it off on the far side. (s1, t1) itself for a step or a
// distance below the plane tolerance.
inline PlanePoint PointToward2(Real s1, Real t1, Real s2, Real t2, Real d) {
  const Real l = Distance2(s1, t1, s2, t2);
  if (std::fabs(d) <= kPlaneStepTolerance || l < kPlaneStepTolerance) {
    return {s1, t1};
  }
  return {((s2 - s1) * d) / l + s1, ((t2 - t1) * d) / l + t1};
}

// Arc transfer: the arc of radius r from the circle's forward point to the
// direction of (x, y) seen from the centre (x0, y0), laid off from x0 on the
// point's side.
inline Real ArcX(Real x0, Real y0, Real x, Real y, Real r) {
  const Real p = std::fabs(x - x0);
  const Real q = std::fabs(y - y0);
  // A point on the centre (0/0) gives the centre's coordinate.
  const Real theta = primitives_detail::ArcTangentOfQuotient(p, q);
  const Real sigma = std::fabs(r * theta);
  return primitives_detail::LayOff(x0, x, sigma);
}
// The same in the vertical plane: centre (y0, z0), point (y, z), laid off from z0.
inline Real ArcZ(Real y0, Real z0, Real y, Real z, Real r) {
  const Real p = std::fabs(y - y0);
  const Real q = std::fabs(z - z0);
  // A point on the centre (0/0) gives the centre's coordinate.
  const Real theta = primitives_detail::ArcTangentOfQuotient(q, p);
  const Real sigma = std::fabs(r * theta);
  return primitives_detail::LayOff(z0, z, sigma);
}

// Chord transfer: the chord from T = (x0, y0 + r) to (x, y), laid off from x0
// on the point's side.
inline Real ChordX(Real x0, Real y0, Real x, Real y, Real r) {
  const Real sigma = Distance2(x0, y0 + r, x, y);
  return primitives_detail::LayOff(x0, x, sigma);
}
// The same in the vertical plane: T = (y0 + r, z0), laid off from z0.
inline Real ChordZ(Real y0, Real z0, Real y, Real z, Real r) {
  const Real sigma = Distance2(y0 + r, z0, y, z);
  return primitives_detail::LayOff(z0, z, sigma);
}

// Stereographic image: where the line from the pole (xs, ys) through (x, y)
// meets the image line Y = ys + 2r. Sets `imageX` to it; leaves `imageX` as
// it was when the two lines are parallel or the pole and the point define no
// line.
inline void StereoX(Real xs, Real ys, Real x, Real y, Real r, Real& imageX) {
  PlaneLine ray;
  // No line from the pole (pole and point closer than 1e-5): keep the coordinate.
  if (LineThrough(xs, ys, x, y, ray) != StatusOk) {
    return;
  }
  const Real imageDepth = r * primitives_detail::kImageOffset + ys;
  PlaneLine image;
  LineThrough(primitives_detail::kAuxiliaryFirst, imageDepth, primitives_detail::kAuxiliarySecond, imageDepth,
              image);
  PlanePoint meet;
  if (IntersectLines(ray, image, meet) == StatusOk) {
    imageX = meet.s;
  }
}
// The same in the vertical plane: pole (ys, zs), point (y, z), sets `imageZ`.
inline void StereoZ(Real ys, Real zs, Real y, Real z, Real r, Real& imageZ) {
  PlaneLine ray;
  // No line from the pole (pole and point closer than 1e-5): keep the coordinate.
  if (LineThrough(ys, zs, y, z, ray) != StatusOk) {
    return;
  }
  const Real imageDepth = r * primitives_detail::kImageOffset + ys;
  PlaneLine image;
  LineThrough(imageDepth, primitives_detail::kAuxiliaryFirst, imageDepth, primitives_detail::kAuxiliarySecond,
              image);
  PlanePoint meet;
  if (IntersectLines(ray, image, meet) == StatusOk) {
    imageZ = meet.t;
  }
}

}  // namespace quilmora
