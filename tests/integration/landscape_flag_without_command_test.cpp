// HRUs flagged for landscape routing in watersheds whose routing holds no
// landscape-unit command: the land phase routes each such subbasin's
// unflagged (upland) HRUs across its flagged (lowland) ones itself. The
// water the upland sends onto the lowland soil leaves the land once, when
// the lowland passes it on: the watershed's water closes, and so does each
// subbasin's that drains into a reach of its own (its HRUs' water against
// what its location hands the network: the units of one subbasin take only
// its own HRUs' shares), the subbasins' rows of "output.sub" print what the
// reaches received from the land, and the subbasin commands' run totals in
// "hyd.out" are those rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "support/line_edits.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "support/watershed_water_balance.h"

namespace velk {
namespace {

// An HRU line of a subbasin file with the landscape flag (columns 105-110).
std::string flagged(const std::string& hru_line) {
  std::string line = hru_line;
  line.resize(104, ' ');
  return line + "     1";
}

// Subbasin 3 of the six-subbasin fixture with its lowland HRU s3h4 flagged.
// Its pond file names no retention-irrigation or sedimentation-filtration
// basins (the flag is refused with them). Reach 1 takes subbasin 1, reach 2
// subbasin 2 and reach 3 subbasins 3 to 6, so every reach receives water of
// the land alone.
const std::vector<testing::LineEdit> six_subbasins_flagged{
    {"s3.sub", 65, flagged("s3h4.hru     s3h4.mgt     sandloam.sol grass.chm    s3.gw")},
    {"p3.pnd", 55, ""},
    {"p3.pnd", 57, ""},
    {"fig.fig", 18, " add           5     9     3     4     0"},
    {"fig.fig", 19, " add           5    10     9     5     0"},
    {"fig.fig", 20, " add           5    11    10     6     0"},
    {"fig.fig", 21, " add           5    12     7     8     0"},
    {"fig.fig", 22, " add           5    13    12    11     0"},
    {"fig.fig", 23, " route         2    14     3    11     0"},
};

// The landscape fixtures' lowland HRU flagged, their routing reduced to the
// subbasin and its reach and the land phase's units unrouted by the basin's
// routing-unit option.
const std::vector<testing::LineEdit> landscape_flagged{
    {"sub1.sub", 63, flagged("hru2.hru     hru2.mgt     hru2.sol     hru2.chm     hru2.gw")},
    {"basin.bsn", 131, "               0    | routing_unit_option"},
};
// The daily fixture printing daily rows.
const std::vector<testing::LineEdit> landscape_daily_rows{
    landscape_flagged[0],
    landscape_flagged[1],
    {"file.cio", 59, "               1    | print_frequency (0 monthly, 1 daily)"}};
const char* const subbasin_and_reach =
    "* One subbasin drained by one reach\n"
    " subbasin      1     1     1     0     0              1\n"
    "          sub1.sub\n"
    " route         2     2     1     1     0\n"
    "          rch1.rte     rch1.swq\n"
    " finish        0     0     0     0     0\n";

double printed(const std::string& field) {
  if (field.find('E') == std::string::npos) return 0;
  return std::stod(field);
}

// Sums of the daily rows of "output.sub": WYLD (mm, columns 116-125) over
// the subbasin's area (km2, 26-35), m3, by subbasin.
std::map<int, double> subbasin_rows_m3(const std::filesystem::path& dir) {
  std::map<int, double> sums;
  std::ifstream in(dir / "output.sub");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BIGSUB", 0) != 0 || line.size() < 135) continue;
    sums[std::stoi(line.substr(6, 5))] +=
        printed(line.substr(115, 10)) * printed(line.substr(25, 10)) * 1000;
  }
  return sums;
}

// The run totals of water of "hyd.out" at the subbasin commands, by subbasin.
std::map<int, double> network_totals_m3(const std::filesystem::path& dir) {
  std::map<int, double> totals;
  std::ifstream in(dir / "hyd.out");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int code = 0, ic = 0, subbasin = 0, inum2 = 0, inum3 = 0, subed = 0;
    double flow = 0;
    if (!(fields >> code >> ic >> subbasin >> inum2 >> inum3 >> subed >> flow)) continue;
    if (code == 1) totals[subbasin] = flow;
  }
  return totals;
}

