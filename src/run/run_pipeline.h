#pragma once

// The pipeline of a run, from the input's tags to the output's sinks:
//
//   tags -> entities -> point stage or curve stage -> output -> sinks
//
// The output is the DXF writer alone (the run without a picture, the
// default mode's fast path), or the output tee, which hands the stream as
// written to the writer, if any, and to its sinks (the picture). The run
// (projection_run.h) and the preview (preview_run.h) both go through here.

#include <string>

#include "dxf/output_tee.h"
#include "dxf/tag_output.h"
#include "dxf/tag_stream.h"
#include "params/working_state.h"
#include "run/run_events.h"

namespace quilmora {

class TextFile;

namespace dxf {
class DxfWriter;
class ReadProgress;
}  // namespace dxf

// The tolerance of a curve-mode run: the one set, or the default.
Real CurveTolerance(const WorkingState& state);

// How the picture of a run takes the values of the groups written: the
// default mode's as projected, curve mode's as the text written.
inline dxf::OutputTee::Values PictureValues(const WorkingState& state) {
  return state.curves.on ? dxf::OutputTee::Values::AsText : dxf::OutputTee::Values::AsGiven;
}

// The stages over `stream` (the input named `inputName`) into `output`,
// with the settings of `state` (its curve mode among them) and `tolerance`
// in curve mode; the point listing into `listing` when given. The output's
// owner finishes it afterwards. Returns the run's summary: counts and what
// the stages met.
template <typename Output>
DxfRunSummary RunStages(const WorkingState& state, Real tolerance, dxf::TagStream& stream,
                        const std::string& inputName, Output& output, TextFile* listing,
                        dxf::ReadProgress* progress);

extern template DxfRunSummary RunStages<dxf::DxfWriter>(const WorkingState&, Real, dxf::TagStream&,
                                                        const std::string&, dxf::DxfWriter&, TextFile*,
                                                        dxf::ReadProgress*);
extern template DxfRunSummary RunStages<dxf::TagOutput>(const WorkingState&, Real, dxf::TagStream&,
                                                        const std::string&, dxf::TagOutput&, TextFile*,
                                                        dxf::ReadProgress*);

}  // namespace quilmora
