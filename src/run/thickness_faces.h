#pragma once

// What CAD programs draw for an entity with a thickness (39), as geometry
// in the world: its base and its copy moved by the thickness along the
// extrusion joined by faces. A LINE or a polyline's segment (straight or
// bulged) becomes a wall, a CIRCLE or an ARC a piece of a cylinder, a
// SOLID or a TRACE a prism with its two ends; a POINT becomes a line. A
// polyline's widths are not drawn, nor its spline frame points, which are
// not on it. Curves are followed by model points close enough that the
// image of each chord stays within a quarter of the tolerance of the
// curve's own (SampleForPicture). Curve mode draws these faces
// (thickness.cpp); the hidden lines take them as occluders and split their
// edges (run/hidden_lines.h), the same faces both ways.

#include <vector>

#include "curves/face_grid.h"
#include "curves/param_curve.h"
#include "curves/placement.h"
#include "curves/view_map.h"
#include "entities/entity_path.h"
#include "entities/gathered_entity.h"

namespace quilmora {

// Model points along `curve`, its ends included, close enough together
// that the chords' pictures (through `placement` and `view`) follow the
// curve's within a quarter of the tolerance.
void SampleForPicture(const curves::ViewMap& view, const curves::Placement& placement, const curves::ParamCurve& curve,
                      std::vector<Point3>& out);

struct ThicknessShape {
  std::vector<curves::Face> faces;  // in the order they are drawn
  bool isLine = false;              // a POINT's: the line from `from` to `to`, no faces
  Point3 from, to;
};

// The shape of `entity` with its thickness, curves sampled for `view`
// through `placement`; `path` and `along` are working room. False for an
// entity without a thickness, of a kind that has none, or whose geometry
// does not decode where that leaves it to be taken another way; true with
// no faces when nothing of it can be drawn.
bool ThicknessShapeOf(const entities::GatheredEntity& entity, const curves::ViewMap& view,
                      const curves::Placement& placement, entities::Path& path, std::vector<Point3>& along,
                      ThicknessShape& out);

}  // namespace quilmora
