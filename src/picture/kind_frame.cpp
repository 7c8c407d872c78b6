#include "picture/kind_frame.h"

#include "geometry/cylinder.h"

#include <cmath>
#include <numbers>

namespace quilmora::picture {

// The reach of each kind, with r the radius and the angle from the view
// below 90 degrees: orthographic r·sin, stereographic 2r·tan(angle/2) below
// 2r, developed r·angle below r·pi/2, the chord 2r·sin(angle/2) below r·√2.
std::optional<KindFrame> FrameOfKind(const ProjectionParams& params) {
  const double r = static_cast<double>(params.radius);
  const double orthographic = r, stereographic = 2 * r, developed = r * std::numbers::pi / 2,
               chord = r * std::numbers::sqrt2;
  FrameShape shape;
  double reach;
  switch (params.kind) {
    case 1: shape = FrameShape::Disc; reach = orthographic; break;
    case 2: shape = FrameShape::Disc; reach = stereographic; break;
    case 3: shape = FrameShape::VerticalBand; reach = orthographic; break;
    case 4: shape = FrameShape::VerticalBand; reach = stereographic; break;
    case 5: shape = FrameShape::VerticalBand; reach = developed; break;
    case 6: shape = FrameShape::HorizontalBand; reach = orthographic; break;
    case 7: shape = FrameShape::HorizontalBand; reach = stereographic; break;
    case 8: shape = FrameShape::HorizontalBand; reach = developed; break;
    case 9: shape = FrameShape::Square; reach = orthographic; break;
    case 10: shape = FrameShape::Square; reach = stereographic; break;
    case 11: shape = FrameShape::Square; reach = chord; break;
    case 12: shape = FrameShape::Square; reach = developed; break;
    default: return std::nullopt;
  }
  double along = 0;
  if (shape == FrameShape::VerticalBand || shape == FrameShape::HorizontalBand) {
    // The cylinder's own coordinate along the axis is r·tan(angle); the
    // stereographic kinds stretch it up to twice at the band's edges.
    const bool stereographic = params.kind == 4 || params.kind == 7;
    along = (stereographic ? 2 : 1) * r * std::tan(static_cast<double>(kCylinderReachDegrees) * std::numbers::pi / 180);
  }
  return KindFrame{shape, static_cast<double>(params.centre.x), static_cast<double>(params.centre.z), reach, along};
}

}  // namespace quilmora::picture
