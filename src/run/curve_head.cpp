/*
 * Picks a few header values out of the stream of head tags and puts off writing them until the
 * run's results are known. Take goes tag by tag, remembering from a variable's name (code 9) which
 * value should follow; Finish then fills whatever was reserved, so it has to come after the last
 * Take.
 */
#include "run/curve_head.h"

#include "textio/real_format.h"

namespace quilmora {
namespace {

// Room for any coordinate the writer's field takes.
constexpr std::size_t kExtentWidth = 24;

}  // namespace

bool CurveHead::Take(const dxf::Tag& tag) {
  if (hook_ != nullptr && hook_->Take(tag)) return true;
  if (seedNext_ && tag.Is(5) && tag.hasValue) {
    seedNext_ = false;
    hasSeed_ = true;
    writer_.CopyStreamLine(tag.codeLine);
    seedField_ = writer_.ReserveField(16);
    return true;
  }
  seedNext_ = tag.Is(9) && dxf::WithoutTrailingBlanks(tag.valueLine) == "$HANDSEED";
  return Extent(tag);
}

bool CurveHead::Extent(const dxf::Tag& tag) {
  const int next = extentNext_;
  // Cleared first, so a tag out of sequence ends the wait for the remaining coordinates.
  extentNext_ = -1;
  if (tag.Is(9)) {
    const std::string_view name = dxf::WithoutTrailingBlanks(tag.valueLine);
    if (name == "$EXTMIN") extentNext_ = 0;
    if (name == "$EXTMAX") extentNext_ = 3;
    return false;
  }
  // Index 4, $EXTMAX's Y, gives 4 % 3 = 1 and so expects code 20.
  if (next < 0 || !tag.hasValue || !tag.Is(10 + 10 * (next % 3))) return false;
  if (next % 3 < 2) extentNext_ = next + 1;
  Field& extent = extents_[next];
  // A repeated or overlong value goes back to the caller to copy, yet the coordinate after it is
  // still expected.
  if (extent.reserved || tag.valueLine.size() > kExtentWidth) return false;
  extent.read.assign(dxf::ValueWord(tag.valueLine));
  writer_.CopyStreamLine(tag.codeLine);
  extent.field = writer_.ReserveField(kExtentWidth);
  extent.reserved = true;
  return true;
}

void CurveHead::Finish(std::string_view seed, bool any, const Point3& low, const Point3& high) {
  if (hasSeed_) writer_.SetField(seedField_, seed);
  const Real values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
  for (int i = 0; i < 6; ++i) {
    if (!extents_[i].reserved) continue;
    writer_.SetField(extents_[i].field, any ? RealToFieldText(values[i], 14, 6) : extents_[i].read);
  }
}

}  // namespace quilmora
