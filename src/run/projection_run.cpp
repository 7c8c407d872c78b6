#include "run/projection_run.h"

#include "dxf/dxf_writer.h"
#include "dxf/output_tee.h"
#include "dxf/tag_stream.h"
#include "run/history.h"
#include "run/point_listing.h"
#include "run/run_pipeline.h"
#include "textio/stop.h"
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

// Everything of a run after its history record: the listing, the one pass
// over the model, the files closed.
DxfRunSummary RunAfterTheRecord(WorkingState& state, const RunTimestamp& stamp, RunEvents& events,
                                dxf::EntityHandler* outputSink) {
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
  const Real tolerance = state.curves.on ? CurveTolerance(state) : Real{0};
  DxfRunSummary summary;
  if (outputSink == nullptr) {
    summary = RunStages(state, tolerance, stream, input.name(), writer, listed, &progress);
  } else {
    // The sink sees the output stream as it is written: in curve mode its
    // text, in the default mode the values projected (PictureValues).
    dxf::OutputTee tee(&writer, output.name(), PictureValues(state));
    tee.AddSink(*outputSink);
    summary = RunStages<dxf::TagOutput>(state, tolerance, stream, input.name(), tee, listed, &progress);
    tee.Finish();
  }
  writer.Finish();

  // Only a file closed here is complete.
  CloseFile(input);
  CloseFile(output);
  if (state.pointListing) ClosePointListing(listing);
  return summary;
}

}  // namespace

DxfRunSummary TransformDxf(WorkingState& state, RunEvents& events, dxf::EntityHandler* outputSink) {
  state.noRunYet = false;
  events.OnStarted(state);
  events.OnReading(state);

  // The records, before anything of the model is read.
  RunTimestamp stamp;
  WriteHistoryRecord(state, stamp);
  // A run that stops after its record was written says so in the history.
  DxfRunSummary summary;
  if (const std::optional<Failure> failure =
          CatchFailure([&] { summary = RunAfterTheRecord(state, stamp, events, outputSink); })) {
    WriteHistoryStop(state, *failure);
    throw *failure;
  }
  events.OnFinished(summary);
  return summary;
}

}  // namespace quilmora
