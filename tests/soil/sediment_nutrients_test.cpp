// Nutrients and carbon carried with the day's sediment and the subsurface
// flow: the enrichment ratio and its cap, the loss term, the pool reductions
// with their floors, the microbial carbon of carbon model 2, and the loads of
// lateral and groundwater flow.
#include "soil/sediment_nutrients.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

TEST(SedimentEnrichmentRatio, FollowsTheRunoffConcentrationUpToItsCap) {
  struct Case {
    double sediment_t, runoff_mm, area_ha, expected;
  };
  const Case cases[] = {
      // c = 10 x 0.1 / (10 x 1) = 0.1: 0.78 x 0.1^-0.2468 = 0.78 x 1.76522.
      {10, 10, 1, 1.376875},
      // c = 1e-4: 0.78 x 9.71 would be 7.6; the cap holds it at 3.5.
      {0.01, 10, 1, 3.5},
      // c = 1e-3 x 0.1 / 1e4 = 1e-8, below 1e-6: no enrichment.
      {1e-3, 100, 100, 0},
      // No runoff: the 1e-6 in the denominator makes c = 1e5, 0.78 x 1e5^-0.2468.
      {1, 0, 1, 0.78 * 0.058345},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sediment_enrichment_ratio(c.sediment_t, c.runoff_mm, c.area_ha), c.expected, 2e-5)
        << "sediment " << c.sediment_t << " t, runoff " << c.runoff_mm << " mm";
  }
}

TEST(SedimentEnrichmentRatio, NegligibleSedimentIsClearedWithItsClasses) {
  auto s = testing::small_state({.hrus = 1});
  hru_state& h = s->hru_state;
  h.sediment_yield_t(1) = 5e-5;
  h.sediment_yield_sand_t(1) = 1e-5;
  h.sediment_yield_large_aggregate_t(1) = 4e-5;
  h.SURQ_GEN(1) = 10;
  h.area_ha(1) = 1;
  s->hru_day.enrichment_ratio = 9;
  compute_sediment_enrichment_ratio(*s, 1);
  EXPECT_EQ(h.sediment_yield_t(1), 0);
  EXPECT_EQ(h.sediment_yield_sand_t(1), 0);
  EXPECT_EQ(h.sediment_yield_large_aggregate_t(1), 0);
  EXPECT_EQ(s->hru_day.enrichment_ratio, 0);
}

TEST(SedimentBoundLoss, IsTheEnrichedShareOfTheTopLayerMassThatLeaves) {
  // 5 t from a 10 mm layer of 1.25 Mg/m3 over 2 ha (250 t): 2 x 100 x 5 / 250.
  const ErodedTopLayer layer{.sediment_t = 5, .bulk_density = 1.25, .depth_mm = 10, .area_ha = 2};
  EXPECT_NEAR(sediment_bound_loss(layer, 100, 2), 4.0, 1e-6);
  EXPECT_EQ(sediment_bound_loss({.sediment_t = 5, .depth_mm = 10, .area_ha = 2}, 100, 2), 0);
  struct Case {
    double hru_ratio, day_ratio, expected;
  };
  // The HRU's own ratio counts only above 0.001 (single precision), strictly.
  const Case ratios[] = {{single(0.001f), 2, 2}, {0.0011, 2, 0.0011}, {0, 1.5, 1.5}, {3, 0, 3}};
  for (const Case& c : ratios) {
    EXPECT_EQ(effective_enrichment_ratio(c.hru_ratio, c.day_ratio), c.expected) << c.hru_ratio;
  }
}

