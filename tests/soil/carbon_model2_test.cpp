// Carbon model 2: its factors, the N limitation of the decomposition flows,
// the guarded empty pools, and the carbon, nitrogen and phosphorus budgets of
// a small profile day by day.
#include "soil/carbon_model2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

TEST(CarbonModel2Factors, TemperatureResponse) {
  // (0.000178122 - 3.5624e-6 T) (T + 5)^(8/3), with 5^(8/3) = 73.1004 and
  // 25^(8/3) = 5343.69.
  struct Case {
    double t_c;
    double expected;
  };
  const Case cases[] = {{-10, 0},     {-5, 0}, {0, 0.0130208}, {20, 0.571097},
                        {35, 1.0000}, {50, 0}, {60, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(compute_carbon_model2_temperature_factor(c.t_c), c.expected, 2e-4)
        << "T = " << c.t_c;
  }
}

TEST(CarbonModel2Factors, OxygenFactorOfDenitrification) {
  struct Case {
    double air_filled;
    double expected;
  };
  // 1 / ((D / 0.04)^5 + 1): 1 at 0, 1/2 at 0.04, 1/33 at 0.08.
  const Case cases[] = {{0, 1}, {0.04, 0.5}, {0.08, 1.0 / 33}};
  for (const Case& c : cases) {
    EXPECT_NEAR(denitrification_oxygen_factor(c.air_filled), c.expected, 1e-7)
        << "D = " << c.air_filled;
  }
  // 20 kg/ha of nitrate, rate 1.4, Fo 0.5, Ft 1, 2 % carbon: 20 (1 - e^-1.4).
  EXPECT_NEAR(denitrified_nitrate(20, 1.4, 0.5, 1, 2), 20 * (1 - std::exp(-1.4)), 1e-12);
}

TEST(CarbonModel2Factors, TillageAndDepthFactors) {
  struct TillCase {
    bool surface;
    double till_mm, top_mm, bottom_mm;
    double expected;
  };
  const TillCase till[] = {
      {true, 0, 0, 10, 1.6},         // the surface layer counts as tilled
      {false, 300, 10, 300, 1.6},    // wholly above the tillage depth
      {false, 150, 100, 300, 1.15},  // cut: 1 + 0.6 x 50 / 200
      {false, 100, 100, 300, 1},     // the depth at its top
      {false, 50, 100, 300, 1},      // below
  };
  for (const TillCase& c : till) {
    EXPECT_NEAR(carbon_model2_tillage_factor(c.surface, c.till_mm, c.top_mm, c.bottom_mm),
                c.expected, 1e-7)
        << c.till_mm << " mm over " << c.top_mm << "-" << c.bottom_mm;
  }
  // 1 - 0.4 Sd / (Sd / 2 + e^(18.4096 - 0.0118418 Sd)).
  struct DepthCase {
    double sd_mm;
    double expected;
  };
  const DepthCase depth[] = {{0, 1}, {1000, 0.669912}, {2000, 0.200004}};
  for (const DepthCase& c : depth) {
    EXPECT_NEAR(carbon_model2_depth_factor(c.sd_mm), c.expected, 1e-5) << "Sd = " << c.sd_mm;
  }
}

// A lower layer of 2,000,000 kg/ha of soil with litter whose carbon, lignin
// carbon and N are in step with its mass (42 % carbon).
Carbon2Pools lower_layer_pools() {
  Carbon2Pools p;
  p.structural = 1000;
  p.lignin = 150;
  p.structural_c = 420;
  p.lignin_c = 63;
  p.nonlignin_c = 357;
  p.structural_n = 4;
  p.metabolic = 500;
  p.metabolic_c = 210;
  p.metabolic_n = 12;
  p.biomass_c = 300;
  p.biomass_n = 30;
  p.slow_c = 20000;
  p.slow_n = 2000;
  p.passive_c = 30000;
  p.passive_n = 3000;
  p.nitrate = 10;
  p.ammonium = 2;
  p.labile_p = 5;
  p.humus_p = 400;
  p.fresh_p = 3;
  return p;
}

TEST(CarbonModel2Decomposition, ReleasingFlowsRunAtFullRateWhenTheOthersAreNLimited) {
  // No mineral N and a large metabolic litter almost without N: at Rb = 1/15
  // its 212.94 kg C decomposed would need 6.4 kg N, far more than the humus and
  // biomass release; it slows down. The slow humus, which releases more N
  // than its products need, still decomposes at its full rate.
  Carbon2Pools p = lower_layer_pools();
  p.metabolic = 10000;
  p.metabolic_c = 4200;
  p.metabolic_n = 0.001;
  p.structural_n = 0.001;
  p.nitrate = 0;
  p.ammonium = 0;
  const Carbon2Pools before = p;
  const Carbon2Flows f =
      decompose_carbon_model2_layer({.soil_mass_kg_ha = 2e6, .combined_factor = 1}, p);

  // Slow humus at its full rate 0.000548: 2000 x 0.000548 = 1.096 kg N released.
  EXPECT_NEAR(f.slow_n_released, 1.096, 1e-6);
  // All the surplus N is taken up: the mineral N stays at 0 and nothing is mineralised net.
  EXPECT_NEAR(f.net_mineralized_n, 0, 1e-9);
  EXPECT_NEAR(p.nitrate + p.ammonium, 0, 1e-9);
  const double metabolic_out = before.metabolic_c - p.metabolic_c;
  EXPECT_GT(metabolic_out, 0);
  EXPECT_LT(metabolic_out, 0.5 * 0.0507 * 4200);
}

TEST(CarbonModel2Decomposition, ImmobilisationBeyondTheNitrateEmptiesOnlyTheNitrate) {
  // The limited flows take all 3 kg/ha of mineral N: U = -3, more than the
  // 1 kg/ha of nitrate, so the nitrate ends at 1e-10, the ammonium keeps its
  // 2 kg/ha and the surplus reported is minus the nitrate.
  Carbon2Pools p = lower_layer_pools();
  p.structural_n = 0.001;
  p.metabolic_n = 0.001;
  p.biomass_n = 0;
  p.slow_n = 0;
  p.passive_n = 0;
  p.nitrate = 1;
  p.ammonium = 2;
  // A combined factor of 5 makes the demand (about 5 kg/ha) exceed the 3 kg/ha there are.
  const Carbon2Flows f =
      decompose_carbon_model2_layer({.soil_mass_kg_ha = 2e6, .combined_factor = 5}, p);
  EXPECT_NEAR(f.net_mineralized_n, -3, 1e-9);
  EXPECT_EQ(p.nitrate, single(1e-10f));
  EXPECT_EQ(p.ammonium, 2);
  EXPECT_EQ(f.n_surplus, -1);
}

TEST(CarbonModel2Decomposition, EmptyPoolsLeaveNoNaN) {
  struct Case {
    const char* what;
    Carbon2Pools pools;
    bool surface;
  };
  Carbon2Pools metabolic_mass_gone = lower_layer_pools();
  metabolic_mass_gone.metabolic = 0;
  const Case cases[] = {
      {"every pool empty, lower layer", Carbon2Pools{}, false},
      {"every pool empty, surface layer", Carbon2Pools{}, true},
      {"metabolic carbon without mass", metabolic_mass_gone, false},
  };
  for (const Case& c : cases) {
    Carbon2Pools p = c.pools;
    const Carbon2Flows f = decompose_carbon_model2_layer(
        {.surface_layer = c.surface, .soil_mass_kg_ha = 2e6, .combined_factor = 1}, p);
    const double values[] = {
        p.structural, p.structural_c, p.structural_n, p.lignin,    p.lignin_c,  p.nonlignin_c,
        p.metabolic,  p.metabolic_c,  p.metabolic_n,  p.biomass_c, p.biomass_n, p.slow_c,
        p.slow_n,     p.passive_c,    p.passive_n,    p.nitrate,   p.ammonium,  p.labile_p,
        p.humus_p,    p.fresh_p,      f.respired_c};
    for (std::size_t i = 0; i < std::size(values); ++i) {
      EXPECT_TRUE(std::isfinite(values[i])) << c.what << ", value " << i;
      EXPECT_GE(values[i], 0 - 1e-12) << c.what << ", value " << i;
    }
    EXPECT_TRUE(std::isfinite(f.n_surplus)) << c.what;
  }
  // The metabolic carbon that decomposes leaves the litter even when its mass is gone.
  Carbon2Pools p = metabolic_mass_gone;
  decompose_carbon_model2_layer({.soil_mass_kg_ha = 2e6, .combined_factor = 1}, p);
  EXPECT_LT(p.metabolic_c, metabolic_mass_gone.metabolic_c);
}

TEST(CarbonModel2Decomposition, LitterCarbonClosesWhenItsLigninCarbonRunsOut) {
  // Lignin mass without lignin carbon: the lignin share of the structural
  // decomposition finds no carbon, and the structural carbon gives up only
  // the carbon that is respired or moved on.
  struct Case {
    const char* what;
    double lignin_c;
  };
  const Case cases[] = {{"lignin carbon in step with the lignin", 63},
                        {"lignin carbon used up", 1e-10},
                        {"lignin carbon below one day's share", 0.05}};
  for (const Case& c : cases) {
    Carbon2Pools p = lower_layer_pools();
    p.lignin_c = c.lignin_c;
    auto carbon = [](const Carbon2Pools& q) {
      return q.structural_c + q.metabolic_c + q.biomass_c + q.slow_c + q.passive_c;
    };
    const double before = carbon(p);
    const Carbon2Flows f =
        decompose_carbon_model2_layer({.soil_mass_kg_ha = 2e6, .combined_factor = 1}, p);
    expect_budget_closes(Budget{.balance = std::string_view(c.what),
                                .entity = "layer",
                                .number = 1,
                                .day = 1,
                                .terms = {{"pools before", before, BudgetSide::storage_before},
                                          {"pools after", carbon(p), BudgetSide::storage_after},
                                          {"respired", f.respired_c, BudgetSide::out}},
                                .absolute_tolerance = 1e-9});
  }
}

// One HRU of three layers (bottoms 10, 300, 800 mm) holding carbon model 2 pools.
std::unique_ptr<ModelState> profile_state() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 4});
  s->basin_parameters.carbon_model = 2;
  hru_state& h = s->hru_state;
  h.layer_count(1) = 3;
  h.watershed_fraction(1) = 1;
  h.denitrification_rate_exp(1) = 1.4;
  s->simulation_clock.year_index = 1;
  hru_layer_state& L = s->hru_layer_state;
  const double bottoms[] = {10, 300, 800};
  for (int k = 1; k <= 3; ++k) {
    L.depth_mm(k, 1) = bottoms[k - 1];
    L.bulk_density(k, 1) = 1.4;
    L.clay_pct(k, 1) = 20;
    L.sand_pct(k, 1) = 40;
    L.porosity(k, 1) = 0.47;
    const double thick = k == 1 ? 10 : bottoms[k - 1] - bottoms[k - 2];
    L.wilting_point_mm(k, 1) = 0.1 * thick;
    L.sol_fc(k, 1) = 0.2 * thick;
    L.sol_ul(k, 1) = 0.37 * thick;
    const Carbon2Pools p = lower_layer_pools();
    const double share = k == 1 ? 2.0 : 1.0 / k;  // more litter near the top
    L.sol_LS(k, 1) = p.structural * share;
    L.structural_lignin(k, 1) = p.lignin * share;
    L.sol_LSC(k, 1) = p.structural_c * share;
    L.structural_lignin_c(k, 1) = p.lignin_c * share;
    L.structural_nonlignin_c(k, 1) = p.nonlignin_c * share;
    L.sol_LSN(k, 1) = p.structural_n * share;
    L.sol_LM(k, 1) = p.metabolic * share;
    L.sol_LMC(k, 1) = p.metabolic_c * share;
    L.sol_LMN(k, 1) = p.metabolic_n * share;
    L.sol_BMC(k, 1) = p.biomass_c;
    L.sol_BMN(k, 1) = p.biomass_n;
    L.sol_HSC(k, 1) = p.slow_c;
    L.sol_HSN(k, 1) = p.slow_n;
    L.sol_HPC(k, 1) = p.passive_c;
    L.sol_HPN(k, 1) = p.passive_n;
    L.sol_no3(k, 1) = p.nitrate;
    L.nh4_kg_ha(k, 1) = p.ammonium;
    L.solution_p(k, 1) = p.labile_p;
    L.sol_orgp(k, 1) = p.humus_p;
    L.sol_fop(k, 1) = p.fresh_p;
    L.sol_rsd(k, 1) = L.sol_LS(k, 1) + L.sol_LM(k, 1);
    L.organic_carbon_pct(k, 1) = 1.5;
  }
  return s;
}

