#include "crop/plant_growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/small_state.h"

namespace velk {
namespace {

TEST(PlantTemperatureStress, BaseTemperatureAndColdNights) {
  struct Case {
    const char* name;
    double t_mean, t_min;
    double expected;
  };
  // Base 8, optimum 25, annual mean 10.
  const Case cases[] = {
      {"at the base temperature", 8, 5, 0},
      {"at the optimum", 25, 20, 1},
      // g = 16.5 - 8 = 8.5, r = (8.5 / (8.5 + 1e-6))^2 ~ 1 - 2.35e-7.
      {"half way", 16.5, 10,
       std::exp(-0.10540000349283218 * std::pow(8.5 / (8.5 + 9.999999974752427e-07), 2))},
      {"night 15 degrees below the annual mean", 25, -5, 0},
      // Above the optimum g = 50 - 8 - 45 < 0.
      {"far above the optimum", 45, 30, 0},
  };
  for (const Case& c : cases) {
    const double f = plant_temperature_stress({.t_mean_c = c.t_mean,
                                               .t_min_c = c.t_min,
                                               .base_c = 8,
                                               .optimal_c = 25,
                                               .annual_mean_c = 10});
    EXPECT_DOUBLE_EQ(f, c.expected) << c.name;
  }
}

TEST(AerationStress, OnlyNearSaturation) {
  // 85 percent of the way from field capacity to saturation or less: no stress.
  // At 85 percent single-precision rounding leaves x just above 0.
  EXPECT_EQ(aeration_stress(184, 100, 200), 1);
  EXPECT_EQ(aeration_stress(90, 100, 200), 1);
  EXPECT_LT(aeration_stress(199, 100, 200), 1);
  EXPECT_EQ(aeration_stress(150, 100, 100), 1);  // no room above field capacity
}

TEST(NutrientStressFactor, OptimumHalfAndNoOptimum) {
  EXPECT_NEAR(nutrient_stress_factor(50, 50), 1, 0.01);  // b just under 100
  EXPECT_EQ(nutrient_stress_factor(25, 50), 0);          // b just under 0
  EXPECT_EQ(nutrient_stress_factor(0, 0), 1);
}

TEST(LegumeFixation, StageWaterAndNitrate) {
  const FixationInputs base{.shortfall_kg_ha = 10,
                            .soil_water_mm = 100,
                            .field_capacity_mm = 100,
                            .profile_nitrate_kg_ha = 50,
                            .layer_count = 3,
                            .heat_unit_fraction = 0.4,
                            .fixation_coef = 1,
                            .fixation_max_kg_ha = 20};
  EXPECT_DOUBLE_EQ(legume_n_fixation(base), 6);  // min(6, shortfall)
  FixationInputs early = base;
  early.heat_unit_fraction = 0.1;
  EXPECT_EQ(legume_n_fixation(early), 0);
  FixationInputs late = base;
  late.heat_unit_fraction = 0.8;
  EXPECT_EQ(legume_n_fixation(late), 0);
  FixationInputs rich = base;
  rich.profile_nitrate_kg_ha = 301;
  EXPECT_EQ(legume_n_fixation(rich), 0);
  FixationInputs whole = base;
  whole.fixation_coef = 0;
  EXPECT_DOUBLE_EQ(legume_n_fixation(whole), 10);  // the whole shortfall
  whole.fixation_max_kg_ha = 4;
  EXPECT_DOUBLE_EQ(legume_n_fixation(whole), 4);
}

// One HRU of three layers (bottoms 10, 400, 1000 mm) growing land cover 1.
std::unique_ptr<ModelState> growing_state() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 3});
  hru_state& h = s->hru_state;
  hru_layer_state& l = s->hru_layer_state;
  const double bottoms[] = {10, 400, 1000};
  for (int k = 1; k <= 3; ++k) {
    l.depth_mm(k, 1) = bottoms[k - 1];
    l.sol_fc(k, 1) = 50;
    l.sol_st(k, 1) = 40;
    l.sol_no3(k, 1) = 2;
    l.solution_p(k, 1) = 0.5;
  }
  h.layer_count(1) = 3;
  h.subbasin(1) = 1;
  h.land_cover(1) = 1;
  h.growing_flag(1) = 1;
  h.heat_units_to_maturity(1) = 1500;
  h.MaxRtDpth(1) = 2000;
  h.EPCO(1) = 1;
  h.ProfileAWC(1) = 150;
  h.profile_saturation_mm(1) = 300;
  h.sol_sw(1) = 120;
  h.TMP_AV(1) = 20;
  h.TMP_MN(1) = 12;
  h.SOLAR(1) = 20;
  h.LAI(1) = 1;
  h.bio_ms(1) = 1000;
  h.phuacc(1) = 0.3;
  s->subbasin_state.co2_ppm(1) = 330;
  s->subbasin_state.annual_mean_temp_c(1) = 10;
  plant_db_record& db = s->plant_db_record;
  db.plant_type(1) = 4;
  db.max_root_depth_m(1) = 1.2;
  db.base_temperature_c(1) = 8;
  db.optimal_temperature_c(1) = 25;
  db.light_extinction_coef(1) = 0.65;
  db.radiation_use_efficiency(1) = 39;
  db.max_lai(1) = 6;
  db.lai_decline_fraction(1) = 0.7;
  db.lai_curve_c1(1) = 5;
  db.lai_curve_c2(1) = 10;
  db.n_uptake_fractions(1, 1) = 0.047;
  db.n_uptake_fractions(3, 1) = 0.014;
  db.n_uptake_curve_c1(1) = 4;
  db.n_uptake_curve_c2(1) = 10;
  db.p_uptake_fractions(1, 1) = 0.0048;
  db.p_uptake_fractions(3, 1) = 0.0018;
  db.p_uptake_curve_c1(1) = 4;
  db.p_uptake_curve_c2(1) = 10;
  basin_parameters& b = s->basin_parameters;
  b.water_uptake_distribution = 10;
  b.water_uptake_normalizer = 1 - std::exp(-10.0);
  b.n_uptake_distribution = 20;
  b.n_uptake_normalizer = 1 - std::exp(-20.0);
  b.p_uptake_distribution = 20;
  b.p_uptake_normalizer = 1 - std::exp(-20.0);
  s->hru_day.max_plant_transpiration_mm = 5;
  s->current_objects.hru = 1;
  return s;
}

