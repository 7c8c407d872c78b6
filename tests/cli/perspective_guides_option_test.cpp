// The batch command's perspective guides: refused without curve mode or with
// a step that is no angle from 1 to 90 degrees, before any file is written;
// with them the output has the guides' layers, the graticule at the step
// asked for.

#include <gtest/gtest.h>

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
