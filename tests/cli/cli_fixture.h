#pragma once

// Shared by the batch command's tests: a private temporary directory, the
// built program run in a child process with its standard output and error
// caught, and input models that are checked unchanged at the end of a test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "params/parameter_file.h"
#include "params/working_name.h"
#include "support/scratch.h"
#include "support/unprivileged.h"
#include "textio/stop.h"

namespace quilmora {

namespace fs = std::filesystem;

inline const std::string kRunData = std::string(QUILMORA_SOURCE_DIR) + "/tests/run/data/";

using testing::ReadWholeFile;
using testing::WriteWholeFile;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// How the command is run: as the test's own user, or, when that is root,
// as an unprivileged one, for which permission bits bind.
enum class As { TestUser, Unprivileged };

// Limits the command runs under. A file size limit makes every file it
// writes end there as on a full disk: a write stores only what fits, the next
// one fails (EFBIG). An address space limit leaves it that much memory.
struct Limits {
  rlim_t fileSize = RLIM_INFINITY;
  rlim_t addressSpace = RLIM_INFINITY;
};

class BatchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quilmora-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const auto& [path, content] : inputs_) EXPECT_EQ(ReadWholeFile(path), content) << path << " was changed";
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& leaf) const { return dir_ + "/" + leaf; }

  // Copies a run fixture into the directory as `leaf`; checked unchanged at
  // the end of the test.
  std::string Input(const std::string& fixture, const std::string& leaf = "modello.dxf") {
    return Model(ReadWholeFile(kRunData + fixture), leaf);
  }
  // Writes `content` as an input model; checked unchanged at the end.
  std::string Model(const std::string& content, const std::string& leaf = "modello.dxf") {
    EXPECT_FALSE(content.empty()) << leaf;
    const std::string path = Path(leaf);
    WriteWholeFile(path, content);
    inputs_.emplace_back(path, content);
    return path;
  }

  // Runs the command in the directory. Unprivileged, the directory is opened
  // to every user first, so that the command can create its files there; the
  // program is executed through a descriptor opened before the child gives
  // up its privileges, wherever the build lies.
  Outcome Cli(const std::vector<std::string>& args, As as = As::TestUser, Limits limits = {}) const {
    const std::string outPath = Path(".stdout"), errPath = Path(".stderr");
    const int program = testing::OpenProgramForEveryone(QUILMORA_CLI);
    EXPECT_GE(program, 0) << "cannot open " << QUILMORA_CLI;
    const auto run = [&] {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir_.c_str()) != 0) _exit(127);
      const rlimit fileSize{limits.fileSize, limits.fileSize};
      const rlimit addressSpace{limits.addressSpace, limits.addressSpace};
      if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &fileSize) != 0 ||
          setrlimit(RLIMIT_AS, &addressSpace) != 0) {
        _exit(127);
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(QUILMORA_CLI));
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      fexecve(program, argv.data(), environ);
      _exit(127);
      return 127;
    };
    Outcome outcome;
    if (as == As::Unprivileged) {
      testing::OpenToEveryone(dir_);
      outcome.status = testing::RunUnprivileged(run);
    } else {
      const pid_t child = fork();
      if (child == 0) run();
      int status = 0;
      if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    }
    if (program >= 0) close(program);
    outcome.out = ReadWholeFile(outPath);
    outcome.err = ReadWholeFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return outcome;
  }

  // The parameters saved beside `output`, read back.
  ProjectionParams SavedParameters(const std::string& output) const {
    WorkingState state;
    state.parameterName = DeriveWorkingName(output, "prp");
    RestoreParameterFile(state);
    return state.params;
  }

  std::string dir_;
  std::vector<std::pair<std::string, std::string>> inputs_;
};

}  // namespace quilmora
