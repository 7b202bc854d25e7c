// The soil-water step of an HRU: percolation, lateral flow, crack flow,
// saturation excess and tile drainage, with the profile's water balance.
#include "land/soil_water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/single.h"
#include "land/tile_drainage.h"
#include "model/state/model_state.h"
#include "soil/soluble_nutrients.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t hru = 1;

// A four-layer profile (bottoms 10, 300, 1000, 2000 mm) at field capacity,
// unfrozen, on a 5 % slope of 50 m; no pothole, no septic system.
std::unique_ptr<ModelState> profile_state(int steps_per_day = 0) {
  auto s = testing::small_state(
      {.hrus = 1, .subbasins = 1, .steps_per_day = steps_per_day, .layers = 4});
  hru_state& h = s->hru_state;
  hru_layer_state& ly = s->hru_layer_state;
  h.layer_count(hru) = 4;
  h.subbasin(hru) = 1;
  h.area_ha(hru) = 1;
  h.Slope(hru) = 0.05;
  h.lateral_flow_slope_length_m(hru) = 50;
  h.IR(hru) = 1;
  h.practice_subsurface_flow_factor(hru) = 1;
  h.surface_runoff_lag_factor(hru) = 1;
  h.impervious_layer_depth_mm(hru) = 3000;
  const double bottoms[] = {10, 300, 1000, 2000};
  const double ksat[] = {20, 10, 5, 2};
  double above = 0, fc = 0, ul = 0;
  for (int l = 1; l <= 4; ++l) {
    const double t = bottoms[l - 1] - above;
    ly.depth_mm(l, hru) = bottoms[l - 1];
    ly.sol_fc(l, hru) = 0.15 * t;
    ly.sol_ul(l, hru) = 0.25 * t;
    ly.sol_st(l, hru) = 0.15 * t;
    ly.pore_volume_mm(l, hru) = 0.45 * t;
    ly.ksat_mm_h(l, hru) = ksat[l - 1];
    ly.temperature_c(l, hru) = 10;
    ly.drainable_porosity_factor(l, hru) = 0.1;
    fc += 0.15 * t;
    ul += 0.25 * t;
    above = bottoms[l - 1];
  }
  h.ProfileAWC(hru) = fc;
  h.profile_saturation_mm(hru) = ul;
  return s;
}

double profile_water(const ModelState& s) {
  double sum = 0;
  for (int l = 1; l <= s.hru_state.layer_count(hru); ++l) sum += s.hru_layer_state.sol_st(l, hru);
  return sum;
}

struct BalanceCase {
  std::string name;
  void (*set)(ModelState&);
  std::vector<double> infiltration_mm;  // one value per day
  // What the case must show on some day (so the table covers each path).
  bool (*shows)(const ModelState&);
};

void tiled(ModelState& s) {
  s.hru_state.drain_depth_mm(hru) = 1000;
  s.hru_state.tile_drain_time_h(hru) = 24;
  s.basin_parameters.drainage_coefficient = 10;
}

void cracked(ModelState& s) {
  s.basin_parameters.crack_flow = 1;
  s.hru_layer_state.crack_volume_mm(4, hru) = 40;
}

// A bottom layer on the impervious layer that passes nothing on.
void perched(ModelState& s) {
  s.hru_state.impervious_layer_depth_mm(hru) = 2000;
  s.hru_layer_state.ksat_mm_h(4, hru) = 0.01;
  s.hru_state.lateral_flow_slope_length_m(hru) = 0;  // no lateral flow either
}

void frozen(ModelState& s) {
  hru_layer_state& ly = s.hru_layer_state;
  ly.ice_mm(1, hru) = 2;
  ly.ice_mm(2, hru) = 60;
  ly.temperature_c(1, hru) = -3;
  ly.temperature_c(2, hru) = -1;
  s.hru_state.IR(hru) = 0.3;
  tiled(s);
}

void soil_water_table(ModelState& s) {
  tiled(s);
  s.basin_parameters.water_table_method = 1;
  s.hru_state.WTAB_SOL(hru) = 1500;
}

