// Grazing removes, tramples and returns the plant's biomass and nutrients day
// by day; burning keeps a fraction of the biomass, residue and top-layer
// organic pools.
#include "crop/burning_grazing.h"

#include <gtest/gtest.h>

#include "core/single.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// One pasture HRU of 2000 kg/ha biomass (60 kg/ha N, 9 kg/ha P) grazed
// down to at least 500 kg/ha: 300 kg/ha eaten, 100 kg/ha trampled and
// 50 kg/ha of manure (row 1) a day.
std::unique_ptr<ModelState> grazed_pasture() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1});
  hru_state& h = s->hru_state;
  hru_layer_state& L = s->hru_layer_state;
  fertilizer_db_record& f = s->fertilizer_db_record;
  f.mineral_n_fraction(1) = 0.02;
  f.ammonium_fraction(1) = 0.3;
  f.organic_n_fraction(1) = 0.03;
  f.mineral_p_fraction(1) = 0.01;
  f.organic_p_fraction(1) = 0.005;
  h.bio_ms(1) = 2000;
  h.plant_n_kg_ha(1) = 60;
  h.plant_p_kg_ha(1) = 9;
  h.optimal_plant_n_fraction(1) = 0.02;
  h.optimal_plant_p_fraction(1) = 0.003;
  h.LAI(1) = 3;
  h.phuacc(1) = 0.5;
  h.graze_min_biomass_kg_ha(1) = 500;
  h.graze_eat_kg_ha(1) = 300;
  h.graze_trample_kg_ha(1) = 100;
  h.graze_manure_kg_ha(1) = 50;
  h.graze_manure_id(1) = 1;
  h.graze_days(1) = 10;
  h.graze_day_counter(1) = 1;
  h.graze_active(1) = 1;
  h.rotation_index(1) = 1;
  L.sol_rsd(1, 1) = 1000;
  s->simulation_clock.year_index = 2;
  s->run_control.skip_years = 1;
  return s;
}

double soil_n(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  return L.fresh_organic_n(1, 1) + L.sol_no3(1, 1) + L.nh4_kg_ha(1, 1) +
         L.fertilizer_organic_n(1, 1);
}

double soil_p(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  return L.sol_fop(1, 1) + L.solution_p(1, 1) + L.fertilizer_organic_p(1, 1);
}

TEST(Grazing, DayKeepsBiomassNitrogenAndPhosphorus) {
  for (std::int32_t model : {0, 1}) {
    SCOPED_TRACE(model);
    auto s = grazed_pasture();
    s->basin_parameters.carbon_model = model;
    hru_state& h = s->hru_state;
    const double n_before = h.plant_n_kg_ha(1) + soil_n(*s);
    const double p_before = h.plant_p_kg_ha(1) + soil_p(*s);
    graze_daily(*s, 1);
    // 300 kg/ha eaten take 6 kg/ha N and 0.9 kg/ha P; 100 kg/ha trampled
    // take 2 and 0.3 into the soil; the manure brings 2.5 kg/ha N and
    // 0.75 kg/ha P.
    EXPECT_DOUBLE_EQ(h.bio_ms(1), 1600);
    EXPECT_DOUBLE_EQ(s->hru_layer_state.sol_rsd(1, 1), 1100);
    EXPECT_DOUBLE_EQ(h.plant_n_kg_ha(1), 52);
    EXPECT_NEAR(h.plant_p_kg_ha(1), 7.8, 1e-12);
    EXPECT_DOUBLE_EQ(s->hru_day.ngrz_kg_ha, 2.5);
    EXPECT_DOUBLE_EQ(s->hru_day.pgrz_kg_ha, 0.75);
    EXPECT_DOUBLE_EQ(h.LAI(1), 2.4);
    EXPECT_DOUBLE_EQ(h.phuacc(1), 0.4);
    EXPECT_DOUBLE_EQ(s->hru_planting.yield_sum_kg_ha(1, 1), 400);
    EXPECT_EQ(h.graze_active(1), 1);
    testing::expect_budget_closes(Budget{
        .balance = "grazed biomass",
        .entity = "HRU",
        .number = 1,
        .terms = {{"biomass_before", 2000, BudgetSide::storage_before},
                  {"biomass_after", h.bio_ms(1), BudgetSide::storage_after},
                  {"residue_before", 1000, BudgetSide::storage_before},
                  {"residue_after", s->hru_layer_state.sol_rsd(1, 1), BudgetSide::storage_after},
                  {"eaten", 300, BudgetSide::out}},
    });
    testing::expect_budget_closes(Budget{
        .balance = "grazing nitrogen",
        .entity = "HRU",
        .number = 1,
        .terms = {{"plant_and_soil_before", n_before, BudgetSide::storage_before},
                  {"plant_and_soil_after", h.plant_n_kg_ha(1) + soil_n(*s),
                   BudgetSide::storage_after},
                  {"manure", s->hru_day.ngrz_kg_ha, BudgetSide::in},
                  {"eaten", 0.02 * 300, BudgetSide::out}},
        .absolute_tolerance = 1e-12,
    });
    testing::expect_budget_closes(Budget{
        .balance = "grazing phosphorus",
        .entity = "HRU",
        .number = 1,
        .terms = {{"plant_and_soil_before", p_before, BudgetSide::storage_before},
                  {"plant_and_soil_after", h.plant_p_kg_ha(1) + soil_p(*s),
                   BudgetSide::storage_after},
                  {"manure", s->hru_day.pgrz_kg_ha, BudgetSide::in},
                  {"eaten", 0.003 * 300, BudgetSide::out}},
        .absolute_tolerance = 1e-12,
    });
  }
}

