#include "run/projection_run.h"

#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "dxf/tag_stream.h"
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

}  // namespace

DxfRunSummary TransformDxf(WorkingState& state, RunEvents& events) {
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
  ProjectionStage stage(state.params, writer, state.pointListing ? &listing : nullptr, input.name());
  ProgressRelay progress(events);
  const dxf::AssemblyCounts assembled = dxf::EntityAssembler(stream, input.name(), nullptr, &progress).Run(stage);
  writer.Finish();

  // Only a file closed here is complete.
  CloseFile(input);
  CloseFile(output);
  if (state.pointListing) ClosePointListing(listing);

  DxfRunSummary summary;
  summary.pointCount = stage.counts().points;
  summary.notTransformed = stage.counts().notTransformed;
  summary.someNotTransformed = summary.notTransformed > 0;
  summary.entitySectionFound = assembled.entitySectionFound;
  summary.entities = assembled.entities;
  events.OnFinished(summary);
  return summary;
}

}  // namespace quilmora
