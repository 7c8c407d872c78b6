#pragma once

// Curve mode's listing of the input's points: a line for every coordinate
// group read, with its point projection by the one point rule
// (geometry/projection.h), as the default mode lists them.

#include <cstdint>

#include "dxf/entity_assembler.h"
#include "geometry/projection.h"

namespace quilmora {

class TextFile;

class CurveListing {
 public:
  CurveListing(const ProjectionParams& params, TextFile& file) : params_(params), file_(file) {}

  // The line of the `number`th group read; false when its point is not
  // transformed.
  bool List(std::int64_t number, const dxf::CoordinateGroup& group);

 private:
  ProjectionParams params_;
  TextFile& file_;
  Point3 last_;  // the last projected point
};

}  // namespace quilmora