TEST(Grazing, LitterModelCountsEatenAndTrampledMass) {
  auto s = grazed_pasture();
  s->basin_parameters.carbon_model = 2;
  graze_daily(*s, 1);
  const hru_layer_state& L = s->hru_layer_state;
  // 300 kg/ha eaten are emitted; the 100 kg/ha trampled go into residue and
  // into the litter pools with the manure's organic matter.
  EXPECT_DOUBLE_EQ(s->hru_state.emitc(1), 300);
  EXPECT_DOUBLE_EQ(s->hru_state.rsdc(1), 100);
  EXPECT_NEAR(L.sol_LM(1, 1) + L.sol_LS(1, 1), 100 + 50, 1e-4);
  EXPECT_DOUBLE_EQ(L.fresh_organic_n(1, 1), L.sol_LSN(1, 1) + L.sol_LMN(1, 1));
  EXPECT_DOUBLE_EQ(s->hru_state.bio_ms(1), 1600);
}

// The trampled biomass enters the litter in single precision: 100 kg/ha
// trampled with 2 kg/ha of N at heat-unit fraction 0.5 (G = 0.1 x 100 x 0.5 /
// (0.5 + e^1.504) = 1.0, r = 0.5, K = 0.7 at its cap). The available
// nitrogen A = 2 + 0.05 x 100 of nitrate is held in single precision as
// exactly 7 (7.0000000745 in double), and the nitrate keeps 0.949999988079071
// of itself (1 - 0.05 in single precision), not 0.9499999992549419.
TEST(Grazing, TrampledLitterSplitInSinglePrecision) {
  auto s = grazed_pasture();
  s->basin_parameters.carbon_model = 2;
  hru_state& h = s->hru_state;
  hru_layer_state& L = s->hru_layer_state;
  h.graze_eat_kg_ha(1) = 0;
  h.graze_manure_kg_ha(1) = 0;
  L.sol_no3(1, 1) = 100;
  graze_daily(*s, 1);
  ASSERT_DOUBLE_EQ(h.bio_ms(1), 1900);
  const double structural_need = single(0.42f) * (1 - single(0.7f)) * 100 * 0.006666666666666667;
  EXPECT_DOUBLE_EQ(L.sol_no3(1, 1), 100 * 0.949999988079071);
  EXPECT_DOUBLE_EQ(L.sol_LMN(1, 1), 7 - structural_need);
  EXPECT_DOUBLE_EQ(L.sol_LSN(1, 1), structural_need);
  EXPECT_DOUBLE_EQ(L.sol_LM(1, 1), single(0.7f) * 100);
}

