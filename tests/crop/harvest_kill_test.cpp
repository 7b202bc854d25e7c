/*
 * Checks how the biomass, nitrogen and phosphorus of a harvested or killed plant are shared
 * between the yield, the soil layers and what stays standing. Each test starts from the one-HRU
 * plant built by plant_state, changes the few fields its case depends on, runs one routine and
 * reads the results back from the same ModelState. The first two tests pin down the root fractions
 * by layer. Where roots are buried, the later tests depend on those fractions, so their tolerances
 * are multiples of the root part. The litter split and the nutrient budgets of a harvest that
 * leaves the plant growing come last.
 */
#include "crop/harvest_kill.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crop/residue_roots.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

// One HRU of three layers (bottoms 100, 400, 1000 mm) growing land cover 1.
std::unique_ptr<ModelState> plant_state(double biomass) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 3});
  hru_state& h = s->hru_state;
  const double bottoms[] = {100, 400, 1000};
  // Layers and HRUs count from 1 in the tables and from 0 in the C++ array, hence k - 1. The root
  // depth of 600 mm set below ends in layer 3, between 400 and 1000 mm.
  for (int k = 1; k <= 3; ++k) s->hru_layer_state.depth_mm(k, 1) = bottoms[k - 1];
  h.layer_count(1) = 3;
  h.land_cover(1) = 1;
  h.rotation_index(1) = 1;
  h.growing_flag(1) = 1;
  h.bio_ms(1) = biomass;
  // A fifth of the biomass is roots: of 10000 kg/ha, 2000 lie below ground and 8000 above. The
  // factor 0.8 in the expected values is 1 - 0.2.
  h.rwtf(1) = 0.2;
  // The nutrients do not follow the biomass argument: plant_state(0) still holds 100 kg/ha of
  // nitrogen and 20 of phosphorus, so a test that needs an empty plant has to clear them itself.
  h.plant_n_kg_ha(1) = 100;
  h.plant_p_kg_ha(1) = 20;
  h.root_depth_mm(1) = 600;
  h.LAI(1) = 4;
  h.watershed_fraction(1) = 1;
  plant_db_record& db = s->plant_db_record;
  db.plant_type(1) = 4;
  db.harvest_index(1) = 0.5;
  db.min_harvest_index(1) = 0.2;
  db.yield_n_fraction(1) = 0.02;
  db.yield_p_fraction(1) = 0.003;
  s->current_objects.hru = 1;
  s->simulation_clock.year_index = 1;
  return s;
}

// The root fractions close to 1 only to single precision: the layer that
// takes the remainder gets 1 - S rounded to single precision.
constexpr double root_rounding = 1e-8;

// Adds up layers 1 to layers of HRU 1. Buried roots are spread over the profile, so a mass total
// holds for the sum and not for a single layer.
double profile_sum(const Table<double, 2>& pool, int layers) {
  double sum = 0;
  for (int l = 1; l <= layers; ++l) sum += pool(l, 1);
  return sum;
}

TEST(RootDistribution, FractionsSumToOneDownToTheRootLayer) {
  struct Case {
    const char* name;
    double root_depth;
    int deepest_with_roots;
  };
  // With bottoms at 100, 400 and 1000 mm, 50 mm ends inside layer 1, 300 mm in layer 2, and 2000
  // mm passes the profile, so layer 3 takes the rest. A depth of 0 must still give fractions that
  // sum to 1, or root mass would be lost when it is shared out.
  const Case cases[] = {
      {"no roots: all in layer 1", 0, 1},
      {"first layer deeper than the roots", 50, 1},
      {"roots in the second layer", 300, 2},
      {"roots below the profile", 2000, 3},
  };
  for (const Case& c : cases) {
    auto s = plant_state(0);
    s->hru_state.root_depth_mm(1) = c.root_depth;
    distribute_root_mass(*s, 1);
    const Table<double, 1>& f = s->hru_work.root_fraction_by_layer;
    EXPECT_NEAR(f(1) + f(2) + f(3), 1, root_rounding) << c.name;
    for (int l = 1; l <= 3; ++l) {
      if (l <= c.deepest_with_roots) {
        EXPECT_GT(f(l), 0) << c.name << " layer " << l;
      } else {
        // Exactly 0, not nearly: a layer below the roots gets no share at all.
        EXPECT_EQ(f(l), 0) << c.name << " layer " << l;
      }
    }
  }
}

