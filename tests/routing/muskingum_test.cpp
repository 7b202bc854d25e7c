// Muskingum routing: the routing steps of a day, the step outflows worked by
// hand, the first day's start from storage, and the water budget of every day
// in the daily and the sub-daily form.
#include "routing/muskingum.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/budget.h"
#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

// D 1 m, W 10 m, z 2: bottom 6 m, bankfull area (6 + 2) x 1 = 8 m2.
const ChannelSection channel{.bankfull_depth_m = 1,
                             .bankfull_width_m = 10,
                             .side_slope = 2,
                             .bottom_width_m = 6,
                             .bankfull_area_m2 = 8,
                             .manning_n = 0.05,
                             .slope = 0.001};

TEST(MuskingumDaily, RoutingStepsFollowTwiceKTimesOneLessX) {
  struct Case {
    double k_h, x;
    int steps;
  };
  const Case cases[] = {{3, 0.2, 24}, {15, 0.2, 1}, {7.5, 0.2, 2},  {3.75, 0.2, 4}, {5, 0.2, 4},
                        {12, 0, 1},   {6, 0.5, 4},  {5.9, 0.5, 24}, {10, 0.4, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(muskingum_daily_steps(c.k_h, c.x), c.steps) << c.k_h << " " << c.x;
  }
}

// K = 6 h and X = 0.2 route in four steps of 6 h with the coefficients
// (6 - 2.4) / 15.6 = 3/13 for the inflow, (6 + 2.4) / 15.6 = 7/13 for the last
// inflow and (9.6 - 6) / 15.6 = 3/13 for the last outflow. 4000 m3 enter an
// empty reach that routed nothing the day before, 1000 m3 a step.
TEST(MuskingumDaily, StepOutflowsWorkedByHand) {
  const MuskingumDay d = route_muskingum_day(
      {.section = channel, .length_km = 5, .inflow_m3 = 4000, .k_h = 6, .x = 0.2});
  const double o1 = 3000.0 / 13;
  const double o2 = 139000.0 / 169;
  const double o3 = 2107000.0 / 2197;
  const double o4 = 28291000.0 / 28561;
  EXPECT_NEAR(d.outflow_m3, o1 + o2 + o3 + o4, 1e-9);
  EXPECT_NEAR(d.storage_m3, 4000 - (o1 + o2 + o3 + o4), 1e-9);
  EXPECT_DOUBLE_EQ(d.prev_inflow_m3, 1000);
  EXPECT_NEAR(d.prev_outflow_m3, o4, 1e-9);
  EXPECT_EQ(d.transmission_loss_m3, 0);
  EXPECT_EQ(d.evaporation_m3, 0);
}

TEST(MuskingumDaily, TheFirstDayStartsEveryStepFromTheStorage) {
  // One 24 h step (K = 15 h, X = 0.2: 2KX = 6, 2K(1 - X) = 24): with the last
  // inflow and outflow both the storage of 500 m3, not the 7000 and 9000 kept,
  // O = ((24 - 6) x 1000 + (24 + 6) x 500 + (24 - 24) x 500) / 48 = 687.5.
  const MuskingumDay d = route_muskingum_day({.section = channel,
                                              .length_km = 5,
                                              .inflow_m3 = 1000,
                                              .storage_m3 = 500,
                                              .prev_inflow_m3 = 7000,
                                              .prev_outflow_m3 = 9000,
                                              .first_day = true,
                                              .k_h = 15,
                                              .x = 0.2});
  EXPECT_NEAR(d.outflow_m3, 687.5, 1e-9);
  EXPECT_NEAR(d.storage_m3, 812.5, 1e-9);
}

TEST(MuskingumDaily, WaterClosesEveryDayOfAWetSpellAndADryTail) {
  const double inflows[] = {3e5, 8e5, 1.2e6, 2e5, 5e4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (double k_h : {3.0, 5.0, 8.0, 15.0}) {
    MuskingumDayInputs in{.section = channel,
                          .length_km = 5,
                          .bed_conductivity_mm_hr = 2,
                          .storage_m3 = 2000,
                          .first_day = true,
                          .k_h = k_h,
                          .x = 0.2,
                          .pet_mm = 5,
                          .evaporation_adjust = 0.6};
    int day = 0;
    for (double inflow : inflows) {
      in.inflow_m3 = inflow;
      const MuskingumDay d = route_muskingum_day(in);
      const std::string entity = "Muskingum reach, K " + std::to_string(k_h);
      testing::expect_budget_closes(
          {.balance = "reach water",
           .entity = entity,
           .number = 1,
           .day = ++day,
           .terms = {{"inflow_m3", inflow, BudgetSide::in},
                     {"outflow_m3", d.outflow_m3, BudgetSide::out},
                     {"transmission_loss_m3", d.transmission_loss_m3, BudgetSide::out},
                     {"evaporation_m3", d.evaporation_m3, BudgetSide::out},
                     {"storage_before_m3", in.storage_m3, BudgetSide::storage_before},
                     {"storage_after_m3", d.storage_m3, BudgetSide::storage_after}},
           .absolute_tolerance = 1e-6,
           .relative_tolerance = 1e-12});
      EXPECT_GE(d.outflow_m3, 0);
      EXPECT_GE(d.storage_m3, 0);
      in.storage_m3 = d.storage_m3;
      in.prev_inflow_m3 = d.prev_inflow_m3;
      in.prev_outflow_m3 = d.prev_outflow_m3;
      in.first_day = false;
    }
    EXPECT_EQ(in.storage_m3, 0) << "the dry tail empties the reach, K " << k_h;
  }
}

class MuskingumCommand : public testing::RoutingTest {
 protected:
  explicit MuskingumCommand(int steps = 0)
      : RoutingTest({.steps_per_day = steps, .command_lines = 4}) {
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(1) = 1;
    g.width_m(2, 1) = 10;
    rs.main_channel_side_slope(1) = 2;
    rs.hydraulic_table(6, 1) = 6;
    rs.hydraulic_table(1, 1) = 8;
    rs.hydraulic_table(5, 1) = 5;    // bankfull flow, m3/s
    rs.hydraulic_table(10, 1) = 9;   // storage time at bankfull, h
    rs.hydraulic_table(13, 1) = 15;  // at a tenth of bankfull depth, h
    g.manning_n(2, 1) = 0.05;
    g.slope(2, 1) = 0.001;
    rs.main_channel_length_km(1) = 5;
    g.conductivity_mm_hr(2, 1) = 2;
    s.basin_parameters.routing_method = 1;
    s.basin_parameters.muskingum_weight_normal = 3;
    s.basin_parameters.muskingum_weight_low = 1;
    s.basin_parameters.muskingum_x = 0.2;
    s.basin_parameters.reach_evaporation_adjust = 0.6;
    s.hru_day.pet_mm = 4;
    s.run_control.time_step_minutes = 1440.0 / (steps > 0 ? steps : 1);
    current(command(command_code::route, 3, 1, 2));
  }
};

TEST_F(MuskingumCommand, TheDailyFormLeavesTheBasinWeightsNormalised) {
  // Weights 3 and 1 route with K = 0.75 x 9 + 0.25 x 15 = 10.5 h.
  load(routed_vars::water_m3, 2) = 5e4;
  s.simulation_clock.year_index = 2;  // not the first day
  route_reach_muskingum_daily(s);
  EXPECT_DOUBLE_EQ(s.basin_parameters.muskingum_weight_normal, 0.75);
  EXPECT_DOUBLE_EQ(s.basin_parameters.muskingum_weight_low, 0.25);
  const MuskingumDay expected = route_muskingum_day({.section = channel,
                                                     .length_km = 5,
                                                     .bed_conductivity_mm_hr = 2,
                                                     .inflow_m3 = 5e4,
                                                     .k_h = 10.5,
                                                     .x = 0.2,
                                                     .pet_mm = 4,
                                                     .evaporation_adjust = 0.6});
  EXPECT_DOUBLE_EQ(s.reach_day.outflow_m3, expected.outflow_m3);
  EXPECT_DOUBLE_EQ(s.reach_state.storage_m3(1), expected.storage_m3);
}

class SubdailyMuskingum : public MuskingumCommand {
 protected:
  SubdailyMuskingum() : MuskingumCommand(4) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
  }
};

TEST_F(SubdailyMuskingum, WaterClosesEveryStepAndDay) {
  const double day_inflows[] = {2e5, 6e5, 1e5, 0, 0, 0, 0, 0, 0, 0};
  s.reach_state.storage_m3(1) = 3000;
  int day = 0;
  for (double inflow : day_inflows) {
    ++day;
    s.simulation_clock.year_index = day == 1 ? 1 : 2;
    s.simulation_clock.day = day;
    for (int k = 1; k <= 4; ++k) {
      s.hydrograph_store.step_loads(routed_vars::water_m3, 2, k) = inflow * k / 10;
    }
    const double before = s.reach_state.storage_m3(1);
    s.reach_day.transmission_loss_m3 = 0;
    s.reach_day.evaporation_m3 = 0;
    s.reach_day.travel_time_h = 0;
    route_reach_muskingum_subdaily(s);
    double steps_out = 0;
    for (int k = 1; k <= 4; ++k) steps_out += s.reach_substep.outflow_m3(k);
    EXPECT_DOUBLE_EQ(s.reach_day.outflow_m3, steps_out) << day;
    testing::expect_budget_closes(
        {.balance = "sub-daily reach water",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"inflow_m3", inflow, BudgetSide::in},
                   {"outflow_m3", s.reach_day.outflow_m3, BudgetSide::out},
                   {"transmission_loss_m3", s.reach_day.transmission_loss_m3, BudgetSide::out},
                   {"evaporation_m3", s.reach_day.evaporation_m3, BudgetSide::out},
                   {"storage_before_m3", before, BudgetSide::storage_before},
                   {"storage_after_m3", s.reach_state.storage_m3(1), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-6,
         .relative_tolerance = 1e-12});
    EXPECT_GE(s.reach_state.storage_m3(1), 0);
  }
  // The basin weights are read, not rewritten, by the sub-daily form.
  EXPECT_EQ(s.basin_parameters.muskingum_weight_normal, 3);
}

// The carried outflow of yesterday's last step (5e4 m3) exceeds the 100 m3
// the reach holds: the losses take no more than the water there is, and
// nothing leaves. In step 1 the water is 0.02 m2 over 5 km, so the wetted
// perimeter is a little over the 6 m bottom and the travel time over an hour:
// a bed of 1e4 mm/h could lose 3e5 m3 and takes the whole 100 m3; a bed of
// 3 mm/h loses about 90 m3 and the evaporation of 0.6 x 4 mm over 5 km x 6 m
// / 4 steps (18 m3) is left the rest. The later steps find an empty reach.
TEST_F(SubdailyMuskingum, LossesNeverTakeMoreThanTheReachHolds) {
  struct Case {
    const char* name;
    double conductivity_mm_hr;
    double pet_mm;
  };
  for (const Case& c : {Case{"bed loss only", 1e4, 0}, Case{"bed loss before evaporation", 1e4, 4},
                        Case{"bed loss and evaporation", 3, 4}}) {
    s.reach_state.storage_m3(1) = 100;
    s.reach_state.prev_step_inflow(1) = 5e4;
    s.reach_state.prev_step_outflow(1) = 5e4;
    s.simulation_clock.year_index = 2;
    s.channel_geometry.conductivity_mm_hr(2, 1) = c.conductivity_mm_hr;
    s.hru_day.pet_mm = c.pet_mm;
    s.reach_day.transmission_loss_m3 = 0;
    s.reach_day.evaporation_m3 = 0;
    for (int k = 1; k <= 4; ++k) s.hydrograph_store.step_loads(routed_vars::water_m3, 2, k) = 0;
    route_reach_muskingum_subdaily(s);
    double step_losses = 0;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(s.reach_substep.outflow_m3(k), 0) << c.name << ", step " << k;
      EXPECT_GE(s.reach_substep.transmission_loss_m3(k), 0) << c.name << ", step " << k;
      EXPECT_GE(s.reach_substep.evaporation_m3(k), 0) << c.name << ", step " << k;
      step_losses += s.reach_substep.transmission_loss_m3(k) + s.reach_substep.evaporation_m3(k);
    }
    EXPECT_NEAR(step_losses, 100, 1e-9) << c.name;
    if (c.conductivity_mm_hr > 100) {
      EXPECT_NEAR(s.reach_substep.transmission_loss_m3(1), 100, 1e-9) << c.name;
    } else {
      EXPECT_NEAR(s.reach_substep.transmission_loss_m3(1), 90, 1) << c.name;
      EXPECT_NEAR(s.reach_substep.evaporation_m3(1), 100 - s.reach_substep.transmission_loss_m3(1),
                  1e-9)
          << c.name;
    }
    testing::expect_budget_closes(
        {.balance = "sub-daily reach water (" + std::string(c.name) + ")",
         .entity = "reach",
         .number = 1,
         .terms = {{"storage_before_m3", 100, BudgetSide::storage_before},
                   {"outflow_m3", s.reach_day.outflow_m3, BudgetSide::out},
                   {"transmission_loss_m3", s.reach_day.transmission_loss_m3, BudgetSide::out},
                   {"evaporation_m3", s.reach_day.evaporation_m3, BudgetSide::out},
                   {"storage_after_m3", s.reach_state.storage_m3(1), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-9});
  }
}

TEST_F(SubdailyMuskingum, TheFirstStepOfTheRunStartsFromTheStorageWithTheStartTerm) {
  // Weights 3 and 1 as they stand: K' = 2 x (3 x 9 + 1 x 15) = 84 h, steps of
  // 6 h: F = 1 / (84 x 0.8 + 6) = 1 / 73.2; C1 = (6 - 16.8) F = -10.8 F,
  // C2 + C3 = 84 F; start term U = 6 h x 5 m3/s x 5 km x F = 150 F. With
  // 732 m3 stored and 732 m3 flowing in, the first step releases
  // (-10.8 x 732 + 84 x 732 + 150) / 73.2 = 732 + 150 / 73.2 = 734.04918 m3
  // (the step length is formed in single precision, hence the tolerance).
  s.reach_state.storage_m3(1) = 732;
  s.hydrograph_store.step_loads(routed_vars::water_m3, 2, 1) = 732;
  s.simulation_clock.year_index = 1;
  s.simulation_clock.day = s.simulation_clock.year_first_day;
  s.channel_geometry.conductivity_mm_hr(2, 1) = 0;
  s.hru_day.pet_mm = 0;
  route_reach_muskingum_subdaily(s);
  EXPECT_NEAR(s.reach_substep.outflow_m3(1), 732 + 150 / 73.2, 1e-3);
  // The sub-daily form leaves the weights as they were.
  EXPECT_EQ(s.basin_parameters.muskingum_weight_normal, 3);
  EXPECT_EQ(s.basin_parameters.muskingum_weight_low, 1);
}

}  // namespace
}  // namespace velk