TEST(SoilWater, TheProfileBalanceClosesEveryDayForEveryKindOfHru) {
  const std::vector<BalanceCase> cases = {
      {"tiled",
       tiled,
       {80, 120, 0, 60, 0, 0},
       [](const ModelState& s) { return s.hru_day.qtile_mm > 0; }},
      {"cracked",
       cracked,
       {30, 5, 50, 0.00005, 0},
       [](const ModelState& s) { return s.hru_day.crack_inflow_mm > 0; }},
      {"perched",
       perched,
       {300, 400, 300, 200, 0},
       [](const ModelState& s) { return s.hru_state.SURQ_GEN(hru) > 0; }},
      {"frozen",
       frozen,
       {40, 80, 0, 120},
       [](const ModelState& s) { return s.hru_state.PERC(hru) > 0 && s.hru_day.qtile_mm == 0; }},
      {"soil water table",
       soil_water_table,
       {150, 150, 0, 0},
       [](const ModelState& s) { return s.hru_state.WTAB_SOL(hru) < 1500; }},
  };
  for (const BalanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = profile_state();
    ModelState& s = *state;
    c.set(s);
    bool shown = false;
    for (std::size_t d = 0; d < c.infiltration_mm.size(); ++d) {
      hru_state& h = s.hru_state;
      clear_hru_day(s);
      h.PERC(hru) = 0;
      h.LATQGEN(hru) = 0;
      s.hru_layer_state.percolation_mm.fill(0);
      s.hru_day.infiltration_mm = c.infiltration_mm[d];
      s.hru_day.crack_volume_total_mm = s.basin_parameters.crack_flow == 1 ? 12 : 0;
      const double before = profile_water(s);
      const double surface_before = h.SURQ_GEN(hru);
      const double pothole_before = h.pothole_volume_mm(hru);
      percolate_soil_water(s, hru);
      shown = shown || c.shows(s);
      testing::expect_budget_closes(
          {.balance = "soil water of " + c.name,
           .entity = "HRU",
           .number = hru,
           .day = static_cast<std::int32_t>(d + 1),
           .terms = {{"infiltration_mm", c.infiltration_mm[d], BudgetSide::in},
                     {"lateral_flow_mm", h.LATQGEN(hru), BudgetSide::out},
                     {"percolation_mm", h.PERC(hru), BudgetSide::out},
                     {"tile_flow_mm", s.hru_day.qtile_mm, BudgetSide::out},
                     {"saturation_excess_runoff_mm", h.SURQ_GEN(hru) - surface_before,
                      BudgetSide::out},
                     {"pothole_mm", h.pothole_volume_mm(hru) - pothole_before, BudgetSide::out},
                     {"soil_before_mm", before, BudgetSide::storage_before},
                     {"soil_after_mm", profile_water(s), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-5});
      EXPECT_DOUBLE_EQ(h.sol_sw(hru), profile_water(s)) << "day " << d + 1;
    }
    EXPECT_TRUE(shown) << c.name << " never took the path it is in the table for";
  }
}

// Without a pothole the water the saturated profile cannot hold runs off; with
// one it goes to the pothole.
TEST(SoilWater, SaturationExcessRunsOffWithoutAPotholeAndFillsOneWhereThereIs) {
  for (const double pothole_fraction : {0.0, 0.2}) {
    auto state = profile_state();
    ModelState& s = *state;
    perched(s);
    hru_state& h = s.hru_state;
    h.pothole_fraction(hru) = pothole_fraction;
    h.surface_runoff_lag_factor(hru) = 0.25;
    for (int l = 1; l <= 4; ++l)
      s.hru_layer_state.sol_st(l, hru) = s.hru_layer_state.sol_ul(l, hru);
    s.hru_day.infiltration_mm = 50;
    s.hru_day.surq_cnt_mm = 1;
    percolate_soil_water(s, hru);
    const double excess = 50 - h.PERC(hru);
    if (pothole_fraction > 0) {
      EXPECT_NEAR(h.pothole_volume_mm(hru), excess, 1e-9);
      EXPECT_EQ(h.SURQ_GEN(hru), 0);
    } else {
      EXPECT_EQ(h.pothole_volume_mm(hru), 0);
      EXPECT_NEAR(h.SURQ_GEN(hru), excess, 1e-9);
      // A quarter reaches the channel today, the rest waits in the lag store.
      EXPECT_NEAR(s.hru_day.surq_cnt_mm, 1 + 0.25 * excess, 1e-9);
      EXPECT_NEAR(h.runoff_lag_store(runoff_lag::surface_runoff_mm, hru), 0.75 * excess, 1e-9);
    }
  }
}

// In a sub-daily run the routing takes the HRU's runoff from its steps: the
// excess joins them through the steps' lag store, none of it waits in the
// daily store.
TEST(SoilWater, SubDailySaturationExcessJoinsTheStepsThroughTheirLagStore) {
  auto state = profile_state(4);
  ModelState& s = *state;
  perched(s);
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  hru_state& h = s.hru_state;
  h.surface_runoff_lag_factor(hru) = 0.25;
  for (int l = 1; l <= 4; ++l) s.hru_layer_state.sol_st(l, hru) = s.hru_layer_state.sol_ul(l, hru);
  s.hru_day.infiltration_mm = 50;
  s.hru_day.surq_cnt_mm = 1;
  s.hru_work.surface_runoff_by_step_mm(2) = 1;  // the day's lagged runoff so far
  percolate_soil_water(s, hru);
  const double excess = 50 - h.PERC(hru);
  ASSERT_GT(excess, 1);
  double steps = 0;
  for (int k = 1; k <= 4; ++k) steps += s.hru_work.surface_runoff_by_step_mm(k);
  EXPECT_NEAR(s.hru_day.surq_cnt_mm, steps, 1e-9) << "the day sends what its steps send";
  EXPECT_EQ(h.runoff_lag_store(runoff_lag::surface_runoff_mm, hru), 0);
  testing::expect_budget_closes(
      Budget{.balance = "saturation excess",
             .entity = "HRU",
             .number = hru,
             .terms = {{"excess_mm", h.SURQ_GEN(hru), BudgetSide::in},
                       {"steps_to_channel_mm", steps - 1, BudgetSide::out},
                       {"step_store_mm", s.hru_substep.runoff_lag_store(1, hru, 4),
                        BudgetSide::storage_after}},
             .absolute_tolerance = 1e-9});
}

// D = 10 mm in a 100 mm layer, K = 10 mm/h, saturation range 20 mm, slope
// 0.1 over 50 m: head 2 x 10 x 100 / 20 = 100; lateral 10 x 0.024 x 100 x
// 0.1 / 50; travel time 20 / 10 = 2 h, percolation 10 x (1 - e^-12). The two
// exceed D and are scaled to it in proportion.
TEST(SoilWater, LayerDrainageIsWorkedFromTheTravelTimeAndTheHillslopeHead) {
  const LayerDrainageInputs base{.drainable_mm = 10,
                                 .thickness_mm = 100,
                                 .ksat_mm_h = 10,
                                 .saturation_range_mm = 20,
                                 .frozen_factor = 1,
                                 .slope = 0.1,
                                 .slope_length_m = 50};
  const double lateral = 10 * single(0.024f) * 100 * 0.1 / 50;
  const double perc = 10 * (1 - std::exp(-12.0));
  const double f = perc / (lateral + perc);
  LayerDrainage out = drain_layer(base);
  EXPECT_DOUBLE_EQ(out.travel_time_h, 2);
  EXPECT_DOUBLE_EQ(out.percolation_mm, f * 10);
  EXPECT_DOUBLE_EQ(out.lateral_flow_mm, (1 - f) * 10);
  EXPECT_NEAR(out.percolation_mm + out.lateral_flow_mm, 10, 1e-12);

  // Slower: K = 1 gives 20 h and 10 x (1 - e^-1.2); lateral 0.0048, no scaling.
  LayerDrainageInputs slow = base;
  slow.ksat_mm_h = 1;
  out = drain_layer(slow);
  EXPECT_DOUBLE_EQ(out.travel_time_h, 20);
  EXPECT_DOUBLE_EQ(out.percolation_mm, 10 * (1 - std::exp(-24.0 / 20)));
  EXPECT_DOUBLE_EQ(out.lateral_flow_mm, 1 * single(0.024f) * 100 * 0.1 / 50);

  // A failing drain field passes almost nothing.
  LayerDrainageInputs failing = slow;
  failing.septic = SepticLayer::failing;
  out = drain_layer(failing);
  EXPECT_DOUBLE_EQ(out.travel_time_h, 1e10);
  EXPECT_DOUBLE_EQ(out.percolation_mm, 10 * (1 - std::exp(-24 / 1e10)));

  // The bottom layer stops within 0.1 mm of the impervious layer.
  LayerDrainageInputs bottom = slow;
  bottom.bottom_layer = true;
  bottom.depth_to_impervious_mm = 0.09;
  EXPECT_EQ(drain_layer(bottom).percolation_mm, 0);
  // 1 m above it: P x 1 / (e^(8.833 - 2.598) + 1), in single precision.
  bottom.depth_to_impervious_mm = 1000;
  const double p = 10 * (1 - std::exp(-24.0 / 20));
  EXPECT_DOUBLE_EQ(drain_layer(bottom).percolation_mm,
                   static_cast<float>(p / (std::exp(single(8.833f) - single(2.598f)) + 1)));

  // No conductivity, no slope length and no saturation range give no NaN.
  const LayerDrainage none = drain_layer({.drainable_mm = 5});
  EXPECT_EQ(none.lateral_flow_mm, 0);
  EXPECT_TRUE(std::isfinite(none.percolation_mm));
  EXPECT_TRUE(std::isfinite(none.travel_time_h));
}

TEST(SoilWater, DrainableWaterAtTheSinglePrecisionThresholdPassesNothingOn) {
  for (const double above_fc : {static_cast<double>(1e-5f), 1e-5}) {
    auto state = profile_state();
    ModelState& s = *state;
    s.hru_layer_state.sol_st(1, hru) += above_fc;
    const double before = s.hru_layer_state.sol_st(1, hru);
    percolate_soil_water(s, hru);
    if (above_fc == static_cast<double>(1e-5f)) {
      EXPECT_EQ(s.hru_layer_state.sol_st(1, hru), before);
    } else {
      EXPECT_LT(s.hru_layer_state.sol_st(1, hru), before);
    }
  }
}

// Lateral flow of a day below 1e-6 mm has left the layers all the same: it
// leaves as lateral flow, and the profile's water closes. 5e-5 mm above field
// capacity in the top layer drains less than 1e-6 mm sideways; dropping it
// would lose it from the profile's account.
TEST(SoilWater, LateralFlowBelowOneMillionthOfAMillimetreStillLeaves) {
  auto state = profile_state();
  ModelState& s = *state;
  s.hru_layer_state.sol_st(1, hru) += 5e-5;
  const double before = profile_water(s);
  percolate_soil_water(s, hru);
  const double lateral = s.hru_state.LATQGEN(hru);
  EXPECT_GT(lateral, 0);
  EXPECT_LT(lateral, single(1e-6f));
  testing::expect_budget_closes(
      {.balance = "soil profile water",
       .entity = "HRU",
       .number = hru,
       .day = 1,
       .terms = {{"lateral_mm", lateral, BudgetSide::out},
                 {"percolation_mm", s.hru_state.PERC(hru), BudgetSide::out},
                 {"before_mm", before, BudgetSide::storage_before},
                 {"after_mm", profile_water(s), BudgetSide::storage_after}},
       .absolute_tolerance = 1e-12});
}

// Crack water with no room in the profile leaves the bottom: 0.5 x 12 x 40 /
// 1000 = 0.24 mm directly, then the rest of the 12 mm.
TEST(SoilWater, CrackWaterWithNoRoomLeavesTheBottomOfTheProfile) {
  auto state = profile_state();
  ModelState& s = *state;
  cracked(s);
  s.hru_day.infiltration_mm = 20;
  s.hru_day.crack_volume_total_mm = 12;
  route_crack_bypass_flow(s, hru);
  EXPECT_EQ(s.hru_day.crack_inflow_mm, 12);
  EXPECT_DOUBLE_EQ(s.hru_state.PERC(hru), 12);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.percolation_mm(4, hru), 12);

  // With layer 3 below field capacity by 5 mm it takes 5 mm, counted as
  // percolation out of layer 2.
  auto dry_state = profile_state();
  ModelState& d = *dry_state;
  cracked(d);
  d.hru_layer_state.sol_st(3, hru) -= 5;
  d.hru_day.infiltration_mm = 20;
  d.hru_day.crack_volume_total_mm = 12;
  route_crack_bypass_flow(d, hru);
  EXPECT_DOUBLE_EQ(d.hru_state.PERC(hru), 7);
  EXPECT_DOUBLE_EQ(d.hru_layer_state.percolation_mm(2, hru), 5);
}

TEST(SoilWater, AFrozenSecondLayerStopsTheTiles) {
  for (const double temperature : {-0.5, 0.0, 0.5}) {
    auto state = profile_state();
    ModelState& s = *state;
    tiled(s);
    s.hru_layer_state.temperature_c(2, hru) = temperature;
    s.hru_day.infiltration_mm = 150;
    percolate_soil_water(s, hru);
    if (temperature > 0) {
      EXPECT_GT(s.hru_day.qtile_mm, 0);
    } else {
      EXPECT_EQ(s.hru_day.qtile_mm, 0) << temperature;
    }
  }
}

// A profile without water capacity above field capacity (saturation and field
// capacity both 0) gets a water table without a division by 0.
TEST(SoilWater, AProfileWithoutCapacityHasAFiniteWaterTable) {
  auto state = profile_state();
  ModelState& s = *state;
  tiled(s);
  s.hru_state.ProfileAWC(hru) = 0;
  s.hru_state.profile_saturation_mm(hru) = 0;
  for (int l = 1; l <= 4; ++l) {
    s.hru_layer_state.sol_fc(l, hru) = 0;
    s.hru_layer_state.sol_ul(l, hru) = 0;
    s.hru_layer_state.pore_volume_mm(l, hru) = 0;
  }
  s.hru_day.infiltration_mm = 10;
  percolate_soil_water(s, hru);
  EXPECT_TRUE(std::isfinite(s.hru_day.water_table_height_mm));
  EXPECT_TRUE(std::isfinite(s.hru_day.qtile_mm));
  EXPECT_TRUE(std::isfinite(s.hru_state.PERC(hru)));
  EXPECT_TRUE(std::isfinite(s.hru_state.LATQGEN(hru)));
}

TEST(TileDrainage, TheSimpleMethodDrainsAShareOfTheWaterAboveTheDrains) {
  // 20 mm above field capacity, half of the water table above the drains: 10
  // mm; a drain time of 24 h takes 1 - e^-1 of it, up to the coefficient.
  const SimpleTileInputs in{.soil_water_mm = 120,
                            .field_capacity_mm = 100,
                            .water_table_height_mm = 1000,
                            .drain_height_mm = 500,
                            .drain_time_h = 24,
                            .drainage_coefficient_mm = 50};
  EXPECT_DOUBLE_EQ(simple_tile_flow(in), (1 - std::exp(-1.0)) * 10);
  SimpleTileInputs capped = in;
  capped.drainage_coefficient_mm = 5;
  EXPECT_EQ(simple_tile_flow(capped), 5);
  SimpleTileInputs at_fc = in;
  at_fc.soil_water_mm = 100;
  EXPECT_EQ(simple_tile_flow(at_fc), 0);
  SimpleTileInputs no_time = in;
  no_time.drain_time_h = 0;
  EXPECT_DOUBLE_EQ(simple_tile_flow(no_time), 10);
}

TEST(TileDrainage, TheDrainSpacingEquationsChooseKirkhamOnlyForPondingOverAShallowTable) {
  // Drains 1 m deep, 20 m apart, radius 10 mm, impervious layer at 2 m, so
  // h / L = 0.05 and the equivalent depth takes the reduction.
  DrainSpacingInputs in{.water_table_depth_mm = 4,
                        .impervious_depth_mm = 2000,
                        .drain_depth_mm = 1000,
                        .drain_spacing_mm = 20000,
                        .drain_radius_mm = 10,
                        .lateral_ksat_mm_h = 10,
                        .ponded_depth_mm = 10,
                        .max_depression_storage_mm = 10,
                        .drainage_coefficient_mm = 1000};
  const double h = 1000, L = 20000;
  const double de = h / (1 + (h / L) * (2.545454600625788 * std::log(h / 10) +
                                        single(1.6f) * h / L - single(3.55f) - 8 / (L * L)));
  const double de2 = std::max(de, static_cast<double>(static_cast<float>(de)));
  const double kirkham = drain_spacing_tile_flow(in);
  in.water_table_depth_mm = 5;
  const double m = static_cast<float>((1000 + de) - (5 + de2));
  const double hooghoudt = static_cast<float>((2 * de2 + m) * 10 * 96 * m / (L * L));
  EXPECT_DOUBLE_EQ(drain_spacing_tile_flow(in), hooghoudt);
  EXPECT_NE(kirkham, hooghoudt);
  EXPECT_GT(kirkham, 0);
  // A water table below the drains gives no flow.
  in.water_table_depth_mm = 1500;
  EXPECT_EQ(drain_spacing_tile_flow(in), 0);
  // Missing spacing or radius gives no flow rather than a NaN.
  in.drain_spacing_mm = 0;
  EXPECT_EQ(drain_spacing_tile_flow(in), 0);
}

// What the subbasin's storm-water basins lost to the soil yesterday joins
// today's percolation of each of its HRUs in sub-daily runs only.
TEST(SoilWater, StormWaterBasinRechargeJoinsThePercolationOfSubDailyRuns) {
  for (const std::int32_t option : {0, 1}) {
    auto state = profile_state();
    ModelState& s = *state;
    s.basin_parameters.rainfall_runoff_routing_option = option;
    s.subbasin_state.bmp_recharge(1) = 0.024;
    const double water = profile_water(s);
    percolate_soil_water(s, hru);
    // The profile at field capacity passes nothing on by itself.
    EXPECT_DOUBLE_EQ(s.hru_state.PERC(hru), option > 0 ? 0.024 : 0) << "option " << option;
    EXPECT_DOUBLE_EQ(profile_water(s), water) << "option " << option;
  }
}

// The profile of profile_state on 1200 ha with a working septic system whose
// drain field of 50 m2 lies in layer 2: 4 people at 0.227 m3 a day each, an
// effluent of 48 mg/L ammonium, 0.5 nitrate, 11.5 organic N, 8 mineral P and
// 2 organic P. Its depth over the drain field is 0.908 m3 / 50 m2 = 18.16 mm.
std::unique_ptr<ModelState> septic_state() {
  auto state = profile_state();
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  h.area_ha(hru) = 1200;
  h.septic_type(hru) = 1;
  h.septic_status(hru) = 1;
  h.septic_layer(hru) = 2;
  h.septic_drainfield_area_m2(hru) = 50;
  h.septic_population(hru) = 4;
  h.septic_effluent_mm(hru) = 0.227 * 1000 * 4 / 50;
  septic_db_record& db = s.septic_db_record;
  db.effluent_flow_per_capita(1) = 0.227;
  db.nh4_n_mg_l(1) = 48;
  db.no3_n_mg_l(1) = 0.5;
  db.no2_n_mg_l(1) = 0;
  db.organic_n_mg_l(1) = 11.5;
  db.mineral_p_mg_l(1) = 8;
  db.organic_p_mg_l(1) = 2;
  db.bod_mg_l(1) = 200;
  return state;
}

struct SepticPools {
  double no3 = 0, nh4 = 0, stable_n = 0, fresh_n = 0, humus_p = 0, fresh_p = 0, solution_p = 0;
};

SepticPools septic_pools(const ModelState& s, std::int32_t l) {
  const hru_layer_state& ly = s.hru_layer_state;
  return {ly.sol_no3(l, hru),         ly.nh4_kg_ha(l, hru), ly.stable_organic_n(l, hru),
          ly.fresh_organic_n(l, hru), ly.sol_orgp(l, hru),  ly.sol_fop(l, hru),
          ly.solution_p(l, hru)};
}

// The water the step received: what the profile gained plus what left it.
double water_received(const ModelState& s, double profile_before) {
  const hru_state& h = s.hru_state;
  return profile_water(s) - profile_before + h.PERC(hru) + h.LATQGEN(hru) + s.hru_day.qtile_mm;
}

struct SepticDayCase {
  const char* name;
  SoilWaterPass pass;
  double irrigation_mm;
  bool effluent;  // the day's effluent and irrigation enter
};

// The effluent brings its nitrogen and phosphorus with the water it adds to
// the HRU: 0.908 m3 over 1200 ha is 7.5667e-5 mm, and each mg/L of it
// 0.908 g / 1200 ha = 7.5667e-7 kg/ha. So ammonium 48 x that = 3.632e-5
// kg/ha, nitrate 0.5 x = 3.7833e-7, stable and fresh organic N 5.75 x =
// 4.3508e-6 each, solution P 8 x = 6.0533e-6, humus and fresh organic P
// 1 x = 7.5667e-7 each. A second pass of the day, for water handed on by a
// landscape unit, adds neither the effluent nor the irrigation again.
TEST(SoilWater, SepticEffluentBringsTheLoadsOfTheWaterItAddsOnTheHrusOwnDayOnly) {
  const double per_mg_l = 0.908 / 1200 / 1000;  // kg/ha per mg/L
  const double effluent_mm = 0.908 / 1200e4 * 1000;
  for (const SepticDayCase& c :
       {SepticDayCase{"own day", SoilWaterPass::own_day, 0, true},
        SepticDayCase{"own day, irrigated", SoilWaterPass::own_day, 5, true},
        SepticDayCase{"landscape pass", SoilWaterPass::landscape_inflow, 0, false},
        SepticDayCase{"landscape pass, irrigated today", SoilWaterPass::landscape_inflow, 5,
                      false}}) {
    SCOPED_TRACE(c.name);
    auto state = septic_state();
    ModelState& s = *state;
    s.hru_state.IRR(hru) = c.irrigation_mm;
    s.hru_day.infiltration_mm = 2;
    const SepticPools before = septic_pools(s, 2);
    const double water_before = profile_water(s);
    percolate_soil_water(s, hru, c.pass);
    const SepticPools after = septic_pools(s, 2);
    const double k = c.effluent ? per_mg_l : 0;
    const double tolerance = 1e-6;  // relative: single-precision steps
    EXPECT_NEAR(after.nh4 - before.nh4, 48 * k, tolerance * 48 * per_mg_l);
    EXPECT_NEAR(after.no3 - before.no3, 0.5 * k, tolerance * 0.5 * per_mg_l);
    EXPECT_NEAR(after.stable_n - before.stable_n, 5.75 * k, tolerance * 5.75 * per_mg_l);
    EXPECT_NEAR(after.fresh_n - before.fresh_n, 5.75 * k, tolerance * 5.75 * per_mg_l);
    EXPECT_NEAR(after.solution_p - before.solution_p, 8 * k, tolerance * 8 * per_mg_l);
    EXPECT_NEAR(after.humus_p - before.humus_p, 1 * k, tolerance * per_mg_l);
    EXPECT_NEAR(after.fresh_p - before.fresh_p, 1 * k, tolerance * per_mg_l);
    EXPECT_NEAR(s.hru_state.septic_bod_conc(hru), 200 * k, tolerance * 200 * per_mg_l);
    const double in = 2 + (c.effluent ? c.irrigation_mm + effluent_mm : 0);
    EXPECT_NEAR(water_received(s, water_before), in, 1e-9);
  }
}

// The N and P of the profile (kg/ha) and its lowest pool.
struct ProfileNutrients {
  double n = 0, p = 0, lowest = 0;
};

ProfileNutrients profile_nutrients(const ModelState& s) {
  ProfileNutrients sum;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(hru); ++l) {
    const SepticPools x = septic_pools(s, l);
    sum.n += x.no3 + x.nh4 + x.stable_n + x.fresh_n;
    sum.p += x.humus_p + x.fresh_p + x.solution_p;
    for (double v : {x.no3, x.nh4, x.stable_n, x.fresh_n, x.humus_p, x.fresh_p, x.solution_p}) {
      sum.lowest = std::min(sum.lowest, v);
    }
  }
  return sum;
}

