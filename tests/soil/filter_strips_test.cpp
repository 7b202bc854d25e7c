// Filter strips and the grassed waterway: trapping worked by hand, and every
// load split into what is trapped and what passes.
#include "soil/filter_strips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/numeric.h"
#include "core/single.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// The factor leaves 1 only above a width of 5.1302 / 2.1661 = 2.3684 m and reaches 0 at 105.1302 /
// 2.1661 = 48.534 m. The cases 2.368 and 48.54 sit just beyond those two limits, so both clamps
// are tested close to where they start.
TEST(SubsurfaceNitrateFactor, WidthThresholds) {
  // Removed percent max(0, 2.1661 w - 5.1302) capped at 100.
  struct Case {
    double width_m, factor;
  };
  const Case cases[] = {
      {0, 1},
      {2.368, 1},                          // 5.12933 - 5.1302 < 0
      {10, 1 - 0.01 * (21.661 - 5.1302)},  // 16.5308 % removed
      {25, 1 - 0.01 * (54.1525 - 5.1302)},
      {48.54, 0},  // 105.1425 - 5.1302 > 100
      {200, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(subsurface_nitrate_factor(c.width_m), c.factor, 2e-7) << "width " << c.width_m;
  }
}

// Large aggregates go first, then sand, small aggregates, silt and clay. Trapping 1.5 t empties
// the first three (0.5 + 0.3 + 0.4 = 1.2) and takes the remaining 0.3 from the silt, which keeps
// 0.2. Trapping 5 t exceeds the 2 t present, and the excess is dropped.
TEST(TrappedSedimentClasses, TakenInOrderAndNeverBelowZero) {
  struct Case {
    double trapped;
    // The positional values follow the member order sand, silt, clay, small, large, which is not
    // the order in which the classes are emptied.
    SedimentClasses after;
  };
  // Classes sand 0.3, silt 0.5, clay 0.3, small 0.4, large 0.5.
  const Case cases[] = {
      {0.2, {0.3, 0.5, 0.3, 0.4, 0.3}}, {0.6, {0.2, 0.5, 0.3, 0.4, 0}}, {1.5, {0, 0.2, 0.3, 0, 0}},
      {1.9, {0, 0, 0.1, 0, 0}},         {5, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The function changes its argument in place, so each case needs a fresh set of classes.
    SedimentClasses cls{.sand_t = 0.3,
                        .silt_t = 0.5,
                        .clay_t = 0.3,
                        .small_aggregate_t = 0.4,
                        .large_aggregate_t = 0.5};
    take_trapped_sediment_from_classes(cls, c.trapped, false);
    EXPECT_NEAR(cls.sand_t, c.after.sand_t, 1e-12) << "trapped " << c.trapped;
    EXPECT_NEAR(cls.silt_t, c.after.silt_t, 1e-12) << "trapped " << c.trapped;
    EXPECT_NEAR(cls.clay_t, c.after.clay_t, 1e-12) << "trapped " << c.trapped;
    EXPECT_NEAR(cls.small_aggregate_t, c.after.small_aggregate_t, 1e-12) << "trapped " << c.trapped;
    EXPECT_NEAR(cls.large_aggregate_t, c.after.large_aggregate_t, 1e-12) << "trapped " << c.trapped;
  }
}

// Holds one HRU with a known load of every kind a strip can trap. The constructor sets no strip or
// channel values; a derived fixture or the test adds those and then calls the routine.
class StripHru : public ::testing::Test {
 protected:
  // The state must be declared before the reference below, because members are initialised in
  // declaration order and the reference is bound by dereferencing this pointer.
  std::unique_ptr<ModelState> state = testing::small_state();
  ModelState& s = *state;
  static constexpr std::int32_t j = 1;
  StripHru() {
    hru_state& h = s.hru_state;
    // The total has to equal the sum of the five classes below (0.3 + 0.5 + 0.3 + 0.4 + 0.5 = 2),
    // since the budget helper compares the two after trapping.
    h.sediment_yield_t(j) = 2;
    h.sediment_yield_sand_t(j) = 0.3;
    h.sediment_yield_silt_t(j) = 0.5;
    h.sediment_yield_clay_t(j) = 0.3;
    h.sediment_yield_small_aggregate_t(j) = 0.4;
    h.sediment_yield_large_aggregate_t(j) = 0.5;
    h.ORGN(j) = 4;
    h.NSURQ(j) = 3;
    h.ORGP(j) = 1;
    h.SOLP(j) = 0.5;
    h.sediment_active_mineral_p_kg_ha(j) = 0.2;
    h.sediment_stable_mineral_p_kg_ha(j) = 0.8;
    hru_day& day = s.hru_day;
    day.bactp_runoff = 100;
    day.bactlp_runoff = 50;
    day.bactp_sediment = 20;
    day.bactlp_sediment = 10;
    h.pesticide_flag(j) = 1;
    s.model_dimensions.pesticides_in_use = 1;
    s.hru_pesticide_state.dissolved_runoff_loss(1, j) = 0.04;
    s.hru_pesticide_state.sorbed_runoff_loss(1, j) = 0.02;
    // The bacteria routine has counted the day's bacteria already.
    h.watershed_fraction(j) = 0.25;
    // The totals are corrected when the year index is above the number of skipped years: 2 against
    // 1 here. A test that sets the index to 1 gets a skipped year.
    s.simulation_clock.year_index = 2;
    s.run_control.skip_years = 1;
    watershed_sums& w = s.watershed_sums;
    // The totals start with the untrapped loads times the HRU's share, here 25, so a routine must
    // take the trapped part out of them and not add the passed part again.
    w.bact_p_runoff = 100 * 0.25;
    w.bact_lp_runoff = 50 * 0.25;
    w.bact_p_sediment = 20 * 0.25;
    w.bact_lp_sediment = 10 * 0.25;
  }
  double class_sum() const {
    const hru_state& h = s.hru_state;
    return h.sediment_yield_sand_t(j) + h.sediment_yield_silt_t(j) + h.sediment_yield_clay_t(j) +
           h.sediment_yield_small_aggregate_t(j) + h.sediment_yield_large_aggregate_t(j);
  }
  // Call this after the routine has run: the passed sediment is read from the state, while the
  // sediment in and the trapped amount come from the caller's hand calculation. The balance is in
  // tonnes, with an absolute tolerance.
  void expect_sediment_budget(double in_t, double trapped_t, const char* balance) {
    testing::expect_budget_closes(Budget{
        .balance = balance,
        .entity = "HRU",
        .number = j,
        .day = s.simulation_clock.day_of_year,
        .terms = {{"sediment_in_t", in_t, BudgetSide::in},
                  {"sediment_passed_t", s.hru_state.sediment_yield_t(j), BudgetSide::out},
                  {"sediment_trapped_t", trapped_t, BudgetSide::out}},
        .absolute_tolerance = 1e-6,
    });
    // The total and the classes are separate fields, so a routine could reduce one and miss the
    // other while the budget above still closes.
    EXPECT_NEAR(class_sum(), s.hru_state.sediment_yield_t(j), 1e-6) << balance;
  }
};

// A trap fraction of 0.6 leaves 0.4 of the sediment, nutrients and pesticides, whereas the
// bacteria follow their own factor of 0.5.
TEST_F(StripHru, SimpleStripTrapsItsFractionAndCountsBacteriaOnce) {
  hru_state& h = s.hru_state;
  h.filter_strip_trap_fraction(j) = 0.6;
  h.filter_strip_bacteria_factor(j) = 0.5;
  apply_filter_strip_trapping(s, j);
  EXPECT_DOUBLE_EQ(h.sediment_yield_t(j), 0.8);
  expect_sediment_budget(2, 2 * 0.6, "simple strip sediment");
  // The simple strip scales each class by the same 0.4, giving 0.5 x 0.4 = 0.2. Emptying the
  // classes in order would have taken all the large aggregates, as 1.2 t are trapped.
  EXPECT_DOUBLE_EQ(h.sediment_yield_large_aggregate_t(j), 0.2);
  EXPECT_DOUBLE_EQ(h.ORGN(j), 1.6);
  EXPECT_DOUBLE_EQ(h.NSURQ(j), 1.2);
  EXPECT_DOUBLE_EQ(h.ORGP(j), 0.4);
  EXPECT_DOUBLE_EQ(h.SOLP(j), 0.2);
  EXPECT_DOUBLE_EQ(h.sediment_active_mineral_p_kg_ha(j), 0.08);
  EXPECT_DOUBLE_EQ(h.sediment_stable_mineral_p_kg_ha(j), 0.32);
  EXPECT_DOUBLE_EQ(s.hru_pesticide_state.dissolved_runoff_loss(1, j), 0.016);
  EXPECT_DOUBLE_EQ(s.hru_pesticide_state.sorbed_runoff_loss(1, j), 0.008);
  EXPECT_DOUBLE_EQ(s.hru_day.bactp_runoff, 50);
  EXPECT_DOUBLE_EQ(s.hru_day.bactlp_sediment, 5);
  // The watershed totals hold the bacteria that pass the strip, once.
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_p_runoff, 50 * 0.25);
  // The total falls from 12.5 to 6.25. Adding the passed load to what was already counted would
  // give 18.75.
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_lp_runoff, 25 * 0.25);
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_p_sediment, 10 * 0.25);
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_lp_sediment, 5 * 0.25);
}

