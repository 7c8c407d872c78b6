#pragma once

// Curve mode's view map, from the model to its image in the output: where a
// model point lands (the point rule of geometry/projection.h: projected X,
// projected Z, minus the model's Y as depth), which part of the model has an
// image at all, and how finely a straight piece of the model must be cut so
// that the chords written stay within the tolerance of its curved image.
// Pure geometry: no files, no DXF. ("Picture" is the drawn picture of
// src/picture/ alone.)
//
// What has an image:
// - only what lies at least kClipShare * radius in front of the plane
//   through PV perpendicular to the view (the eye's plane); an edge crossing
//   it is cut there and the part behind is dropped;
// - for the cylinder kinds, whose picture runs off without bound near the
//   cylinder's axis, only what is seen from PV within the reach angle of the
//   plane through PV across the axis (the band's middle): for kinds 3 to 5
//   the angle of elevation above or below PV's horizontal plane, for kinds 6
//   to 8 the same angle about their horizontal axis. The cylinder's own
//   coordinate along its axis then stays within tan(reach) radii of PV's,
//   and so does the picture for kinds 3, 5, 6 and 8 (twice that at the
//   band's edges for the stereographic 4 and 7): a double cone about the
//   axis is cut away, edges, curves and faces exactly at its surface. The
//   default reach is 75 degrees (3.73 radii); no reach goes beyond
//   kBoundShare radii;
// - with a field of view (SetField, in the kind's own angles of
//   geometry/field_bounds.h), only what lies within it: for the sphere's
//   kinds a cone about the view (a curved bound, which faces take cell by
//   cell as they take the reach), for the cylinders' turn and the circles'
//   two angles pairs of planes through PV (faces are clipped at them whole,
//   as at the eye's plane); the cylinders' angle along the axis is their
//   reach. A point on a bound counts as within it: what is cut there
//   stays.

#include <array>
#include <cstddef>

#include "curves/point_math.h"
#include "geometry/cylinder.h"
#include "geometry/projection.h"

namespace quilmora::curves {

// A parameter range [from, to] of an edge A + t (B - A), within [0, 1].
struct Interval {
  Real from = 0;
  Real to = 1;
};

// A cone's condition along an edge: q(t) = a t^2 + b t + c >= 0.
struct Quadratic {
  Real a = 0, b = 0, c = 0;
  Real At(Real t) const { return (a * t + b) * t + c; }
};

class ViewMap {
 public:
  // The clipping plane's distance in front of the eye's plane, in radii.
  static constexpr Real kClipShare = 1e-6L;
  // The reach along the cylinders' axis, unless asked otherwise.
  static constexpr Real kDefaultReachDegrees = kCylinderReachDegrees;
  // The farthest reach any angle may ask for, in radii along the axis (an
  // angle of about 89.4 degrees).
  static constexpr Real kBoundShare = 100;
  // A piece seen from the eye under more than this angle is always cut.
  static constexpr Real kGuardDegrees = 60;
  // A piece seen under less is tested at its midpoint only.
  static constexpr Real kSmallDegrees = 10;
  // A piece passes when the points tested lie this share of the tolerance
  // from its chord or closer: what lies between them may stray a little
  // further.
  static constexpr Real kAcceptShare = 0.9L;
  // The most pieces one piece is cut into at a time.
  static constexpr int kMostPieces = 16;

  // The default tolerance: the radius divided by 1000.
  static Real DefaultTolerance(Real radius) { return radius / 1000; }

  // `tolerance` > 0; the kind 1 to 12 and the radius > 0. `reachDegrees`
  // matters to the cylinder kinds alone: above 0, up to 90 (which, as any
  // angle past kBoundShare radii, stands for the bound).
  ViewMap(const ProjectionParams& params, Real tolerance, Real reachDegrees = kDefaultReachDegrees);

  const ProjectionParams& params() const { return params_; }
  Real tolerance() const { return tolerance_; }
  // The model Y of the clipping plane.
  Real clipY() const { return clipY_; }
  // The reach along a cylinder's axis, as an angle and in radii (its
  // tangent, at most kBoundShare).
  Real reachDegrees() const { return reachDegrees_; }
  Real reachShare() const { return reachShare_; }
  // A cylinder kind: its picture is cut at the reach.
  bool hasReach() const { return axis_ != Axis::None; }

