/*
 * Handles the point stage's two side paths, the stop on a projection that is not finite and the
 * listing line of a group, whatever the stage writes into.
 */
#include "run/projection_stage.h"

#include <cmath>

#include "run/point_listing.h"
#include "textio/stop.h"

namespace quilmora {
namespace {

// The number of the group's last line: where a stop of its projection is
// reported.
long LastLine(const dxf::CoordinateGroup& group) {
  const dxf::Tag& last = group.z != nullptr ? *group.z : group.y != nullptr ? *group.y : *group.x;
  return last.line + (last.hasValue ? 1 : 0);
}

}  // namespace

void PointStageCore::StopAtProjection(const dxf::CoordinateGroup& group) const {
  // The caller found X or Z not finite, so the last branch means an infinite Z.
  UnrecoverableErrorStop(std::isnan(projected_.x) ? kFailureInvalidOperation
                         : std::isinf(projected_.x) ? kFailureOverflow
                         : std::isnan(projected_.z) ? kFailureInvalidOperation
                                                    : kFailureOverflow,
                         StopDetail{"proiezione", inputName_, LastLine(group), {}});
}

void PointStageCore::ListGroup(const Point3& point, const Point3& written, bool transformed) {
  BeginPointLine(*listing_, counts_.points, point);
  EndPointLine(*listing_, written.x, written.y, written.z, transformed ? kPointTransformed : kPointNotTransformed);
}

}  // namespace quilmora