TEST_F(StripHru, InSkippedYearsTheTotalsAreLeftAlone) {
  s.simulation_clock.year_index = 1;
  // Replaces the 25 from the fixture, as a skipped year has nothing counted. Taking out the
  // trapped bacteria anyway would leave 0 - 50 x 0.25 = -12.5.
  s.watershed_sums.bact_p_runoff = 0;
  s.hru_state.filter_strip_trap_fraction(j) = 0.6;
  s.hru_state.filter_strip_bacteria_factor(j) = 0.5;
  apply_filter_strip_trapping(s, j);
  EXPECT_EQ(s.watershed_sums.bact_p_runoff, 0);
}

TEST_F(StripHru, SubsurfaceNitrateTakesTheWidthFactor) {
  hru_state& h = s.hru_state;
  h.filter_strip_width_m(j) = 25;
  h.NLATQ(j) = 2;
  h.NO3GW(j) = 1;
  reduce_subsurface_loads_by_filter_strip(s, j);
  // 54.1525 - 5.1302 = 49.0223 percent is removed, so f = 0.509777. Lateral flow nitrate goes from
  // 2 to 1.01955 and groundwater nitrate from 1 to 0.50978.
  const double f = 1 - 0.01 * (25 * 2.1661 - 5.1302);
  EXPECT_NEAR(h.NLATQ(j), 2 * f, 1e-6);
  EXPECT_NEAR(h.NO3GW(j), f, 1e-6);
}

