#pragma once

// Where an inserted block's entities go: an affine map of model points,
// p -> origin + p.x * ax + p.y * ay + p.z * az. An INSERT's map takes the
// block's points from its base point through the scale factors, the
// rotation about the INSERT's own Z and its object coordinate system into
// the world; a nested INSERT's map is composed with its parent's.

#include "curves/param_curve.h"
#include "geometry/projection.h"

namespace quilmora::curves {

class Placement {
 public:
  // The identity.
  Placement() = default;

  bool isIdentity() const { return identity_; }
  Point3 Apply(const Point3& p) const {
    if (identity_) return p;
    return {origin_.x + p.x * ax_.x + p.y * ay_.x + p.z * az_.x, origin_.y + p.x * ax_.y + p.y * ay_.y + p.z * az_.y,
            origin_.z + p.x * ax_.z + p.y * ay_.z + p.z * az_.z};
  }
  // A direction: the linear part alone.
  Point3 ApplyToDirection(const Point3& d) const {
    if (identity_) return d;
    return {d.x * ax_.x + d.y * ay_.x + d.z * az_.x, d.x * ax_.y + d.y * ay_.y + d.z * az_.y,
            d.x * ax_.z + d.y * ay_.z + d.z * az_.z};
  }
  // This map after `inner`: p -> Apply(inner.Apply(p)).
  Placement After(const Placement& inner) const;

  // The map of an INSERT (or of one cell of its column and row array):
  // block point p goes to OCS(extrusion) of
  //   insertion + Rz(rotation) (offset + S (p - base)),
  // S the scale factors, `offset` the cell's (column * spacing, row *
  // spacing) along the unrotated axes, `rotationDegrees` about the OCS Z.
  // The map p -> origin + p.x * ax + p.y * ay + p.z * az.
  static Placement Affine(const Point3& origin, const Point3& ax, const Point3& ay, const Point3& az);

  static Placement OfInsert(const Point3& base, const Point3& insertion, const Point3& scale, Real rotationDegrees,
                            const Point3& extrusion, const Point3& offset);

 private:
  Point3 origin_{0, 0, 0};
  Point3 ax_{1, 0, 0};
  Point3 ay_{0, 1, 0};
  Point3 az_{0, 0, 1};
  bool identity_ = true;
};

// A curve of a block where an INSERT's map puts it.
class PlacedCurve final : public ParamCurve {
 public:
  PlacedCurve(const ParamCurve& curve, const Placement& placement) : curve_(curve), placement_(placement) {}
  Point3 At(Real t) const override { return placement_.Apply(curve_.At(t)); }
  Real from() const override { return curve_.from(); }
  Real to() const override { return curve_.to(); }
  int leastPieces() const override { return curve_.leastPieces(); }

 private:
  const ParamCurve& curve_;
  const Placement& placement_;
};

}  // namespace quilmora::curves
