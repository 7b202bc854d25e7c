// The in-reach storage structures: rating forms, outlet flows, the pool's and
// the trapezoidal basin's water closing step by step, sediment limits,
// sizing and the guards of empty or shapeless structures.
#include "routing/storage_structures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/budget.h"
#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

// Covers the six form codes at a single stage. The two rows at stage 0 carry a constant of 1 yet
// expect 0, so in forms 3 and 5 the guard drops the whole result and not just the undefined term.
TEST(RatingCurve, EachFormAtAStage) {
  struct Case {
    RatingCurve curve;
    double stage;
    double rate;
  };
  // By row: form 2 is linear, 0.5 + 2 x 1.5 = 3.5. Form 3 at stage 1 has a logarithm of 0, which
  // leaves the constant 1. Form 4 is a cubic, 4 + 1 x 8 + 2 x 4 + 3 x 2 = 26. Form 5 is a power, 2
  // x 3^2 = 18. Form 6 is no known form and gives 0 although its constant is 5.
  const Case cases[] = {
      {{.form = 1, .constant = 1, .coef = 2, .exponent = 0}, 3, 3},
      {{.form = 2, .constant = 0.5, .coef = 2}, 1.5, 3.5},
      {{.form = 3, .constant = 1, .coef = 2}, 1, 1},
      {{.form = 4, .constant = 4, .coef = 1, .square_coef = 2, .linear_coef = 3}, 2, 26},
      {{.form = 5, .constant = 0, .coef = 2, .exponent = 2}, 3, 18},
      {{.form = 6, .constant = 5, .coef = 2}, 3, 0},
      // An empty pool: the logarithm and a negative power give no flow.
      {{.form = 3, .constant = 1, .coef = 2}, 0, 0},
      {{.form = 5, .constant = 1, .coef = 2, .exponent = -1}, 0, 0},
  };
  for (const Case& c : cases) {
    // Forms 3 and 5 appear twice; the expected rate in the failure message tells their two rows
    // apart.
    SCOPED_TRACE(c.curve.form);
    EXPECT_NEAR(rating_flow_rate_cms(c.curve, c.stage), c.rate, 1e-12);
  }
}

// Sums two unlike outlets at one stage, then repeats at a stage where one outlet changes its flow
// law and the other lies dry. The expected values are worked here from the outlet dimensions.
TEST(StagedOutlets, OrificeFullAndPartAndWeirAtOneStage) {
  // The diameter enters twice: squared as 0.25 in the flow, and halved as the height of the
  // centre, which makes the head 2 - 0 - 0.25 = 1.75 m.
  const StructureOutlet full_orifice{
      .orifice = true, .height_m = 0, .orifice_diameter_m = 0.5, .count = 1};
  const StructureOutlet weir{.orifice = false, .height_m = 1.5, .weir_length_m = 2, .count = 3};
  const StructureOutlet both[] = {full_orifice, weir};
  // Stage 2: the orifice's top is at 0.5 m, the head on its centre 1.75 m;
  // the weir has 0.5 m of head.
  const double orifice = 28.274312189194006 * 0.25 * std::sqrt(19.600000381469727 * 1.75);
  // Crest length 2 m times the head 2 - 1.5 = 0.5 m to the power 1.5, for one weir; the outlet's
  // count of 3 is applied in the sum below.
  const double weir_flow = 110.40000200271606 * 2 * std::pow(0.5, 1.5);
  // The third argument (2) and the last (10) both scale the total. The second call sets both to 1,
  // so there the bare flow of the part-filled orifice shows, with its 0.5 m diameter as the crest
  // length.
  EXPECT_NEAR(staged_outlet_flow_m3(both, 2, 2, 2.0, 10), (orifice + 3 * weir_flow) * 2 * 10, 1e-9);
  // Stage 0.3: the orifice is partly filled and flows as a short weir; the
  // weir is dry.
  EXPECT_NEAR(staged_outlet_flow_m3(both, 2, 1, 0.3, 1),
              73.6368008620262 * 0.5 * std::pow(0.3, 1.5), 1e-9);
}