// A 10-ha field, half draining to the concentrated tenth of a strip of 1/50 of
// its area, 10 mm runoff, 10 mm/h conductivity, 2 t of sediment. By hand:
// uniform section x = 5 / 0.18, RR = 75.8 - 10.8 ln(277.78) + 25.9 ln 10 = 74.667;
// concentrated x = 250, RR = 50.937. Loading 208: SR = 79 - 0.5778 + 0.213 x
// 74.667 = 94.326 and 79 - 5.2 + 0.213 x 50.937 = 84.650. Equal weights 0.005.
class VegetativeStrip : public StripHru {
 protected:
  // Runs after the base constructor, so the 2 t of sediment are already set. Half of them, 1000
  // kg, on the uniform 0.18 ha is 0.5556 kg/m2, and times 1.04 gives the 0.5778 above; on the
  // concentrated 0.02 ha it is 5 kg/m2 and 5.2.
  VegetativeStrip() {
    hru_state& h = s.hru_state;
    h.SURQ_GEN(j) = 10;
    h.area_ha(j) = 10;
    h.filter_strip_concentrated_fraction(j) = 0.5;
    h.filter_strip_channelized_fraction(j) = 0;
    h.filter_strip_area_ratio(j) = 50;
    s.hru_layer_state.ksat_mm_h(1, j) = 10;
  }
};

