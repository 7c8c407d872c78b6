#pragma once

// The conics of the model along their own parameter: circles, arcs and
// ellipses (full or partial), and the arc a polyline's bulge makes of one of
// its segments.

#include "curves/ocs.h"
#include "curves/param_curve.h"

namespace quilmora::curves {

// The most parameter angle one piece of a conic spans before the picture is
// tested.
inline constexpr Real kConicPieceDegrees = 22.5L;
// The share of a turn within which a sweep is a whole turn (or none at all,
// which is one too): ends written a turn apart but rounded.
inline constexpr Real kWholeShare = 1e-9L;

// The points centre + cos(t) major + sin(t) minor for t in [from, to], in
// the world: an ellipse, an arc or a circle.
class Conic final : public ParamCurve {
 public:
  Conic(const Point3& centre, const Point3& major, const Point3& minor, Real from, Real to);

  // A CIRCLE or ARC: `centre` in the object coordinates of `ocs`, angles in
  // radians counter-clockwise about its Z from its X axis, of any size: the
  // start is reduced modulo a turn in one step, an end below it taken a turn
  // further, and a sweep within kWholeShare of a turn or of none (equal
  // ends) is a whole turn. An angle that is not finite gives a conic whose
  // parameters are not either, which has no picture.
  static Conic Arc(const ObjectCoordinates& ocs, const Point3& centre, Real radius, Real from, Real to);
  // The same with angles in degrees, as an ARC stores them: reduced modulo
  // 360 (which is exact) before they are taken to radians.
  static Conic DegreeArc(const ObjectCoordinates& ocs, const Point3& centre, Real radius, Real fromDegrees,
                         Real toDegrees);
  // An ELLIPSE: centre and major axis in the world, the minor axis `ratio`
  // times the major's length, at right angles to it about `extrusion`;
  // parameters as Arc's angles, in radians.
  static Conic Ellipse(const Point3& centre, const Point3& major, const Point3& extrusion, Real ratio, Real from,
                       Real to);
  // A segment of a polyline from `a` to `b` (object coordinates, the same
  // Z) with bulge `bulge` (the tangent of a quarter of the angle it turns,
  // positive counter-clockwise), not 0. Its parameter is the angle about
  // the centre and runs down for a clockwise one: from() above to(). Its
  // ends are `a` and `b` exactly.
  static Conic Bulge(const ObjectCoordinates& ocs, const Point3& a, const Point3& b, Real bulge);

  Point3 At(Real t) const override;
  Real from() const override { return from_; }
  Real to() const override { return to_; }
  int leastPieces() const override;
  // It runs a whole turn.
  bool whole() const;
  // At(t) = centre + major cos t + minor sin t (a bulge's ends aside).
  const Point3& centre() const { return centre_; }
  const Point3& major() const { return major_; }
  const Point3& minor() const { return minor_; }

 private:
  Point3 centre_, major_, minor_;
  Real from_, to_;
  // A bulge's ends, returned exactly at its own ends.
  bool exactEnds_ = false;
  Point3 start_, end_;
};

}  // namespace quilmora::curves
