// Mineral phosphorus: the fixed and the daily sorption rules, their factor
// tables, and the bounds that keep every pool at 0 or more without making P.
#include "soil/mineral_phosphorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

double total(const MineralPPools& p) {
  return p.labile + p.active + p.stable;
}

TEST(FixedSorption, TheExchangeCasesOfOneLayer) {
  struct Case {
    const char* what;
    double p;
    MineralPPools before;
    double to_stable, to_active;
  };
  for (const Case& c : {
           Case{"in equilibrium", 0.5, {4, 4, 16}, 0, 0},
           Case{"labile surplus: a tenth of it", 0.5, {10, 4, 16}, 0, 6 * single(0.1f)},
           Case{"active surplus: six tenths back", 0.5, {2, 4, 16}, 0, -2 * single(0.6f)},
           Case{"stable gains", 0.5, {4, 4, 10}, single(0.0006f) * 6, 0},
           Case{"stable gives back a tenth as fast",
                0.5,
                {4, 4, 20},
                single(0.1f) * single(0.0006f) * -4,
                0},
           // p = 0.9: R = 9; the active pool gives 0.024 to the stable pool and
           // its desorption (-54 by the rate) is bounded by the 9.976 left.
           Case{"desorption bounded by the active pool",
                0.9,
                {0, 10, 0},
                0.024000001139938831,
                -9.975999998860061},
           // No equilibrium ratio exists at p = 1: labile and active do not exchange.
           Case{"coefficient of 1", 1.0, {5, 10, 40}, 0, 0},
       }) {
    MineralPPools pools = c.before;
    const MineralPFlows f = cycle_fixed_sorption_layer(c.p, pools);
    EXPECT_NEAR(f.active_to_stable, c.to_stable, 1e-12) << c.what;
    EXPECT_NEAR(f.labile_to_active, c.to_active, 1e-12) << c.what;
    EXPECT_NEAR(pools.stable, c.before.stable + c.to_stable, 1e-12) << c.what;
    EXPECT_NEAR(pools.labile, c.before.labile - c.to_active, 1e-12) << c.what;
    EXPECT_GE(pools.active, 0) << c.what;
    EXPECT_NEAR(total(pools), total(c.before), 1e-12) << c.what;
  }
}

TEST(DailySorptionFactors, CoefficientRatesAndTargetRatio) {
  struct CoefCase {
    double labile_mg_kg, clay, carbon, expected;
  };
  for (const CoefCase c : {
           CoefCase{10, 0, 1, single(0.4f)},                                       // no clay
           CoefCase{10, 20, 1, 0.2701920498}, CoefCase{1000, 1, 0, single(0.7f)},  // upper bound
           CoefCase{0, 100, 5, single(0.1f)},                                      // lower bound
       }) {
    EXPECT_NEAR(daily_p_sorption_coef(c.labile_mg_kg, c.clay, c.carbon), c.expected, 1e-9)
        << c.labile_mg_kg << " mg/kg, clay " << c.clay;
  }

  struct RateCase {
    double p;
    std::int32_t days;
    double expected;
  };
  // exp(-4.603 p) 0.918, then n ^ (-0.238 ln r - 1.126) r, within [0.1, 0.5].
  for (const RateCase c : {RateCase{0.1, 0, single(0.5f)}, RateCase{0.2, 0, 0.3656210303},
                           RateCase{0.2, 2, 0.1977687627}, RateCase{0.2, 5, single(0.1f)},
                           RateCase{0.4, 10, single(0.1f)}}) {
    EXPECT_NEAR(p_sorption_rate(c.p, c.days), c.expected, 1e-7) << c.p << " after " << c.days;
  }

  struct DesorptionCase {
    double p, expected;
  };
  // (0.79 - 1.08 p) 0.7482636 within [0.1, 1].
  for (const DesorptionCase c :
       {DesorptionCase{0.1, 0.5103157759}, DesorptionCase{0.4, 0.2678783834},
        DesorptionCase{0.7, single(0.1f)}}) {
    EXPECT_NEAR(p_desorption_rate(c.p), c.expected, 1e-7) << c.p;
  }

  struct RatioCase {
    double e, fallback, expected;
  };
  // 25.044 E ^ -0.3833 within [0.7, 10]; at E of 1e-6 or less the fallback.
  for (const RatioCase c : {RatioCase{1, 0.7, 10}, RatioCase{1000, 0.7, 1.773387790},
                            RatioCase{1e7, 5, 0.7}, RatioCase{0, 3, 3}, RatioCase{0, 0.2, 0.7}}) {
    EXPECT_NEAR(stable_active_target_ratio(c.e, c.fallback), c.expected, 2e-6) << c.e;
  }
}

