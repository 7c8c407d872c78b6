/*
 * Reads single values out of one record of a gathered entity: integers, reals, points, a face's
 * corners and the object coordinates. Plain tags and coordinate groups share one item list, told
 * apart by the sign of the item's group index: FindTag takes the negative ones, PointOf the
 * others. Both scans start after the record's first item, and the first match decides, even when
 * its value then turns out unusable.
 */
#include "entities/entity_values.h"

#include <cmath>

#include "entities/face_corners.h"
#include "textio/real_format.h"

namespace quilmora::entities {

const dxf::Tag* FindTag(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code) {
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0 && item.tag.Is(code)) return &item.tag;
  }
  return nullptr;
}

std::int32_t IntegerOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code,
                       std::int32_t otherwise) {
  const dxf::Tag* tag = FindTag(entity, record, code);
  std::int32_t value = 0;
  if (tag == nullptr || !ParseIntegerWord(dxf::ValueWord(tag->valueLine), value)) return otherwise;
  return value;
}

Real RealOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code, Real otherwise) {
  const dxf::Tag* tag = FindTag(entity, record, code);
  Real value = 0;
  if (tag == nullptr || !ParseRealWord(dxf::ValueWord(tag->valueLine), value) || !std::isfinite(value)) {
    return otherwise;
  }
  return value;
}

// A missing value counts as readable, as the caller's default then stands; false means one was
// given that RealOf would silently replace by its default.
bool RealReadable(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code) {
  const dxf::Tag* tag = FindTag(entity, record, code);
  Real value = 0;
  return tag == nullptr || (ParseRealWord(dxf::ValueWord(tag->valueLine), value) && std::isfinite(value));
}

curves::ObjectCoordinates OcsOf(const GatheredEntity& entity, const GatheredEntity::Record& record) {
  // Each component falls back by itself: none given makes (0, 0, 1), 210 = 1 alone makes (1, 0,
  // 1).
  return curves::ObjectCoordinates(
      {RealOf(entity, record, 210, 0), RealOf(entity, record, 220, 0), RealOf(entity, record, 230, 1)});
}

bool PointOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::int32_t code, Point3& point) {
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0 || !item.tag.Is(code)) continue;
    const GatheredEntity::Group& group = entity.groups()[static_cast<std::size_t>(item.group)];
    // Without its y a flat group is no point, and the caller's point stays as it was.
    if (group.flat && !group.hasY) return false;
    point = group.point;
    if (group.flat) point.z = 0;
    return true;
  }
  return false;
}

bool CornersOf(const GatheredEntity& entity, const GatheredEntity::Record& record, std::array<Point3, 4>& corners) {
  // Bit k stands for code 10 + k: codes 10 to 12 alone make 7, and FaceCorner then names the
  // corner copied into the fourth. On false, some corners may already be overwritten.
  unsigned read = 0;
  for (int k = 0; k < 4; ++k) {
    if (PointOf(entity, record, 10 + k, corners[static_cast<std::size_t>(k)])) read |= 1u << k;
  }
  if (!HasFaceCorners(read)) return false;
  // Corners 0 to 2 stand for themselves.
  if (const int fourth = FaceCorner(read, 3); fourth != 3) corners[3] = corners[static_cast<std::size_t>(fourth)];
  return true;
}

}  // namespace quilmora::entities
