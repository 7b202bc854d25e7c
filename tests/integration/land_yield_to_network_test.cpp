// Everything the land yields reaches the routing network: over a run, each
// subbasin command puts into its storage location what the HRUs of its
// subbasin yielded (their water yield weighted by their shares, their
// sediment yield in tonnes with the solids washed off their impervious
// areas), less what its storm-water basins kept and what its unit hydrograph
// still carries into the day after the run. Daily and sub-daily runs of six
// subbasins whose aquifers all return deep flow, which is part of the water
// yield.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "run/subbasin_threads.h"
#include "support/network_budget.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

// The fixture as a daily run: the basin file's sub-daily option 0 and the
// gage's hourly records summed into daily ones ("yyyyddd" then F5.1, the
// elevation line in the daily layout).
void make_daily(const fs::path& dir) {
  std::string basin = read_file(dir / "basin.bsn");
  const std::string subdaily = "               1    | rainfall_runoff_routing_option";
  const std::size_t at = basin.find(subdaily);
  ASSERT_NE(at, std::string::npos);
  basin.replace(at, subdaily.size(), "               0    | rainfall_runoff_routing_option");
  std::ofstream(dir / "basin.bsn") << basin;

  std::istringstream in(read_file(dir / "pcp1.pcp"));
  std::string out;
  std::vector<std::string> days;
  std::map<std::string, double> mm;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line_number <= 3) {
      out += line + "\n";
      continue;
    }
    if (line_number == 4) {
      out += "Elev     335\n";
      continue;
    }
    if (line.size() < 12) continue;
    const std::string day = line.substr(0, 7);
    // An hourly record holds "h:mm" from column 9, a daily one blanks.
    const double value = std::stod(line.substr(line[9] == ':' || line[10] == ':' ? 12 : 10));
    if (!mm.contains(day)) days.push_back(day);
    mm[day] += value;
  }
  for (const std::string& day : days) {
    char value[16];
    std::snprintf(value, sizeof value, "%5.1f", mm[day]);
    out += day + value + "\n";
  }
  std::ofstream(dir / "pcp1.pcp") << out;
}

struct Case {
  std::string name;
  bool subdaily;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LandYieldToNetwork : public ::testing::TestWithParam<Case> {};

TEST_P(LandYieldToNetwork, EachSubbasinCommandCarriesWhatItsHrusYield) {
  const Case& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily_side_by_side", dir.path());
  if (!c.subdaily) make_daily(dir.path());
  if (HasFatalFailure()) return;
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  testing::NetworkBudgetWatch watch;
  watch.run(*s);
  ASSERT_EQ(s->basin_parameters.rainfall_runoff_routing_option > 0, c.subdaily);

  const auto& yields = watch.subbasin_yields();
  ASSERT_EQ(yields.size(), 6u) << "every subbasin is taken from its HRUs";
  double land_water_m3 = 0, land_sediment_t = 0, deep_aquifer_m3 = 0;
  int returning_deep_flow = 0;
  for (const auto& [n, y] : yields) {
    SCOPED_TRACE("subbasin " + std::to_string(n));
    EXPECT_EQ(y.days, 61) << "1 June to 31 July";
    EXPECT_GT(y.land_water_m3, 0);
    land_water_m3 += y.land_water_m3;
    land_sediment_t += y.land_sediment_t;
    deep_aquifer_m3 += y.deep_aquifer_m3;
    if (y.deep_aquifer_m3 > 0) ++returning_deep_flow;
    if (!c.subdaily) {
      // A daily subbasin has no storm-water basins to keep water and no
      // unit hydrograph to carry it.
      EXPECT_EQ(y.basins_kept_water_m3, 0);
      EXPECT_EQ(y.carried_water_m3, 0);
    } else if (n != 3) {
      EXPECT_EQ(y.basins_kept_water_m3, 0) << "only subbasin 3 has basins";
      EXPECT_EQ(y.basins_kept_sediment_t, 0);
    }
    testing::expect_budget_closes(
        {.balance = "water of the run from the land",
         .entity = "subbasin",
         .number = n,
         .terms = {{"hru_water_yield_m3", y.land_water_m3, testing::BudgetSide::in},
                   {"into_location_m3", y.entered_water_m3, testing::BudgetSide::out},
                   {"kept_by_basins_m3", y.basins_kept_water_m3, testing::BudgetSide::out},
                   {"carried_past_the_run_m3", y.carried_water_m3,
                    testing::BudgetSide::storage_change}},
         .absolute_tolerance = 1e-6,
         .relative_tolerance = 1e-9});
    testing::expect_budget_closes(
        {.balance = "sediment of the run from the land",
         .entity = "subbasin",
         .number = n,
         .terms = {{"hru_sediment_yield_and_washoff_t", y.land_sediment_t, testing::BudgetSide::in},
                   {"into_location_t", y.entered_sediment_t, testing::BudgetSide::out},
                   {"kept_by_basins_t", y.basins_kept_sediment_t, testing::BudgetSide::out},
                   {"carried_past_the_run_t", y.carried_sediment_t,
                    testing::BudgetSide::storage_change}},
         .absolute_tolerance = 1e-9,
         .relative_tolerance = 1e-9});
  }
  // The watch has also closed each subbasin day and each network day.
  EXPECT_GT(land_sediment_t, 0);
  // The deep aquifers return flow: left out of the steps, it would be
  // missing from the locations.
  EXPECT_GE(returning_deep_flow, 4);
  EXPECT_GT(deep_aquifer_m3, 1e-3 * land_water_m3);

  // The fixture's sub-daily subbasins run side by side but for subbasin 3,
  // whose storm-water basins make it run alone.
  if (c.subdaily) {
    for (std::int32_t n = 1; n <= 6; ++n) {
      EXPECT_EQ(subbasin_runs_alone(*s, n), n == 3) << "subbasin " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, LandYieldToNetwork,
                         ::testing::Values(Case{"daily", false}, Case{"subdaily", true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace velk
