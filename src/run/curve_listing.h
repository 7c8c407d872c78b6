#pragma once

// Curve mode's listing of the input's points: a line for every coordinate
// group read, with its point projection by the one point rule
// (geometry/projection.h), as the default mode lists them: with an aim, of
// the point taken into the view frame, the point shown as read.

#include <cstdint>

#include "dxf/entity_assembler.h"
#include "geometry/aim.h"
#include "geometry/projection.h"

namespace quilmora {

class TextFile;

class CurveListing {
 public:
  CurveListing(const ProjectionParams& params, TextFile& file) : params_(params), file_(file) {}

  // The line of the `number`th group read; false when its point is not
  // transformed.
  bool List(std::int64_t number, const dxf::CoordinateGroup& group);
  void SetAim(const ViewAim& aim) {
    aimed_ = !aim.IsDefault();
    frame_ = ViewFrame(aim, params_.centre);
  }

 private:
  ProjectionParams params_;
  TextFile& file_;
  Point3 last_;  // the last projected point
  bool aimed_ = false;
  ViewFrame frame_{ViewAim{}, Point3{}};
};

}  // namespace quilmora
