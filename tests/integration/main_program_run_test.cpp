#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/minimal_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::MinimalInputs;
using testing::RunResult;
using testing::ScratchDir;

const std::string banner =
    "                VELK2022               \n"
    "               Rev. 692               \n"
    "      VELK                            \n"
    "               PC Version             \n"
    " Program reading from file.cio . . . executing\n"
    "\n";
const std::string completion = "\n Execution successfully completed \n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The console between the banner and the completion line: nothing but the
// year lines " Executing year    1" .. of the years simulated. They show once
// the master control file is read; until then the run has no year.
void expect_year_lines_only(const std::string& out, int years) {
  ASSERT_GE(out.size(), banner.size() + completion.size()) << out;
  const std::string middle =
      out.substr(banner.size(), out.size() - banner.size() - completion.size());
  const std::vector<std::string> lines = lines_of(middle);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(years)) << out;
  for (int y = 1; y <= years; ++y) {
    char expected[32];
    std::snprintf(expected, sizeof expected, " Executing year %4d", y);
    EXPECT_EQ(lines[y - 1], expected);
  }
}

// The land-use schedule reader relies on the master control file reader to
// open "lup.dat"; until that reader is in place no run can complete.
TEST(MainProgramRun, MinimalWatershedRunsToTheCompletionMarker) {
  ScratchDir dir;
  MinimalInputs inputs(2, 1999, 32, 59);
  inputs.write(dir);
  const RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, banner.size()), banner);
  ASSERT_GE(r.out.size(), completion.size());
  EXPECT_EQ(r.out.substr(r.out.size() - completion.size()), completion);
  expect_year_lines_only(r.out, 2);
  ASSERT_TRUE(dir.exists("fin.fin"));
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

TEST(MainProgramRun, CalibrationFlag4SimulatesNoYearAndStillCompletes) {
  ScratchDir dir;
  MinimalInputs inputs;
  inputs.set_cio_value(55, "1");  // two-run mode: the state is saved, yet no run is made
  inputs.set_cio_value(56, "4");
  inputs.write(dir);
  const RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, banner + completion);
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

TEST(MainProgramRun, CompletionMarkerOfAnEarlierRunIsReplacedOrRemoved) {
  enum class Inputs { complete, none, truncated_master_file };
  struct Case {
    const char* name;
    Inputs inputs;
    int exit_status;
  };
  for (const Case c :
       {Case{"complete run", Inputs::complete, 0}, Case{"run without file.cio", Inputs::none, 2},
        Case{"run with file.cio cut after line 20", Inputs::truncated_master_file, 2}}) {
    ScratchDir dir;
    if (c.inputs != Inputs::none) {
      MinimalInputs inputs;
      if (c.inputs == Inputs::truncated_master_file) inputs.cio.resize(20);
      inputs.write(dir);
    }
    dir.write("fin.fin", "stale marker of an earlier run\n");
    const RunResult r = testing::run_velk_in(dir.path());
    EXPECT_EQ(r.exit_status, c.exit_status) << c.name << ": " << r.err;
    if (c.exit_status == 0) {
      EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n") << c.name;
    } else {
      EXPECT_FALSE(dir.exists("fin.fin")) << c.name;
      EXPECT_NE(r.err.find("velk: error: file.cio line "), std::string::npos) << c.name << r.err;
      EXPECT_EQ(r.out.find("Execution successfully completed"), std::string::npos) << c.name;
    }
  }
}

// An output file that cannot be written ("/dev/full" fails every write, as a
// full disk does) ends the run with the file layer's error naming the file:
// exit status 2, no completion line and no "fin.fin".
TEST(MainProgramRun, UnwritableOutputFileEndsTheRunWithAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const std::string output : {"output.sed", "septic.out", "bmp-ri.out"}) {
    ScratchDir dir;
    MinimalInputs inputs;
    inputs.write(dir);
    std::filesystem::create_symlink("/dev/full", dir / output);
    const RunResult r = testing::run_velk_in(dir.path());
    EXPECT_EQ(r.exit_status, 2) << output << ": " << r.err;
    EXPECT_EQ(r.err.find("velk: error: " + output + " line 0: cannot write the file"), 0u)
        << output << ": " << r.err;
    EXPECT_EQ(r.out.find("Execution successfully completed"), std::string::npos) << output;
    EXPECT_FALSE(dir.exists("fin.fin")) << output;
  }
}

}  // namespace
}  // namespace velk
