#pragma once

// The default stage: every spatial coordinate group projected point by
// point and written in place of its values, the axes swapped (projected X,
// projected Z, minus the Y as read: OutputAxes); a point not transformed is
// written with the last projected X and Z. Flat groups and every other tag
// are copied.
//
// The stage writes into `Output`: the DXF writer itself on the run's usual
// path, so that its copies are inline; any dxf::TagOutput (the output tee)
// when a picture or a preview follows the stream.

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "geometry/aim.h"
#include "geometry/projection.h"

namespace quilmora {

class TextFile;

struct PointCounts {
  std::int64_t points = 0;
  std::int64_t notTransformed = 0;
};

// What the stage does whatever it writes into.
class PointStageCore {
 public:
  const PointCounts& counts() const { return counts_; }

 protected:
  PointStageCore(const ProjectionParams& params, TextFile* listing, std::string inputName)
      : params_(params), listing_(listing), inputName_(std::move(inputName)) {}

  [[noreturn, gnu::cold, gnu::noinline]] void StopAtProjection(const dxf::CoordinateGroup& group) const;
  void ListGroup(const Point3& point, const Point3& written, bool transformed);

  const ProjectionParams params_;
  TextFile* listing_;
  std::string inputName_;
  Point3 projected_;  // the last projected point; (0, 0, 0) before the first
  PointCounts counts_;
};

template <typename Output, bool kAimed = false>
class ProjectionStage final : public dxf::EntityHandler, public PointStageCore {
 public:
  // `listing`, when given, receives a line for every group; `inputName`
  // names the input in a stop's detail. `aim` matters only when kAimed.
  ProjectionStage(const ProjectionParams& params, Output& writer, TextFile* listing, std::string inputName,
                  const ViewAim& aim = {})
      : PointStageCore(params, listing, std::move(inputName)), writer_(writer), frame_(FrameOf(aim, params.centre)) {}

  void OnTag(const dxf::Tag& tag, dxf::Part) override { writer_.CopyTag(tag); }
  void OnEntityStart(const dxf::Tag& tag) override { writer_.CopyTag(tag); }
  void OnEntityEnd() override {}
  void OnCoordinate(const dxf::CoordinateGroup& group) override {
    ++counts_.points;
    if (group.flat) {
      CopyFlatGroup(group);
    } else {
      ProjectGroup(group);
    }
  }

 private:
  // A group without its missing lines written in full: missing code lines
  // as empty lines.
  void ProjectGroup(const dxf::CoordinateGroup& group) {
    const Point3& point = group.point;
    Point3 written;
    bool transformed;
    if constexpr (kAimed) {
      transformed = ProjectKeepingLast(params_, frame_.TurnIntoView(point), projected_, written);
    } else {
      transformed = ProjectKeepingLast(params_, point, projected_, written);
    }
    if (transformed) {
      // An infinite or undefined coordinate is an arithmetic fault, never
      // text in the model: the run stops before anything of the group is
      // written.
      if (!std::isfinite(projected_.x) || !std::isfinite(projected_.z)) StopAtProjection(group);
    } else {
      ++counts_.notTransformed;
    }
    writer_.WriteGroup({group.x->codeLine, group.y != nullptr ? group.y->codeLine : std::string_view(),
                        group.z != nullptr ? group.z->codeLine : std::string_view()},
                       written.x, written.y, written.z);
    if (listing_ != nullptr) ListGroup(point, written, transformed);
  }
  // Copied as read; the listing shows what the output carries, a missing
  // value as 0.
  void CopyFlatGroup(const dxf::CoordinateGroup& group) {
    ++counts_.notTransformed;
    writer_.CopyTag(*group.x);
    if (group.y != nullptr) writer_.CopyTag(*group.y);
    if (listing_ != nullptr) ListGroup(group.point, group.point, false);
  }

  // The frame only where there is an aim: without one the stage holds and
  // computes nothing of it.
  struct NoFrame {};
  using Frame = std::conditional_t<kAimed, ViewFrame, NoFrame>;
  static Frame FrameOf(const ViewAim& aim, const Point3& centre) {
    if constexpr (kAimed) {
      return ViewFrame(aim, centre);
    } else {
      return {};
    }
  }

  Output& writer_;
  [[no_unique_address]] const Frame frame_;
};

}  // namespace quilmora
