#pragma once

// The direction of view: where the eye at the centre PV looks. The aim is
// given by three angles in degrees:
// - yaw ψ, turning from +Y towards +X, as a compass heading;
// - pitch θ, positive looking up, from -90 to 90;
// - roll φ, positive tilting the eye's up direction towards its right (the
//   scene then turns counter-clockwise in the picture).
// Its view frame is forward f, right r and up u:
//   f = (sin ψ cos θ, cos ψ cos θ, sin θ),
//   r0 = (cos ψ, -sin ψ, 0), u0 = (-sin ψ sin θ, -cos ψ sin θ, cos θ),
//   r = cos φ r0 - sin φ u0, u = sin φ r0 + cos φ u0.
// A model point P is taken into the frame about PV,
//   P' = PV + ((P - PV)·r, (P - PV)·f, (P - PV)·u),
// and P' is projected as an unaimed point is: the eye then looks along f
// as it otherwise looks along +Y. With all three angles 0 nothing is turned.

#include <optional>

#include "geometry/projection.h"

namespace quilmora {

// The aim's angles in degrees; all 0 is the eye looking along +Y.
struct ViewAim {
  Real yaw = 0;
  Real pitch = 0;
  Real roll = 0;
  bool IsDefault() const { return yaw == 0 && pitch == 0 && roll == 0; }
  friend bool operator==(const ViewAim&, const ViewAim&) = default;
};

// The pitch's bounds, in degrees.
inline constexpr Real kLeastPitch = -90;
inline constexpr Real kMostPitch = 90;

// The view frame of an aim about the centre PV.
class ViewFrame {
 public:
  ViewFrame(const ViewAim& aim, const Point3& centre);

  const Point3& forward() const { return forward_; }
  const Point3& right() const { return right_; }
  const Point3& up() const { return up_; }
  const Point3& centre() const { return centre_; }

  // P' = PV + ((P - PV)·r, (P - PV)·f, (P - PV)·u).
  Point3 TurnIntoView(const Point3& p) const {
    const Point3 turned = TurnDirection({p.x - centre_.x, p.y - centre_.y, p.z - centre_.z});
    return {centre_.x + turned.x, centre_.y + turned.y, centre_.z + turned.z};
  }
  // A direction, turned without the centre: (d·r, d·f, d·u).
  Point3 TurnDirection(const Point3& d) const {
    return {d.x * right_.x + d.y * right_.y + d.z * right_.z, d.x * forward_.x + d.y * forward_.y + d.z * forward_.z,
            d.x * up_.x + d.y * up_.y + d.z * up_.z};
  }

 private:
  Point3 centre_;
  Point3 forward_;
  Point3 right_;
  Point3 up_;
};

// The aim from PV towards `target` with d = target - PV: ψ = atan2(dx, dy),
// θ = atan2(dz, hypot(dx, dy)), ψ = 0 for a target straight above or below;
// the roll as given. Nothing for a target at PV.
std::optional<ViewAim> AimTowards(const Point3& centre, const Point3& target, Real roll);

}  // namespace quilmora
