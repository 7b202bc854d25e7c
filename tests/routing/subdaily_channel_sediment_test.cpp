// Sub-daily channel sediment routing: the step's pick-up, degradation and
// deposition worked by hand, the capacity of each transport equation, the
// sediment budget of every step and day, and the guards.
#include "routing/subdaily_channel_sediment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "routing/reach_routing.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

// V = 900 + 100 m3, sediment in 0.5 + 0.3 t, travel share 0.5.
TEST(SubdailySedimentStep, PickUpDegradationAndDepositionByHand) {
  struct Case {
    const char* name;
    double capacity;
    double deposit;
    double out, left, deposit_after, reentrained, degraded, deposited;
  };
  const Case cases[] = {
      // x = (0 - 0.0008) x 1000 = -0.8: deposits 0.4; 0.9 of 0.4 leaves.
      {"no capacity", 0, 1.0, 0.36, 0.04, 1.4, 0, 0, 0.4},
      // x = (0.002 - 0.0008) x 1000 = 1.2, p = 0.6 < 1: re-entrains 0.6.
      {"deposit covers", 0.002, 1.0, 1.26, 0.14, 0.4, 0.6, 0, 0},
      // p = 0.6 > 0.2: 0.2 re-entrained, (0.6 - 0.2) x 0.5 x 0.5 = 0.1 degraded.
      {"channel degrades", 0.002, 0.2, 0.99, 0.11, 0, 0.2, 0.1, 0},
      // x = 0: no exchange.
      {"at capacity", 0.0008, 1.0, 0.72, 0.08, 1.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SubdailySedimentStep st = route_sediment_step({.outflow_m3 = 900,
                                                         .storage_end_m3 = 100,
                                                         .inflow_t = 0.5,
                                                         .suspended_t = 0.3,
                                                         .channel_deposit_t = c.deposit,
                                                         .capacity_t_m3 = c.capacity,
                                                         .travel_share = 0.5,
                                                         .erodibility = 0.5,
                                                         .cover_factor = 0.5});
    EXPECT_NEAR(st.out_t, c.out, 1e-12);
    EXPECT_NEAR(st.suspended_t, c.left, 1e-12);
    EXPECT_NEAR(st.channel_deposit_t, c.deposit_after, 1e-12);
    EXPECT_NEAR(st.reentrained_t, c.reentrained, 1e-12);
    EXPECT_NEAR(st.degraded_t, c.degraded, 1e-12);
    EXPECT_NEAR(st.deposited_t, c.deposited, 1e-12);
    expect_budget_closes(
        Budget{.balance = std::string("suspended sediment, ") + c.name,
               .entity = "reach step",
               .number = 1,
               .terms = {{"in_t", 0.5, BudgetSide::in},
                         {"reentrained_t", st.reentrained_t, BudgetSide::in},
                         {"degraded_t", st.degraded_t, BudgetSide::in},
                         {"out_t", st.out_t, BudgetSide::out},
                         {"deposited_t", st.deposited_t, BudgetSide::out},
                         {"suspended_before_t", 0.3, BudgetSide::storage_before},
                         {"suspended_after_t", st.suspended_t, BudgetSide::storage_after}},
               .absolute_tolerance = 1e-12});
  }
}

TEST(SubdailySedimentCapacity, EachEquationByHand) {
  namespace m = subdaily_sediment_model;
  struct Case {
    const char* name;
    int model;
    double velocity;
    double expected;
    double tolerance;
  };
  // Bed of 0.5 mm grains (sigma 1.5), radius 0.5 m, slope 0.001, water at 20 C:
  // viscosity 1.7517e-6 + 1e-6 (20 (0.012 - 0.0469) - 0.024) = 1.0297e-6 m2/s.
  // Brownlie at 1 m/s: Fg = 1 / sqrt(0.0080933) = 11.116 > Fc = 1.849;
  //   9021.82 x 9.267^1.978 x 0.001^0.6601 x 1000^-0.3301 x 1e-6 = 7.894e-4 t/m3.
  // Yang at 1 m/s: ws = 0.2183 m/s, U = 0.07004 m/s, Re = 34.0, Vr = 2.359,
  //   X = 0.004580 - 0.002359 = 0.002221, log10 Ct = 2.0946: 1.2433e-4 t/m3.
  const Case cases[] = {
      {"Bagnold 1e-4 x 2^1.5", m::bagnold, 2, 1e-4 * std::pow(2.0, 1.5), 1e-15},
      {"Brownlie above the critical Froude number", m::brownlie, 1, 7.8937e-4, 1e-8},
      {"Brownlie below the critical Froude number", m::brownlie, 0.15, 0, 0},
      {"Yang sand", m::yang, 1, 1.24329e-4, 1e-9},
      {"unknown equation", 3, 1, 0, 0},
      {"negative code", -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ratio = 0;
    const SubdailyCapacity cap = subdaily_capacity_concentration({.model = c.model,
                                                                  .velocity_m_s = c.velocity,
                                                                  .hydraulic_radius_m = 0.5,
                                                                  .slope = 0.001,
                                                                  .water_temp_c = 20,
                                                                  .d50_mm = 0.5,
                                                                  .geometric_sd = 1.5,
                                                                  .capacity_coef = 1e-4,
                                                                  .capacity_exp = 1.5},
                                                                 ratio);
    EXPECT_NEAR(cap.concentration_t_m3, c.expected, c.tolerance);
    EXPECT_FALSE(cap.velocity_ratio_undefined);
  }
  // Guards: no grain size, no hydraulic radius or no slope carry nothing.
  for (const SubdailyCapacityInputs& in : {SubdailyCapacityInputs{.model = m::brownlie,
                                          .velocity_m_s = 1,
                                          .hydraulic_radius_m = 0.5,
                                          .slope = 0.001,
                                          .water_temp_c = 20,
                                          .d50_mm = 0,
                                          .geometric_sd = 1.5},
                                           SubdailyCapacityInputs{.model = m::yang,
                                           .velocity_m_s = 1,
                                           .hydraulic_radius_m = 0,
                                           .slope = 0.001,
                                           .water_temp_c = 20,
                                           .d50_mm = 0.5},
                                           SubdailyCapacityInputs{.model = m::brownlie,
                                           .velocity_m_s = 1,
                                           .hydraulic_radius_m = 0.5,
                                           .slope = 0,
                                           .water_temp_c = 20,
                                           .d50_mm = 0.5,
                                           .geometric_sd = 1.5}}) {
    double ratio = 0;
    const double c = subdaily_capacity_concentration(in, ratio).concentration_t_m3;
    EXPECT_EQ(c, 0) << "model " << in.model;
  }
}

constexpr int steps = 4;
constexpr std::int32_t reach = 1;

class SubdailySedimentRouting : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<ModelState> state =
      testing::small_state({.steps_per_day = steps, .command_lines = 3});
  ModelState& s = *state;

  void SetUp() override {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.basin_parameters.subdaily_channel_sediment_model = GetParam();
    s.basin_parameters.channel_bed_d50 = 0.5;
    s.basin_parameters.bed_sediment_geometric_sd = 1.5;
    s.run_control.time_step_hours = 6;
    reach_state& rs = s.reach_state;
    rs.main_channel_length_km(reach) = 10;
    rs.peak_rate_factor(reach) = 1;
    rs.sediment_capacity_coef(reach) = 1e-4;
    rs.sediment_capacity_exp(reach) = 1.5;
    rs.channel_erodibility_factor(reach) = 0.3;
    rs.channel_cover_factor(reach) = 0.5;
    rs.eroded_organic_n_mg_kg(reach) = 2000;
    rs.eroded_organic_p_mg_kg(reach) = 500;
    rs.channel_deposit_t(reach) = 0.5;
    rs.sediment_storage_t(reach) = 2;
    s.channel_geometry.slope(2, reach) = 0.001;
    current_command& c = s.current_command;
    c.inum1 = reach;
    c.inum2 = 1;
    c.ic = 2;
    c.real_value = 0.1;
    for (int k = 1; k <= steps; ++k) s.subbasin_substep.water_temp_c(reach, k) = 15;
  }
  void step(int k, double outflow_m3, double storage_m3, double rate, double area,
            double inflow_t) {
    reach_substep& st = s.reach_substep;
    st.outflow_m3(k) = outflow_m3;
    st.storage_end_m3(k) = storage_m3;
    st.flow_rate_cms(k) = rate;
    st.flow_area_m2(k) = area;
    st.depth_m(k) = outflow_m3 > 0 ? 0.8 : 0;
    st.hydraulic_radius_m(k) = outflow_m3 > 0 ? 0.6 : 0;
    s.hydrograph_store.step_loads(routed_vars::sediment_t, 1, k) = inflow_t;
  }
};

// Sediment in + suspended before + eroded = out + deposited + suspended after
// over each step with flow and over the day, for every transport equation.
TEST_P(SubdailySedimentRouting, SedimentBudgetClosesEveryStepAndDay) {
  // Steps: a rising flow, a step without flow, a fast flow and a slow one.
  step(1, 20000, 50000, 0.9, 2, 3);
  step(2, 0, 60000, 0, 0, 1);
  step(3, 150000, 40000, 7, 5, 8);
  step(4, 30000, 30000, 1.4, 6, 0.5);
  init_reach_day(s);
  // The day set-up clears the steps: set them again.
  step(1, 20000, 50000, 0.9, 2, 3);
  step(2, 0, 60000, 0, 0, 1);
  step(3, 150000, 40000, 7, 5, 8);
  step(4, 30000, 30000, 1.4, 6, 0.5);
  s.reach_day.outflow_m3 = 200000;
  s.reach_day.flow_depth_m = 0.6;
  s.reach_state.storage_m3(reach) = 30000;
  reach_state& rs = s.reach_state;
  const reach_substep& st = s.reach_substep;
  const double suspended_day_before = rs.sediment_storage_t(reach);
  const double deposit_day_before = rs.channel_deposit_t(reach);
  double in_day = 0;
  double out_day = 0;
  // Step by step through the day, one step at a time, so that each step's
  // budget shows: the routine is run with the later steps still dry.
  double suspended_before = suspended_day_before;
  double deposit_before = deposit_day_before;
  double eroded_before = 0;
  double deposited_before = 0;
  double suspended_after_step1 = 0;
  for (int k : {1, 2, 3, 4}) {
    SCOPED_TRACE("step " + std::to_string(k));
    // Steps after k dry, steps up to k as set; restore the reach's start.
    rs.sediment_storage_t(reach) = suspended_day_before;
    rs.channel_deposit_t(reach) = deposit_day_before;
    for (int i = k + 1; i <= steps; ++i) {
      s.reach_substep.outflow_m3(i) = 0;
      s.hydrograph_store.step_loads(routed_vars::sediment_t, 1, i) = 0;
    }
    route_sediment_subdaily(s);
    const double eroded = s.reach_output_sums.daily(reach_output_vars::ch_bed_t, reach);
    const double deposited = s.reach_output_sums.daily(reach_output_vars::ch_dep_t, reach);
    const double in = 0.9 * s.hydrograph_store.step_loads(routed_vars::sediment_t, 1, k);
    const double reentrained =
        (deposit_before - rs.channel_deposit_t(reach)) + (deposited - deposited_before);
    expect_budget_closes(Budget{
        .balance = "suspended sediment of step " + std::to_string(k),
        .entity = "reach",
        .number = reach,
        .day = s.simulation_clock.day,
        .terms = {{"in_t", in, BudgetSide::in},
                  {"reentrained_t", reentrained, BudgetSide::in},
                  {"degraded_t", eroded - eroded_before, BudgetSide::in},
                  {"out_t", st.outflow_m3(k) > 0 ? st.sediment_out_t(k) : 0, BudgetSide::out},
                  {"deposited_t", deposited - deposited_before, BudgetSide::out},
                  {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                  {"suspended_after_t", rs.sediment_storage_t(reach), BudgetSide::storage_after}},
        .absolute_tolerance = 2e-6});
    in_day += in;
    if (st.outflow_m3(k) > 0) out_day += st.sediment_out_t(k);
    if (k == 1) suspended_after_step1 = rs.sediment_storage_t(reach);
    suspended_before = rs.sediment_storage_t(reach);
    deposit_before = rs.channel_deposit_t(reach);
    eroded_before = eroded;
    deposited_before = deposited;
    // Put back the later steps for the next pass.
    step(1, 20000, 50000, 0.9, 2, 3);
    step(2, 0, 60000, 0, 0, 1);
    step(3, 150000, 40000, 7, 5, 8);
    step(4, 30000, 30000, 1.4, 6, 0.5);
  }
  // A step without flow releases nothing: its 0.9 t stay suspended with the
  // load carried from step 1, from which step 3 starts.
  EXPECT_EQ(st.sediment_out_t(2), 0);
  EXPECT_NEAR(st.sediment_storage_t(2), suspended_after_step1 + 0.9, 1e-12);
  const double eroded = s.reach_output_sums.daily(reach_output_vars::ch_bed_t, reach);
  expect_budget_closes(Budget{
      .balance = "reach sediment of the day",
      .entity = "reach",
      .number = reach,
      .day = s.simulation_clock.day,
      .terms = {{"in_t", in_day, BudgetSide::in},
                {"degraded_t", eroded, BudgetSide::in},
                {"out_t", out_day, BudgetSide::out},
                {"suspended_before_t", suspended_day_before, BudgetSide::storage_before},
                {"deposit_before_t", deposit_day_before, BudgetSide::storage_before},
                {"suspended_after_t", rs.sediment_storage_t(reach), BudgetSide::storage_after},
                {"deposit_after_t", rs.channel_deposit_t(reach), BudgetSide::storage_after}},
      .absolute_tolerance = 4e-6});
  // Under the velocity power law the fast step's capacity (1e-4 x 1.4^1.5 t/m3
  // over 190000 m3) exceeds its load and the 0.5 t deposit: the channel degrades.
  if (GetParam() == subdaily_sediment_model::bagnold) {
    EXPECT_GT(eroded, 0);
  }
  // Organic matter released with the degraded channel: mg/kg x t x 0.001 = kg.
  EXPECT_NEAR(rs.organic_n_from_erosion_kg(reach), 2000 * eroded * 0.001, 1e-12);
  EXPECT_NEAR(rs.organic_p_from_erosion_kg(reach), 500 * eroded * 0.001, 1e-12);
  EXPECT_EQ(s.reach_output_sums.daily(reach_output_vars::ch_bnk_t, reach), 0);
  EXPECT_EQ(s.reach_output_sums.daily(reach_output_vars::tss_mg_l, reach), 0);
}

INSTANTIATE_TEST_SUITE_P(EachTransportEquation, SubdailySedimentRouting,
                         ::testing::Values(subdaily_sediment_model::bagnold,
                                           subdaily_sediment_model::brownlie,
                                           subdaily_sediment_model::yang));

// The same reach worked by hand for the velocity power law alone.
class PowerLawSedimentRouting : public SubdailySedimentRouting {};

// The share of a day the water needs to pass the 10 km reach at 1 m3/s over
// 2 m2 (0.5 m/s): 1000 x 10 / (0.5 x 86400) = 0.231481. Under the velocity
// power law the step's 70,000 m3 carry 1e-4 x 0.5^1.5 x 70000 = 2.474874 t,
// less than the 0.9 x 3 + 2 = 4.7 t they hold; of the 2.225126 t difference
// the travel share, 0.515076 t, settles. The deposit grows to 1.015076 t and
// 20,000 / 70,000 of the remaining 4.184924 t, 1.195693 t, leave.
TEST_P(PowerLawSedimentRouting, ASlowPassageSettlesItsTravelShareOfTheExcess) {
  init_reach_day(s);
  step(1, 20000, 50000, 1, 2, 3);
  for (int k = 2; k <= steps; ++k) step(k, 0, 50000, 0, 0, 0);
  s.reach_day.outflow_m3 = 20000;
  s.reach_day.flow_depth_m = 0.8;
  s.reach_state.storage_m3(reach) = 50000;
  route_sediment_subdaily(s);
  EXPECT_NEAR(s.reach_output_sums.daily(reach_output_vars::ch_dep_t, reach), 0.515076, 1e-6);
  EXPECT_NEAR(s.reach_state.channel_deposit_t(reach), 1.015076, 1e-6);
  EXPECT_NEAR(s.reach_substep.sediment_out_t(1), 1.195693, 1e-6);
  EXPECT_NEAR(s.reach_state.sediment_storage_t(reach), 4.184924 - 1.195693, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(VelocityPowerLaw, PowerLawSedimentRouting,
                         ::testing::Values(subdaily_sediment_model::bagnold));

// Guards: steps without flow or depth release nothing and keep their inflow
// (0.9 t each) suspended; a step whose water is at most 0.01 m3 settles the
// suspended load and its inflow on the bed; a day whose water is at most
// 0.01 m3 ends with the day's sediment values at 0.
TEST_P(SubdailySedimentRouting, DaysAndStepsWithoutWater) {
  init_reach_day(s);
  reach_state& rs = s.reach_state;
  struct Case {
    const char* name;
    double outflow_m3, depth_m, storage_m3;
    double suspended_after, deposit_after;
  };
  for (const Case& c : {Case{"no flow", 0, 0.5, 1000, 2 + 4 * 0.9, 0.5},
                        Case{"no depth", 500, 0, 1000, 2 + 4 * 0.9, 0.5},
                        Case{"hardly any water", 0.004, 0.1, 0.004, 0, 0.5 + 2 + 4 * 0.9}}) {
    SCOPED_TRACE(c.name);
    rs.sediment_storage_t(reach) = 2;
    rs.channel_deposit_t(reach) = 0.5;
    rs.storage_m3(reach) = 0;
    for (int k = 1; k <= steps; ++k) {
      step(k, c.outflow_m3, c.storage_m3, 0.1, 1, 1);
      s.reach_substep.depth_m(k) = c.depth_m;
    }
    s.reach_day.outflow_m3 = 4 * c.outflow_m3;
    s.reach_day.flow_depth_m = c.depth_m;
    s.reach_day.sediment_out_t = 7;
    route_sediment_subdaily(s);
    EXPECT_NEAR(rs.sediment_storage_t(reach), c.suspended_after, 1e-12);
    EXPECT_NEAR(rs.channel_deposit_t(reach), c.deposit_after, 1e-12);
    for (int k = 1; k <= steps; ++k) EXPECT_EQ(s.reach_substep.sediment_out_t(k), 0);
    EXPECT_NEAR(s.reach_output_sums.daily(reach_output_vars::ch_dep_t, reach),
                c.deposit_after - 0.5, 1e-12);
  }
  // Day water: storage 0 + outflow 0.016 m3 keeps the day's sediment; an
  // outflow of 0.008 m3 (at most 0.01 m3) clears it.
  EXPECT_EQ(s.reach_day.sediment_out_t, 7);
  s.reach_day.outflow_m3 = 0.008;
  s.reach_day.sediment_out_t = 7;
  s.reach_day.silt_out_t = 7;
  route_sediment_subdaily(s);
  EXPECT_EQ(s.reach_day.sediment_out_t, 0);
  EXPECT_EQ(s.reach_day.silt_out_t, 0);
}

}  // namespace
}  // namespace velk
