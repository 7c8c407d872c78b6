// Curve mode's projection of its entities along curves of their own: each decoded into
// curves of the model along their parameter (src/curves/conic.h) and
// straight edges, chained, and written as 3D POLYLINEs.

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "curves/conic.h"
#include "curves/spline.h"
#include "run/curve_projection.h"
#include "entities/entity_values.h"
#include "textio/real_format.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::IntegerOf;
using entities::RealOf;
using entities::RealReadable;
using entities::OcsOf;
using entities::PointOf;
namespace {

// A polyline's vertex in its object coordinates, with the bulge of the
// segment it begins.
struct BulgedVertex {
  Point3 point;
  Real bulge = 0;
};

// The chain of a polyline's vertices in the object coordinates `ocs`.
void ChainVertices(curves::EdgeChain& chain, const curves::ObjectCoordinates& ocs,
                   const std::vector<BulgedVertex>& vertices, bool closed) {
  chain.Begin();
  const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const BulgedVertex& a = vertices[i];
    const BulgedVertex& b = vertices[(i + 1) % vertices.size()];
    const bool same = a.point.x == b.point.x && a.point.y == b.point.y;
    if (a.bulge != 0 && !same) {
      chain.AddCurve(curves::Conic::Bulge(ocs, a.point, b.point, a.bulge));
    } else {
      chain.Add(ocs.ToWorld(a.point), ocs.ToWorld(b.point));
    }
  }
  chain.End(closed);
}

bool AnyBulge(const std::vector<BulgedVertex>& vertices) {
  for (const BulgedVertex& v : vertices) {
    if (v.bulge != 0) return true;
  }
  return false;
}

}  // namespace

bool CurveProjection::CurveEntity(entities::Kind kind) {
  switch (kind) {
    case entities::Kind::Circle: return Conic(true, false);
    case entities::Kind::Arc: return Conic(false, false);
    case entities::Kind::Ellipse: return Conic(false, true);
    case entities::Kind::LwPolyline: return BulgedLwPolyline();
    case entities::Kind::Polyline: return BulgedPolyline();
    case entities::Kind::Spline: return SplineEntity();
    default: return Oriented(kind);
  }
}

void CurveProjection::WriteCurveChain() {
  out_.TakeSource(*entity_, 0);
  if (!WriteChain(false)) LeaveOut();
}

bool CurveProjection::Conic(bool circle, bool ellipse) {
  const GatheredEntity::Record& record = entity_->records()[0];
  Point3 centre;
  if (!PointOf(*entity_, record, 10, centre)) return false;
  const Point3 extrusion{RealOf(*entity_, record, 210, 0), RealOf(*entity_, record, 220, 0),
                         RealOf(*entity_, record, 230, 1)};
  std::optional<curves::Conic> conic;
  // Angles or parameters that do not read make no curve.
  const std::int32_t fromCode = ellipse ? 41 : 50;
  if (!circle && (!RealReadable(*entity_, record, fromCode) || !RealReadable(*entity_, record, fromCode + 1))) {
    return false;
  }
  if (ellipse) {
    // The major axis is a direction from the centre, never a point.
    Point3 major;
    const Real ratio = RealOf(*entity_, record, 40, 1);
    if (!PointOf(*entity_, record, 11, major) || !(ratio > 0 && ratio <= 1)) return false;
    if (major.x == 0 && major.y == 0 && major.z == 0) return false;
    conic = curves::Conic::Ellipse(centre, major, extrusion, ratio, RealOf(*entity_, record, 41, 0),
                                   RealOf(*entity_, record, 42, 2 * std::numbers::pi_v<Real>));
  } else {
    const Real radius = RealOf(*entity_, record, 40, 0);
    if (!(radius > 0)) return false;
    const Real from = circle ? 0 : RealOf(*entity_, record, 50, 0);
    const Real to = circle ? 360 : RealOf(*entity_, record, 51, 360);
    conic = curves::Conic::DegreeArc(curves::ObjectCoordinates(extrusion), centre, radius, from, to);
  }
  chain_.Begin();
  chain_.AddCurve(*conic);
  chain_.End(conic->whole());
  WriteCurveChain();
  return true;
}