// Inputs for one 60-minute pool step in which volume, inflow and release vary. The stage is given
// directly and does not follow the volume, so the area term is the same 13.33 m2 whatever volume a
// case passes.
PoolStepInputs pool(double volume, double inflow, double release) {
  return {.volume_m3 = volume,
          .sediment_t = 2,
          .inflow_m3 = inflow,
          .inflow_sediment_t = 0.5,
          .release_m3 = release,
          .stage_m = 1,
          .precip_mm = 3,
          .pet_mm = 1,
          .evaporation_coef = 0.5,
          .conductivity_mm_hr = 2,
          .channel_slope = 0.01,
          .shape_coef = 0.5,
          .step_minutes = 60};
}

// Takes rain, evaporation and seepage as the step reports them, so the balance must hold with the
// amounts really applied. The formulas behind those amounts are checked in the next test.
TEST(PoolStep, WaterAndSedimentCloseInEveryCase) {
  struct Case {
    const char* name;
    PoolStepInputs in;
  };
  const Case cases[] = {
      {"release below the pool", pool(5000, 200, 300)},
      {"no release", pool(5000, 200, 0)},
      {"release above pool and inflow", pool(50, 30, 1e6)},
      {"losses above what is left", pool(1, 0, 0)},
  };
  for (const Case& c : cases) {
    const PoolStep out = route_pool_step(c.in);
    testing::expect_budget_closes(
        {.balance = std::string("pool water, ") + c.name,
         .entity = "structure",
         .number = 1,
         .terms = {{"inflow_m3", c.in.inflow_m3, BudgetSide::in},
                   {"precip_m3", out.precip_m3, BudgetSide::in},
                   {"outflow_m3", out.outflow_m3, BudgetSide::out},
                   {"evaporation_m3", out.evaporation_m3, BudgetSide::out},
                   {"seepage_m3", out.seepage_m3, BudgetSide::out},
                   {"pool_before_m3", c.in.volume_m3, BudgetSide::storage_before},
                   {"pool_after_m3", out.volume_m3, BudgetSide::storage_after}},
         .absolute_tolerance = 1e-9});
    // Sediment has no source or sink inside the step: what came in or was held must leave or stay,
    // so the budget has no settling term.
    testing::expect_budget_closes(
        {.balance = std::string("pool sediment, ") + c.name,
         .entity = "structure",
         .number = 1,
         .terms = {{"inflow_t", c.in.inflow_sediment_t, BudgetSide::in},
                   {"outflow_t", out.sediment_out_t, BudgetSide::out},
                   {"pool_before_t", c.in.sediment_t, BudgetSide::storage_before},
                   {"pool_after_t", out.sediment_t, BudgetSide::storage_after}}});
    // The balance alone would still close if the losses drew the pool below zero, so the sign
    // needs its own check.
    EXPECT_GE(out.volume_m3, 0) << c.name;
  }
}

// Uses a pool of 5000 m3, far more than the losses, so evaporation and seepage come out in full
// and can be compared with their formulas.
TEST(PoolStep, AreaTermAndSeepageFollowTheStage) {
  const PoolStep out = route_pool_step(pool(5000, 200, 300));
  // Pool length 1 / 0.01 = 100 m, area term 0.002 x 100^2 / 1.5.
  const double area_term = 0.002 * 100 * 100 / 1.5;
  // 3 mm on the area term of 13.33 gives 40 m3; the factor 0.002 in the area term already holds
  // the change from mm to m.
  EXPECT_NEAR(out.precip_m3, 3 * area_term, 1e-9);
  EXPECT_NEAR(out.evaporation_m3, 0.5 * 1 * area_term, 1e-9);
  // 2 mm/hr over 60 minutes is 0.002 m, and the wetted term is 0.667 + 200, so about 0.401 m3
  // seeps. At a stage of 1 m the square of the stage does not show; the fixture test below writes
  // it out.
  EXPECT_NEAR(out.seepage_m3, (4.0 / 3.0 * 0.5 + 100 / 0.5) * 2 * 60 / 60000, 1e-12);
}

TEST(PoolStep, RatingAbovePoolPassesTheInflowOn) {
  PoolStepInputs in = pool(50, 30, 1e6);
  // Rain, evaporation and seepage are switched off so that the water to share out is exactly 50 +
  // 30 = 80 m3 and the outflow can be compared without a tolerance.
  in.precip_mm = 0;
  in.evaporation_coef = 0;
  in.conductivity_mm_hr = 0;
  const PoolStep out = route_pool_step(in);
  EXPECT_DOUBLE_EQ(out.outflow_m3, 80);
  EXPECT_EQ(out.volume_m3, 0);
}