TEST(Grazing, BiomassNearItsMinimum) {
  struct Case {
    const char* name;
    double biomass, least, after, residue_after;
    double lai_after;
  };
  const Case cases[] = {
      // Nothing above the minimum: nothing eaten, trampled or deposited.
      {"at the minimum", 500, 500, 500, 1000, 3},
      // 600 eaten down to 500: nothing is left to trample.
      {"eaten down to the minimum", 600, 500, 500, 1000, 3 * 500.0 / 600},
      // 0.8 kg/ha above a minimum of 0.2: too little to keep leaf area.
      {"too little to keep leaves", 0.8, 0.2, 0.2, 1000, single(0.05f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = grazed_pasture();
    s->hru_state.bio_ms(1) = c.biomass;
    s->hru_state.graze_min_biomass_kg_ha(1) = c.least;
    graze_daily(*s, 1);
    EXPECT_DOUBLE_EQ(s->hru_state.bio_ms(1), c.after);
    EXPECT_DOUBLE_EQ(s->hru_layer_state.sol_rsd(1, 1), c.residue_after);
    EXPECT_DOUBLE_EQ(s->hru_state.LAI(1), c.lai_after);
    EXPECT_DOUBLE_EQ(s->hru_day.ngrz_kg_ha, c.biomass > c.least ? 2.5 : 0);
  }
}

TEST(Grazing, EndsOnItsLastDay) {
  struct Case {
    std::int32_t days, counter;
    std::int32_t active_after;
  };
  // The operation grazes with counter 0, the land phase counts the day
  // before it grazes: a grazing of 1 day ends at the land phase's call on the
  // operation's day (counter 1), one of 0 days at the operation's own call.
  // Fewer than 0 days would never reach the counter: it ends at once.
  const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 0, 0}, {3, 2, 1}, {3, 3, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    auto s = grazed_pasture();
    s->hru_state.graze_days(1) = c.days;
    s->hru_state.graze_day_counter(1) = c.counter;
    graze_daily(*s, 1);
    EXPECT_EQ(s->hru_state.graze_active(1), c.active_after) << c.days << " " << c.counter;
  }
}

TEST(Grazing, NoManureRowDepositsNothing) {
  auto s = grazed_pasture();
  s->hru_state.graze_manure_id(1) = 0;
  graze_daily(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_state.bio_ms(1), 1600);
  EXPECT_EQ(s->hru_layer_state.sol_no3(1, 1), 0);
  EXPECT_EQ(s->hru_day.ngrz_kg_ha, 0);
}

TEST(Burning, KeepsTheRemainingFraction) {
  for (const double kept : {0.0, 0.3, 1.0}) {
    SCOPED_TRACE(kept);
    auto s = testing::small_state({.hrus = 1, .subbasins = 1});
    hru_state& h = s->hru_state;
    hru_layer_state& L = s->hru_layer_state;
    h.bio_ms(1) = 1000;
    h.plant_n_kg_ha(1) = 50;
    h.plant_p_kg_ha(1) = 10;
    L.sol_rsd(1, 1) = 2000;
    L.fresh_organic_n(1, 1) = 20;
    L.active_organic_n(1, 1) = 100;
    L.stable_organic_n(1, 1) = 400;
    L.sol_orgp(1, 1) = 30;
    s->current_operation.burn_remaining_fraction = kept;
    burn_residue_and_biomass(*s, 1);
    const double c = single(static_cast<float>(kept));
    EXPECT_DOUBLE_EQ(h.bio_ms(1), 1000 * c);
    EXPECT_DOUBLE_EQ(h.plant_n_kg_ha(1), 50 * c);
    EXPECT_NEAR(h.plant_p_kg_ha(1), 10 * c, 1e-6);
    EXPECT_DOUBLE_EQ(L.sol_rsd(1, 1), 2000 * c);
    EXPECT_DOUBLE_EQ(L.active_organic_n(1, 1), 100 * c);
    EXPECT_DOUBLE_EQ(L.stable_organic_n(1, 1), 400 * c);
    // The burnt plant phosphorus stays in the soil's organic phosphorus.
    EXPECT_DOUBLE_EQ(h.plant_p_kg_ha(1) + L.sol_orgp(1, 1), 40);
    EXPECT_EQ(h.emitc(1), 0);  // counted under the litter carbon model only
  }
}

TEST(Burning, LitterModelCountsTheBurntMass) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1});
  s->basin_parameters.carbon_model = 2;
  s->hru_state.bio_ms(1) = 1000;
  s->hru_layer_state.sol_rsd(1, 1) = 2000;
  s->hru_layer_state.sol_LM(1, 1) = 800;
  s->current_operation.burn_remaining_fraction = 0.5;
  burn_residue_and_biomass(*s, 1);
  // (1000 residue + 500 biomass left) x 0.5.
  EXPECT_DOUBLE_EQ(s->hru_state.emitc(1), 750);
  EXPECT_DOUBLE_EQ(s->hru_layer_state.sol_LM(1, 1), 400);
}

}  // namespace
}  // namespace velk
