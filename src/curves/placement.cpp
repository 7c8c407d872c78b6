/*
 * Builds the affine maps that put a block's entities into the world and composes them for nested
 * blocks. OfInsert works out the origin and the three axis images in the INSERT's object
 * coordinates, then turns all four to the world; After folds an inner map into this one. Each map
 * filled in here clears identity_, because Apply ignores the stored vectors while it is set.
 */
#include "curves/placement.h"

#include <cmath>
#include <numbers>

#include "curves/ocs.h"
#include "geometry/angles.h"

namespace quilmora::curves {

Placement Placement::After(const Placement& inner) const {
  if (inner.identity_) return *this;
  if (identity_) return inner;
  Placement result;
  result.identity_ = false;
  result.origin_ = Apply(inner.origin_);
  // Axes are directions: Apply would add this map's origin to each of them.
  result.ax_ = ApplyToDirection(inner.ax_);
  result.ay_ = ApplyToDirection(inner.ay_);
  result.az_ = ApplyToDirection(inner.az_);
  return result;
}

Placement Placement::Affine(const Point3& origin, const Point3& ax, const Point3& ay, const Point3& az) {
  Placement result;
  result.identity_ = false;
  result.origin_ = origin;
  result.ax_ = ax;
  result.ay_ = ay;
  result.az_ = az;
  return result;
}

Placement Placement::OfInsert(const Point3& base, const Point3& insertion, const Point3& scale,
                              Real rotationDegrees, const Point3& extrusion, const Point3& offset) {
  const Real angle = Radians(rotationDegrees);
  // Exact quarter turns keep their zeros.
  Real c = std::cos(angle);
  Real s = std::sin(angle);
  if (std::fmod(rotationDegrees, 90) == 0) {
    c = std::round(c);
    s = std::round(s);
  }
  const ObjectCoordinates ocs(extrusion);
  // In the INSERT's object coordinates: rotated X, Y and the Z.
  const Point3 rx{c * scale.x, s * scale.x, 0};
  const Point3 ry{-s * scale.y, c * scale.y, 0};
  const Point3 rz{0, 0, scale.z};
  const Point3 shifted{offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z};
  // Taking away the image of base makes base land on insertion + shifted: with base (1, 0, 0),
  // scale 2 and 90 degrees, (0, 2, 0) is subtracted.
  const Point3 origin{insertion.x + shifted.x - (rx.x * base.x + ry.x * base.y + rz.x * base.z),
                      insertion.y + shifted.y - (rx.y * base.x + ry.y * base.y + rz.y * base.z),
                      insertion.z + shifted.z - (rx.z * base.x + ry.z * base.y + rz.z * base.z)};
  Placement result;
  result.identity_ = false;
  result.origin_ = ocs.ToWorld(origin);
  result.ax_ = ocs.ToWorld(rx);
  result.ay_ = ocs.ToWorld(ry);
  result.az_ = ocs.ToWorld(rz);
  return result;
}

}  // namespace quilmora::curves
