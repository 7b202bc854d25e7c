// Sub-daily variable-storage routing over the four-day flow ring: the depth
// search of the rating section, the water budget of every step and day over
// wet and dry spells, the forecast the ring carries into the next days, the
// release of scheduled flow on low inflow and the guards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "model/rules/reach_rules.h"
#include "model/state/routing_command.h"
#include "routing/reach_routing.h"
#include "routing/variable_storage.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

constexpr int steps = 4;  // 6-hour steps
constexpr double step_s = 6 * 3600.0;
constexpr std::int32_t reach = 1;
constexpr std::int32_t inflow_location = 1;
constexpr std::int32_t outflow_location = 2;

double f32(double x) {
  return static_cast<double>(static_cast<float>(x));
}

class SubdailyVariableStorage : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state =
      testing::small_state({.steps_per_day = steps, .command_lines = 3});
  ModelState& s = *state;

  // D 1 m, W 10 m, z 2 (bottom 6 m), slope 0.001, n 0.05, 20 km long.
  void SetUp() override {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.basin_parameters.routing_method = 0;
    s.basin_parameters.reach_evaporation_adjust = single(0.6f);
    s.run_control.time_step_hours = 6;
    s.run_control.time_step_minutes = 360;
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(reach) = 1;
    rs.main_channel_side_slope(reach) = 2;
    rs.main_channel_length_km(reach) = 20;
    g.width_m(2, reach) = 10;
    g.slope(2, reach) = 0.001;
    g.manning_n(2, reach) = 0.05;
    g.manning_n(1, reach) = 0.1;
    g.conductivity_mm_hr(2, reach) = 0.5;
    compute_channel_rating(s, reach);
    std::array<double, 13> rating{};
    for (int k = 1; k <= 13; ++k) rating[k - 1] = rs.hydraulic_table(k, reach);
    const BankfullValues bank = bankfull_values(rating, main_channel_shape(s, reach));
    rs.effective_side_slope(reach) = bank.effective_side_slope;
    rs.bankfull_area_m2(reach) = bank.area_m2;
    rs.bankfull_wetted_perimeter_m(reach) = bank.wetted_perimeter_m;
    rs.bankfull_flow_m3_s(reach) = bank.flow_m3_s;
    s.subbasin_state.max_lag_steps(reach) = 4 * steps;
    s.subbasin_state.pet_mm(reach) = 5;
    current_command& c = s.current_command;
    c.inum1 = reach;
    c.inum2 = inflow_location;
    c.ic = outflow_location;
    c.real_value = 0;
  }

  // Today's inflow of step k, m3/s: the routing reads it from the water of
  // the inflow location's step.
  void set_inflow(std::int32_t k, double rate_cms) {
    s.hydrograph_store.step_loads(routed_vars::water_m3, inflow_location, k) = rate_cms * step_s;
  }
  double& ring(std::int32_t k, std::int32_t location, int day) {
    return s.hydrograph_store.step_flow_ring(k, location,
                                             s.simulation_clock.step_ring_day_slots(day));
  }
  // The day end of the time loop: the oldest plane is cleared and becomes today's
  // last forecast day.
  void next_day() {
    Table<std::int32_t, 1>& slot = s.simulation_clock.step_ring_day_slots;
    const std::int32_t oldest = slot(1);
    for (std::int32_t l = 1; l <= 3; ++l) {
      for (std::int32_t k = 1; k <= steps + 1; ++k)
        s.hydrograph_store.step_flow_ring(k, l, oldest) = 0;
    }
    slot(1) = slot(2);
    slot(2) = slot(3);
    slot(3) = slot(4);
    slot(4) = oldest;
    s.simulation_clock.day += 1;
  }
  void route() {
    init_reach_day(s);
    route_reach_variable_storage_subdaily(s);
  }

  // Inflow of each step + storage before = outflow + bed loss + evaporation +
  // storage after, for every step and for the day.
  void expect_closure(const std::vector<double>& inflow_cms, double storage_before) {
    const reach_substep& st = s.reach_substep;
    double previous = storage_before;
    double day_in = 0;
    double day_out = 0;
    double day_loss = 0;
    double day_evap = 0;
    for (int k = 1; k <= steps; ++k) {
      const double in = f32(inflow_cms[k - 1] * step_s);
      const std::string what = "reach water of step " + std::to_string(k);
      expect_budget_closes(
          Budget{.balance = what,
                 .entity = "reach",
                 .number = reach,
                 .day = s.simulation_clock.day,
                 .terms = {{"inflow_m3", in, BudgetSide::in},
                           {"outflow_m3", st.outflow_m3(k), BudgetSide::out},
                           {"tloss_m3", st.transmission_loss_m3(k), BudgetSide::out},
                           {"evap_m3", st.evaporation_m3(k), BudgetSide::out},
                           {"storage_before_m3", previous, BudgetSide::storage_before},
                           {"storage_after_m3", st.storage_end_m3(k), BudgetSide::storage_after}},
                 .absolute_tolerance = 1e-6,
                 .relative_tolerance = 1e-12});
      EXPECT_EQ(st.storage_start_m3(k), previous) << "step " << k << " starts where the last ended";
      EXPECT_GE(st.outflow_m3(k), 0) << "step " << k;
      EXPECT_GE(st.storage_end_m3(k), 0) << "step " << k;
      EXPECT_FALSE(std::isnan(st.depth_m(k))) << "step " << k;
      previous = st.storage_end_m3(k);
      day_in += in;
      day_out += st.outflow_m3(k);
      day_loss += st.transmission_loss_m3(k);
      day_evap += st.evaporation_m3(k);
    }
    const reach_day& d = s.reach_day;
    EXPECT_NEAR(d.outflow_m3, day_out, 1e-6);
    EXPECT_NEAR(d.transmission_loss_m3, day_loss, 1e-6);
    EXPECT_NEAR(d.evaporation_m3, day_evap, 1e-6);
    expect_budget_closes(Budget{
        .balance = "reach water of the day",
        .entity = "reach",
        .number = reach,
        .day = s.simulation_clock.day,
        .terms = {{"inflow_m3", day_in, BudgetSide::in},
                  {"outflow_m3", d.outflow_m3, BudgetSide::out},
                  {"tloss_m3", d.transmission_loss_m3, BudgetSide::out},
                  {"evap_m3", d.evaporation_m3, BudgetSide::out},
                  {"storage_before_m3", storage_before, BudgetSide::storage_before},
                  {"storage_after_m3", s.reach_state.storage_m3(reach), BudgetSide::storage_after}},
        .absolute_tolerance = 1e-6,
        .relative_tolerance = 1e-12});
  }
};

