// Humus exchange and mineralisation, residue decomposition and
// denitrification of the static carbon model, layer by layer and on an HRU.
#include "soil/static_carbon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../support/small_state.h"
#include "core/single.h"
#include "soil/nutrient_factors.h"

namespace velk {
namespace {

// Factors at 25 deg C and field capacity: C = sqrt(0.77335 x 1.0).
constexpr double warm_c = 0.8794048656;
// Denitrification uses this product of the temperature and water factors directly, while
// mineralisation and residue decay use its square root, warm_c. At field capacity the water factor
// is 1, so the value is the temperature factor alone.
constexpr double warm_f = 0.7733529349;

// The base case has only the humus steps active: residue decay and denitrification are both off.
// Tests switch on the one process they look at, so an expected value needs no correction for the
// others.
StaticCarbonLayerInputs warm_layer() {
  return {.factor_temperature_c = 25,
          .factor_soil_water_mm = 50,
          .factor_field_capacity_mm = 50,
          .organic_carbon_pct = 2,
          .humus_ratio = 49,
          .humus_rate = 0.0003,
          .denitrification_rate = 1.4,
          .denitrification_threshold = 1.1,  // W never reaches it: no denitrification
          .decomposes_residue = false,
          .min_residue_decay = single(0.01f)};
}

// Stable N is 49 x 100 = 4900, exactly the target for the humus ratio of warm_layer, so no N moves
// between the humus pools unless a test changes them. Their sum of 5000 is the divisor in the
// humus P share.
StaticCarbonPools humus_in_target_ratio() {
  return {.active_n = 100,
          .stable_n = 4900,
          .fresh_n = 10,
          .humus_p = 50,
          .fresh_p = 2,
          .residue = 1000,
          .nitrate = 5,
          .labile_p = 3};
}

TEST(StaticCarbonLayer, AFrozenFactorLayerChangesNothing) {
  // Exactly 0 degrees already counts as frozen; the layer transforms only above it.
  for (const double t : {0.0, -3.0}) {
    StaticCarbonLayerInputs in = warm_layer();
    in.factor_temperature_c = t;
    // Residue decay is switched on and the denitrification threshold dropped to 0, so the
    // temperature is the only thing left that can stop these processes.
    in.decomposes_residue = true;
    in.denitrification_threshold = 0;
    StaticCarbonPools pools = humus_in_target_ratio();
    const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
    EXPECT_FALSE(f.transformed);
    EXPECT_EQ(pools.active_n, 100);
    EXPECT_EQ(pools.nitrate, 5);
    EXPECT_EQ(pools.residue, 1000);
    EXPECT_EQ(f.denitrified, 0);
  }
}

TEST(StaticCarbonLayer, HumusInItsTargetRatioOnlyMineralises) {
  StaticCarbonPools pools = humus_in_target_ratio();
  const StaticCarbonFlows f = mineralize_static_carbon_layer(warm_layer(), pools);
  EXPECT_EQ(f.active_to_stable_n, 0);
  // H = 100 x C x 0.0003; P = 1.4 H x 50 / 5000.
  const double h = 100 * warm_c * 0.0003;
  // The amount is 100 x 0.8794 x 0.0003 = 0.02638 kg/ha of N, which leaves the active pool and
  // arrives whole in nitrate. The tolerance of 1e-10 allows for warm_c being written with ten
  // decimals.
  EXPECT_NEAR(f.humus_n_mineralized, h, 1e-10);
  EXPECT_NEAR(f.humus_p_mineralized, single(1.4f) * h * 50 / 5000, 1e-12);
  EXPECT_NEAR(pools.active_n, 100 - h, 1e-10);
  EXPECT_NEAR(pools.nitrate, 5 + h, 1e-10);
  // Mineralised humus P only changes pools, so the total stays at 50 + 3.
  EXPECT_NEAR(pools.labile_p + pools.humus_p, 53, 1e-12);
  EXPECT_EQ(pools.residue, 1000);  // below layer 2 residue is left alone
  EXPECT_EQ(f.fresh_n_mineralized, 0);
}

// The stable pool is drawn toward 49 times the active one, here 4900. A stable pool of 1000 lacks
// 3900 and gains 0.039 in the day; one of 9000 has 4100 too much and gives back 0.041, shown as a
// negative flow.
TEST(StaticCarbonLayer, TheHumusPoolsMoveTowardTheirRatioInBothDirections) {
  struct Case {
    double active, stable, expected_flow;
  };
  for (const Case c : {
           Case{100, 1000, single(1e-5f) * (49 * 100 - 1000)},   // active surplus to stable
           Case{100, 9000, -single(1e-5f) * (9000 - 49 * 100)},  // stable surplus back
       }) {
    StaticCarbonLayerInputs in = warm_layer();
    // Mineralisation would also draw on the active pool. Without it the two humus pools form a
    // closed system, and their sum can be checked.
    in.humus_rate = 0;
    StaticCarbonPools pools = humus_in_target_ratio();
    pools.active_n = c.active;
    pools.stable_n = c.stable;
    const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
    EXPECT_NEAR(f.active_to_stable_n, c.expected_flow, 1e-12) << c.active << " / " << c.stable;
    EXPECT_NEAR(pools.active_n + pools.stable_n, c.active + c.stable, 1e-9);
    EXPECT_NEAR(pools.stable_n, c.stable + c.expected_flow, 1e-9);
  }
}

// Without land cover the decay is a fixed 0.05 and the plant coefficient plays no part. With cover
// it is 0.8794 x 0.05 = 0.04397 as long as both ratios are narrow. In either case
// min_residue_decay is a lower bound, as the cases with 0.08 and 0.3 show.
TEST(StaticCarbonLayer, ResidueDecaysByCoverAndRatios) {
  struct Case {
    const char* what;
    bool has_land_cover;
    double min_decay, expected_rate;
  };
  for (const Case c : {
           Case{"no land cover", false, single(0.01f), single(0.05f)},
           Case{"no land cover, larger minimum", false, 0.08, 0.08},
           // C:N = 58 / 15.03 and C:P = 58 / 5 are within 25 and 200: rate C x 0.05.
           Case{"narrow ratios", true, single(0.01f), warm_c * 0.05},
           Case{"minimum above the rate", true, 0.3, 0.3},
       }) {
    StaticCarbonLayerInputs in = warm_layer();
    in.humus_rate = 0;
    in.decomposes_residue = true;
    in.has_land_cover = c.has_land_cover;
    in.plant_decay_coef = 0.05;
    in.min_residue_decay = c.min_decay;
    StaticCarbonPools pools = humus_in_target_ratio();
    pools.residue = 100;
    const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
    // The same fraction d applies to residue, fresh N and fresh P. Of the N and P released, 80 %
    // becomes nitrate or labile P and 20 % joins the humus. For d = 0.05, fresh N gives 0.5 kg/ha:
    // 0.4 to nitrate and 0.1 to active N.
    const double d = c.expected_rate;
    EXPECT_NEAR(pools.residue, 100 - d * 100, 1e-9) << c.what;
    EXPECT_NEAR(f.fresh_n_mineralized, d * 10, 1e-9) << c.what;
    EXPECT_NEAR(f.fresh_p_mineralized, d * 2, 1e-9) << c.what;
    EXPECT_NEAR(pools.nitrate, 5 + single(0.8f) * d * 10, 1e-9) << c.what;
    EXPECT_NEAR(pools.active_n, 100 + single(0.2f) * d * 10, 1e-9) << c.what;
    EXPECT_NEAR(pools.labile_p, 3 + single(0.8f) * d * 2, 1e-9) << c.what;
    EXPECT_NEAR(pools.humus_p, 50 + single(0.2f) * d * 2, 1e-9) << c.what;
  }
}

TEST(StaticCarbonLayer, WideCarbonToNitrogenSlowsTheDecay) {
  StaticCarbonLayerInputs in = warm_layer();
  in.humus_rate = 0;
  in.decomposes_residue = true;
  in.has_land_cover = true;
  in.plant_decay_coef = 0.05;
  // The slowed rate is about 0.0004 a day, so a minimum such as the usual 0.01 would take its
  // place and hide the ratio factor.
  in.min_residue_decay = 0;
  StaticCarbonPools pools = humus_in_target_ratio();
  pools.residue = 5000;  // C 2900 on N 15: ratio 193.3
  pools.fresh_n = 10;
  pools.fresh_p = 20;  // C:P 2900 / 23 = 126, within 200
  const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
  // The N in the ratio is fresh N plus nitrate, 10 + 5. The exponent is 0.693 x (193.3 - 25) / 25
  // = 4.67, which cuts the decay to about 0.9 % of its full rate.
  const double ratio = single(0.58f) * 5000 / 15;
  const double rate = std::exp(-single(0.693f) * (ratio - 25) / 25) * warm_c * 0.05;
  EXPECT_NEAR(f.fresh_n_mineralized, rate * 10, 1e-12);
}

// Both ratios above their thresholds: the decay takes the smaller of the two
// exponential factors, of which only one may be worked out where their
// exponents lie apart. Every case is checked to the bit against both
// exponentials taken, from exponents far apart either way to equal ones,
// ones a hair apart, capped ratios and a ratio a hair above its threshold.
TEST(StaticCarbonLayer, TheSmallerRatioFactorToTheBitWhicheverExponentialIsSkipped) {
  struct Case {
    const char* what;
    double ratio_n, ratio_p;  // wanted C:N and C:P of the residue
  };
  // What is compared is the excess over a threshold divided by that threshold. Ratios 50 and 400
  // tie, as (50 - 25) / 25 and (400 - 200) / 200 are both 1. At the caps the values are (500 - 25)
  // / 25 = 19 and (5000 - 200) / 200 = 24, so P gives the smaller factor there.
  const Case cases[] = {
      {"C:N limits by far", 400, 300},
      {"C:P limits by far", 30, 3000},
      {"equal exponents", 50, 400},
      {"exponents a hair apart, N lower", 50 * (1 + 1e-13), 400},
      {"exponents a hair apart, P lower", 50, 400 * (1 + 1e-13)},
      {"both ratios at their caps", 1000, 1e4},
      {"C:N a hair above 25", 25 * (1 + 1e-15), 250},
      {"C:P a hair above 200", 100, 200 * (1 + 1e-15)},
      {"C:N only", 100, 50},
      {"C:P only", 20, 900},
  };
  const double residue = 1000;
  const double residue_c = single(0.58f) * residue;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StaticCarbonLayerInputs in = warm_layer();
    in.humus_rate = 0;  // the humus gives no N or P to the ratios
    in.decomposes_residue = true;
    in.has_land_cover = true;
    in.plant_decay_coef = 0.05;
    in.min_residue_decay = 0;
    StaticCarbonPools pools = humus_in_target_ratio();
    pools.residue = residue;
    // The pools are worked back from the wanted ratio. Nitrate and fresh N each hold half of the
    // N, so for C:N = 400 they share 580 / 400 = 1.45 kg/ha. P is split one quarter to three
    // quarters instead.
    pools.nitrate = 0.5 * residue_c / c.ratio_n;
    pools.fresh_n = 0.5 * residue_c / c.ratio_n;
    pools.labile_p = 0.25 * residue_c / c.ratio_p;
    pools.fresh_p = 0.75 * residue_c / c.ratio_p;

    // The rule with both factors always taken.
    ASSERT_GT(pools.fresh_n + pools.nitrate, single(1e-4f));
    // The rule below divides by the plain sums without a lower bound, so a case with almost no N
    // or P would not be comparable and is abandoned. The smallest sums here are about 0.58 for N
    // and 0.058 for P.
    ASSERT_GT(pools.fresh_p + pools.labile_p, single(1e-4f));
    // The ratio is capped before the exponential is taken, so C:N = 1000 acts as 500, and C:P =
    // 1e4 acts as 5000 in the next line.
    const double n_ratio = std::min(500.0, residue_c / (pools.fresh_n + pools.nitrate));
    const double p_ratio = std::min(5000.0, residue_c / (pools.fresh_p + pools.labile_p));
    const double n_factor = n_ratio <= 25 ? 1 : std::exp(-single(0.693f) * (n_ratio - 25) / 25);
    const double p_factor =
        p_ratio <= 200 ? 1 : std::exp(-single(0.693f) * (p_ratio - 200) / 200);
    const double water = nutrient_cycling_water_factor(in.factor_soil_water_mm,
                                                       in.factor_field_capacity_mm);
    const double temperature = nutrient_cycling_temperature_factor(in.factor_temperature_c);
    const double combined = std::sqrt(std::min(1e6, std::max(0.0, temperature * water)));
    // The factors are multiplied in this order on purpose: the checks ask for equality to the bit,
    // and another order could round differently.
    const double rate = std::min({n_factor, p_factor, 1.0}) * combined * in.plant_decay_coef;
    const double decay = std::min(1.0, std::max(in.min_residue_decay, rate));
    // The expected flows have to be taken before the call, because it overwrites the pools they
    // are worked from.
    const double fresh_n = decay * pools.fresh_n;
    const double fresh_p = decay * pools.fresh_p;
    const double residue_after = std::max(0.0, residue - decay * residue);

    const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
    EXPECT_EQ(pools.residue, residue_after);
    EXPECT_EQ(f.fresh_n_mineralized, fresh_n);
    EXPECT_EQ(f.fresh_p_mineralized, fresh_p);
  }
}

TEST(StaticCarbonLayer, EmptyPoolsGiveNoNumberThatIsNotOne) {
  // Every pool 0 and a layer without field capacity: the guarded ratios
  // (C:N, C:P, humus P share, water factor) give finite flows and pools.
  StaticCarbonLayerInputs in = warm_layer();
  in.factor_soil_water_mm = 0;
  // Zero field capacity makes the relative soil water 0 / 0 unless it is guarded.
  in.factor_field_capacity_mm = 0;
  in.decomposes_residue = true;
  in.has_land_cover = true;
  in.plant_decay_coef = 0.05;
  // With the threshold at 0, dryness alone does not rule out denitrification, so that step is
  // tried on an empty nitrate pool too.
  in.denitrification_threshold = 0;
  StaticCarbonPools pools{};
  const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
  for (const double v :
       {pools.active_n, pools.stable_n, pools.fresh_n, pools.humus_p, pools.fresh_p, pools.residue,
        pools.nitrate, pools.labile_p, f.humus_n_mineralized, f.humus_p_mineralized,
        f.fresh_n_mineralized, f.fresh_p_mineralized, f.denitrified}) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0);
  }
  // Both humus N pools end at 1e-6 or more even when they start empty. This keeps their sum, the
  // divisor of the humus P share, above zero on later days.
  EXPECT_GE(pools.active_n, 1e-6);
  EXPECT_GE(pools.stable_n, 1e-6);
}

