// The nitrogen and phosphorus of an HRU's soil profile close day by day while
// the static carbon model mineralises, the ammonium nitrifies and volatilises
// and the mineral P pools exchange, over a year of changing temperature and
// water with fertilizer and residue added now and then.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "soil/mineral_phosphorus.h"
#include "soil/nitrification.h"
#include "soil/static_carbon.h"

namespace velk {
namespace {

struct Scenario {
  const char* name;
  std::int32_t layers;
  bool fixed_sorption;
};

class SoilNutrientBudget : public ::testing::TestWithParam<Scenario> {};

// Sums the five nitrogen pools of rows 1 to layers. Ammonium and nitrate are both in the sum, so
// nitrogen that mineralises or nitrifies moves between its terms and cancels; a fall over the day
// is what left the profile.
double profile_nitrogen(const ModelState& s, std::int32_t j, std::int32_t layers) {
  const hru_layer_state& l = s.hru_layer_state;
  double n = 0;
  for (std::int32_t k = 1; k <= layers; ++k) {
    n += l.active_organic_n(k, j) + l.stable_organic_n(k, j) + l.fresh_organic_n(k, j) +
         l.sol_no3(k, j) + l.nh4_kg_ha(k, j);
  }
  return n;
}

// Mineral and organic pools together, so exchange between them leaves the sum as it was. The
// budget gives phosphorus no way out, hence the sums before and after a day must agree within the
// tolerance.
double profile_phosphorus(const ModelState& s, std::int32_t j, std::int32_t layers) {
  const hru_layer_state& l = s.hru_layer_state;
  double p = 0;
  for (std::int32_t k = 1; k <= layers; ++k) {
    p += l.solution_p(k, j) + l.active_mineral_p(k, j) + l.stable_mineral_p(k, j) +
         l.sol_orgp(k, j) + l.sol_fop(k, j);
  }
  return p;
}

TEST_P(SoilNutrientBudget, ProfileNitrogenAndPhosphorusCloseEveryDay) {
  const Scenario sc = GetParam();
  constexpr std::int32_t j = 1;
  // Four rows are allocated and filled whatever the scenario simulates, so a shorter soil has live
  // values below it that a routine running too deep would change.
  auto state = testing::small_state({.hrus = 1, .layers = 4, .plants = 1});
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  h.layer_count(j) = sc.layers;
  h.watershed_fraction(j) = 1;
  h.humus_mineralization_rate(j) = 0.0003;
  h.denitrification_rate_exp(j) = 1.4;
  h.denitrification_water_threshold(j) = 0.6;
  h.phosphorus_availability_index(j) = 0.4;
  h.land_cover(j) = 1;
  s.plant_db_record.residue_decomposition_coef(1) = 0.05;
  s.basin_parameters.active_humus_fraction = single(0.02f);
  s.basin_parameters.min_residue_decay = single(0.01f);
  s.basin_parameters.retention_adjust_coef = 0.3;
  s.simulation_clock.year_index = 1;
  s.run_control.skip_years = 0;
  const double bottoms[] = {10, 300, 800, 1500};
  for (std::int32_t k = 1; k <= 4; ++k) {
    l.depth_mm(k, j) = bottoms[k - 1];
    // Layer thickness is the difference of two bottoms: row 2 has 300 - 10 = 290 mm and 0.45 x 290
    // = 130.5 mm of pores. For the first row the test on k keeps bottoms[-1] from being read.
    l.pore_volume_mm(k, j) = 0.45 * (bottoms[k - 1] - (k == 1 ? 0 : bottoms[k - 2]));
    l.sol_fc(k, j) = 0.5 * l.pore_volume_mm(k, j);
    l.soil_mass_kg_ha(k, j) = 14000 * (bottoms[k - 1] - (k == 1 ? 0 : bottoms[k - 2]));
    l.clay_pct(k, j) = 10.0 * k;
    l.organic_carbon_pct(k, j) = 2.0 / k;
    l.soil_row14_p_input(k, j) = 5;
    l.active_organic_n(k, j) = 40.0 / k;
    l.stable_organic_n(k, j) = 1500.0 / k;
    l.sol_orgp(k, j) = 120.0 / k;
    l.sol_no3(k, j) = 8;
    l.nh4_kg_ha(k, j) = 2;
    l.solution_p(k, j) = 6;
    l.active_mineral_p(k, j) = 9;
    l.stable_mineral_p(k, j) = 36;
    if (k <= 2) {
      l.sol_rsd(k, j) = 2000;
      l.fresh_organic_n(k, j) = 30;
      l.sol_fop(k, j) = 4;
    }
  }

  // Nitrified nitrogen is added up just to show that the process ran; it goes from ammonium to
  // nitrate inside the profile and is no term of the budget.
  double nitrified = 0;
  double volatilized = 0;
  double denitrified = 0;
  for (std::int32_t day = 1; day <= 365; ++day) {
    s.simulation_clock.day_of_year = day;
    // Zero on day 100 and highest about day 191. The swing shrinks with depth: row 1 runs from -6
    // to 22 degrees, row 4 from 0 to 16.
    const double season = std::sin(2 * std::numbers::pi * (day - 100) / 365.0);
    for (std::int32_t k = 1; k <= 4; ++k) {
      l.temperature_c(k, j) = 8 + (16 - 2 * k) * season;
      // Soil water swings from dry to above field capacity, wettest in spring.
      l.sol_st(k, j) = l.sol_fc(k, j) * (0.2 + std::fabs(std::sin(day / (11.0 + k))));
    }
    // Fertilizer ammonium and residue now and then, before the day's pools are taken.
    if (day % 60 == 0) {
      // These 55 kg/ha of nitrogen and 2 kg/ha of phosphorus have to be in the opening sums; added
      // later they would show as a gain with no source.
      l.nh4_kg_ha(1, j) += 40;
      l.sol_rsd(1, j) += 1500;
      l.fresh_organic_n(1, j) += 15;
      l.sol_fop(1, j) += 2;
    }
    const double n_before = profile_nitrogen(s, j, sc.layers);
    const double p_before = profile_phosphorus(s, j, sc.layers);
    // The loss terms must hold this day alone, since the budget compares one day's pools. NIT and
    // VOL live in another record than dnit_kg_ha and are zeroed by hand.
    s.hru_day.clear();
    h.NIT(j) = 0;
    h.VOL(j) = 0;

    mineralize_nutrients_static_carbon(s, j);
    nitrify_and_volatilize_ammonium(s, j);
    if (sc.fixed_sorption) {
      cycle_mineral_phosphorus_fixed_sorption(s, j);
    } else {
      cycle_mineral_phosphorus_dynamic_sorption(s, j);
    }

    using testing::BudgetSide;
    // Floors that lift an exhausted pool to 1e-6 kg/ha may add a few millionths.
    testing::expect_budget_closes(
        {.balance = "soil nitrogen",
         .entity = "HRU",
         .number = j,
         .day = day,
         .terms = {{"pools_before", n_before, BudgetSide::storage_before},
                   {"volatilized", h.VOL(j), BudgetSide::out},
                   {"denitrified", s.hru_day.dnit_kg_ha, BudgetSide::out},
                   {"pools_after", profile_nitrogen(s, j, sc.layers), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-5});
    testing::expect_budget_closes(
        {.balance = "soil phosphorus",
         .entity = "HRU",
         .number = j,
         .day = day,
         .terms = {{"pools_before", p_before, BudgetSide::storage_before},
                   {"pools_after", profile_phosphorus(s, j, sc.layers), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-5});
    for (std::int32_t k = 1; k <= sc.layers; ++k) {
      // A negative pool could be offset by another in the sums and still close the budget, so
      // these are tested one by one.
      for (const double pool : {l.solution_p(k, j), l.active_mineral_p(k, j),
                                l.stable_mineral_p(k, j), l.sol_no3(k, j), l.nh4_kg_ha(k, j)}) {
        ASSERT_GE(pool, 0) << "HRU " << j << " layer " << k << " day " << day;
      }
    }
    nitrified += h.NIT(j);
    volatilized += h.VOL(j);
    denitrified += s.hru_day.dnit_kg_ha;
    if (::testing::Test::HasFailure()) break;
  }
  // The year moved nitrogen by every path the budget counts.
  EXPECT_GT(nitrified, 10);
  EXPECT_GT(volatilized, 0);
  EXPECT_GT(denitrified, 0);
  // Row 2 below a one-layer soil is never touched.
  if (sc.layers == 1) {
    // Exact equality, because the row began at 8 and a one-layer run must neither add nitrate to
    // it nor draw any from it.
    EXPECT_EQ(l.sol_no3(2, j), 8);
  }
}

// The generator turns Scenario::name into the test's suffix, so the names must be unique and hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(StaticCarbon, SoilNutrientBudget,
                         ::testing::Values(Scenario{"ThreeLayersFixedSorption", 3, true},
                                           Scenario{"ThreeLayersDailySorption", 3, false},
                                           Scenario{"OneLayerDailySorption", 1, false},
                                           Scenario{"FourLayersFixedSorption", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
