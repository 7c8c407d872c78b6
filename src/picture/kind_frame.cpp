#include "picture/kind_frame.h"

#include "geometry/cylinder.h"

#include <cmath>
#include <numbers>

namespace quilmora::picture {
namespace {

// The shape of a family's images: the sphere's in a disc, each cylinder's in
// a band across its axis, the circles' in a square.
FrameShape ShapeOf(ProjectionFamily family) {
  switch (family) {
    case ProjectionFamily::Sphere: return FrameShape::Disc;
    case ProjectionFamily::VerticalCylinder: return FrameShape::VerticalBand;
    case ProjectionFamily::HorizontalCylinder: return FrameShape::HorizontalBand;
    case ProjectionFamily::Circles: break;
  }
  return FrameShape::Square;
}

// How far from the centre a mapping lays a point seen at an angle below 90
// degrees from the view, with r the radius: orthographic r·sin below r,
// stereographic 2r·tan(angle/2) below 2r, developed r·angle below r·pi/2,
// the chord 2r·sin(angle/2) below r·√2.
double ReachOf(ProjectionMapping mapping, double r) {
  switch (mapping) {
    case ProjectionMapping::Orthographic: return r;
    case ProjectionMapping::Stereographic: return 2 * r;
    case ProjectionMapping::Developed: return r * std::numbers::pi / 2;
    case ProjectionMapping::ChordTransfer: break;
  }
  return r * std::numbers::sqrt2;
}

}  // namespace

std::optional<KindFrame> FrameOfKind(const ProjectionParams& params) {
  const ProjectionKindEntry* entry = FindProjectionKind(params.kind);
  if (entry == nullptr) return std::nullopt;
  const double r = static_cast<double>(params.radius);
  const FrameShape shape = ShapeOf(entry->family);
  double along = 0;
  if (shape == FrameShape::VerticalBand || shape == FrameShape::HorizontalBand) {
    // The cylinder's own coordinate along the axis is r·tan(angle); the
    // stereographic kinds stretch it up to twice at the band's edges.
    const bool stereographic = entry->mapping == ProjectionMapping::Stereographic;
    along = (stereographic ? 2 : 1) * r * std::tan(static_cast<double>(kCylinderReachDegrees) * std::numbers::pi / 180);
  }
  return KindFrame{shape, static_cast<double>(params.centre.x), static_cast<double>(params.centre.z),
                   ReachOf(entry->mapping, r), along};
}

}  // namespace quilmora::picture
