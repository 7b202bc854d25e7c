// The soil's nitrogen and phosphorus close day by day with what the HRU's
// loss fields carry, under each carbon option: a one-layer HRU and a
// three-layer HRU over a tile drain, through days with and without runoff and
// one day of heavy erosion that empties the top layer's organic pools.
#include <gtest/gtest.h>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "model/state/daily_deposition_read.h"
#include "soil/sediment_nutrients.h"
#include "soil/soluble_nutrients.h"

namespace velk {
namespace {

using testing::BudgetSide;

// One day of water and sediment, applied unchanged to both HRUs. Entry k - 1 of the two arrays
// belongs to layer k, so the one-layer HRU reads only the first entry of each.
struct LossDay {
  int day;
  double precip_mm, runoff_mm, peak_rate, sediment_t, tile_mm;
  double lateral_mm[3];
  double percolation_mm[3];
};

// Day 3 has no runoff; day 4 erodes 300 t.
constexpr LossDay loss_days[] = {
    {1, 30, 12, 0.5, 4, 2, {1, 2, 0.5}, {6, 4, 3}},
    {2, 8, 1, 0.1, 0.2, 0, {0.2, 0.5, 0.1}, {2, 1.5, 1}},
    {3, 0, 0, 0, 0, 1, {0, 0.4, 0.2}, {0.5, 0.8, 0.6}},
    {4, 90, 60, 3, 300, 4, {3, 4, 2}, {20, 15, 10}},
};

// The test parameter is the carbon option. SetUp fills the pools once and the days then run on the
// same state, so each day starts from what the previous one left.
class NutrientLossBudget : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<ModelState> state =
      testing::small_state({.hrus = 2, .subbasins = 1, .layers = 4});
  // Bound to the object that state owns, so it must stay declared after state: members are
  // initialised in declaration order.
  ModelState& s = *state;

  void SetUp() override {
    s.basin_parameters.carbon_model = GetParam();
    s.basin_parameters.atmospheric_deposition_mode = deposition_mode::daily;
    subbasin_state& b = s.subbasin_state;
    b.rain_no3_mg_l_today(1) = 1.2;
    b.rain_nh4_mg_l_today(1) = 0.4;
    b.dry_no3_kg_ha_today(1) = 0.01;
    b.dry_nh4_kg_ha_today(1) = 0.02;
    hru_state& h = s.hru_state;
    hru_layer_state& l = s.hru_layer_state;
    // Depths are those of the layer bottoms, measured from the surface, not thicknesses.
    const double depths[] = {10, 300, 1000};
    const double densities[] = {1.3, 1.4, 1.5};
    for (int j : {1, 2}) {
      h.subbasin(j) = 1;
      h.layer_count(j) = j == 1 ? 1 : 3;
      h.area_ha(j) = 2;
      h.area_km2(j) = 0.02;
      h.nitrate_percolation_coef(j) = 0.2;
      h.anion_exclusion_fraction(j) = 0.2;
      h.phosphorus_partition_coef(j) = 175;
      // Practice factors stay at 1 so that the loss fields equal what the pools gave up. For
      // example, add_subsurface_flow_sediment_loads multiplies ORGN by its factor after erosion
      // has reduced the pools; at 0.5 the field would carry half the loss and the budget would not
      // close.
      h.practice_organic_n_factor(j) = 1;
      h.practice_nitrate_factor(j) = 1;
      h.practice_tile_nitrate_factor(j) = 1;
      h.practice_subsurface_sediment_factor(j) = 1;
      h.practice_subsurface_organic_n_factor(j) = 1;
      h.practice_subsurface_organic_p_factor(j) = 1;
      h.crack_volume_potential(j) = 0.6;
      h.lateral_no3_reduction_param(j) = 0;
      h.gw_delay_factor(j) = 0.5;
      h.gw_no3_decay_factor(j) = 0.9;
      for (int k = 1; k <= h.layer_count(j); ++k) {
        // Gives 10, 290 and 700 mm. The test for k == 1 keeps the index from going below the
        // array.
        const double thickness = depths[k - 1] - (k == 1 ? 0 : depths[k - 2]);
        l.depth_mm(k, j) = depths[k - 1];
        l.bulk_density(k, j) = densities[k - 1];
        l.porosity(k, j) = 0.45;
        l.wilting_point_mm(k, j) = 0.1 * thickness;
        l.sol_ul(k, j) = 0.35 * thickness;
        // In kg/ha: the top layer has 10000 x 10 x 1.3 = 130000.
        l.soil_mass_kg_ha(k, j) = 10000 * thickness * densities[k - 1];
        l.p_percolation_coef(k, j) = 10;
        l.sol_no3(k, j) = 20.0 / k;
        l.nh4_kg_ha(k, j) = 2;
        l.solution_p(k, j) = 8.0 / k;
        // The pools of all three carbon options are filled whatever the parameter is, so one
        // set-up serves every instance.
        l.active_organic_n(k, j) = 30;
        l.stable_organic_n(k, j) = 120;
        l.fresh_organic_n(k, j) = 5;
        l.organic_n_pct(k, j) = 0.1;
        l.fertilizer_organic_n(k, j) = 3;
        l.sol_HSN(k, j) = 100;
        l.sol_HPN(k, j) = 40;
        l.sol_LMN(k, j) = 2;
        l.sol_LSN(k, j) = 1;
        l.sol_HSC(k, j) = 1000;
        l.sol_HPC(k, j) = 400;
        l.sol_LSC(k, j) = 60;
        l.sol_LMC(k, j) = 40;
        l.sol_BMC(k, j) = 50;
        l.sol_orgp(k, j) = 15;
        l.sol_fop(k, j) = 1;
        l.fertilizer_organic_p(k, j) = 0.5;
        l.active_mineral_p(k, j) = 20;
        l.stable_mineral_p(k, j) = 80;
      }
    }
    // HRU 2 drains through a tile in layer 2, and its own enrichment ratios
    // make the heavy day take more than its top layer holds.
    h.drain_layer(2) = 2;
    // On day 4, 300 t leave a top layer of 10 mm x 1.3 Mg/m3 over 2 ha, which is 260 t. With a
    // ratio of 3 the loss asked for is 3 x 300 / 260, about 3.5 times the pools.
    h.enrichment_ratio_organic(2) = 3;
    h.enrichment_ratio_phosphorus(2) = 3;
  }

