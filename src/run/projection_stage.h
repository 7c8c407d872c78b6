#pragma once

// The default stage: every spatial coordinate group projected point by
// point and written in place of its values, the axes swapped (projected X,
// projected Z, minus the Y as read); a point not transformed is written with
// the last projected X and Z. Flat groups and every other tag are copied.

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

  void OnTag(const dxf::Tag& tag, dxf::Part) override { writer_.CopyTag(tag); }
  void OnEntityStart(const dxf::Tag& tag) override { writer_.CopyTag(tag); }
  void OnEntityEnd() override {}
  void OnCoordinate(const dxf::CoordinateGroup& group) override;

  const PointCounts& counts() const { return counts_; }

 private:
  void ProjectGroup(const dxf::CoordinateGroup& group);
  void CopyFlatGroup(const dxf::CoordinateGroup& group);

  const ProjectionParams params_;
  dxf::DxfWriter& writer_;
  TextFile* listing_;
  std::string inputName_;
  Point3 projected_;  // the last projected point; (0, 0, 0) before the first
  PointCounts counts_;
};

}  // namespace quilmora
