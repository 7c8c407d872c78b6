// The preview's model, read once and drawn with each projection: the run's
// own picture for every kind, and bounded, thinned to what can be seen,
// when the model outgrows its budget.

#include "picture/preview_model.h"

#include <gtest/gtest.h>

#include "picture_fixture.h"
#include "run/projection_run.h"

namespace quilmora::picture {
namespace {

// Of each kind of entity the picture draws, with points in front of the
// centre (5, 0, 2) and behind it (y <= 0: the run writes them at the last
// projected place, which may be a point no picture draws), on layers shown
// and off, and entities that draw nothing between them.
std::string EveryEntity() {
  std::string e = Pairs({{0, "POINT"}, {8, "MURI"}}) + Point(10, 1, -3, 0);  // before any projected point
  for (int i = 0; i < 8; ++i) {
    const double x = i * 2.5, y = i % 3 == 0 ? -1.0 : 4 + i;
    // For i of 0, 3 and 6, y is -1 and the corners lie at y -1 and 0, so the whole face is behind
    // the centre; the others begin at y 5 or beyond. Group 70 has one bit for each hidden edge and
    // runs through 0, 3, 6, 9, 12, 15, 2 and 5: no edge hidden at i = 0, all four at i = 5.
    e += Pairs({{0, "3DFACE"}, {8, i % 2 ? "MURI" : "TETTI"}, {70, std::to_string(i * 3 % 16)}}) + Point(10, x, y) +
         Point(11, x + 2, y + 1) + Point(12, x + 2, y + 1, 3) + Point(13, x, y, 3);
  }
  e += Pairs({{0, "CIRCLE"}, {8, "MURI"}}) + Point(10, 7, 9, 1) + Pairs({{40, "2"}});
  e += Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, 1, -2, 0) + Point(11, 3, -4, 1);
  e += Pairs({{0, "LINE"}, {8, "SPENTO"}}) + Point(10, 2, 12, 0) + Point(11, 3, 14, 1);
  // Crosses from behind the centre (y -2) to in front of it (y 20), with a colour of its own, 3,
  // over the layer's 5.
  e += Pairs({{0, "LINE"}, {8, "TETTI"}, {62, "3"}}) + Point(10, 1, -2, 0) + Point(11, 6, 20, 1);
  // A dimension's points run from 10 to 16.
  e += Pairs({{0, "DIMENSION"}, {8, "MURI"}});
  for (int code = 10; code <= 16; ++code) e += Point(code, code, 5 + code, 1);
  // A SOLID gives its third and fourth corners crosswise: the outline goes 10, 11, 13, 12, here a
  // rectangle 4 by 3.
  e += Pairs({{0, "SOLID"}, {8, "MURI"}}) + Point(10, 0, 3) + Point(11, 4, 3) + Point(12, 0, 6) + Point(13, 4, 6);
  e += Pairs({{0, "POLYLINE"}, {8, "TETTI"}, {66, "1"}, {70, "1"}}) + Point(10, 0, 0, 0);
  // Vertices 0 and 4 fall at y -1, so the closed line passes behind the centre and comes back
  // among points in front.
  for (int i = 0; i < 6; ++i) e += Pairs({{0, "VERTEX"}, {8, "TETTI"}}) + Point(10, i, i % 4 == 0 ? -1 : 3 + i, i);
  e += Pairs({{0, "SEQEND"}});
  e += Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}}) + Point(10, 0, 0, 0);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {4, 5}, {4, 9}, {0, 9}})
    e += Pairs({{0, "VERTEX"}, {8, "MURI"}}) + Point(10, x, y, 1) + Pairs({{70, "192"}});
  // A face record of the polyface mesh: flag 128 without 64, with 71 to 74 counting the mesh's
  // vertices from 1. The minus before 2 hides the edge from vertex 2 to vertex 3.
  e += Pairs({{0, "VERTEX"}, {8, "MURI"}}) + Point(10, 0, 0, 0) +
       Pairs({{70, "128"}, {71, "1"}, {72, "-2"}, {73, "3"}, {74, "4"}});
  e += Pairs({{0, "SEQEND"}});
  e += Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}, {70, "16"}, {71, "2"}, {72, "3"}}) + Point(10, 0, 0, 0);
  // Two rows of three, as 71 and 72 declare: i % 3 gives x, and i / 3 puts the rows at y 6 and 7.
  for (int i = 0; i < 6; ++i) e += Pairs({{0, "VERTEX"}}) + Point(10, i % 3, 6 + i / 3, i) + Pairs({{70, "64"}});
  e += Pairs({{0, "SEQEND"}});
  e += Pairs({{0, "LWPOLYLINE"}, {8, "MURI"}, {90, "3"}, {70, "1"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"},
              {10, "5"}, {20, "1"}});
  e += Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, 1, -1, 0) + Point(11, 2, -2, 0);  // after flat points
  e += Pairs({{0, "TEXT"}, {8, "MURI"}}) + Point(10, 4, 8, 0) + Pairs({{1, "testo"}});
  e += Pairs({{0, "POINT"}, {8, "VERO"}}) + Point(10, 2, -1, 1);
  return Model(e, {{"MURI", 1}, {"SPENTO", -2}, {"TETTI", 5}, {"VERO", 4, 0, 0x336699}});
}

