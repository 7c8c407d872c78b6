// The menu command "&Carica parametri...": the file dialog, its alerts, and
// the parameter file of the chosen name read.

#include "app/parameter_load_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "params/working_name.h"
#include "params/working_state.h"
#include "support/scripted_platform.h"
#include "support/scratch.h"

namespace quilmora {
namespace {

class LoadCommandTest : public ::testing::Test, protected testing::ScratchDirectory {
 protected:
  LoadCommandTest() : ScratchDirectory("quilmora-load") {}
  void SetUp() override { state_.parameterName = DeriveWorkingName(PathOf("modello.prp"), "prp"); }

  void ExpectParams(Real x, Real y, Real z, Real radius, int kind) const {
    EXPECT_EQ(state_.params.centre.x, x);
    EXPECT_EQ(state_.params.centre.y, y);
    EXPECT_EQ(state_.params.centre.z, z);
    EXPECT_EQ(state_.params.radius, radius);
    EXPECT_EQ(state_.params.kind, kind);
  }
  void Load() { ParameterLoadCommand(state_, platform_, platform_.mainWindow(), fileName_); }
  WorkingState state_;
  platform::ScriptedPlatform platform_;
  std::string fileName_;
};

TEST_F(LoadCommandTest, CancelledLoadChangesNothing) {
  platform_.AnswerFileDialog(std::nullopt);
  const WorkingName before = state_.parameterName;
  Load();
  EXPECT_EQ(platform_.fileDialogFilters(), std::vector<std::string>{"*.prp"});
  ASSERT_EQ(platform_.messages().size(), 1u);
  EXPECT_EQ(platform_.messages()[0].text, "NON HO CARICATO I PARAMETRI DI TRASFORMAZIONE");
  EXPECT_EQ(platform_.messages()[0].caption, "File parametri");
  EXPECT_EQ(platform_.messages()[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(platform_.journal()[1], "beep stop");
  EXPECT_FALSE(state_.parametersLoaded);
  EXPECT_EQ(state_.parameterName, before);
  ExpectParams(0, 0, 0, 1, 1);
}

TEST_F(LoadCommandTest, MissingFileIsNamedAndLeavesTheValues) {
  platform_.AnswerFileDialog(PathOf("assente.dxf"));
  Load();
  ASSERT_EQ(platform_.messages().size(), 1u);
  const WorkingName expected = DeriveWorkingName(PathOf("assente.prp"), "prp");
  EXPECT_EQ(state_.parameterName, expected);
  EXPECT_EQ(platform_.messages()[0].text, ("NON ESISTE il file: " + expected.text()).substr(0, 100));
  EXPECT_EQ(platform_.messages()[0].caption, "File parametri");
  EXPECT_FALSE(state_.parametersLoaded);
  ExpectParams(0, 0, 0, 1, 1);
}

TEST_F(LoadCommandTest, LoadReadsTheParameterFileOfTheChosenName) {
  Put("casa.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  Put("casa.dxf", "not read");
  platform_.AnswerFileDialog(PathOf("casa.dxf"));
  Load();
  EXPECT_TRUE(platform_.messages().empty());
  EXPECT_TRUE(platform_.dialogs().empty());
  EXPECT_TRUE(state_.parametersLoaded);
  EXPECT_EQ(fileName_, PathOf("casa.dxf"));
  ExpectParams(1, 2, 3, 4, 5);

  // A later failed load does not take parametersLoaded back.
  platform_.AnswerFileDialog(std::nullopt);
  Load();
  EXPECT_TRUE(state_.parametersLoaded);
  ExpectParams(1, 2, 3, 4, 5);
}

}  // namespace
}  // namespace quilmora
