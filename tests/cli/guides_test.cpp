// The README cannot fall behind the batch command: every option its --help
// names is explained there.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "cli_fixture.h"

namespace quilmora {
namespace {

TEST_F(BatchCommandTest, EveryOptionOfTheHelpIsInTheReadme) {
  const Outcome help = Cli({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::string readme = ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/README.md");
  std::set<std::string> options;
  const std::regex option("(^|[ ,])(--[a-z][a-z-]*|-[a-z])\\b");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert((*it)[2]);
  }
  EXPECT_TRUE(options.count("--kind") && options.count("-k")) << "the options were not found in the help";
  for (const std::string& name : options) {
    if (name == "-h" || name == "--help") continue;
    EXPECT_NE(readme.find(name), std::string::npos) << name << " is in --help but not in the README";
  }
}

}  // namespace
}  // namespace quilmora
