// Curve mode's projection (run/curve_projection.h): the dispatch over the
// kinds, the straight and faced kinds, what is copied.

#include "run/curve_projection.h"

#include <array>
#include <cmath>
#include <string_view>

#include "entities/entity_values.h"
#include "entities/polyface.h"
#include "run/block_library.h"

namespace quilmora {

using entities::CornersOf;
using entities::IntegerOf;
using entities::Kind;
using entities::OcsOf;
using entities::PointOf;
using entities::RealOf;

namespace {

using Record = entities::GatheredEntity::Record;

// The kinds drawn point by point: every point of theirs moved, nothing cut.
bool DrawnPointByPoint(Kind kind) {
  switch (kind) {
    case Kind::Point: case Kind::Text: case Kind::MText: case Kind::Circle: case Kind::Arc: case Kind::Ellipse:
    case Kind::Spline: case Kind::Shape: case Kind::Attrib: case Kind::Tolerance: case Kind::Ray: case Kind::XLine:
    case Kind::ArcDimension: case Kind::AttDef:
      return true;
    default:
      return false;
  }
}

}  // namespace

CurveProjection::CurveProjection(const ProjectionParams& params, Real tolerance, dxf::DxfWriter& writer,
                                 HandleBook& handles, CurveCounts& counts)
    : view_(params, tolerance), counts_(counts), out_(writer, handles), chain_(view_), grid_(view_) {}

void CurveProjection::SetPlacement(const curves::Placement& placement) {
  placement_ = placement;
  chain_.SetPlacement(placement);
  grid_.SetPlacement(placement);
}

bool CurveProjection::TakeSpecial() {
  const Kind kind = entity_->kind();
  if (OfPaperSpace(*entity_)) {
    CopyUnchanged(false);
    return true;
  }
  switch (kind) {
    case Kind::Image:
    case Kind::Wipeout:
      // A raster cannot follow the picture.
      ++counts_.copied[std::string(entity_->type())];
      CopyUnchanged(false);
      return true;
    case Kind::Insert:
    case Kind::Dimension:
      // Its block undefined: the expansion draws every other.
      if (kind == Kind::Insert) ++counts_.undefinedBlocks;
      else ++counts_.copied[std::string(entity_->type())];
      CopyUnchanged();
      return true;
    case Kind::Leader: Leader(); return true;
    case Kind::Mline: Mline(); return true;
    case Kind::Hatch: Hatch(); return true;
    default: return Thickness();
  }
}

void CurveProjection::ProjectOrCopy() {
  const Kind kind = entity_->kind();
  if (DrawnPointByPoint(kind)) {
    PointByPoint(kind == Kind::Point);
    return;
  }
  ++counts_.copied[std::string(entity_->type())];
  CopyUnchanged();
}

void CurveProjection::CopyUnchanged(bool boxed) {
  const bool vectors = entity_->kind() == Kind::Image || entity_->kind() == Kind::Wipeout;
  points_.resize(entity_->groups().size());
  for (const GatheredEntity::Item& item : entity_->items()) {
    if (item.group < 0) continue;
    const auto g = static_cast<std::size_t>(item.group);
    const Point3& point = entity_->groups()[g].point;
    const bool vector = vectors && (item.tag.code == 11 || item.tag.code == 12);
    points_[g] = vector ? placement_.ApplyToDirection(point) : placement_.Apply(point);
  }
  out_.SetBoxed(boxed);
  for (std::size_t r = 0; r < entity_->records().size(); ++r) out_.Rewrite(*entity_, r, points_, false);
  out_.SetBoxed(true);
}

void CurveProjection::Leader() {
  std::vector<Point3>& vertices = points_;
  vertices.clear();
  const Record& record = entity_->records()[0];
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group < 0 || !item.tag.Is(10)) continue;
    const GatheredEntity::Group& group = entity_->groups()[static_cast<std::size_t>(item.group)];
    Point3 point = group.point;
    if (group.flat) point.z = 0;
    vertices.push_back(point);
  }
  if (vertices.size() < 2) {
    PointByPoint(true);
    return;
  }
  out_.TakeSource(*entity_, 0);
  chain_.Begin();
  chain_.AddPath(vertices, false);
  chain_.End(false);
  if (!WriteChain(false)) LeaveOut();
}


void CurveProjection::OnPlaced(const GatheredEntity& entity, const curves::Placement& placement) {
  entity_ = &entity;
  SetPlacement(placement);
  Dispatch();
  entity_ = nullptr;
}

