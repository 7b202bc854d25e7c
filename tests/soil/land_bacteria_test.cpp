// Bacteria of one HRU on the land: first-order die-off corrected to the air
// temperature, wash-off from the foliage, and the losses in runoff, with
// sediment and by percolation out of the top layer.
#include "soil/land_bacteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

// The second of the two HRUs, so that code which always used the first would be noticed.
constexpr std::int32_t hru = 2;

// The pool is multiplied by e^-(rate x theta^(T - 20)), and then the minimum daily loss is
// subtracted. The result is never below 0.
TEST(BacteriaDecayRule, TheCorrectedFirstOrderRateAndTheMinimumDailyLoss) {
  struct Case {
    const char* what;
    double pool, rate, theta, temperature, min_loss, expected;
  };
  // The minimum loss comes on top of the first-order loss, even when that is already larger:
  // 606.53 - 300 = 306.53. With 600 the remaining 6.53 is smaller than the minimum loss and
  // becomes 0 too.
  const Case cases[] = {
      {"at 20 deg C the rate as given", 1000, 0.5, 1.07, 20, 0, 606.5306597126335},  // 1000 e^-0.5
      // 0.5 x 1.07^10 = 0.98357568; 1000 e^-0.98357568.
      {"at 30 deg C a faster rate", 1000, 0.5, 1.07, 30, 0, 373.9715033788288},
      {"a net growth rate", 1000, -0.1, 1.07, 20, 0, 1105.1709180756477},  // 1000 e^0.1
      {"the minimum loss is taken", 1000, 0.5, 1.07, 20, 300, 306.5306597126335},
      {"less than the minimum loss left: 0", 1000, 0.5, 1.07, 20, 600, 0},
      {"more lost than there is: 0", 10, 0.5, 1.07, 20, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(decay_bacteria_pool(c.pool, {.net_dieoff_rate = c.rate,
                                             .theta = c.theta,
                                             .temperature_c = c.temperature,
                                             .min_daily_loss = c.min_loss}),
                c.expected, 1e-9);
  }
}

// Holds one HRU with a simple top layer. The constructor sets no die-off rates, so bacteria die
// only in tests that set them. A test fills the pools, sets the day's drivers and calls run_day.
class LandBacteria : public ::testing::Test {
 protected:
  // Declaration order matters: the two references below are bound through this pointer and through
  // each other.
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 2});
  ModelState& s = *state;
  hru_state& h = s.hru_state;

  LandBacteria() {
    basin_parameters& bp = s.basin_parameters;
    bp.bact_temp_factor = 1.07;
    // Runoff takes the share runoff / (partition x depth x bulk density) of the soil solution, so
    // 1125 mm would take all of it.
    bp.bact_soil_partition = 75;
    bp.bact_percolation_coef = 10;
    bp.bact_p_washoff_fraction = 0.25;
    bp.bact_lp_washoff_fraction = 0.5;
    s.hru_layer_state.depth_mm(1, hru) = 10;
    s.hru_layer_state.bulk_density(1, hru) = 1.5;
    // Kept consistent with depth and density by hand. A test that changes the layer has to change
    // this too.
    s.hru_layer_state.soil_mass_kg_ha(1, hru) = 150000;  // 10 mm x 1.5 t/m3
    h.area_ha(hru) = 4;
    h.watershed_fraction(hru) = 0.5;
    // Year 2 with one skipped year means that the watershed totals are summed. The test of the
    // skipped years sets the index back to 1.
    s.simulation_clock.year_index = 2;
    s.run_control.skip_years = 1;
  }
  // Overwrites all six pools, persistent group first, each in the order foliage, solution, sorbed.
  // Tests that loop over cases call it again so that no case inherits the last one's losses.
  void set_pools(double p_foliage, double p_solution, double p_sorbed, double lp_foliage,
                 double lp_solution, double lp_sorbed) {
    h.bact_p_foliage(hru) = p_foliage;
    h.bact_p_soil_solution(hru) = p_solution;
    h.bact_p_soil_sorbed(hru) = p_sorbed;
    h.bact_lp_foliage(hru) = lp_foliage;
    h.bact_lp_soil_solution(hru) = lp_solution;
    h.bact_lp_soil_sorbed(hru) = lp_sorbed;
  }
  // One HRU-day with its day values cleared first, as the land phase does.
  void run_day(double rain_mm) {
    // Clears only the day's losses. Runoff, sediment, percolation, enrichment ratio and
    // temperature keep the values the test gave them, and the pools and watershed totals carry
    // over from call to call.
    hru_day& d = s.hru_day;
    d.bactp_runoff = d.bactlp_runoff = d.bactp_sediment = d.bactlp_sediment = 0;
    d.bactp_percolated = d.bactlp_percolated = 0;
    d.effective_precip_mm = rain_mm;
    wash_off_and_decay_bacteria(s, hru);
  }
};

