#pragma once

// The frame of a kind's picture: where its formulas put every image, in the
// output model's XY plane (the picture's X and Z), about the centre's X and
// Z. The sphere's kinds give a disc, the cylinders' a band across the
// picture, the circles' a square.

#include <optional>

#include "geometry/projection.h"
#include "params/working_state.h"

namespace quilmora::picture {

enum class FrameShape {
  Disc,            // every image within `reach` of the centre
  VerticalBand,    // |X - centre X| <= reach, any height
  HorizontalBand,  // |Y - centre Y| <= reach, any width
  Square,          // both within `reach`
};

struct KindFrame {
  FrameShape shape = FrameShape::Disc;
  double centreX = 0;
  double centreY = 0;
  double reach = 0;
  // A band's reach along itself, about the centre: as far as curve mode
  // draws along the cylinder's axis (kCylinderReachDegrees from the band's
  // middle: tan 75 degrees = 3.73 radii, at the band's edges twice that for
  // the stereographic kinds). The view of a band's picture goes that far.
  double along = 0;
  // A square's half-height when a field of view makes it a rectangle; 0:
  // `reach`, as for a square.
  double reachUp = 0;
};

// A square's half-height.
inline double HalfHeight(const KindFrame& frame) { return frame.reachUp > 0 ? frame.reachUp : frame.reach; }

// None for a kind outside 1 to 12.
std::optional<KindFrame> FrameOfKind(const ProjectionParams& params);
// The frame of curve mode's field of view (geometry/field_bounds.h), H and V
// in degrees: the sphere's disc as wide as the cone, a band as wide as the
// turn about its axis and as long as the angle along it, the circles' square
// a rectangle of the two angles.
std::optional<KindFrame> FrameOfKind(const ProjectionParams& params, Real horizontalDegrees, Real verticalDegrees);
// The frame of a run's picture: its field of view's in curve mode when one
// is in effect, otherwise the kind's.
std::optional<KindFrame> FrameOfRun(const ProjectionParams& params, const CurveSettings& curves);

}  // namespace quilmora::picture
