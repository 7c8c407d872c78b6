#pragma once

// The DXF entity types the program knows, each by its kind: the one table
// where a type's name is read (KindOf) and written (NameOf). Every other
// part of the program speaks of kinds. A type not in the table is of the
// kind Copied: it is carried as it is.
//
// Beside its name, a kind's row says how the curve stage treats the
// entity's points when it draws the entity as itself (its roles): which of
// its groups are points in the world, which in its object coordinates,
// which directions, and whether the entity lies flat in the picture.

#include <cstdint>
#include <string_view>

namespace quilmora::entities {

enum class Kind : std::uint8_t {
  Line,
  Point,
  Face3d,
  Solid,       // SOLID and TRACE: corners 1-2-4-3 around the outline
  Polyline,    // 2D, 3D, polyface or polygon mesh, by its flags
  Vertex,      // a POLYLINE's
  SequenceEnd, // SEQEND, after a POLYLINE's vertices or an INSERT's attributes
  LwPolyline,
  Circle,
  Arc,
  Ellipse,
  Spline,
  Mesh,
  Insert,
  Attrib,      // an INSERT's attribute
  AttDef,      // an attribute's definition in a block
  Dimension,
  ArcDimension,
  Leader,
  Mline,
  Hatch,
  Text,
  MText,
  Shape,
  Tolerance,
  XLine,
  Ray,
  Viewport,
  Image,
  Wipeout,
  Copied,      // any other type: carried as it is
};

// The kind of the type `name` (a code 0 tag's value; blanks around it are
// no part of the name).
Kind KindOf(std::string_view name);
// The name the program writes for an entity of `kind` (SOLID for Solid);
// empty for Copied.
std::string_view NameOf(Kind kind);

// How a group of an entity drawn as itself moves (the curve stage's
// directions, run/curve_directions.cpp).
enum class PointRole : std::uint8_t {
  Point,        // a point in the world
  ObjectPoint,  // a point in the entity's object coordinates
  Unit,         // a unit direction at the entity's first point
  PictureUnit,  // a unit direction that lies in the picture's plane
};

struct Orientation {
  bool oriented = false;       // drawn as itself with the roles below
  bool pictureNormal = false;  // lies flat in the picture
  PointRole roles[2] = {PointRole::Point, PointRole::Point};  // of groups 10 and 11 (12 as 11)
};

const Orientation& OrientationOf(Kind kind);

// The kinds the curve stage draws point by point (every point moved, nothing
// cut) where no decoder of theirs takes the entity: points, texts, shapes,
// construction lines, tolerances, arc dimensions, and curves whose values
// make no curve.
bool DrawnPointByPoint(Kind kind);

// The entities that belong to the one before them: a POLYLINE's vertices,
// an INSERT's attributes and the end of either. A CAD program counts none
// of them as an entity of its own.
constexpr bool IsFollower(Kind kind) {
  return kind == Kind::Vertex || kind == Kind::Attrib || kind == Kind::SequenceEnd;
}
// A text or a shape: its size and direction follow the picture.
constexpr bool IsGlyph(Kind kind) {
  return kind == Kind::Text || kind == Kind::Attrib || kind == Kind::AttDef || kind == Kind::MText ||
         kind == Kind::Shape;
}
// An INSERT or a DIMENSION: drawn from a block.
constexpr bool DrawsBlock(Kind kind) { return kind == Kind::Insert || kind == Kind::Dimension; }

}  // namespace quilmora::entities
