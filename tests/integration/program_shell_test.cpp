/*
 * Runs the program in empty scratch directories, so that one run shows both how a missing master
 * file ends it and what it prints before that.
 */
#include <gtest/gtest.h>

#include "support/velk_run.h"

namespace velk {
namespace {

using testing::RunResult;
using testing::ScratchDir;

TEST(ProgramShell, EmptyDirectoryEndsWithFileCioMissing) {
  ScratchDir dir;
  const RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  // The match stops before the line number, so the test doesn't fix which line is reported.
  EXPECT_NE(r.err.find("velk: error: file.cio line "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("fin.fin"));
  EXPECT_FALSE(dir.exists("file.cio")) << "a missing input file must not be created";
  // The banner comes first, and no completion line.
  EXPECT_EQ(r.out.rfind(" ", 0), 0u);
  EXPECT_NE(r.out.find(" Program reading from file.cio . . . executing\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Execution successfully completed"), std::string::npos);
}

TEST(ProgramShell, BannerLinesAreThoseOfTheProgram) {
  ScratchDir dir;
  // The exit status goes unchecked because this run also lacks file.cio; only the text printed
  // first matters.
  const RunResult r = testing::run_velk_in(dir.path());
  const std::string expected =
      "                VELK2022               \n"
      "               Rev. 692               \n"
      "      VELK                            \n"
      "               PC Version             \n"
      " Program reading from file.cio . . . executing\n"
      "\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  // The product line is six blanks, the product word and blanks up to 38 columns.
  const std::size_t third = expected.find("\n      VELK ") + 1;
  // Measures the literal above, not the output: 6 blanks + 4 letters + 28 blanks = 38, newline
  // excluded.
  EXPECT_EQ(expected.find('\n', third) - third, 38u);
}

}  // namespace
}  // namespace velk
