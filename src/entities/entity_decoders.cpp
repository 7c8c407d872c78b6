/*
 * Turns the records of a gathered entity into geometry: points, faces, a conic, or paths of edges
 * and curves. Values that occur once are looked up by group code with a default, while repeated
 * ones are collected by walking the items or vertex records in file order, because their position
 * decides what they belong to. Shapes stored in object coordinates are taken to the world on the
 * way. Except for CommonOf, the decoders take the first record unasked, so the entity must hold at
 * least one. Those that fill a path touch it only once the input has proved usable, so a false
 * result leaves the caller's path as it was.
 */
#include "entities/entity_decoders.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "curves/ocs.h"
#include "curves/spline.h"
#include "entities/entity_values.h"
#include "entities/face_corners.h"
#include "entities/polyface.h"
#include "textio/real_format.h"

namespace quilmora::entities {
namespace {

using Record = GatheredEntity::Record;

// A polyline's vertex in its object coordinates, with the bulge of the
// segment it begins.
struct BulgedVertex {
  Point3 point;
  // Zero is a straight segment. The last vertex's bulge counts only in a closed polyline, where it
  // bends the segment back to the first vertex.
  Real bulge = 0;
};

// The path of a polyline's vertices in the object coordinates `ocs`: a
// segment with a bulge (between distinct points) a curve, any other an
// edge.
void AddVertices(Path& path, const curves::ObjectCoordinates& ocs, const std::vector<BulgedVertex>& vertices,
                 bool closed) {
  path.Clear();
  // Callers pass at least two vertices; with none, the subtraction would wrap around. Four
  // vertices give three segments when open and four when closed, the last one running from vertex
  // 3 to vertex 0 through the modulo below.
  const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const BulgedVertex& a = vertices[i];
    const BulgedVertex& b = vertices[(i + 1) % vertices.size()];
    // Comparing x and y is enough, as both callers give all vertices the same elevation. Equal
    // points leave a bulge no chord to bend, so they become an edge of no length.
    const bool same = a.point.x == b.point.x && a.point.y == b.point.y;
    if (a.bulge != 0 && !same) {
      path.AddCurve(std::make_unique<curves::Conic>(curves::Conic::Bulge(ocs, a.point, b.point, a.bulge)));
    } else {
      path.AddEdge(ocs.ToWorld(a.point), ocs.ToWorld(b.point));
    }
  }
  path.SetClosed(closed);
}

// A missing tag and a blank value both give an empty view, so callers cannot tell them apart.
std::string_view Word(const dxf::Tag* tag) { return tag != nullptr ? dxf::ValueWord(tag->valueLine) : std::string_view(); }
std::string_view Name(const dxf::Tag* tag) {
  return tag != nullptr ? dxf::WithoutBlanksAround(tag->valueLine) : std::string_view();
}

}  // namespace

// Names may hold blanks inside, so the layer and the line type are trimmed at their ends only,
// while the other texts are cut to their first word: "My Layer " stays "My Layer", where Word
// would leave "My". A record index past the end gives the default properties.
CommonProperties CommonOf(const GatheredEntity& entity, std::size_t record) {
  CommonProperties common;
  if (record >= entity.records().size()) return common;
  const Record& r = entity.records()[record];
  common.layer = Name(FindTag(entity, r, 8));
  common.colour = Word(FindTag(entity, r, 62));
  common.trueColour = Word(FindTag(entity, r, 420));
  common.lineType = Name(FindTag(entity, r, 6));
  common.lineWeight = Word(FindTag(entity, r, 370));
  common.handle = Word(FindTag(entity, r, 5));
  common.owner = Word(FindTag(entity, r, 330));
  common.paperSpace = IntegerOf(entity, r, 67, 0) == 1;
  return common;
}

bool DecodeLine(const GatheredEntity& entity, Point3& a, Point3& b) {
  const Record& record = entity.records()[0];
  // Both ends are required; after a false result neither point is to be used.
  return PointOf(entity, record, 10, a) && PointOf(entity, record, 11, b);
}