  // The field of view, H and V in degrees, each above 0; an angle at or
  // beyond the kind's bound (FieldBoundsOf) leaves that way unbounded, but
  // for a cylinder's angle along its axis, which then reaches kBoundShare
  // radii. Set before any picture is taken; a second call replaces the
  // first.
  void SetField(Real horizontalDegrees, Real verticalDegrees);
  bool hasField() const { return field_; }
  // The sphere's kinds' field: a cone about the view.
  bool hasCone() const { return cone_; }
  // A bound that faces take cell by cell: the reach or the cone.
  bool hasCurvedBound() const { return axis_ != Axis::None || cone_; }
  // The field's planes through PV: what lies on their positive side is
  // within. PlaneDistance is the signed distance of a model point (the
  // normals are of unit length); PlaneSide a trace larger, so that a point
  // on the plane, as rounding leaves it, counts as within. A cut is made
  // where the distance is 0 (PlaneCut), within is told by the side.
  std::size_t planeCount() const { return planeCount_; }
  Real PlaneDistance(std::size_t plane, const Point3& model) const;
  Real PlaneSide(std::size_t plane, const Point3& model) const;
  // The share of the way from `a` to `b` where the plane is crossed.
  Real PlaneCut(std::size_t plane, const Point3& a, const Point3& b) const;
  // The point lies within the field, and for the cylinders within the reach
  // along the axis (always, without a field).
  bool InField(const Point3& model) const;
  // The field's cone along the line from `from` (t = 0) in the direction
  // `e`: q(t) >= 0 within either half of the cone (the half behind the eye
  // is the eye's plane's to cut).
  Quadratic ConeAlong(const Point3& from, const Point3& e) const;

  // The output point of a model point: false, with `out` untouched, for a
  // point not in front of the eye, outside the field of view (InField) or
  // whose picture is not finite.
  bool Map(const Point3& model, Point3& out) const;
  // The point lies within the cylinder kinds' reach (always, for the others)
  // and within the field of view.
  bool InBound(const Point3& model) const;
  // The parts of the edge from `a` to `b` that have a picture: none, one or
  // two intervals in `out`, in order; returns how many.
  std::size_t Visible(const Point3& a, const Point3& b, std::array<Interval, 2>& out) const;

  // The point of the straight model piece from `a` to `b` seen from the eye
  // a share `s` of the angle from `a`'s direction to `b`'s (the points
  // tested inside a piece take a cheaper near share). Every
  // kind's picture depends only on the direction from PV, so pieces of equal
  // angle are what the picture runs along evenly: near the eye a piece is
  // short in the model, far away long.
  Point3 AlongAngle(const Point3& a, const Point3& b, Real s) const;

  // How many pieces of equal angle the straight model piece from `a` to `b`
  // (output points `pa`, `pb`) must be cut into: 1 when its picture lies
  // within the tolerance of the chord from `pa` to `pb` and it is seen under
  // no more than the guard angle. Points tested: the midpoint of the angle
  // for a piece seen under no more than the small angle; a quarter, half
  // and three quarters of the angle for a wider one, so that a piece whose
  // midpoint falls on the chord by chance does not pass. A point that has no
  // picture counts as far off.
  int PiecesNeeded(const Point3& a, const Point3& b, const Point3& pa, const Point3& pb) const;

 private:
  enum class Axis { None, Vertical, Horizontal };

  ProjectionParams params_;
  Real tolerance_;
  Real clipY_;
  Real reachDegrees_;
  Real reachShare_;
  Axis axis_ = Axis::None;
  Real cosGuard_;
  Real cosSmall_;
  // The field of view.
  bool field_ = false;
  bool cone_ = false;
  Real coneSin2_ = 0;  // the squares of the sine and cosine of the cone's half-angle
  Real coneCos2_ = 0;
  std::array<Point3, 4> planes_{};
  std::size_t planeCount_ = 0;
};

// The distance in the output's XY plane from `q` to the segment from `a` to
// `b`.
Real PictureDistance(const Point3& q, const Point3& a, const Point3& b);
// Its square.
Real PictureDistance2(const Point3& q, const Point3& a, const Point3& b);

}  // namespace quilmora::curves