TEST(PlantWaterUptake, RootDepthAndTheWaterBudget) {
  auto s = growing_state();
  s->hru_state.phuacc(1) = 0.4;  // 2.5 x 1200 x 0.4 = 1200
  double before = 0;
  for (int k = 1; k <= 3; ++k) before += s->hru_layer_state.sol_st(k, 1);
  take_up_plant_water(*s, 1);
  EXPECT_EQ(s->hru_day.root_depth_mm, 1200);
  const double taken = s->hru_day.plant_et_mm;
  EXPECT_GT(taken, 0);
  EXPECT_LE(taken, 5 + 1e-12);
  // Water taken + water left = water before.
  EXPECT_NEAR(s->hru_state.sol_sw(1) + taken, before, 1e-9);
  EXPECT_DOUBLE_EQ(s->hru_state.water_stress_factor(1), taken / 5);

  s->hru_state.phuacc(1) = 0;
  s->hru_day.max_plant_transpiration_mm = 0.005;
  s->hru_state.water_stress_factor(1) = 0.3;
  take_up_plant_water(*s, 1);
  EXPECT_EQ(s->hru_day.root_depth_mm, 10);  // never shallower than 10 mm
  EXPECT_EQ(s->hru_state.water_stress_factor(1), 1);
}

// The water uptake of the layers by the plain rule: each layer's potential
// chosen layer by layer, the shortfall of the layers above made up as far as
// EPCO allows, a dry layer giving less.
struct PlainWaterUptake {
  std::vector<double> water;
  double taken = 0;
  double profile = 0;
};
PlainWaterUptake plain_water_uptake(std::vector<double> water, const std::vector<double>& depth,
                                    const std::vector<double>& fc, double demand,
                                    double root_depth, double distribution, double normalizer,
                                    double epco) {
  PlainWaterUptake out;
  double above = 0;
  bool in_root_zone = true;
  for (std::size_t i = 0; i < water.size(); ++i) {
    if (in_root_zone) {
      double potential = 0;
      if (normalizer > 0) {
        if (root_depth <= static_cast<double>(0.01f)) {
          potential = demand / normalizer;
        } else {
          potential = demand *
                      (1 - std::exp(-distribution * std::min(depth[i], root_depth) / root_depth)) /
                      normalizer;
        }
      }
      double want = (potential - above) + (above - out.taken) * epco;
      if (fc[i] > 0 && water[i] < 0.25 * fc[i]) want *= std::exp(20 * water[i] / fc[i] - 5);
      const double u = std::min(water[i], want);
      water[i] = std::max(water[i] - u, 1e-6);
      out.taken += u;
      above = potential;
      if (depth[i] >= root_depth) in_root_zone = false;
    }
    out.profile += water[i];
  }
  out.water = water;
  return out;
}

