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

void ProjectionStage::OnCoordinate(const dxf::CoordinateGroup& group) {
  ++counts_.points;
  if (group.flat) {
    CopyFlatGroup(group);
  } else {
    ProjectGroup(group);
  }
}

// A group without its missing lines written in full: missing code lines as
// empty lines.
void ProjectionStage::ProjectGroup(const dxf::CoordinateGroup& group) {
  const Point3& point = group.point;
  const bool transformed = ProjectPoint(params_, point, projected_);
  if (transformed) {
    // An infinite or undefined coordinate is an arithmetic fault, never text
    // in the model: the run stops before anything of the group is written.
    for (const Real value : {projected_.x, projected_.z}) {
      if (!std::isfinite(value)) {
        UnrecoverableErrorStop(std::isnan(value) ? kFailureInvalidOperation : kFailureOverflow,
                               StopDetail{"proiezione", inputName_, LastLine(group), {}});
      }
    }
  } else {
    ++counts_.notTransformed;
  }

  const Real minusY = -point.y;
  writer_.WriteGroup({group.x->codeLine, group.y != nullptr ? group.y->codeLine : std::string_view(),
                      group.z != nullptr ? group.z->codeLine : std::string_view()},
                     {projected_.x, projected_.z, minusY});

  if (listing_ != nullptr) {
    BeginPointLine(*listing_, counts_.points, point);
    EndPointLine(*listing_, projected_.x, projected_.z, minusY, transformed ? kPointTransformed : kPointNotTransformed);
  }
}

// Copied as read; the listing shows what the output carries, a missing
// value as 0.
void ProjectionStage::CopyFlatGroup(const dxf::CoordinateGroup& group) {
  ++counts_.notTransformed;
  writer_.CopyTag(*group.x);
  if (group.y != nullptr) writer_.CopyTag(*group.y);
  if (listing_ != nullptr) {
    const Point3& point = group.point;
    BeginPointLine(*listing_, counts_.points, point);
    EndPointLine(*listing_, point.x, point.y, point.z, kPointNotTransformed);
  }
}

}  // namespace quilmora
