#pragma once

// The values of a gathered entity's record that the curve stage decodes:
// a plain tag by its code, as an integer, a real or a point, and the
// record's object coordinate system.

#include <array>
#include <cstdint>

#include "curves/ocs.h"
#include "dxf/tag.h"
#include "entities/gathered_entity.h"

namespace quilmora::entities {

// The first plain tag of a record with `code`.
const dxf::Tag* FindTag(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code);
// Its value, or `otherwise` without one that reads (a finite one, for reals).
std::int32_t IntegerOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code,
                       std::int32_t otherwise);
Real RealOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code, Real otherwise);
// Whether the record has no tag of `code`, or one whose value reads as a
// finite real: a value given but unreadable is not taken for the default.
bool RealReadable(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code);
// The extrusion (210, 220, 230) as an object coordinate system.
curves::ObjectCoordinates OcsOf(const GatheredEntity& entity, const GatheredEntity::Record& record);
// The point of the record's first group with `code`, Z 0 when the group has
// none; false without a group with at least X and Y.
bool PointOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code, Point3& point);

// The corners of a face (groups 10 to 13) by the rule of
// entities/face_corners.h; false without the first three.
bool CornersOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::array<Point3, 4>& corners);

}  // namespace quilmora::entities
