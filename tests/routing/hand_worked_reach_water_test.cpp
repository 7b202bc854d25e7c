// Water terms of a reach worked by hand: evaporation from bank storage, the
// daily bed loss and surface evaporation of variable-storage routing, the
// sub-daily storage coefficient and step evaporation, and Muskingum
// evaporation with the depth of a flood-plain flow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/small_state.h"
#include "core/numeric.h"
#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "routing/muskingum.h"
#include "routing/reach_routing.h"
#include "routing/variable_storage.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

// Bank storage of a reach 5 km long and 10 m wide, with a revap coefficient
// of 0.02 on a day of 4 mm PET: 4 x 0.02 x 5 x 10 = 4 m3 evaporate, at most
// what the bank holds, and a tenth of the rest returns to the outflow.
class HandWorkedBankStorage : public testing::RoutingTest {
 protected:
  HandWorkedBankStorage() {
    reach_state& rs = s.reach_state;
    s.channel_geometry.width_m(2, 1) = 10;
    rs.main_channel_length_km(1) = 5;
    rs.bank_revap_coef(1) = 0.02;
    rs.bank_recession_factor(1) = 0.9;
    rs.sediment_equation(1) = -1;
    s.subbasin_state.pet_mm(1) = 4;
    s.basin_parameters.routing_method = 2;  // no channel routing: bank water alone
    current(command(command_code::route, 3, 1, 2));
  }
};

TEST_F(HandWorkedBankStorage, EvaporationIsPetTimesRevapCoefficientTimesChannelArea) {
  struct Case {
    double bank_m3;
    double evaporation_m3;
    double returned_m3;
  };
  const Case cases[] = {
      {500, 4, 49.6},  // (500 - 4) x 0.1 returns
      {3, 3, 0},       // the bank holds less than 4 m3: all of it evaporates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bank " + std::to_string(c.bank_m3) + " m3");
    s.reach_state.bank_storage_m3(1) = c.bank_m3;
    route_reach(s);
    EXPECT_NEAR(s.hru_day.revap_mm, c.evaporation_m3, 1e-12);
    EXPECT_NEAR(s.reach_day.bank_return_flow_m3, c.returned_m3, 1e-12);
    EXPECT_NEAR(load(v::water_m3, 3), c.returned_m3, 1e-12);
    EXPECT_NEAR(s.reach_state.bank_storage_m3(1), c.bank_m3 - c.evaporation_m3 - c.returned_m3,
                1e-12);
  }
}

// A rectangular channel 10 m wide and 2 m deep, slope 0.001, n 0.05, 5 km
// long, bed conductivity 1 mm/h, on a day of 4 mm PET with the evaporation
// coefficient 0.6.
ChannelSection rectangular_channel() {
  return {.bankfull_depth_m = 2,
          .bankfull_width_m = 10,
          .side_slope = 0,
          .bottom_width_m = 10,
          .bankfull_area_m2 = 20,
          .manning_n = 0.05,
          .slope = 0.001};
}

double rectangular_flow_cms(double depth_m) {
  const double area = 10 * depth_m;
  return compute_manning_discharge(area, area / (10 + 2 * depth_m), 0.05, 0.001);
}

// The day's flow lies between the Manning flows of 0.49 m and 0.50 m, so the
// depth search stops at 0.50 m: wetted perimeter 10 + 2 x 0.5 = 11 m. Bed loss
// 11 m x 24 h x 5 km x 1 mm/h = 1320 m3; evaporation 0.6 x 0.001 x 4 mm = 2.4
// mm over 5 km x 10 m = 120 m3.
TEST(HandWorkedVariableStorage, BedLossAndEvaporationOfTheDay) {
  const double q = 0.5 * (rectangular_flow_cms(0.49) + rectangular_flow_cms(0.50));
  const double storage = 20000;
  const VariableStorageDay d = route_variable_storage_day({.section = rectangular_channel(),
                                                           .length_km = 5,
                                                           .bed_conductivity_mm_hr = 1,
                                                           .inflow_m3 = q * 86400 - storage,
                                                           .storage_m3 = storage,
                                                           .pet_mm = 4,
                                                           .evaporation_adjust = single(0.6f)});
  EXPECT_NEAR(d.depth_m, 0.5, 1e-6);
  EXPECT_NEAR(d.transmission_loss_m3, 1320, 1e-5);
  EXPECT_NEAR(d.evaporation_m3, 120, 1e-4);
}

