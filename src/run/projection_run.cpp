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

// A stop the user asked for ends the run as a failure does.
void StopIfAsked(RunEvents& events) {
  if (events.StopRequested()) UnrecoverableErrorStop(kFailureStoppedByUser);
}

class ProgressRelay final : public dxf::ReadProgress {
 public:
  explicit ProgressRelay(RunEvents& events) : events_(events) {}
  void OnRead(std::uint64_t bytesConsumed) override {
    events_.OnProgress(bytesConsumed);
    StopIfAsked(events_);
  }

 private:
  RunEvents& events_;
};

void TellInPlace(RunEvents& events, const TextFile& file) {
  if (ReplacementOf(file) == Replacement::InPlace) events.OnWrittenInPlace(file.name());
}

// Everything of a run after its history record: the listing, the one pass
// over the model, the files closed. The listing and the output take their
// names only at the end, both on the disk first; a stop on the way removes
// them and leaves the files of those names as they were.
DxfRunSummary RunAfterTheRecord(WorkingState& state, const RunTimestamp& stamp, RunEvents& events,
                                dxf::EntityHandler* outputSink) {
  TextFile listing;
  if (state.pointListing) {
    OpenPointListing(listing, state, stamp);
    TellInPlace(events, listing);
  }

  // One pass over the model.
  TextFile input;
  TextFile output;
  OpenForReading(input, state.inputDxfName.text());
  CreateReplacing(output, state.outputDxfName.text());
  TellInPlace(events, output);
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
  StopIfAsked(events);

  // Only a file closed here is complete.
  SyncFile(output);
  if (state.pointListing) SyncFile(listing);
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
