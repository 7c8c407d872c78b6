#include "curves/ocs.h"

#include <cmath>

#include "curves/point_math.h"

namespace quilmora::curves {
namespace {

Point3 Unit(const Point3& a) {
  const Real length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / length, a.y / length, a.z / length};
}

}  // namespace

ObjectCoordinates::ObjectCoordinates(const Point3& extrusion) {
  const Real length = std::sqrt(extrusion.x * extrusion.x + extrusion.y * extrusion.y + extrusion.z * extrusion.z);
  if (!(length > 0) || !std::isfinite(length)) return;
  az_ = Unit(extrusion);
  if (az_.x == 0 && az_.y == 0 && az_.z > 0) return;
  world_ = false;
  // The arbitrary axis algorithm: near the world's Z the X axis comes from
  // the world's Y, otherwise from the world's Z.
  constexpr Real kNear = 1.0L / 64;
  const Point3 helper = std::fabs(az_.x) < kNear && std::fabs(az_.y) < kNear ? Point3{0, 1, 0} : Point3{0, 0, 1};
  ax_ = Unit(Cross(helper, az_));
  ay_ = Unit(Cross(az_, ax_));
}

Point3 ObjectCoordinates::ToWorld(const Point3& p) const {
  if (world_) return p;
  return {p.x * ax_.x + p.y * ay_.x + p.z * az_.x, p.x * ax_.y + p.y * ay_.y + p.z * az_.y,
          p.x * ax_.z + p.y * ay_.z + p.z * az_.z};
}

}  // namespace quilmora::curves
