/*
 * Passes a model through the run's stages with a tee that has no writer, so that the result
 * reaches only the sink.
 */
#include "run/preview_run.h"

#include "dxf/output_tee.h"
#include "dxf/tag_stream.h"
#include "run/run_pipeline.h"
#include "textio/text_file.h"

namespace quilmora {

DxfRunSummary RunWithoutFile(const WorkingState& state, Real tolerance, const std::string& inputPath,
                             dxf::EntityHandler& sink) {
  TextFile input;
  OpenForReading(input, inputPath);
  dxf::TagStream stream(input);
  dxf::OutputTee tee(nullptr, {}, PictureValues(state));
  // Added before the stages start, so that the sink misses nothing of the stream.
  tee.AddSink(sink);
  const DxfRunSummary summary = RunStages<dxf::TagOutput>(state, tolerance, stream, input.name(), tee, nullptr, nullptr);
  tee.Finish();
  CloseFile(input);
  return summary;
}

}  // namespace quilmora