// The concentration is taken on the water left after the release, so it climbs as the release
// nears the whole pool. Without the cap, more sediment would leave than the pool holds. In each
// row the written and kept tonnes add up to 10.
TEST(PoolStep, SedimentLeavingIsLimitedToWhatThePoolHolds) {
  struct Case {
    double release;  // the pool of 100 m3 keeps 100 - release
    double written_t;
    double kept_t;
  };
  // 10 t in the pool: the concentration is 10 / (100 - release).
  const Case cases[] = {
      {37.5, 6, 4},                  // X = 0.16 x 37.5
      {100.0 - 100.0 / 3.5, 10, 0},  // X = 35 t, more than the 10 t held
      {100, 0, 10},                  // the emptied pool holds no concentration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    // Inflow, rain, evaporation and seepage are left at their defaults; the expected tonnes rely
    // on these adding and removing nothing. In the first row 62.5 m3 stay, giving 10 / 62.5 = 0.16
    // t/m3.
    const PoolStep out = route_pool_step({.volume_m3 = 100,
                                          .sediment_t = 10,
                                          .release_m3 = c.release,
                                          .stage_m = 1,
                                          .channel_slope = 0.01,
                                          .shape_coef = 1,
                                          .step_minutes = 60});
    EXPECT_NEAR(out.sediment_out_t, c.written_t, 1e-9);
    EXPECT_NEAR(out.sediment_t, c.kept_t, 1e-9);
  }
}

// Sets up a reach with a pool and two outlets for tests that run the whole routine. The routine
// reads its inflow from the step loads of slot 2 and writes the outflow back over them, so a test
// must save an inflow before the call.
class PoolStructureTest : public testing::RoutingTest {
 protected:
  static constexpr std::int32_t reach = 1;
  static constexpr std::int32_t out = 2;
  PoolStructureTest() : RoutingTest({.steps_per_day = 4, .command_lines = 4}) {
    // Four steps of 360 minutes make up the day. Tests that cut the day to one step leave this
    // length alone, so that single step still lasts 360 minutes.
    s.run_control.time_step_minutes = 360;
    s.channel_geometry.slope(2, reach) = 0.01;
    s.channel_geometry.conductivity_mm_hr(2, reach) = 1;
    s.hru_day.pet_mm = 4;
    reach_storage_structure& st = s.reach_storage_structure;
    st.enabled(reach) = 1;
    st.start_year(reach) = 2000;
    st.start_month(reach) = 1;
    st.stage_volume_coef(reach) = 0.5;
    st.evaporation_coef(reach) = 0.1;
    st.flow_multiplier(reach) = 1;
    st.stage_count(reach) = 2;
    // Type 2 is the orifice and type 1 the weir, each reading its own dimension: the diameter
    // here, the crest length for outlet 2.
    st.outlet_type(reach, 1) = 2;
    st.outlet_height_m(reach, 1) = 0.5;
    st.orifice_diameter_m(reach, 1) = 0.1;
    st.outlet_count(reach, 1) = 1;
    st.outlet_type(reach, 2) = 1;
    st.outlet_height_m(reach, 2) = 1.5;
    st.weir_length_m(reach, 2) = 1;
    st.outlet_count(reach, 2) = 1;
    // With the slope and coefficient above, this volume stands at (3 x 0.5 x 1e-4 x 2e5)^(1/3) =
    // 3.11 m, above both outlets, at 0.5 and 1.5 m.
    st.water_volume_m3(reach) = 2e5;
    st.sediment_t(reach) = 3;
    for (int k = 1; k <= 4; ++k) {
      s.hydrograph_store.step_loads(routed_vars::water_m3, out, k) = 1000.0 * k;
      s.hydrograph_store.step_loads(routed_vars::sediment_t, out, k) = 0.1 * k;
      s.subbasin_substep.precip_mm(reach, k) = k == 2 ? 8 : 0;
    }
    // The day's load equals the sum of the steps, 1000 + 2000 + 3000 + 4000.
    load(routed_vars::water_m3, out) = 10000;
    current(command(command_code::route, out, reach));
  }
};