// The sorption rate by its rule in full: exp(-4.603 p) 0.918 in single, then
// n ^ (-0.238 ln r - 1.126) r, within [0.1, 0.5].
double full_sorption_rate_rule(double p, std::int32_t days) {
  float rate = static_cast<float>(std::exp(-single(4.603f) * p) * single(0.918f));
  if (days > 0) {
    const float exponent = -0.238f * std::log(rate) - 1.126f;
    rate = static_cast<float>(std::pow(static_cast<double>(days), static_cast<double>(exponent)) *
                              rate);
  }
  return static_cast<double>(std::clamp(rate, 0.1f, 0.5f));
}

// The sorption rate skips its power where the result is sure to fall below
// the lower limit; it must give every bit the full rule gives, above all
// where the product lies just beside the limit.
TEST(DailySorptionFactors, TheSorptionRateMatchesTheFullRuleBitForBit) {
  const auto full_rule = full_sorption_rate_rule;
  std::vector<std::int32_t> days;
  for (std::int32_t d = 0; d <= 400; ++d) days.push_back(d);
  // Runs on both sides of the longest run whose logarithm is kept by length.
  for (const std::int32_t d : {1000, 4094, 4095, 4096, 4097, 36500, 1 << 20, 2147483647}) {
    days.push_back(d);
  }
  int beside_the_limit = 0;
  for (int i = -200; i <= 1500; ++i) {
    const double p = i * 0.001;  // the coefficient is clamped to [0.1, 0.7]; wider here
    for (const std::int32_t d : days) {
      const double expected = full_rule(p, d);
      ASSERT_EQ(p_sorption_rate(p, d), expected) << "p " << p << " after " << d << " days";
      const float r = static_cast<float>(std::exp(-single(4.603f) * p) * single(0.918f));
      if (d > 0 && r >= 0.1f) {
        const double product =
            std::pow(static_cast<double>(d), static_cast<double>(-0.238f * std::log(r) - 1.126f)) *
            r;
        if (std::fabs(product - 0.1) < 1e-4) ++beside_the_limit;
      }
    }
  }
  EXPECT_GT(beside_the_limit, 0) << "the grid holds products beside the lower limit";
  for (const double p : {std::nan(""), 1e300, -1e300, 0.0, -0.0}) {
    for (const std::int32_t d : {0, 1, 7}) {
      const double expected = full_rule(p, d);
      const double got = p_sorption_rate(p, d);
      EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
          << "p " << p << " after " << d << " days";
    }
  }
}

// The rate also sends a run to the lower limit from the coefficient alone,
// before its exponential, where the product is sure to lie below it. Beside
// the coefficient at which the full rule's product crosses 0.1, in steps far
// finer than the margin of that judgement, every bit must still agree. For p
// in [0, 1] the product crosses only in the first week of a run: from day 8
// on it lies below the limit at any p.
TEST(DailySorptionFactors, TheSorptionRateMatchesTheFullRuleWhereItsProductCrossesTheLimit) {
  for (std::int32_t days = 1; days <= 8; ++days) {
    const auto at_limit = [days](double p) { return full_sorption_rate_rule(p, days) == 0.1f; };
    int crossings = 0;
    for (int i = 0; i < 1000; ++i) {
      double lo = i * 0.001;
      double hi = lo + 0.001;
      if (at_limit(lo) == at_limit(hi)) continue;
      // The crossing, bisected to the last bits.
      const bool lo_at_limit = at_limit(lo);
      for (int step = 0; step < 60; ++step) {
        const double mid = 0.5 * (lo + hi);
        (at_limit(mid) == lo_at_limit ? lo : hi) = mid;
      }
      ++crossings;
      for (int k = -3000; k <= 3000; ++k) {
        const double p = lo + k * 1e-7;
        ASSERT_EQ(p_sorption_rate(p, days), full_sorption_rate_rule(p, days))
            << "p " << p << " after " << days << " days";
      }
    }
    EXPECT_EQ(crossings, days < 8 ? 1 : 0) << days << " days";
  }
}

