/*
 * Hands its arguments unchanged to RunPointStage with the boolean template argument fixed to true,
 * and instantiates that for two output types, DxfWriter and TagOutput.
 */
#include "run/aimed_point_stage.h"

#include "dxf/dxf_writer.h"
#include "dxf/tag_output.h"
#include "run/point_stage_run.h"

namespace quilmora {

template <typename Output>
DxfRunSummary RunAimedPointStage(const WorkingState& state, dxf::TagStream& stream, const std::string& inputName,
                                 Output& output, TextFile* listing, dxf::ReadProgress* progress) {
  return RunPointStage<true>(state, stream, inputName, output, listing, progress);
}

// The header declares these instantiations extern, so callers link to the code generated here;
// another Output type needs a line in both places.
template DxfRunSummary RunAimedPointStage<dxf::DxfWriter>(const WorkingState&, dxf::TagStream&, const std::string&,
                                                          dxf::DxfWriter&, TextFile*, dxf::ReadProgress*);
template DxfRunSummary RunAimedPointStage<dxf::TagOutput>(const WorkingState&, dxf::TagStream&, const std::string&,
                                                          dxf::TagOutput&, TextFile*, dxf::ReadProgress*);

}  // namespace quilmora