// The model is read once, outside the loop, while the run starts from the file again for each
// kind, so a drawing that altered the model could show as a difference at a later kind.
TEST(PreviewModel, ReadOnceItDrawsEveryKindAsTheRunsPicture) {
  testing::ScratchDirectory dir("quilmora-preview");
  const std::string input = dir.Put("modello.dxf", EveryEntity());
  PreviewModel model;
  ReadPreviewModel(input, model);
  EXPECT_FALSE(model.thinned());
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
    WorkingState state;
    state.inputDxfName = DeriveWorkingName(input, "dxf");
    state.historyName = DeriveWorkingName(input, "hst");
    state.outputDxfName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "dxf");
    state.parameterName = DeriveWorkingName(dir.PathOf("uscita.dxf"), "prp");
    state.params = {{5, 0, 2}, 8, kind};
    DisplayList ofRun;
    PictureBuilder builder(ofRun);
    SilentRunEvents events;
    TransformDxf(state, events, &builder);
    builder.Finish();
    // The pieces can match the run's only while this budget leaves nothing out, which the loop's
    // last check confirms.
    DisplayList preview(kPreviewVertexBudget);
    model.Draw(state.params, preview);
    EXPECT_EQ(Seen(preview), Seen(ofRun)) << "kind " << kind;
    // Asserted, because the next loop indexes both lists by the run's count.
    ASSERT_EQ(preview.layers().size(), ofRun.layers().size());
    for (std::size_t i = 0; i < ofRun.layers().size(); ++i) EXPECT_EQ(preview.layers()[i].name, ofRun.layers()[i].name);
    EXPECT_EQ(preview.frame().has_value(), FrameOfKind(state.params).has_value());
    EXPECT_FALSE(preview.thinned());
  }
}

struct ThinningCase {
  const char* name;
  std::string entities;
  std::size_t distinctLines;  // far apart on layer STRADE: each must stay
};

class PreviewThinningTest : public ::testing::TestWithParam<ThinningCase> {};

// A drawing told to stop ends early and says so; the model, untouched,
// draws whole afterwards, the same as before.
TEST(PreviewModel, ADrawingToldToStopEndsEarlyAndTheModelDrawsWholeAfter) {
  testing::ScratchDirectory dir("quilmora-preview-stop");
  std::string e;
  // Sized by the stride itself, so that the drawing still has lines left after a check of the
  // flag, whatever the stride's value.
  for (int i = 0; i < 3 * static_cast<int>(PreviewModel::kStopCheckStride); ++i)
    e += Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, 0.01 * i, 50, 0) + Point(11, 0.01 * i + 1, 50, 2);
  const std::string input = dir.Put("modello.dxf", Model(e, {{"MURI", 1}}));
  PreviewModel model;
  ReadPreviewModel(input, model);
  const ProjectionParams params{{0, 0, 0}, 10, SphereOrthographic};
  DisplayList whole;
  ASSERT_TRUE(model.Draw(params, whole));
  // Set before the drawing begins, so the early end needs no second thread and no timing.
  std::atomic<bool> stop{true};
  DisplayList stopped;
  EXPECT_FALSE(model.Draw(params, stopped, &stop));
  EXPECT_LT(stopped.vertices().size(), whole.vertices().size());
  // The same flag, now clear, is passed again: a flag merely being there must not cut the drawing
  // short.
  stop = false;
  DisplayList again;
  EXPECT_TRUE(model.Draw(params, again, &stop));
  EXPECT_EQ(again.vertices().size(), whole.vertices().size());
  EXPECT_EQ(again.pieces().size(), whole.pieces().size());
}

