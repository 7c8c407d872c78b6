/*
 * Turns a DXF type name into a kind, and a kind back into its name, drawing roles and
 * point-by-point flag, from one constant table. KindOf searches by name, through an array of small
 * keys parallel to the rows; the other lookups go from kind to row through RowOf. A name without a
 * row gives Copied, which has no row either and so yields an empty name, false and an orientation
 * with nothing set.
 */
#include "entities/entity_kind.h"

#include <cstdint>
#include <iterator>

#include "dxf/tag.h"

namespace quilmora::entities {
namespace {

struct Row {
  std::string_view name;
  Kind kind;
  Orientation orientation;
  bool pointByPoint = false;
};

constexpr PointRole kPoint = PointRole::Point;
constexpr PointRole kObject = PointRole::ObjectPoint;
constexpr Orientation kPlain{};
constexpr Orientation kFlatInPicture{true, true, {kObject, kObject}};

// The table, the usual types first. A kind's first row names it. The last
// field: drawn point by point where no decoder of its own takes it.
constexpr Row kRows[] = {
    {"LINE", Kind::Line, kPlain},
    {"VERTEX", Kind::Vertex, kPlain},
    {"3DFACE", Kind::Face3d, kPlain},
    {"POLYLINE", Kind::Polyline, kPlain},
    {"SEQEND", Kind::SequenceEnd, kPlain},
    {"LWPOLYLINE", Kind::LwPolyline, kPlain},
    {"POINT", Kind::Point, kPlain, true},
    {"CIRCLE", Kind::Circle, kPlain, true},
    {"ARC", Kind::Arc, kPlain, true},
    {"TEXT", Kind::Text, kFlatInPicture, true},
    {"INSERT", Kind::Insert, kFlatInPicture},
    {"ATTRIB", Kind::Attrib, kFlatInPicture, true},
    {"SOLID", Kind::Solid, kPlain},
    {"TRACE", Kind::Solid, kPlain},
    {"ELLIPSE", Kind::Ellipse, kPlain, true},
    {"SPLINE", Kind::Spline, kPlain, true},
    {"MTEXT", Kind::MText, {true, true, {kPoint, PointRole::PictureUnit}}, true},
    {"HATCH", Kind::Hatch, kPlain},
    {"DIMENSION", Kind::Dimension, kPlain},
    {"MESH", Kind::Mesh, kPlain},
    {"ATTDEF", Kind::AttDef, kFlatInPicture, true},
    {"SHAPE", Kind::Shape, kFlatInPicture, true},
    {"LEADER", Kind::Leader, kPlain},
    {"MLINE", Kind::Mline, kPlain},
    {"XLINE", Kind::XLine, {true, false, {kPoint, PointRole::Unit}}, true},
    {"RAY", Kind::Ray, {true, false, {kPoint, PointRole::Unit}}, true},
    {"TOLERANCE", Kind::Tolerance, kPlain, true},
    {"ARC_DIMENSION", Kind::ArcDimension, kPlain, true},
    {"VIEWPORT", Kind::Viewport, kPlain},
    {"IMAGE", Kind::Image, kPlain},
    {"WIPEOUT", Kind::Wipeout, kPlain},
};

// The first row of a kind wins, so SOLID must stay above TRACE: both are Solid, and NameOf would
// otherwise write TRACE.
const Row* RowOf(Kind kind) {
  for (const Row& row : kRows) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// A name's length and first letter, which tell most rows apart at once.
constexpr std::uint32_t KeyOf(std::string_view name) {
  // LINE gives 4 * 256 + 76 = 1100. ATTRIB and ATTDEF both give 1601, so equal keys still need
  // their names compared. An empty name has no first letter to read.
  return name.empty() ? 0 : static_cast<std::uint32_t>(name.size()) << 8 | static_cast<unsigned char>(name[0]);
}

// Filled at compile time in the order of kRows, so key[i] belongs to row i and a new row needs no
// entry here.
struct Keys {
  std::uint32_t key[std::size(kRows)] = {};
  constexpr Keys() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) key[i] = KeyOf(kRows[i].name);
  }
};
constexpr Keys kKeys;

}  // namespace

Kind KindOf(std::string_view name) {
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
    name = dxf::WithoutBlanksAround(name);
  }
  // Taken after the trimming, since blanks would change both the length and the first letter.
  const std::uint32_t key = KeyOf(name);
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kKeys.key[i] == key && kRows[i].name == name) return kRows[i].kind;
  }
  return Kind::Copied;
}

std::string_view NameOf(Kind kind) {
  const Row* row = RowOf(kind);
  return row != nullptr ? row->name : std::string_view();
}

bool DrawnPointByPoint(Kind kind) {
  const Row* row = RowOf(kind);
  return row != nullptr && row->pointByPoint;
}

const Orientation& OrientationOf(Kind kind) {
  // Static because the caller gets a reference, which must outlive this call.
  static const Orientation none{};
  const Row* row = RowOf(kind);
  return row != nullptr ? row->orientation : none;
}

}  // namespace quilmora::entities
