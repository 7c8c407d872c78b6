// Curve mode's projection of its faces, as the run asks for them (SetFaces):
// - Grid: each face's grid of cells (src/curves/face_grid.h), a 3DFACE a
//   cell, the inner edges invisible;
// - Mesh: the same cells as polyface meshes, one for each source entity
//   (split where a polyface's counts would overflow), cells sharing the
//   vertices they have in common, the inner edges invisible (negative
//   indices);
// - Outline: only the visible edges of each face, each edge of an entity
//   once, through the edge chain as a LINE's are: cut within the tolerance,
//   a run of two points a LINE, a longer one a 3D POLYLINE, consecutive
//   edges of a face one run.
// A MESH's faces (its vertex list, 92 and 10s, and face list, 93 and 90s)
// take the same path: a face of more than four corners as a fan of
// quadrilaterals and triangles, the fan's cuts invisible. Its subdivision
// level is not applied: the faces are its own.

#include <algorithm>
#include <cstdlib>

#include "run/curve_projection.h"
#include "entities/entity_values.h"
#include "textio/real_format.h"

namespace quilmora {

using entities::GatheredEntity;
namespace {


// A face's edge as a key: its ends, the lesser first.
std::array<Real, 6> EdgeKey(const Point3& a, const Point3& b) {
  const std::array<Real, 3> p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
  const bool swap = q < p;
  const std::array<Real, 3>& first = swap ? q : p;
  const std::array<Real, 3>& second = swap ? p : q;
  return {first[0], first[1], first[2], second[0], second[1], second[2]};
}

}  // namespace

void CurveProjection::BeginFaces() {
  mesh_.Reset();
  outlined_.clear();
}

bool CurveProjection::WriteFace(const curves::Face& face) {
  if (faces_ == FaceOutput::Outline) return WriteOutline(face);
  grid_.Cut(face);
  if (faces_ == FaceOutput::Mesh) {
    mesh_.Add(grid_.cells());
  } else {
    for (const curves::Face& cell : grid_.cells()) out_.Face(cell);
  }
  return !grid_.cells().empty();
}

void CurveProjection::EndFaces() {
  mesh_.Flush();
  outlined_.clear();
}

bool CurveProjection::WriteEdgeRuns() {
  for (std::size_t i = 0; i < chain_.runCount(); ++i) {
    const std::vector<Point3>& run = chain_.run(i);
    if (run.size() == 2) {
      out_.Line(run[0], run[1]);
    } else {
      out_.Polyline(run, chain_.closedWhole());
    }
  }
  return chain_.runCount() > 0;
}

bool CurveProjection::WriteOutline(const curves::Face& face) {
  const auto& c = face.corners;
  const bool triangle = c[2] == c[3];
  const std::size_t count = triangle ? 3 : 4;
  // Which edges are drawn: visible, not a point, not drawn before.
  bool drawn[4] = {false, false, false, false};
  std::size_t drawnCount = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const Point3& a = c[k];
    const Point3& b = c[(k + 1) % count];
    // A triangle's third edge is the face's fourth.
    const unsigned bit = 1u << (triangle && k == 2 ? 3 : k);
    if ((face.invisible & bit) != 0 || a == b) continue;
    if (!outlined_.insert(EdgeKey(a, b)).second) continue;
    drawn[k] = true;
    ++drawnCount;
  }
  if (drawnCount == 0) return true;  // nothing of it is drawn, nothing left out
  bool any = false;
  const auto run = [&](std::size_t from, std::size_t edges, bool closed) {
    chain_.Begin();
    for (std::size_t e = 0; e < edges; ++e) {
      const std::size_t k = (from + e) % count;
      chain_.Add(c[k], c[(k + 1) % count]);
    }
    chain_.End(closed);
    any = WriteEdgeRuns() || any;
  };
  if (drawnCount == count) {
    run(0, count, true);
    return any;
  }
  // Each run of drawn edges from one that follows an edge not drawn.
  for (std::size_t k = 0; k < count; ++k) {
    if (!drawn[k] || drawn[(k + count - 1) % count]) continue;
    std::size_t edges = 0;
    while (edges < count && drawn[(k + edges) % count]) ++edges;
    run(k, edges, false);
  }
  return any;
}

bool CurveProjection::SubdivisionMesh() {
  const GatheredEntity::Record& record = entity_->records()[0];
  std::vector<Point3> vertices;
  std::vector<std::int64_t> list;
  // Before the face list, in it, after it.
  int part = 0;
  std::int64_t left = 0;
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group >= 0) {
      if (part == 0 && item.tag.Is(10)) vertices.push_back(entity_->groups()[static_cast<std::size_t>(item.group)].point);
      continue;
    }
    std::int32_t value = 0;
    if (part == 0 && item.tag.Is(93)) {
      if (!ParseIntegerWord(dxf::ValueWord(item.tag.valueLine), value) || value < 0) return false;
      left = value;
      part = left > 0 ? 1 : 2;
      continue;
    }
    if (part != 1) continue;
    if (!item.tag.Is(90) || !ParseIntegerWord(dxf::ValueWord(item.tag.valueLine), value)) return false;
    list.push_back(value);
    if (--left == 0) part = 2;
  }
  if (vertices.empty() || list.empty()) return false;

  out_.TakeSource(*entity_, 0);
  BeginFaces();
  bool written = false;
  std::vector<Point3> polygon;
  for (std::size_t at = 0; at < list.size();) {
    const std::int64_t n = list[at];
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
    at += static_cast<std::size_t>(n) + 1;
    if (!valid || polygon.size() < 3) continue;
    // A fan from the first corner: quadrilaterals, a triangle at the end
    // when the corners run out; only the polygon's own edges drawn.
    const std::size_t last = polygon.size() - 1;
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
      written = WriteFace(face) || written;
    }
  }
  EndFaces();
  if (!written) LeaveOut();
  return true;
}

}  // namespace quilmora
