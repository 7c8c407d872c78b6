// The rule for tests that need programs of the system (tests/support/
// needed_tool.h, scripts/needed-tool.sh): with the program hidden, such a
// test is skipped, saying what is missing, and under CI it fails. Checked
// on an ezdxf test of this program (a python path whose ezdxf will not
// load), on the X display's script (a PATH without Xvfb) and on the corpus
// sample's script (no LibreCAD library).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/scratch.h"

namespace quilmora::testing {
namespace {

struct HiddenToolCase {
  const char* name;
  // The command, with the tool hidden; {dir} stands for a scratch directory
  // holding ezdxf.py, which will not import, and bin/, with dirname only;
  // {self} for this test program.
  const char* command;
  int skippedStatus;  // its exit status outside CI
  const char* missing;  // what it says is missing
};
void PrintTo(const HiddenToolCase& c, std::ostream* os) { *os << c.name; }

class HiddenToolTest : public ::testing::TestWithParam<HiddenToolCase> {
 protected:
  // Runs the case's command with `ci` as CI (unset when empty); its output
  // in `out`, its exit status returned.
  int Run(const std::string& ci, std::string& out) {
    std::string command = GetParam().command;
    for (std::size_t at; (at = command.find("{dir}")) != std::string::npos;) command.replace(at, 5, dir_.PathOf(""));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (std::size_t at; (at = command.find("{self}")) != std::string::npos;) command.replace(at, 6, self);
    const std::string setting = ci.empty() ? "env -u CI " : "env CI=" + ci + " ";
    const std::string line = "cd '" QUILMORA_SOURCE_DIR "' && " + setting + command + " > '" + dir_.PathOf("out") + "' 2>&1";
    const int status = std::system(line.c_str());
    out = dir_.Contents("out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void SetUp() override {
    dir_.Put("ezdxf.py", "raise ImportError('ezdxf hidden by the test')\n");
    std::filesystem::create_directory(dir_.PathOf("bin"));
    std::filesystem::create_symlink("/usr/bin/dirname", dir_.PathOf("bin/dirname"));
  }

  ScratchDirectory dir_{"quilmora-hidden-tool"};
};

TEST_P(HiddenToolTest, SkipsSayingWhatIsMissingOutsideCi) {
  for (const char* ci : {"", "false", "0"}) {
    std::string out;
    EXPECT_EQ(Run(ci, out), GetParam().skippedStatus) << "CI=" << ci << "\n" << out;
    EXPECT_NE(out.find(GetParam().missing), std::string::npos) << out;
    EXPECT_EQ(out.find("CI must have it"), std::string::npos) << out;
  }
}

TEST_P(HiddenToolTest, FailsUnderCi) {
  for (const char* ci : {"true", "1"}) {
    std::string out;
    EXPECT_EQ(Run(ci, out), 1) << "CI=" << ci << "\n" << out;
    EXPECT_NE(out.find(GetParam().missing), std::string::npos) << out;
    EXPECT_NE(out.find("CI must have it"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, HiddenToolTest,
    ::testing::Values(
        // (a gtest program exits 0 when its tests are skipped)
        HiddenToolCase{"Ezdxf",
                       "PYTHONPATH={dir} {self} --gtest_filter=Versions/EzdxfTextTest.*/R12",
                       0, "python3 with ezdxf (python3-ezdxf) is missing"},
        HiddenToolCase{"XServer", "PATH={dir}bin /bin/bash scripts/run-on-x.sh /bin/true", 77, "no Xvfb"},
        HiddenToolCase{"LibreCadLibrary", "CORPUS_LIBRARY={dir}none scripts/corpus.sh build", 77,
                       "LibreCAD's library is not installed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
