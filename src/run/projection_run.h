#pragma once

// One projection run from the working state: the history record, the point
// listing when it is switched on, and the output model, made in one pass
// over the input by the tag stream, the entity assembler, the projection
// stage and the writers. Every failure ends the program through
// UnrecoverableErrorStop.

#include "params/working_state.h"
#include "run/run_events.h"

namespace quilmora::dxf {
class EntityHandler;
}

namespace quilmora {

// The tolerance of a curve-mode run: the one set, or the default.
Real CurveTolerance(const WorkingState& state);

// `outputSink`, when given, sees the output model's entity stream as it is
// written (ProjectionStage::SetOutputSink): a picture of the run, say.
DxfRunSummary TransformDxf(WorkingState& state, RunEvents& events, dxf::EntityHandler* outputSink = nullptr);

}  // namespace quilmora