struct ProfileTotals {
  double c = 0;
  double n = 0;
  double p = 0;
};

ProfileTotals profile_totals(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  ProfileTotals t;
  for (int k = 1; k <= s.hru_state.layer_count(1); ++k) {
    t.c += L.sol_LSC(k, 1) + L.sol_LMC(k, 1) + L.sol_BMC(k, 1) + L.sol_HSC(k, 1) + L.sol_HPC(k, 1);
    t.n += L.sol_LSN(k, 1) + L.sol_LMN(k, 1) + L.sol_BMN(k, 1) + L.sol_HSN(k, 1) + L.sol_HPN(k, 1) +
           L.sol_no3(k, 1) + L.nh4_kg_ha(k, 1);
    t.p += L.solution_p(k, 1) + L.sol_orgp(k, 1) + L.sol_fop(k, 1);
  }
  return t;
}

TEST(CarbonModel2Profile, CarbonNitrogenAndPhosphorusCloseEveryDay) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  hru_state& h = s->hru_state;
  double denitrified_total = 0;
  double most_carbon = 0;
  for (int day = 1; day <= 400; ++day) {
    s->simulation_clock.day = day;
    // Seasons of soil temperature; wet spells that fill the pores (and
    // denitrify), dry spells, and a tillage in effect for 30 days from day 100.
    const double season = std::sin(2 * M_PI * (day - 100) / 365.0);
    const bool wet = day % 40 < 6;
    for (int k = 1; k <= 3; ++k) {
      L.temperature_c(k, 1) = 12 + 14 * season - 2 * k;
      L.sol_st(k, 1) = wet ? L.sol_ul(k, 1) * 0.98 : L.sol_fc(k, 1) * (0.2 + 0.15 * (day % 7));
    }
    h.tillage_effect_flag(1) = day >= 100 && day < 130 ? 1 : 0;
    h.days_since_tillage(1) = day - 100;
    h.tillage_depth_mm(1) = 150;
    s->hru_day.dnit_kg_ha = 0;
    h.rspc(1) = 0;

    const ProfileTotals before = profile_totals(*s);
    cycle_soil_carbon_model2(*s, 1);
    const ProfileTotals after = profile_totals(*s);
    denitrified_total += s->hru_day.dnit_kg_ha;
    most_carbon = std::max(most_carbon, h.CMTOT(1));

    expect_budget_closes(Budget{.balance = "soil carbon",
                                .entity = "HRU",
                                .number = 1,
                                .day = day,
                                .terms = {{"pools before", before.c, BudgetSide::storage_before},
                                          {"pools after", after.c, BudgetSide::storage_after},
                                          {"respired", h.rspc(1), BudgetSide::out}},
                                .absolute_tolerance = 1e-7});
    expect_budget_closes(
        Budget{.balance = "soil nitrogen",
               .entity = "HRU",
               .number = 1,
               .day = day,
               .terms = {{"organic and mineral before", before.n, BudgetSide::storage_before},
                         {"organic and mineral after", after.n, BudgetSide::storage_after},
                         {"denitrified", s->hru_day.dnit_kg_ha, BudgetSide::out}},
               .absolute_tolerance = 1e-7});
    expect_budget_closes(Budget{.balance = "soil phosphorus",
                                .entity = "HRU",
                                .number = 1,
                                .day = day,
                                .terms = {{"pools before", before.p, BudgetSide::storage_before},
                                          {"pools after", after.p, BudgetSide::storage_after}},
                                // The fresh P splits 0.8 : 0.2 in single precision.
                                .absolute_tolerance = 1e-7});
    if (::testing::Test::HasFailure()) break;
  }
  // The run went through warm, wet days that denitrify and decompose.
  EXPECT_GT(denitrified_total, 0.01);
  EXPECT_GT(most_carbon, 0);
}