// The same channel routed by Muskingum: K = 20 h with X = 0.2 gives 2K(1 - X)
// = 32 h, one step of 24 h; K = 5 h gives 8 h, four steps of 6 h. Inflow and
// outflow of the last step equal the step's inflow, so every step releases
// water. Each step evaporates 0.5 x 4 mm / steps over 5 km x 10 m: 100 m3 in
// the day either way.
TEST(HandWorkedMuskingum, DailyEvaporationOverTheStepsOfTheDay) {
  struct Case {
    double k_h;
    int steps;
  };
  for (const Case& c : {Case{20, 1}, Case{5, 4}}) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps");
    ASSERT_EQ(muskingum_daily_steps(c.k_h, 0.2), c.steps);
    const double inflow = 40000;
    const MuskingumDay d = route_muskingum_day({.section = rectangular_channel(),
                                                .length_km = 5,
                                                .inflow_m3 = inflow,
                                                .storage_m3 = 20000,
                                                .prev_inflow_m3 = inflow / c.steps,
                                                .prev_outflow_m3 = inflow / c.steps,
                                                .k_h = c.k_h,
                                                .x = 0.2,
                                                .pet_mm = 4,
                                                .evaporation_adjust = 0.5});
    EXPECT_NEAR(d.evaporation_m3, 100, 1e-5);
    EXPECT_NEAR(d.outflow_m3 + d.storage_m3, 60000 - 100, 1e-4);
  }
}

// Sub-daily Muskingum on a trapezoid of bottom 6 m, side slope 2, 1 m deep
// and 10 m wide at bankfull (8 m2), 1 km long, in two 12-hour steps, on a
// slow channel whose water takes more than an hour to pass, so each step
// evaporates 0.6 x 4 mm x 1 km x top width / 2.
class HandWorkedSubdailyMuskingum : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state({.steps_per_day = 2});
  ModelState& s = *state;

  void SetUp() override {
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(1) = 1;
    rs.main_channel_side_slope(1) = 2;
    rs.hydraulic_table(6, 1) = 6;
    rs.hydraulic_table(1, 1) = 8;
    rs.hydraulic_table(10, 1) = 10;
    rs.hydraulic_table(13, 1) = 10;
    rs.main_channel_length_km(1) = 1;
    g.width_m(2, 1) = 10;
    g.manning_n(2, 1) = 0.2;
    g.slope(2, 1) = 0.0001;
    basin_parameters& bp = s.basin_parameters;
    bp.muskingum_weight_normal = 0.75;
    bp.muskingum_weight_low = 0.25;
    bp.muskingum_x = 0.2;
    bp.reach_evaporation_adjust = single(0.6f);
    s.run_control.time_step_minutes = 720;
    s.simulation_clock.year_index = 2;  // not the first day of the simulation
    s.simulation_clock.day = 1;
    s.simulation_clock.year_first_day = 1;
    s.hru_day.pet_mm = 4;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = 1;
    s.current_command.real_value = 0;
    rs.prev_step_inflow(1) = 2000;
    rs.prev_step_outflow(1) = 5000;
  }
};

// The flow area is the water of the step over the channel length; above the
// bankfull 8 m2 the flood plain's area Abf + (4y + 50) y gives the depth.
TEST_F(HandWorkedSubdailyMuskingum, DepthOfTheFlowAreaAndStepEvaporation) {
  struct Case {
    const char* name;
    double storage_m3;
    double depth_m;
    double evaporation_m3;
  };
  const Case cases[] = {
      // 60,000 + 2,000 m3 over 1 km: 62 m2; 4y^2 + 50y = 54 gives y = 1:
      // 2 m deep, top width 5 x 10 + 8 x 1 = 58 m, 0.6 x 4 x 58 / 2 = 69.6 m3.
      {"flood plain", 60000, 2, 69.6},
      // 2,000 + 2,000 m3: 4 m2 = (6 + 2h) h, h = (-6 + sqrt(68)) / 4 =
      // 0.561553 m, top width 6 + 4h = 8.24621 m, 0.6 x 4 x 8.24621 / 2 =
      // 9.89545 m3.
      {"in bank", 2000, 0.561553, 9.89545},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    s.reach_state.storage_m3(1) = c.storage_m3;
    s.hydrograph_store.step_loads(v::water_m3, 1, 1) = 2000;
    s.hydrograph_store.step_loads(v::water_m3, 1, 2) = 2000;
    s.reach_substep.travel_time_h.fill(0);
    route_reach_muskingum_subdaily(s);
    const reach_substep& st = s.reach_substep;
    EXPECT_NEAR(st.flow_area_m2(1), (c.storage_m3 + 2000) / 1000, 1e-12);
    EXPECT_NEAR(st.depth_m(1), c.depth_m, 1e-6);
    ASSERT_GE(st.travel_time_h(1), 1);
    EXPECT_NEAR(st.evaporation_m3(1), c.evaporation_m3, 1e-5 * c.evaporation_m3);
  }
}

