// Carbon model 1: its factors, the humification and immobilisation rules of
// one layer, the guarded empty pools, the factor layer of the surface layer,
// the profile row, and the carbon, nitrogen and phosphorus budgets.
#include "soil/carbon_model1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

// Checks carbon model 1 from the inside out. The first test calls the pure factor functions; the
// next ones pass a Carbon1Pools to decompose_carbon_model1_layer, which updates it in place and
// returns the day's flows as Carbon1Flows. After the text row, the remaining tests mostly run
// cycle_soil_carbon_model1 on an HRU from profile_state, whose pools live in ModelState and carry
// over from one day to the next. Expected values are worked out by hand or follow from budgets,
// where the amount before must equal the amount after plus what left.
TEST(CarbonModel1Factors, MoistureAerationAndNewHumusRatio) {
  struct Moisture {
    double sw, wp, fc, expected;
  };
  // c = 0.4 + 0.6 S / Fc up to field capacity, then 1; Fm = c^4 (5 - 4c).
  const Moisture moisture[] = {
      {20, 5, 20, 1}, {10, 5, 20, 0.2401 * 2.2}, {30, 5, 20, 1}, {1e-6, 5, 20, 0.0256 * 3.4}};
  // Half of field capacity gives c = 0.4 + 0.6 x 10 / 20 = 0.7, so Fm = 0.2401 x 2.2 = 0.528.
  // Almost no water leaves c at 0.4 and Fm at 0.087, so the factor does not fall to zero. Water of
  // 30 above a field capacity of 20 stays capped at 1.
  for (const Moisture& c : moisture) {
    EXPECT_NEAR(carbon_model1_moisture_factor(c.sw, c.wp, c.fc), c.expected, 1e-5)
        << "S = " << c.sw;
  }
  struct Aeration {
    double d, porosity, expected;
  };
  // a = 2D below 0.1, else 0.2 + 0.8 (D - 0.1) / (porosity - 0.1); Fa = 0.5 + 0.5 a / (e^-20a + a).
  const Aeration aeration[] = {
      {0, 0.5, 0.5},
      {0.05, 0.5, 0.5 + 0.05 / (std::exp(-2.0) + 0.1)},
      {0.3, 0.5, 0.5 + 0.3 / (std::exp(-12.0) + 0.6)},
      // No range above the threshold: the share at the threshold, 0.2.
      {0.1, 0.1, 0.5 + 0.1 / (std::exp(-4.0) + 0.2)},
  };
  // With D = 0.3 and porosity 0.5, a = 0.2 + 0.8 x 0.2 / 0.4 = 0.6 and Fa comes to nearly 1. The
  // last row has a porosity equal to the threshold, where porosity - 0.1 would be a zero divisor;
  // a = 0.2 is expected there, which gives about 0.958.
  for (const Aeration& c : aeration) {
    EXPECT_NEAR(carbon_model1_aeration_factor(c.d, c.porosity), c.expected, 1e-6)
        << "D = " << c.d << ", porosity " << c.porosity;
  }
  struct NewHumus {
    double nitrate_per_soil, cn_over_scale, expected;
  };
  // (0.5 + 0.5 / (1 + (125000 q)^3)) (5.5 - 5.5 / (1 + r^3)) + 8.5.
  const NewHumus humus[] = {{0, 1, 11.25}, {8e-6, 1, 10.5625}, {0, 0, 8.5}, {1, 1e4, 11.25}};
  // The ratio lies between 8.5 and 14. A nitrate share of 8e-6 makes 125000 q = 1, so the first
  // factor is 0.75; r = 1 makes the second 2.75, and 0.75 x 2.75 + 8.5 = 10.5625. The last row
  // takes both terms to their limits: 0.5 x 5.5 + 8.5 = 11.25.
  for (const NewHumus& c : humus) {
    EXPECT_NEAR(carbon_model1_new_humus_cn(c.nitrate_per_soil, c.cn_over_scale), c.expected, 1e-5)
        << c.nitrate_per_soil << ", " << c.cn_over_scale;
  }
}

// A layer of 290 mm at 1.4 Mg/m3: 4,060,000 kg/ha of soil.
constexpr double layer_mass = 290 * 10000 * 1.4;