TEST_F(VegetativeStrip, ReductionsWorkedByHand) {
  // These inputs repeat the fixture's values, so the fractions checked here are the ones the
  // state-based test below expects to see applied.
  const VegetativeStripReductions r = vegetative_strip_reductions({
      .runoff_mm = 10,
      .area_ha = 10,
      .concentrated_fraction = 0.5,
      .channelized_fraction = 0,
      .area_ratio = 50,
      .ksat_mm_h = 10,
      .sediment_t = 2,
  });
  // Stops the test here, since the fractions mean nothing if the strip does not apply.
  ASSERT_TRUE(r.applies);
  struct Case {
    const char* load;
    double got, expected;
  };
  // The factor 0.005 is the half weight of each section times 0.01 from percent to fraction.
  // Runoff, for example, is 125.6046 x 0.005 = 0.62802 and sediment 178.976 x 0.005 = 0.89488.
  const Case cases[] = {
      {"runoff", r.runoff, (74.6673 + 50.9373) * 0.005},
      {"sediment", r.sediment, (94.3264 + 84.6496) * 0.005},
      // 0.036 SR^1.69 of each section.
      {"organic N", r.organic_n, 0.717009},
      {"nitrate", r.nitrate, (0.584 * 74.6673 + 39.4 + 0.584 * 50.9373 + 39.4) * 0.005},
      {"particulate P", r.particulate_p, 0.903 * (94.3264 + 84.6496) * 0.005},
      {"soluble P", r.soluble_p, (0.51 * 74.6673 + 29.3 + 0.51 * 50.9373 + 29.3) * 0.005},
  };
  // The hand figures are rounded to about four decimals, which sets how tight this tolerance can
  // be.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 2e-5) << c.load;
}

TEST_F(VegetativeStrip, EveryLoadIsTrappedOrPassed) {
  apply_vegetative_filter_strip(s, j);
  const hru_state& h = s.hru_state;
  // Mind the opposite senses: this is the share of sediment that is trapped, while w below is the
  // share of water that passes, 1 - 0.62802 = 0.37198.
  const double t = (94.3264 + 84.6496) * 0.005;  // 0.89488
  const double w = 1 - (74.6673 + 50.9373) * 0.005;
  EXPECT_NEAR(h.sediment_yield_t(j), 2 * (1 - t), 1e-5);
  expect_sediment_budget(2, 2 * t, "vegetative strip sediment");
  // 1.78976 t trapped: large aggregates, sand, small aggregates and silt are
  // emptied, clay keeps 0.3 - 0.08976.
  EXPECT_EQ(h.sediment_yield_large_aggregate_t(j), 0);
  EXPECT_EQ(h.sediment_yield_silt_t(j), 0);
  EXPECT_NEAR(h.sediment_yield_clay_t(j), 0.21024, 1e-5);
  EXPECT_NEAR(h.ORGN(j), 4 * (1 - 0.717009), 1e-5);
  EXPECT_NEAR(h.sediment_stable_mineral_p_kg_ha(j), 0.8 * (1 - 0.903 * t), 1e-5);
  // Dissolved pesticide and runoff bacteria pass with the water, 0.04 x 0.37198 = 0.014879. Sorbed
  // pesticide and sediment bacteria pass with the sediment, 0.02 x 0.10512 = 0.0021024.
  EXPECT_NEAR(s.hru_pesticide_state.dissolved_runoff_loss(1, j), 0.04 * w, 1e-7);
  EXPECT_NEAR(s.hru_pesticide_state.sorbed_runoff_loss(1, j), 0.02 * (1 - t), 1e-7);
  EXPECT_NEAR(s.hru_day.bactp_runoff, 100 * w, 1e-3);
  EXPECT_NEAR(s.hru_day.bactlp_sediment, 10 * (1 - t), 1e-4);
  // The preloaded 25 drops to 100 x 0.37198 x 0.25 = 9.2994.
  EXPECT_NEAR(s.watershed_sums.bact_p_runoff, 100 * w * 0.25, 1e-3);
  EXPECT_NEAR(s.watershed_sums.bact_lp_sediment, 10 * (1 - t) * 0.25, 1e-4);
}

