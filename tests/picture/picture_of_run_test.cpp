// The picture of a run, seen through the projection stage's output sink,
// against the picture of the output model it wrote, read back, and of the
// preview that projects without writing.

#include <gtest/gtest.h>

#include "picture/picture_builder.h"
#include "picture_fixture.h"
#include "run/projection_run.h"

namespace quilmora::picture {
namespace {

// Points in front of the centre and behind it (which the output carries
// at the last projected place), faces, a polyline, a flat polyline, on
// layers of their own colours.
std::string MixedModel() {
  std::string entities;
  for (int i = 0; i < 30; ++i) {
    const double x = i * 3.25, y = 10 + i;
    entities += Pairs({{0, "3DFACE"}, {8, i % 2 ? "MURI" : "TETTI"}, {70, std::to_string(i % 16)}}) +
                Point(10, x, y, 0) + Point(11, x + 2, y, 0) + Point(12, x + 2, y, 4.5) + Point(13, x, y, 4.5);
  }
  entities += Pairs({{0, "LINE"}, {8, "MURI"}, {62, "30"}}) + Point(10, 1, -20, 1) + Point(11, 2, 30, 2);
  entities += Pairs({{0, "POLYLINE"}, {8, "TETTI"}, {66, "1"}, {70, "9"}}) + Point(10, 0, 0, 0);
  for (int i = 0; i < 5; ++i) entities += Pairs({{0, "VERTEX"}, {8, "TETTI"}}) + Point(10, i, 20 + i * i, i);
  entities += Pairs({{0, "SEQEND"}});
  entities += Pairs({{0, "LWPOLYLINE"}, {8, "MURI"}, {90, "2"}, {70, "0"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}});
  return Model(entities, {{"MURI", 1}, {"TETTI", 5, 0, 0x808000}});
}

TEST(PictureOfRun, TheRunsPictureIsTheOutputModelsAndThePreviews) {
  testing::ScratchDirectory dir("quilmora-picture-run");
  const std::string input = dir.Put("modello.dxf", MixedModel());
  WorkingState state;
  state.inputDxfName = DeriveWorkingName(input, "dxf");
  state.historyName = DeriveWorkingName(input, "hst");
  state.outputDxfName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "dxf");
  state.parameterName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "prp");
  state.params.kind = 4;
  state.params.centre = {5, 0, 2};
  state.params.radius = 8;

  DisplayList ofRun;
  PictureBuilder builder(ofRun);
  SilentRunEvents events;
  TransformDxf(state, events, &builder);
  builder.Finish();
  DisplayList ofOutput;
  PictureOfModel(dir.PathOf("uscita.dxf"), ofOutput);
  DisplayList ofPreview;
  PictureOfProjection(input, state.params, ofPreview);

  const std::vector<SeenPiece> run = Seen(ofRun), output = Seen(ofOutput), preview = Seen(ofPreview);
  ASSERT_GT(run.size(), 30u);
  EXPECT_EQ(run, preview);
  ASSERT_EQ(run.size(), output.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(run[i].colour, output[i].colour) << i;
    EXPECT_EQ(run[i].layer, output[i].layer) << i;
    ASSERT_EQ(run[i].vertices.size(), output[i].vertices.size()) << i;
    for (std::size_t k = 0; k < run[i].vertices.size(); ++k) {
      // The output holds six decimals.
      EXPECT_NEAR(run[i].vertices[k].first, output[i].vertices[k].first, 1e-5) << i;
      EXPECT_NEAR(run[i].vertices[k].second, output[i].vertices[k].second, 1e-5) << i;
    }
  }
  EXPECT_TRUE(ofPreview.frame());
  EXPECT_FALSE(ofRun.frame()) << "the frame only when asked";
}

}  // namespace
}  // namespace quilmora::picture
