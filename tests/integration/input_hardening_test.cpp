// Single changes to the "minimal" fixture that make its input wrong: a
// negative count, a blank name, a value out of range. Each run ends with
// status 2, one error naming the file and line the value was read at, and no
// "fin.fin".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::address_sanitizer;
using testing::apply;
using testing::LineEdit;
using testing::read_lines;
using testing::write_lines;

struct BadInput {
  const char* name;
  std::vector<LineEdit> edits;
  std::string error;  // the whole of standard error
};

void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

class BadMinimalInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadMinimalInput, EndsWithStatus2AndTheFileAndLine) {
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  for (const LineEdit& edit : GetParam().edits) apply(dir, edit);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, GetParam().error);
  EXPECT_FALSE(dir.exists("fin.fin"));
}

INSTANTIATE_TEST_SUITE_P(
    Reading, BadMinimalInput,
    ::testing::Values(
        BadInput{"NegativeHruCount",
                 {{"sub1.sub", 53, "              -2    | hru_count"}},
                 "velk: error: sub1.sub line 53: number of HRUs -2 is below 0; it must be 0 or "
                 "more\n"},
        BadInput{"NegativeNumberOfYears",
                 {{"file.cio", 8, "              -3    | simulation_years"}},
                 "velk: error: file.cio line 8: number of simulated years -3 is below 0; it must "
                 "be 0 or more\n"},
        BadInput{"LastDayBeyondAnyYear",
                 {{"file.cio", 11, "       999999999    | last_day"}},
                 "velk: error: file.cio line 11: last day of the run 999999999 is above 366, the "
                 "last day of a year\n"},
        BadInput{"BlankSubbasinFileName",
                 {{"fig.fig", 3, "          "}},
                 "velk: error: fig.fig line 3: no subbasin file is named (the name field is "
                 "blank)\n"},
        BadInput{"BlankSoilFileName",
                 {{"sub1.sub", 62, "hru1.hru     hru1.mgt                  hru1.chm     hru1.gw"}},
                 "velk: error: sub1.sub line 62: no soil file is named (the name field is "
                 "blank)\n"},
        BadInput{"ReachWidthZero",
                 {{"rch1.rte", 2, "             0.0    | main channel width (m)"}},
                 "velk: error: rch1.rte line 2: reach 1: main channel width is 0.000000; it must "
                 "be greater than 0\n"},
        BadInput{"ReachDepthNegative",
                 {{"rch1.rte", 3, "            -0.8    | main_channel_depth_m"}},
                 "velk: error: rch1.rte line 3: reach 1: main channel depth is -0.800000; it "
                 "must be greater than 0\n"},
        // A first depth of 0 gives the soil reader no layers, so that ten
        // layers of depth 0 reach set-up.
        BadInput{"SoilLayerBottomsNotIncreasing",
                 {{"hru1.sol", 8,
                   " Depth [mm]:                       0.00      500.00     1000.00     1500.00"}},
                 "velk: error: hru1.sol line 8: HRU 1: soil layer 1 has its bottom at 0.000000 "
                 "mm, not below the layer above (0.000000 mm)\n"},
        // Without overland roughness and without a tributary channel the HRU
        // has no time of concentration; its HRU file's roughness is named.
        BadInput{"TimeOfConcentrationZero",
                 {{"hru1.hru", 5, "             0.0    | Ovrlnd_N"},
                  {"sub1.sub", 25, "             0.0    | tributary channel length (km)"}},
                 "velk: error: hru1.hru line 5: HRU 1: time of concentration is 0 (overland "
                 "Manning n 0.000000, tributary channel length 0.000000 km)\n"},
        // An urban HRU of an urban type whose impervious curve number is 200:
        // 69 + (200 - 69) x 0.38 = 118.78, named at the urban database line.
        BadInput{"CurveNumberOfAnUrbanTypeAbove100",
                 {{"hru1.mgt", 16, "               1    | urban_method"},
                  {"hru1.mgt", 17, "               1    | urban_type"},
                  {"urban.dat", 2,
                   "       0.240   0.180 225.000   0.750 550.000 225.000   7.000 200.0"}},
                 "velk: error: urban.dat line 2: HRU 1: curve number 118.780000 must be below "
                 "100\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A monthly record file numbered 999999 sizes its tables for a million
// files: more than a process limited to 2 GiB may hold. The run stops before
// anything is allocated, naming the routing line.
TEST(BadMinimalInput, StateLargerThanTheMemoryNamesTheLineThatSizedIt) {
  if (address_sanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  std::vector<std::string> fig = read_lines(dir / "fig.fig");
  ASSERT_EQ(fig.size(), 6u);
  fig.insert(fig.begin() + 5, {" monthly       7     3999999     0     0", "          rec1.dat"});
  write_lines(dir / "fig.fig", fig);
  const testing::RunResult r = testing::run_velk_in(dir.path(), 2L << 20);
  EXPECT_EQ(r.exit_status, 2);
  const std::string start =
      "velk: error: fig.fig line 6: 999999 monthly record files set here make the model state "
      "too large: the watershed would need ";
  EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("more than the limit of 2.0 GiB (the memory this process may use)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(dir.exists("fin.fin"));
}

}  // namespace
}  // namespace velk
