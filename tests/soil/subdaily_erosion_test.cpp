// Sub-daily erosion: raindrop and overland-flow detachment of each step, and
// the day's steps lagged into the HRU's daily sediment.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "soil/load_lag.h"
#include "soil/soil_erosion.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// The texture class is picked from the clay and silt percentages, and the expected value is the
// product of two single-precision constants taken in double. 0.001f x 1.7f gives
// 0.0017000001284..., so a plain 0.0017 would miss the exact comparison by about 1.3e-10.
TEST(SoilDetachability, TextureClasses) {
  struct Case {
    double clay, silt;
    float d;
    const char* texture;
  };
  const Case cases[] = {
      {45, 30, 2.0f, "clay"},
      {30, 35, 1.7f, "clay loam"},
      {40, 50, 1.6f, "silty clay"},
      {36, 5, 1.9f, "sandy clay"},
      {30, 55, 1.6f, "silty clay loam"},
      {10, 85, 1.2f, "silt"},
      {20, 60, 1.5f, "silt loam"},
      {20, 40, 2.0f, "loam"},
      {25, 10, 2.1f, "sandy clay loam"},
      {15, 20, 2.6f, "sandy loam"},
      {5, 5, 1.9f, "sand"},
      {8, 12, 3.0f, "loamy sand"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(soil_detachability(c.clay, c.silt), single(0.001f) * single(c.d)) << c.texture;
  }
  // A written-out literal pins the clay loam value without going through single(), so a change in
  // that helper cannot shift both sides together.
  EXPECT_EQ(soil_detachability(30, 35), 0.0017000001284293853);
}

// A bare 0.5-km2 HRU in hour-long steps: T A = 16.667 x 60 x 0.5, C = 0.8.
class SubdailyStep : public ::testing::Test {
 protected:
  // slope and usle_k enter flow(), detachability and area the raindrop term, and subbasin_factor
  // is the final x 0.5 in the expected yields. The remaining coefficients are neutral, so the hand
  // formulas carry no factor for them.
  SubdailyErosionParams params{.detachability = 0.002,
                               .area_km2 = 0.5,
                               .canopy_height_m = 0,
                               .slope = 0.05,
                               .usle_k = 0.3,
                               .subbasin_factor = 0.5,
                               .splash_coef = 0,
                               .rill_multiplier = 1,
                               .flow_exponent = 1,
                               .cover_scaling = 1};
  SubdailyErosionDay day =
      subdaily_erosion_day({.subdaily_run = true, .step_minutes = 60, .area_km2 = 0.5});
  // 500.01 for this HRU. 24 such hourly steps come to 12000.24, close to the 24000 x 0.5 that
  // DayValues expects when no sub-daily run is asked for.
  double ta() const { return single(16.667f) * 60 * 0.5; }
  // Flow detachment with exponent 1.
  double flow(double q) const {
    // About 648.45 t per mm of runoff, before the subbasin factor that the callers apply.
    return q * 9.807 * 0.05 * 0.3 * single(11.02f) * single(0.8f) * ta();
  }
};

TEST_F(SubdailyStep, DayValues) {
  EXPECT_EQ(day.cover_factor, single(0.8f));
  EXPECT_DOUBLE_EQ(day.step_factor_area, ta());
  EXPECT_DOUBLE_EQ(day.per_step_second, 1.0 / 3600);
  const SubdailyErosionDay daily = subdaily_erosion_day({.step_minutes = 60, .area_km2 = 0.5});
  EXPECT_DOUBLE_EQ(daily.step_factor_area, 24000 * 0.5);
}

TEST_F(SubdailyStep, RaindropAndFlowDetachment) {
  // 10 mm in an hour: i = 10 mm/h, direct energy 8.95 + 8.44 = 17.39 at a rate
  // of 10 / 3600 mm/s; the runoff window ends at 0.564 x 10^0.182 = 0.8576 mm.
  const double raindrop = 10.0 / 3600 * (single(8.95f) + single(8.44f)) * 0.002 * 0.5;
  struct Case {
    const char* what;
    double precip, runoff, expected;
  };
  // The lower bound is exclusive: runoff of exactly 0.001f gets no raindrop term. The case uses
  // the single-precision value because a double 0.001 lies just below it and would not test the
  // bound itself.
  const Case cases[] = {
      {"no rain: flow only", 0, 0.2, flow(0.2) * 0.5},
      {"rain inside the window", 10, 0.5, (raindrop + flow(0.5)) * 0.5},
      {"runoff above the window", 10, 0.9, flow(0.9) * 0.5},
      {"runoff at the lower bound", 10, single(0.001f), flow(single(0.001f)) * 0.5},
      {"rain without runoff", 10, 0, 0},
  };
  for (const Case& c : cases) {
    // The tolerance has to be this tight. With 0.5 mm of runoff the raindrop term is about 4.8e-5
    // against a flow term of about 324, so a relative tolerance of 1e-6 would pass without any
    // raindrop detachment. The absolute part serves the case that expects 0.
    EXPECT_NEAR(subdaily_step_sediment(params, day, c.precip, c.runoff), c.expected,
                1e-12 + 1e-12 * c.expected)
        << c.what;
  }
}

TEST_F(SubdailyStep, FlowExponentsAtZeroRunoff) {
  struct Case {
    const char* what;
    double exponent, expected;
  };
  // The exponent applies to the product of runoff, 9.807 and slope. At exponent 0 that product
  // becomes 1, even for zero runoff, which leaves 0.3 x 11.02 x 0.8 x 500.01 x 0.5 = 661.2.
  const double independent = 0.3 * single(11.02f) * single(0.8f) * ta() * 0.5;
  const Case cases[] = {
      {"exponent 0 ignores the runoff", 0, independent},
      {"negative exponent: no flow, no detachment", -0.5, 0},
      {"positive exponent", 1.2, 0},
  };
  for (const Case& c : cases) {
    params.flow_exponent = c.exponent;
    const double y = subdaily_step_sediment(params, day, 0, 0);
    // std::pow(0, -0.5) is infinite, so a negative exponent needs zero runoff handled apart from
    // the power.
    EXPECT_FALSE(std::isinf(y)) << c.what;
    EXPECT_NEAR(y, c.expected, 1e-12) << c.what;
  }
}

TEST_F(SubdailyStep, UnderAFullLowCanopyRainCarriesNoEnergy) {
  // Leaf area reaches the step through the day values, so day is built again, while the canopy
  // height is read from params. An LAI of 2 counts as full cover, which turns the whole rain into
  // drip.
  day = subdaily_erosion_day({.subdaily_run = true, .step_minutes = 60, .area_km2 = 0.5, .lai = 2});
  params.canopy_height_m = 0.2;  // 15.8 sqrt(0.1) < 5.87
  // The drip formula gives 5.00 - 5.87 = -0.87 here and must stop at 0. Runoff of 0.5 mm lies
  // inside the raindrop window, so a negative energy would lower the yield by about 1.2e-6, well
  // beyond the tolerance.
  EXPECT_NEAR(subdaily_step_sediment(params, day, 10, 0.5), flow(0.5) * 0.5, 1e-12);
}

// Rain dripping from a canopy h m high carries 15.8 sqrt(0.5 h) - 5.87 J/(m2 mm):
// 9.93 from 2 m, 25.73 from 8 m; the canopy's share of the rain (LAI up to 1)
// carries it and the rest the direct energy, 17.39 at 10 mm/h. Without flow
// detachment the step's sediment is 10 / 3600 mm/s x energy x 0.002 x 0.5 km2
// x 0.5.
TEST_F(SubdailyStep, DripEnergyUnderTheCanopy) {
  struct Case {
    const char* what;
    double lai, height_m, energy;
  };
  const Case cases[] = {
      {"full canopy 2 m high", 2, 2, 9.93},
      {"full canopy 8 m high", 1, 8, 25.73},
      {"half canopy 2 m high", 0.5, 2, 0.5 * 9.93 + 0.5 * 17.39},
  };
  // Flow detachment is switched off because it would swamp the expected yields, which are near
  // 1.4e-5 for the 2 m canopy.
  params.rill_multiplier = 0;
  for (const Case& c : cases) {
    day = subdaily_erosion_day(
        {.subdaily_run = true, .step_minutes = 60, .area_km2 = 0.5, .lai = c.lai});
    params.canopy_height_m = c.height_m;
    const double expected = 10.0 / 3600 * c.energy * 0.002 * 0.5 * 0.5;
    EXPECT_NEAR(subdaily_step_sediment(params, day, 10, 0.5), expected, 1e-6 * expected) << c.what;
  }
}

// Four six-hour steps on HRU 1 of a sub-daily run, then the day's lag.
class SubdailyErosionDayOfSteps : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state({.steps_per_day = 4});
  // Refers to the object owned by state, so it must be declared after it: members are initialised
  // in declaration order.
  ModelState& s = *state;
  static constexpr std::int32_t j = 1;
  const double precip[4] = {0, 12, 6, 0};
  const double runoff[4] = {0, 1.5, 0.3, 0.1};
  SubdailyErosionDayOfSteps() {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    // Four steps of 360 minutes make up the 1440 minutes of a day, so this value and steps_per_day
    // = 4 must change together.
    s.run_control.time_step_minutes = 360;
    s.current_command.inum1 = 1;
    s.subbasin_state.subdaily_erosion_factor(1) = 0.5;
    basin_parameters& bp = s.basin_parameters;
    bp.splash_erosion_coef = 0;
    bp.rill_erodibility_multiplier = 1;
    bp.overland_erosion_exponent = 1;
    bp.cover_factor_scaling = 1;
    hru_state& h = s.hru_state;
    h.area_km2(j) = 0.5;
    h.Slope(j) = 0.05;
    h.USLE_K(j) = 0.3;
    s.hru_layer_state.clay_pct(1, j) = 20;  // loam, 0.002
    s.hru_layer_state.silt_pct(1, j) = 40;
    h.surface_runoff_lag_factor(j) = 0.5;
    for (int k = 1; k <= 4; ++k) {
      // The state's arrays count steps from 1, the plain arrays above from 0.
      s.hru_substep.precip_mm(j, k) = precip[k - 1];
      s.hru_work.surface_runoff_by_step_mm(k) = runoff[k - 1];
    }
  }
  // Per step by hand: rate P / 21600 mm/s, intensity P / 6 mm/h; the raindrop
  // window is 0.001 < Q < 0.564 i^0.182.
  double expected_step(int k) const {
    const double p = precip[k - 1];
    const double q = runoff[k - 1];
    const double ta = single(16.667f) * 360 * 0.5;
    double raindrop = 0;
    const double i = p / 6;
    // The test for rain comes first, so the dry steps 1 and 4 never reach log10(0). Step 3 has i =
    // 1 mm/h, where the logarithm is 0 and the direct energy is just 8.95.
    if (i > 0 && q > single(0.001f) && q < 0.5639999806880951 * std::pow(i, single(0.182f))) {
      const double direct = single(8.95f) + single(8.44f) * std::log10(i);
      raindrop = p / static_cast<double>(21600.0f) * direct * 0.002 * 0.5;
    }
    const double flow = q * 9.807 * 0.05 * 0.3 * single(11.02f) * single(0.8f) * ta;
    return (raindrop + flow) * 0.5;
  }
};