TEST_F(VegetativeStrip, NothingHappensWithoutRunoffOrStripArea) {
  struct Case {
    const char* what;
    double runoff_mm, area_ratio;
  };
  // Runoff equal to the threshold counts as none. The float literal lies slightly below the double
  // 1e-4, so writing the double here would put the case above the threshold. An area ratio of 0
  // cannot be used as a divisor for the strip's area.
  const Case cases[] = {{"runoff at the threshold", single(1e-4f), 50}, {"no strip area", 10, 0}};
  for (const Case& c : cases) {
    s.hru_state.SURQ_GEN(j) = c.runoff_mm;
    s.hru_state.filter_strip_area_ratio(j) = c.area_ratio;
    apply_vegetative_filter_strip(s, j);
    EXPECT_EQ(s.hru_state.sediment_yield_t(j), 2) << c.what;
    EXPECT_EQ(s.hru_state.NSURQ(j), 3) << c.what;
    EXPECT_EQ(s.hru_day.bactp_runoff, 100) << c.what;
  }
}

TEST_F(VegetativeStrip, PercentReductionsStayWithinTheirBounds) {
  // Tiny strip, heavy sediment, no conductivity: every reduction is limited to
  // 0 .. 100 percent, so no load turns negative.
  s.hru_state.filter_strip_area_ratio(j) = 300;
  // The runoff reduction contains the logarithm of the conductivity, which has no finite value at
  // 0, so the limits have to absorb it.
  s.hru_layer_state.ksat_mm_h(1, j) = 0;
  // On the uniform 0.03 ha, 250 t are 833 kg/m2, which would push the sediment reduction far below
  // 0 percent and make the strip add sediment. The classes still sum to 2 t, so the budget helper
  // does not fit this test.
  s.hru_state.sediment_yield_t(j) = 500;
  apply_vegetative_filter_strip(s, j);
  const hru_state& h = s.hru_state;
  // A comparison with NaN is false, so these bounds fail on NaN as well.
  EXPECT_GE(h.sediment_yield_t(j), 0);
  EXPECT_LE(h.sediment_yield_t(j), 500);
  EXPECT_GE(h.ORGN(j), 0);
  EXPECT_GE(h.NSURQ(j), 0);
  EXPECT_GE(h.SOLP(j), 0);
  EXPECT_FALSE(std::isnan(h.ORGP(j)));
}

// 10 mm on 1 km2 with a time of concentration of 1 h: 10000 m3 and a peak of
// 10000 / 5400 / 1.5 = 1.2346 m3/s, above the full-depth discharge of 1 m3/s:
// full depth, no vegetation above the water, velocity limited to 0.5 m/s.
// Capacity sqrt(0.5) x 0.5 x 0.001 = 3.5355e-4 t/m3; of 5 t (5e-4 t/m3)
// 1.46447 t deposit and 3.53553 t pass.
class Waterway : public StripHru {
 protected:
  // The peak spreads the volume over 1.5 times the concentration time and divides by 1.5 again; 1
  // h gives the 5400 s above. Over the full area of 2 m2 that flow would run at 0.617 m/s, hence
  // the limit of 0.5 m/s.
  Waterway() {
    hru_state& h = s.hru_state;
    h.SURQ_GEN(j) = 10;
    h.area_km2(j) = 1;
    h.waterway_concentration_time_h(j) = 1;
    h.waterway_depth_m(j) = 0.5;
    h.waterway_length_km(j) = 0.5;
    h.waterway_manning_n(j) = 0.035;
    h.waterway_slope(j) = 0.01;
    h.waterway_sediment_coef(j) = 0.001;
    h.waterway_table(1, j) = 2;    // full-depth area
    h.waterway_table(5, j) = 1;    // full-depth discharge
    h.waterway_table(6, j) = 2;    // bottom width
    h.waterway_table(9, j) = 0.5;  // limiting velocity
    // Replaces the base fixture's 2 t, and the classes are reset with it so that they still sum to
    // the total.
    h.sediment_yield_t(j) = 5;
    h.sediment_yield_sand_t(j) = 1;
    h.sediment_yield_silt_t(j) = 1;
    h.sediment_yield_clay_t(j) = 1;
    h.sediment_yield_small_aggregate_t(j) = 1;
    h.sediment_yield_large_aggregate_t(j) = 1;
  }
};