  // Nitrogen of the profile by the carbon option's organic pools of layer 1.
  double profile_nitrogen(int j) const {
    const hru_layer_state& l = s.hru_layer_state;
    double n = 0;
    // Mineral nitrogen is summed over the whole profile, so nitrate that only moves from one layer
    // to the next cancels out.
    for (int k = 1; k <= s.hru_state.layer_count(j); ++k) n += l.sol_no3(k, j) + l.nh4_kg_ha(k, j);
    switch (s.basin_parameters.carbon_model) {
      case 0:
        return n + l.active_organic_n(1, j) + l.stable_organic_n(1, j) + l.fresh_organic_n(1, j);
      case 1: {
        // Humus N as a percent of 10 mm x 10000 x 1.3 Mg/m3 of soil.
        const double humus = l.organic_n_pct(1, j) * 0.01 * 10 * 10000 * 1.3;
        // SetUp's 0.1 % comes to 130 kg/ha. The 10 and 1.3 repeat the first entries of depths and
        // densities there and must change with them.
        return n + humus + l.fresh_organic_n(1, j) + l.fertilizer_organic_n(1, j);
      }
      default:
        return n + l.sol_HSN(1, j) + l.sol_HPN(1, j) + l.sol_LMN(1, j) + l.sol_LSN(1, j);
    }
  }

  double profile_phosphorus(int j) const {
    const hru_layer_state& l = s.hru_layer_state;
    double p = l.sol_orgp(1, j) + l.sol_fop(1, j) + l.fertilizer_organic_p(1, j) +
               l.active_mineral_p(1, j) + l.stable_mineral_p(1, j);
    // Solution phosphorus takes every layer, while the sediment-bound pools above count layer 1
    // only.
    for (int k = 1; k <= s.hru_state.layer_count(j); ++k) p += l.solution_p(k, j);
    return p;
  }

