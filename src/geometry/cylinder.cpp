#include "geometry/cylinder.h"

#include "geometry/primitives.h"

namespace quilmora {

Point3 VerticalCylinderPoint(const Point3& centre, Real radius, const Point3& point) {
  const PlanePoint plan = PointToward2(centre.x, centre.y, point.x, point.y, radius);
  const Real dz = point.z - centre.z;
  // The distance from the axis; at least point.y - centre.y, so positive here.
  const Real axisDistance = Distance2(centre.x, centre.y, point.x, point.y);
  return {plan.s, plan.t, (radius * dz) / axisDistance + centre.z};
}

Point3 HorizontalCylinderPoint(const Point3& centre, Real radius, const Point3& point) {
  const PlanePoint side = PointToward2(centre.y, centre.z, point.y, point.z, radius);
  const Real dx = point.x - centre.x;
  // The distance from the axis; at least point.y - centre.y, so positive here.
  const Real axisDistance = Distance2(centre.y, centre.z, point.y, point.z);
  return {(radius * dx) / axisDistance + centre.x, side.s, side.t};
}

void ProjectVerticalCylinder(ProjectionKind kind, const Point3& centre, Real radius,
                             const Point3& point, Point3& result) {
  Point3 projected = VerticalCylinderPoint(centre, radius, point);
  const Real poleDepth = centre.y - radius;
  if (kind == VerticalCylinderStereographic) {
    StereoZ(poleDepth, centre.z, projected.y, projected.z, radius, projected.z);
    StereoX(centre.x, poleDepth, projected.x, projected.y, radius, projected.x);
  } else if (kind == VerticalCylinderDeveloped) {
    // Unrolled onto the tangent plane: X becomes the arc from T.
    projected.x = ArcX(centre.x, centre.y, projected.x, projected.y, radius);
  }
  result = projected;
}

void ProjectHorizontalCylinder(ProjectionKind kind, const Point3& centre, Real radius,
                               const Point3& point, Point3& result) {
  Point3 projected = HorizontalCylinderPoint(centre, radius, point);
  const Real poleDepth = centre.y - radius;
  if (kind == HorizontalCylinderStereographic) {
    StereoZ(poleDepth, centre.z, projected.y, projected.z, radius, projected.z);
    StereoX(centre.x, poleDepth, projected.x, projected.y, radius, projected.x);
  } else if (kind == HorizontalCylinderDeveloped) {
    // Unrolled onto the tangent plane: Z becomes the arc from T.
    projected.z = ArcZ(centre.y, centre.z, projected.y, projected.z, radius);
  }
  result = projected;
}

}  // namespace quilmora