// The water factor is 1 at field capacity, so a threshold of 0.9 is reached and 1.1 is not. The
// loss is 10 x (1 - e^-2.165) = 8.85 kg/ha, where the 2 in the exponent is the organic carbon in
// percent. An active biozone turns it off even in wet soil.
TEST(StaticCarbonLayer, DenitrificationNeedsWetSoilAndNoActiveBiozone) {
  struct Case {
    const char* what;
    double threshold;
    bool biozone;
    double expected;
  };
  // Dn = 10 x (1 - exp(-F x 1.4 x 2)) with F = 0.77335.
  const double lost = 10 * (1 - std::exp(-warm_f * 1.4 * 2));
  for (const Case c : {Case{"wet enough", 0.9, false, lost}, Case{"too dry", 1.1, false, 0},
                       Case{"active septic biozone", 0.9, true, 0}}) {
    StaticCarbonLayerInputs in = warm_layer();
    in.humus_rate = 0;
    in.denitrification_threshold = c.threshold;
    in.septic_biozone = c.biozone;
    StaticCarbonPools pools = humus_in_target_ratio();
    pools.nitrate = 10;
    const StaticCarbonFlows f = mineralize_static_carbon_layer(in, pools);
    EXPECT_NEAR(f.denitrified, c.expected, 1e-8) << c.what;
    EXPECT_NEAR(pools.nitrate, 10 - c.expected, 1e-8) << c.what;
  }
}

