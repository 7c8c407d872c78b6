#include "geometry/circles.h"

#include "geometry/primitives.h"

namespace quilmora {

void ProjectCircles(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point,
                    Point3& result) {
  const Real poleDepth = centre.y - radius;

  // Vertical circle, in (Y, Z): yields the image Z.
  const PlanePoint side = PointToward2(centre.y, centre.z, point.y, point.z, radius);
  Real z = side.t;
  if (kind == CirclesArcTransfer) {
    z = ArcZ(centre.y, centre.z, side.s, z, radius);
  }
  if (kind == CirclesChordTransfer) {
    z = ChordZ(centre.y, centre.z, side.s, z, radius);
  }
  if (kind == CirclesStereographic) {
    StereoZ(poleDepth, centre.z, side.s, z, radius, z);
  }

  // Horizontal circle, in (X, Y): yields the image X and the depth.
  const PlanePoint plan = PointToward2(centre.x, centre.y, point.x, point.y, radius);
  Real x = plan.s;
  if (kind == CirclesArcTransfer) {
    x = ArcX(centre.x, centre.y, x, plan.t, radius);
  }
  if (kind == CirclesChordTransfer) {
    x = ChordX(centre.x, centre.y, x, plan.t, radius);
  }
  if (kind == CirclesStereographic) {
    StereoX(centre.x, poleDepth, x, plan.t, radius, x);
  }

  result = {x, plan.t, z};
}

}  // namespace quilmora
