#pragma once

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora {

// Kinds 1 and 2: the point carried along the ray from the centre onto the
// sphere of `radius`; kind 2 then projects it from the pole behind the centre
// onto the plane touching the sphere straight ahead. Writes all of `result`.
void ProjectSphere(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point,
                   Point3& result);

}  // namespace quilmora
