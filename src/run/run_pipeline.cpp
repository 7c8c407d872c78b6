#include "run/run_pipeline.h"

#include <optional>
#include <type_traits>

#include "curves/view_map.h"
#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "dxf/model_closer.h"
#include "run/curve_progress.h"
#include "run/aimed_point_stage.h"
#include "run/curve_stage.h"
#include "run/hidden_lines.h"
#include "run/point_stage_run.h"

namespace quilmora {
namespace {

// Curve mode's stage writes through the output interface whatever the
// output is.
// `bytes`: the output is the DXF writer alone (no picture follows it).
DxfRunSummary RunCurveStage(const WorkingState& state, Real tolerance, dxf::TagStream& stream,
                            const std::string& inputName, dxf::TagOutput& output, dxf::DxfWriter* bytes,
                            TextFile* listing, dxf::ReadProgress* progress) {
  DxfRunSummary summary;
  summary.curveMode = true;
  summary.tolerance = tolerance;
  // A model cut short gets its end, so that its output still loads.
  dxf::ModelCloser closer(output);
  CurveStage stage(state.params, tolerance, closer, listing);
  stage.SetInputName(inputName);
  stage.SetFlat(state.curves.flat);
  stage.SetFaces(state.curves.faces);
  stage.SetFieldOfView(state.curves.fieldOfView);
  stage.SetAim(state.aim);
  if (state.curves.guides) stage.SetGuides(state.curves.guideStep, state.curves.fieldOfView, state.aim);
  stage.SetMaxEntities(state.curves.maxEntities);
  // Hidden lines: a first pass over the input for its surfaces, on the
  // first part of the progress scale.
  HiddenLineRun hidden(state, tolerance, inputName, stage, progress, InputBytes(state));
  // The progress follows the expansions too.
  std::optional<CurveProgress> work;
  if (progress != nullptr) stage.SetProgress(&work.emplace(*hidden.progress(), InputBytes(state)));
  dxf::EntityAssembler assembler(stream, inputName, nullptr, work ? &*work : progress);
  stage.SetThreads(state.threads, bytes, &closer);
  dxf::AssemblyCounts assembled;
  try {
    assembled = hidden.on() ? assembler.Run(hidden.handler()) : assembler.Run(stage);
  } catch (...) {
    // What came before the failure is written first, as on one thread.
    stage.FinishBeforeFailure();
    throw;
  }
  stage.Finish();
  TakeEnd(assembled, stream, summary);
  if (summary.cut != DxfRunSummary::Cut::None) closer.Close();
  const CurveCounts counts = stage.counts();
  summary.pointCount = counts.points;
  summary.notTransformed = counts.notTransformed;
  summary.entitiesWritten = counts.entitiesWritten;
  summary.verticesWritten = counts.verticesWritten;
  summary.leftOut = counts.leftOut;
  summary.copied = counts.copied;
  summary.undefinedBlocks = counts.undefinedBlocks;
  summary.hatches = counts.hatches;
  summary.malformed = counts.malformed;
  summary.entitySectionFound = assembled.entitySectionFound;
  // Curve mode counts entities as a CAD program does: a POLYLINE with its
  // vertices is one.
  summary.entities = counts.entitiesRead;
  return summary;
}

}  // namespace

Real CurveTolerance(const WorkingState& state) {
  return state.curves.tolerance > 0 ? state.curves.tolerance : curves::ViewMap::DefaultTolerance(state.params.radius);
}

template <typename Output>
DxfRunSummary RunStages(const WorkingState& state, Real tolerance, dxf::TagStream& stream,
                        const std::string& inputName, Output& output, TextFile* listing,
                        dxf::ReadProgress* progress) {
  DxfRunSummary summary;
  if (state.curves.on) {
    dxf::DxfWriter* bytes = nullptr;
    if constexpr (std::is_same_v<Output, dxf::DxfWriter>) bytes = &output;
    summary = RunCurveStage(state, tolerance, stream, inputName, output, bytes, listing, progress);
  } else if (!state.aim.IsDefault()) {
    summary = RunAimedPointStage(state, stream, inputName, output, listing, progress);
  } else {
    summary = RunPointStage<false>(state, stream, inputName, output, listing, progress);
  }
  summary.someNotTransformed = summary.notTransformed > 0;
  return summary;
}

template DxfRunSummary RunStages<dxf::DxfWriter>(const WorkingState&, Real, dxf::TagStream&, const std::string&,
                                                 dxf::DxfWriter&, TextFile*, dxf::ReadProgress*);
template DxfRunSummary RunStages<dxf::TagOutput>(const WorkingState&, Real, dxf::TagStream&, const std::string&,
                                                 dxf::TagOutput&, TextFile*, dxf::ReadProgress*);

}  // namespace quilmora