TEST_F(LandBacteria, TenDaysOfDieOffFollowTheFirstOrderRuleAtTheAirTemperature) {
  basin_parameters& bp = s.basin_parameters;
  bp.bact_p_soln_net_dieoff = 0.05;
  bp.bact_p_sorbed_net_dieoff = 0.05;
  bp.bact_p_foliage_net_dieoff = 0.05;
  bp.bact_lp_soln_net_dieoff = 0.5;
  bp.bact_lp_sorbed_net_dieoff = 0.5;
  bp.bact_lp_foliage_net_dieoff = 0.5;
  set_pools(1e6, 1e6, 1e6, 1e6, 1e6, 1e6);
  h.TMP_AV(hru) = 25;
  // Without rain, runoff, sediment or percolation the pools change by die-off alone, so ten daily
  // steps must match a single exponential over ten days.
  for (int day = 1; day <= 10; ++day) run_day(0);
  // 1.07^5 = 1.40255173: persistent 1e6 e^(-10 x 0.05 x 1.40255173),
  // less persistent 1e6 e^(-10 x 0.5 x 1.40255173).
  const double persistent = 495952.1318159663;
  const double less_persistent = 900.3214844302057;
  for (const double pool :
       {h.bact_p_foliage(hru), h.bact_p_soil_solution(hru), h.bact_p_soil_sorbed(hru)}) {
    EXPECT_NEAR(pool, persistent, 1e-6);
  }
  for (const double pool :
       {h.bact_lp_foliage(hru), h.bact_lp_soil_solution(hru), h.bact_lp_soil_sorbed(hru)}) {
    EXPECT_NEAR(pool, less_persistent, 1e-8);
  }
  // The soil die-off is summed with the HRU's share of the watershed.
  EXPECT_NEAR(s.watershed_sums.die_gro_p_q, (1e6 - persistent) * 0.5, 1e-6);
  // The daily amounts add up to the start minus the end of the pool, and the HRU covers half the
  // watershed: (1e6 - 900.32) x 0.5 = 499549.84.
  EXPECT_NEAR(s.watershed_sums.die_gro_lp_sed, (1e6 - less_persistent) * 0.5, 1e-6);
}