bool DecodeFace3d(const GatheredEntity& entity, curves::Face& face) {
  const Record& record = entity.records()[0];
  if (!CornersOf(entity, record, face.corners)) return false;
  // The mask keeps one bit for each of the four edges: 1 hides the edge from the first corner to
  // the second, 8 the one from the fourth back to the first. A value of 17 becomes 1.
  face.invisible = static_cast<std::uint8_t>(IntegerOf(entity, record, 70, 0) & 15);
  return true;
}

bool DecodeSolid(const GatheredEntity& entity, curves::Face& face) {
  const Record& record = entity.records()[0];
  std::array<Point3, 4> c;
  if (!CornersOf(entity, record, c)) return false;
  const curves::ObjectCoordinates ocs = OcsOf(entity, record);
  // A SOLID stores its last two corners crossed, so the table puts them in order around the
  // outline; taken as stored, the face would fold into a bow tie. The corners are read into an
  // array of their own because they are still in object coordinates.
  for (int k = 0; k < 4; ++k) face.corners[static_cast<std::size_t>(k)] = ocs.ToWorld(c[static_cast<std::size_t>(kSolidOutline[k])]);
  face.invisible = 0;
  return true;
}

std::optional<curves::Conic> DecodeConic(const GatheredEntity& entity) {
  const Record& record = entity.records()[0];
  const Kind kind = entity.kind();
  const bool circle = kind == Kind::Circle;
  const bool ellipse = kind == Kind::Ellipse;
  if (!circle && !ellipse && kind != Kind::Arc) return std::nullopt;
  Point3 centre;
  if (!PointOf(entity, record, 10, centre)) return std::nullopt;
  const Point3 extrusion{RealOf(entity, record, 210, 0), RealOf(entity, record, 220, 0),
                         RealOf(entity, record, 230, 1)};
  // Angles or parameters that do not read make no curve.
  const std::int32_t fromCode = ellipse ? 41 : 50;
  // A circle has no ends and skips this test. The pair is 41 and 42 for an ellipse, 50 and 51 for
  // an arc.
  if (!circle && (!RealReadable(entity, record, fromCode) || !RealReadable(entity, record, fromCode + 1))) {
    return std::nullopt;
  }
  if (ellipse) {
    // The major axis is a direction from the centre, never a point.
    Point3 major;
    const Real ratio = RealOf(entity, record, 40, 1);
    // Written as a negated range so that a ratio that is not a number, for which every comparison
    // is false, is refused too. The radius test below works the same way.
    if (!PointOf(entity, record, 11, major) || !(ratio > 0 && ratio <= 1)) return std::nullopt;
    // A zero axis has neither a direction nor a length to build the ellipse from.
    if (major.x == 0 && major.y == 0 && major.z == 0) return std::nullopt;
    // Ellipse parameters are in radians, and the defaults span the whole ellipse; the arc's angles
    // below are in degrees.
    return curves::Conic::Ellipse(centre, major, extrusion, ratio, RealOf(entity, record, 41, 0),
                                  RealOf(entity, record, 42, 2 * std::numbers::pi_v<Real>));
  }
  const Real radius = RealOf(entity, record, 40, 0);
  if (!(radius > 0)) return std::nullopt;
  // A circle takes the full turn whatever 50 or 51 the entity may carry.
  const Real from = circle ? 0 : RealOf(entity, record, 50, 0);
  const Real to = circle ? 360 : RealOf(entity, record, 51, 360);
  // The centre of a circle or arc is given in object coordinates, that of an ellipse in the world,
  // hence the different arguments of the two calls.
  return curves::Conic::DegreeArc(curves::ObjectCoordinates(extrusion), centre, radius, from, to);
}

