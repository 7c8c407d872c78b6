// The run's pipeline without a file (the preview's): its picture is the
// run's own, in the default mode and in curve mode, and curve mode's
// picture of the run, built as the run writes, is that of the output model
// read back, to the last bit.

#include "run/preview_run.h"

#include <gtest/gtest.h>

#include "picture/picture_builder.h"
#include "picture_fixture.h"
#include "run/projection_run.h"

namespace quilmora::picture {
namespace {

struct PreviewRunCase {
  const char* name;
  const char* model;  // from the source tree
  Point3 centre;
  Real radius;
  bool curves;
  FaceOutput faces = kDefaultFaceOutput;
  bool flat = false;
};

void PrintTo(const PreviewRunCase& c, std::ostream* out) { *out << c.name; }

const PreviewRunCase kCases[] = {
    {"RoomDefault", "examples/stanza.dxf", {0, 0, 1.6L}, 3, false},
    {"RoomCurves", "examples/stanza.dxf", {0, 0, 1.6L}, 3, true},
    {"RoomCurvesMeshFlat", "examples/stanza.dxf", {0, 0, 1.6L}, 3, true, FaceOutput::Mesh, true},
    {"RoomCurvesGrid", "examples/stanza.dxf", {0, 0, 1.6L}, 3, true, FaceOutput::Grid},
    {"HouseDefault", "examples/casa.dxf", {1, -50, 2}, 30, false},
    {"HouseCurves", "examples/casa.dxf", {1, -50, 2}, 30, true},
    {"EllipseCurves", "tests/run/data/full_ellipse_rounded_turn.dxf", {1, -50, 2}, 30, true},
    {"HatchCurves", "tests/run/data/hatch_spline_edge_then_line.dxf", {1, -50, 2}, 30, true},
    {"FaceAcrossTheEyeCurves", "tests/run/data/warped_face_across_eye.dxf", {1, -50, 2}, 30, true},
    {"MlineCurves", "tests/run/data/mline_offset_before_list.dxf", {1, -50, 2}, 30, true},
    {"LightPolylineCurves", "tests/run/data/lwpolyline_2d.dxf", {1, -50, 2}, 30, true},
};

class PreviewRunTest : public ::testing::TestWithParam<PreviewRunCase> {};

TEST_P(PreviewRunTest, ThePictureIsTheRunsForEveryKind) {
  const PreviewRunCase& c = GetParam();
  testing::ScratchDirectory dir("quilmora-preview-run");
  const std::string input = std::string(QUILMORA_SOURCE_DIR) + "/" + c.model;
  std::size_t drawn = 0;
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
    WorkingState state;
    state.inputDxfName = DeriveWorkingName(input, "dxf");
    state.historyName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "hst");
    state.outputDxfName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "dxf");
    state.parameterName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "prp");
    state.params = {c.centre, c.radius, kind};
    state.curves.on = c.curves;
    state.curves.faces = c.faces;
    state.curves.flat = c.flat;

    DisplayList ofRun;
    PictureBuilder builder(ofRun);
    SilentRunEvents events;
    TransformDxf(state, events, &builder);
    builder.Finish();
    DisplayList ofPreview;
    PictureBuilder previewBuilder(ofPreview);
    RunWithoutFile(state, c.curves ? CurveTolerance(state) : Real{0}, input, previewBuilder);
    previewBuilder.Finish();

    const std::vector<SeenPiece> run = Seen(ofRun);
    EXPECT_EQ(Seen(ofPreview), run) << "kind " << kind;
    if (c.curves) {
      // Built from the text written, as the file reads back.
      DisplayList ofOutput;
      PictureOfModel(dir.PathOf("uscita.dxf"), ofOutput);
      EXPECT_EQ(Seen(ofOutput), run) << "kind " << kind;
    }
    drawn += run.size();
  }
  EXPECT_GT(drawn, 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, PreviewRunTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::picture