// The two HRUs' days in turns, with the air temperature, the temperature
// factor and a rate kept, changed and changed back, and one HRU's day after
// the other's at the same and at another temperature: each pool ends to the
// bit where the first-order rule takes it from its value of the day before.
TEST_F(LandBacteria, DayAfterDayEveryPoolFollowsTheRuleToTheBitWhateverChanges) {
  constexpr std::int32_t other = 1;
  // The fixture prepares only the second HRU, so the first gets the same soil and area here.
  s.hru_layer_state.depth_mm(1, other) = 10;
  s.hru_layer_state.bulk_density(1, other) = 1.5;
  s.hru_layer_state.soil_mass_kg_ha(1, other) = 150000;
  h.area_ha(other) = 4;
  h.watershed_fraction(other) = 0.5;
  basin_parameters& bp = s.basin_parameters;
  // The six rates all differ, so using one pool's rate for another shows up.
  bp.bact_p_soln_net_dieoff = 0.05;
  bp.bact_p_sorbed_net_dieoff = 0.03;
  bp.bact_p_foliage_net_dieoff = 0.07;
  bp.bact_lp_soln_net_dieoff = 0.5;
  bp.bact_lp_sorbed_net_dieoff = 0.3;
  bp.bact_lp_foliage_net_dieoff = 0.7;
  for (const std::int32_t j : {hru, other}) {
    h.bact_p_foliage(j) = h.bact_p_soil_solution(j) = h.bact_p_soil_sorbed(j) = 1e6;
    // The less persistent pools start at 1000002 in HRU 2 and 1000001 in HRU 1, which makes a
    // mix-up of the two HRUs visible.
    h.bact_lp_foliage(j) = h.bact_lp_soil_solution(j) = h.bact_lp_soil_sorbed(j) = 1e6 + j;
  }
  struct Day {
    std::int32_t j;
    double air_c, theta, p_solution_rate;
  };
  // Neighbouring days share some inputs and differ in others, so a temperature correction or decay
  // factor carried over wrongly from an earlier call would give a wrong pool. The day at 1e-7 deg
  // C is above freezing but below the foliage threshold.
  const Day days[] = {
      {hru, 25, 1.07, 0.05},   {other, 25, 1.07, 0.05},  {hru, 25, 1.05, 0.05},
      {other, 25, 1.05, 0.05}, {hru, 12.5, 1.05, 0.05},  {other, 25, 1.05, 0.05},
      {hru, 25, 1.05, 0.08},   {other, 25, 1.05, 0.08},  {hru, 25, 1.05, 0.05},
      {other, -3, 1.05, 0.05}, {hru, -3, 1.05, 0.05},    {other, 20, 1.07, 0.05},
      {hru, 20, 1.07, 0.05},   {other, 1e-7, 1.07, 0.05}, {hru, 25, 1.07, 0.05},
  };
  for (const Day& d : days) {
    SCOPED_TRACE(::testing::Message() << "HRU " << d.j << " at " << d.air_c << " theta "
                                      << d.theta << " rate " << d.p_solution_rate);
    bp.bact_temp_factor = d.theta;
    bp.bact_p_soln_net_dieoff = d.p_solution_rate;
    h.TMP_AV(d.j) = d.air_c;
    // Exact equality is possible because the expected values come from the same rule function,
    // whose own numbers are tested by hand above.
    const auto rule = [&](double pool, double rate) {
      return decay_bacteria_pool(pool, {.net_dieoff_rate = rate,
                                        .theta = d.theta,
                                        .temperature_c = d.air_c,
                                        .min_daily_loss = 0});
    };
    // Foliage bacteria decay only above this small temperature, so at -3 and 1e-7 deg C they keep
    // their value, while the soil pools decay at every temperature.
    const bool foliage_decays = d.air_c > single(1e-6f);
    const double p_foliage =
        foliage_decays ? rule(h.bact_p_foliage(d.j), 0.07) : h.bact_p_foliage(d.j);
    const double lp_foliage =
        foliage_decays ? rule(h.bact_lp_foliage(d.j), 0.7) : h.bact_lp_foliage(d.j);
    // The expected values are taken from the pools before the call, because the routine overwrites
    // them.
    const double p_solution = rule(h.bact_p_soil_solution(d.j), d.p_solution_rate);
    const double p_sorbed = rule(h.bact_p_soil_sorbed(d.j), 0.03);
    const double lp_solution = rule(h.bact_lp_soil_solution(d.j), 0.5);
    const double lp_sorbed = rule(h.bact_lp_soil_sorbed(d.j), 0.3);
    s.hru_day.effective_precip_mm = 0;
    // Called directly, since run_day handles only the second HRU.
    wash_off_and_decay_bacteria(s, d.j);
    EXPECT_EQ(h.bact_p_foliage(d.j), p_foliage);
    EXPECT_EQ(h.bact_lp_foliage(d.j), lp_foliage);
    EXPECT_EQ(h.bact_p_soil_solution(d.j), p_solution);
    EXPECT_EQ(h.bact_p_soil_sorbed(d.j), p_sorbed);
    EXPECT_EQ(h.bact_lp_soil_solution(d.j), lp_solution);
    EXPECT_EQ(h.bact_lp_soil_sorbed(d.j), lp_sorbed);
  }
}