// Control points take precedence: fit points and tangents are used only when there is no control
// point at all.
bool DecodeSpline(const GatheredEntity& entity, Path& path) {
  const Record& record = entity.records()[0];
  std::vector<Point3> control, fit;
  std::vector<Real> knots, weights;
  Point3 tangents[2];
  bool hasTangent[2] = {false, false};
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    // A negative group marks a tag outside any coordinate group; otherwise it is the index of the
    // group holding the point.
    if (item.group < 0) {
      if (!item.tag.Is(40) && !item.tag.Is(41)) continue;
      Real value = 0;
      // One bad knot or weight fails the whole spline, since leaving it out would shift all those
      // after it against the control points.
      if (!ParseRealWord(dxf::ValueWord(item.tag.valueLine), value) || !std::isfinite(value)) return false;
      (item.tag.Is(40) ? knots : weights).push_back(value);
      continue;
    }
    const GatheredEntity::Group& group = entity.groups()[static_cast<std::size_t>(item.group)];
    if (group.flat) continue;
    const std::int32_t code = item.tag.code;
    if (code == 10) control.push_back(group.point);
    if (code == 11) fit.push_back(group.point);
    if (code == 12 || code == 13) {
      // The ends' tangents are directions, never points.
      tangents[code - 12] = group.point;
      // Code 12 goes to slot 0, the start, and code 13 to slot 1, the end.
      hasTangent[code - 12] = true;
    }
  }
  auto spline = std::make_unique<curves::Spline>();
  if (!control.empty()) {
    // A missing degree counts as 3, a cubic. The lists are moved away here and must not be read
    // afterwards.
    if (!spline->SetControl(IntegerOf(entity, record, 71, 3), std::move(control), std::move(knots),
                            std::move(weights))) {
      return false;
    }
  } else {
    // The tangents are used as a pair; one given alone is ignored.
    const bool given = hasTangent[0] && hasTangent[1];
    if (!spline->SetFit(fit, given ? &tangents[0] : nullptr, given ? &tangents[1] : nullptr)) return false;
  }
  const Point3 first = spline->At(spline->from());
  const Point3 last = spline->At(spline->to());
  const Real scale = 1 + std::fabs(first.x) + std::fabs(first.y) + std::fabs(first.z);
  // Whether the curve closes is judged by its end points, not by a flag of the entity. The
  // tolerance grows with the coordinates: a start at (1000, 0, 0) gives a scale of 1001 and allows
  // a gap of about 1e-9. The added 1 keeps it above zero at the origin.
  const bool closed = std::fabs(first.x - last.x) + std::fabs(first.y - last.y) + std::fabs(first.z - last.z) <=
                      1e-12L * scale;
  path.Clear();
  path.AddCurve(std::move(spline));
  path.SetClosed(closed);
  return true;
}

PolylineForm PolylineFormOf(const GatheredEntity& entity) {
  const std::int32_t flags = IntegerOf(entity, entity.records()[0], 70, 0);
  // Bit 64 is tested before bit 16, so flags of 80 mean a polyface. DecodeMeshFaces tests in the
  // same order, and the two must agree.
  if ((flags & 64) != 0) return PolylineForm::Polyface;
  if ((flags & 16) != 0) return PolylineForm::PolygonMesh;
  return PolylineForm::Path;
}

bool DecodePolylinePath(const GatheredEntity& entity, Path& path) {
  const std::vector<Record>& records = entity.records();
  const Record& head = records[0];
  const std::int32_t flags = IntegerOf(entity, head, 70, 0);
  if ((flags & (16 | 64)) != 0) return false;
  // A 2D polyline lies in its object coordinates at its elevation; only it
  // has bulges.
  const bool planar = (flags & 8) == 0;
  Point3 elevationPoint;
  // The head's point matters for its z alone; without a readable point the elevation is 0.
  const Real elevation = PointOf(entity, head, 10, elevationPoint) ? elevationPoint.z : 0;
  std::vector<BulgedVertex> vertices;
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].kind != Kind::Vertex) continue;
    // Spline frame points (16) are not on the curve.
    if ((IntegerOf(entity, records[r], 70, 0) & 16) != 0) continue;
    BulgedVertex v;
    if (!PointOf(entity, records[r], 10, v.point)) v.point = Point3{};
    if (planar) {
      // The head's elevation replaces whatever z the vertex carries, which AddVertices relies on
      // when it compares points by x and y.
      v.point.z = elevation;
      v.bulge = RealOf(entity, records[r], 42, 0);
    }
    vertices.push_back(v);
  }
  if (vertices.size() < 2) return false;
  const bool closed = (flags & 1) != 0;
  if (planar) {
    AddVertices(path, OcsOf(entity, head), vertices, closed);
    return true;
  }
  // A 3D polyline's vertices lie in the world.
  path.Clear();
  // Three vertices give two edges here, and the closing edge below makes the third.
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) path.AddEdge(vertices[i].point, vertices[i + 1].point);
  if (closed) path.AddEdge(vertices.back().point, vertices.front().point);
  path.SetClosed(closed);
  return true;
}

