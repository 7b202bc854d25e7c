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

#include "model/state/model_state.h"
#include "run/subbasin_threads.h"
#include "support/daily_variant.h"
#include "support/network_budget.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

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
  if (!c.subdaily) testing::make_daily_run(dir.path());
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