TEST_F(LandBacteria, BelowFreezingTheFoliageKeepsItsBacteriaAndTheSoilDecaysSlower) {
  basin_parameters& bp = s.basin_parameters;
  bp.bact_p_foliage_net_dieoff = 0.5;
  bp.bact_lp_foliage_net_dieoff = 0.5;
  bp.bact_p_soln_net_dieoff = 0.5;
  set_pools(1000, 1000, 0, 1000, 0, 0);
  // 0 deg C does not exceed the foliage threshold, and with no rain nothing is washed off either,
  // so the foliage pools must stay exactly equal.
  h.TMP_AV(hru) = 0;
  run_day(0);
  EXPECT_EQ(h.bact_p_foliage(hru), 1000);
  EXPECT_EQ(h.bact_lp_foliage(hru), 1000);
  // 0.5 x 1.07^-20 = 0.12920950; 1000 e^-0.12920950.
  EXPECT_NEAR(h.bact_p_soil_solution(hru), 878.7898385512485, 1e-9);
}

TEST_F(LandBacteria, RainOf254MmWashesTheFractionsOffTheFoliageAndLessDoesNot) {
  struct Case {
    double rain_mm, p_washed, lp_washed;
  };
  // Rain equal to the threshold already washes bacteria off, and the largest double below it does
  // not. The float 2.54f is slightly less than the double 2.54, so the boundary has to be written
  // from the float.
  const Case cases[] = {{2.53, 0, 0},
                        {std::nextafter(single(2.54f), 0.0), 0, 0},
                        {single(2.54f), 250, 500},
                        {40, 250, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rain " + std::to_string(c.rain_mm));
    set_pools(1000, 0, 0, 1000, 0, 0);
    h.TMP_AV(hru) = 0;  // no decay on the foliage, none in an empty soil
    run_day(c.rain_mm);
    EXPECT_DOUBLE_EQ(h.bact_p_foliage(hru), 1000 - c.p_washed);
    // What leaves the foliage arrives whole in the soil solution: 250 of 1000 for the persistent
    // group and 500 for the other, so each pair still sums to 1000.
    EXPECT_DOUBLE_EQ(h.bact_p_soil_solution(hru), c.p_washed);
    EXPECT_DOUBLE_EQ(h.bact_lp_foliage(hru), 1000 - c.lp_washed);
    EXPECT_DOUBLE_EQ(h.bact_lp_soil_solution(hru), c.lp_washed);
  }
}

TEST_F(LandBacteria, RunoffSedimentAndPercolationCarryBacteriaOutOfTheTopLayer) {
  // No die-off: the rates are 0.
  set_pools(0, 1000, 600, 0, 500, 300);
  h.TMP_AV(hru) = 15;
  // The losses act in sequence: runoff takes 0.02 of 1000 = 20, and percolation then takes 0.02 of
  // the remaining 980 = 19.6, which leaves 960.4.
  h.SURQ_GEN(hru) = 22.5;  // 22.5 / (75 x 10 x 1.5) = 0.02 of the solution
  s.hru_day.enrichment_ratio = 2;
  h.sediment_yield_t(hru) = 5;
  s.hru_layer_state.percolation_mm(1, hru) = 30;  // 30 / (150000 x 0.001 x 10) = 0.02
  run_day(0);
  const hru_day& d = s.hru_day;
  EXPECT_DOUBLE_EQ(d.bactp_runoff, 20);
  EXPECT_DOUBLE_EQ(d.bactlp_runoff, 10);
  // Percolation takes its share of what the runoff left.
  EXPECT_DOUBLE_EQ(d.bactp_percolated, 0.02 * 980);
  EXPECT_DOUBLE_EQ(d.bactlp_percolated, 0.02 * 490);
  // Sediment: 2 x 1e-4 (single) x 5 t / (10 x 1.5 x 0.001 x 4 ha) of the sorbed pool.
  const double share = 2 * single(1e-4f) * 5 / 0.06;
  // The share is about 0.016667, so some 10 of the 600 persistent bacteria and 5 of the 300 less
  // persistent ones leave with the sediment.
  EXPECT_NEAR(d.bactp_sediment, share * 600, 1e-12);
  EXPECT_NEAR(d.bactlp_sediment, share * 300, 1e-12);
  EXPECT_DOUBLE_EQ(h.bact_p_soil_solution(hru), 980 - 19.6);
  EXPECT_NEAR(h.bact_lp_soil_sorbed(hru), 300 - share * 300, 1e-12);
  // The watershed totals add the HRU's half.
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_p_runoff, 10);
  EXPECT_NEAR(s.watershed_sums.bact_lp_sediment, share * 150, 1e-12);
  // Despite its name this total receives the percolated bacteria: 19.6 x 0.5 = 9.8.
  EXPECT_DOUBLE_EQ(s.watershed_sums.bact_p_incorp, 9.8);
  EXPECT_EQ(s.watershed_sums.die_gro_p_q, 0);
}