// Sub-daily variable storage on a wide, rough, flat channel (100 m wide, n
// 0.2, slope 0.0001, 1 km) whose velocities stay below the floors: the
// first travel time is 1 km / 0.1 m/s = 2.7778 h, every later one 1 km / 0.05
// m/s = 5.5556 h. In 6-hour steps the storage coefficient of the first step is
// 2 x 6 / (2.7778 + 5.5556 + 6) = 0.837209 and of the second 12 / (5.5556 +
// 5.5556 + 6) = 0.701299.
class HandWorkedSubdailyVariableStorage : public ::testing::Test {
 protected:
  static constexpr int steps = 4;
  std::unique_ptr<ModelState> state =
      testing::small_state({.steps_per_day = steps, .command_lines = 3});
  ModelState& s = *state;

  void SetUp() override {
    s.basin_parameters.reach_evaporation_adjust = single(0.6f);
    s.run_control.time_step_hours = 6;
    s.run_control.time_step_minutes = 360;
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(1) = 2;
    rs.main_channel_side_slope(1) = 0;
    rs.main_channel_length_km(1) = 1;
    g.width_m(2, 1) = 100;
    g.slope(2, 1) = 0.0001;
    g.manning_n(2, 1) = 0.2;
    g.manning_n(1, 1) = 0.2;
    // The rating section: the same rectangle, bankfull 200 m2 over 104 m.
    rs.hydraulic_table(6, 1) = 100;
    rs.hydraulic_table(7, 1) = 2;
    rs.effective_side_slope(1) = 0;
    rs.bankfull_area_m2(1) = 200;
    rs.bankfull_wetted_perimeter_m(1) = 104;
    rs.bankfull_flow_m3_s(1) = 15;
    s.subbasin_state.max_lag_steps(1) = 4 * steps;
    s.subbasin_state.pet_mm(1) = 5;
    s.hru_day.pet_mm = 5;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = 1;
    s.current_command.ic = 2;
  }
  double& ring(std::int32_t k, std::int32_t location, int day) {
    return s.hydrograph_store.step_flow_ring(k, location,
                                             s.simulation_clock.step_ring_day_slots(day));
  }
};

// A warm reach (21,600 m3 held, 1 m3/s as a rate over a step) under a steady
// inflow of 1 m3/s, with 3 m3/s scheduled for today's first step: step 1
// shares V = 1 + 1 and releases 0.837209 x 2 = 1.674419 m3/s; step 2 holds
// 2 - 1.674419 = 0.325581 and shares V = 1.325581, releasing 0.701299 x
// 1.325581 = 0.929641 m3/s. Each step evaporates over the 100 m top width
// 100 x 0.6 x 5 mm x 1 h x 1 km / 4 = 75 m3.
TEST_F(HandWorkedSubdailyVariableStorage, StorageCoefficientAndStepEvaporation) {
  for (int d = 1; d <= 4; ++d) {
    for (int k = 1; k <= steps + 1; ++k) ring(k, 1, d) = 1;
  }
  // Today's inflow is the water of the inflow location's steps.
  for (int k = 1; k <= steps; ++k) {
    s.hydrograph_store.step_loads(routed_vars::water_m3, 1, k) = 1 * 6 * 3600.0;
  }
  ring(1, 2, 1) = 3;
  s.reach_state.storage_m3(1) = 21600;
  init_reach_day(s);
  route_reach_variable_storage_subdaily(s);
  const reach_substep& st = s.reach_substep;
  const double step_s = 6 * 3600.0;
  const double released_cms[] = {1.674419, 0.929641};
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    ASSERT_GE(st.travel_time_h(k), 1);
    EXPECT_NEAR(st.evaporation_m3(k), 75, 1e-4);
    EXPECT_NEAR((st.outflow_m3(k) + st.evaporation_m3(k)) / step_s, released_cms[k - 1], 2e-3);
  }
}

}  // namespace
}  // namespace velk