// An HRU of up to three layers, all warm and at field capacity.
struct StaticCarbonHru : ::testing::Test {
  std::unique_ptr<ModelState> s = testing::small_state({.hrus = 1, .layers = 3});
  // Also called by hand inside the loops below, because a run changes the pools and the next case
  // must start from the same ones. It does not clear the daily or watershed totals; tests that
  // read them do that themselves.
  void SetUp() override {
    ModelState& m = *s;
    m.hru_state.layer_count(1) = 3;
    m.hru_state.watershed_fraction(1) = 0.5;
    m.hru_state.humus_mineralization_rate(1) = 0.0003;
    m.hru_state.denitrification_rate_exp(1) = 1.4;
    m.hru_state.denitrification_water_threshold(1) = 0.9;
    // Half the humus N active: equal active and stable pools exchange nothing.
    m.basin_parameters.active_humus_fraction = 0.5;
    m.basin_parameters.min_residue_decay = single(0.01f);
    m.simulation_clock.year_index = 1;
    m.run_control.skip_years = 0;
    for (std::int32_t k = 1; k <= 3; ++k) {
      hru_layer_state& l = m.hru_layer_state;
      l.temperature_c(k, 1) = 25;
      l.sol_st(k, 1) = 50;
      l.sol_fc(k, 1) = 50;
      l.organic_carbon_pct(k, 1) = 2;
      l.active_organic_n(k, 1) = 100;
      l.stable_organic_n(k, 1) = 100;
      l.sol_orgp(k, 1) = 50;
      l.sol_no3(k, 1) = 10;
      l.solution_p(k, 1) = 3;
      l.fresh_organic_n(k, 1) = 10;
      l.sol_fop(k, 1) = 2;
      l.sol_rsd(k, 1) = 1000;
    }
  }
};