TEST(CarbonModel1Layer, SaturatedHumusHumifiesNothingAndFreshNutrientsTurnMineral) {
  // No clay: saturation 2.11 %, below the 3 % of the humus, so d = dm = 0.
  Carbon1Pools p{.carbon_pct = 3,
                 .nitrogen_pct = 0.3,
                 .humus_p = 100,
                 .residue = 1000,
                 .residue_n = 10,
                 .residue_p = 1,
                 .manure_c = 100,
                 .manure_n = 10,
                 .manure_p = 2,
                 .nitrate = 5,
                 .ammonium = 1,
                 .labile_p = 3};
  // The call changes p, so the checks on p below are written from the start values in its
  // initializer. A factor of 1 gives the full daily rates, which keeps the hand calculation short.
  const Carbon1Flows f = decompose_carbon_model1_layer({.soil_mass_kg_ha = layer_mass,
                                                        .decomposition_factor = 1,
                                                        .tillage_factor = 0,
                                                        .clay_pct = 0,
                                                        .turnover_rate = 0.055,
                                                        .humification_factor = 1},
                                                       p);
  // Humus: SOC 121,800 kg/ha; H = 121800 / 365 x 0.055 x sqrt(3 / 2.11) = 21.8845,
  // releasing H / 10 of N and H / 1218 of P (C:P = 12180 / 100 x 10).
  EXPECT_NEAR(f.humus_c_decomposed, 21.8845, 1e-4);
  EXPECT_NEAR(f.humus_n_released, 2.18845, 1e-5);
  EXPECT_NEAR(f.humus_p_released, 21.8845 / 1218, 1e-6);
  // Residue: 5 % decomposes (50 kg), C:N 43 and C:P 430 give 0.5 kg N and 0.05 kg P.
  // Manure: 2.5 % of its carbon, C:N 10, P/C 0.02: 0.25 kg N and 0.05 kg P.
  EXPECT_NEAR(f.fresh_n_mineralized, 0.75, 1e-6);
  EXPECT_NEAR(f.fresh_p_mineralized, 0.1, 1e-6);
  // These are exact comparisons because d and dm are zero, not merely small, once the humus is
  // above saturation.
  EXPECT_EQ(f.residue_c_humified, 0);
  EXPECT_EQ(f.manure_c_humified, 0);
  EXPECT_NEAR(p.residue, 950, 1e-4);
  EXPECT_NEAR(p.residue_n, 9.5, 1e-6);
  EXPECT_NEAR(p.residue_p, 0.95, 1e-6);
  EXPECT_NEAR(p.manure_c, 97.5, 1e-5);
  EXPECT_NEAR(p.manure_n, 9.75, 1e-6);
  EXPECT_NEAR(p.manure_p, 1.95, 1e-6);
  EXPECT_NEAR(p.ammonium, 1 + 0.75 + 2.18845, 1e-5);
  // Net mineralized nitrogen enters the ammonium, so the nitrate must come through unchanged to
  // the last bit. Nitrate is drawn on when residue immobilises nitrogen, as in the next test.
  EXPECT_EQ(p.nitrate, 5);
  EXPECT_NEAR(p.labile_p, 3 + 0.1 + 21.8845 / 1218, 1e-6);
  EXPECT_NEAR(p.carbon_pct, (121800 - 21.8845) * 100 / layer_mass, 1e-8);
  // All decomposed carbon leaves: the humus, 43 % of the residue and the manure carbon.
  EXPECT_NEAR(f.respired_c, 21.8845 + 0.43 * 50 + 2.5, 1e-4);
}

