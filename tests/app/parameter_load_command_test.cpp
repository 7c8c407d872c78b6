// The menu command "&Carica parametri...": the file dialog, its alerts, and
// the parameter file of the chosen name read.

#include "app/parameter_load_command.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
  void Load() { ParameterLoadCommand(state_, platform_, platform_.mainWindow(), fileName_, folder_); }
  WorkingState state_;
  platform::ScriptedPlatform platform_;
  std::string fileName_;
  std::string folder_;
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

// A folder or a FIFO is named as what it is; the values stay, and the FIFO
// is not opened (the command would wait on it).
TEST_F(LoadCommandTest, ANameThatIsNoFileIsToldAsWhatItIsAndLeavesTheValues) {
  std::filesystem::create_directory(PathOf("cartella.prp"));
  ASSERT_EQ(::mkfifo(PathOf("canale.prp").c_str(), 0600), 0);
  const std::pair<const char*, const char*> rows[] = {{"cartella.prp", " (è una cartella)"},
                                                      {"canale.prp", " (è una FIFO, un canale con nome)"}};
  for (const auto& [leaf, what] : rows) {
    SCOPED_TRACE(leaf);
    platform_.AnswerFileDialog(PathOf(leaf));
    Load();
    ASSERT_FALSE(platform_.messages().empty());
    EXPECT_EQ(platform_.messages().back().text, "NON È UN FILE il nome: " + PathOf(leaf) + what);
    EXPECT_EQ(platform_.messages().back().caption, "File parametri");
    EXPECT_FALSE(state_.parametersLoaded);
    ExpectParams(0, 0, 0, 1, 1);
  }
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
  // What was loaded is told where the prompts go: the file and the values.
  EXPECT_EQ(platform_.journal(),
            (std::vector<std::string>{"file-dialog *.prp", "fill 0,0,800,600",
                                      "line 10,430 Parametri caricati dal file: " + PathOf("casa.prp"),
                                      "line 10,450 Centro X 1.00000, Y 2.00000, Z 3.00000; raggio 4.00000; tipo 5: " +
                                          std::string(ProjectionKindName(5))}));

  // A later failed load does not take parametersLoaded back.
  platform_.AnswerFileDialog(std::nullopt);
  Load();
  EXPECT_TRUE(state_.parametersLoaded);
  ExpectParams(1, 2, 3, 4, 5);
}

// The dialog opens in the folder of the file it chose last, one that did
// not exist too; a cancel keeps it.
TEST_F(LoadCommandTest, TheDialogOpensInTheFolderOfTheLastLoad) {
  std::filesystem::create_directory(dir_ / "parametri");
  Put("parametri/a.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  platform_.AnswerFileDialog(PathOf("parametri/a.prp"));
  platform_.AnswerFileDialog(PathOf("assente.prp"));
  platform_.AnswerFileDialog(std::nullopt);
  for (int i = 0; i < 3; ++i) Load();
  EXPECT_EQ(platform_.fileDialogFilters(),
            (std::vector<std::string>{"*.prp", PathOf("parametri") + "/*.prp", PathOf("") + "*.prp"}));
  EXPECT_EQ(folder_, dir_.string());
}

// A kind outside the twelve is told by its number alone.
TEST(LoadedValuesTextTest, TheValuesAsTheDialogShowsThem) {
  EXPECT_EQ(LoadedValuesText({{-1.5L, 123456789, 0}, 0.25L, 0}),
            "Centro X -1.50000, Y 123457E3, Z 0.00000; raggio 0.25000; tipo 0");
  EXPECT_EQ(LoadedValuesText({{0, 0, 0}, 1, 12}),
            "Centro X 0.00000, Y 0.00000, Z 0.00000; raggio 1.00000; tipo 12: " + std::string(ProjectionKindName(12)));
}

}  // namespace
}  // namespace quilmora