TEST(CarbonModel2Profile, AFrozenOrDryLayerKeepsItsPoolsAndIsLeftOutOfTheTotals) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  for (int k = 1; k <= 3; ++k) {
    L.temperature_c(k, 1) = 15;
    L.sol_st(k, 1) = L.sol_fc(k, 1);
  }
  L.temperature_c(1, 1) = 0;  // frozen surface
  L.sol_st(3, 1) = 0;         // dry bottom
  const double surface_c = L.sol_LSC(1, 1);
  const double bottom_n = L.sol_HSN(3, 1);
  s->hru_state.CMUP(1) = 123;
  cycle_soil_carbon_model2(*s, 1);
  EXPECT_EQ(L.sol_LSC(1, 1), surface_c);
  EXPECT_EQ(L.sol_HSN(3, 1), bottom_n);
  EXPECT_EQ(s->hru_state.CMUP(1), 0);
  // Only layer 2 counts: its carbon as a percentage of its 290 mm of soil, back in kg/ha.
  const double mass2 = 290 * 10000 * 1.4;
  EXPECT_NEAR(s->hru_state.CMTOT(1), L.organic_carbon_pct(2, 1) * mass2 * 0.01, 1e-6);
  EXPECT_NEAR(
      s->hru_state.CMTOT(1),
      L.sol_LSC(2, 1) + L.sol_LMC(2, 1) + L.sol_BMC(2, 1) + L.sol_HSC(2, 1) + L.sol_HPC(2, 1),
      1e-6);
}