// All vertices lie in one record: each 10 begins a vertex, and a 42 belongs to the vertex before
// it, so the items must be taken in file order.
bool DecodeLwPolyline(const GatheredEntity& entity, Path& path) {
  const Record& record = entity.records()[0];
  const Real elevation = RealOf(entity, record, 38, 0);
  std::vector<BulgedVertex> vertices;
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group >= 0 && item.tag.Is(10)) {
      const GatheredEntity::Group& group = entity.groups()[static_cast<std::size_t>(item.group)];
      vertices.push_back({{group.point.x, group.point.y, elevation}, 0});
    } else if (item.group < 0 && item.tag.Is(42) && !vertices.empty()) {
      Real bulge = 0;
      // An unreadable bulge leaves the segment straight instead of failing the polyline.
      if (ParseRealWord(dxf::ValueWord(item.tag.valueLine), bulge) && std::isfinite(bulge)) {
        vertices.back().bulge = bulge;
      }
    }
  }
  if (vertices.size() < 2) return false;
  AddVertices(path, OcsOf(entity, record), vertices, (IntegerOf(entity, record, 70, 0) & 1) != 0);
  return true;
}

// The list is emptied first and stays empty for a polyline that is neither a polyface nor a
// polygon mesh.
void DecodeMeshFaces(const GatheredEntity& entity, std::vector<curves::Face>& faces) {
  faces.clear();
  const std::vector<Record>& records = entity.records();
  const Record& head = records[0];
  const std::int32_t flags = IntegerOf(entity, head, 70, 0);
  struct Vertex {
    Point3 point;
    std::int32_t flags = 0;
    std::int32_t index[4] = {0, 0, 0, 0};
  };
  std::vector<Vertex> vertices;
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].kind != Kind::Vertex) continue;
    Vertex v;
    // A vertex without a readable point keeps its place, at the origin; dropping it would shift
    // the grid places and indices of those after it.
    if (!PointOf(entity, records[r], 10, v.point)) v.point = Point3{};
    v.flags = IntegerOf(entity, records[r], 70, 0);
    for (int k = 0; k < 4; ++k) v.index[k] = IntegerOf(entity, records[r], 71 + k, 0);
    vertices.push_back(v);
  }
  if ((flags & 64) != 0) {
    // Positions, then faces of 1-based indices into the positions before
    // them (entities/polyface.h).
    std::vector<Point3> positions;
    for (const Vertex& v : vertices) {
      const PolyfaceVertex role = PolyfaceVertexOf(v.flags);
      if (role == PolyfaceVertex::Position) positions.push_back(v.point);
      PolyfaceFace read;
      // The current count of positions is passed, so a face is checked against the positions read
      // so far, which keeps the lookups below inside the list.
      if (role != PolyfaceVertex::Face || !PolyfaceFaceOf(v.index, positions.size(), read)) continue;
      curves::Face face;
      for (int k = 0; k < read.corners; ++k) face.corners[static_cast<std::size_t>(k)] = positions[read.position[k]];
      face.invisible = static_cast<std::uint8_t>(read.hidden);
      if (read.corners == 3) {
        // A triangle repeats its third corner, which leaves the face's third edge without length.
        // Hidden bits of 5 (first and third edge) therefore become (5 & 3) | 8 = 9.
        face.corners[3] = face.corners[2];
        // The third edge returns to the first corner: the face's fourth.
        if ((face.invisible & 4) != 0) face.invisible = static_cast<std::uint8_t>((face.invisible & 3) | 8);
      }
      faces.push_back(face);
    }
    return;
  }
  if ((flags & 16) == 0) return;
  const std::int64_t m = IntegerOf(entity, head, 71, 0);
  const std::int64_t n = IntegerOf(entity, head, 72, 0);
  // The sizes are held in 64 bits so that their product cannot overflow. Vertices beyond m * n are
  // ignored.
  if (m < 2 || n < 2 || m * n > static_cast<std::int64_t>(vertices.size())) return;
  // Closing a direction adds the strip from its last line back to its first: a grid of 4 by 3 has
  // 3 * 2 = 6 faces when open and 4 * 3 = 12 when closed both ways.
  const std::int64_t rows = (flags & 1) != 0 ? m : m - 1;
  const std::int64_t columns = (flags & 32) != 0 ? n : n - 1;
  const auto at = [&](std::int64_t i, std::int64_t j) {
    // Vertices are stored row by row, n to a row. The modulo wraps a closed direction: with m = 4
    // and n = 3, at(4, 1) is vertex 1.
    return vertices[static_cast<std::size_t>((i % m) * n + (j % n))].point;
  };
  for (std::int64_t i = 0; i < rows; ++i) {
    for (std::int64_t j = 0; j < columns; ++j) {
      curves::Face face;
      face.corners = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      faces.push_back(face);
    }
  }
}

