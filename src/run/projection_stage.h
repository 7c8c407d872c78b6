#pragma once

// The default stage: every spatial coordinate group projected point by
// point and written in place of its values, the axes swapped (projected X,
// projected Z, minus the Y as read); a point not transformed is written with
// the last projected X and Z. Flat groups and every other tag are copied.

#include <cmath>
#include <cstdint>
#include <string>

#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "geometry/projection.h"

namespace quilmora {

class TextFile;

struct PointCounts {
  std::int64_t points = 0;
  std::int64_t notTransformed = 0;
};

class ProjectionStage final : public dxf::EntityHandler {
 public:
  // `listing`, when given, receives a line for every group; `inputName`
  // names the input in a stop's detail.
  ProjectionStage(const ProjectionParams& params, dxf::DxfWriter& writer, TextFile* listing, std::string inputName)
      : params_(params), writer_(writer), listing_(listing), inputName_(std::move(inputName)) {}

  // `sink`, when given, receives the output model's entity stream as it is
  // written: every tag, and each group with the values the output carries.
  void SetOutputSink(dxf::EntityHandler* sink) { sink_ = sink; }

  void OnTag(const dxf::Tag& tag, dxf::Part part) override {
    writer_.CopyTag(tag);
    if (sink_ != nullptr) sink_->OnTag(tag, part);
  }
  void OnEntityStart(const dxf::Tag& tag) override {
    writer_.CopyTag(tag);
    if (sink_ != nullptr) sink_->OnEntityStart(tag);
  }
  void OnEntityEnd() override {
    if (sink_ != nullptr) sink_->OnEntityEnd();
  }
  void OnCoordinate(const dxf::CoordinateGroup& group) override {
    ++counts_.points;
    if (group.flat) {
      CopyFlatGroup(group);
    } else {
      ProjectGroup(group);
    }
  }

  const PointCounts& counts() const { return counts_; }

 private:
  // A group without its missing lines written in full: missing code lines
  // as empty lines.
  void ProjectGroup(const dxf::CoordinateGroup& group) {
    const Point3& point = group.point;
    const bool transformed = ProjectPoint(params_, point, projected_);
    if (transformed) {
      // An infinite or undefined coordinate is an arithmetic fault, never
      // text in the model: the run stops before anything of the group is
      // written.
      if (!std::isfinite(projected_.x) || !std::isfinite(projected_.z)) StopAtProjection(group);
    } else {
      ++counts_.notTransformed;
    }
    const Real minusY = -point.y;
    writer_.WriteGroup({group.x->codeLine, group.y != nullptr ? group.y->codeLine : std::string_view(),
                        group.z != nullptr ? group.z->codeLine : std::string_view()},
                       projected_.x, projected_.z, minusY);
    if (listing_ != nullptr) ListGroup(point, {projected_.x, projected_.z, minusY}, transformed);
    if (sink_ != nullptr) PassWritten(group, minusY);
  }
  void PassWritten(const dxf::CoordinateGroup& group, Real minusY);
  void CopyFlatGroup(const dxf::CoordinateGroup& group);
  [[noreturn, gnu::cold, gnu::noinline]] void StopAtProjection(const dxf::CoordinateGroup& group) const;
  void ListGroup(const Point3& point, const Point3& written, bool transformed);

  const ProjectionParams params_;
  dxf::DxfWriter& writer_;
  TextFile* listing_;
  dxf::EntityHandler* sink_ = nullptr;
  std::string inputName_;
  Point3 projected_;  // the last projected point; (0, 0, 0) before the first
  PointCounts counts_;
};

}  // namespace quilmora