// Every rule of a layer's potential (by depth, the whole demand for roots of
// 0.01 mm or less, none without a positive normalizer) against the plain
// rule, to the bit: shallow and deep roots, dry and wet layers, EPCO 0 and 1.
TEST(PlantWaterUptake, EachPotentialRuleGivesThePlainRulesWater) {
  struct Case {
    const char* what;
    double max_root_mm, normalizer, epco;
    std::vector<double> water;
  };
  const double by_depth = 1 - std::exp(-10.0);
  const std::vector<Case> cases = {
      {"roots into the second layer", 300, by_depth, 1, {40, 40, 40}},
      {"roots below the profile", 1500, by_depth, 0.5, {40, 30, 20}},
      {"dry layers give less", 1500, by_depth, 1, {5, 2, 12}},
      {"no compensation", 900, by_depth, 0, {40, 11, 40}},
      {"roots of 0.01 mm take the whole demand", 0.005, by_depth, 1, {40, 40, 40}},
      {"roots of 0.01 mm from a dry top layer", 0.005, 0.8, 1, {3, 40, 40}},
      {"no normalizer", 800, 0, 1, {40, 40, 40}},
      {"a negative normalizer", 800, -1, 1, {40, 40, 40}},
  };
  const std::vector<double> depth = {10, 400, 1000};
  const std::vector<double> fc = {50, 50, 50};
  for (const Case& c : cases) {
    auto s = growing_state();
    hru_state& h = s->hru_state;
    // A cover whose roots do not grow with the heat units: the root depth
    // is the maximum, in single precision.
    s->plant_db_record.plant_type(1) = 7;
    s->plant_db_record.max_root_depth_m(1) = 10;
    h.MaxRtDpth(1) = c.max_root_mm;
    h.EPCO(1) = c.epco;
    s->basin_parameters.water_uptake_normalizer = c.normalizer;
    for (int k = 1; k <= 3; ++k) s->hru_layer_state.sol_st(k, 1) = c.water[k - 1];
    const double root_depth = static_cast<float>(c.max_root_mm);
    const PlainWaterUptake expected =
        plain_water_uptake(c.water, depth, fc, 5, root_depth, 10, c.normalizer, c.epco);
    take_up_plant_water(*s, 1);
    EXPECT_EQ(s->hru_day.root_depth_mm, root_depth) << c.what;
    EXPECT_EQ(s->hru_day.plant_et_mm, expected.taken) << c.what;
    EXPECT_EQ(h.sol_sw(1), expected.profile) << c.what;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(s->hru_layer_state.sol_st(k, 1), expected.water[k - 1]) << c.what << " layer " << k;
    }
  }
}

