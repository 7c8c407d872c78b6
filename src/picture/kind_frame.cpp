#include "picture/kind_frame.h"

#include "geometry/cylinder.h"
#include "geometry/field_bounds.h"

#include <algorithm>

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

// A band's reach along its axis for an angle from its middle.
double AlongOf(const ProjectionKindEntry& entry, double r, double degrees) {
  const bool stereographic = entry.mapping == ProjectionMapping::Stereographic;
  return (stereographic ? 2 : 1) * r * std::tan(degrees * std::numbers::pi / 180);
}

}  // namespace

std::optional<KindFrame> FrameOfKind(const ProjectionParams& params, Real horizontalDegrees, Real verticalDegrees) {
  std::optional<KindFrame> frame = FrameOfKind(params);
  if (!frame) return frame;
  const ProjectionKindEntry& entry = *FindProjectionKind(params.kind);
  // Half of an angle, at most a quarter turn (or, along a cylinder's axis,
  // half the bound), in radians.
  const auto half = [](Real degrees, Real bound) {
    return std::min(degrees, bound) / 2 * std::numbers::pi_v<Real> / 180;
  };
  const auto across = [&](Real degrees) {
    return static_cast<double>(MappedReach(entry.mapping, params.radius, half(degrees, 180)));
  };
  const auto along = [&](Real degrees) {
    return AlongOf(entry, static_cast<double>(params.radius),
                   static_cast<double>(std::min(degrees, FieldAlongBoundDegrees()) / 2));
  };
  switch (entry.family) {
    case ProjectionFamily::Sphere: frame->reach = across(horizontalDegrees); break;
    case ProjectionFamily::VerticalCylinder:
      frame->reach = across(horizontalDegrees);
      frame->along = along(verticalDegrees);
      break;
    case ProjectionFamily::HorizontalCylinder:
      frame->reach = across(verticalDegrees);
      frame->along = along(horizontalDegrees);
      break;
    case ProjectionFamily::Circles:
      frame->reach = across(horizontalDegrees);
      frame->reachUp = across(verticalDegrees);
      break;
  }
  return frame;
}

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

std::optional<KindFrame> FrameOfRun(const ProjectionParams& params, const CurveSettings& curves) {
  const FieldOfView& field = curves.fieldOfView;
  return curves.on && field.on ? FrameOfKind(params, field.horizontal, field.vertical) : FrameOfKind(params);
}

}  // namespace quilmora::picture