// Covers the shortage rule: decomposition may not immobilise more nitrogen than the layer holds in
// mineral form. The residue holds 0.43 x 5000 = 2150 kg of carbon against 1 kg of nitrogen, so its
// decay takes up nitrogen instead of releasing it.
TEST(CarbonModel1Layer, AnNPoorResidueShrinksItsDecompositionToTheMineralN) {
  // Residue of C:N 2150 in a layer with 0.1 kg/ha of nitrate and no ammonium:
  // the immobilisation is cut to the 0.1 kg/ha there is.
  Carbon1Pools p{.carbon_pct = 1,
                 .nitrogen_pct = 0.1,
                 .humus_p = 100,
                 .residue = 5000,
                 .residue_n = 1,
                 .residue_p = 2,
                 .nitrate = 0.1,
                 .ammonium = 0,
                 .labile_p = 20};
  const Carbon1Flows f = decompose_carbon_model1_layer({.soil_mass_kg_ha = layer_mass,
                                                        .decomposition_factor = 1,
                                                        .clay_pct = 20,
                                                        .turnover_rate = 0.055,
                                                        .humification_factor = 1},
                                                       p);
  EXPECT_NEAR(f.fresh_n_mineralized, -0.1, 1e-7);
  // Without the limit, 5 % of 5000 kg, or 250 kg, would decompose. The amount must shrink below
  // that but stay above zero, since the 0.1 kg/ha of nitrate still supports some decay.
  EXPECT_LT(f.residue_decomposed, 0.05 * 5000);
  EXPECT_GT(f.residue_decomposed, 0);
  EXPECT_LE(p.nitrate, 1e-7);
  EXPECT_GE(p.nitrate, 0);
  // The ammonium holds only the N of the decomposed humus.
  EXPECT_DOUBLE_EQ(p.ammonium, f.humus_n_released);
}

TEST(CarbonModel1Layer, ResidueReleasesTheNAndPItLoses) {
  // Saturated humus (d = 0), 100 kg/ha of residue decomposing 5 kg (5 %): the
  // N and P released are 5 % of the residue's own N and P, poor or rich, and
  // the residue loses just that.
  struct Case {
    double residue_n, residue_p;
  };
  // The rows mix poor and rich residue. With 43 kg of carbon, 0.005 kg of nitrogen is a C:N of
  // 8600 and 10 kg is one of 4.3, yet the released share stays at 5 %. The last row has no
  // nutrients at all and must release none.
  const Case cases[] = {{0.005, 0.005}, {10, 5}, {0.005, 5}, {10, 0.005}, {0, 0}};
  for (const Case& c : cases) {
    Carbon1Pools p{.carbon_pct = 3,
                   .nitrogen_pct = 0.3,
                   .humus_p = 100,
                   .residue = 100,
                   .residue_n = c.residue_n,
                   .residue_p = c.residue_p,
                   .nitrate = 5,
                   .ammonium = 1,
                   .labile_p = 3};
    // No manure is given, so the fresh N and P flows come from the residue alone and can be
    // compared with 5 % of its content.
    const Carbon1Flows f = decompose_carbon_model1_layer(
        {.soil_mass_kg_ha = layer_mass, .decomposition_factor = 1, .turnover_rate = 0.055}, p);
    EXPECT_NEAR(f.fresh_n_mineralized, 0.05 * c.residue_n, 1e-6)
        << c.residue_n << ", " << c.residue_p;
    EXPECT_NEAR(f.fresh_p_mineralized, 0.05 * c.residue_p, 1e-7)
        << c.residue_n << ", " << c.residue_p;
    // The max matters in the row of zeros alone, where the expected pool is a tiny positive floor
    // rather than 0.
    EXPECT_NEAR(p.residue_n, std::max(0.95 * c.residue_n, 1e-11), 1e-6) << c.residue_n;
    EXPECT_NEAR(p.residue_p, std::max(0.95 * c.residue_p, 1e-12), 1e-7) << c.residue_p;
  }
}

