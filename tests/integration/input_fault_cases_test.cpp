// Single changes to a small fixture that once made a run read outside a
// table, write binary bytes as a result, walk without end, size its state by
// a line nothing executes or start a repeated run from another state, and
// named input files that are missing: each run ends as the table says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::address_sanitizer;
using testing::apply;
using testing::LineEdit;

namespace fs = std::filesystem;

struct FaultCase {
  const char* name;
  const char* fixture;
  std::vector<LineEdit> edits;
  std::string err;  // the whole of standard error
  // Output files that must hold text only (printable characters and line ends).
  std::vector<std::string> text_files = {};
  // Run within this address space (KiB; 0: no limit).
  long address_space_kib = 0;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first byte that is neither printable nor a line end, or npos.
std::size_t first_binary_byte(const std::string& text) {
  const auto it = std::find_if(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u != '\n' && (u < 0x20 || u > 0x7e);
  });
  return it == text.end() ? std::string::npos : static_cast<std::size_t>(it - text.begin());
}

// Every run here finishes in well under a second; a walk without end is
// stopped at this bound.
constexpr double run_bound_seconds = 60;

class FaultedFixture : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultedFixture, EndsCleanly) {
  const FaultCase& c = GetParam();
  if (c.address_space_kib > 0 && address_sanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  testing::ScratchDir dir;
  testing::ScratchDir capture;
  testing::copy_fixture(c.fixture, dir.path());
  for (const LineEdit& edit : c.edits) apply(dir, edit);
  int exit_status = -1;
  std::string err;
  if (c.address_space_kib > 0) {
    const testing::RunResult r = testing::run_velk_in(dir.path(), c.address_space_kib);
    exit_status = r.exit_status;
    err = r.err;
  } else {
    const testing::BoundedRun r =
        testing::run_velk_bounded(dir.path(), capture.path(), run_bound_seconds);
    ASSERT_FALSE(r.timed_out) << "still running after " << run_bound_seconds << " s";
    EXPECT_EQ(r.signal, 0);
    exit_status = r.exit_status;
    err = r.err;
  }
  EXPECT_EQ(exit_status, 0);
  EXPECT_EQ(err, c.err);
  EXPECT_TRUE(dir.exists("fin.fin"));
  for (const std::string& name : c.text_files) {
    const std::string text = read_file(dir / name);
    EXPECT_FALSE(text.empty()) << name;
    const std::size_t at = first_binary_byte(text);
    EXPECT_EQ(at, std::string::npos) << name << " holds a binary byte at " << at;
  }
}

std::string missing(const std::string& file, const std::string& named_in, int line) {
  return "velk: warning: " + file + " is missing (named in " + named_in + " line " +
         std::to_string(line) + "); read as an empty file\n";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FaultedFixture,
    ::testing::Values(
        // Two subbasins and no route command: the pesticide lag of subbasin 2
        // reads the reaction rates of a reach the route commands never made.
        FaultCase{"SubbasinsWithoutReaches",
                  "two_runs",
                  {{"fig.fig", 4, " subbasin      1     2     2     0     0              1"},
                   {"fig.fig", 5, "          sub1.sub"}},
                  ""},
        // Two year-end lines in a row end the schedule after the first year:
        // herbicide B, applied in the second, is counted in use and never
        // given its database number.
        FaultCase{"PesticideCountedButNeverNumbered",
                  "two_runs",
                  {{"hru1.mgt", 37, ""}},
                  "",
                  {"output.std", "output2.std"}},
        // A channel of slope 1e-38 carries no flow the reach gets within 1e8
        // steps of 0.01 m: every wet day takes the deepest step.
        FaultCase{"FlowNoChannelCarries",
                  "minimal",
                  {{"rch1.rte", 4, "           1e-38    | main channel slope (m/m)"}},
                  ""},
        // A line of nines is a command of code 999999, stored and passed over:
        // its storage location 999999 sizes nothing (it once sized 1.7 GiB of
        // state, more than the run may use here).
        FaultCase{"CommandOfNoKnownCode",
                  "minimal",
                  {{"fig.fig", 1, std::string(40, '9')}},
                  "",
                  {},
                  1L << 20},
        // Named files that do not exist read as empty files, with one warning
        // each naming the line that named them.
        FaultCase{"MissingSoilChemistryAndPracticeFile",
                  "minimal",
                  {{"sub1.sub", 62,
                    "hru1.hru     hru1.mgt     hru1.sol     gone.dat     hru1.gw      gone.dat"}},
                  missing("gone.dat", "sub1.sub", 62)},
        FaultCase{"MissingUrbanDatabase",
                  "minimal",
                  {{"file.cio", 53, "gone.dat         | urban database"}},
                  missing("gone.dat", "file.cio", 53)},
        FaultCase{"MissingReachWaterQualityFile",
                  "minimal",
                  {{"fig.fig", 5, "          rch1.rte     gone.swq"}},
                  missing("gone.swq", "fig.fig", 5)},
        FaultCase{"MissingStreamWaterQualityFile",
                  "minimal",
                  {{"basin.bsn", 64, "gone.wwq         | stream water-quality file"}},
                  missing("gone.wwq", "basin.bsn", 64)}));

// The fixture names no "lup.dat" and opens it by its fixed name: no warning.
TEST(FaultedFixture, AFileOpenedByItsFixedNameGivesNoWarning) {
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  ASSERT_FALSE(dir.exists("lup.dat"));
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows after a file's header of `header_lines` lines, split in the two
// runs that wrote them one after the other.
void expect_halves_equal(const testing::ScratchDir& dir, const std::string& name,
                         std::size_t header_lines) {
  const std::vector<std::string> lines = lines_of(dir.read(name));
  ASSERT_GT(lines.size(), header_lines) << name;
  const std::size_t rows = lines.size() - header_lines;
  ASSERT_EQ(rows % 2, 0u) << name;
  const std::size_t half = rows / 2;
  for (std::size_t k = 0; k < half; ++k) {
    ASSERT_EQ(lines[header_lines + k], lines[header_lines + half + k])
        << name << ": row " << k + 1 << " of the first run differs in the second";
  }
}

// Both runs of the two-run fixture read the same inputs: the second starts
// from the state the first started from and writes the same rows. The second
// run's summary writes the plant values in its own shorter form.
TEST(FaultedFixture, TwoRunsOfTheSameInputsWriteTheSameRows) {
  testing::ScratchDir dir;
  testing::copy_fixture("two_runs", dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> first = lines_of(dir.read("output.std"));
  const std::vector<std::string> second = lines_of(dir.read("output2.std"));
  ASSERT_EQ(first.size(), second.size());
  int compared = 0;
  for (std::size_t k = 0; k < first.size(); ++k) {
    if (first[k].rfind("  HRU ", 0) == 0 && second[k].rfind(" HRU ", 0) == 0) continue;
    EXPECT_EQ(first[k], second[k]) << "output.std line " << k + 1;
    ++compared;
  }
  EXPECT_GE(compared, 200);
  expect_halves_equal(dir, "output2.rch", 9);
  expect_halves_equal(dir, "output2.hru", 9);
  expect_halves_equal(dir, "output.sub", 9);
}

}  // namespace
}  // namespace velk
