/*
 * Writes one listing line for a coordinate group: the point as read opens it, the projected point
 * closes it, and the result tells whether the projection held.
 */
#include "run/curve_listing.h"

#include "run/point_listing.h"

namespace quilmora {

bool CurveListing::List(std::int64_t number, const dxf::CoordinateGroup& group) {
  BeginPointLine(file_, number, group.point);
  if (group.flat) {
    // A flat group returns before the projection, so last_ stays as it was.
    EndPointLine(file_, group.point.x, group.point.y, group.point.z, kPointNotTransformed);
    return false;
  }
  Point3 written;
  const bool transformed = ProjectKeepingLast(params_, aimed_ ? frame_.TurnIntoView(group.point) : group.point, last_, written);
  EndPointLine(file_, written.x, written.y, written.z, transformed ? kPointTransformed : kPointNotTransformed);
  return transformed;
}

}  // namespace quilmora