// Each row removes a pool that would stand in a ratio such as C:N or C:P, so an unguarded division
// would yield NaN or infinity. Pools that a row does not name keep their default member values.
TEST(CarbonModel1Layer, EmptyPoolsLeaveNoNaNAndNoPoolBelowZero) {
  struct Case {
    const char* what;
    Carbon1Pools pools;
    double tillage_factor;
  };
  const Case cases[] = {
      {"deep layer without humus or mineral nutrients",
       {.residue = 10, .residue_n = 0.1, .residue_p = 0.01},
       0},
      {"humus carbon without nitrogen",
       {.carbon_pct = 0.5, .humus_p = 10, .residue = 10, .residue_n = 0.1, .nitrate = 1},
       0},
      {"humus nitrogen without carbon",
       {.nitrogen_pct = 0.05, .humus_p = 10, .residue = 10, .residue_n = 0.1, .nitrate = 1},
       0},
      {"manure carbon and phosphorus without nitrogen",
       {.carbon_pct = 1, .nitrogen_pct = 0.1, .humus_p = 10, .manure_c = 50, .manure_p = 1},
       0},
      {"humus P below 0.01 with fast humus turnover",
       {.carbon_pct = 3, .nitrogen_pct = 0.3, .humus_p = 0.005, .nitrate = 1},
       5},
  };
  for (const Case& c : cases) {
    // Works on a copy, because the call changes the pools while the table is const.
    Carbon1Pools p = c.pools;
    const Carbon1Flows f = decompose_carbon_model1_layer({.soil_mass_kg_ha = layer_mass,
                                                          .decomposition_factor = 1,
                                                          .tillage_factor = c.tillage_factor,
                                                          .clay_pct = 20,
                                                          .turnover_rate = 0.055,
                                                          .humification_factor = 1},
                                                         p);
    // The index in a failure message follows this order, counted from 0: pool 2 is humus_p and
    // pool 11 is labile_p. A new member of Carbon1Pools must be added here to be checked.
    const double pools[] = {p.carbon_pct, p.nitrogen_pct, p.humus_p,  p.residue,
                            p.residue_n,  p.residue_p,    p.manure_c, p.manure_n,
                            p.manure_p,   p.nitrate,      p.ammonium, p.labile_p};
    for (std::size_t i = 0; i < std::size(pools); ++i) {
      // An infinite pool would pass the check for >= 0, so finiteness is tested on its own.
      EXPECT_TRUE(std::isfinite(pools[i])) << c.what << ", pool " << i;
      EXPECT_GE(pools[i], 0) << c.what << ", pool " << i;
    }
    EXPECT_TRUE(std::isfinite(f.respired_c)) << c.what;
    EXPECT_TRUE(std::isfinite(f.fresh_n_mineralized)) << c.what;
    EXPECT_TRUE(std::isfinite(f.fresh_p_mineralized)) << c.what;
  }
}

TEST(CarbonModel1Row, ProfileRowLayout) {
  struct Case {
    Carbon1ProfileRow row;
    const char* text;
  };
  // Day takes 3 columns, the next integer 4 and each real number 11 with three decimals. The value
  // 1e9 would need 14 characters, so its field is filled with 11 asterisks and the row keeps its
  // width. 0.0004 rounds to 0.000.
  const Case cases[] = {
      {{2001, 5, 12, 12345.678, 0.5, 99.1234},
       "2001;  5;  12;  12345.678;      0.500;     99.123\n"},
      {{1999, 366, 1234, 0, 1e9, 0.0004}, "1999;366;1234;      0.000;***********;      0.000\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_carbon_model1_profile_row(out, c.row);
    EXPECT_EQ(out, c.text);
  }
}

// One HRU of three layers (bottoms 10, 300, 800 mm) under carbon model 1.
std::unique_ptr<ModelState> profile_state(int layers = 3) {
  // Four layer rows are allocated while the profile uses three by default. The spare row below it
  // is filled too, so a test can tell whether the code reads past layer_count.
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 4});
  s->basin_parameters.carbon_model = 1;
  hru_state& h = s->hru_state;
  h.layer_count(1) = layers;
  // Watershed sums weight the HRU by this share, hence the factor 0.5 in the denitrification
  // checks.
  h.watershed_fraction(1) = 0.5;
  h.denitrification_rate_exp(1) = 1.4;
  h.carbon_model_rate_exponent(1) = 1;
  h.carbon_model_humification_factor(1) = 1;
  h.carbon_model_turnover_rate(1) = 0.055;
  s->simulation_clock.year_index = 1;
  hru_layer_state& L = s->hru_layer_state;
  const double bottoms[] = {10, 300, 800, 1500};
  for (int k = 1; k <= 4; ++k) {
    L.depth_mm(k, 1) = bottoms[k - 1];
    L.bulk_density(k, 1) = 1.4;
    L.rock_pct(k, 1) = 5;
    L.clay_pct(k, 1) = 20;
    L.porosity(k, 1) = 0.47;
    // Thickness is the difference of two bottoms, except in layer 1, where the bottom itself is
    // the thickness: 10, 290, 500 and 700 mm. The water limits scale with it, so layer 2 gets 29,
    // 58 and 107.3 mm.
    const double thick = k == 1 ? 10 : bottoms[k - 1] - bottoms[k - 2];
    L.wilting_point_mm(k, 1) = 0.1 * thick;
    L.sol_fc(k, 1) = 0.2 * thick;
    L.sol_ul(k, 1) = 0.37 * thick;
    // Carbon and nitrogen both fall with 1 / k, which keeps the humus at C:N 10 in each layer.
    L.organic_carbon_pct(k, 1) = 2.0 / k;
    L.organic_n_pct(k, 1) = 0.2 / k;
    L.sol_orgp(k, 1) = 200;
    L.tillage_factor(k, 1) = k == 1 ? 1 : 0.5;
    // Residue of C:N 43 and C:P 430, manure of C:N 10, near the top.
    const double share = k == 1 ? 1 : k == 2 ? 0.5 : 0;
    // One share scales residue and manure with their nutrients, so the ratios hold in layer 2 as
    // well: 0.43 x 1500 / 15 = 43. From layer 3 down the fresh pools are empty, which takes the
    // profile tests through that case too.
    L.sol_rsd(k, 1) = 3000 * share;
    L.fresh_organic_n(k, 1) = 30 * share;
    L.sol_fop(k, 1) = 3 * share;
    L.fertilizer_organic_c(k, 1) = 200 * share;
    L.fertilizer_organic_n(k, 1) = 20 * share;
    L.fertilizer_organic_p(k, 1) = 4 * share;
    L.sol_no3(k, 1) = 8;
    L.nh4_kg_ha(k, 1) = 1;
    L.solution_p(k, 1) = 6;
  }
  return s;
}