void CurveProjection::Dispatch() {
  if (TakeSpecial()) return;
  const Kind kind = entity_->kind();
  if (CurveEntity(kind)) return;
  switch (kind) {
    case Kind::Line: Line(); return;
    case Kind::Face3d: Face3d(); return;
    case Kind::Solid: Solid(); return;
    case Kind::LwPolyline: LwPolyline(); return;
    case Kind::Polyline: Polyline(); return;
    case Kind::Mesh:
      if (SubdivisionMesh()) return;
      break;
    default:
      break;
  }
  ProjectOrCopy();
}

void CurveProjection::PointByPoint(bool fillZ) {
  points_.resize(entity_->groups().size());
  for (std::size_t i = 0; i < entity_->groups().size(); ++i) {
    const GatheredEntity::Group& group = entity_->groups()[i];
    if (group.flat && !(fillZ && group.hasY)) continue;
    Point3 model = group.point;
    if (group.flat) model.z = 0;
    if (!MapPlaced(model, points_[i])) {
      LeaveOut();
      return;
    }
  }
  for (std::size_t r = 0; r < entity_->records().size(); ++r) out_.Rewrite(*entity_, r, points_, fillZ);
}

void CurveProjection::RewriteMoved(const Point3* points, std::size_t count) {
  points_.assign(entity_->groups().size(), Point3{});
  for (const GatheredEntity::Item& item : entity_->items()) {
    if (item.group < 0) continue;
    const auto g = static_cast<std::size_t>(item.group);
    const std::int32_t code = item.tag.code;
    if (code >= 10 && code < 10 + static_cast<std::int32_t>(count)) {
      points_[g] = points[code - 10];
      continue;
    }
    // Any other group (none in the usual entity) keeps its point projection.
    Point3 model = entity_->groups()[g].point;
    if (entity_->groups()[g].flat) model.z = 0;
    if (!MapPlaced(model, points_[g])) points_[g] = points[0];
  }
  out_.Rewrite(*entity_, 0, points_, true);
}

bool CurveProjection::WriteChain(bool line) {
  if (chain_.runCount() == 0) return false;
  for (std::size_t i = 0; i < chain_.runCount(); ++i) {
    const std::vector<Point3>& run = chain_.run(i);
    if (line && i == 0 && run.size() == 2) {
      RewriteMoved(run.data(), 2);
      continue;
    }
    if (line && run.size() == 2) {
      out_.Line(run[0], run[1]);
    } else {
      out_.Polyline(run, chain_.closedWhole());
    }
  }
  return true;
}

void CurveProjection::Line() {
  const Record& record = entity_->records()[0];
  Point3 a, b;
  if (!PointOf(*entity_, record, 10, a) || !PointOf(*entity_, record, 11, b)) {
    PointByPoint(true);
    return;
  }
  out_.TakeSource(*entity_, 0);
  chain_.Begin();
  chain_.Add(a, b);
  chain_.End(false);
  if (!WriteChain(true)) LeaveOut();
}

void CurveProjection::Face3d() {
  const Record& record = entity_->records()[0];
  curves::Face face;
  if (!CornersOf(*entity_, record, face.corners)) {
    PointByPoint(true);
    return;
  }
  face.invisible = static_cast<std::uint8_t>(IntegerOf(*entity_, record, 70, 0) & 15);
  if (faces_ == FaceOutput::Grid) {
    grid_.Cut(face);
    if (grid_.cells().empty()) {
      LeaveOut();
      return;
    }
    if (grid_.whole()) {
      RewriteMoved(grid_.cells()[0].corners.data(), 4);
      return;
    }
    out_.TakeSource(*entity_, 0);
    for (const curves::Face& cell : grid_.cells()) out_.Face(cell);
    return;
  }
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  const bool written = WriteFace(face);
  EndFaces();
  if (!written) LeaveOut();
}

void CurveProjection::Solid() {
  const Record& record = entity_->records()[0];
  std::array<Point3, 4> c;
  if (!CornersOf(*entity_, record, c)) {
    PointByPoint(true);
    return;
  }
  const curves::ObjectCoordinates ocs = OcsOf(*entity_, record);
  curves::Face face;
  // A SOLID's corners run 1-2-4-3 around it.
  face.corners = {ocs.ToWorld(c[0]), ocs.ToWorld(c[1]), ocs.ToWorld(c[3]), ocs.ToWorld(c[2])};
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  const bool written = WriteFace(face);
  EndFaces();
  if (!written) LeaveOut();
}