// The target ratio gives its limits without the power where the power is sure
// to pass them; from far below to far above both crossings (E = 10.97 and
// 11301), and in fine steps across them, every bit must be the full rule's.
TEST(DailySorptionFactors, TheTargetRatioMatchesTheFullRuleBitForBit) {
  const auto full_rule = [](double e_mg_kg, double fallback) {
    const float e = static_cast<float>(e_mg_kg);
    float q = static_cast<float>(fallback);
    if (e > 1e-6f) q = 25.044f * std::pow(e, -0.3833f);
    return static_cast<double>(std::clamp(q, 0.7f, 10.0f));
  };
  std::vector<double> es;
  for (double e = 1e-8; e < 1e9; e *= 1.01) es.push_back(e);
  for (const double centre : {10.9, 10.97, 11301.0, 11500.0}) {
    for (int k = -20000; k <= 20000; ++k) es.push_back(centre * (1 + k * 1e-6));
  }
  for (const double e : {0.0, -1.0, 1e-6, 1.0000001e-6, 1e38, 1e300, std::nan("")}) es.push_back(e);
  for (const double e : es) {
    for (const double fallback : {0.2, 3.0, 12.0}) {
      const double expected = full_rule(e, fallback);
      ASSERT_EQ(stable_active_target_ratio(e, fallback), expected)
          << "E " << e << " fallback " << fallback;
    }
  }
}

// A layer of 1e6 kg/ha of soil (kg/ha read as mg/kg) without clay (p = 0.4).
DynamicSorptionLayer plain_layer() {
  return {.soil_mass_kg_ha = 1e6,
          .clay_pct = 0,
          .organic_carbon_pct = 0,
          .soil_water_mm = 40,
          .field_capacity_mm = 40,
          .rate_input = 20,  // exchange rate 0.0513, held at 0.05
          .previous_ratio = 0.7};
}

TEST(DynamicSorption, TheActivePoolIsNeverOverdrawn) {
  // Labile 1e-6, active 3, stable 1e-6: the stable pool draws 0.05 x (10 x 5)
  // = 2.5, desorption would draw 0.536 more; it gets the 0.5 left.
  DynamicSorptionLayer in = plain_layer();
  MineralPPools pools{0, 3, 0};
  const MineralPFlows f = cycle_dynamic_sorption_layer(in, pools);
  const double floor = single(1e-6f);
  const double r = single(0.4f) / (1 - single(0.4f));
  const double to_stable = single(0.05f) * (10 * 3 * (1 + r) - floor);
  EXPECT_NEAR(f.active_to_stable, to_stable, 1e-9);
  EXPECT_NEAR(f.labile_to_active, -(3 - f.active_to_stable), 1e-12);
  EXPECT_NEAR(pools.active, 0, 1e-12);
  EXPECT_NEAR(total(pools), 3 + 2 * floor, 1e-12);
}

TEST(DynamicSorption, MeansSmoothAndDaysCount) {
  struct Case {
    const char* what;
    MineralPPools pools;
    double sorption_mean, ratio_mean;
    std::int32_t days;
    bool first_day;
    double p, ratio;
    std::int32_t days_after;
  };
  // Labile 10, active 1: sorption; labile 0.1, active 10: desorption.
  // E = active (1 + R), R = 2/3 at p = 0.4: E = 5/3 or 50/3.
  const double q10 = 25.044 * std::pow(50.0 / 3, -0.3833);  // 8.51
  const double p_smoothed = (single(0.4f) + 29 * 0.5) / 30;
  for (const Case& c : {
           Case{"first day unsmoothed", {10, 1, 4}, 0, 0, 0, false, single(0.4f), 10, 1},
           Case{"smoothed means",
                {10, 1, 4},
                0.5,
                5,
                3,
                false,
                p_smoothed,
                static_cast<float>((99 * 5 + 10) * 0.01),
                4},
           Case{"day 1 of the run restarts the count",
                {10, 1, 4},
                0,
                0,
                7,
                true,
                single(0.4f),
                10,
                1},
           Case{
               "desorption restarts the count", {0.1, 10, 4}, 0, 0, 7, false, single(0.4f), q10, 0},
       }) {
    DynamicSorptionLayer in = plain_layer();
    in.sorption_mean = c.sorption_mean;
    in.ratio_mean = c.ratio_mean;
    in.sorption_days = c.days;
    in.first_day_of_run = c.first_day;
    MineralPPools pools = c.pools;
    cycle_dynamic_sorption_layer(in, pools);
    EXPECT_NEAR(in.sorption_mean, c.p, 1e-12) << c.what;
    EXPECT_NEAR(in.ratio_mean, c.ratio, 1e-5) << c.what;
    EXPECT_EQ(in.previous_ratio, in.ratio_mean) << c.what;
    EXPECT_EQ(in.sorption_days, c.days_after) << c.what;
    EXPECT_NEAR(total(pools), total(c.pools), 1e-12) << c.what;
  }
}

