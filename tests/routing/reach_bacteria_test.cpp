// Bacteria in a reach: first-order die-off over the travel time (daily) or
// the step's hours (sub-daily), corrected for water temperature, against
// values worked by hand.
#include "routing/reach_bacteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/small_state.h"
#include "model/state/output_vars.h"

namespace velk {
namespace {

namespace v = routed_vars;

class ReachBacteria : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state;
  ModelState& s;
  explicit ReachBacteria(int steps = 0)
      : state(testing::small_state({.steps_per_day = steps, .command_lines = 4})), s(*state) {
    s.simulation_clock.month = 1;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = 2;
    s.current_command.ic = 3;
    s.basin_parameters.reach_bact_p_dieoff = 0.5;
    s.basin_parameters.reach_bact_lp_dieoff = 1.2;
    s.basin_parameters.bact_temp_factor = 1.07;
    // Water temperature = the winter intercept.
    s.reach_state.water_temp_winter_intercept(1) = 20;
  }
};

// 1000 per unit volume flowing into an empty reach: what survives is
// 1000 x exp(-k x t), k = 0.5 x 1.07^(T - 20) per day, t = min(1, travel / 24).
TEST_F(ReachBacteria, DailyDieOffOverTheTravelTime) {
  struct Case {
    std::string name;
    double travel_h, water_c, expected;
  };
  const Case cases[] = {
      {"12 hours at 20 deg C: exp(-0.25)", 12, 20, 778.800783},
      {"30 hours count as one day: exp(-0.5)", 30, 20, 606.530660},
      {"12 hours at 10 deg C: k = 0.254175", 12, 10, 880.656768},
      {"water below 0 dies off at 0.1 deg C: k = 0.130087", 24, -3, 878.019321},
  };
  for (const Case& c : cases) {
    s.reach_state.water_temp_winter_intercept(1) = c.water_c;
    s.reach_state.bacteria_p(1) = 0;
    s.reach_day.storage_start_m3 = 0;
    s.reach_day.travel_time_h = c.travel_h;
    s.hydrograph_store.loads(v::water_m3, 2) = 5000;
    s.hydrograph_store.loads(v::bact_p, 2) = 1000;
    route_reach_bacteria(s);
    EXPECT_NEAR(s.reach_state.bacteria_p(1), c.expected, 1e-5) << c.name;
  }
}

// Without die-off the reach holds the volume-weighted mean of stored and
// inflowing bacteria, the removed share taken off the inflow water.
TEST_F(ReachBacteria, WithoutDieOffTheMixtureIsTheVolumeWeightedMean) {
  s.basin_parameters.reach_bact_p_dieoff = 0;
  s.basin_parameters.reach_bact_lp_dieoff = 0;
  s.current_command.real_value = 0.5;
  s.reach_state.bacteria_p(1) = 100;
  s.reach_state.bacteria_lp(1) = 10;
  s.reach_day.storage_start_m3 = 1000;
  s.reach_day.travel_time_h = 24;
  s.hydrograph_store.loads(v::water_m3, 2) = 2000;  // 1000 taken
  s.hydrograph_store.loads(v::bact_p, 2) = 300;
  s.hydrograph_store.loads(v::bact_lp, 2) = 50;
  route_reach_bacteria(s);
  EXPECT_DOUBLE_EQ(s.reach_state.bacteria_p(1), 200);
  EXPECT_DOUBLE_EQ(s.reach_state.bacteria_lp(1), 30);
}

// Less than 1 m3 of water holds no bacteria; an amount below 1e-6 after
// die-off is 0.
TEST_F(ReachBacteria, TooLittleWaterOrBacteriaLeavesNone) {
  s.reach_state.bacteria_p(1) = 100;
  s.reach_day.storage_start_m3 = 0.5;
  s.hydrograph_store.loads(v::water_m3, 2) = 0.4;
  s.hydrograph_store.loads(v::bact_p, 2) = 100;
  route_reach_bacteria(s);
  EXPECT_EQ(s.reach_state.bacteria_p(1), 0);

  s.basin_parameters.reach_bact_p_dieoff = 0;
  s.reach_day.storage_start_m3 = 0;
  s.hydrograph_store.loads(v::water_m3, 2) = 10;
  s.hydrograph_store.loads(v::bact_p, 2) = 5e-8;  // 5e-7 in all
  route_reach_bacteria(s);
  EXPECT_EQ(s.reach_state.bacteria_p(1), 0);
}

class SubdailyReachBacteria : public ReachBacteria {
 protected:
  SubdailyReachBacteria() : ReachBacteria(48) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 30;
    s.run_control.time_step_hours = 0.5;
  }
};

// The hourly rate (0.5 a day / 24) acts once in each 30-minute step: at
// 20 deg C a step of still water keeps exp(-0.5 / 24), and 48 steps keep
// exp(-48 x 0.5 / 24) = exp(-1), 367.879441 of 1000. A step with less than
// 1 m3 zeroes it and the next starts from 0.
TEST_F(SubdailyReachBacteria, HourlyDieOffOncePerStep) {
  s.reach_state.bacteria_p(1) = 1000;
  for (int k = 1; k <= 48; ++k) s.reach_substep.storage_start_m3(k) = 500;
  route_reach_bacteria(s);
  EXPECT_NEAR(s.reach_substep.bact_p(1), 1000 * std::exp(-0.5 / 24), 1e-9);
  EXPECT_NEAR(s.reach_state.bacteria_p(1), 367.879441, 1e-5);

  s.reach_substep.storage_start_m3(10) = 0.5;
  route_reach_bacteria(s);
  EXPECT_EQ(s.reach_substep.bact_p(10), 0);
  EXPECT_EQ(s.reach_substep.bact_p(11), 0);
  EXPECT_EQ(s.reach_state.bacteria_p(1), 0);
}

}  // namespace
}  // namespace velk
