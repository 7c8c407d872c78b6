#pragma once

// The decoders: a gathered entity (entities/gathered_entity.h) made a typed
// one, one decoder for each kind of geometry, every point in the world
// (taken from the entity's object coordinates first where it has them, but
// not yet through an INSERT's placement), its geometry as paths
// (entities/entity_path.h) or faces. A decoder that returns false found
// no geometry it can take; the caller then takes the entity another way
// (point by point, or copied).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "curves/conic.h"
#include "curves/face_grid.h"
#include "entities/entity_path.h"
#include "entities/gathered_entity.h"

namespace quilmora::entities {

// What every entity may carry, as value words (the layer and the linetype
// without the blanks around them); empty when not given.
struct CommonProperties {
  std::string_view layer, colour, trueColour, lineType, lineWeight, handle, owner;
  bool paperSpace = false;  // 67 = 1
};
CommonProperties CommonOf(const GatheredEntity& entity, std::size_t record = 0);
// The codes of what every entity may carry (layer, colours, linetype and
// its scale, visibility, space, lineweight, plot style, material,
// transparency, shadows), which a writer copies to what replaces it.
inline bool IsCommonCode(std::int32_t code) {
  switch (code) {
    case 6: case 8: case 48: case 60: case 62: case 67: case 284: case 347: case 348: case 370: case 380:
    case 390: case 410: case 420: case 430: case 440:
      return true;
    default:
      return false;
  }
}

// LINE: its two ends; false without both.
bool DecodeLine(const GatheredEntity& entity, Point3& a, Point3& b);
// 3DFACE: its corners (the fourth the third when missing) and its invisible
// edges (70, bits 1 to 8); false without the first three corners.
bool DecodeFace3d(const GatheredEntity& entity, curves::Face& face);
// SOLID and TRACE: the corners in the world round the outline (1, 2, 4, 3);
// false without the first three.
bool DecodeSolid(const GatheredEntity& entity, curves::Face& face);
// CIRCLE, ARC (angles in degrees) and ELLIPSE (parameters, the major axis a
// direction from the centre): nothing when a value the curve needs is
// missing or does not read (a radius not above 0, an axis ratio outside
// (0, 1], a major axis of no length).
std::optional<curves::Conic> DecodeConic(const GatheredEntity& entity);
// SPLINE: by its control points, knots and weights, or its fit points (and
// the ends' tangents, directions); closed when its ends meet. False when
// they make no curve.
bool DecodeSpline(const GatheredEntity& entity, Path& path);

// A POLYLINE is, by its flags (70), a path (2D or 3D), a polyface mesh (64)
// or a polygon mesh (16).
enum class PolylineForm : std::uint8_t { Path, Polyface, PolygonMesh };
PolylineForm PolylineFormOf(const GatheredEntity& entity);
// A 2D or 3D POLYLINE's path: its vertices (a 2D one's in its object
// coordinates at its elevation, with the bulges of its segments; spline
// frame points, 16, are not on it), closed (70 bit 1). False with fewer
// than two.
bool DecodePolylinePath(const GatheredEntity& entity, Path& path);
// An LWPOLYLINE's path, the same way. False with fewer than two vertices.
bool DecodeLwPolyline(const GatheredEntity& entity, Path& path);
// A polyface mesh's faces (entities/polyface.h) or a polygon mesh's of M by
// N vertices, closed in M (70 bit 1) or N (bit 32).
void DecodeMeshFaces(const GatheredEntity& entity, std::vector<curves::Face>& faces);
// A MESH: the faces of its vertex list (92 and 10s) and face list (93 and
// 90s), a face of more than four corners as a fan of quadrilaterals and
// triangles, the fan's cuts invisible. Its subdivision level is not
// applied. False when the lists do not decode.
bool DecodeMesh(const GatheredEntity& entity, std::vector<curves::Face>& faces);

// LEADER: the open path of its vertices; false with fewer than two.
bool DecodeLeader(const GatheredEntity& entity, Path& path);
// MLINE: each element line through the vertices (11), each point moved
// from its vertex along the vertex's miter direction (13) by the element's
// first parameter (41, its offset); closed (71 bit 2). False with fewer
// than two vertices or no element.
bool DecodeMline(const GatheredEntity& entity, std::vector<Path>& lines);
// HATCH: its boundary paths, closed, in its object coordinates at its
// elevation: polylines (with bulges) or loops of lines, circular and
// elliptic arcs and splines. False when they cannot be read or there are
// none; a path may be empty.
bool DecodeHatch(const GatheredEntity& entity, std::vector<Path>& loops);

}  // namespace quilmora::entities
