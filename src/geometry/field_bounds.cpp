/*
 * Gives, from a kind's family, the widest field of view it can measure and, from a mapping, how
 * far from the centre a point seen at a given angle lands.
 */
#include "geometry/field_bounds.h"

#include <cmath>
#include <numbers>

#include "geometry/angles.h"

namespace quilmora {

Real FieldAlongBoundDegrees() { return Degrees(2 * std::atan(Real{100})); }

FieldBounds FieldBoundsOf(ProjectionKind kind) {
  const ProjectionKindEntry* entry = FindProjectionKind(kind);
  if (entry == nullptr) return {};
  switch (entry->family) {
    case ProjectionFamily::Sphere: return {180, 0, false};
    case ProjectionFamily::VerticalCylinder: return {360, FieldAlongBoundDegrees(), true};
    case ProjectionFamily::HorizontalCylinder: return {FieldAlongBoundDegrees(), 360, true};
    case ProjectionFamily::Circles: break;
  }
  return {180, 180, true};
}

// For radius 1 and an angle of pi/2 the cases give 1, 2 and about 1.571 in turn, and the chord, by
// the last return, about 1.414.
Real MappedReach(ProjectionMapping mapping, Real radius, Real angle) {
  switch (mapping) {
    case ProjectionMapping::Orthographic: return radius * std::sin(angle);
    case ProjectionMapping::Stereographic: return 2 * radius * std::tan(angle / 2);
    case ProjectionMapping::Developed: return radius * angle;
    case ProjectionMapping::ChordTransfer: break;
  }
  return 2 * radius * std::sin(angle / 2);
}

}  // namespace quilmora
