#pragma once

// The default mode's stage with an aim: every point turned into the view
// frame before it is projected (run/projection_stage.h, kAimed). Built
// apart from the stage without an aim, so that the run without one keeps
// its code as it was.

#include <string>

#include "params/working_state.h"
#include "run/run_events.h"

namespace quilmora {

class TextFile;

namespace dxf {
class DxfWriter;
class ReadProgress;
class TagOutput;
class TagStream;
}  // namespace dxf

// The stage over `stream` into `output` with `state`'s parameters and aim;
// its counts in the summary.
template <typename Output>
DxfRunSummary RunAimedPointStage(const WorkingState& state, dxf::TagStream& stream, const std::string& inputName,
                                 Output& output, TextFile* listing, dxf::ReadProgress* progress);

extern template DxfRunSummary RunAimedPointStage<dxf::DxfWriter>(const WorkingState&, dxf::TagStream&,
                                                                 const std::string&, dxf::DxfWriter&, TextFile*,
                                                                 dxf::ReadProgress*);
extern template DxfRunSummary RunAimedPointStage<dxf::TagOutput>(const WorkingState&, dxf::TagStream&,
                                                                 const std::string&, dxf::TagOutput&, TextFile*,
                                                                 dxf::ReadProgress*);

}  // namespace quilmora