TEST_F(StaticCarbonHru, LayerOneFollowsTheFactorsOfLayerTwo) {
  // Layer 1 itself stays at 25 degrees. It nevertheless stands still, because the top layer takes
  // its temperature and water from layer 2.
  s->hru_layer_state.temperature_c(2, 1) = 0;
  mineralize_nutrients_static_carbon(*s, 1);
  const hru_layer_state& l = s->hru_layer_state;
  for (const std::int32_t k : {1, 2}) {
    EXPECT_EQ(l.active_organic_n(k, 1), 100) << "layer " << k;
    EXPECT_EQ(l.sol_no3(k, 1), 10) << "layer " << k;
    EXPECT_EQ(l.sol_rsd(k, 1), 1000) << "layer " << k;
  }
  EXPECT_LT(l.sol_no3(3, 1), 10);  // layer 3 is warm and denitrifies
}

TEST_F(StaticCarbonHru, AOneLayerHruReadsItsOwnLayerNotTheSpareRow) {
  struct Case {
    const char* what;
    double layer1_c, spare_row_c;
    bool transforms;
  };
  // With a single layer there is no layer 2 to read, so layer 1 uses its own temperature. The two
  // rows are given opposite states, so reading the wrong one reverses the outcome in both cases.
  for (const Case c : {Case{"warm layer, frozen spare row", 25, -5, true},
                       Case{"frozen layer, warm spare row", -5, 25, false}}) {
    SetUp();
    s->hru_state.layer_count(1) = 1;
    s->hru_layer_state.temperature_c(1, 1) = c.layer1_c;
    s->hru_layer_state.temperature_c(2, 1) = c.spare_row_c;
    mineralize_nutrients_static_carbon(*s, 1);
    EXPECT_EQ(s->hru_layer_state.sol_rsd(1, 1) < 1000, c.transforms) << c.what;
    EXPECT_EQ(s->hru_layer_state.sol_rsd(2, 1), 1000) << c.what;  // the spare row is untouched
  }
}

