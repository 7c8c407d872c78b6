// The batch command's perspective guides: refused without curve mode or with
// a step that is no angle from 1 to 90 degrees, before any file is written;
// with them the output has the guides' layers, the graticule at the step
// asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace quilmora {
namespace {

struct GuideUsage {
  const char* name;
  std::vector<std::string> args;  // "IN" and "OUT" stand for the two models
  const char* message;            // the whole first line of standard error
};

class GuideUsageTest : public BatchCommandTest, public ::testing::WithParamInterface<GuideUsage> {};

TEST_P(GuideUsageTest, RefusedWith64BeforeAnyFileIsWritten) {
  const GuideUsage& c = GetParam();
  const std::string input = Input("code_spellings.dxf");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "IN" ? input : arg == "OUT" ? Path("uscita.dxf") : arg);
  const Outcome outcome = Cli(args);
  EXPECT_EQ(outcome.status, 64);
  EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), std::string("quilmora-cli: ") + c.message);
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("uscita.prp")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuideUsageTest,
    ::testing::Values(
        GuideUsage{"GuidesWithoutCurves", {"--guides", "IN", "OUT"}, "--guides vale solo con --curves."},
        GuideUsage{"StepWithoutGuides", {"--curves", "--guides-step", "15", "IN", "OUT"},
                   "--guides-step vale solo con --guides."},
        GuideUsage{"StepZero", {"--curves", "--guides", "--guides-step", "0", "IN", "OUT"},
                   "Dati errati per --guides-step: un angolo in gradi da 1 a 90."},
        GuideUsage{"StepBelowOne", {"--curves", "--guides", "--guides-step", "0.5", "IN", "OUT"},
                   "Dati errati per --guides-step: un angolo in gradi da 1 a 90."},
        GuideUsage{"StepBeyondAQuarter", {"--curves", "--guides", "--guides-step", "91", "IN", "OUT"},
                   "Dati errati per --guides-step: un angolo in gradi da 1 a 90."},
        GuideUsage{"StepNotANumber", {"--curves", "--guides", "--guides-step", "dieci", "IN", "OUT"},
                   "Dati errati per --guides-step: un angolo in gradi da 1 a 90."}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines of equal turn of the graticule: one POLYLINE or LINE each on
// GUIDE-RETICOLO running through the view, at 30 degrees fewer than at 10.
TEST_F(BatchCommandTest, TheGuidesStepSetsTheGraticule) {
  const std::string input = Input("code_spellings.dxf");
  const auto graticule = [&](const std::vector<std::string>& step) {
    std::vector<std::string> args = {"--curves", "--guides", "-k", "1", "-c", "0,-50,0", "-r", "5", "--force"};
    args.insert(args.end(), step.begin(), step.end());
    args.push_back(input);
    args.push_back(Path("uscita.dxf"));
    const Outcome outcome = Cli(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string out = ReadWholeFile(Path("uscita.dxf"));
    int count = 0;
    for (std::size_t at = out.find("\nGUIDE-RETICOLO\r"); at != std::string::npos;
         at = out.find("\nGUIDE-RETICOLO\r", at + 1)) {
      ++count;
    }
    return count;
  };
  const int atTen = graticule({});
  const int atThirty = graticule({"--guides-step", "30"});
  EXPECT_GT(atThirty, 0);
  EXPECT_GT(atTen, 2 * atThirty);
}

}  // namespace
}  // namespace quilmora

namespace quilmora {
namespace {

// In the picture the guides lie beneath the model, one group per guide
// layer, in light colours: every channel of their strokes at least two thirds
// of the way to white.
TEST_F(BatchCommandTest, ThePictureDrawsTheGuidesBeneathTheModelInLightColours) {
  const std::string input = Input("code_spellings.dxf");
  const Outcome outcome = Cli({"--curves", "--guides", "-k", "2", "-c", "0,-50,0", "-r", "5", "--picture",
                               Path("vista.svg"), input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string svg = ReadWholeFile(Path("vista.svg"));
  std::vector<std::string> groups;
  for (std::size_t at = svg.find("<g id=\""); at != std::string::npos; at = svg.find("<g id=\"", at + 1)) {
    const std::size_t from = at + 7;
    groups.push_back(svg.substr(from, svg.find('"', from) - from));
  }
  std::size_t guides = 0, lastGuide = 0, firstModel = groups.size();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i] == "surface1") continue;
    if (groups[i].rfind("GUIDE-", 0) == 0) {
      ++guides;
      lastGuide = i;
      EXPECT_EQ(std::count(groups.begin(), groups.end(), groups[i]), 1) << groups[i];
      // The group's strokes.
      const std::size_t end = svg.find("</g>", svg.find("<g id=\"" + groups[i] + "\""));
      std::size_t at = svg.find("<g id=\"" + groups[i] + "\"");
      while ((at = svg.find("stroke:rgb(", at)) != std::string::npos && at < end) {
        at += 11;
        for (int channel = 0; channel < 3; ++channel) {
          const double share = std::stod(svg.substr(at));
          EXPECT_GE(share, 66.0) << groups[i];
          at = svg.find(',', at) + 1;
        }
      }
    } else {
      firstModel = std::min(firstModel, i);
    }
  }
  EXPECT_EQ(guides, 5u);
  ASSERT_LT(firstModel, groups.size()) << "the model has a group";
  EXPECT_LT(lastGuide, firstModel);
}

}  // namespace
}  // namespace quilmora