TEST_F(SubdailyErosionDayOfSteps, StepYieldsAndTheirLaggedSum) {
  compute_subdaily_soil_erosion(s, j);
  double generated = 0;
  for (int k = 1; k <= 4; ++k) {
    // Step 1 has neither rain nor runoff, so its tolerance is 0 and the yield must be exactly 0.
    EXPECT_NEAR(s.hru_substep.sediment_t(j, k), expected_step(k), 1e-9 * expected_step(k))
        << "step " << k;
    // Summed before the lag runs, because the lag overwrites these step yields with the released
    // amounts.
    generated += s.hru_substep.sediment_t(j, k);
  }
  // Step 2: 12 mm in 6 h is 2 mm/h, window 0.564 x 2^0.182 = 0.64 mm, so 1.5
  // mm of runoff gets no raindrop term; step 3 (1 mm/h, 0.3 mm) gets one.
  const double flow_only_factor =
      9.807 * 0.05 * 0.3 * single(11.02f) * single(0.8f) * single(16.667f) * 360 * 0.5 * 0.5;
  EXPECT_NEAR(s.hru_substep.sediment_t(j, 2), 1.5 * flow_only_factor, 1e-9);
  // The raindrop term of step 3 is about 2.5e-6 beside a flow term of about 1167, a share of
  // 2.1e-9. The margin of 1e-9 sits below that share and far above double rounding.
  EXPECT_GT(s.hru_substep.sediment_t(j, 3), 0.3 * flow_only_factor * (1 + 1e-9));

  lag_runoff_borne_loads(s, j);
  // The same array now holds what leaves the HRU. In the balance below, the lag store after step 4
  // counts as the whole change in storage, which holds because the day starts with an empty store.
  double released = 0;
  for (int k = 1; k <= 4; ++k) released += s.hru_substep.sediment_t(j, k);
  EXPECT_DOUBLE_EQ(s.hru_state.sediment_yield_t(j), released);
  testing::expect_budget_closes(Budget{
      .balance = "sub-daily sediment",
      .entity = "HRU",
      .number = j,
      .day = s.simulation_clock.day_of_year,
      .terms = {{"step_yields_t", generated, BudgetSide::in},
                {"released_t", s.hru_state.sediment_yield_t(j), BudgetSide::out},
                {"carried_t", s.hru_substep.runoff_lag_store(runoff_lag::sediment_t, j, 4),
                 BudgetSide::storage_change}},
      .relative_tolerance = 1e-12,
  });
}