bool CurveProjection::BulgedLwPolyline() {
  const GatheredEntity::Record& record = entity_->records()[0];
  const Real elevation = RealOf(*entity_, record, 38, 0);
  std::vector<BulgedVertex> vertices;
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group >= 0 && item.tag.Is(10)) {
      const GatheredEntity::Group& group = entity_->groups()[static_cast<std::size_t>(item.group)];
      vertices.push_back({{group.point.x, group.point.y, elevation}, 0});
    } else if (item.group < 0 && item.tag.Is(42) && !vertices.empty()) {
      Real bulge = 0;
      if (ParseRealWord(dxf::ValueWord(item.tag.valueLine), bulge) && std::isfinite(bulge)) {
        vertices.back().bulge = bulge;
      }
    }
  }
  if (vertices.size() < 2 || !AnyBulge(vertices)) return false;
  ChainVertices(chain_, OcsOf(*entity_, record), vertices, (IntegerOf(*entity_, record, 70, 0) & 1) != 0);
  WriteCurveChain();
  return true;
}

bool CurveProjection::BulgedPolyline() {
  const std::vector<GatheredEntity::Record>& records = entity_->records();
  const GatheredEntity::Record& head = records[0];
  const std::int32_t flags = IntegerOf(*entity_, head, 70, 0);
  // Only a 2D polyline has bulges.
  if ((flags & (8 | 16 | 64)) != 0) return false;
  Point3 dummy;
  const Real elevation = PointOf(*entity_, head, 10, dummy) ? dummy.z : 0;
  std::vector<BulgedVertex> vertices;
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].kind != entities::Kind::Vertex) continue;
    // Spline frame points (16) are not on the curve.
    if ((IntegerOf(*entity_, records[r], 70, 0) & 16) != 0) continue;
    BulgedVertex v;
    if (!PointOf(*entity_, records[r], 10, v.point)) v.point = Point3{};
    v.point.z = elevation;
    v.bulge = RealOf(*entity_, records[r], 42, 0);
    vertices.push_back(v);
  }
  if (vertices.size() < 2 || !AnyBulge(vertices)) return false;
  ChainVertices(chain_, OcsOf(*entity_, head), vertices, (flags & 1) != 0);
  WriteCurveChain();
  return true;
}

bool CurveProjection::SplineEntity() {
  const GatheredEntity::Record& record = entity_->records()[0];
  std::vector<Point3> control, fit;
  std::vector<Real> knots, weights;
  Point3 tangents[2];
  bool hasTangent[2] = {false, false};
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group < 0) {
      if (!item.tag.Is(40) && !item.tag.Is(41)) continue;
      Real value = 0;
      if (!ParseRealWord(dxf::ValueWord(item.tag.valueLine), value) || !std::isfinite(value)) return false;
      (item.tag.Is(40) ? knots : weights).push_back(value);
      continue;
    }
    const GatheredEntity::Group& group = entity_->groups()[static_cast<std::size_t>(item.group)];
    if (group.flat) continue;
    const std::int32_t code = item.tag.code;
    if (code == 10) control.push_back(group.point);
    if (code == 11) fit.push_back(group.point);
    if (code == 12 || code == 13) {
      // The ends' tangents are directions, never points.
      tangents[code - 12] = group.point;
      hasTangent[code - 12] = true;
    }
  }
  curves::Spline spline;
  if (!control.empty()) {
    if (!spline.SetControl(IntegerOf(*entity_, record, 71, 3), std::move(control), std::move(knots),
                           std::move(weights))) {
      return false;
    }
  } else {
    const bool given = hasTangent[0] && hasTangent[1];
    if (!spline.SetFit(fit, given ? &tangents[0] : nullptr, given ? &tangents[1] : nullptr)) return false;
  }
  const Point3 first = spline.At(spline.from());
  const Point3 last = spline.At(spline.to());
  const Real scale = 1 + std::fabs(first.x) + std::fabs(first.y) + std::fabs(first.z);
  const bool closed = std::fabs(first.x - last.x) + std::fabs(first.y - last.y) + std::fabs(first.z - last.z) <=
                      1e-12L * scale;
  chain_.Begin();
  chain_.AddCurve(spline);
  chain_.End(closed);
  WriteCurveChain();
  return true;
}

}  // namespace quilmora