// The secant search returns a depth whose section flow meets the discharge
// within the search's tolerance; above bankfull never below bankfull depth.
TEST_F(SubdailyVariableStorage, DepthSearchMeetsTheDischargeOnTheRatingSection) {
  const reach_state& rs = s.reach_state;
  const RatingSection section{.bottom_width_m = 6,
                              .bankfull_depth_m = 1,
                              .side_slope = 2,
                              .side_factor = std::sqrt(5.0),
                              .bankfull_flow_cms = rs.bankfull_flow_m3_s(reach),
                              .bankfull_area_m2 = 8,
                              .bankfull_perimeter_m = 6 + 2 * std::sqrt(5.0),
                              .slope_factor = std::sqrt(0.001) / 0.05,
                              .width_m = 10,
                              .slope = 0.001,
                              .floodplain_manning_n = 0.1};
  // Bankfull flow 8^(5/3) x 0.63246 / 10.472^(2/3) = 4.23 m3/s.
  EXPECT_NEAR(section.bankfull_flow_cms, 4.23, 0.01);
  // Channel: Q = A^(5/3) M / P^(2/3), A = (6 + 2h) h, P = 6 + 2 sqrt(5) h.
  // Flood plain: y = h - 1; (10y + 8)^(5/3) M / 10.472^(2/3) + y^(2/3) 30 y sqrt(0.001) / 0.1.
  auto flow_at = [](double h) {
    if (h <= 1) {
      const double a = (6 + 2 * h) * h;
      return std::pow(a, 5.0 / 3) * 0.632456 / std::pow(6 + 2 * std::sqrt(5.0) * h, 2.0 / 3);
    }
    const double y = h - 1;
    const double ac = 10 * y + 8;
    return std::pow(ac / (6 + 2 * std::sqrt(5.0)), 2.0 / 3) * ac * 0.632456 +
           std::pow(y, 2.0 / 3) * 30 * y * std::sqrt(0.001) / 0.1;
  };
  struct Case {
    double q;
    bool above_bankfull;
  };
  for (const Case c : {Case{0.05, false}, Case{0.5, false}, Case{2, false}, Case{4, false},
                       Case{6, true}, Case{20, true}, Case{80, true}}) {
    SCOPED_TRACE(c.q);
    const DischargeDepth d = solve_depth_from_discharge(section, c.q);
    EXPECT_GT(d.depth_m, 0);
    EXPECT_NEAR(flow_at(d.depth_m), c.q, 0.003 * std::max(c.q, 1.0));
    if (c.above_bankfull) {
      EXPECT_GE(d.depth_m, 1);
      EXPECT_EQ(d.top_width_m, 10);
      EXPECT_EQ(d.floodplain_width_m, 40);
    } else {
      EXPECT_LE(d.depth_m, 1.01);
      EXPECT_EQ(d.floodplain_width_m, 0);
    }
  }
  for (double q : {0.0, -1.0}) {
    const DischargeDepth d = solve_depth_from_discharge(section, q);
    EXPECT_EQ(d.depth_m, 0);
    EXPECT_EQ(d.area_m2, 0);
  }
}