// The face list is flat: a corner count, then that many 0-based vertex indices, over and over. The
// 93 before it gives the number of entries, not of faces, so one quadrilateral takes 5.
bool DecodeMesh(const GatheredEntity& entity, std::vector<curves::Face>& faces) {
  faces.clear();
  const Record& record = entity.records()[0];
  std::vector<Point3> vertices;
  std::vector<std::int64_t> list;
  // Before the face list, in it, after it.
  int part = 0;
  std::int64_t left = 0;
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group >= 0) {
      if (part == 0 && item.tag.Is(10)) vertices.push_back(entity.groups()[static_cast<std::size_t>(item.group)].point);
      continue;
    }
    std::int32_t value = 0;
    if (part == 0 && item.tag.Is(93)) {
      if (!ParseIntegerWord(dxf::ValueWord(item.tag.valueLine), value) || value < 0) return false;
      left = value;
      // An empty list goes straight to the last part, so that a later 90 is not taken for an
      // entry.
      part = left > 0 ? 1 : 2;
      continue;
    }
    if (part != 1) continue;
    // Inside the list nothing but readable 90s is accepted, as a lost entry would make indices
    // pass for counts.
    if (!item.tag.Is(90) || !ParseIntegerWord(dxf::ValueWord(item.tag.valueLine), value)) return false;
    list.push_back(value);
    if (--left == 0) part = 2;
  }
  if (vertices.empty() || list.empty()) return false;
  std::vector<Point3> polygon;
  for (std::size_t at = 0; at < list.size();) {
    const std::int64_t n = list[at];
    // A count that is below 1 or runs past the list ends the reading, for the start of the next
    // polygon is then unknown; the faces made so far stay.
    if (n < 1 || static_cast<std::size_t>(n) > list.size() - at - 1) break;
    polygon.clear();
    bool valid = true;
    for (std::int64_t k = 1; k <= n; ++k) {
      const std::int64_t index = list[at + static_cast<std::size_t>(k)];
      if (index < 0 || index >= static_cast<std::int64_t>(vertices.size())) {
        valid = false;
        break;
      }
      polygon.push_back(vertices[static_cast<std::size_t>(index)]);
    }
    // The step comes before the validity test, so a polygon with a bad index is passed whole and
    // the next one still starts at its count.
    at += static_cast<std::size_t>(n) + 1;
    if (!valid || polygon.size() < 3) continue;
    // A fan from the first corner: quadrilaterals, a triangle at the end
    // when the corners run out; only the polygon's own edges drawn.
    const std::size_t last = polygon.size() - 1;
    // Five corners give two faces: k = 1 makes (0, 1, 2, 3) with its closing edge hidden (8), and
    // k = 3 makes (0, 3, 4, 4) with its first edge and the one without length hidden (1 + 4 = 5).
    for (std::size_t k = 1; k + 1 <= last; k += 2) {
      curves::Face face;
      const bool quad = k + 2 <= last;
      const std::size_t far = quad ? k + 2 : k + 1;
      face.corners = {polygon[0], polygon[k], polygon[k + 1], polygon[far]};
      unsigned invisible = 0;
      if (k != 1) invisible |= 1;
      if (!quad) invisible |= 4;
      if (far != last) invisible |= 8;
      face.invisible = static_cast<std::uint8_t>(invisible);
      faces.push_back(face);
    }
  }
  // True even when all polygons were dropped, so the face list may be empty.
  return true;
}

