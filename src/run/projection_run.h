#pragma once

// The run's entry point: one projection run from the working state, the
// history record, the point listing when it is switched on, and the output
// model, made in one pass over the input through the pipeline of
// run_pipeline.h. Every failure ends the program through
// UnrecoverableErrorStop.

#include "params/working_state.h"
#include "run/run_events.h"
#include "run/run_pipeline.h"

namespace quilmora::dxf {
class EntityHandler;
}

namespace quilmora {

// `outputSink`, when given, sees the output model's entity stream as it is
// written, through the output tee (dxf/output_tee.h): a picture of the run,
// say.
DxfRunSummary TransformDxf(WorkingState& state, RunEvents& events, dxf::EntityHandler* outputSink = nullptr);

}  // namespace quilmora
