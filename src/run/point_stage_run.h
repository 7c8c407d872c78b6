#pragma once

// The default mode's run of the point stage, with or without an aim, and
// how any run's input ended: one body for the pipeline (run_pipeline.cpp)
// and the aimed stage's own unit (aimed_point_stage.cpp), which is built
// apart so that the stage without an aim keeps its code as it was.

#include <string>

#include "dxf/entity_assembler.h"
#include "dxf/tag_stream.h"
#include "params/working_state.h"
#include "run/projection_stage.h"
#include "run/run_events.h"

namespace quilmora {

// How the input ended: with the model's end, or cut short where its
// readable content ends.
inline void TakeEnd(const dxf::AssemblyCounts& assembled, const dxf::TagStream& stream, DxfRunSummary& summary) {
  if (assembled.endFound) return;
  if (stream.endedByMarker()) {
    summary.cut = DxfRunSummary::Cut::AtEndMarker;
    summary.cutLine = stream.endMarkerLine();
  } else {
    summary.cut = DxfRunSummary::Cut::AtDataEnd;
    summary.cutLine = stream.lastLine();
  }
}

// The point stage over `stream` into `output` with `state`'s parameters
// (and, when kAimed, its aim); its counts and the input's end in the
// summary.
template <bool kAimed, typename Output>
DxfRunSummary RunPointStage(const WorkingState& state, dxf::TagStream& stream, const std::string& inputName,
                            Output& output, TextFile* listing, dxf::ReadProgress* progress) {
  DxfRunSummary summary;
  ProjectionStage<Output, kAimed> stage(state.params, output, listing, inputName, state.aim);
  const dxf::AssemblyCounts assembled = dxf::EntityAssembler(stream, inputName, nullptr, progress).Run(stage);
  summary.pointCount = stage.counts().points;
  summary.notTransformed = stage.counts().notTransformed;
  summary.entitySectionFound = assembled.entitySectionFound;
  summary.entities = assembled.entities;
  TakeEnd(assembled, stream, summary);
  return summary;
}

}  // namespace quilmora