// A storm of two days followed by three dry days: every step and day closes,
// and the water that cannot leave on the storm days leaves on the next ones.
TEST_F(SubdailyVariableStorage, WetAndDrySpellsCloseEveryStepAndDay) {
  const std::vector<std::vector<double>> days = {
      {0.5, 3, 12, 8}, {5, 2.5, 1.2, 0.8}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  double total_in = 0;
  double total_out = 0;
  double total_lost = 0;
  s.simulation_clock.day = 1;
  for (std::size_t d = 0; d < days.size(); ++d) {
    SCOPED_TRACE("day " + std::to_string(d + 1));
    for (int k = 1; k <= steps; ++k) set_inflow(k, days[d][k - 1]);
    const double before = s.reach_state.storage_m3(reach);
    route();
    expect_closure(days[d], before);
    for (int k = 1; k <= steps; ++k) {
      total_in += f32(days[d][k - 1] * step_s);
      // Today's ring row holds the rates that left.
      EXPECT_DOUBLE_EQ(ring(k, outflow_location, 1), s.reach_substep.outflow_m3(k) / step_s);
    }
    total_out += s.reach_day.outflow_m3;
    total_lost += s.reach_day.transmission_loss_m3 + s.reach_day.evaporation_m3;
    next_day();
  }
  EXPECT_GT(total_out, 0.5 * total_in);
  EXPECT_NEAR(total_in, total_out + total_lost + s.reach_state.storage_m3(reach), 1e-6);
}

// The storm's outflow beyond today is written into the output location's ring
// days 2 to 4; routed on the next day with almost no inflow, the reach lets
// that schedule leave (less its losses) and keeps the forecast days as they are.
TEST_F(SubdailyVariableStorage, TheRingCarriesTheForecastIntoTheNextDay) {
  s.simulation_clock.day = 10;
  s.reach_state.storage_m3(reach) = 0;
  const std::vector<double> storm = {2, 20, 30, 25};
  for (int k = 1; k <= steps; ++k) set_inflow(k, storm[k - 1]);
  route();
  expect_closure(storm, 0);
  double forecast = 0;
  for (int d = 2; d <= 4; ++d) {
    for (int k = 1; k <= steps; ++k) forecast += ring(k, outflow_location, d);
  }
  EXPECT_GT(forecast, 0) << "the storm's tail is scheduled for the following days";

  // Read downstream the same day: the forecast is there for the next reach's
  // inflow series, and today's row is what left today.
  double today = 0;
  for (int k = 1; k <= steps; ++k) today += ring(k, outflow_location, 1) * step_s;
  EXPECT_NEAR(today, s.reach_day.outflow_m3, 1e-6);

  next_day();
  std::vector<double> scheduled(steps);
  std::vector<double> later;
  for (int k = 1; k <= steps; ++k) scheduled[k - 1] = ring(k, outflow_location, 1);
  for (int d = 2; d <= 3; ++d) {
    for (int k = 1; k <= steps; ++k) later.push_back(ring(k, outflow_location, d));
  }
  const std::vector<double> trickle = {0.001, 0.001, 0.002, 0.001};  // 0.005 m3/s in all
  for (int k = 1; k <= steps; ++k) set_inflow(k, trickle[k - 1]);
  const double before = s.reach_state.storage_m3(reach);
  route();
  expect_closure(trickle, before);
  // The schedule leaves while the reach holds water; once the storage is
  // spent, a step releases only what the reach still has.
  const reach_substep& st = s.reach_substep;
  double previous = before;
  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(scheduled[k - 1], 0.01);
    const double released = st.outflow_m3(k) + st.transmission_loss_m3(k) + st.evaporation_m3(k);
    const double available = previous + f32(trickle[k - 1] * step_s);
    if (st.storage_end_m3(k) > 0) {
      EXPECT_NEAR(released, scheduled[k - 1] * step_s, 1e-6);
    } else {
      EXPECT_LE(released, scheduled[k - 1] * step_s);
      EXPECT_NEAR(released, available, 1e-6);
    }
    previous = st.storage_end_m3(k);
  }
  EXPECT_GT(st.storage_end_m3(1), 0);
  std::size_t i = 0;
  for (int d = 2; d <= 3; ++d) {
    for (int k = 1; k <= steps; ++k) EXPECT_EQ(ring(k, outflow_location, d), later[i++]);
  }
}

