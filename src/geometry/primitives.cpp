#include "geometry/primitives.h"

#include <cmath>
#include <numbers>

namespace quilmora {

namespace {

constexpr Real kHalfPi = std::numbers::pi_v<Real> / 2;

// The image line lies this many radii beyond the pole in depth; the two
// auxiliary abscissae define it.
constexpr Real kImageOffset = 2;
constexpr Real kAuxiliaryFirst = 0;
constexpr Real kAuxiliarySecond = 10;

// arctan(numerator / denominator) for non-negative arguments.
Real ArcTangentOfQuotient(Real numerator, Real denominator) {
  if (denominator == 0) {
    // 0/0 gives angle 0; n/0 is the limit, a quarter turn, without dividing.
    return numerator == 0 ? 0 : kHalfPi;
  }
  return std::atan(numerator / denominator);
}

Real LayOff(Real origin, Real coordinate, Real length) {
  return origin > coordinate ? origin - length : origin + length;
}

}  // namespace

Real Distance3(const Point3& p, const Point3& q) {
  const Real dx = p.x - q.x;
  const Real dy = p.y - q.y;
  const Real dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Real Distance2(Real s1, Real t1, Real s2, Real t2) {
  const Real ds = s2 - s1;
  const Real dt = t2 - t1;
  return std::sqrt(ds * ds + dt * dt);
}

GeometryStatus LineThrough(Real s1, Real t1, Real s2, Real t2, PlaneLine& line) {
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

GeometryStatus IntersectLines(const PlaneLine& line1, const PlaneLine& line2, PlanePoint& point) {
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

Point3 PointToward3(const Point3& p, const Point3& q, Real d) {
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

PlanePoint PointToward2(Real s1, Real t1, Real s2, Real t2, Real d) {
  const Real l = Distance2(s1, t1, s2, t2);
  if (std::fabs(d) <= kPlaneStepTolerance || l < kPlaneStepTolerance) {
    return {s1, t1};
  }
  return {((s2 - s1) * d) / l + s1, ((t2 - t1) * d) / l + t1};
}

Real ArcX(Real x0, Real y0, Real x, Real y, Real r) {
  const Real p = std::fabs(x - x0);
  const Real q = std::fabs(y - y0);
  // A point on the centre (0/0) gives the centre's coordinate.
  const Real theta = ArcTangentOfQuotient(p, q);
  const Real sigma = std::fabs(r * theta);
  return LayOff(x0, x, sigma);
}

Real ArcZ(Real y0, Real z0, Real y, Real z, Real r) {
  const Real p = std::fabs(y - y0);
  const Real q = std::fabs(z - z0);
  // A point on the centre (0/0) gives the centre's coordinate.
  const Real theta = ArcTangentOfQuotient(q, p);
  const Real sigma = std::fabs(r * theta);
  return LayOff(z0, z, sigma);
}

Real ChordX(Real x0, Real y0, Real x, Real y, Real r) {
  const Real sigma = Distance2(x0, y0 + r, x, y);
  return LayOff(x0, x, sigma);
}

Real ChordZ(Real y0, Real z0, Real y, Real z, Real r) {
  const Real sigma = Distance2(y0 + r, z0, y, z);
  return LayOff(z0, z, sigma);
}

void StereoX(Real xs, Real ys, Real x, Real y, Real r, Real& imageX) {
  PlaneLine ray;
  // No line from the pole (pole and point closer than 1e-5): keep the coordinate.
  if (LineThrough(xs, ys, x, y, ray) != StatusOk) {
    return;
  }
  const Real imageDepth = r * kImageOffset + ys;
  PlaneLine image;
  LineThrough(kAuxiliaryFirst, imageDepth, kAuxiliarySecond, imageDepth, image);
  PlanePoint meet;
  if (IntersectLines(ray, image, meet) == StatusOk) {
    imageX = meet.s;
  }
}

void StereoZ(Real ys, Real zs, Real y, Real z, Real r, Real& imageZ) {
  PlaneLine ray;
  // No line from the pole (pole and point closer than 1e-5): keep the coordinate.
  if (LineThrough(ys, zs, y, z, ray) != StatusOk) {
    return;
  }
  const Real imageDepth = r * kImageOffset + ys;
  PlaneLine image;
  LineThrough(imageDepth, kAuxiliaryFirst, imageDepth, kAuxiliarySecond, image);
  PlanePoint meet;
  if (IntersectLines(ray, image, meet) == StatusOk) {
    imageZ = meet.t;
  }
}

}  // namespace quilmora