// Neither the pool nor the step loads are reset between steps or methods, so the second method
// starts from what the first left. The budget still holds because volume and inflow are read from
// the state just before each call.
TEST_F(PoolStructureTest, EachStepClosesAndTheDayValuesStay) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    reach_storage_structure& st = s.reach_storage_structure;
    st.outflow_method(reach) = method;
    st.rating_form(reach) = 2;
    st.rating_coef(reach) = 0.05;
    // Each step alone, to name the step whose water does not close.
    for (int k = 1; k <= 4; ++k) {
      const double before_m3 = st.water_volume_m3(reach);
      const double inflow_m3 = s.hydrograph_store.step_loads(routed_vars::water_m3, out, k);
      // The stage comes from the volume before the inflow. The exponent must stay as written: at
      // 2e5 m3 an exact 1/3 would move the evaporation by about 0.001 m3, far above the tolerance
      // of 1e-6.
      const double h = std::pow(3 * 0.5 * 1e-4 * before_m3, 0.3333300054073334);
      const double length = h / 0.01;
      const double area_term = 0.002 * length * length / 1.5;
      // The routine leaves just the pool and the step outflow to look at, so rain, evaporation and
      // seepage are recomputed here. This one is worked out before slot 1 is overwritten below.
      const double precip_m3 = s.subbasin_substep.precip_mm(reach, k) * area_term;
      ModelState& m = s;
      m.model_dimensions.steps_per_day = 1;
      // Move step k to step 1 for a one-step day.
      Table<double, 3>& step = m.hydrograph_store.step_loads;
      step(routed_vars::water_m3, out, 1) = inflow_m3;
      m.subbasin_substep.precip_mm(reach, 1) = s.subbasin_substep.precip_mm(reach, k);
      simulate_reach_storage_structure(s);
      // The same slot that held the inflow now holds the outflow.
      const double outflow_m3 = step(routed_vars::water_m3, out, 1);
      // The whole day's PET (4 mm) evaporates in every step.
      const double evaporation = 0.1 * 4 * area_term;
      const double seepage = (4.0 / 3.0 * 0.5 * h * h + length / 0.5) * 1 * 360 / 60000;
      testing::expect_budget_closes(
          {.balance = "structure pool water",
           .entity = "structure",
           .number = reach,
           .day = k,  // the step, in place of a day
           .terms = {{"inflow_m3", inflow_m3, BudgetSide::in},
                     {"precip_m3", precip_m3, BudgetSide::in},
                     {"outflow_m3", outflow_m3, BudgetSide::out},
                     {"evaporation_m3", evaporation, BudgetSide::out},
                     {"seepage_m3", seepage, BudgetSide::out},
                     {"pool_before_m3", before_m3, BudgetSide::storage_before},
                     {"pool_after_m3", st.water_volume_m3(reach), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-6});
      m.subbasin_substep.precip_mm(reach, 1) = 0;
    }
  }
  // The routine changes step loads; the day total in the store is left as it was.
  EXPECT_EQ(load(routed_vars::water_m3, out), 10000);
}

// Moving the start from month 1 to month 3 is enough to turn the structure off: the step inflow
// passes unchanged and the pool keeps its water and sediment.
TEST_F(PoolStructureTest, BeforeItsStartNothingChanges) {
  s.reach_storage_structure.start_year(reach) = 2000;
  s.reach_storage_structure.start_month(reach) = 3;
  simulate_reach_storage_structure(s);
  EXPECT_EQ(s.hydrograph_store.step_loads(routed_vars::water_m3, out, 3), 3000);
  EXPECT_EQ(s.reach_storage_structure.water_volume_m3(reach), 2e5);
  EXPECT_EQ(s.reach_storage_structure.sediment_t(reach), 3);
}

