// The water budget of a reach-day for tests that watch the route command:
// what the reach took in leaves as outflow, channel and bank evaporation, deep
// percolation and the withdrawals of irrigation and water use, or stays in the channel and bank
// storage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_state.h"
#include "support/budget.h"

namespace velk::testing {

// The water that percolated from the reach to the deep aquifer of its
// subbasin: every HRU of it takes the same depth.
inline double reach_deep_aquifer_m3(const ModelState& s, std::int32_t reach) {
  const std::int32_t first = s.subbasin_state.first_hru(reach);
  return s.hru_state.DA_ST(first) * s.watershed_constants.area_ha * 10 *
         s.subbasin_state.watershed_fraction(reach);
}

// The reach's stores before its command runs.
struct ReachWaterBefore {
  double channel_m3 = 0;
  double bank_m3 = 0;
  double deep_m3 = 0;
};

inline ReachWaterBefore reach_water_before(const ModelState& s, std::int32_t reach) {
  return {.channel_m3 = s.reach_state.storage_m3(reach),
          .bank_m3 = s.reach_state.bank_storage_m3(reach),
          .deep_m3 = reach_deep_aquifer_m3(s, reach)};
}

// The day's water budget of the reach after its command ran.
inline Budget reach_water_budget(const ModelState& s, std::int32_t reach, std::string_view balance,
                                 std::string_view inflow_name, double water_in, double water_out,
                                 const ReachWaterBefore& before) {
  return Budget{
      .balance = balance,
      .entity = "reach",
      .number = reach,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{inflow_name, water_in, BudgetSide::in},
                {"outflow_m3", water_out, BudgetSide::out},
                {"withdrawn_m3", s.reach_day.withdrawn_m3, BudgetSide::out},
                {"channel_evaporation_m3", s.reach_day.evaporation_m3, BudgetSide::out},
                {"bank_evaporation_m3", s.hru_day.revap_mm, BudgetSide::out},
                {"deep_aquifer_m3", reach_deep_aquifer_m3(s, reach) - before.deep_m3,
                 BudgetSide::out},
                {"channel_before_m3", before.channel_m3, BudgetSide::storage_before},
                {"bank_before_m3", before.bank_m3, BudgetSide::storage_before},
                {"channel_after_m3", s.reach_state.storage_m3(reach), BudgetSide::storage_after},
                {"bank_after_m3", s.reach_state.bank_storage_m3(reach), BudgetSide::storage_after}},
      .absolute_tolerance = 1e-6,
      .relative_tolerance = 1e-11};
}

// The first few budget failures of a run, kept until the run's output is no
// longer captured.
struct BudgetFailures {
  int limit = 5;
  std::vector<std::string> messages;
  void report(const ::testing::AssertionResult& closes) {
    if (!closes && static_cast<int>(messages.size()) < limit)
      messages.emplace_back(closes.message());
  }
  void add_failures() const {
    for (const std::string& m : messages) ADD_FAILURE() << m;
  }
};

}  // namespace velk::testing
