#include "geometry/aim.h"

#include <cmath>
#include <numbers>

#include "geometry/angles.h"

namespace quilmora {
namespace {

// The cosine and sine of an angle in degrees; exact quarter turns keep
// their zeros and ones, so that an aim straight up or across turns onto
// the axes without a trace of the others.
struct CosineSine {
  Real c;
  Real s;
};
CosineSine OfDegrees(Real degrees) {
  const Real angle = degrees * kRadiansPerDegree;
  CosineSine result{std::cos(angle), std::sin(angle)};
  if (std::fmod(degrees, 90) == 0) {
    result.c = std::round(result.c);
    result.s = std::round(result.s);
  }
  return result;
}

}  // namespace

ViewFrame::ViewFrame(const ViewAim& aim, const Point3& centre) : centre_(centre) {
  const CosineSine yaw = OfDegrees(aim.yaw);
  const CosineSine pitch = OfDegrees(aim.pitch);
  const CosineSine roll = OfDegrees(aim.roll);
  forward_ = {yaw.s * pitch.c, yaw.c * pitch.c, pitch.s};
  const Point3 r0{yaw.c, -yaw.s, 0};
  const Point3 u0{-yaw.s * pitch.s, -yaw.c * pitch.s, pitch.c};
  right_ = {roll.c * r0.x - roll.s * u0.x, roll.c * r0.y - roll.s * u0.y, roll.c * r0.z - roll.s * u0.z};
  up_ = {roll.s * r0.x + roll.c * u0.x, roll.s * r0.y + roll.c * u0.y, roll.s * r0.z + roll.c * u0.z};
}

std::optional<ViewAim> AimTowards(const Point3& centre, const Point3& target, Real roll) {
  const Real dx = target.x - centre.x;
  const Real dy = target.y - centre.y;
  const Real dz = target.z - centre.z;
  if (dx == 0 && dy == 0 && dz == 0) return std::nullopt;
  const Real across = std::hypot(dx, dy);
  ViewAim aim;
  // Straight above or below: no heading, the yaw is 0.
  aim.yaw = across > 0 ? std::atan2(dx, dy) * kDegreesPerRadian : 0;
  aim.pitch = std::atan2(dz, across) * kDegreesPerRadian;
  aim.roll = roll;
  return aim;
}

}  // namespace quilmora