TEST_F(PoolStructureTest, BelowTheFirstOutletNothingLeaves) {
  // The dead volume below 0.5 m is 0.125 / (3 x 1e-4 x 0.5) = 833 m3.
  s.reach_storage_structure.water_volume_m3(reach) = 100;
  // Even with the 300 m3 of inflow the pool holds 400 m3, still under the dead volume, so the
  // outlets stay dry.
  s.model_dimensions.steps_per_day = 1;
  s.hydrograph_store.step_loads(routed_vars::water_m3, out, 1) = 300;
  simulate_reach_storage_structure(s);
  EXPECT_EQ(s.hydrograph_store.step_loads(routed_vars::water_m3, out, 1), 0);
  EXPECT_EQ(s.hydrograph_store.step_loads(routed_vars::sediment_t, out, 1), 0);
  // The 0.1 t that came in with the first step joins the 3 t already in the pool, since no water
  // leaves to carry it off.
  EXPECT_NEAR(s.reach_storage_structure.sediment_t(reach), 3.1, 1e-12);
}

TEST_F(PoolStructureTest, ShapelessStructurePassesTheSteps) {
  // The first pass has no slope and a valid coefficient, the second the reverse. Pool length
  // divides by the slope and seepage by the coefficient, so either zero must stop the routine
  // before it computes. The second pass relies on the first having left the loads untouched.
  for (double slope : {0.0, 0.01}) {
    s.channel_geometry.slope(2, reach) = slope;
    s.reach_storage_structure.stage_volume_coef(reach) = slope > 0 ? 0 : 0.5;
    simulate_reach_storage_structure(s);
    EXPECT_EQ(s.hydrograph_store.step_loads(routed_vars::water_m3, out, 2), 2000) << slope;
  }
}

TEST(TrapezoidBasin, DefaultPoolVolumeFromTheDrainageArea) {
  struct Case {
    double area_km2;
    double urban_km2;
    double expected_m3;
  };
  // The urban share of the third case, 5 of 10 km2. Its volume comes to about 163,000 m3, where a
  // relative change of 1e-8 already exceeds the tolerance, so the coefficients are float literals
  // that keep their float rounding.
  const double u = 0.5;
  const Case cases[] = {
      {1, 0, 3000},  // the regression's 1461 m3 is below the least size
      {0, 0, 3000},  // no drainage area
      {10, 5,
       10 * 304785.4807857666 *
           (u * single(0.162f) * (single(0.5463f) * u + single(0.328f)) + single(0.0047952f))},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(default_trapezoid_pool_volume_m3(c.area_km2, c.urban_km2), c.expected_m3, 1e-6)
        << c.area_km2;
  }
}

// Checks the geometry by round trips: the bottom width is solved from volume and depth, and the
// volume function must then return the same volume. The arguments are pool volume, depth, side
// slope, length-to-width ratio and the height of the overflow above the pool.
TEST(TrapezoidBasin, BottomWidthHoldsThePoolAtItsDepth) {
  struct Case {
    double vd, d, z, f;
  };
  for (const Case& c : {Case{3000, 2, 4, 2}, Case{50000, 1.5, 3, 3}}) {
    const TrapezoidGeometry g = trapezoid_geometry(c.vd, c.d, c.z, c.f, 1);
    // Stops here on failure, as the checks below would read an unsolved geometry.
    ASSERT_TRUE(g.valid);
    EXPECT_NEAR(trapezoid_volume_m3(g, c.d), c.vd, 1e-6 * c.vd);
    EXPECT_NEAR(g.bottom_length_m, c.f * g.bottom_width_m, 1e-12);
    // The overflow volume is the volume at the overflow stage.
    EXPECT_NEAR(g.overflow_volume_m3, trapezoid_volume_m3(g, c.d + 1), 1e-6 * c.vd);
    // The stage found for a volume holds that volume within the stop rule.
    EXPECT_NEAR(trapezoid_volume_m3(g, trapezoid_stage_m(g, 0.5 * c.vd)), 0.5 * c.vd, 0.1);
  }
  // No depth, no ratio, or too small a pool for its depth: no geometry.
  EXPECT_FALSE(trapezoid_geometry(3000, 0, 4, 2, 1).valid);
  EXPECT_FALSE(trapezoid_geometry(3000, 2, 4, 0, 1).valid);
  EXPECT_FALSE(trapezoid_geometry(10, 2, 4, 2, 1).valid);
}

