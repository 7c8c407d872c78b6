#pragma once

// The run's pipeline without a file: the stages of the run with `state`'s
// settings (its curve mode among them) over the model at `inputPath`, into
// an output tee with no writer and `sink` behind it. Nothing is written;
// `sink` sees the entity stream the run would write, with the values as
// the run's own picture takes them (PictureValues): a preview is the
// picture sink here. A model that cannot be read stops as every read does.

#include <string>

#include "dxf/entity_assembler.h"
#include "params/working_state.h"
#include "run/run_events.h"

namespace quilmora {

// `tolerance` as for RunStages (curve mode's).
DxfRunSummary RunWithoutFile(const WorkingState& state, Real tolerance, const std::string& inputPath,
                             dxf::EntityHandler& sink);

}  // namespace quilmora
