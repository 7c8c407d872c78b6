// The curve stage's entities with directions or object coordinates, each
// written as itself with its points projected:
// - a direction (an MTEXT's 11, a construction line's 11) is never
//   projected as a point: it is carried
//   to the picture at the entity's own place (its first point), as the step
//   the picture takes along it there;
// - points in object coordinates (a TEXT's 10 and 11, an INSERT's 10...)
//   are taken into the world first;
// - texts (TEXT, MTEXT, ATTRIB, ATTDEF), inserts and shapes lie flat in
//   the picture at their projected insertion point: their extrusion becomes
//   the picture's normal, so that a text drawn on a wall reads upright
//   instead of standing edge-on; their rotation stays their own.

#include <cmath>
#include <string_view>

#include "curves/ocs.h"
#include "run/curve_stage.h"
#include "run/entity_values.h"

namespace quilmora {
namespace {

enum class Role : char { Point, ObjectPoint, Unit, PictureUnit };

struct Oriented {
  std::string_view type;
  bool pictureNormal;  // lies flat in the picture
  Role roles[2];       // of groups 10 and 11; 12 as 11
};

// The kinds handled, by the roles of their groups 10, 11 (and 12).
constexpr Oriented kOriented[] = {
    {"TEXT", true, {Role::ObjectPoint, Role::ObjectPoint}},
    {"ATTRIB", true, {Role::ObjectPoint, Role::ObjectPoint}},
    {"ATTDEF", true, {Role::ObjectPoint, Role::ObjectPoint}},
    {"MTEXT", true, {Role::Point, Role::PictureUnit}},
    {"INSERT", true, {Role::ObjectPoint, Role::ObjectPoint}},
    {"SHAPE", true, {Role::ObjectPoint, Role::ObjectPoint}},
    {"XLINE", false, {Role::Point, Role::Unit}},
    {"RAY", false, {Role::Point, Role::Unit}},
};

const Oriented* FindOriented(std::string_view type) {
  for (const Oriented& o : kOriented) {
    if (o.type == type) return &o;
  }
  return nullptr;
}

Real Length(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

}  // namespace

bool CurveStage::DirectionAt(const Point3& at, const Point3& d, Point3& out) const {
  const Real length = Length(d);
  if (!(length > 0) || !std::isfinite(length)) return false;
  const Point3& c = picture_.params().centre;
  const Real step = 1e-6L * std::max(Length({at.x - c.x, at.y - c.y, at.z - c.z}), Real{1e-30L});
  const Point3 u{d.x / length * step, d.y / length * step, d.z / length * step};
  Point3 ahead, behind, here;
  const bool forward = picture_.Map({at.x + u.x, at.y + u.y, at.z + u.z}, ahead);
  const bool backward = picture_.Map({at.x - u.x, at.y - u.y, at.z - u.z}, behind);
  if (!picture_.Map(at, here)) return false;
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

bool CurveStage::Oriented(std::string_view type) {
  if (FindOriented(type) == nullptr) return false;
  const std::vector<GatheredEntity::Record>& records = entity_.records();
  points_.assign(entity_.groups().size(), Point3{});
  CurveWriter::Roles roles;
  roles.direction.assign(entity_.groups().size(), 0);
  // Every record: an INSERT's attributes are TEXTs of their own.
  for (const GatheredEntity::Record& record : records) {
    const struct Oriented* kind = FindOriented(record.type);
    if (kind == nullptr) continue;
    const curves::ObjectCoordinates ocs = OcsOf(entity_, record);
    Point3 anchor;
    bool anchored = false;
    for (std::size_t i = record.begin + 1; i < record.end; ++i) {
      const GatheredEntity::Item& item = entity_.items()[i];
      if (item.group < 0) continue;
      const auto g = static_cast<std::size_t>(item.group);
      const GatheredEntity::Group& group = entity_.groups()[g];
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
          mapped = picture_.Map(model, points_[g]);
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
    const struct Oriented* kind = FindOriented(records[r].type);
    roles.pictureNormal = kind != nullptr && kind->pictureNormal;
    out_.Rewrite(entity_, r, points_, true, &roles);
  }
  return true;
}

}  // namespace quilmora