// Gives the soil mass in kg/ha without its rock: layer 1 has 10 x 10000 x 1.4 x 0.95 = 133,000.
// The budgets turn percentages into kg/ha with it, so it has to agree with the mass the model
// uses; the constant layer_mass leaves rock out of account.
double layer_mass_of(const ModelState& s, int k) {
  const hru_layer_state& L = s.hru_layer_state;
  const double thick = k == 1 ? L.depth_mm(1, 1) : L.depth_mm(k, 1) - L.depth_mm(k - 1, 1);
  return thick * 10000 * L.bulk_density(k, 1) * (1 - 0.01 * L.rock_pct(k, 1));
}

// Sums the nitrogen of the profile in kg/ha. Only the humus is stored as a percentage and needs
// the soil mass: 0.2 % of 133,000 kg is 266 kg/ha in layer 1. The loop ends at layer_count, so the
// spare row is not counted.
double profile_n(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  double n = 0;
  for (int k = 1; k <= s.hru_state.layer_count(1); ++k) {
    n += L.organic_n_pct(k, 1) * 0.01 * layer_mass_of(s, k) + L.fresh_organic_n(k, 1) +
         L.fertilizer_organic_n(k, 1) + L.sol_no3(k, 1) + L.nh4_kg_ha(k, 1);
  }
  return n;
}

// The phosphorus pools are added without conversion, unlike humus nitrogen. Layer 1 starts with
// 200 + 3 + 4 + 6 = 213.
double profile_p(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  double p = 0;
  for (int k = 1; k <= s.hru_state.layer_count(1); ++k) {
    p += L.sol_orgp(k, 1) + L.sol_fop(k, 1) + L.fertilizer_organic_p(k, 1) + L.solution_p(k, 1);
  }
  return p;
}