// septic_state's system failing in layer 3 of a 1 ha HRU, a quarter of the
// watershed, after a wet spell: every layer saturated. Layer 1 hardly drains
// (0.001 mm/h) and holds the day's 5 mm of infiltration above saturation;
// layer 2 drains nearly all its 29 mm above field capacity into the failing
// layer, whose excess climbs back up, and what layer 1 cannot hold runs off.
// No slope, so no lateral flow. Every N and P pool of every layer starts at
// pool_kg_ha.
std::unique_ptr<ModelState> failing_septic_state(double pool_kg_ha) {
  auto state = septic_state();
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  h.area_ha(hru) = 1;
  h.watershed_fraction(hru) = 0.25;
  h.septic_status(hru) = 2;
  h.septic_layer(hru) = 3;
  h.Slope(hru) = 0;
  ly.ksat_mm_h(1, hru) = 0.001;
  for (std::int32_t l = 1; l <= 4; ++l) {
    ly.sol_st(l, hru) = ly.sol_ul(l, hru);
    for (Table<double, 2>* pool :
         {&ly.sol_no3, &ly.nh4_kg_ha, &ly.stable_organic_n, &ly.fresh_organic_n, &ly.sol_orgp,
          &ly.sol_fop, &ly.solution_p}) {
      (*pool)(l, hru) = pool_kg_ha;
    }
    // What the day's nitrate and soluble P steps read.
    ly.bulk_density(l, hru) = 1.4;
    ly.soil_mass_kg_ha(l, hru) = 14 * (ly.depth_mm(l, hru) - (l > 1 ? ly.depth_mm(l - 1, hru) : 0));
    ly.p_percolation_coef(l, hru) = 10;
  }
  h.anion_exclusion_fraction(hru) = 0.5;
  h.nitrate_percolation_coef(hru) = 0.2;
  h.practice_nitrate_factor(hru) = 1;
  h.practice_tile_nitrate_factor(hru) = 1;
  h.phosphorus_partition_coef(hru) = 175;
  s.hru_day.infiltration_mm = 5;
  return state;
}