TEST_F(Waterway, AtFullDepthOnlyChannelDepositionActs) {
  route_runoff_through_grassed_waterway(s, j);
  const hru_state& h = s.hru_state;
  EXPECT_NEAR(s.hru_day.peak_runoff_rate, 10000.0 / 5400 / 1.5, 1e-9);
  // Transport capacity per m3 times the 10000 m3 of runoff.
  const double passed = std::sqrt(0.5) * 0.5 * 0.001 * 10000;
  EXPECT_NEAR(h.sediment_yield_t(j), passed, 1e-5);
  expect_sediment_budget(5, 5 - passed, "waterway sediment");
  // 1.46447 t from the large aggregates (1) and then sand.
  EXPECT_EQ(h.sediment_yield_large_aggregate_t(j), 0);
  EXPECT_NEAR(h.sediment_yield_sand_t(j), 1 - (5 - passed - 1), 1e-5);
  // Loads bound to sediment shrink with the sediment that leaves, 3.53553 / 5 = 0.70711, so
  // organic N ends at 2.82843.
  const double g = passed / 5;
  EXPECT_NEAR(h.ORGN(j), 4 * g, 1e-5);
  EXPECT_NEAR(h.sediment_active_mineral_p_kg_ha(j), 0.2 * g, 1e-6);
  EXPECT_NEAR(s.hru_day.bactp_sediment, 20 * g, 1e-4);
  // No vegetation: the dissolved loads pass whole.
  EXPECT_EQ(h.NSURQ(j), 3);
  EXPECT_EQ(s.hru_day.bactp_runoff, 100);
  // Sorbed pesticide follows the trapping by vegetation, not the deposition in the channel, so it
  // stays whole although 1.46447 t settle.
  EXPECT_EQ(s.hru_pesticide_state.sorbed_runoff_loss(1, j), 0.02);
}