TEST(CarbonModel1Profile, NitrogenAndPhosphorusCloseEveryDay) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  double denitrified_total = 0;
  double fresh_n_sum = 0;
  for (int day = 1; day <= 400; ++day) {
    s->simulation_clock.day = day;
    // The sine peaks near day 191, when layer 1 reaches 24 degrees, and at the coldest falls to -4
    // there and -8 in layer 3. The run therefore passes through frozen and warm soil.
    const double season = std::sin(2 * M_PI * (day - 100) / 365.0);
    const bool wet = day % 40 < 6;
    for (int k = 1; k <= 3; ++k) {
      L.temperature_c(k, 1) = 12 + 14 * season - 2 * k;
      // On 6 days of every 40 the layers stand just below saturation, so denitrification can
      // occur. On the others the water steps from 0.2 to 1.1 times field capacity over a week.
      L.sol_st(k, 1) = wet ? L.sol_ul(k, 1) * 0.98 : L.sol_fc(k, 1) * (0.2 + 0.15 * (day % 7));
    }
    // The day's budget and the running total below must hold today's loss alone, so the value is
    // cleared before the call.
    s->hru_day.dnit_kg_ha = 0;
    const double ws_fresh_before = s->watershed_sums.min_from_fresh_org_n;
    const double n_before = profile_n(*s);
    const double p_before = profile_p(*s);
    cycle_soil_carbon_model1(*s, 1);
    denitrified_total += s->hru_day.dnit_kg_ha;
    fresh_n_sum += s->watershed_sums.min_from_fresh_org_n - ws_fresh_before;
    expect_budget_closes(Budget{
        .balance = "soil nitrogen",
        .entity = "HRU",
        .number = 1,
        .day = day,
        .terms = {{"humus, fresh and mineral before", n_before, BudgetSide::storage_before},
                  {"humus, fresh and mineral after", profile_n(*s), BudgetSide::storage_after},
                  {"denitrified", s->hru_day.dnit_kg_ha, BudgetSide::out}},
        // The fresh pools shrink by factors formed in single precision.
        .absolute_tolerance = 1e-7,
        .relative_tolerance = 1e-9});
    // Phosphorus has no outflow term: the model may only move it between the four pools summed by
    // profile_p.
    expect_budget_closes(
        Budget{.balance = "soil phosphorus",
               .entity = "HRU",
               .number = 1,
               .day = day,
               .terms = {{"pools before", p_before, BudgetSide::storage_before},
                         {"pools after", profile_p(*s), BudgetSide::storage_after}},
               .absolute_tolerance = 1e-7,
               .relative_tolerance = 1e-9});
    // The pools carry over, so one broken day would be followed by many more messages; the loop
    // stops at the first.
    if (::testing::Test::HasFailure()) break;
  }
  // Shows that the wet spells really removed nitrogen. Without it the nitrogen budget could close
  // with an outflow term that was zero throughout.
  EXPECT_GT(denitrified_total, 0.01);
  EXPECT_DOUBLE_EQ(s->watershed_sums.denitrification, 0.5 * denitrified_total);
  EXPECT_NE(fresh_n_sum, 0);
}