TEST_F(StaticCarbonHru, NegativeSoilWaterOfTheFactorLayerIsRepaired) {
  // Row 2 supplies the factors for layers 1 and 2. The negative water is not just ignored in the
  // calculation but replaced in the state by the tiny positive single(1e-7f).
  s->hru_layer_state.sol_st(2, 1) = -0.5;
  mineralize_nutrients_static_carbon(*s, 1);
  EXPECT_EQ(s->hru_layer_state.sol_st(2, 1), single(1e-7f));
}

TEST_F(StaticCarbonHru, SepticStatusDecidesTheBiozoneDenitrification) {
  struct Case {
    std::int32_t status;
    bool denitrifies;
  };
  // Only status 1 in the septic layer stops denitrification; with 0 or 2 the layer behaves like
  // any other.
  for (const Case c : {Case{1, false}, Case{2, true}, Case{0, true}}) {
    SetUp();
    s->hru_state.septic_layer(1) = 3;
    s->hru_state.septic_status(1) = c.status;
    s->hru_day.clear();
    mineralize_nutrients_static_carbon(*s, 1);
    // Layer 3 gains H from humus and loses Dn, worked as in the layer test.
    const double h = 100 * warm_c * 0.0003;
    // Humus nitrate is added before denitrification, so the loss applies to 10.026 and not to 10,
    // leaving about 1.15 kg/ha. Residue adds nothing, as it is left alone below layer 2.
    const double after_h = 10 + h;
    const double expected = c.denitrifies ? after_h * std::exp(-warm_f * 1.4 * 2) : after_h;
    EXPECT_NEAR(s->hru_layer_state.sol_no3(3, 1), expected, 1e-7) << "status " << c.status;
  }
}

