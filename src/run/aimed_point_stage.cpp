#include "run/aimed_point_stage.h"

#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "dxf/tag_output.h"
#include "run/projection_stage.h"

namespace quilmora {

template <typename Output>
DxfRunSummary RunAimedPointStage(const WorkingState& state, dxf::TagStream& stream, const std::string& inputName,
                                 Output& output, TextFile* listing, dxf::ReadProgress* progress) {
  DxfRunSummary summary;
  ProjectionStage<Output, true> stage(state.params, output, listing, inputName, state.aim);
  const dxf::AssemblyCounts assembled = dxf::EntityAssembler(stream, inputName, nullptr, progress).Run(stage);
  summary.pointCount = stage.counts().points;
  summary.notTransformed = stage.counts().notTransformed;
  summary.entitySectionFound = assembled.entitySectionFound;
  summary.entities = assembled.entities;
  return summary;
}

template DxfRunSummary RunAimedPointStage<dxf::DxfWriter>(const WorkingState&, dxf::TagStream&, const std::string&,
                                                          dxf::DxfWriter&, TextFile*, dxf::ReadProgress*);
template DxfRunSummary RunAimedPointStage<dxf::TagOutput>(const WorkingState&, dxf::TagStream&, const std::string&,
                                                          dxf::TagOutput&, TextFile*, dxf::ReadProgress*);

}  // namespace quilmora