// An empty channel keeps the first steps' inflow: with 0.01 m3/s a step on a
// 20 km reach, the filling test 2C - q - A2 x tl / dt (tl / dt = 20 x 0.2778 / 6
// = 0.926, A2 about 0.17 m2) stays negative through step 8, so today's four
// steps release nothing and the reach holds 0.0005 + 4 x 216 m3.
TEST_F(SubdailyVariableStorage, AnEmptyChannelFillsBeforeItReleases) {
  s.simulation_clock.day = 3;
  s.reach_state.storage_m3(reach) = 0.0005;
  const std::vector<double> low = {0.01, 0.01, 0.01, 0.01};
  for (int k = 1; k <= steps; ++k) set_inflow(k, 0.01);
  for (int d = 2; d <= 4; ++d) {
    for (int k = 1; k <= steps + 1; ++k) ring(k, inflow_location, d) = 0.01;
  }
  route();
  expect_closure(low, 0.0005);
  for (int k = 1; k <= steps; ++k) EXPECT_EQ(s.reach_substep.outflow_m3(k), 0) << "step " << k;
  EXPECT_NEAR(s.reach_state.storage_m3(reach), 0.0005 + 4 * f32(0.01 * step_s), 1e-9);
  // The routing starts later in the four days: the forecast holds outflow.
  double forecast = 0;
  for (int k = 1; k <= steps; ++k) forecast += ring(k, outflow_location, 4);
  EXPECT_GT(forecast, 0);
}

// Days on which nothing is routed: an all-zero inflow row and a trickle with
// nothing scheduled keep the water they bring and release nothing; no NaN and
// no negative value in the steps.
TEST_F(SubdailyVariableStorage, NoFlowDaysKeepTheirWater) {
  struct Case {
    const char* name;
    std::vector<double> inflow;
    double storage_m3;
  };
  for (const Case& c :
       {Case{"dry, empty", {0, 0, 0, 0}, 0}, Case{"dry, holding water", {0, 0, 0, 0}, 5000},
        Case{"trickle", {0.002, 0.001, 0.001, 0.001}, 10}}) {
    SCOPED_TRACE(c.name);
    s.simulation_clock.day = 20;
    s.reach_state.storage_m3(reach) = c.storage_m3;
    s.hydrograph_store.step_flow_ring.fill(0);
    for (int k = 1; k <= steps; ++k) set_inflow(k, c.inflow[k - 1]);
    route();
    expect_closure(c.inflow, c.storage_m3);
    EXPECT_EQ(s.reach_day.outflow_m3, 0);
    for (int k = 1; k <= steps; ++k) EXPECT_EQ(ring(k, outflow_location, 1), 0);
  }
}

// A lag window of 0 steps (a watershed without HRUs) or of one step still
// routes at least one step and closes the budget; the window is raised to the
// step before the recession ends, never lowered.
TEST_F(SubdailyVariableStorage, ShortLagWindowsRouteAtLeastOneStep) {
  for (std::int32_t window : {0, 1}) {
    SCOPED_TRACE(window);
    s.simulation_clock.day = 30;
    s.hydrograph_store.step_flow_ring.fill(0);
    s.reach_state.storage_m3(reach) = 0;
    s.subbasin_state.max_lag_steps(reach) = window;
    const std::vector<double> storm = {4, 6, 3, 1};
    for (int k = 1; k <= steps; ++k) set_inflow(k, storm[k - 1]);
    route();
    expect_closure(storm, 0);
    EXPECT_GE(s.subbasin_state.max_lag_steps(reach), 1);
    EXPECT_GT(s.reach_day.outflow_m3, 0);
  }
}

}  // namespace
}  // namespace velk
