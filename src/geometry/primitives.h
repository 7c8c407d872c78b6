#pragma once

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

Real Distance3(const Point3& p, const Point3& q);
Real Distance2(Real s1, Real t1, Real s2, Real t2);

// The normalised line through two points. With a status other than StatusOk
// (points closer than 1e-5), `line` is not written.
GeometryStatus LineThrough(Real s1, Real t1, Real s2, Real t2, PlaneLine& line);

// The meeting point of two lines. With a status other than StatusOk (lines
// parallel), `point` is not written.
GeometryStatus IntersectLines(const PlaneLine& line1, const PlaneLine& line2, PlanePoint& point);

// The point at distance |d| from p towards q; p itself when the step or the
// distance p-q is at most the space tolerance. A q straight above or below p
// moves only Z.
Point3 PointToward3(const Point3& p, const Point3& q, Real d);

// The point at the signed distance d from (s1, t1) towards (s2, t2); a
// negative d lays it off on the far side. (s1, t1) itself for a step or a
// distance below the plane tolerance.
PlanePoint PointToward2(Real s1, Real t1, Real s2, Real t2, Real d);

// Arc transfer: the arc of radius r from the circle's forward point to the
// direction of (x, y) seen from the centre (x0, y0), laid off from x0 on the
// point's side.
Real ArcX(Real x0, Real y0, Real x, Real y, Real r);
// The same in the vertical plane: centre (y0, z0), point (y, z), laid off from z0.
Real ArcZ(Real y0, Real z0, Real y, Real z, Real r);

// Chord transfer: the chord from T = (x0, y0 + r) to (x, y), laid off from x0
// on the point's side.
Real ChordX(Real x0, Real y0, Real x, Real y, Real r);
// The same in the vertical plane: T = (y0 + r, z0), laid off from z0.
Real ChordZ(Real y0, Real z0, Real y, Real z, Real r);

// Stereographic image: where the line from the pole (xs, ys) through (x, y)
// meets the image line Y = ys + 2r. Sets `imageX` to it; leaves `imageX` as
// it was when the two lines are parallel or the pole and the point define no
// line.
void StereoX(Real xs, Real ys, Real x, Real y, Real r, Real& imageX);
// The same in the vertical plane: pole (ys, zs), point (y, z), sets `imageZ`.
void StereoZ(Real ys, Real zs, Real y, Real z, Real r, Real& imageZ);

}  // namespace quilmora
