#pragma once

// The frame of a kind's picture: where its formulas put every image, in the
// output model's XY plane (the picture's X and Z), about the centre's X and
// Z. The sphere's kinds give a disc, the cylinders' a band across the
// picture, the circles' a square.

#include <optional>

#include "geometry/projection.h"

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
};

// None for a kind outside 1 to 12.
std::optional<KindFrame> FrameOfKind(const ProjectionParams& params);

}  // namespace quilmora::picture
