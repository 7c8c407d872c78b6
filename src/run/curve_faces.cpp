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
// A MESH's faces (entities::DecodeMesh) take the same path.

#include <algorithm>
#include <cstdlib>

#include "entities/entity_decoders.h"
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
  if (faceOutput_ == FaceOutput::Outline) return WriteOutline(face);
  grid_.Cut(face);
  if (faceOutput_ == FaceOutput::Mesh) {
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
  if (!entities::DecodeMesh(*entity_, faces_)) return false;
  WriteFaces(faces_);
  return true;
}

void CurveProjection::WriteFaces(const std::vector<curves::Face>& faces) {
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  bool written = false;
  for (const curves::Face& face : faces) written = WriteFace(face) || written;
  EndFaces();
  if (!written) LeaveOut();
}

}  // namespace quilmora