// Basin water holds 50 mg/L and inflow 200 mg/L; mg/L x 1e-6 x m3 gives tonnes, so 1000 m3 hold
// 0.05 t. The pool volume and depth must match the 3000 m3 and 2 m with which the tests build
// their geometry.
BasinStepInputs basin(double volume, double inflow) {
  return {.volume_m3 = volume,
          .sediment_t = volume * 1e-6 * 50,
          .inflow_m3 = inflow,
          .inflow_sediment_t = inflow * 1e-6 * 200,
          .pool_volume_m3 = 3000,
          .pool_depth_m = 2,
          .rating = false,
          .curve = {},
          .pipe_diameter_m = 0.1524,
          .pipe_length_m = 5,
          .pipe_roughness = 0.012,
          .entrance_loss_coef = 0.1,
          .conductivity_mm_hr = 0.5,
          .evaporation_coef = 0.5,
          .particle_size = 10,
          .settling_coef = 1,
          .min_sediment_mg_l = 5,
          .still_settling_factor = 0.9,
          .water_temp_c = 15,
          .precip_mm = 2,
          .pet_mm = 1,
          .step_minutes = 60};
}

TEST(TrapezoidBasin, WaterClosesAtEveryLevel) {
  const TrapezoidGeometry g = trapezoid_geometry(3000, 2, 4, 2, 1);
  struct Case {
    const char* name;
    BasinStepInputs in;
  };
  const Case cases[] = {
      {"below the pool", basin(1000, 100)},
      {"above the pool", basin(4000, 500)},
      {"over the overflow", basin(g.overflow_volume_m3, 900)},
      {"empty", basin(0, 0)},
      {"rating above the pool",
       [] {
         // 1500 m3 stand above the pool, at a stage over 2 m. The curve then asks for more than
         // 2000 m3/s, millions of m3 in the hour, so the limit at the permanent pool decides the
         // outflow.
         BasinStepInputs in = basin(4500, 0);
         in.rating = true;
         in.curve = {.form = 2, .coef = 1e3};
         return in;
       }()},
  };
  for (const Case& c : cases) {
    // The outflow includes the overflow, so the outlet's own share is the difference of the two;
    // the limit on the outlet is tested on that difference.
    const BasinStep out = route_basin_step(g, c.in);
    testing::expect_budget_closes(
        {.balance = std::string("basin water, ") + c.name,
         .entity = "structure",
         .number = 1,
         .terms = {{"inflow_m3", c.in.inflow_m3, BudgetSide::in},
                   {"precip_m3", out.precip_m3, BudgetSide::in},
                   {"outflow_m3", out.outflow_m3, BudgetSide::out},
                   {"evaporation_m3", out.evaporation_m3, BudgetSide::out},
                   {"seepage_m3", out.seepage_m3, BudgetSide::out},
                   {"basin_before_m3", c.in.volume_m3, BudgetSide::storage_before},
                   {"basin_after_m3", out.volume_m3, BudgetSide::storage_after}},
         .absolute_tolerance = 1e-7});
    // The outlet takes no more than the water above the permanent pool.
    EXPECT_LE(out.outflow_m3 - out.overflow_m3,
              std::max(0.0, c.in.volume_m3 + c.in.inflow_m3 - out.overflow_m3 - 3000) + 1e-9)
        << c.name;
  }
}

TEST(TrapezoidBasin, StillWaterSettlesTowardTheLeastConcentration) {
  const TrapezoidGeometry g = trapezoid_geometry(3000, 2, 4, 2, 1);
  const BasinStepInputs in = basin(1000, 0);
  const BasinStep out = route_basin_step(g, in);
  EXPECT_EQ(out.outflow_m3, 0);
  // 50 mg/L decays to 5 + 45 x 0.9 in the 1000 m3 it had; the net rain on
  // the basin dilutes that sediment and brings none.
  EXPECT_GT(out.volume_m3, 1000);
  // That is 45.5 mg/L, or 0.0455 t of the 0.05 t at the start; the other 0.0045 t settles.
  EXPECT_NEAR(out.sediment_t, (5 + 45 * 0.9) * 1e-6 * 1000, 1e-12);
}