  // The losses of one HRU-day in the land phase's order.
  void run_losses(int j, const LossDay& d) {
    hru_state& h = s.hru_state;
    hru_layer_state& l = s.hru_layer_state;
    // Clearing comes before the day's values are written, or it could wipe them.
    clear_hru_day(s);
    s.hru_day.effective_precip_mm = d.precip_mm;
    s.hru_day.peak_runoff_rate = d.peak_rate;
    s.hru_day.qtile_mm = h.drain_layer(j) > 0 ? d.tile_mm : 0;
    h.SURQ_GEN(j) = d.runoff_mm;
    h.sediment_yield_t(j) = d.sediment_t;
    for (int k = 1; k <= h.layer_count(j); ++k) {
      l.lateral_flow_mm(k, j) = d.lateral_mm[k - 1];
      l.percolation_mm(k, j) = d.percolation_mm[k - 1];
    }
    // Day 3 fails this test, so erosion is skipped and only the steps after the block run.
    if (h.SURQ_GEN(j) > 0 && s.hru_day.peak_runoff_rate > single(1e-6f) &&
        s.hru_day.effective_precip_mm > 0) {
      // Must precede the erosion calls: it sets the day's ratio, which they use for an HRU whose
      // own ratio is not above 0.001.
      compute_sediment_enrichment_ratio(s, j);
      switch (s.basin_parameters.carbon_model) {
        case 0:
          erode_organic_nitrogen_static_carbon(s, j);
          break;
        case 1:
          erode_organic_nitrogen_carbon_model1(s, j);
          break;
        default:
          erode_organic_matter_carbon_model2(s, j);
          break;
      }
      erode_sediment_phosphorus(s, j);
    }
    // Deposition comes before the nitrate movement, so the day's deposit is already in the soil
    // when the water moves.
    add_atmospheric_nitrogen_deposition(s, j);
    move_soil_nitrate(s, j);
    move_soluble_phosphorus(s, j);
    add_subsurface_flow_sediment_loads(s, j);
    // The budgets end at the bottom of the profile, where leached nitrate and phosphorus already
    // count as losses, so groundwater loads are not terms of their own.
    compute_groundwater_soluble_phosphorus(s, j);
    balance_shallow_aquifer_nitrate(s, j);
  }
};

TEST_P(NutrientLossBudget, WhatLeavesTheLayersIsWhatTheLossFieldsCarry) {
  const hru_state& h = s.hru_state;
  const subbasin_state& b = s.subbasin_state;
  bool emptied = false;
  for (const LossDay& d : loss_days) {
    s.clear_daily_fields();
    for (int j : {1, 2}) {
      // Both totals must be read before run_losses, which changes the pools in place.
      const double n_before = profile_nitrogen(j);
      const double p_before = profile_phosphorus(j);
      run_losses(j, d);
      // Millimetres times mg/L times 0.01 gives kg/ha. Day 1 receives 30 x 0.01 x 1.6 + 0.03 =
      // 0.51; rainless day 3 still receives the dry 0.03.
      const double rain = d.precip_mm * single(0.01f);
      const double deposited = rain * (b.rain_no3_mg_l_today(1) + b.rain_nh4_mg_l_today(1)) +
                               b.dry_no3_kg_ha_today(1) + b.dry_nh4_kg_ha_today(1);
      // The relative tolerance is looser than for phosphorus because carbon option 2 scales its
      // nitrogen pools by a factor held in single precision.
      testing::expect_budget_closes({
          .balance = "soil nitrogen",
          .entity = "HRU",
          .number = j,
          .day = d.day,
          .terms = {{"nitrogen before", n_before, BudgetSide::storage_before},
                    {"nitrogen after", profile_nitrogen(j), BudgetSide::storage_after},
                    {"deposition", deposited, BudgetSide::in},
                    {"ORGN", h.ORGN(j), BudgetSide::out},
                    {"NSURQ", h.NSURQ(j), BudgetSide::out},
                    {"TNO3", h.TNO3(j), BudgetSide::out},
                    {"NLATQ", h.NLATQ(j), BudgetSide::out},
                    {"NO3L", h.NO3L(j), BudgetSide::out}},
          .absolute_tolerance = 1e-9,
          .relative_tolerance = 1e-7,
      });
      // Phosphorus has no input term, since the deposition step adds nitrogen only.
      testing::expect_budget_closes({
          .balance = "soil phosphorus",
          .entity = "HRU",
          .number = j,
          .day = d.day,
          .terms = {{"phosphorus before", p_before, BudgetSide::storage_before},
                    {"phosphorus after", profile_phosphorus(j), BudgetSide::storage_after},
                    {"ORGP", h.ORGP(j), BudgetSide::out},
                    {"sediment active mineral P", h.sediment_active_mineral_p_kg_ha(j),
                     BudgetSide::out},
                    {"sediment stable mineral P", h.sediment_stable_mineral_p_kg_ha(j),
                     BudgetSide::out},
                    {"SOLP", h.SOLP(j), BudgetSide::out},
                    {"tile soluble P", h.tile_soluble_p_kg_ha(j), BudgetSide::out},
                    {"soluble P leached", h.soluble_p_leached_kg_ha(j), BudgetSide::out}},
          .absolute_tolerance = 1e-9,
          .relative_tolerance = 1e-9,
      });
      // No pool is ever left below zero.
      const hru_layer_state& l = s.hru_layer_state;
      // Checked layer by layer because a closed total could hide a negative layer offset by a
      // surplus in another.
      for (int k = 1; k <= h.layer_count(j); ++k) {
        EXPECT_GE(l.sol_no3(k, j), 0) << "HRU " << j << " day " << d.day << " layer " << k;
        EXPECT_GE(l.solution_p(k, j), 0) << "HRU " << j << " day " << d.day << " layer " << k;
      }
      for (const double pool :
           {l.active_organic_n(1, j), l.stable_organic_n(1, j), l.fresh_organic_n(1, j),
            l.organic_n_pct(1, j), l.fertilizer_organic_n(1, j), l.sol_HSN(1, j), l.sol_HPN(1, j),
            l.sol_LMN(1, j), l.sol_LSN(1, j), l.sol_orgp(1, j), l.sol_fop(1, j),
            l.active_mineral_p(1, j), l.stable_mineral_p(1, j)}) {
        EXPECT_GE(pool, 0) << "HRU " << j << " day " << d.day;
      }
      // Exact zero is expected because the pool is clipped at its floor. Without this check the
      // budgets could close on days that never reach the clipping.
      if (j == 2 && d.day == 4) emptied = s.hru_layer_state.active_mineral_p(1, 2) == 0;
    }
  }
  // The heavy day did take everything its top layer held.
  EXPECT_TRUE(emptied);
}

// Values 0 and 1 have their own cases in the switches; 2 takes the default branch. Each instance
// builds a new fixture, so no pools carry over between options.
INSTANTIATE_TEST_SUITE_P(CarbonOptions, NutrientLossBudget, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace velk