TEST(CarbonModel2Profile, AOneLayerProfileTakesItsDepthFactorFromItself) {
  // The spare row below a one-layer profile holds a depth that would make the
  // depth factor 0.2; the layer pairs its 10 mm with itself (factor about 1).
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  s->hru_state.layer_count(1) = 1;
  L.depth_mm(2, 1) = 1990;
  L.temperature_c(1, 1) = 35;
  L.sol_st(1, 1) = L.sol_fc(1, 1);
  const double slow_c = L.sol_HSC(1, 1);
  const double slow_n = L.sol_HSN(1, 1);
  cycle_soil_carbon_model2(*s, 1);
  // Fw = 1, Ft = 1, Fd(20 mm) = 0.99999: slow humus at 0.000548 x 0.9 x Fd.
  const double cu = slow_c * single(0.000548f) * single(0.9f) * carbon_model2_depth_factor(20);
  EXPECT_NEAR(carbon_model2_depth_factor(20), 1, 1e-5);
  // Its N release is the same share of its N.
  EXPECT_NEAR(s->hru_day.a_sn_kg_ha, slow_n * cu / slow_c, 1e-5);
}

TEST(CarbonModel2Profile, SkippedYearsTransformButSumNothing) {
  auto s = profile_state();
  hru_layer_state& L = s->hru_layer_state;
  for (int k = 1; k <= 3; ++k) {
    L.temperature_c(k, 1) = 20;
    L.sol_st(k, 1) = L.sol_ul(k, 1);  // saturated: denitrifies
  }
  s->run_control.skip_years = 1;
  const double slow_c = L.sol_HSC(2, 1);
  cycle_soil_carbon_model2(*s, 1);
  EXPECT_LT(L.sol_HSC(2, 1), slow_c);
  EXPECT_EQ(s->hru_day.a_mn_kg_ha, 0);
  EXPECT_EQ(s->hru_day.f_mn_kg_ha, 0);
  EXPECT_EQ(s->watershed_sums.min_from_fresh_org_n, 0);
  // Denitrification counts in every year.
  EXPECT_GT(s->hru_day.dnit_kg_ha, 0);
  EXPECT_DOUBLE_EQ(s->watershed_sums.denitrification, s->hru_day.dnit_kg_ha);
}

}  // namespace
}  // namespace velk