struct FailingSepticCase {
  const char* name;
  double pool_kg_ha;
  bool nutrient_steps;  // the day's nitrate and soluble P steps follow the soil step
  SoilWaterPass pass = SoilWaterPass::own_day;
};

// A failing system's day: its effluent's N and P stay in the soil or leave
// with the water, none is made. 0.908 m3 of effluent over 1 ha is 0.0908 mm
// and brings 0.908 g = 9.08e-4 kg/ha per mg/L: 60 mg/L of N (48 ammonium,
// 0.5 nitrate, 11.5 organic) is 0.05448 kg/ha, 10 mg/L of P (8 mineral, 2
// organic) 0.00908. The soil step alone only moves loads up with the
// climbing water; the water that runs off takes its nitrate and soluble P
// from layer 1 in the day's nutrient steps. Layers that hold less than the
// effluent's share of the climbing water give what they hold, so no pool
// falls below 0. The watershed's sums book the effluent (a quarter of it):
// 0.0227 mm, ammonium 48 x 9.08e-4 / 4 = 0.010896 kg/ha, mineral P 0.001816.
// A landscape pass, after the HRU's day is summed, adds no effluent and
// makes no runoff: the excess waits in the failing layer for the next day.
TEST(SoilWater, AFailingSepticSystemsOverflowMakesNoNitrogenOrPhosphorus) {
  const double per_mg_l = 0.908 / 1000;
  for (const FailingSepticCase& c :
       {FailingSepticCase{"rich profile", 10, false},
        FailingSepticCase{"rich profile, day", 10, true},
        FailingSepticCase{"empty profile", 0, false},
        FailingSepticCase{"empty profile, day", 0, true},
        FailingSepticCase{"landscape pass", 10, false, SoilWaterPass::landscape_inflow}}) {
    SCOPED_TRACE(c.name);
    auto state = failing_septic_state(c.pool_kg_ha);
    ModelState& s = *state;
    const hru_state& h = s.hru_state;
    const ProfileNutrients before = profile_nutrients(s);
    const double water_before = profile_water(s);
    percolate_soil_water(s, hru, c.pass);
    const bool own_day = c.pass == SoilWaterPass::own_day;
    if (own_day) {
      // The water climbed to the surface: 5 mm and more ran off.
      EXPECT_GT(h.SURQ_GEN(hru), 5);
      EXPECT_EQ(h.septic_failed_days(hru), 1);
    } else {
      EXPECT_EQ(h.SURQ_GEN(hru), 0);
      EXPECT_EQ(h.septic_failed_days(hru), 0);
      EXPECT_GT(s.hru_layer_state.sol_st(3, hru), s.hru_layer_state.sol_ul(3, hru));
      EXPECT_NEAR(water_received(s, water_before), 5, 1e-9);
    }
    const double booked = own_day ? 1 : 0;
    EXPECT_NEAR(s.watershed_sums.septic_inflow, 0.0227 * booked, 1e-9);
    EXPECT_NEAR(s.watershed_sums.ammonia_septic, 0.010896 * booked, 1e-8);
    EXPECT_NEAR(s.watershed_sums.sol_p_septic, 0.001816 * booked, 1e-9);
    if (c.nutrient_steps) {
      move_soil_nitrate(s, hru);
      move_soluble_phosphorus(s, hru);
      EXPECT_GT(h.NSURQ(hru), 0);
      if (c.pool_kg_ha > 0) {
        EXPECT_GT(h.SOLP(hru), 0);
      }
    }
    const ProfileNutrients after = profile_nutrients(s);
    EXPECT_GE(after.lowest, 0);
    testing::expect_budget_closes({
        .balance = "soil and runoff nitrogen",
        .entity = "HRU",
        .number = hru,
        .day = 1,
        .terms = {{"effluent_n_kg_ha", 60 * per_mg_l * booked, BudgetSide::in},
                  {"profile_n_change_kg_ha", after.n - before.n, BudgetSide::storage_change},
                  {"NSURQ", h.NSURQ(hru), BudgetSide::out},
                  {"NLATQ", h.NLATQ(hru), BudgetSide::out},
                  {"NO3L", h.NO3L(hru), BudgetSide::out},
                  {"TNO3", h.TNO3(hru), BudgetSide::out}},
        .absolute_tolerance = 1e-12,
        .relative_tolerance = 1e-6,  // the load factors are single precision
    });
    testing::expect_budget_closes({
        .balance = "soil and runoff phosphorus",
        .entity = "HRU",
        .number = hru,
        .day = 1,
        .terms = {{"effluent_p_kg_ha", 10 * per_mg_l * booked, BudgetSide::in},
                  {"profile_p_change_kg_ha", after.p - before.p, BudgetSide::storage_change},
                  {"SOLP", h.SOLP(hru), BudgetSide::out},
                  {"soluble_p_leached_kg_ha", h.soluble_p_leached_kg_ha(hru), BudgetSide::out},
                  {"tile_soluble_p_kg_ha", h.tile_soluble_p_kg_ha(hru), BudgetSide::out}},
        .absolute_tolerance = 1e-12,
        .relative_tolerance = 1e-6,
    });
  }
}