// A layer whose share would take the sum past 1 gets 1 - S formed in single
// precision: S rounded to single, then 1 - S in single. Roots ending in a
// 290 mm second layer below a 10 mm first one always take that branch
// (x1 = (D - 290) / D < 0); over root depths of 11 to 289 mm some first-layer
// shares S round to a single whose difference from 1 is not the single of
// 1 - S, and there the second layer takes the former.
TEST(HarvestAndKill, TheLayerThatFillsTheRootsTakesOneLessTheSumInSinglePrecision) {
  // Counts the depths where the two roundings disagree. If there were none, the equality below
  // would hold for either of them and could not tell which one is used.
  int distinct = 0;
  for (int depth = 11; depth <= 289; ++depth) {
    auto s = plant_state(0);
    hru_layer_state& L = s->hru_layer_state;
    L.depth_mm(1, 1) = 10;
    L.depth_mm(2, 1) = 300;
    s->hru_state.root_depth_mm(1) = depth;
    distribute_root_mass(*s, 1);
    const Table<double, 1>& f = s->hru_work.root_fraction_by_layer;
    const float first = static_cast<float>(f(1));
    // Exact equality is intended: the right side is a single-precision value widened to double, so
    // a rounding done at another step shows up.
    EXPECT_EQ(f(2), static_cast<double>(1.0f - first)) << depth << " mm";
    EXPECT_EQ(f(3), 0) << depth << " mm";
    if (static_cast<float>(1 - f(1)) != 1.0f - first) ++distinct;
  }
  EXPECT_GT(distinct, 0) << "no root depth tells the two roundings apart";
}

TEST(HarvestAndKill, StoverRemovalPartitionsBiomassNitrogenAndPhosphorus) {
  auto s = plant_state(10000);
  // The override replaces the database index of 0.5, which would give 4000 kg/ha in the yield
  // formula below instead of 3200.
  s->hru_state.harvest_index_override(1) = 0.4;
  s->plant_db_record.stover_removal_fraction(1) = 0.5;
  harvest_and_kill_plant(*s, 1);
  // Y = 0.4 x 0.8 x 10000, E = 0.6 x 0.8 x 10000 x 0.5, T = 0.2 x 10000.
  EXPECT_DOUBLE_EQ(s->hru_day.yld, 3200);
  const hru_layer_state& L = s->hru_layer_state;
  // Of the 4800 kg/ha of stover, 2400 stay and 2400 leave; the 2000 of roots come on top. The
  // layer fractions apply to the roots, so the tolerance scales with 2000.
  EXPECT_NEAR(profile_sum(L.sol_rsd, 3), 2400 + 2000, 2000 * root_rounding);
  // Yield N min(0.02 x 3200, 0.8 x 100) = 64; of the 36 left the residue and
  // the roots keep (2400 + 2000) / 6800, the rest leaves with the stover.
  EXPECT_DOUBLE_EQ(s->hru_day.yield_n_kg_ha, 64);
  // 6800 is the biomass left after the yield, 10000 - 3200, which puts 36 x 4400 / 6800 = 23.29
  // kg/ha of nitrogen into the soil.
  EXPECT_NEAR(profile_sum(L.fresh_organic_n, 3), 36 * 4400.0 / 6800, 36 * root_rounding);
  // Yield P min(0.003 x 3200, 0.8 x 20) = 9.6.
  EXPECT_NEAR(profile_sum(L.sol_fop, 3), (20 - 9.6) * 4400.0 / 6800, 20 * root_rounding);
  const hru_state& h = s->hru_state;
  EXPECT_EQ(h.growing_flag(1), 0);
  EXPECT_EQ(h.bio_ms(1), 0);
  EXPECT_EQ(h.plant_n_kg_ha(1), 0);
  EXPECT_EQ(h.LAI(1), 0);
  // The fractions are cleared together with the plant, so they cannot be read after the call.
  EXPECT_EQ(s->hru_work.root_fraction_by_layer(1), 0);
  EXPECT_EQ(s->hru_planting.harvest_count(1, 1), 1);
}