struct Case {
  const char* name;
  const char* fixture;
  std::vector<testing::LineEdit> edits;
  bool two_unit_routing;  // the routing file is reduced to the subbasin and its reach
  // Subbasins each drained by a reach of their own, whose balances must close.
  std::vector<std::int32_t> own_reach_subbasins;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LandscapeFlagWithoutCommand : public ::testing::TestWithParam<Case> {};

TEST_P(LandscapeFlagWithoutCommand, TheLandHandsTheReachesWhatItsRowsPrint) {
  const Case& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture(c.fixture, dir.path());
  for (const testing::LineEdit& e : c.edits) testing::apply(dir, e);
  if (c.two_unit_routing) dir.write("fig.fig", subbasin_and_reach);
  if (HasFatalFailure()) return;
  testing::WatershedWaterBalance w;
  {
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    w = testing::run_watershed_water_balance(*s);
  }
  EXPECT_TRUE(w.problems.empty()) << w.problems.front();
  ASSERT_GT(w.precipitation_m3, 0);
  testing::expect_budget_closes(testing::watershed_water_budget(w, 1e-6));
  if (!c.own_reach_subbasins.empty()) {
    EXPECT_EQ(w.to_network_unattributed_m3, 0);
  }
  for (const std::int32_t n : c.own_reach_subbasins) {
    testing::expect_budget_closes(testing::subbasin_water_budget(w, n, 1e-5));
  }

  // The reaches receive the rows' yields: the water the lowland soil took
  // from the upland is not also in them.
  const std::map<int, double> rows = subbasin_rows_m3(dir.path());
  const std::map<int, double> network = network_totals_m3(dir.path());
  double rows_m3 = 0;
  for (const auto& [n, m3] : rows) {
    SCOPED_TRACE("subbasin " + std::to_string(n));
    rows_m3 += m3;
    ASSERT_TRUE(network.contains(n));
    ASSERT_GT(m3, 0);
    EXPECT_NEAR(network.at(n), m3, 0.005 * m3);
  }
  EXPECT_NEAR(w.to_network_m3, rows_m3, 0.005 * rows_m3);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LandscapeFlagWithoutCommand,
    ::testing::Values(
        Case{"six_subdaily_subbasins", "subdaily_side_by_side", six_subbasins_flagged, false, {}},
        Case{"landscape_daily", "landscape", landscape_daily_rows, true, {1}},
        Case{"landscape_subdaily", "subdaily_landscape", landscape_flagged, true, {1}},
        // Two flagged subbasins of two and three HRUs, the lowland HRU
        // second in one and third in the other.
        Case{"two_layouts", "landscape_two_subbasins", {}, false, {1, 2}},
        // Subbasin 2's lowland unit formed by two HRUs (hru4 and hru5, 10 and
        // 4 km2).
        Case{"two_lowland_hrus",
             "landscape_two_subbasins",
             {{"sub2.sub", 63,
               flagged("hru4.hru     hru1.mgt     hru1.sol     hru1.chm     hru1.gw")}},
             false,
             {1, 2}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The units route the HRUs' own yields: in a subbasin whose storm-water
// basins take part of its runoff, that part would reach the network as well
// as stay in the basins, so the flag is refused there.
TEST(LandscapeFlagWithoutCommand, IsRefusedInASubbasinWithStormWaterBasins) {
  testing::expect_refused(
      {"flag_with_basins",
       "subdaily_side_by_side",
       {six_subbasins_flagged[0]},
       "velk: error: s3.sub line 65: HRU flagged for landscape routing in a subbasin with "
       "retention-irrigation or sedimentation-filtration basins (the landscape units would "
       "pass on the runoff the basins take)\n"});
}

}  // namespace
}  // namespace velk