TEST_F(StaticCarbonHru, SumsGrowOnlyAfterTheSkippedYears) {
  struct Case {
    std::int32_t year_index, skip_years;
    bool summed;
  };
  // A year counts when year_index is greater than skip_years, so year 1 with one skipped year is
  // still left out.
  for (const Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{2, 1, true}}) {
    SetUp();
    s->simulation_clock.year_index = c.year_index;
    s->run_control.skip_years = c.skip_years;
    s->hru_day.clear();
    // SetUp leaves the watershed sums as they are, and totals from the previous case would upset
    // the comparison with a single day's amount.
    s->watershed_sums.denitrification = 0;
    s->watershed_sums.humus_min_on_active_org_n = 0;
    mineralize_nutrients_static_carbon(*s, 1);
    const hru_layer_state& l = s->hru_layer_state;
    EXPECT_LT(l.sol_no3(3, 1), 10);  // the pools change in every year
    if (c.summed) {
      EXPECT_GT(s->hru_day.dnit_kg_ha, 0);
      // The watershed sums receive the day's HRU amount weighted by its area fraction of 0.5.
      EXPECT_NEAR(s->watershed_sums.denitrification, 0.5 * s->hru_day.dnit_kg_ha, 1e-12);
      EXPECT_NEAR(s->watershed_sums.humus_min_on_active_org_n, 0.5 * s->hru_day.a_mn_kg_ha, 1e-12);
    } else {
      // In a skipped year the daily HRU totals stay at zero as well, although the nitrate in layer
      // 3 has gone down. They therefore cannot serve as a balance of the pools in those years.
      EXPECT_EQ(s->hru_day.dnit_kg_ha, 0);
      EXPECT_EQ(s->hru_day.a_mn_kg_ha, 0);
      EXPECT_EQ(s->watershed_sums.denitrification, 0);
    }
  }
}

}  // namespace
}  // namespace velk