// Water clearer than the floor concentration neither settles nor is raised
// to the floor: 2 mg/L below a floor of 5 keeps its 2 mg/L in what the
// outlet does not take, in still water and when the outlet flows; the water
// that evaporates and seeps leaves that sediment in the basin, so the
// sediment closes.
TEST(TrapezoidBasin, WaterClearerThanTheFloorKeepsItsConcentration) {
  // The two volumes lie on either side of the 3000 m3 permanent pool, so one pass has still water
  // and the other a flowing outlet.
  const TrapezoidGeometry g = trapezoid_geometry(3000, 2, 4, 2, 1);
  for (double volume : {1000.0, 3600.0}) {
    BasinStepInputs in = basin(volume, 0);
    in.sediment_t = volume * 1e-6 * 2;
    in.precip_mm = 0;
    const BasinStep out = route_basin_step(g, in);
    SCOPED_TRACE(volume);
    EXPECT_EQ(out.outflow_m3 > 0, volume > 3000);
    EXPECT_NEAR(out.sediment_out_t, (out.outflow_m3 - out.overflow_m3) * 1e-6 * 2, 1e-15);
    // Makes sure some water is lost this way; otherwise the next check could not show that the
    // losses leave their sediment behind.
    EXPECT_GT(out.evaporation_m3 + out.seepage_m3, 0);
    EXPECT_NEAR(out.sediment_t, (volume - (out.outflow_m3 - out.overflow_m3)) * 1e-6 * 2, 1e-15);
    EXPECT_NEAR(out.sediment_t + out.sediment_out_t, in.sediment_t, 1e-15);
  }
}

TEST(TrapezoidBasin, OverflowCarriesTheInflowConcentration) {
  const TrapezoidGeometry g = trapezoid_geometry(3000, 2, 4, 2, 1);
  BasinStepInputs in = basin(g.overflow_volume_m3, 1000);
  in.pipe_diameter_m = 0;  // no outlet flow: only the overflow leaves
  const BasinStep out = route_basin_step(g, in);
  // The helper's 2 mm of rain falls in this step too, yet the overflow equals the inflow, so it is
  // settled on volume plus inflow before rain and losses count.
  EXPECT_NEAR(out.overflow_m3, 1000, 1e-9);
  EXPECT_NEAR(out.sediment_out_t, 1000 * 200e-6, 1e-12);
  // Without inflow water the overflow takes the basin's own concentration.
  BasinStepInputs dry = basin(g.overflow_volume_m3 + 100, 0);
  dry.pipe_diameter_m = 0;
  const BasinStep dry_out = route_basin_step(g, dry);
  // 100 m3 above the overflow volume at 50 mg/L carry 0.005 t.
  EXPECT_NEAR(dry_out.sediment_out_t, 100 * 50e-6, 1e-12);
}

TEST(TrapezoidBasin, DesignStormStageGrowsWithTheDrainageArea) {
  DesignStormInputs in{.pool_volume_m3 = 3000,
                       .ratio = 2,
                       .side_slope = 4,
                       .pipe_diameter_m = 0.1524,
                       .pipe_length_m = 5,
                       .pipe_roughness = 0.012,
                       .entrance_loss_coef = 0.1,
                       .cn2 = 80,
                       .drainage_area_km2 = 0};
  // With no drainage area there is no storm water to store; the bound leaves room for a small
  // remainder instead of an exact 0. The later checks compare stages by order alone.
  EXPECT_LT(design_storm_max_stage_m(in), 0.001);
  in.drainage_area_km2 = 0.5;
  const double small = design_storm_max_stage_m(in);
  in.drainage_area_km2 = 2;
  EXPECT_GT(design_storm_max_stage_m(in), small);
  EXPECT_GT(small, 0);
}