TEST(CarbonModel1Profile, CarbonClosesWithTheRespiredCarbonDayByDay) {
  // One layer's humus, residue carbon (43 % of the mass) and manure carbon
  // against the carbon respired, through a run of changing decomposition factors.
  Carbon1Pools p{.carbon_pct = 1.2,
                 .nitrogen_pct = 0.12,
                 .humus_p = 150,
                 .residue = 4000,
                 .residue_n = 40,
                 .residue_p = 4,
                 .manure_c = 300,
                 .manure_n = 30,
                 .manure_p = 6,
                 .nitrate = 10,
                 .ammonium = 2,
                 .labile_p = 8};
  auto carbon = [](const Carbon1Pools& q) {
    // Single-precision 0.43 is about 0.430000007. On 4000 kg of residue that differs from the
    // double by about 3e-5 kg, far more than the absolute tolerance of 1e-7, so the precision used
    // here matters.
    return q.carbon_pct * 0.01 * layer_mass + single(0.43f) * q.residue + q.manure_c;
  };
  for (int day = 1; day <= 300; ++day) {
    const double before = carbon(p);
    // The factor swings between about 0 and 1 with a period of some 126 days, so the budget is
    // tested on days of almost no decay as well as at full rate.
    const double f = 0.5 + 0.5 * std::sin(day / 20.0);
    const Carbon1Flows fl = decompose_carbon_model1_layer({.soil_mass_kg_ha = layer_mass,
                                                           .decomposition_factor = f,
                                                           .tillage_factor = day < 30 ? 1.0 : 0.0,
                                                           .clay_pct = 25,
                                                           .turnover_rate = 0.055,
                                                           .humification_factor = 1},
                                                          p);
    expect_budget_closes(Budget{.balance = "soil carbon",
                                .entity = "layer",
                                .number = 1,
                                .day = day,
                                .terms = {{"pools before", before, BudgetSide::storage_before},
                                          {"pools after", carbon(p), BudgetSide::storage_after},
                                          {"respired", fl.respired_c, BudgetSide::out}},
                                // The residue shrinks by a factor formed in single precision.
                                .absolute_tolerance = 1e-7,
                                .relative_tolerance = 1e-9});
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(CarbonModel1Profile, TheSurfaceLayerTakesItsFactorsFromTheLayerBelow) {
  struct Case {
    const char* what;
    int layers;
    double t1, t2;
    bool surface_transformed;
  };
  // Layer 1 is judged by layer 2; a one-layer profile by its own layer, never
  // by the spare row below it.
  const Case cases[] = {
      {"warm surface over frozen layer 2", 3, 20, -1, false},
      {"frozen surface over warm layer 2", 3, -1, 20, true},
      {"one layer, warm, spare row frozen", 1, 20, -1, true},
      {"one layer, frozen, spare row warm", 1, -1, 20, false},
  };
  for (const Case& c : cases) {
    auto s = profile_state(c.layers);
    hru_layer_state& L = s->hru_layer_state;
    for (int k = 1; k <= 4; ++k) {
      // With three layers, row 2 is the layer that decides for the surface; with one layer it is
      // the spare row. Giving it the opposite state to row 1 makes a reading of the wrong row
      // change the result.
      L.temperature_c(k, 1) = k == 1 ? c.t1 : k == 2 ? c.t2 : 15;
      // Field capacity everywhere rules out dryness as a reason to skip a layer, so temperature
      // alone decides.
      L.sol_st(k, 1) = L.sol_fc(k, 1);
    }
    const double c_pct = L.organic_carbon_pct(1, 1);
    cycle_soil_carbon_model1(*s, 1);
    // An exact comparison works here because a skipped layer is not written with a new value. Its
    // carbon then stays at 2 % of 133,000 kg, and the reported 2660 kg/ha is checked next.
    EXPECT_EQ(L.organic_carbon_pct(1, 1) != c_pct, c.surface_transformed) << c.what;
    // The surface layer's humus carbon is reported either way.
    EXPECT_NEAR(s->hru_state.CMUP(1), L.organic_carbon_pct(1, 1) * 0.01 * layer_mass_of(*s, 1),
                1e-9)
        << c.what;
  }
}

TEST(CarbonModel1Profile, NoSurfaceCarbonStopsTheDay) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  for (int k = 1; k <= 3; ++k) {
    L.temperature_c(k, 1) = 20;
    L.sol_st(k, 1) = L.sol_fc(k, 1);
  }
  L.organic_carbon_pct(1, 1) = 0;
  // The two totals start at a stale 5, so the zeros checked below must have been written by this
  // call.
  s->hru_state.CMUP(1) = 5;
  s->hru_state.CMTOT(1) = 5;
  const double c2 = L.organic_carbon_pct(2, 1);
  cycle_soil_carbon_model1(*s, 1);
  EXPECT_EQ(s->hru_state.CMUP(1), 0);
  EXPECT_EQ(s->hru_state.CMTOT(1), 0);
  // Layer 2 is warm and at field capacity and still has carbon, so its unchanged value shows that
  // the whole day stops, not just the surface layer.
  EXPECT_EQ(L.organic_carbon_pct(2, 1), c2);
}

TEST(CarbonModel1Profile, SaturationDenitrifiesAndWearsTheTillageFactor) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  for (int k = 1; k <= 3; ++k) {
    L.temperature_c(k, 1) = 20;
    L.sol_st(k, 1) = k == 3 ? L.sol_ul(k, 1) : L.sol_fc(k, 1);
  }
  const double nitrate3 = L.sol_no3(3, 1);
  cycle_soil_carbon_model1(*s, 1);
  // The saturated layer 3 loses 2 % of its tillage factor (0.5) and denitrifies;
  // layer 2 at field capacity, W / (Wp + Ul) = 30 / 47, loses 0.02 x 30 / 47 of it.
  EXPECT_NEAR(L.tillage_factor(3, 1), 0.5 * (1 - single(0.02f)), 1e-12);
  // The water in sol_st is counted above the wilting point, so W = 58 + 29 = 87 mm and Wp + Ul =
  // 29 + 107.3 = 136.3 mm, which is 30 / 47. The tolerance of 1e-12 is tight enough to tell
  // single-precision 0.02 from the double.
  EXPECT_NEAR(L.tillage_factor(2, 1), 0.5 * (1 - single(0.02f) * 30 / 47), 1e-12);
  EXPECT_GT(s->hru_day.dnit_kg_ha, 0);
  EXPECT_LT(L.sol_no3(3, 1), nitrate3);
  EXPECT_DOUBLE_EQ(s->watershed_sums.denitrification, 0.5 * s->hru_day.dnit_kg_ha);
}

}  // namespace
}  // namespace velk
