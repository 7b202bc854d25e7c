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

#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/reach_routing.h"
#include "routing/reservoir_routing.h"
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

// What a sub-daily reach-day sent downstream.
struct SubdailyReachDay {
  double water_out_m3 = 0;
  double sediment_out_t = 0;
};

// Runs the current sub-daily route command and reports its day's water and
// sediment budgets to failures: the water and sediment of the inflow
// location's own steps (the share the command keeps) and what transfers left
// pending for the reach come in; the outflow, the reach's losses and its
// channel, bank, suspended and deposited stores account for them, with the
// eroded channel material as a source.
inline SubdailyReachDay route_and_check_subdaily_reach(ModelState& s, std::string_view label,
                                                       BudgetFailures& failures) {
  namespace v = routed_vars;
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double keep = 1 - c.real_value;
  const hydrograph_store& h = s.hydrograph_store;
  double water_in = h.carryover_loads(v::water_m3, r);
  double sediment_in = h.carryover_loads(v::sediment_t, r);
  for (std::int32_t k = 1; k <= n; ++k) {
    water_in += h.step_loads(v::water_m3, c.inum2, k) * keep;
    sediment_in += h.step_loads(v::sediment_t, c.inum2, k) * keep;
  }
  const ReachWaterBefore before = reach_water_before(s, r);
  const double suspended_before = s.reach_state.sediment_storage_t(r);
  const double deposit_before = s.reach_state.channel_deposit_t(r);
  route_reach(s);
  const SubdailyReachDay out{.water_out_m3 = h.loads(v::water_m3, c.ic),
                             .sediment_out_t = h.loads(v::sediment_t, c.ic)};
  const std::string name(label);
  const std::string water_balance = name + " water";
  Budget water =
      reach_water_budget(s, r, water_balance, "step_inflow_m3", water_in, out.water_out_m3, before);
  // The routing rounds each step's inflow volume to single precision.
  water.relative_tolerance = 1e-6;
  failures.report(budget_closes(water));
  failures.report(budget_closes(Budget{
      .balance = name + " sediment",
      .entity = "reach",
      .number = r,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{"inflow_t", sediment_in, BudgetSide::in},
                {"degraded_t", s.reach_output_sums.daily(reach_output_vars::ch_bed_t, r),
                 BudgetSide::in},
                {"outflow_t", out.sediment_out_t, BudgetSide::out},
                {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                {"deposit_before_t", deposit_before, BudgetSide::storage_before},
                {"suspended_after_t", s.reach_state.sediment_storage_t(r),
                 BudgetSide::storage_after},
                {"deposit_after_t", s.reach_state.channel_deposit_t(r), BudgetSide::storage_after}},
      .absolute_tolerance = 1e-5,
      .relative_tolerance = 1e-11}));
  return out;
}

// Runs the current reservoir command and reports the day's water and sediment
// budgets of the reservoir to failures: inflow and rain come in; outflow,
// evaporation, seepage, irrigation (at the concentration of the day's start)
// and settling leave, or the water and its suspended sediment stay.
inline void route_and_check_reservoir_day(ModelState& s, BudgetFailures& failures) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const reservoir_state& rs = s.reservoir_state;
  const double volume_before = rs.volume_m3(r);
  const double sediment_before = rs.volume_m3(r) * rs.sediment_t_m3(r);
  const double concentration_before = rs.sediment_t_m3(r);
  route_reservoir(s);
  const reservoir_day& d = s.reservoir_day;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  failures.report(budget_closes(
      Budget{.balance = "reservoir water",
             .entity = "reservoir",
             .number = r,
             .day = day,
             .year = year,
             .terms = {{"inflow_m3", d.inflow_m3, BudgetSide::in},
                       {"precipitation_m3", d.precip_m3, BudgetSide::in},
                       {"outflow_m3", s.hydrograph_store.loads(routed_vars::water_m3, c.ic),
                        BudgetSide::out},
                       {"evaporation_m3", d.evaporation_m3, BudgetSide::out},
                       {"irrigation_m3", d.irrigation_m3, BudgetSide::out},
                       {"seepage_m3", d.seepage_m3, BudgetSide::out},
                       {"volume_before_m3", volume_before, BudgetSide::storage_before},
                       {"volume_after_m3", rs.volume_m3(r), BudgetSide::storage_after}},
             .absolute_tolerance = 1e-6,
             .relative_tolerance = 1e-11}));
  failures.report(budget_closes(
      Budget{.balance = "reservoir sediment",
             .entity = "reservoir",
             .number = r,
             .day = day,
             .year = year,
             .terms = {{"inflow_t", d.sediment_in_t, BudgetSide::in},
                       {"outflow_t", d.sediment_out_t, BudgetSide::out},
                       {"settled_t", d.sediment_deposited_t, BudgetSide::out},
                       {"irrigation_t", d.irrigation_m3 * concentration_before, BudgetSide::out},
                       {"suspended_before_t", sediment_before, BudgetSide::storage_before},
                       {"suspended_after_t", rs.volume_m3(r) * rs.sediment_t_m3(r),
                        BudgetSide::storage_after}},
             .absolute_tolerance = 1e-6,
             .relative_tolerance = 1e-11}));
}

}  // namespace velk::testing