class TrapezoidStructureTest : public testing::RoutingTest {
 protected:
  static constexpr std::int32_t reach = 1;
  static constexpr std::int32_t out = 2;
  TrapezoidStructureTest() : RoutingTest({.steps_per_day = 4, .command_lines = 4}) {
    s.run_control.time_step_minutes = 360;
    reach_trapezoid_structure& t = s.reach_trapezoid_structure;
    t.enabled(reach) = 1;
    t.start_year(reach) = 2000;
    t.start_month(reach) = 1;
    // The routine must size the basin itself. The drainage area of 1 km2 set below leads to the
    // least volume, 3000 m3.
    t.geometry_given(reach) = 0;
    t.bottom_conductivity(reach) = 0.5;
    t.evaporation_coef(reach) = 0.5;
    t.particle_size(reach) = 10;
    t.settling_coef(reach) = 1;
    t.min_sediment_mg_l(reach) = 5;
    // Start volume and concentration double as the state carried between days: the routine writes
    // the end-of-day values back into them.
    t.initial_volume_m3(reach) = 2500;
    t.initial_sediment_mg_l(reach) = 40;
    s.subbasin_state.area_weighted_cn2(reach) = 80;
    s.subbasin_state.pet_mm(reach) = 4;
    s.hydrograph_store.drainage_area(reach) = 1;
    s.hydrograph_store.drainage_area(out) = 1;
    for (int k = 1; k <= 4; ++k) {
      s.hydrograph_store.step_loads(routed_vars::water_m3, out, k) = 400.0 * k;
      s.hydrograph_store.step_loads(routed_vars::sediment_t, out, k) = 0.01 * k;
      s.subbasin_substep.precip_mm(reach, k) = k == 3 ? 5 : 0;
      s.subbasin_substep.water_temp_c(reach, k) = 12;
    }
    current(command(command_code::route, out, reach));
  }
};

TEST_F(TrapezoidStructureTest, SizedBasinClosesItsWaterOverTheDay) {
  // Read before the call, which replaces it with the volume at the end of the day.
  const double before_m3 = s.reach_trapezoid_structure.initial_volume_m3(reach);
  simulate_reach_trapezoid_storage_structure(s);
  const reach_trapezoid_structure& t = s.reach_trapezoid_structure;
  EXPECT_EQ(t.volume_m3(reach), 3000);
  EXPECT_EQ(t.depth_m(reach), 2);
  EXPECT_GT(t.design_max_stage_m(reach), 0);
  double outflow = 0;
  double inflow = 0;
  for (int k = 1; k <= 4; ++k) {
    outflow += s.hydrograph_store.step_loads(routed_vars::water_m3, out, k);
    // The step loads now hold outflow, so the inflow is rebuilt from the fixture's formula; it
    // adds up to 4000 m3.
    inflow += 400.0 * k;
  }
  // Precipitation, evaporation and seepage are small against 4000 m3 of
  // inflow: the basin stores the rest.
  EXPECT_NEAR(before_m3 + inflow - outflow, t.initial_volume_m3(reach), 60);
  // Fast-settling particles: the basin carries no more sediment into the
  // next day than it held and took in (2500 m3 at 40 mg/L and 0.1 t).
  EXPECT_GE(t.initial_sediment_mg_l(reach), 0);
  // The bound is the 0.1 t held at the start plus the 0.1 t that came in, 0.2 t in all.
  EXPECT_LE(t.initial_volume_m3(reach) * 1e-6 * t.initial_sediment_mg_l(reach), 2500 * 40e-6 + 0.1);
}

// Calls the sizing step on its own. Without a curve number no design storm can be worked out, so a
// stage set beforehand must survive.
TEST_F(TrapezoidStructureTest, NoCurveNumberKeepsTheOverflowStage) {
  s.subbasin_state.area_weighted_cn2(reach) = 0;
  s.reach_trapezoid_structure.design_max_stage_m(reach) = 1.25;
  size_reach_trapezoid_storage_structure(s);
  EXPECT_EQ(s.reach_trapezoid_structure.design_max_stage_m(reach), 1.25);
}

TEST_F(TrapezoidStructureTest, NearlyEmptyBasinAtDayEndHoldsTheLeastConcentration) {
  // With no water at the start, no inflow and no rain, a concentration would mean dividing by
  // zero. The floor of 5 mg/L is stored instead, replacing the fixture's 40.
  s.reach_trapezoid_structure.initial_volume_m3(reach) = 0;
  for (int k = 1; k <= 4; ++k) {
    s.hydrograph_store.step_loads(routed_vars::water_m3, out, k) = 0;
    s.subbasin_substep.precip_mm(reach, k) = 0;
  }
  simulate_reach_trapezoid_storage_structure(s);
  EXPECT_EQ(s.reach_trapezoid_structure.initial_volume_m3(reach), 0);
  EXPECT_EQ(s.reach_trapezoid_structure.initial_sediment_mg_l(reach), 5);
}

}  // namespace
}  // namespace velk
