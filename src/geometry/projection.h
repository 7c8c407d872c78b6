#pragma once

#include <cstdint>
#include <string_view>

#include "geometry/real.h"

namespace quilmora {

struct Point3 {
  Real x = 0;
  Real y = 0;
  Real z = 0;
};

// A 16-bit signed number: 1 to 12 are the projections, any other value
// projects nothing.
using ProjectionKind = std::int16_t;

enum ProjectionKindNumber : ProjectionKind {
  SphereOrthographic = 1,
  SphereStereographic = 2,
  VerticalCylinderOrthographic = 3,
  VerticalCylinderStereographic = 4,
  VerticalCylinderDeveloped = 5,
  HorizontalCylinderOrthographic = 6,
  HorizontalCylinderStereographic = 7,
  HorizontalCylinderDeveloped = 8,
  CirclesOrthographic = 9,
  CirclesStereographic = 10,
  CirclesChordTransfer = 11,
  CirclesArcTransfer = 12,
};

inline constexpr ProjectionKind kFirstKind = 1;
inline constexpr ProjectionKind kLastKind = 12;

struct ProjectionParams {
  Point3 centre{0, 0, 0};
  Real radius = 1.0L;
  ProjectionKind kind = SphereOrthographic;
};

// The display name of a kind ("Sferica ortografica" ...), or " " for a
// number outside 1 to 12.
std::string_view ProjectionKindName(int kind);

// Projects one model point. Returns false, leaving `result` untouched, when
// the point is not strictly in front of the centre or the kind is not 1 to 12.
bool ProjectPoint(const ProjectionParams& params, const Point3& point, Point3& result);

}  // namespace quilmora