bool DecodeLeader(const GatheredEntity& entity, Path& path) {
  std::vector<Point3> vertices;
  const Record& record = entity.records()[0];
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0 || !item.tag.Is(10)) continue;
    const GatheredEntity::Group& group = entity.groups()[static_cast<std::size_t>(item.group)];
    Point3 point = group.point;
    // A vertex without a z of its own lies at z 0, where DecodeSpline would skip it.
    if (group.flat) point.z = 0;
    vertices.push_back(point);
  }
  if (vertices.size() < 2) return false;
  path.Clear();
  path.AddPoints(vertices, false);
  return true;
}

// Each element of the multiline becomes one path, its points set off from the vertices along their
// miter directions.
bool DecodeMline(const GatheredEntity& entity, std::vector<Path>& lines) {
  const Record& record = entity.records()[0];
  struct Vertex {
    Point3 point, miter;
    std::vector<Real> offsets;  // by element
  };
  std::vector<Vertex> vertices;
  std::int32_t flags = 0, elements = 0;
  // The 41s still to come in the current element's list of parameters (its
  // 74 count), all of the last vertex; the first of them is the offset.
  std::int32_t parameters = 0;
  bool first = false;
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group >= 0) {
      const GatheredEntity::Group& group = entity.groups()[static_cast<std::size_t>(item.group)];
      Point3 p = group.point;
      if (group.flat) p.z = 0;
      if (item.tag.Is(11)) {
        vertices.push_back({p, {0, 0, 0}, {}});
        // A new vertex ends a list left unfinished, so its remaining 41s cannot reach the wrong
        // vertex.
        parameters = 0;
      } else if (item.tag.Is(13) && !vertices.empty()) {
        vertices.back().miter = p;
      }
      continue;
    }
    const dxf::Tag& tag = item.tag;
    std::int32_t integer = 0;
    Real real = 0;
    if (tag.Is(71) && ParseIntegerWord(dxf::ValueWord(tag.valueLine), integer)) flags = integer;
    if (tag.Is(73) && ParseIntegerWord(dxf::ValueWord(tag.valueLine), integer)) elements = integer;
    if (tag.Is(74) && !vertices.empty()) {
      // A list that cannot be read holds no parameters; its element keeps
      // its place, at no offset.
      parameters = ParseIntegerWord(dxf::ValueWord(tag.valueLine), integer) && integer > 0 ? integer : 0;
      first = true;
      // The entry is made before its 41 arrives, which keeps the index of an offset equal to the
      // number of its element.
      vertices.back().offsets.push_back(0);
    }
    if (tag.Is(75)) parameters = 0;
    // A 41 outside a list (before the vertex's first 74, or past its count)
    // is no parameter.
    if (tag.Is(41) && parameters > 0) {
      // All 41s of the list are counted down, but only the first sets the offset: after a 74 of 2,
      // the values 0.5 and 0 leave an offset of 0.5.
      --parameters;
      if (first && ParseRealWord(dxf::ValueWord(tag.valueLine), real) && std::isfinite(real)) {
        vertices.back().offsets.back() = real;
      }
      first = false;
    }
  }
  if (vertices.size() < 2 || elements < 1) return false;
  const bool closed = (flags & 2) != 0;
  const auto at = [&](const Vertex& v, std::size_t element) {
    // A vertex with fewer lists than there are elements puts the remaining ones on the vertex
    // itself. A point (10, 0, 0) with miter (0, 1, 0) and offset -0.5 gives (10, -0.5, 0).
    const Real offset = element < v.offsets.size() ? v.offsets[element] : 0;
    return Point3{v.point.x + v.miter.x * offset, v.point.y + v.miter.y * offset, v.point.z + v.miter.z * offset};
  };
  // The caller's paths may be reused, so each is cleared before it is filled.
  lines.resize(static_cast<std::size_t>(elements));
  std::vector<Point3> line(vertices.size());
  for (std::size_t e = 0; e < lines.size(); ++e) {
    for (std::size_t i = 0; i < vertices.size(); ++i) line[i] = at(vertices[i], e);
    lines[e].Clear();
    lines[e].AddPoints(line, closed);
    lines[e].SetClosed(closed);
  }
  return true;
}

}  // namespace quilmora::entities
