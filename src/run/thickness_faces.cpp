/*
 * Builds the faces, or the single line, that stand for an entity with a thickness.
 * ThicknessShapeOf turns away what it does not handle, works out one world offset from the
 * extrusion, then reduces each kind to base points whose neighbours are joined by walls. Curves
 * first pass through SampleForPicture, which appends to its list, so the list has to be empty
 * beforehand. A false result leaves no faces and no line in the shape.
 */
#include "run/thickness_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "curves/conic.h"
#include "curves/ocs.h"
#include "curves/point_math.h"
#include "entities/entity_decoders.h"
#include "entities/entity_values.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::IntegerOf;
using entities::PointOf;
using entities::RealOf;
namespace {

using Record = GatheredEntity::Record;

// Limits the halving where the test never passes, as for points the view cannot map: one starting
// piece gives at most 4096 chords.
constexpr int kDeepestCut = 12;

Point3 Plus(const Point3& a, const Point3& d) { return {a.x + d.x, a.y + d.y, a.z + d.z}; }

}  // namespace

void SampleForPicture(const curves::ViewMap& view, const curves::Placement& placement, const curves::ParamCurve& curve,
                      std::vector<Point3>& out) {
  const Real quarter = view.tolerance() / 4;
  // Adds only the end of each piece, since its start is already in the list; going first half then
  // second keeps the points in curve order.
  const auto split = [&](auto& self, Real ta, Real tb, const Point3& a, const Point3& b, int depth) -> void {
    const Real tm = (ta + tb) / 2;
    const Point3 m = curve.At(tm);
    Point3 pm, pc;
    // Compares the pictures of the curve's middle and the chord's middle. A point that does not
    // map counts as not near, so the piece is halved further.
    const bool near = view.Map(placement.Apply(m), pm) &&
                      view.Map(placement.Apply(curves::Lerp(a, b, 0.5L)), pc) &&
                      std::hypot(pm.x - pc.x, pm.y - pc.y) <= quarter;
    if (!near && depth < kDeepestCut) {
      self(self, ta, tm, a, m, depth + 1);
      self(self, tm, tb, m, b, depth + 1);
      return;
    }
    out.push_back(b);
  };
  // The test looks only at the middle, so an S-shaped curve whose middle lies on its chord would
  // pass for straight as one piece.
  const int least = std::max(2, curve.leastPieces());
  Point3 a = curve.At(curve.from());
  out.push_back(a);
  for (int i = 1; i <= least; ++i) {
    const Real ta = curve.from() + (curve.to() - curve.from()) * (i - 1) / least;
    // The last piece takes the curve's end itself, so rounding cannot move it.
    const Real tb = i == least ? curve.to() : curve.from() + (curve.to() - curve.from()) * i / least;
    const Point3 b = curve.At(tb);
    split(split, ta, tb, a, b, 0);
    a = b;
  }
}

bool ThicknessShapeOf(const GatheredEntity& entity, const curves::ViewMap& view, const curves::Placement& placement,
                      entities::Path& path, std::vector<Point3>& along, ThicknessShape& out) {
  using entities::Kind;
  out.faces.clear();
  out.isLine = false;
  const Kind type = entity.kind();
  const bool known = type == Kind::Line || type == Kind::Point || type == Kind::Solid || type == Kind::Circle ||
                     type == Kind::Arc || type == Kind::LwPolyline || type == Kind::Polyline;
  if (!known) return false;
  const std::vector<Record>& records = entity.records();
  const Record& head = records[0];
  // Only zero is turned away: a negative thickness moves the copy the opposite way.
  const Real thickness = RealOf(entity, head, 39, 0);
  if (thickness == 0) return false;
  // In DXF these flags mark 3D polylines, polygon meshes and polyface meshes.
  if (type == Kind::Polyline && (IntegerOf(entity, head, 70, 0) & (8 | 16 | 64)) != 0) return false;
  const Point3 extrusion{RealOf(entity, head, 210, 0), RealOf(entity, head, 220, 0), RealOf(entity, head, 230, 1)};
  const curves::ObjectCoordinates ocs(extrusion);
  // With the default extrusion (0, 0, 1), a thickness of 5 gives (0, 0, 5).
  const Point3 up = ocs.ToWorld({0, 0, thickness});
  const auto wall = [&](const Point3& a, const Point3& b) {
    curves::Face face;
    // The corners go around the wall, along the base and back along the moved copy; another order
    // would cross its sides.
    face.corners = {a, b, Plus(b, up), Plus(a, up)};
    out.faces.push_back(face);
  };
  along.clear();
  if (type == Kind::Line || type == Kind::Point) {
    Point3 a, b;
    if (!PointOf(entity, head, 10, a)) return false;
    if (type == Kind::Line) {
      if (!entities::DecodeLine(entity, a, b)) return false;
      wall(a, b);
    } else {
      out.isLine = true;
      out.from = a;
      out.to = Plus(a, up);
    }
  } else if (type == Kind::Solid) {
    // Around it: corners 1-2-4-3.
    curves::Face bottom, top;
    if (!entities::DecodeSolid(entity, bottom)) return false;
    const std::array<Point3, 4>& w = bottom.corners;
    top.corners = {Plus(w[0], up), Plus(w[1], up), Plus(w[2], up), Plus(w[3], up)};
    out.faces.push_back(bottom);
    out.faces.push_back(top);
    for (int i = 0; i < 4; ++i) {
      const Point3& a = w[i];
      const Point3& b = w[(i + 1) % 4];
      // A three-cornered SOLID repeats a corner; the side of no length gets no wall.
      if (a == b) continue;
      wall(a, b);
    }
  } else if (type == Kind::Circle || type == Kind::Arc) {
    const std::optional<curves::Conic> conic = entities::DecodeConic(entity);
    if (!conic) return false;
    SampleForPicture(view, placement, *conic, along);
    for (std::size_t i = 0; i + 1 < along.size(); ++i) wall(along[i], along[i + 1]);
  } else {
    // LWPOLYLINE or 2D POLYLINE: its path (entities::DecodeLwPolyline,
    // DecodePolylinePath), each bulged segment sampled as a curve.
    const bool decoded = type == Kind::LwPolyline ? entities::DecodeLwPolyline(entity, path)
                                                  : entities::DecodePolylinePath(entity, path);
    // A path that does not decode still returns true with no faces, so the caller leaves the
    // entity out instead of taking it another way.
    if (decoded) {
      for (const entities::Path::Piece& piece : path.pieces()) {
        // Emptied for each piece, so that no wall joins the end of one to the start of the next.
        along.clear();
        if (piece.curve != nullptr) {
          SampleForPicture(view, placement, *piece.curve, along);
        } else {
          along = {piece.a, piece.b};
        }
        for (std::size_t k = 0; k + 1 < along.size(); ++k) wall(along[k], along[k + 1]);
      }
    }
  }
  return true;
}

}  // namespace quilmora
