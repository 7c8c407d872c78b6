// A model that disappears between the choice of the input (which found it)
// and the run: the desktop program's dialogs wait for the user in between.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

using VanishedInputTest = RunTest;

// The run stops with "file not found" where it opens the model, after the
// history record and the listing's creation, and before the output is
// touched; no point is reported.
TEST_F(VanishedInputTest, StopsWhereTheModelIsOpenedAfterTheHistoryRecord) {
  UseFixture("code_spellings.dxf");
  std::filesystem::rename(inputPath_, Path("spostato.dxf"));
  inputPath_ = Path("spostato.dxf");  // checked unchanged at the end
  WriteWholeFile(outputPath_, "earlier output");
  state_.pointListing = true;
  try {
    Run();
    ADD_FAILURE() << "the run did not stop";
  } catch (const Stopped& stopped) {
    EXPECT_EQ(stopped.failureNumber, ENOENT);
    EXPECT_EQ(stopped.detail.operation, "apertura");
    EXPECT_EQ(stopped.detail.fileName, Path("modello.dxf"));
    EXPECT_EQ(stopped.detail.systemMessage, std::strerror(ENOENT));
  }
  const std::vector<std::string> history = CrLfLines(ReadWholeFile(Path("modello.hst")));
  ASSERT_EQ(history.size(), 14u) << "the record and the line of its stop";
  EXPECT_EQ(history[13], "ELABORAZIONE INTERROTTA: errore 2 in apertura, file \"" + Path("modello.dxf") +
                             "\": il file o la cartella non esiste");
  EXPECT_EQ(ReadWholeFile(outputPath_), "earlier output") << "replaced only when complete";
  EXPECT_FALSE(std::filesystem::exists(Path("uscita.cdr"))) << "the listing's new file, made first, is removed";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(outputPath_).parent_path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file left: " << entry.path();
  }
}

}  // namespace
}  // namespace quilmora::testing
