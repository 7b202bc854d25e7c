// Aeration over a structure: the oxygen deficit from saturation divided by
// the aeration factor, for the day and every sub-daily step.
#include "routing/aeration.h"

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "routing_test_support.h"
#include "run/routing_commands.h"

namespace velk {
namespace {

// Oxygen saturation of fresh water at 20 deg C, mg/L, from the standard tables.
constexpr double saturation_20c = 9.092;

class AerationTest : public testing::RoutingTest {
 protected:
  AerationTest() : RoutingTest({.steps_per_day = 2, .command_lines = 4}) {}
  void aerate(double factor) {
    s.current_command.icode = command_code::aeration_structure;
    s.current_command.ic = 2;
    s.current_command.inum1 = 1;
    s.current_command.real_value = factor;
    aerate_at_structure(s);
  }
};

TEST(OxygenSaturation, FollowsTheTableAndRisesInColdWater) {
  EXPECT_NEAR(oxygen_saturation_mg_l(20), saturation_20c, 0.01);
  EXPECT_NEAR(oxygen_saturation_mg_l(0), 14.62, 0.02);
  // Below freezing the temperature enters unchanged: more oxygen than at 0.
  EXPECT_GT(oxygen_saturation_mg_l(-2), oxygen_saturation_mg_l(0));
}

TEST_F(AerationTest, DayOxygenMovesTowardSaturationByTheFactor) {
  struct Case {
    double factor;
    double oxygen_mg_l;  // of the source water, 1000 m3 at 20 deg C
    double expected_mg_l;
  };
  const Case cases[] = {
      {0, 5, 5},  // 1 or less: no aeration
      {1, 5, 5},
      {-3, 5, 5},
      {2, 5, saturation_20c + (5 - saturation_20c) / 2},    // half the deficit remains
      {4, 13, saturation_20c + (13 - saturation_20c) / 4},  // surplus lowered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    load(routed_vars::water_temp_degc, 1) = 20;
    load(routed_vars::water_m3, 1) = 1000;
    load(routed_vars::disox_kg, 1) = c.oxygen_mg_l;  // 1000 m3: kg = mg/L
    load(routed_vars::no3_kg, 1) = 7;
    aerate(c.factor);
    EXPECT_NEAR(load(routed_vars::disox_kg, 2), c.expected_mg_l, 0.01);
    EXPECT_EQ(load(routed_vars::no3_kg, 2), 7);
    EXPECT_EQ(load(routed_vars::water_m3, 2), 1000);
    EXPECT_NEAR(s.reach_day.do_saturation, saturation_20c, 0.01);
  }
}

TEST_F(AerationTest, TheWalkRunsAnAerationLineWithoutTotals) {
  load(routed_vars::water_temp_degc, 1) = 20;
  load(routed_vars::water_m3, 1) = 1000;
  load(routed_vars::disox_kg, 1) = 5;
  command(command_code::aeration_structure, 2, 1, 0, 2);
  command(command_code::end, 0, 0);
  run_routing_commands(s);
  EXPECT_NEAR(load(routed_vars::disox_kg, 2), saturation_20c + (5 - saturation_20c) / 2, 0.01);
  EXPECT_EQ(s.hydrograph_store.run_totals(1, 2), 0);
}

TEST_F(AerationTest, TinyDayVolumeCarriesNoOxygenButEverythingElse) {
  load(routed_vars::water_m3, 1) = 0.0005;
  load(routed_vars::disox_kg, 1) = 3;
  load(routed_vars::sediment_t, 1) = 2;
  aerate(2);
  EXPECT_EQ(load(routed_vars::disox_kg, 2), 0);
  EXPECT_EQ(load(routed_vars::sediment_t, 2), 2);
  EXPECT_EQ(load(routed_vars::water_m3, 2), 0.0005);
}

TEST_F(AerationTest, SubdailyStepsAreAeratedAboveTheirThreshold) {
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  for (int k = 1; k <= 2; ++k) step(routed_vars::water_temp_degc, 1, k) = 20;
  step(routed_vars::water_m3, 1, 1) = 100;
  step(routed_vars::disox_kg, 1, 1) = 0.5;  // 5 mg/L
  step(routed_vars::water_m3, 1, 2) = 5e-5;
  step(routed_vars::disox_kg, 1, 2) = 1e-4;
  step(routed_vars::cbod_kg, 1, 2) = 0.25;
  aerate(2);
  EXPECT_NEAR(step(routed_vars::disox_kg, 2, 1), 0.1 * (saturation_20c + (5 - saturation_20c) / 2),
              0.001);
  // The small step keeps its copied oxygen, and the last step's saturation is 0.
  EXPECT_EQ(step(routed_vars::disox_kg, 2, 2), 1e-4);
  EXPECT_EQ(step(routed_vars::cbod_kg, 2, 2), 0.25);
  EXPECT_EQ(s.reach_day.do_saturation, 0);
}

}  // namespace
}  // namespace velk