TEST_F(LandBacteria, NoLossEverTakesMoreThanThePoolAndNoneIsNegative) {
  set_pools(0, 1000, 600, 0, 500, 300);
  // Every share computed from these inputs is above 1: runoff 5000 / 1125 = 4.4, percolation 2000
  // / 1500 = 1.3, and sediment far more. Each has to be limited to the whole pool.
  h.SURQ_GEN(hru) = 5000;
  s.hru_day.enrichment_ratio = 5;
  h.sediment_yield_t(hru) = 1e6;
  s.hru_layer_state.percolation_mm(1, hru) = 2000;
  run_day(0);
  const hru_day& d = s.hru_day;
  EXPECT_DOUBLE_EQ(d.bactp_runoff, 1000);
  EXPECT_DOUBLE_EQ(d.bactlp_runoff, 500);
  EXPECT_DOUBLE_EQ(d.bactp_sediment, 600);
  EXPECT_DOUBLE_EQ(d.bactlp_sediment, 300);
  // Runoff has emptied the solution before percolation gets its turn.
  EXPECT_EQ(d.bactp_percolated, 0);
  for (const double pool : {h.bact_p_soil_solution(hru), h.bact_p_soil_sorbed(hru),
                            h.bact_lp_soil_solution(hru), h.bact_lp_soil_sorbed(hru)}) {
    EXPECT_EQ(pool, 0);
  }
}

TEST_F(LandBacteria, WithoutAnEnrichmentRatioNoBacteriaLeaveWithSediment) {
  set_pools(0, 0, 600, 0, 0, 300);
  h.SURQ_GEN(hru) = 5;
  h.sediment_yield_t(hru) = 5;
  // The ratio multiplies the sediment share, so 0 stops this loss even though sediment leaves the
  // HRU.
  s.hru_day.enrichment_ratio = 0;
  run_day(0);
  EXPECT_EQ(s.hru_day.bactp_sediment, 0);
  EXPECT_EQ(s.hru_day.bactlp_sediment, 0);
  EXPECT_EQ(h.bact_p_soil_sorbed(hru), 600);
}