// Small enough that a few hundred entities exceed it: 300 copies of a face have 1200 corners.
constexpr std::size_t kBudget = 256;

std::string SameFaces(int copies) {
  std::string e;
  for (int i = 0; i < copies; ++i)
    e += Pairs({{0, "3DFACE"}, {8, "MURI"}}) + Point(10, 0, 10, 0) + Point(11, 1, 10, 0) + Point(12, 1, 10, 1) +
         Point(13, 0, 10, 1);
  return e;
}

std::string FarLines(int count) {
  std::string e;
  for (int i = 0; i < count; ++i)
    e += Pairs({{0, "LINE"}, {8, "STRADE"}}) + Point(10, 100.0 * i, 50, 0) + Point(11, 100.0 * i + 40, 50, 20);
  return e;
}

// Steps of 0.01 in x while y cycles from 10 to 16: 2000 vertices cover barely 20 units, far denser
// than the lines of FarLines.
std::string LongPolyline(int vertices) {
  std::string e = Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0, 0);
  for (int i = 0; i < vertices; ++i) e += Pairs({{0, "VERTEX"}}) + Point(10, i * 0.01, 10 + (i % 7), 0);
  return e + Pairs({{0, "SEQEND"}});
}

TEST_P(PreviewThinningTest, BoundedAndWhatCanBeSeenKept) {
  testing::ScratchDirectory dir("quilmora-preview-thin");
  const std::string input = dir.Put("modello.dxf", Model(GetParam().entities, {{"MURI", 1}, {"STRADE", 3}}));
  PreviewModel model(kBudget);
  ReadPreviewModel(input, model);
  EXPECT_TRUE(model.thinned());
  // The model may pass its budget by a quarter, 320 for 256; the list drawn below may not pass it
  // at all.
  EXPECT_LE(model.points(), kBudget + kBudget / 4);
  EXPECT_LE(model.shapes(), kBudget + kBudget / 4);
  DisplayList list(kBudget);
  model.Draw({{500, -100, 0}, 100, SphereOrthographic}, list);
  EXPECT_TRUE(list.thinned()) << "the note says so";
  EXPECT_GT(list.segmentsLeftOut(), 0);
  EXPECT_LE(list.vertices().size(), kBudget);
  std::size_t lines = 0, others = 0;
  // The conditional picks one of the two counters and the increment falls on it. A far line must
  // remain exactly one piece, neither dropped nor split.
  for (const Piece& piece : list.pieces()) (list.layers()[piece.layer].name == "STRADE" ? lines : others)++;
  EXPECT_EQ(lines, GetParam().distinctLines);
  EXPECT_GT(others, 0u);
}

// The far lines come between, or after, crowds that alone exceed the budget, so they must survive
// thinning wherever they stand in the file: 150 vertices and 100 faces already make 550 points. In
// the last case the ends lie 2e308 apart, more than a double can hold, so a width taken by
// subtraction becomes infinite, and the three far lines must still be kept.
INSTANTIATE_TEST_SUITE_P(
    Models, PreviewThinningTest,
    ::testing::Values(ThinningCase{"CopiesOfOneFaceAmongFarLines", SameFaces(300) + FarLines(10) + SameFaces(300), 10},
                      ThinningCase{"OnePolylineLongerThanTheBudget", LongPolyline(2000), 0},
                      ThinningCase{"FarLinesAfterALongPolyline", LongPolyline(150) + SameFaces(100) + FarLines(5), 5},
                      ThinningCase{"APointAtTheEndOfTheDoubles",
                                   Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, -1e308, 50, 0) +
                                       Point(11, 1e308, 50, 1e308) + SameFaces(300) + FarLines(3),
                                   3}),
    [](const ::testing::TestParamInfo<ThinningCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::picture
