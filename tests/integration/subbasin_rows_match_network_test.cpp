// What a subbasin's rows of "output.sub" say it yielded is what its location
// received: over the run, the flow and sediment that "hyd.out" totals for
// each subbasin command equal the sums of its daily WYLD x area and
// SYLD x area. The fixture's subbasins hold filter strips and flow-borne
// sediment (1 and 4), a pond and a wetland on every HRU (3), potholes and a
// sediment concentration cap (6), urban HRUs washing solids off (1, 3, 4 and
// 6), with sub-daily erosion on; each process acts on the day's yields, which
// a sub-daily run hands to the network in its steps. The same inputs run
// daily, and with the HRU shares of subbasin 6 summing to 0.9 (the day
// divides the yield by that sum, the steps must too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "model/state/model_state.h"
#include "support/daily_variant.h"
#include "support/line_edits.h"
#include "support/network_budget.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

struct RunTotals {
  double water_m3 = 0;
  double sediment_t = 0;
};

// A printed value; one whose exponent has three digits (below 1e-99) is
// written without its "E" and counts as 0.
double printed(const std::string& field) {
  if (field.find('E') == std::string::npos) return 0;
  return std::stod(field);
}

// Sums of the daily rows of "output.sub": WYLD (mm, columns 116-125) and
// SYLD (t/ha, 126-135) over the subbasin's area (km2, 26-35).
std::map<int, RunTotals> subbasin_rows(const std::filesystem::path& dir) {
  std::map<int, RunTotals> sums;
  std::ifstream in(dir / "output.sub");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BIGSUB", 0) != 0 || line.size() < 135) continue;
    const int n = std::stoi(line.substr(6, 5));
    const double area_km2 = printed(line.substr(25, 10));
    RunTotals& t = sums[n];
    t.water_m3 += printed(line.substr(115, 10)) * area_km2 * 1000;
    t.sediment_t += printed(line.substr(125, 10)) * area_km2 * 100;
  }
  return sums;
}

// The run totals of "hyd.out" at the subbasin commands (code 1), by subbasin.
std::map<int, RunTotals> network_totals(const std::filesystem::path& dir) {
  std::map<int, RunTotals> totals;
  std::ifstream in(dir / "hyd.out");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int code = 0, ic = 0, subbasin = 0, inum2 = 0, inum3 = 0, subed = 0;
    double flow = 0, sediment = 0;
    if (!(fields >> code >> ic >> subbasin >> inum2 >> inum3 >> subed >> flow >> sediment))
      continue;
    if (code == 1) totals[subbasin] = {flow, sediment};
  }
  return totals;
}

struct Case {
  std::string name;
  bool subdaily;
  bool shares_short;  // subbasin 6: shares 0.2 + 0.35 + 0.2 + 0.15
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SubbasinRowsMatchNetwork : public ::testing::TestWithParam<Case> {};

TEST_P(SubbasinRowsMatchNetwork, HydOutTotalsAreTheRowsYields) {
  const Case& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily_land_processes", dir.path());
  if (!c.subdaily) testing::make_daily_run(dir.path());
  if (c.shares_short) {
    testing::apply(dir, {"s6h1.hru", 2, "             0.2    | subbasin_fraction"});
  }
  if (HasFatalFailure()) return;
  {
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    // The watch also closes each subbasin's day: what its command put into
    // its location is what its HRUs yielded.
    testing::NetworkBudgetWatch watch;
    watch.run(*s);
    ASSERT_EQ(s->basin_parameters.rainfall_runoff_routing_option > 0, c.subdaily);
  }
  const std::map<int, RunTotals> rows = subbasin_rows(dir.path());
  const std::map<int, RunTotals> network = network_totals(dir.path());
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(network.size(), 6u);
  int with_sediment = 0;
  for (const auto& [n, row] : rows) {
    SCOPED_TRACE("subbasin " + std::to_string(n));
    ASSERT_TRUE(network.contains(n));
    const RunTotals& got = network.at(n);
    ASSERT_GT(row.water_m3, 0);
    EXPECT_NEAR(got.water_m3, row.water_m3, 0.005 * row.water_m3);
    EXPECT_NEAR(got.sediment_t, row.sediment_t, 0.01 * row.sediment_t + 1e-3);
    if (row.sediment_t > 1) ++with_sediment;
  }
  // Erosion and wash-off make sediment in the subbasins with urban HRUs.
  EXPECT_GE(with_sediment, 4);
}

INSTANTIATE_TEST_SUITE_P(Runs, SubbasinRowsMatchNetwork,
                         ::testing::Values(Case{"subdaily", true, false},
                                           Case{"daily", false, false},
                                           Case{"subdaily_shares_summing_to_0_9", true, true},
                                           Case{"daily_shares_summing_to_0_9", false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace velk
