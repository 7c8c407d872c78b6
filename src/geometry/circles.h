#pragma once

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora {

// Kinds 9 to 12: the image X from the horizontal circle of `radius` about the
// centre, the image Z from the vertical one (parallel to YZ), each second
// stage measured from T straight ahead: 9 the circle point, 10 its
// stereographic image, 11 the chord from T, 12 the arc from T. Writes all of
// `result`; its Y is the depth of the horizontal circle point.
void ProjectCircles(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point,
                    Point3& result);

}  // namespace quilmora