// An active drain field's percolation is set on the days its layer drains
// and kept on the others: yesterday's 0.37 mm stays when layer 2 is 1 mm
// below field capacity after the day's water (it has nothing to drain).
TEST(SoilWater, SepticPercolationIsKeptOnADayTheDrainFieldLayerDoesNotDrain) {
  auto state = septic_state();
  ModelState& s = *state;
  s.hru_layer_state.sol_st(2, hru) = s.hru_layer_state.sol_fc(2, hru) - 1;
  s.hru_state.septic_percolation_mm(hru) = 0.37;
  s.hru_day.infiltration_mm = 0;
  percolate_soil_water(s, hru);
  EXPECT_EQ(s.hru_state.septic_percolation_mm(hru), 0.37);
  // 20 mm more reach layer 2 the next day: it drains, and its percolation is the day's.
  s.hru_layer_state.sol_st(2, hru) = s.hru_layer_state.sol_fc(2, hru) + 20;
  percolate_soil_water(s, hru);
  EXPECT_GT(s.hru_state.septic_percolation_mm(hru), 0);
  EXPECT_NE(s.hru_state.septic_percolation_mm(hru), 0.37);
  EXPECT_EQ(s.hru_state.septic_percolation_mm(hru), s.hru_layer_state.percolation_mm(2, hru));
}

}  // namespace
}  // namespace velk
