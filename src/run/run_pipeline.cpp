#include "run/run_pipeline.h"

#include "curves/view_map.h"
#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "run/curve_stage.h"
#include "run/projection_stage.h"

namespace quilmora {
namespace {

// Curve mode's stage writes through the output interface whatever the
// output is.
DxfRunSummary RunCurveStage(const WorkingState& state, Real tolerance, dxf::TagStream& stream,
                            const std::string& inputName, dxf::TagOutput& output, TextFile* listing,
                            dxf::ReadProgress* progress) {
  DxfRunSummary summary;
  summary.curveMode = true;
  summary.tolerance = tolerance;
  CurveStage stage(state.params, tolerance, output, listing);
  stage.SetInputName(inputName);
  stage.SetFlat(state.curves.flat);
  stage.SetFaces(state.curves.faces);
  stage.SetFieldOfView(state.curves.fieldOfView);
  if (state.curves.guides) stage.SetGuides(state.curves.guideStep, state.curves.fieldOfView);
  const dxf::AssemblyCounts assembled = dxf::EntityAssembler(stream, inputName, nullptr, progress).Run(stage);
  stage.Finish();
  const CurveCounts counts = stage.counts();
  summary.pointCount = counts.points;
  summary.notTransformed = counts.notTransformed;
  summary.entitiesWritten = counts.entitiesWritten;
  summary.verticesWritten = counts.verticesWritten;
  summary.leftOut = counts.leftOut;
  summary.copied = counts.copied;
  summary.undefinedBlocks = counts.undefinedBlocks;
  summary.hatches = counts.hatches;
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
    summary = RunCurveStage(state, tolerance, stream, inputName, output, listing, progress);
  } else {
    ProjectionStage<Output> stage(state.params, output, listing, inputName);
    const dxf::AssemblyCounts assembled = dxf::EntityAssembler(stream, inputName, nullptr, progress).Run(stage);
    summary.pointCount = stage.counts().points;
    summary.notTransformed = stage.counts().notTransformed;
    summary.entitySectionFound = assembled.entitySectionFound;
    summary.entities = assembled.entities;
  }
  summary.someNotTransformed = summary.notTransformed > 0;
  return summary;
}

template DxfRunSummary RunStages<dxf::DxfWriter>(const WorkingState&, Real, dxf::TagStream&, const std::string&,
                                                 dxf::DxfWriter&, TextFile*, dxf::ReadProgress*);
template DxfRunSummary RunStages<dxf::TagOutput>(const WorkingState&, Real, dxf::TagStream&, const std::string&,
                                                 dxf::TagOutput&, TextFile*, dxf::ReadProgress*);

}  // namespace quilmora