TEST(PlantNutrientUptake, NeverAboveWhatTheSoilHoldsAndOnlyFromTheRootZone) {
  auto s = growing_state();
  s->hru_day.root_depth_mm = 300;  // layers 1 (to 10 mm) and 2 (to 400 mm)
  s->hru_day.biomass_increase = 5000;
  s->hru_state.bio_ms(1) = 8000;
  take_up_plant_nitrogen(*s, 1);
  const hru_layer_state& l = s->hru_layer_state;
  // Demand min(4 x 0.014 x 5000, O - 0) far exceeds 2 + 2 kg/ha: both layers
  // give up everything, layer 3 nothing.
  EXPECT_EQ(l.sol_no3(1, 1), 0);
  EXPECT_EQ(l.sol_no3(2, 1), 0);
  EXPECT_EQ(l.sol_no3(3, 1), 2);
  EXPECT_DOUBLE_EQ(s->hru_state.NUP(1), 4);
  EXPECT_DOUBLE_EQ(s->hru_state.plant_n_kg_ha(1), 4);
  take_up_plant_phosphorus(*s, 1);
  EXPECT_GE(l.solution_p(1, 1), 0);
  EXPECT_GE(l.solution_p(2, 1), 0);
  EXPECT_EQ(l.solution_p(3, 1), 0.5);
  EXPECT_NEAR(s->hru_state.PUP(1) + l.solution_p(1, 1) + l.solution_p(2, 1), 1.0, 1e-12);
}

TEST(PlantNutrientUptake, ContentAboveTheOptimumTakesNothing) {
  auto s = growing_state();
  s->hru_day.root_depth_mm = 300;
  s->hru_day.biomass_increase = 100;
  s->hru_state.plant_n_kg_ha(1) = 500;
  take_up_plant_nitrogen(*s, 1);
  EXPECT_EQ(s->hru_state.n_stress_factor(1), 1);
  EXPECT_EQ(s->hru_layer_state.sol_no3(1, 1), 2);
  EXPECT_EQ(s->hru_state.plant_n_kg_ha(1), 500);
}

// Demand at heat-unit fraction 0.3, on a soil holding plenty (100 kg/ha of
// nitrate and soluble P per layer), roots at 300 mm. Stage factor
// 0.3 / (0.3 + e^(4 - 10 x 0.3)) = 0.0993943 for both curves. Nitrogen: the
// optimum (1 - 0.0993943) x (0.047 - 0.014) + 0.014 = 0.0437200 of 1000 kg/ha
// is 43.72 kg/ha, more than the growth's 4 x 0.014 x 100 kg/ha = 5.6 kg/ha,
// so the plant asks 5.6. Phosphorus: the optimum
// (1 - 0.0993943) x (0.0048 - 0.0018) + 0.0018 = 0.00450182 of 1000 kg/ha
// less the 3 kg/ha held, times 1.5: 2.252726 kg/ha. The first 10 mm give
// (1 - e^(-20 x 10 / 300)) / (1 - e^-20) = 0.486583 of it.
TEST(PlantNutrientUptake, DemandOfTheGrowthAndOfTheOptimum) {
  auto s = growing_state();
  s->hru_day.root_depth_mm = 300;
  s->hru_day.biomass_increase = 100;
  s->hru_state.plant_p_kg_ha(1) = 3;
  hru_layer_state& l = s->hru_layer_state;
  for (int k = 1; k <= 3; ++k) l.sol_no3(k, 1) = l.solution_p(k, 1) = 100;
  take_up_plant_nitrogen(*s, 1);
  EXPECT_NEAR(s->hru_day.plant_n_demand_kg_ha, 5.6, 1e-12);
  EXPECT_NEAR(s->hru_state.NUP(1), 5.6, 1e-12);
  EXPECT_NEAR(s->hru_state.plant_n_kg_ha(1), 5.6, 1e-12);
  EXPECT_NEAR(100 - l.sol_no3(1, 1), 5.6 * 0.4865829, 1e-6);
  take_up_plant_phosphorus(*s, 1);
  EXPECT_NEAR(s->hru_state.PUP(1), 2.252726, 1e-6);
  EXPECT_NEAR(s->hru_state.plant_p_kg_ha(1), 3 + 2.252726, 1e-6);
  EXPECT_NEAR(100 - l.solution_p(1, 1), 2.252726 * 0.4865829, 1e-6);
}

