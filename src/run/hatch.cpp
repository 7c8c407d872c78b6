// Curve mode's projection of its HATCH: its boundary paths
// (entities::DecodeHatch), written as closed 3D polylines on its layer; the
// fill (pattern or solid) is not drawn, and the run's summary counts the
// hatches so drawn (one whose every path lies behind the eye is left out,
// and counted so). A hatch whose paths cannot be read is copied unchanged
// and counted as such.

#include "entities/entity_decoders.h"
#include "run/curve_projection.h"

namespace quilmora {

void CurveProjection::Hatch() {
  if (!entities::DecodeHatch(*entity_, loops_)) {
    ++counts_.copied[std::string(entity_->type())];
    CopyUnchanged();
    return;
  }
  out_.TakeSource(*entity_, 0);
  bool written = false;
  for (const entities::Path& loop : loops_) {
    if (loop.empty()) continue;
    ChainPath(loop);
    written = WriteChain(false) || written;
  }
  if (written) ++counts_.hatches;
  else LeaveOut();
}

}  // namespace quilmora