// Fault mended: the shares of runoff, sediment and percolation divide by the
// soil of the top layer and by the HRU's area; without them nothing leaves
// (and no NaN enters the pools).
TEST_F(LandBacteria, WithoutTopSoilOrAreaNoBacteriaLeave) {
  struct Case {
    const char* what;
    double depth_mm, soil_mass_kg_ha, area_ha;
  };
  const Case cases[] = {{"no top layer", 0, 0, 4}, {"no area", 10, 150000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_pools(0, 1000, 600, 0, 500, 300);
    s.hru_layer_state.depth_mm(1, hru) = c.depth_mm;
    s.hru_layer_state.soil_mass_kg_ha(1, hru) = c.soil_mass_kg_ha;
    h.area_ha(hru) = c.area_ha;
    // Runoff and percolation are switched on only in the case without a top layer, where their
    // divisors are 0. They do not depend on the area, so in the other case they would rightly
    // remove bacteria and hide the effect of the missing area.
    h.SURQ_GEN(hru) = c.depth_mm > 0 ? 0 : 10;
    s.hru_day.enrichment_ratio = 2;
    h.sediment_yield_t(hru) = 5;
    s.hru_layer_state.percolation_mm(1, hru) = c.depth_mm > 0 ? 0 : 10;
    run_day(0);
    EXPECT_EQ(s.hru_day.bactp_runoff, 0);
    EXPECT_EQ(s.hru_day.bactp_sediment, 0);
    EXPECT_EQ(s.hru_day.bactlp_percolated, 0);
    EXPECT_EQ(h.bact_p_soil_solution(hru), 1000);
    EXPECT_EQ(h.bact_lp_soil_sorbed(hru), 300);
  }
}

TEST_F(LandBacteria, TinyPoolsAreDroppedExceptTheLessPersistentFoliage) {
  const double tiny = 0.5e-6;
  set_pools(tiny, tiny, tiny, tiny, tiny, tiny);
  // At 0 deg C the foliage does not decay, so any change in a foliage pool here comes from the
  // dropping of tiny values.
  h.TMP_AV(hru) = 0;
  run_day(0);
  EXPECT_EQ(h.bact_p_foliage(hru), 0);
  EXPECT_EQ(h.bact_p_soil_solution(hru), 0);
  EXPECT_EQ(h.bact_p_soil_sorbed(hru), 0);
  EXPECT_EQ(h.bact_lp_soil_solution(hru), 0);
  EXPECT_EQ(h.bact_lp_soil_sorbed(hru), 0);
  EXPECT_EQ(h.bact_lp_foliage(hru), tiny);
}

TEST_F(LandBacteria, InTheSkippedYearsTheWatershedTotalsStayAtZero) {
  s.basin_parameters.bact_p_soln_net_dieoff = 0.5;
  set_pools(0, 1000, 0, 0, 0, 0);
  h.SURQ_GEN(hru) = 22.5;
  s.simulation_clock.year_index = 1;
  run_day(0);
  // The day's own losses are still computed in a skipped year; only the summing into the watershed
  // totals is left out.
  EXPECT_GT(s.hru_day.bactp_runoff, 0);
  EXPECT_EQ(s.watershed_sums.bact_p_runoff, 0);
  EXPECT_EQ(s.watershed_sums.die_gro_p_q, 0);
}

// The soil bacteria of both groups close day by day: what the soil held,
// plus what rain washed in, is what it holds, plus what died and what
// runoff, sediment and percolation took, as the watershed totals print it.
TEST_F(LandBacteria, TheSoilPoolsCloseDayByDayWithThePrintedTotals) {
  basin_parameters& bp = s.basin_parameters;
  bp.bact_p_soln_net_dieoff = 0.1;
  bp.bact_p_sorbed_net_dieoff = 0.05;
  bp.bact_lp_soln_net_dieoff = 0.6;
  bp.bact_lp_sorbed_net_dieoff = 0.3;
  bp.bact_p_foliage_net_dieoff = 0.2;
  bp.bact_lp_foliage_net_dieoff = 0.4;
  // The minimum losses differ between the groups and must be counted as died, or the balance would
  // not close.
  bp.bact_p_min_daily_loss = 1;
  bp.bact_lp_min_daily_loss = 2;
  // With a fraction of 1 the watershed totals are in the same unit as the pools and can be
  // compared directly.
  h.watershed_fraction(hru) = 1;
  set_pools(5e4, 2e4, 8e4, 3e4, 1e4, 4e4);
  struct Day {
    double rain, tmean, runoff, sediment, ratio, percolation;
  };
  // The days cover a dry start, wash-off with runoff, wash-off below freezing, rain of 2.5 mm just
  // short of wash-off, a large storm, and percolation without rain.
  const Day days[] = {{0, 12, 0, 0, 0, 0},         {30, 8, 6, 2, 2.5, 10}, {3, -4, 0, 0, 0, 4},
                      {2.5, 18, 0.5, 0.1, 1.5, 0}, {70, 22, 25, 8, 3, 30}, {0, 26, 0, 0, 0, 12}};
  const watershed_sums& w = s.watershed_sums;
  int day = 0;
  for (const Day& d : days) {
    ++day;
    const double soil_before = h.bact_p_soil_solution(hru) + h.bact_p_soil_sorbed(hru) +
                               h.bact_lp_soil_solution(hru) + h.bact_lp_soil_sorbed(hru);
    const double foliage_before = h.bact_p_foliage(hru) + h.bact_lp_foliage(hru);
    // The totals run on from day to day, so the day's amount is the difference between the values
    // after and before the call.
    const double died_before = w.die_gro_p_q + w.die_gro_lp_q + w.die_gro_p_sed + w.die_gro_lp_sed;
    const double lost_before = w.bact_p_runoff + w.bact_lp_runoff + w.bact_p_sediment +
                               w.bact_lp_sediment + w.bact_p_incorp + w.bact_lp_incorp;
    h.TMP_AV(hru) = d.tmean;
    h.SURQ_GEN(hru) = d.runoff;
    h.sediment_yield_t(hru) = d.sediment;
    s.hru_day.enrichment_ratio = d.ratio;
    s.hru_layer_state.percolation_mm(1, hru) = d.percolation;
    // What rain washes off: the foliage after the wash-off, before its decay.
    const double washed =
        d.rain >= single(2.54f) ? 0.25 * h.bact_p_foliage(hru) + 0.5 * h.bact_lp_foliage(hru) : 0;
    run_day(d.rain);
    const double soil_after = h.bact_p_soil_solution(hru) + h.bact_p_soil_sorbed(hru) +
                              h.bact_lp_soil_solution(hru) + h.bact_lp_soil_sorbed(hru);
    using testing::BudgetSide;
    // Soil before plus wash-off must equal soil after plus deaths and losses. The exchange from
    // foliage to soil counts as an input, because the foliage is outside this balance.
    testing::expect_budget_closes(
        {.balance = "soil bacteria (per m2)",
         .entity = "HRU",
         .number = hru,
         .day = day,
         .terms = {{"soil before", soil_before, BudgetSide::storage_before},
                   {"washed off the foliage", washed, BudgetSide::in},
                   {"soil after", soil_after, BudgetSide::storage_after},
                   {"died",
                    w.die_gro_p_q + w.die_gro_lp_q + w.die_gro_p_sed + w.die_gro_lp_sed -
                        died_before,
                    BudgetSide::out},
                   {"runoff, sediment and percolation",
                    w.bact_p_runoff + w.bact_lp_runoff + w.bact_p_sediment + w.bact_lp_sediment +
                        w.bact_p_incorp + w.bact_lp_incorp - lost_before,
                    BudgetSide::out}},
         .relative_tolerance = 1e-13});
    // The foliage loses at least what was washed off, and die-off can only lower it further. The
    // 1e-9 allows for rounding on days without decay.
    EXPECT_LE(h.bact_p_foliage(hru) + h.bact_lp_foliage(hru), foliage_before - washed + 1e-9)
        << "day " << day;
  }
}

}  // namespace
}  // namespace velk