void CurveProjection::LwPolyline() {
  const Record& record = entity_->records()[0];
  const curves::ObjectCoordinates ocs = OcsOf(*entity_, record);
  const Real elevation = RealOf(*entity_, record, 38, 0);
  const bool closed = (IntegerOf(*entity_, record, 70, 0) & 1) != 0;
  std::vector<Point3>& vertices = points_;
  vertices.clear();
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group < 0 || !item.tag.Is(10)) continue;
    const GatheredEntity::Group& group = entity_->groups()[static_cast<std::size_t>(item.group)];
    vertices.push_back(ocs.ToWorld({group.point.x, group.point.y, elevation}));
  }
  if (vertices.size() < 2) {
    PointByPoint(false);
    return;
  }
  out_.TakeSource(*entity_, 0);
  chain_.Begin();
  chain_.AddPath(vertices, closed);
  chain_.End(closed);
  if (!WriteChain(false)) LeaveOut();
}

void CurveProjection::Polyline() {
  const std::vector<Record>& records = entity_->records();
  const Record& head = records[0];
  const std::int32_t flags = IntegerOf(*entity_, head, 70, 0);
  // The vertices, in world coordinates, with their flags and indices.
  struct Vertex {
    Point3 point;
    std::int32_t flags = 0;
    std::int32_t index[4] = {0, 0, 0, 0};
  };
  std::vector<Vertex> vertices;
  const bool planar = (flags & (8 | 16 | 64)) == 0;
  Point3 dummy;
  const Real elevation = PointOf(*entity_, head, 10, dummy) ? dummy.z : 0;
  const curves::ObjectCoordinates ocs = OcsOf(*entity_, head);
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].kind != Kind::Vertex) continue;
    Vertex v;
    if (!PointOf(*entity_, records[r], 10, v.point)) v.point = Point3{};
    v.flags = IntegerOf(*entity_, records[r], 70, 0);
    for (int k = 0; k < 4; ++k) v.index[k] = IntegerOf(*entity_, records[r], 71 + k, 0);
    if (planar) v.point = ocs.ToWorld({v.point.x, v.point.y, elevation});
    vertices.push_back(v);
  }
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  bool written = false;
  if ((flags & 64) != 0) {
    // A polyface mesh (entities/polyface.h): positions, then faces of
    // 1-based indices into the positions before them.
    std::vector<Point3> positions;
    for (const Vertex& v : vertices) {
      const entities::PolyfaceVertex role = entities::PolyfaceVertexOf(v.flags);
      if (role == entities::PolyfaceVertex::Position) positions.push_back(v.point);
      entities::PolyfaceFace read;
      if (role != entities::PolyfaceVertex::Face || !entities::PolyfaceFaceOf(v.index, positions.size(), read)) continue;
      curves::Face face;
      for (int k = 0; k < read.corners; ++k) face.corners[static_cast<std::size_t>(k)] = positions[read.position[k]];
      face.invisible = static_cast<std::uint8_t>(read.hidden);
      if (read.corners == 3) {
        face.corners[3] = face.corners[2];
        // The third edge returns to the first corner: the face's fourth.
        if ((face.invisible & 4) != 0) face.invisible = static_cast<std::uint8_t>((face.invisible & 3) | 8);
      }
      written = WriteFace(face) || written;
    }
  } else if ((flags & 16) != 0) {
    // A polygon mesh of M by N vertices, closed in M (1) or N (32).
    const std::int64_t m = IntegerOf(*entity_, head, 71, 0);
    const std::int64_t n = IntegerOf(*entity_, head, 72, 0);
    if (m >= 2 && n >= 2 && m * n <= static_cast<std::int64_t>(vertices.size())) {
      const std::int64_t rows = (flags & 1) != 0 ? m : m - 1;
      const std::int64_t columns = (flags & 32) != 0 ? n : n - 1;
      const auto at = [&](std::int64_t i, std::int64_t j) {
        return vertices[static_cast<std::size_t>((i % m) * n + (j % n))].point;
      };
      for (std::int64_t i = 0; i < rows; ++i) {
        for (std::int64_t j = 0; j < columns; ++j) {
          curves::Face face;
          face.corners = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
          written = WriteFace(face) || written;
        }
      }
    }
  } else {
    // A 3D or 2D polyline; spline frame points (16) are not on the curve.
    std::vector<Point3> points;
    for (const Vertex& v : vertices) {
      if ((v.flags & 16) == 0) points.push_back(v.point);
    }
    const bool closed = (flags & 1) != 0;
    if (points.size() >= 2) {
      chain_.Begin();
      chain_.AddPath(points, closed);
      chain_.End(closed);
      written = WriteChain(false);
    }
  }
  EndFaces();
  if (!written) LeaveOut();
}

}  // namespace quilmora
