#pragma once

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora {

// Curve mode's default reach along a cylinder's axis: what is seen from PV
// more than this angle away from the plane through PV across the axis (the
// band's middle) is clipped, so that the picture along the axis stays within
// tan(75 degrees), about 3.73, radii of the centre (twice that at the band's
// edges for the stereographic kinds). The picture's frame shows as much.
inline constexpr Real kCylinderReachDegrees = 75;

// The point where the ray from the centre through `point` meets the vertical
// cylinder of `radius` (axis through the centre, parallel to Z).
Point3 VerticalCylinderPoint(const Point3& centre, Real radius, const Point3& point);

// The same for the horizontal cylinder (axis through the centre, parallel to X).
Point3 HorizontalCylinderPoint(const Point3& centre, Real radius, const Point3& point);

// Kinds 3 (orthographic), 4 (stereographic) and 5 (developed). Writes all of
// `result`.
void ProjectVerticalCylinder(ProjectionKind kind, const Point3& centre, Real radius,
                             const Point3& point, Point3& result);

// Kinds 6 (orthographic), 7 (stereographic) and 8 (developed). Writes all of
// `result`.
void ProjectHorizontalCylinder(ProjectionKind kind, const Point3& centre, Real radius,
                               const Point3& point, Point3& result);

}  // namespace quilmora
