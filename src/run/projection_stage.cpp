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

void ProjectionStage::StopAtProjection(const dxf::CoordinateGroup& group) const {
  UnrecoverableErrorStop(std::isnan(projected_.x) ? kFailureInvalidOperation
                         : std::isinf(projected_.x) ? kFailureOverflow
                         : std::isnan(projected_.z) ? kFailureInvalidOperation
                                                    : kFailureOverflow,
                         StopDetail{"proiezione", inputName_, LastLine(group), {}});
}

void ProjectionStage::ListGroup(const Point3& point, const Point3& written, bool transformed) {
  BeginPointLine(*listing_, counts_.points, point);
  EndPointLine(*listing_, written.x, written.y, written.z, transformed ? kPointTransformed : kPointNotTransformed);
}

// Copied as read; the listing shows what the output carries, a missing
// value as 0.
void ProjectionStage::CopyFlatGroup(const dxf::CoordinateGroup& group) {
  ++counts_.notTransformed;
  writer_.CopyTag(*group.x);
  if (group.y != nullptr) writer_.CopyTag(*group.y);
  if (listing_ != nullptr) ListGroup(group.point, group.point, false);
  if (sink_ != nullptr) sink_->OnCoordinate(group);
}

void ProjectionStage::PassWritten(const dxf::CoordinateGroup& group, Real minusY) {
  dxf::CoordinateGroup written = group;
  written.point = {projected_.x, projected_.z, minusY};
  sink_->OnCoordinate(written);
}

}  // namespace quilmora