TEST_F(Waterway, ShallowFlowIsFoundByDepthStepsAndTheVegetationTraps) {
  // 1 mm on 0.1 km2, 2 h: 100 m3, peak 0.0061728 m3/s; full-depth discharge
  // 10. Depth 0.01 carries 0.00269, depth 0.02 carries 0.00867: d = 0.02,
  // area 0.0432. Vegetated area (0.5 - 0.02) x 8.06 x 0.5 = 1.9344:
  // runoff loading 258.48, RR = -10.79 ln 258.48 + 95.6 = 35.664; sediment
  // loading 500 x 1.04 / 386.88 = 1.3441, SR = 0.213 x 35.664 + 79 - 1.3441 =
  // 85.252. Of 0.5 t, 0.073739 t pass the grass; at v = 0.14289 m/s the
  // capacity 0.01 v^1.5 = 5.4013e-4 t/m3 leaves 0.054013 t; 0.019725 t deposit.
  hru_state& h = s.hru_state;
  h.SURQ_GEN(j) = 1;
  h.area_km2(j) = 0.1;
  h.waterway_concentration_time_h(j) = 2;
  h.waterway_sediment_coef(j) = 0.01;
  h.waterway_table(5, j) = 10;
  h.waterway_table(9, j) = 1;
  h.sediment_yield_t(j) = 0.5;
  h.sediment_yield_sand_t(j) = 0.1;
  h.sediment_yield_silt_t(j) = 0.1;
  h.sediment_yield_clay_t(j) = 0.1;
  h.sediment_yield_small_aggregate_t(j) = 0.1;
  h.sediment_yield_large_aggregate_t(j) = 0.1;
  // The same day as set in the state above, passed as plain numbers, so that the intermediate
  // results can be checked too. Keep the two sets of inputs equal.
  const WaterwayDay w = grassed_waterway_day({.runoff_mm = 1,
                                              .area_km2 = 0.1,
                                              .concentration_time_h = 2,
                                              .depth_m = 0.5,
                                              .length_km = 0.5,
                                              .manning_n = 0.035,
                                              .slope = 0.01,
                                              .sediment_coef = 0.01,
                                              .full_depth_area_m2 = 2,
                                              .full_depth_discharge_cms = 10,
                                              .bottom_width_m = 2,
                                              .limiting_velocity_ms = 1,
                                              .sediment_t = 0.5});
  // The first depth step that can carry the peak is taken: 0.00269 is less than 0.0061728, and
  // 0.00867 is enough.
  EXPECT_NEAR(w.flow_depth_m, 0.02, 1e-7);
  EXPECT_NEAR(w.runoff_reduction_fraction, 0.35664, 1e-5);
  EXPECT_NEAR(w.vegetation_trap_fraction, 0.85252, 1e-5);
  // Deposition works on what the grass lets through, 0.073739 - 0.054013 = 0.019725 t, not on the
  // incoming 0.5 t.
  EXPECT_NEAR(w.deposited_t, 0.019725, 1e-6);
  EXPECT_NEAR(w.sediment_out_t, 0.054013, 1e-6);

  route_runoff_through_grassed_waterway(s, j);
  EXPECT_NEAR(h.sediment_yield_t(j), 0.054013, 1e-6);
  // The trapped amount has two parts, 0.426261 t in the grass and 0.019725 t on the channel bed.
  expect_sediment_budget(0.5, (0.5 - 0.073739) + 0.019725, "waterway sediment");
  EXPECT_NEAR(h.NSURQ(j), 3 * (1 - 0.35664), 1e-4);
  EXPECT_NEAR(s.hru_day.bactlp_runoff, 50 * (1 - 0.35664), 1e-3);
  EXPECT_NEAR(s.hru_pesticide_state.sorbed_runoff_loss(1, j), 0.02 * (1 - 0.85252), 1e-6);
}

TEST_F(Waterway, NothingHappensAtTheRunoffThreshold) {
  s.hru_state.SURQ_GEN(j) = single(0.001f);
  // An arbitrary mark: the routine writes the peak rate when it routes runoff, so finding 3
  // afterwards shows that it returned early.
  s.hru_day.peak_runoff_rate = 3;
  route_runoff_through_grassed_waterway(s, j);
  EXPECT_EQ(s.hru_state.sediment_yield_t(j), 5);
  EXPECT_EQ(s.hru_day.peak_runoff_rate, 3);
}

TEST_F(Waterway, AFlatChannelEndsTheDepthSearchAtItsDepth) {
  // Slope 0 carries nothing at any depth: the search stops at the channel
  // depth instead of running on.
  const WaterwayDay w = grassed_waterway_day({.runoff_mm = 1,
                                              .area_km2 = 0.1,
                                              .concentration_time_h = 2,
                                              .depth_m = 0.5,
                                              .length_km = 0.5,
                                              .manning_n = 0.035,
                                              .slope = 0,
                                              .sediment_coef = 0.01,
                                              .full_depth_area_m2 = 2,
                                              .full_depth_discharge_cms = 10,
                                              .bottom_width_m = 2,
                                              .limiting_velocity_ms = 1,
                                              .sediment_t = 0.5});
  // The depth advances in steps of 0.01 m, so the tolerance allows the search to end one step away
  // from the channel depth.
  EXPECT_NEAR(w.flow_depth_m, 0.5, 0.011);
  EXPECT_FALSE(std::isnan(w.sediment_out_t));
}

}  // namespace
}  // namespace velk
