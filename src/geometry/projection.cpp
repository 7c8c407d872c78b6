/*
 * Projects one point by its kind: the depth test comes first, then the kind's table row names the
 * family whose function computes the result.
 */
#include "geometry/projection.h"

#include "geometry/circles.h"
#include "geometry/cylinder.h"
#include "geometry/sphere.h"

namespace quilmora {

std::string_view ProjectionKindName(int kind) {
  const ProjectionKindEntry* entry = FindProjectionKind(kind);
  return entry != nullptr ? entry->displayName : std::string_view(" ");
}

bool ProjectPoint(const ProjectionParams& params, const Point3& point, Point3& result) {
  const Point3& centre = params.centre;
  // Only points strictly in front of the centre; the comparison on the stored
  // extended values.
  if (!(centre.y < point.y)) {
    // Written as a negated less-than, the test also refuses a depth that is not a number.
    return false;
  }
  const ProjectionKindEntry* entry = FindProjectionKind(params.kind);
  if (entry == nullptr) {
    return false;
  }
  // `result` is written on these paths alone; ProjectKeepingLast relies on the refusals above
  // leaving its last point in place.
  switch (entry->family) {
    case ProjectionFamily::Sphere:
      ProjectSphere(params.kind, centre, params.radius, point, result);
      return true;
    case ProjectionFamily::VerticalCylinder:
      ProjectVerticalCylinder(params.kind, centre, params.radius, point, result);
      return true;
    case ProjectionFamily::HorizontalCylinder:
      ProjectHorizontalCylinder(params.kind, centre, params.radius, point, result);
      return true;
    case ProjectionFamily::Circles:
      ProjectCircles(params.kind, centre, params.radius, point, result);
      return true;
  }
  return false;
}

}  // namespace quilmora