TEST(OrganicNitrogenPools, StaticCarbonPoolsAreReducedByShareAndClippedAtZero) {
  struct Case {
    std::array<double, 3> pools;
    double loss;
    std::array<double, 3> pools_after;
    double loss_taken;
  };
  const Case cases[] = {
      // A tenth of 10 kg/ha from each pool by its share.
      {{2, 6, 2}, 1, {1.8, 5.4, 1.8}, 1},
      // 8 kg/ha asked of 4: each pool would go to -itself; the floors give back 4.
      {{3, 1, 0}, 8, {0, 0, 0}, 4},
      // No loss, no change.
      {{3, 1, 0}, 0, {3, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    std::array<double, 3> pools = c.pools;
    EXPECT_NEAR(take_proportionally_clipped(pools, c.loss), c.loss_taken, 1e-12) << c.loss;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pools[k], c.pools_after[k], 1e-12) << c.loss;
  }
}

TEST(OrganicNitrogenPools, ScaledPoolsKeepAtLeastNothing) {
  struct Case {
    double total, loss, loss_taken, factor;
  };
  const Case cases[] = {
      {10, 2.5, 2.5, 0.75},
      // 0.9 held in single precision.
      {10, 1, 1, static_cast<double>(0.9f)},
      // More than the pools hold: they are emptied and the loss is what they had.
      {10, 12, 10, 0},
      {10, 10, 10, 0},
  };
  for (const Case& c : cases) {
    const ScaledLoss r = proportional_loss_factor(c.total, c.loss);
    EXPECT_EQ(r.loss_kg_ha, c.loss_taken) << c.loss;
    EXPECT_EQ(r.factor, c.factor) << c.loss;
  }
}

TEST(OrganicNitrogenPools, CarbonModelOneHumusPercentBecomesKilogramsPerHectare) {
  // 0.1 % of 10 mm x 10000 x 1.3 Mg/m3 = 130000 kg/ha of soil.
  EXPECT_NEAR(carbon_model1_humus_n_kg_ha(0.1, 10, 1.3, 0), 130, 1e-9);
  // 0.2 % of 290 mm x 10000 x 1.5 x 0.9.
  EXPECT_NEAR(carbon_model1_humus_n_kg_ha(0.2, 290, 1.5, 10), 7830, 1e-8);
}

TEST(MicrobialCarbon, TopLayerSharesFollowTheWaterAndTheSediment) {
  // Retention K = 4 + 0.1 x 1100 = 114; 10 mm leave: M = (1 - exp(-10/114)) x 100.
  const TopLayerMicrobialCarbon c = mobilise_top_layer_microbial_carbon({
      .microbial_c = 100,
      .total_organic_c = 1100,
      .runoff_mm = 5,
      .lateral_mm = 3,
      .percolation_mm = 2,
      .pore_water_mm = 4,
      .eroded_fraction = 0.1,
  });
  EXPECT_TRUE(c.moved);
  EXPECT_NEAR(c.mobilised, 8.398203, 1e-5);
  // Half the runoff and lateral water (4 mm) against 2 mm of percolation.
  EXPECT_NEAR(c.to_runoff_and_lateral, 5.598802, 1e-5);
  EXPECT_NEAR(c.to_percolation, 2.799401, 1e-5);
  EXPECT_NEAR(c.to_runoff_and_lateral + c.to_percolation, c.mobilised, 1e-12);
  // 110 x 0.1 x (100 - M) / 114.
  EXPECT_NEAR(c.with_sediment, 8.838770, 1e-5);
}

TEST(MicrobialCarbon, TopLayerEdgeCases) {
  const TopLayerMicrobialInputs base{.microbial_c = 100,
                                     .total_organic_c = 1100,
                                     .runoff_mm = 5,
                                     .lateral_mm = 3,
                                     .percolation_mm = 2,
                                     .pore_water_mm = 4,
                                     .eroded_fraction = 0.1};
  // A pool of 0.01 kg/ha or less stays where it is.
  TopLayerMicrobialInputs poor = base;
  poor.microbial_c = single(0.01f);
  const TopLayerMicrobialCarbon none = mobilise_top_layer_microbial_carbon(poor);
  EXPECT_FALSE(none.moved);
  EXPECT_EQ(none.mobilised + none.with_sediment, 0);
  // Without water nothing moves, and nothing goes with the sediment either.
  TopLayerMicrobialInputs dry = base;
  dry.runoff_mm = dry.lateral_mm = dry.percolation_mm = 0;
  const TopLayerMicrobialCarbon still = mobilise_top_layer_microbial_carbon(dry);
  EXPECT_TRUE(still.moved);
  EXPECT_EQ(still.mobilised + still.with_sediment, 0);
  // Pore water at or below the wilting point counts as 0.01 mm: K = 0.01 + 110.
  TopLayerMicrobialInputs tight = base;
  tight.pore_water_mm = -3;
  const double k = single(0.01f) + 0.09999999747378752 * 1100;
  EXPECT_NEAR(mobilise_top_layer_microbial_carbon(tight).mobilised, (1 - std::exp(-10 / k)) * 100,
              1e-12);
}

TEST(MicrobialCarbon, DeeperLayersMobiliseByTheirFlowsWithAGuardedRetention) {
  struct Case {
    const char* what;
    DeeperMicrobialInputs in;
    double mobilised, lateral;
  };
  const Case cases[] = {
      // K = 100 + 100 x 0.4 - 10 = 130; M = 50 (1 - exp(-5/130)); lateral 2/5 of it.
      {"ordinary layer",
       {.microbial_c = 50,
        .total_organic_c = 1000,
        .lateral_mm = 2,
        .percolation_mm = 3,
        .thickness_mm = 100,
        .porosity = 0.4,
        .wilting_point_mm = 10},
       1.886564,
       0.754626},
      {"no water", {.microbial_c = 50, .total_organic_c = 1000, .thickness_mm = 100}, 0, 0},
      {"below 0.01 kg/ha",
       {.microbial_c = 0.009, .lateral_mm = 2, .percolation_mm = 3, .thickness_mm = 100},
       0,
       0},
      // Wilting-point water above the pore volume: retention 0.01 mm, so
      // nearly all of it moves (1 - exp(-500)), never more.
      {"wilting point above pores",
       {.microbial_c = 50,
        .lateral_mm = 5,
        .thickness_mm = 10,
        .porosity = 0.1,
        .wilting_point_mm = 5},
       50,
       50},
  };
  for (const Case& c : cases) {
    const DeeperMicrobialCarbon out = mobilise_deeper_microbial_carbon(c.in);
    EXPECT_NEAR(out.mobilised, c.mobilised, 1e-5) << c.what;
    EXPECT_NEAR(out.lateral, c.lateral, 1e-4) << c.what;
    EXPECT_NEAR(out.lateral + out.percolating, out.mobilised, 1e-12) << c.what;
    EXPECT_GE(out.percolating, 0) << c.what;
  }
}

TEST(SedimentPhosphorus, YieldsFollowThePoolSharesAndNoPoolGoesBelowZero) {
  struct Case {
    const char* what;
    TopLayerPhosphorus pools;
    double loss;
    SedimentPhosphorus yields;
    TopLayerPhosphorus after;
  };
  const Case cases[] = {
      // 10 of 100 kg/ha: organic 10 %, active 20 %, stable 70 % of the loss.
      {"tenth",
       {.humus_organic = 6,
        .fresh_organic = 3,
        .fertilizer_organic = 1,
        .active_mineral = 20,
        .stable_mineral = 70},
       10,
       {.organic = 1, .active_mineral = 2, .stable_mineral = 7},
       {.humus_organic = 5.4,
        .fresh_organic = 2.7,
        .fertilizer_organic = 0.9,
        .active_mineral = 18,
        .stable_mineral = 63}},
      // 8 asked of 4: organic 4 from 2, active and stable 2 each from 1;
      // every yield falls back to what its pools held.
      {"more than held",
       {.humus_organic = 1, .fresh_organic = 1, .active_mineral = 1, .stable_mineral = 1},
       8,
       {.organic = 2, .active_mineral = 1, .stable_mineral = 1},
       {}},
      // The total at or below 0.001 carries nothing.
      {"bare",
       {.humus_organic = 0.0004, .active_mineral = 0.0005},
       0.5,
       {},
       {.humus_organic = 0.0004, .active_mineral = 0.0005}},
  };
  for (const Case& c : cases) {
    TopLayerPhosphorus p = c.pools;
    const SedimentPhosphorus y = take_sediment_phosphorus(p, c.loss);
    EXPECT_NEAR(y.organic, c.yields.organic, 1e-12) << c.what;
    EXPECT_NEAR(y.active_mineral, c.yields.active_mineral, 1e-12) << c.what;
    EXPECT_NEAR(y.stable_mineral, c.yields.stable_mineral, 1e-12) << c.what;
    EXPECT_NEAR(p.humus_organic, c.after.humus_organic, 1e-12) << c.what;
    EXPECT_NEAR(p.fresh_organic, c.after.fresh_organic, 1e-12) << c.what;
    EXPECT_NEAR(p.fertilizer_organic, c.after.fertilizer_organic, 1e-12) << c.what;
    EXPECT_NEAR(p.active_mineral, c.after.active_mineral, 1e-12) << c.what;
    EXPECT_NEAR(p.stable_mineral, c.after.stable_mineral, 1e-12) << c.what;
  }
}

TEST(SedimentPhosphorus, ALittleOrganicPhosphorusStillComesOutOfItsPools) {
  // 0.0005 kg/ha of organic P beside 10 of active P: the organic yield is its
  // share of the loss, and the organic pool gives exactly that.
  TopLayerPhosphorus p{.humus_organic = 0.0005, .active_mineral = 10};
  const SedimentPhosphorus y = take_sediment_phosphorus(p, 1);
  EXPECT_NEAR(y.organic, 0.0005 / 10.0005, 1e-15);
  EXPECT_NEAR(p.humus_organic + y.organic, 0.0005, 1e-15);
  EXPECT_NEAR(p.active_mineral + y.active_mineral, 10, 1e-12);
}

TEST(SubsurfaceFlowLoads, AddSedimentAndOrganicNutrientsThenApplyThePracticeFactors) {
  auto s = testing::small_state({.hrus = 1});
  hru_state& h = s->hru_state;
  h.GW_Q(1) = 3;
  h.LATQGEN(1) = 2;
  h.area_km2(1) = 0.5;
  h.flow_sediment_conc(1) = 0.2;  // 5 mm over 0.5 km2: 0.5 t
  h.sed_frac_sand(1) = 0.1;
  h.sed_frac_silt(1) = 0.2;
  h.sed_frac_clay(1) = 0.3;
  h.sed_frac_small_agg(1) = 0.25;
  h.sed_frac_large_agg(1) = 0.15;
  h.sediment_yield_t(1) = 1;
  h.sediment_yield_clay_t(1) = 1;
  h.groundwater_organic_p_mg_l(1) = 0.4;
  h.groundwater_organic_n_mg_l(1) = 2;
  h.ORGP(1) = 0.1;
  h.ORGN(1) = 0.3;
  h.practice_subsurface_sediment_factor(1) = 0.8;
  h.practice_subsurface_organic_p_factor(1) = 0.5;
  h.practice_subsurface_organic_n_factor(1) = 0.5;
  add_subsurface_flow_sediment_loads(*s, 1);
  EXPECT_NEAR(h.sediment_yield_t(1), 1.5 * 0.8, 1e-12);
  EXPECT_NEAR(h.sediment_yield_sand_t(1), 0.05, 1e-12);
  EXPECT_NEAR(h.sediment_yield_silt_t(1), 0.1, 1e-12);
  // The class yields keep no practice factor.
  EXPECT_NEAR(h.sediment_yield_clay_t(1), 1.15, 1e-12);
  EXPECT_NEAR(h.sediment_yield_small_aggregate_t(1), 0.125, 1e-12);
  EXPECT_NEAR(h.sediment_yield_large_aggregate_t(1), 0.075, 1e-12);
  // 5 mm at 0.4 mg/L is 0.02 kg/ha; at 2 mg/L 0.1 kg/ha.
  EXPECT_NEAR(h.ORGP(1), (0.02 + 0.1) * 0.5, 1e-12);
  EXPECT_NEAR(h.ORGN(1), (0.1 + 0.3) * 0.5, 1e-12);

  // Without flow only the factors and the zero floors act.
  h.GW_Q(1) = h.LATQGEN(1) = 0;
  h.ORGN(1) = -0.1;
  h.practice_subsurface_organic_n_factor(1) = 1;
  add_subsurface_flow_sediment_loads(*s, 1);
  EXPECT_EQ(h.ORGN(1), 0);
  EXPECT_NEAR(h.sediment_yield_t(1), 1.2 * 0.8, 1e-12);
}

TEST(SubsurfaceFlowLoads, EveryLoadBelowZeroIsClearedAndNoOtherIs) {
  // HRU 2 of 2 without flow and with practice factors of 1: each load keeps
  // its value unless that is below 0 (a NaN is not).
  auto s = testing::small_state({.hrus = 2});
  hru_state& h = s->hru_state;
  const std::array<Table<double, 1>*, 8> loads = {&h.sediment_yield_t,
                                                  &h.sediment_yield_sand_t,
                                                  &h.sediment_yield_silt_t,
                                                  &h.sediment_yield_clay_t,
                                                  &h.sediment_yield_small_aggregate_t,
                                                  &h.sediment_yield_large_aggregate_t,
                                                  &h.ORGN,
                                                  &h.ORGP};
  for (Table<double, 1>* factor :
       {&h.practice_subsurface_sediment_factor, &h.practice_subsurface_organic_p_factor,
        &h.practice_subsurface_organic_n_factor}) {
    (*factor)(2) = 1;
  }
  struct Case {
    double before, after;
  };
  for (const Case c : {Case{-0.5, 0}, Case{-1e-300, 0}, Case{0.25, 0.25}}) {
    for (std::size_t cleared = 0; cleared < loads.size(); ++cleared) {
      SCOPED_TRACE(::testing::Message() << loads[cleared]->name() << " at " << c.before);
      for (Table<double, 1>* load : loads) (*load)(1) = (*load)(2) = 0.125;
      (*loads[cleared])(2) = c.before;
      add_subsurface_flow_sediment_loads(*s, 2);
      for (std::size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ((*loads[i])(2), i == cleared ? c.after : 0.125) << loads[i]->name();
        EXPECT_EQ((*loads[i])(1), 0.125) << "HRU 1, " << loads[i]->name();
      }
    }
  }
  for (Table<double, 1>* load : loads) (*load)(2) = std::nan("");
  add_subsurface_flow_sediment_loads(*s, 2);
  for (Table<double, 1>* load : loads) EXPECT_TRUE(std::isnan((*load)(2))) << load->name();
}

// A top layer of 10 mm at 1.3 Mg/m3 over 2 ha (260 t of soil) under carbon
// model 2, and a second layer of 290 mm.
struct CarbonModelTwoLayers {
  std::unique_ptr<ModelState> s = testing::small_state({.hrus = 1, .layers = 3});
  CarbonModelTwoLayers() {
    hru_state& h = s->hru_state;
    hru_layer_state& l = s->hru_layer_state;
    h.layer_count(1) = 2;
    h.area_ha(1) = 2;
    h.sediment_yield_t(1) = 26;  // a tenth of the layer
    l.depth_mm(1, 1) = 10;
    l.depth_mm(2, 1) = 300;
    l.bulk_density(1, 1) = 1.3;
    for (int k : {1, 2}) {
      l.porosity(k, 1) = 0.45;
      l.wilting_point_mm(k, 1) = k == 1 ? 1 : 30;
      l.sol_HSC(k, 1) = 400;
      l.sol_HPC(k, 1) = 300;
      l.sol_LSC(k, 1) = 80;
      l.sol_LMC(k, 1) = 20;
      l.sol_BMC(k, 1) = 30;
    }
    l.structural_lignin_c(1, 1) = 16;
    l.sol_LS(1, 1) = 190;
    l.sol_LM(1, 1) = 50;
    l.structural_lignin(1, 1) = 38;
    l.sol_HSN(1, 1) = 40;
    l.sol_HPN(1, 1) = 30;
    l.sol_LSN(1, 1) = 0.5;
    l.sol_LMN(1, 1) = 2;
  }
  double profile_carbon() const {
    const hru_layer_state& l = s->hru_layer_state;
    double c = 0;
    for (int k : {1, 2}) {
      c += l.sol_HSC(k, 1) + l.sol_HPC(k, 1) + l.sol_LSC(k, 1) + l.sol_LMC(k, 1) + l.sol_BMC(k, 1);
    }
    return c;
  }
};

TEST(CarbonModelTwoErosion, TheErodedShareOfTheTopLayerLeavesWithTheSediment) {
  CarbonModelTwoLayers f;
  hru_layer_state& l = f.s->hru_layer_state;
  erode_organic_matter_carbon_model2(*f.s, 1);
  // 26 t of 260 t: every litter and humus pool of layer 1 keeps 0.9.
  EXPECT_NEAR(l.sol_HSC(1, 1), 360, 1e-9);
  EXPECT_NEAR(l.sol_LS(1, 1), 171, 1e-9);
  EXPECT_NEAR(l.structural_lignin(1, 1), 34.2, 1e-9);
  EXPECT_NEAR(l.structural_nonlignin_c(1, 1), 0.9 * (80 - 16), 1e-9);
  // Carbon of the pools, 800 x 0.1, with no water to mobilise biomass.
  EXPECT_NEAR(f.s->hru_state.sedc(1), 80, 1e-9);
  EXPECT_EQ(l.sol_BMC(1, 1), 30);
  EXPECT_NEAR(l.sol_HSC(2, 1), 400, 0);
  // Layer 1 total carbon is set when its biomass is above 0.01 kg/ha.
  EXPECT_NEAR(l.total_organic_c(1, 1), 0.9 * 800 + 30, 1e-9);
  EXPECT_NEAR(l.total_organic_c(2, 1), 800, 1e-9);
}

TEST(CarbonModelTwoErosion, TheErodedShareIsCappedAtNineTenths) {
  CarbonModelTwoLayers f;
  f.s->hru_state.sediment_yield_t(1) = 1000;
  erode_organic_matter_carbon_model2(*f.s, 1);
  EXPECT_NEAR(f.s->hru_layer_state.sol_HPC(1, 1), 30, 1e-9);
  EXPECT_NEAR(f.s->hru_layer_state.sol_LMC(1, 1), 2, 1e-9);
}

TEST(CarbonModelTwoErosion, ProfileCarbonClosesWithWhatTheLossFieldsCarry) {
  CarbonModelTwoLayers f;
  hru_state& h = f.s->hru_state;
  hru_layer_state& l = f.s->hru_layer_state;
  // Day 1 dry in layer 2 below; day 2 with lateral flow in layer 2 and no
  // percolation, so nothing leaves its bottom; day 3 without sediment.
  struct Day {
    int day;
    double sediment_t, runoff_mm, lateral1_mm, perc1_mm, lateral2_mm;
  };
  const Day days[] = {{1, 26, 10, 1, 4, 0}, {2, 50, 20, 2, 6, 3}, {3, 0, 5, 0.5, 2, 1}};
  for (const Day& d : days) {
    const double before = f.profile_carbon();
    h.sediment_yield_t(1) = d.sediment_t;
    h.SURQ_GEN(1) = d.runoff_mm;
    l.lateral_flow_mm(1, 1) = d.lateral1_mm;
    l.percolation_mm(1, 1) = d.perc1_mm;
    l.lateral_flow_mm(2, 1) = d.lateral2_mm;
    l.percolation_mm(2, 1) = 0;
    erode_organic_matter_carbon_model2(*f.s, 1);
    // What percolates out of layer 1 stays in layer 2, so percolation carbon
    // is not a loss of the profile here.
    testing::expect_budget_closes({
        .balance = "profile organic carbon",
        .entity = "HRU",
        .number = 1,
        .day = d.day,
        .terms = {{"carbon before", before, testing::BudgetSide::storage_before},
                  {"carbon after", f.profile_carbon(), testing::BudgetSide::storage_after},
                  {"sedc", h.sedc(1), testing::BudgetSide::out},
                  {"surfq_c", h.surfq_c(1), testing::BudgetSide::out},
                  {"latc", h.latc(1), testing::BudgetSide::out}},
        .relative_tolerance = 1e-6,
    });
    EXPECT_GT(h.percc(1), 0) << "day " << d.day;
  }
}

TEST(CarbonModelTwoErosion, ASingleLayerProfileLosesItsPercolationCarbon) {
  CarbonModelTwoLayers f;
  hru_state& h = f.s->hru_state;
  hru_layer_state& l = f.s->hru_layer_state;
  h.layer_count(1) = 1;
  h.SURQ_GEN(1) = 10;
  l.lateral_flow_mm(1, 1) = 1;
  l.percolation_mm(1, 1) = 4;
  const double before =
      l.sol_HSC(1, 1) + l.sol_HPC(1, 1) + l.sol_LSC(1, 1) + l.sol_LMC(1, 1) + l.sol_BMC(1, 1);
  const double spare_row_bmc = l.sol_BMC(2, 1);
  erode_organic_matter_carbon_model2(*f.s, 1);
  const double after =
      l.sol_HSC(1, 1) + l.sol_HPC(1, 1) + l.sol_LSC(1, 1) + l.sol_LMC(1, 1) + l.sol_BMC(1, 1);
  testing::expect_budget_closes({
      .balance = "top-layer organic carbon",
      .entity = "HRU",
      .number = 1,
      .day = 1,
      .terms = {{"carbon before", before, testing::BudgetSide::storage_before},
                {"carbon after", after, testing::BudgetSide::storage_after},
                {"sedc", h.sedc(1), testing::BudgetSide::out},
                {"surfq_c", h.surfq_c(1), testing::BudgetSide::out},
                {"latc", h.latc(1), testing::BudgetSide::out},
                {"percc", h.percc(1), testing::BudgetSide::out}},
      .relative_tolerance = 1e-6,
  });
  // The row below the profile is not part of it.
  EXPECT_EQ(l.sol_BMC(2, 1), spare_row_bmc);
}

TEST(CarbonModelTwoErosion, OrganicNitrogenPoolsAreScaledAndNeverNegative) {
  CarbonModelTwoLayers f;
  hru_state& h = f.s->hru_state;
  hru_layer_state& l = f.s->hru_layer_state;
  // Ratio 3 on a tenth of the layer: 0.3 of 72.5 kg/ha.
  h.enrichment_ratio_organic(1) = 3;
  erode_organic_matter_carbon_model2(*f.s, 1);
  const double kept = static_cast<double>(static_cast<float>(1 - 0.3 * 1.0000000474974513));
  EXPECT_NEAR(h.ORGN(1), 72.5 * 0.3, 1e-5);
  EXPECT_NEAR(l.sol_HSN(1, 1), 40 * kept, 1e-12);
  EXPECT_NEAR(l.sol_LMN(1, 1), 2 * kept, 1e-12);
  // Ratio 3 on half the layer would take 1.5 times the pools: they empty.
  CarbonModelTwoLayers g;
  g.s->hru_state.enrichment_ratio_organic(1) = 3;
  g.s->hru_state.sediment_yield_t(1) = 130;
  erode_organic_matter_carbon_model2(*g.s, 1);
  EXPECT_NEAR(g.s->hru_state.ORGN(1), 72.5, 1e-12);
  EXPECT_EQ(g.s->hru_layer_state.sol_HPN(1, 1), 0);
  EXPECT_EQ(g.s->hru_layer_state.sol_LSN(1, 1), 0);
}

}  // namespace
}  // namespace velk
