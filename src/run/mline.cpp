// Curve mode's projection of its MLINE: each of its element lines is drawn through the
// vertices (11), each point moved from its vertex along the vertex's miter
// direction (13) by the element's first parameter (41, its offset, which
// the entity stores scaled), and the lines cut as polylines in perspective.
// A closed MLINE (71 bit 2) returns to its first vertex; the element's
// other parameters (its breaks) and the fill are not drawn.

#include <cmath>
#include <vector>

#include "run/curve_projection.h"
#include "textio/real_format.h"

namespace quilmora {

using entities::GatheredEntity;

void CurveProjection::Mline() {
  const GatheredEntity::Record& record = entity_->records()[0];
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
    const GatheredEntity::Item& item = entity_->items()[i];
    if (item.group >= 0) {
      const GatheredEntity::Group& group = entity_->groups()[static_cast<std::size_t>(item.group)];
      Point3 p = group.point;
      if (group.flat) p.z = 0;
      if (item.tag.Is(11)) {
        vertices.push_back({p, {0, 0, 0}, {}});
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
      vertices.back().offsets.push_back(0);
    }
    if (tag.Is(75)) parameters = 0;
    // A 41 outside a list (before the vertex's first 74, or past its count)
    // is no parameter.
    if (tag.Is(41) && parameters > 0) {
      --parameters;
      if (first && ParseRealWord(dxf::ValueWord(tag.valueLine), real) && std::isfinite(real)) {
        vertices.back().offsets.back() = real;
      }
      first = false;
    }
  }
  if (vertices.size() < 2 || elements < 1) {
    PointByPoint(false);
    return;
  }
  const bool closed = (flags & 2) != 0;
  const auto at = [&](const Vertex& v, std::size_t element) {
    const Real offset = element < v.offsets.size() ? v.offsets[element] : 0;
    return Point3{v.point.x + v.miter.x * offset, v.point.y + v.miter.y * offset, v.point.z + v.miter.z * offset};
  };
  out_.TakeSource(*entity_, 0);
  bool written = false;
  std::vector<Point3> line(vertices.size());
  for (std::size_t e = 0; e < static_cast<std::size_t>(elements); ++e) {
    for (std::size_t i = 0; i < vertices.size(); ++i) line[i] = at(vertices[i], e);
    chain_.Begin();
    chain_.AddPath(line, closed);
    chain_.End(closed);
    written = WriteChain(false) || written;
  }
  if (!written) LeaveOut();
}

}  // namespace quilmora