TEST(PlantGrowth, TargetBiomassAndHeatUnits) {
  auto s = growing_state();
  s->hru_state.max_biomass_kg_ha(1) = 5000;
  s->hru_state.bio_ms(1) = 4000;
  s->hru_day.root_depth_mm = 300;
  grow_plant(*s, 1);
  // phuacc += (20 - 8) / 1500.
  EXPECT_DOUBLE_EQ(s->hru_state.phuacc(1), 0.3 + 12.0 / 1500);
  // One fifth of the potential increase, whatever the stresses.
  const double potential = 0.5 * 20 * (1 - std::exp(-0.65 * (1 + 0.05000000074505806))) * 39;
  EXPECT_NEAR(s->hru_state.bio_ms(1), 4000 + potential / 5, 1e-9);

  auto t = growing_state();
  t->hru_state.heat_units_to_maturity(1) = 0.05;
  grow_plant(*t, 1);
  EXPECT_EQ(t->hru_state.phuacc(1), 0.3);
}

TEST(PlantGrowth, YoungTreeIsCappedByItsAge) {
  auto s = growing_state();
  plant_db_record& db = s->plant_db_record;
  db.plant_type(1) = 7;
  db.years_to_maturity(1) = 10;
  db.max_tree_biomass_kg_ha(1) = 1000;
  s->hru_state.tree_age(1) = 3;
  s->hru_state.bio_ms(1) = 290;
  s->hru_state.LAI(1) = 3;
  s->hru_day.root_depth_mm = 300;
  grow_plant(*s, 1);
  EXPECT_LE(s->hru_state.bio_ms(1), static_cast<double>(1000 * (3.0f / 10.0f)) + 1e-9);
  EXPECT_LE(s->hru_state.LAI(1), 6 * static_cast<double>(3.0f / 10.0f) + 1e-12);
}

TEST(StartPlantGrowth, RotationWrapsAndInitialLeafArea) {
  struct Case {
    const char* name;
    double initial_lai, initial_biomass;
    double lai_after, biomass_after;
  };
  const Case cases[] = {{"initial LAI given, biomass 0", 0.5, 0, 0.5, 0},
                        {"no initial LAI keeps the plant values", 0, 900, 1, 1000}};
  for (const Case& c : cases) {
    auto s = growing_state();
    hru_state& h = s->hru_state;
    h.rotation_crop_count(1) = 3;
    h.rotation_index(1) = 3;
    h.strsw(1) = 4;
    h.phuacc(1) = 0.7;
    h.plant_n_kg_ha(1) = 30;
    s->current_operation.initial_lai = c.initial_lai;
    s->current_operation.initial_biomass = c.initial_biomass;
    s->current_operation.new_cn2 = 0;
    start_plant_growth(*s, 1);
    EXPECT_EQ(h.rotation_index(1), 1) << c.name;
    EXPECT_EQ(h.strsw(1), 0) << c.name;
    EXPECT_EQ(h.phuacc(1), 0) << c.name;
    EXPECT_EQ(h.plant_n_kg_ha(1), 0) << c.name;
    EXPECT_EQ(h.LAI(1), c.lai_after) << c.name;
    EXPECT_EQ(h.bio_ms(1), c.biomass_after) << c.name;
    EXPECT_EQ(h.growing_flag(1), 1) << c.name;
  }
}

}  // namespace
}  // namespace velk