TEST_F(SubdailyErosionDayOfSteps, AnUrbanHruErodesOnlyItsPerviousShare) {
  compute_subdaily_soil_erosion(s, j);
  // Kept before the second call, which writes the same step again. Step 3 has both detachment
  // terms, and the 1e-12 tolerance shows that both are scaled by 1 - 0.6 = 0.4.
  const double rural = s.hru_substep.sediment_t(j, 3);
  s.hru_state.urban_type(j) = 1;
  s.urban_db_record.impervious_fraction(1) = 0.6;
  compute_subdaily_soil_erosion(s, j);
  EXPECT_NEAR(s.hru_substep.sediment_t(j, 3), 0.4 * rural, 1e-12 * rural);
}

TEST(SubdailyErosionWithoutSteps, WritesNothing) {
  auto state = testing::small_state({.steps_per_day = 2});
  ModelState& s = *state;
  s.hru_substep.sediment_t.fill(7);
  s.hru_work.surface_runoff_by_step_mm.fill(1);
  s.basin_parameters.overland_erosion_exponent = 1;
  // The arrays keep their size for two steps and only the count drops to 0. The fill of 7 is a
  // marker that survives only if no step is written.
  s.model_dimensions.steps_per_day = 0;
  compute_subdaily_soil_erosion(s, 1);
  EXPECT_EQ(s.hru_substep.sediment_t(1, 1), 7);
  EXPECT_EQ(s.hru_substep.sediment_t(1, 2), 7);
}

}  // namespace
}  // namespace velk
