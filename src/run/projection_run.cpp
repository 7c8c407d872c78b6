#include "run/projection_run.h"

#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "dxf/tag_stream.h"
#include "curves/view_map.h"
#include "run/curve_stage.h"
#include "run/history.h"
#include "run/point_listing.h"
#include "run/projection_stage.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

class ProgressRelay final : public dxf::ReadProgress {
 public:
  explicit ProgressRelay(RunEvents& events) : events_(events) {}
  void OnRead(std::uint64_t bytesConsumed) override { events_.OnProgress(bytesConsumed); }

 private:
  RunEvents& events_;
};

// The output model, read back, through `sink`.
void PassWrittenModel(const WorkingState& state, dxf::EntityHandler& sink) {
  TextFile written;
  OpenForReading(written, state.outputDxfName.text());
  dxf::TagStream stream(written);
  dxf::EntityAssembler(stream, written.name()).Run(sink);
  CloseFile(written);
}

}  // namespace

Real CurveTolerance(const WorkingState& state) {
  return state.curves.tolerance > 0 ? state.curves.tolerance : curves::ViewMap::DefaultTolerance(state.params.radius);
}

DxfRunSummary TransformDxf(WorkingState& state, RunEvents& events, dxf::EntityHandler* outputSink) {
  state.noRunYet = false;
  events.OnStarted(state);
  events.OnReading(state);

  // The records, before anything of the model is read.
  RunTimestamp stamp;
  WriteHistoryRecord(state, stamp);
  TextFile listing;
  if (state.pointListing) OpenPointListing(listing, state, stamp);

  // One pass over the model.
  TextFile input;
  TextFile output;
  OpenForReading(input, state.inputDxfName.text());
  CreateForWriting(output, state.outputDxfName.text());
  dxf::TagStream stream(input);
  dxf::DxfWriter writer(output);
  ProgressRelay progress(events);
  TextFile* const listed = state.pointListing ? &listing : nullptr;
  DxfRunSummary summary;
  dxf::AssemblyCounts assembled;
  std::int64_t curveEntities = 0;
  if (state.curves.on) {
    summary.curveMode = true;
    summary.tolerance = CurveTolerance(state);
    CurveStage stage(state.params, summary.tolerance, writer, listed);
    stage.SetInputName(input.name());
    stage.SetFlat(state.curves.flat);
    stage.SetFaces(state.curves.faces);
    assembled = dxf::EntityAssembler(stream, input.name(), nullptr, &progress).Run(stage);
    stage.Finish();
    const CurveCounts counts = stage.counts();
    summary.pointCount = counts.points;
    summary.notTransformed = counts.notTransformed;
    curveEntities = counts.entitiesRead;
    summary.entitiesWritten = counts.entitiesWritten;
    summary.verticesWritten = counts.verticesWritten;
    summary.leftOut = counts.leftOut;
    summary.copied = counts.copied;
    summary.undefinedBlocks = counts.undefinedBlocks;
    summary.hatches = counts.hatches;
  } else {
    ProjectionStage stage(state.params, writer, listed, input.name());
    stage.SetOutputSink(outputSink);
    assembled = dxf::EntityAssembler(stream, input.name(), nullptr, &progress).Run(stage);
    summary.pointCount = stage.counts().points;
    summary.notTransformed = stage.counts().notTransformed;
  }
  writer.Finish();

  // Only a file closed here is complete.
  CloseFile(input);
  CloseFile(output);
  if (state.pointListing) ClosePointListing(listing);
  // Curve mode writes entities of its own: the sink sees them as written.
  if (state.curves.on && outputSink != nullptr) PassWrittenModel(state, *outputSink);

  summary.someNotTransformed = summary.notTransformed > 0;
  summary.entitySectionFound = assembled.entitySectionFound;
  // Curve mode counts entities as a CAD program does: a POLYLINE with its
  // vertices is one.
  summary.entities = state.curves.on ? curveEntities : assembled.entities;
  events.OnFinished(summary);
  return summary;
}

}  // namespace quilmora