TEST(DynamicSorption, ADryLayerExchangesAtAQuarter) {
  DynamicSorptionLayer wet = plain_layer();
  DynamicSorptionLayer dry = plain_layer();
  dry.soil_water_mm = 0;
  MineralPPools wet_pools{10, 1, 4};
  MineralPPools dry_pools{10, 1, 4};
  const MineralPFlows w = cycle_dynamic_sorption_layer(wet, wet_pools);
  const MineralPFlows d = cycle_dynamic_sorption_layer(dry, dry_pools);
  EXPECT_NEAR(d.labile_to_active, 0.25 * w.labile_to_active, 1e-12);
  EXPECT_NEAR(d.active_to_stable, 0.25 * w.active_to_stable, 1e-12);
  // Labile-to-active at p = 0.4 with no days yet: (10 - 2/3) x 0.14562 (rate in [0.1, 0.5]).
  EXPECT_NEAR(w.labile_to_active, (10 - 2.0 / 3) * p_sorption_rate(single(0.4f), 0), 1e-6);
}

TEST(DynamicSorption, RichLayersKeepTheirPoolsButCountTheirFlows) {
  DynamicSorptionLayer in = plain_layer();
  in.soil_mass_kg_ha = 1000;  // 10 kg/ha of P is 10000 mg/kg
  MineralPPools pools{5, 2, 3};
  const MineralPFlows f = cycle_dynamic_sorption_layer(in, pools);
  EXPECT_NE(f.labile_to_active, 0);
  EXPECT_NE(f.active_to_stable, 0);
  EXPECT_EQ(pools.labile, 5);
  EXPECT_EQ(pools.active, 2);
  EXPECT_EQ(pools.stable, 3);
}

TEST(DynamicSorption, ALayerWithoutSoilMassIsLeftAlone) {
  DynamicSorptionLayer in = plain_layer();
  in.soil_mass_kg_ha = 0;
  MineralPPools pools{5, 2, 3};
  const MineralPFlows f = cycle_dynamic_sorption_layer(in, pools);
  EXPECT_EQ(f.labile_to_active, 0);
  EXPECT_EQ(f.active_to_stable, 0);
  EXPECT_EQ(total(pools), 10);
}

struct MineralPHru : ::testing::Test {
  std::unique_ptr<ModelState> s = testing::small_state({.hrus = 1, .layers = 3});
  void SetUp() override {
    ModelState& m = *s;
    m.hru_state.layer_count(1) = 2;
    m.hru_state.watershed_fraction(1) = 0.5;
    m.hru_state.phosphorus_availability_index(1) = 0.5;
    m.simulation_clock.year_index = 1;
    m.run_control.skip_years = 0;
    hru_layer_state& l = m.hru_layer_state;
    for (std::int32_t k = 1; k <= 3; ++k) {
      l.solution_p(k, 1) = 10;
      l.active_mineral_p(k, 1) = 4;
      l.stable_mineral_p(k, 1) = 16;
      l.soil_mass_kg_ha(k, 1) = 1e6;
      l.sol_st(k, 1) = 40;
      l.sol_fc(k, 1) = 40;
      l.soil_row14_p_input(k, 1) = 20;
    }
  }
};

TEST_F(MineralPHru, FixedSorptionSumsTheLayersAfterTheSkippedYears) {
  struct Case {
    std::int32_t skip_years;
    double expected_day;
  };
  for (const Case c : {Case{0, 2 * 6 * single(0.1f)}, Case{1, 0}}) {
    SetUp();
    s->run_control.skip_years = c.skip_years;
    s->hru_day.clear();
    s->watershed_sums.active_to_solution_p_flow = 0;
    cycle_mineral_phosphorus_fixed_sorption(*s, 1);
    EXPECT_NEAR(s->hru_day.l_ap_kg_ha, c.expected_day, 1e-12);
    EXPECT_NEAR(s->watershed_sums.active_to_solution_p_flow, 0.5 * c.expected_day, 1e-12);
    EXPECT_NEAR(s->hru_layer_state.solution_p(1, 1), 10 - 6 * single(0.1f), 1e-12);
    EXPECT_EQ(s->hru_layer_state.solution_p(3, 1), 10);  // below the soil
  }
}

TEST_F(MineralPHru, DynamicSorptionKeepsItsMeansPerLayer) {
  cycle_mineral_phosphorus_dynamic_sorption(*s, 1);
  const hru_layer_state& l = s->hru_layer_state;
  for (const std::int32_t k : {1, 2}) {
    EXPECT_EQ(l.psp_running_mean(k, 1), single(0.4f)) << "layer " << k;
    EXPECT_GT(l.stable_active_ratio_mean(k, 1), 0) << "layer " << k;
    EXPECT_EQ(l.p_sorption_days(k, 1), 1) << "layer " << k;
  }
  EXPECT_EQ(l.psp_running_mean(3, 1), 0);
}

}  // namespace
}  // namespace velk
