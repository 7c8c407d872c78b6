#include "geometry/sphere.h"

#include "geometry/primitives.h"

namespace quilmora {

void ProjectSphere(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point,
                   Point3& result) {
  const Point3 onSphere = PointToward3(centre, point, radius);
  Point3 projected = onSphere;
  if (kind == SphereStereographic) {
    // Central projection from (centre.x, centre.y - r, centre.z), made as one
    // plane construction for Z and one for X.
    const Real poleDepth = centre.y - radius;
    StereoZ(poleDepth, centre.z, onSphere.y, onSphere.z, radius, projected.z);
    StereoX(centre.x, poleDepth, onSphere.x, onSphere.y, radius, projected.x);
  }
  result = projected;
}

}  // namespace quilmora
