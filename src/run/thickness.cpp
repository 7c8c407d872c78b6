// Curve mode's projection of its entities with a thickness (39): what CAD
// programs draw for them, as faces. The entity's base and its copy moved by
// the thickness along the extrusion are joined by faces: a LINE or a
// polyline's segment (straight or bulged) becomes a wall, a CIRCLE or an
// ARC a piece of a cylinder, a SOLID or a TRACE a prism with its two ends;
// a POINT becomes a line. A polyline's widths are not drawn, nor its
// spline frame points, which are not on it. Curves are cut along their own
// parameter until the image of each chord stays within a quarter of the
// tolerance of the curve's own; every face is then cut as any other.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "curves/conic.h"
#include "entities/entity_decoders.h"
#include "entities/entity_values.h"
#include "run/curve_projection.h"
#include "textio/real_format.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::IntegerOf;
using entities::RealOf;
using entities::PointOf;
namespace {

using Record = GatheredEntity::Record;

constexpr int kDeepestCut = 12;

Point3 Plus(const Point3& a, const Point3& d) { return {a.x + d.x, a.y + d.y, a.z + d.z}; }

// Model points along `curve`, its ends included, close enough together that
// the chords' pictures follow the curve's.
void Sample(const curves::ViewMap& view, const curves::Placement& placement, const curves::ParamCurve& curve,
            std::vector<Point3>& out) {
  const Real quarter = view.tolerance() / 4;
  const auto split = [&](auto& self, Real ta, Real tb, const Point3& a, const Point3& b, int depth) -> void {
    const Real tm = (ta + tb) / 2;
    const Point3 m = curve.At(tm);
    Point3 pm, pc;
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
  const int least = std::max(2, curve.leastPieces());
  Point3 a = curve.At(curve.from());
  out.push_back(a);
  for (int i = 1; i <= least; ++i) {
    const Real ta = curve.from() + (curve.to() - curve.from()) * (i - 1) / least;
    const Real tb = i == least ? curve.to() : curve.from() + (curve.to() - curve.from()) * i / least;
    const Point3 b = curve.At(tb);
    split(split, ta, tb, a, b, 0);
    a = b;
  }
}

}  // namespace

bool CurveProjection::Thickness() {
  using entities::Kind;
  const Kind type = entity_->kind();
  const bool known = type == Kind::Line || type == Kind::Point || type == Kind::Solid || type == Kind::Circle ||
                     type == Kind::Arc || type == Kind::LwPolyline || type == Kind::Polyline;
  if (!known) return false;
  const std::vector<Record>& records = entity_->records();
  const Record& head = records[0];
  const Real thickness = RealOf(*entity_, head, 39, 0);
  if (thickness == 0) return false;
  if (type == Kind::Polyline && (IntegerOf(*entity_, head, 70, 0) & (8 | 16 | 64)) != 0) return false;
  const Point3 extrusion{RealOf(*entity_, head, 210, 0), RealOf(*entity_, head, 220, 0), RealOf(*entity_, head, 230, 1)};
  const curves::ObjectCoordinates ocs(extrusion);
  const Point3 up = ocs.ToWorld({0, 0, thickness});
  const auto wall = [&](const Point3& a, const Point3& b) {
    curves::Face face;
    face.corners = {a, b, Plus(b, up), Plus(a, up)};
    return WriteFace(face);
  };
  bool written = false;
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  std::vector<Point3>& along = points_;
  along.clear();
  if (type == Kind::Line || type == Kind::Point) {
    Point3 a, b;
    if (!PointOf(*entity_, head, 10, a)) return false;
    if (type == Kind::Line) {
      if (!entities::DecodeLine(*entity_, a, b)) return false;
      written = wall(a, b);
    } else {
      chain_.Begin();
      chain_.Add(a, Plus(a, up));
      chain_.End(false);
      for (std::size_t i = 0; i < chain_.runCount(); ++i) {
        const std::vector<Point3>& run = chain_.run(i);
        if (run.size() == 2) out_.Line(run[0], run[1]);
        else out_.Polyline(run, false);
        written = true;
      }
    }
  } else if (type == Kind::Solid) {
    // Around it: corners 1-2-4-3.
    curves::Face bottom, top;
    if (!entities::DecodeSolid(*entity_, bottom)) return false;
    const std::array<Point3, 4>& w = bottom.corners;
    top.corners = {Plus(w[0], up), Plus(w[1], up), Plus(w[2], up), Plus(w[3], up)};
    written = WriteFace(bottom);
    written = WriteFace(top) || written;
    for (int i = 0; i < 4; ++i) {
      const Point3& a = w[i];
      const Point3& b = w[(i + 1) % 4];
      if (a == b) continue;
      written = wall(a, b) || written;
    }
  } else if (type == Kind::Circle || type == Kind::Arc) {
    const std::optional<curves::Conic> conic = entities::DecodeConic(*entity_);
    if (!conic) return false;
    Sample(view_, placement_, *conic, along);
    for (std::size_t i = 0; i + 1 < along.size(); ++i) written = wall(along[i], along[i + 1]) || written;
  } else {
    // LWPOLYLINE or 2D POLYLINE: its vertices with their bulges.
    // LWPOLYLINE or 2D POLYLINE: its path (entities::DecodeLwPolyline,
    // DecodePolylinePath), each bulged segment sampled as a curve.
    const bool decoded = type == Kind::LwPolyline ? entities::DecodeLwPolyline(*entity_, path_)
                                                  : entities::DecodePolylinePath(*entity_, path_);
    if (decoded) {
      for (const entities::Path::Piece& piece : path_.pieces()) {
        along.clear();
        if (piece.curve != nullptr) {
          Sample(view_, placement_, *piece.curve, along);
        } else {
          along = {piece.a, piece.b};
        }
        for (std::size_t k = 0; k + 1 < along.size(); ++k) written = wall(along[k], along[k + 1]) || written;
      }
    }
  }
  EndFaces();
  if (!written) LeaveOut();
  return true;
}

}  // namespace quilmora
