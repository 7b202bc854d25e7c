// What the README tells a new user to type: the Quick start's two commands
// (the first builds the model alone and runs the example, the second is the
// test command CI runs), and the install rule that puts velk in PREFIX/bin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(QuickStart, FirstCommandBuildsTheModelAloneAndSecondIsTheTestCommand) {
  const std::vector<std::string> readme = lines_of(fs::path(VELK_SOURCE_DIR) / "README.md");
  std::vector<std::string> commands;
  bool in_section = false, in_block = false;
  for (const std::string& line : readme) {
    if (line.starts_with("## ")) in_section = line == "## Quick start";
    if (!in_section) continue;
    if (line.starts_with("```")) {
      if (in_block) break;
      in_block = true;
      continue;
    }
    if (in_block) commands.push_back(line);
  }
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0],
            "cmake -S . -B build && cmake --build build -j8 --target velk && examples/run "
            "build/velk");
  // The second command is the one CI runs last.
  const std::vector<std::string> ci = lines_of(fs::path(VELK_SOURCE_DIR) / ".ci" / "run");
  bool found = false;
  for (const std::string& line : ci) found = found || line == commands[1];
  EXPECT_TRUE(found) << commands[1] << " is not the test command of .ci/run";
}

// cmake --install puts the built program in PREFIX/bin, and the installed
// program is the one built.
TEST(Install, PutsVelkInThePrefixBin) {
  testing::ScratchDir prefix;
  const std::string command = "'" VELK_CMAKE "' --install '" VELK_BUILD_DIR "' --prefix '" +
                              prefix.path().string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const fs::path installed = prefix.path() / "bin" / "velk";
  ASSERT_TRUE(fs::exists(installed));
  EXPECT_EQ(testing::read_file(installed), testing::read_file(VELK_BINARY));
}

}  // namespace
}  // namespace velk
