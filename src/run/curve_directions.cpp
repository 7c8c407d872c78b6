// Curve mode's projection of its entities with directions or object
// coordinates, each written as itself with its points projected:
// - a direction (an MTEXT's 11, a construction line's 11) is never
//   projected as a point: it is carried
//   to the picture at the entity's own place (its first point), as the step
//   the picture takes along it there;
// - points in object coordinates (a TEXT's 10 and 11, an INSERT's 10...)
//   are taken into the world first;
// - texts (TEXT, MTEXT, ATTRIB, ATTDEF), inserts and shapes lie flat in
//   the picture at their projected insertion point: their extrusion becomes
//   the picture's normal, so that a text drawn on a wall reads upright
//   instead of standing edge-on;
// - a text or a shape takes the picture's size and direction where it
//   stands: with b its baseline and u its up direction in the world (from
//   its object coordinates and rotation, through its block's map), and
//   |P(v)| the length in the picture's plane of the picture of a short step
//   along v at the insertion point, divided by the step's length, its
//   height (40) becomes h |P(u)|, its width factor (41) w |P(b)| / |P(u)|,
//   its rotation (50) the angle of P(b); an MTEXT's height h |P(u)|, its
//   box width (41) w |P(b)|, its direction (11) P(b) made a unit (its
//   rotation, without one, the angle of P(b)). A value the entity does not
//   give is written only where it differs from its default. The oblique
//   angle (51) stays as it was, and so do the heights an MTEXT's own
//   formatting gives inside its text.

#include <cmath>
#include <numbers>
#include <string_view>

#include "curves/ocs.h"
#include "curves/point_math.h"
#include "geometry/angles.h"
#include "run/curve_projection.h"
#include "entities/entity_values.h"
#include "textio/real_format.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::FindTag;
using entities::RealOf;
using entities::OcsOf;
using entities::PointOf;
namespace {

using entities::Kind;
using Role = entities::PointRole;

// The roles of its groups 10, 11 (and 12), from the kinds' table; none for
// a kind not drawn so.
const entities::Orientation* FindOriented(Kind kind) {
  const entities::Orientation& orientation = entities::OrientationOf(kind);
  return orientation.oriented ? &orientation : nullptr;
}

using curves::Cross;
using curves::Length;

// A value as written in place of the entity's own: in the file's own
// precision, 6 decimals, as its coordinates are.
std::string ValueText(Real value) {
  char text[kRealFieldCapacity];
  return std::string(text, RealToFieldChars(text, value, 0, 6));
}
// The defaults, as written.
const std::string& TextOfOne() {
  static const std::string text = ValueText(1);
  return text;
}
const std::string& TextOfZero() {
  static const std::string text = ValueText(0);
  return text;
}

// An angle of the picture's plane in degrees, from 0 up to 360.
std::string AngleText(const Point3& direction) {
  static const std::string full = ValueText(360);
  Real degrees = std::atan2(direction.y, direction.x) * kDegreesPerRadian;
  if (degrees < 0) degrees += 360;
  std::string text = ValueText(degrees);
  if (text == full) text = TextOfZero();
  return text;
}

}  // namespace

bool CurveProjection::GlyphValues(const GatheredEntity::Record& record, const curves::ObjectCoordinates& ocs,
                             const Point3& anchor, std::vector<CurveWriter::Value>& values) const {
  values.clear();
  const bool mtext = record.kind == Kind::MText;
  const bool given50 = FindTag(*entity_, record, 50) != nullptr;
  const Real rotation = RealOf(*entity_, record, 50, 0) / kDegreesPerRadian;
  // The baseline and up directions in the world, of unit length before the
  // block's map.
  Point3 baseline = ocs.ToWorld({std::cos(rotation), std::sin(rotation), 0});
  Point3 up = ocs.ToWorld({-std::sin(rotation), std::cos(rotation), 0});
  Point3 direction;
  const bool directed = mtext && PointOf(*entity_, record, 11, direction);
  if (directed) {
    // An MTEXT's direction, made square to its extrusion.
    const Point3 z = ocs.ToWorld({0, 0, 1});
    const Real along = direction.x * z.x + direction.y * z.y + direction.z * z.z;
    direction = {direction.x - along * z.x, direction.y - along * z.y, direction.z - along * z.z};
    const Real length = Length(direction);
    if (!(length > 0) || !std::isfinite(length)) return false;
    baseline = {direction.x / length, direction.y / length, direction.z / length};
    up = Cross(z, baseline);
  }
  Point3 b, u;
  if (!DirectionAt(anchor, placement_.ApplyToDirection(baseline), b) ||
      !DirectionAt(anchor, placement_.ApplyToDirection(up), u)) {
    return false;
  }
  const Real alongBaseline = std::hypot(b.x, b.y);
  const Real alongUp = std::hypot(u.x, u.y);
  if (!(alongBaseline > 0) || !(alongUp > 0) || !std::isfinite(alongBaseline) || !std::isfinite(alongUp)) {
    return false;
  }
  const auto scaled = [&](std::int32_t code, Real scale) {
    Real value = 0;
    const dxf::Tag* tag = FindTag(*entity_, record, code);
    if (tag == nullptr || !ParseRealWord(dxf::ValueWord(tag->valueLine), value) || !std::isfinite(value)) return;
    values.push_back({code, ValueText(value * scale)});
  };
  scaled(40, alongUp);
  if (mtext) {
    scaled(41, alongBaseline);  // the box's width
    scaled(46, alongUp);        // its height, where given
    scaled(42, alongBaseline);  // the width and height of the text as last drawn
    scaled(43, alongUp);
  } else {
    const dxf::Tag* given41 = FindTag(*entity_, record, 41);
    const Real factor = RealOf(*entity_, record, 41, 1) * alongBaseline / alongUp;
    const std::string text = ValueText(factor);
    if (given41 != nullptr || text != TextOfOne()) values.push_back({41, text});
  }
  if (!directed) {
    const std::string angle = AngleText(b);
    if (given50 || angle != TextOfZero()) values.push_back({50, angle});
  }
  return true;
}