TEST(HarvestAndKill, APlantThatHasNotGrownAddsNothing) {
  auto s = plant_state(0);
  s->hru_state.plant_n_kg_ha(1) = 0;
  s->hru_state.plant_p_kg_ha(1) = 0;
  harvest_and_kill_plant(*s, 1);
  // Comparing with exactly 0 also fails on NaN, so a share computed as 0 / 0 for a plant without
  // biomass would be caught.
  EXPECT_EQ(profile_sum(s->hru_layer_state.sol_rsd, 3), 0);
  EXPECT_EQ(profile_sum(s->hru_layer_state.fresh_organic_n, 3), 0);
  EXPECT_EQ(s->hru_state.growing_flag(1), 0);
}

TEST(KillPlant, TheWholePlantGoesIntoTheSoil) {
  auto s = plant_state(5000);
  kill_plant(*s, 1);
  const hru_layer_state& L = s->hru_layer_state;
  // 4000 kg/ha of tops go to layer 1 and 1000 of roots are spread by depth. The three tolerances
  // follow the root part: 1000 of biomass, 20 of nitrogen, 4 of phosphorus.
  EXPECT_NEAR(profile_sum(L.sol_rsd, 3), 5000, 1000 * root_rounding);
  EXPECT_NEAR(profile_sum(L.fresh_organic_n, 3), 100, 20 * root_rounding);
  EXPECT_NEAR(profile_sum(L.sol_fop, 3), 20, 4 * root_rounding);
  // 0.8 of it on the surface.
  EXPECT_GT(L.sol_rsd(1, 1), 4000);
  EXPECT_EQ(s->hru_state.bio_ms(1), 0);
  EXPECT_EQ(s->hru_state.phuacc(1), 0);
  // The sum has to take the biomass before bio_ms is cleared; in the reverse order it would stay
  // at 0.
  EXPECT_EQ(s->hru_planting.biomass_sum_kg_ha(1, 1), 5000);
}

TEST(HarvestOnly, ResidueRemovalAndTheMassBudget) {
  auto s = plant_state(10000);
  s->hru_state.harvest_index(1) = 0.5;
  s->hru_state.phuacc(1) = 0.8;
  s->current_operation.harvest_efficiency = 0.9;
  s->current_operation.residue_removal_fraction = 0.3;
  s->hru_layer_state.sol_rsd(1, 1) = 1000;
  harvest_only(*s, 1);
  const hru_day& day = s->hru_day;
  // w = 100 (no late-season potential ET): H = 0.2 + 0.3 x 100 / (100 + e^(6.13 - 8.83)).
  const double w = 100;
  // The long constants are 6.13 and 0.0883 in single precision. The plain decimals would shift the
  // cut by about 6e-7 kg/ha, far beyond the 1e-9 allowed below.
  const double index = 0.2 + 0.3 * w / (w + std::exp(6.130000114440918 - 0.08829999715089798 * w));
  const double cut = 0.8 * index * 10000;
  EXPECT_NEAR(day.grain_yield_kg_ha, 0.9 * cut, 1e-9);
  // The tenth of the cut that efficiency 0.9 leaves behind joins the 1000 kg/ha already on the
  // ground, and the removal applies to both: of about 1400, 420 are taken and 980 stay.
  const double residue = 1000 + 0.1 * cut;
  EXPECT_NEAR(day.residue_yield_kg_ha, 0.3 * residue, 1e-9);
  EXPECT_NEAR(s->hru_layer_state.sol_rsd(1, 1), 0.7 * residue, 1e-9);
  EXPECT_NEAR(day.yld, 0.9 * cut + 0.3 * residue, 1e-9);
  // Biomass: what stands + what was cut = what stood.
  EXPECT_NEAR(s->hru_state.bio_ms(1) + cut, 10000, 1e-9);
  EXPECT_EQ(s->hru_state.growing_flag(1), 1);
}

