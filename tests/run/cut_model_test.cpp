// Models cut short (support/cut_models.h): the run goes as far as the
// model does, writes the default mode's output as it always has, closes
// curve mode's so that it loads, and its summary tells where the model
// ended. And the entities curve mode leaves out as malformed, apart from
// those behind the eye.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_summary.h"
#include "run_fixture.h"
#include "support/cut_models.h"

namespace quilmora::testing {
namespace {

class CutModelTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // The eye behind every point, the origin included.
    state_.params.centre = {0, -10, 0};
    state_.params.radius = 10;
  }
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(CutModelTest, TheSummaryTellsWhereTheModelEndedInBothModes) {
  for (const bool curves : {false, true}) {
    // With an aim the default mode runs a stage of its own: it tells the
    // end too.
    for (const bool aimed : {false, true}) {
      for (const CutModel& model : CutModels()) {
        SCOPED_TRACE(::testing::Message() << model.name << (curves ? " curve mode" : " default mode")
                                          << (aimed ? ", aimed" : ""));
        UseModel(model.content);
        state_.curves.on = curves;
        state_.aim = aimed ? ViewAim{30, 10, 0} : ViewAim{};
        const DxfRunSummary summary = Run();
        const std::string warning = CutShortWarning(summary);
        if (model.warning.empty()) {
          EXPECT_EQ(summary.cut, DxfRunSummary::Cut::None);
          EXPECT_EQ(warning, "");
        } else {
          EXPECT_NE(summary.cut, DxfRunSummary::Cut::None);
          EXPECT_EQ(summary.cutLine, model.line);
          EXPECT_EQ(warning.rfind(model.warning + std::to_string(model.line) + " ", 0), 0u) << warning;
          EXPECT_TRUE(EndsWith(warning, ": elaborato fin lì.")) << warning;
        }
        if (curves) EXPECT_EQ(summary.entities, model.entitiesRead);
        const std::string output = Output();
        if (curves) {
          // Closed, once.
          EXPECT_TRUE(EndsWith(output, "  0\r\nENDSEC\r\n  0\r\nEOF\r\n")) << output.substr(output.size() - 80);
          EXPECT_EQ(output.find("\r\nEOF\r\n"), output.size() - 7);
        } else if (!model.warning.empty()) {
          // As it always was: what the model had, projected, and no more.
          EXPECT_FALSE(EndsWith(output, "EOF\r\n"));
        }
      }
    }
  }
}

// The default mode's output of a model is the same whatever follows its
// end marker, and a model cut short gives the beginning of the whole
// model's output, up to the entity it cut.
TEST_F(CutModelTest, TheDefaultModesOutputIsWhatTheModelHolds) {
  UseModel(FirstLines(WholeModelLines().size()));
  Run();
  const std::string whole = Output();
  for (const CutModel& model : CutModels()) {
    SCOPED_TRACE(model.name);
    UseModel(model.content);
    Run();
    const std::string output = Output();
    if (model.warning.empty()) {
      EXPECT_EQ(output, whole);
      continue;
    }
    // Up to the entity the end cut, whose groups may lack values.
    const std::size_t lastEntity = output.rfind("\r\n  0\r\n");
    ASSERT_NE(lastEntity, std::string::npos);
    EXPECT_EQ(whole.compare(0, lastEntity, output, 0, lastEntity), 0) << output.substr(lastEntity);
  }
}

// Curve mode's outputs of the cut models load in ezdxf without recovery and
// pass its audit.
class CutModelEzdxfTest : public EzdxfRunTest {};

TEST_F(CutModelEzdxfTest, CurveModesOutputsOfCutModelsLoad) {
  state_.params.centre = {0, -10, 0};
  state_.params.radius = 10;
  state_.curves.on = true;
  std::vector<KindOutput> outputs;
  for (const CutModel& model : CutModels()) {
    UseModel(model.content);
    for (const ProjectionKind kind : {1, 5, 9}) outputs.push_back(RunKind(kind, std::string(model.name) + "-"));
  }
  std::string report;
  EXPECT_TRUE(Audit(outputs, report)) << report;
}

// A model with a layer table and a block, cut in its head: inside the
// table after a layer, inside the block after its name, after one of its
// LINEs, inside a point after its X code line, after that X, after its Y,
// and in the entity section; curve mode's outputs close what was open and
// load. (A record cut before its name, "0 LAYER" alone, stays as cut.)
TEST_F(CutModelEzdxfTest, CurveModesOutputsOfModelsCutInTheirHeadLoad) {
  const std::vector<std::string> lines{
      "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC",
      "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "2",
      "  0", "LAYER", "  2", "MURI", " 70", "0", " 62", "1", "  6", "CONTINUOUS",
      "  0", "LAYER", "  2", "PORTE", " 70", "0", " 62", "3", "  6", "CONTINUOUS",
      "  0", "ENDTAB", "  0", "ENDSEC",
      "  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  8", "0", "  2", "FINESTRA", " 70", "0",
      " 10", "0.0", " 20", "0.0", " 30", "0.0", "  3", "FINESTRA",
      "  0", "LINE", "  8", "0", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 11", "1.0", " 21", "0.0", " 31", "1.0",
      "  0", "LINE", "  8", "0", " 10", "1.0", " 20", "0.0", " 30", "1.0", " 11", "2.0", " 21", "0.0", " 31", "0.0",
      "  0", "ENDBLK", "  8", "0", "  0", "ENDSEC",
      "  0", "SECTION", "  2", "ENTITIES",
      "  0", "INSERT", "  8", "MURI", "  2", "FINESTRA", " 10", "0.0", " 20", "2.0", " 30", "1.0",
      "  0", "LINE", "  8", "PORTE", " 10", "0.0", " 20", "2.0", " 30", "1.0", " 11", "1.0", " 21", "3.0", " 31", "1.0",
      "  0", "ENDSEC", "  0", "EOF"};
  state_.params.centre = {0, -10, 0};
  state_.params.radius = 10;
  state_.curves.on = true;
  std::vector<KindOutput> outputs;
  for (const std::size_t cut : {33, 40, 60, 74, 75, 76, 90, 98, 109}) {
    SCOPED_TRACE(cut);
    std::string model;
    for (std::size_t i = 0; i < cut; ++i) model += lines[i] + "\r\n";
    UseModel(model);
    outputs.push_back(RunKind(1, "testa-" + std::to_string(cut) + "-"));
    EXPECT_EQ(outputs.back().summary.cut, DxfRunSummary::Cut::AtDataEnd);
  }
  std::string report;
  EXPECT_TRUE(Audit(outputs, report)) << report;
}

// A POLYLINE of one vertex and a polyface mesh without a face, as a model
// cut short leaves them, are counted as malformed; a LINE behind the eye
// as left out behind it.
TEST_F(CutModelTest, MalformedEntitiesAreCountedApartFromThoseBehindTheEye) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  // Behind the eye: Y below the centre's.
  model += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n-15.0\r\n 30\r\n0.0\r\n"
           " 11\r\n2.0\r\n 21\r\n-16.0\r\n 31\r\n0.0\r\n";
  model += "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n8\r\n"
           "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 70\r\n32\r\n"
           "  0\r\nSEQEND\r\n  8\r\n0\r\n";
  model += "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n64\r\n 71\r\n3\r\n 72\r\n1\r\n"
           "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 70\r\n192\r\n"
           "  0\r\nSEQEND\r\n  8\r\n0\r\n";
  // In front of the eye, drawn.
  model += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n"
           " 11\r\n2.0\r\n 21\r\n3.0\r\n 31\r\n0.0\r\n";
  model += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  UseModel(model);
  state_.curves.on = true;
  const DxfRunSummary summary = Run();
  EXPECT_EQ(summary.entities, 4);
  EXPECT_EQ(summary.malformed, (std::map<std::string, std::int64_t, std::less<>>{{"POLYLINE", 2}}));
  EXPECT_EQ(summary.leftOut, (std::map<std::string, std::int64_t, std::less<>>{{"LINE", 1}}));
  EXPECT_EQ(summary.entitiesWritten, 1);
  EXPECT_EQ(summary.cut, DxfRunSummary::Cut::None);
}

}  // namespace
}  // namespace quilmora::testing