bool CurveProjection::DirectionAt(const Point3& at, const Point3& d, Point3& out) const {
  const Real length = Length(d);
  if (!(length > 0) || !std::isfinite(length)) return false;
  const Point3& c = view_.params().centre;
  const Real step = 1e-6L * std::max(Length({at.x - c.x, at.y - c.y, at.z - c.z}), Real{1e-30L});
  const Point3 u{d.x / length * step, d.y / length * step, d.z / length * step};
  Point3 ahead, behind, here;
  const bool forward = view_.Map({at.x + u.x, at.y + u.y, at.z + u.z}, ahead);
  const bool backward = view_.Map({at.x - u.x, at.y - u.y, at.z - u.z}, behind);
  if (!view_.Map(at, here)) return false;
  if (!forward && !backward) return false;
  const Point3 from = backward ? behind : here;
  const Point3 to = forward ? ahead : here;
  const Real span = (forward ? step : 0) + (backward ? step : 0);
  Point3 v{(to.x - from.x) / span * length, (to.y - from.y) / span * length, (to.z - from.z) / span * length};
  if (out_.flat()) v.z = 0;
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  out = v;
  return true;
}

bool CurveProjection::Oriented(Kind entityKind) {
  if (FindOriented(entityKind) == nullptr) return false;
  const std::vector<GatheredEntity::Record>& records = entity_->records();
  points_.assign(entity_->groups().size(), Point3{});
  CurveWriter::Roles roles;
  roles.direction.assign(entity_->groups().size(), 0);
  // Every record: an INSERT's attributes are TEXTs of their own.
  for (const GatheredEntity::Record& record : records) {
    const entities::Orientation* kind = FindOriented(record.kind);
    if (kind == nullptr) continue;
    const curves::ObjectCoordinates ocs = OcsOf(*entity_, record);
    Point3 anchor;
    bool anchored = false;
    for (std::size_t i = record.begin + 1; i < record.end; ++i) {
      const GatheredEntity::Item& item = entity_->items()[i];
      if (item.group < 0) continue;
      const auto g = static_cast<std::size_t>(item.group);
      const GatheredEntity::Group& group = entity_->groups()[g];
      if (group.flat && !group.hasY) continue;
      Point3 model = group.point;
      if (group.flat) model.z = 0;
      const std::int32_t code = item.tag.code;
      const Role role = code == 10 ? kind->roles[0] : (code == 11 || code == 12) ? kind->roles[1] : Role::Point;
      bool mapped = false;
      switch (role) {
        case Role::Point:
        case Role::ObjectPoint:
          if (role == Role::ObjectPoint) model = ocs.ToWorld(model);
          model = placement_.Apply(model);  // inside a block, where its INSERT puts it
          mapped = view_.Map(model, points_[g]);
          if (code == 10) {
            anchor = model;
            anchored = true;
          }
          break;
        case Role::Unit:
        case Role::PictureUnit: {
          roles.direction[g] = 1;
          Point3 v;
          mapped = anchored && DirectionAt(anchor, placement_.ApplyToDirection(model), v);
          if (role == Role::PictureUnit) v.z = 0;
          if (mapped) {
            const Real length = Length(v);
            // A unit direction stays one; a text's lies in the picture, X
            // where the picture keeps none.
            v = length > 0 ? Point3{v.x / length, v.y / length, v.z / length} : Point3{1, 0, 0};
          }
          points_[g] = v;
          break;
        }
      }
      if (!mapped) {
        LeaveOut();
        return true;
      }
    }
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    const entities::Orientation* kind = FindOriented(records[r].kind);
    roles.pictureNormal = kind != nullptr && kind->pictureNormal;
    roles.values.clear();
    if (kind != nullptr && entities::IsGlyph(records[r].kind)) {
      Point3 at;
      // The insertion point in the world, where its block puts it.
      if (PointOf(*entity_, records[r], 10, at)) {
        const curves::ObjectCoordinates ocs = OcsOf(*entity_, records[r]);
        if (records[r].kind != Kind::MText) at = ocs.ToWorld(at);
        GlyphValues(records[r], ocs, placement_.Apply(at), roles.values);
      }
    }
    out_.Rewrite(*entity_, r, points_, true, &roles);
  }
  return true;
}

}  // namespace quilmora
