// The trapezoidal in-reach basin worked by hand: the outlet pipe's flow, the
// settling removal of a flowing step and the sediment of still water that
// evaporates and seeps.
#include <gtest/gtest.h>

#include "../support/budget.h"

#include "routing/storage_structures.h"

namespace velk {
namespace {

// A basin with vertical sides (side slope 0), square (ratio 1), its
// permanent pool 100 m3 at 1 m depth: a 10 m x 10 m bottom, 100 m3 per metre
// of stage, overflowing at 10 m above the pool. 200 m3 stand 2 m deep, 1 m
// over the outlet. Steps of 1 minute; no seepage, evaporation or rain.
TrapezoidGeometry square_basin() {
  return trapezoid_geometry(100, 1, 0, 1, 10);
}

BasinStepInputs still_basin_step(double volume_m3) {
  return {.volume_m3 = volume_m3,
          .sediment_t = volume_m3 * 100 * 1e-6,  // 100 mg/L
          .pool_volume_m3 = 100,
          .pool_depth_m = 1,
          .rating = false,
          .curve = {},
          .pipe_diameter_m = 0.5,
          .pipe_length_m = 10,
          .settling_coef = 1,
          .step_minutes = 1};
}

TEST(HandWorkedTrapezoidBasin, GeometryOfTheSquareBasin) {
  const TrapezoidGeometry g = square_basin();
  ASSERT_TRUE(g.valid);
  EXPECT_NEAR(g.bottom_width_m, 10, 1e-12);
  EXPECT_NEAR(g.bottom_area_m2, 100, 1e-12);
  EXPECT_NEAR(g.overflow_volume_m3, 1100, 1e-9);
}

// Pipe flow D^2 x 0.239415 x sqrt(head x 211.2835 / (Ke + 1 + n^2 x 29 x L x
// (0.8202 D)^-1.33)) m3/s, for 60 s. sqrt(211.2835) = 14.53560; with D 0.5 m
// the smooth, loss-free pipe gives 0.25 x 0.239415 x 14.53560 = 0.870010
// m3/s, 52.2006 m3 in the minute.
TEST(HandWorkedTrapezoidBasin, OutletPipeFlow) {
  struct Case {
    const char* name;
    double volume_m3, entrance_loss, roughness;
    double outflow_m3;
  };
  const Case cases[] = {
      {"smooth pipe, head 1 m", 200, 0, 0, 52.2006},
      {"entrance loss 1: divided by sqrt 2", 200, 1, 0, 36.9114},
      // (0.4101)^-1.33 = 3.27233; 1 + 0.01 x 29 x 10 x 3.27233 = 10.48975;
      // 52.2006 / sqrt(10.48975) = 16.1173
      {"roughness 0.1 over 10 m", 200, 0, 0.1, 16.1173},
      {"head 0.5 m: divided by sqrt 2", 150, 0, 0, 36.9114},
      // 52.2 m3 would reach below the pool: only the 25 m3 above it leave
      {"head 0.25 m", 125, 0, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BasinStepInputs in = still_basin_step(c.volume_m3);
    in.entrance_loss_coef = c.entrance_loss;
    in.pipe_roughness = c.roughness;
    const BasinStep out = route_basin_step(square_basin(), in);
    EXPECT_NEAR(out.outflow_m3, c.outflow_m3, 1e-4);
    EXPECT_NEAR(out.volume_m3, c.volume_m3 - c.outflow_m3, 1e-4);
  }
}

// A rating curve releasing 0.5 m3/s (30 m3 in the minute) from 200 m3 at 100
// mg/L, over the 100 m2 surface, particle size 0.1: the removal factor is (1 +
// 100 x 0.01 x 0.6104 x 1 / (30 x 1.66667 x ns x viscosity))^-ns, the
// viscosity 0.017517 at 0 deg C and 0.010297 at 20 deg C.
TEST(HandWorkedTrapezoidBasin, SettlingRemovalOfAFlowingStep) {
  struct Case {
    const char* name;
    double settling_coef, water_temp_c, min_mg_l;
    double basin_mg_l, outflow_mg_l;
  };
  const Case cases[] = {
      // 0.6104 / 0.875850 = 0.696923; 1 / 1.696923
      {"coefficient 1 at 0 deg C", 1, 0, 0, 58.9302, 58.9302},
      // 0.6104 / 1.751700 = 0.348462; 1.348462^-2
      {"coefficient 2 at 0 deg C", 2, 0, 0, 54.9950, 54.9950},
      // 0.6104 / 0.514850 = 1.185588; 1 / 2.185588
      {"coefficient 1 at 20 deg C", 1, 20, 0, 45.7543, 45.7543},
      // the outflow never carries less than the floor of 80 mg/L
      {"floor 80 mg/L", 1, 0, 80, 58.9302, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BasinStepInputs in = still_basin_step(200);
    in.rating = true;
    in.curve = {.form = 2, .constant = 0.5};
    in.particle_size = 0.1;
    in.settling_coef = c.settling_coef;
    in.water_temp_c = c.water_temp_c;
    in.min_sediment_mg_l = c.min_mg_l;
    const BasinStep out = route_basin_step(square_basin(), in);
    ASSERT_NEAR(out.outflow_m3, 30, 1e-9);
    EXPECT_NEAR(out.sediment_out_t, 30 * c.outflow_mg_l * 1e-6, 1e-5 * 30 * c.outflow_mg_l * 1e-6);
    EXPECT_NEAR(out.sediment_t, 170 * c.basin_mg_l * 1e-6, 1e-5 * 170 * c.basin_mg_l * 1e-6);
  }
}

// 50 m3 at 100 mg/L stand 0.5 m deep, below the outlet: nothing leaves, and
// in still water (factor 0.5, floor 10 mg/L) the concentration settles to
// 10 + 90 x 0.5 = 55 mg/L in those 50 m3, 0.00275 t; the other
// (100 - 55) x 50 x 1e-6 = 0.00225 t settle out. Evaporation takes
// 100 mm x 100 m2 x 0.001 = 10 m3, seepage 2500 mm/h over the wetted
// 100 + 4 x 10 x 0.5 = 120 m2 for a minute 120 x 2500 / 60000 = 5 m3; the
// sediment stays in the water left behind.
TEST(HandWorkedTrapezoidBasin, EvaporatedAndSeepedWaterLeaveTheirSediment) {
  struct Case {
    const char* name;
    double pet_mm, conductivity_mm_hr;
    double volume_after_m3;
  };
  const Case cases[] = {
      {"evaporation", 100, 0, 40}, {"seepage", 0, 2500, 45}, {"both", 100, 2500, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BasinStepInputs in = still_basin_step(50);
    in.min_sediment_mg_l = 10;
    in.still_settling_factor = 0.5;
    in.evaporation_coef = 1;
    in.pet_mm = c.pet_mm;
    in.conductivity_mm_hr = c.conductivity_mm_hr;
    const BasinStep out = route_basin_step(square_basin(), in);
    ASSERT_EQ(out.outflow_m3, 0);
    EXPECT_NEAR(out.volume_m3, c.volume_after_m3, 1e-9);
    EXPECT_NEAR(out.sediment_t, 0.00275, 1e-12);
    testing::expect_budget_closes(
        {.balance = "basin sediment",
         .entity = "step",
         .number = 1,
         .terms = {{"held_before_t", 0.005, testing::BudgetSide::storage_before},
                   {"outflow_t", out.sediment_out_t, testing::BudgetSide::out},
                   {"settled_t", (100 - 55) * 50 * 1e-6, testing::BudgetSide::out},
                   {"held_after_t", out.sediment_t, testing::BudgetSide::storage_after}},
         .absolute_tolerance = 1e-12});
  }
}

}  // namespace
}  // namespace velk
