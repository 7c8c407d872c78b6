// The head's $EXTMIN and $EXTMAX in curve mode: the box about the picture
// written, so that a CAD program's zoom to extents shows it. Their values'
// fields are reserved as the head is copied and set when the run ends; a
// model whose picture is empty keeps its own values.

#include "run/curve_stage.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

// Room for any coordinate the writer's field takes.
constexpr std::size_t kExtentWidth = 24;

}  // namespace

bool CurveStage::HeadExtent(const dxf::Tag& tag) {
  const int next = extentNext_;
  extentNext_ = -1;
  if (tag.Is(9)) {
    const std::string_view name = dxf::WithoutTrailingBlanks(tag.valueLine);
    if (name == "$EXTMIN") extentNext_ = 0;
    if (name == "$EXTMAX") extentNext_ = 3;
    return false;
  }
  if (next < 0 || !tag.hasValue || !tag.Is(10 + 10 * (next % 3))) return false;
  if (next % 3 < 2) extentNext_ = next + 1;
  Extent& extent = extents_[next];
  if (extent.reserved || tag.valueLine.size() > kExtentWidth) return false;
  extent.read.assign(dxf::ValueWord(tag.valueLine));
  writer_.CopyStreamLine(tag.codeLine);
  extent.field = writer_.ReserveField(kExtentWidth);
  extent.reserved = true;
  return true;
}

void CurveStage::SetExtents() {
  Point3 low, high;
  const bool any = out_.Extents(low, high);
  const Real values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
  for (int i = 0; i < 6; ++i) {
    if (!extents_[i].reserved) continue;
    writer_.SetField(extents_[i].field, any ? RealToFieldText(values[i], 14, 6) : extents_[i].read);
  }
}

}  // namespace quilmora