TEST(LitterSplit, EmptyResidueMovesOnlyTheMineralNitrogenShare) {
  auto s = plant_state(0);
  hru_layer_state& L = s->hru_layer_state;
  L.sol_no3(2, 1) = 10;
  L.nh4_kg_ha(2, 1) = 2;
  split_residue_into_litter(*s, 1,
                            {.layer = 2,
                             .mass_kg_ha = 0,
                             .nitrogen_kg_ha = 0,
                             .mineral_n_share = 0.05,
                             .lignin_of_structural_share = false,
                             .lignin_fraction_per_tonne = true,
                             .single_precision = false,
                             .lignin_curve_a = kill_lignin_a,
                             .lignin_curve_b = kill_lignin_b});
  // Zero mass must give exact zeros; a ratio formed over the empty residue would give NaN and fail
  // here.
  EXPECT_EQ(L.sol_LM(2, 1), 0);
  EXPECT_EQ(L.sol_LSN(2, 1), 0);
  // The nitrogen moved plus what stays equals the mineral nitrogen before.
  EXPECT_NEAR(L.sol_LMN(2, 1) + L.sol_no3(2, 1) + L.nh4_kg_ha(2, 1), 12, 1e-12);
  // The factor is 1 minus 0.05 rounded to single precision (0.0500000007), so the share is single
  // even though single_precision is false. An exact 0.95 would fail this comparison.
  EXPECT_DOUBLE_EQ(L.sol_no3(2, 1), 10 * 0.9499999992549419);
}

// What the plant and layer 1 hold before the harvest must equal the yield plus what both hold
// afterwards. Layers 2 and 3 are not counted, so nutrients placed there would open the budget.
TEST(HarvestOnly, NitrogenAndPhosphorusBudgetsCloseForEveryForm) {
  struct Case {
    const char* name;
    double database_index, biomass_fraction, removal;
  };
  const Case cases[] = {{"grain", 0.5, 0, 0},
                        {"biomass cut", 0.5, 0.6, 0},
                        {"grain with residue removal", 0.5, 0, 0.3},
                        {"tuber then grain", 1.2, 0, 0}};
  for (const Case& c : cases) {
    auto s = plant_state(8000);
    // harvest_index(1) is 0.45 in each case, so the database value of 1.2 alone separates the last
    // case from plain grain.
    s->plant_db_record.harvest_index(1) = c.database_index;
    s->hru_state.harvest_index(1) = 0.45;
    s->hru_state.optimal_plant_n_fraction(1) = 0.01;
    s->hru_state.optimal_plant_p_fraction(1) = 0.002;
    s->current_operation.harvest_efficiency = 0.8;
    s->current_operation.biomass_harvest_fraction = c.biomass_fraction;
    s->current_operation.residue_removal_fraction = c.removal;
    // Starting from a non-zero soil store shows that the harvest adds to it: overwriting the 5
    // kg/ha would leave the nitrogen budget 5 short.
    s->hru_layer_state.fresh_organic_n(1, 1) = 5;
    s->hru_layer_state.sol_fop(1, 1) = 1;
    harvest_only(*s, 1);
    const hru_layer_state& L = s->hru_layer_state;
    const hru_state& h = s->hru_state;
    testing::expect_budget_closes(
        {.balance = c.name,
         .entity = "HRU",
         .number = 1,
         .terms = {{"plant_n_before", 100, testing::BudgetSide::in},
                   {"soil_n_before", 5, testing::BudgetSide::in},
                   {"yield_n", s->hru_day.yield_n_kg_ha, testing::BudgetSide::out},
                   {"plant_n_after", h.plant_n_kg_ha(1), testing::BudgetSide::out},
                   {"soil_n_after", L.fresh_organic_n(1, 1), testing::BudgetSide::out}},
         .absolute_tolerance = 1e-5});
    testing::expect_budget_closes(
        {.balance = c.name,
         .entity = "HRU",
         .number = 1,
         .terms = {{"plant_p_before", 20, testing::BudgetSide::in},
                   {"soil_p_before", 1, testing::BudgetSide::in},
                   {"yield_p", s->hru_day.yield_p_kg_ha, testing::BudgetSide::out},
                   {"plant_p_after", h.plant_p_kg_ha(1), testing::BudgetSide::out},
                   {"soil_p_after", L.sol_fop(1, 1), testing::BudgetSide::out}},
         .absolute_tolerance = 1e-5});
    EXPECT_GE(h.bio_ms(1), 0) << c.name;
  }
}

}  // namespace
}  // namespace velk
