// Plant growth worked by hand: the day's growth limited by the stresses, the
// leaf-area curve, the radiation-use efficiency under raised CO2 and a vapour
// pressure deficit, and the harvest index.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../support/small_state.h"
#include "crop/plant_growth.h"
#include "model/state/model_state.h"

namespace velk {
namespace {

// An annual crop (type 5) on a day of 20 MJ/m2 at its optimum 25 deg C
// (base 5 deg C, 100 heat units to maturity: 0.2 of its season a day), with a
// leaf area such that half the light is intercepted (extinction 1, LAI + 0.05
// = ln 2): 0.5 x 20 x 0.5 = 5 MJ/m2, x 30 (kg/ha)/(MJ/m2) = 150 kg/ha of
// potential growth. The plant holds 1000 kg/ha, has no target biomass and
// needs no nutrients; its heat-unit fraction goes from 0.3 to 0.5.
std::unique_ptr<ModelState> growing_crop() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 1});
  hru_state& h = s->hru_state;
  h.subbasin(1) = 1;
  h.land_cover(1) = 1;
  h.growing_flag(1) = 1;
  h.heat_units_to_maturity(1) = 100;
  h.phuacc(1) = 0.3;
  h.TMP_AV(1) = 25;
  h.TMP_MN(1) = 18;
  h.SOLAR(1) = 20;
  h.LAI(1) = std::log(2.0) - 0.05000000074505806;
  h.lai_dev_fraction(1) = 0.1;
  h.bio_ms(1) = 1000;
  h.water_stress_factor(1) = 1;
  h.temperature_stress_factor(1) = 1;
  h.aeration_stress_factor(1) = 1;
  h.layer_count(1) = 1;
  s->hru_layer_state.depth_mm(1, 1) = 1000;
  s->hru_day.root_depth_mm = 500;
  s->subbasin_state.co2_ppm(1) = 330;
  s->subbasin_state.annual_mean_temp_c(1) = 10;
  plant_db_record& db = s->plant_db_record;
  db.plant_type(1) = 5;
  db.base_temperature_c(1) = 5;
  db.optimal_temperature_c(1) = 25;
  db.light_extinction_coef(1) = 1;
  db.radiation_use_efficiency(1) = 30;
  db.max_lai(1) = 6;
  db.lai_decline_fraction(1) = 0.95;
  db.lai_curve_c1(1) = 5;
  db.lai_curve_c2(1) = 10;
  db.harvest_index(1) = 0.5;
  basin_parameters& b = s->basin_parameters;
  b.n_uptake_distribution = 20;
  b.n_uptake_normalizer = 1 - std::exp(-20.0);
  b.p_uptake_distribution = 20;
  b.p_uptake_normalizer = 1 - std::exp(-20.0);
  return s;
}

// Without a target biomass the growth factor is the smallest stress factor:
// biomass grows by 150 x g and the leaf area by the step of the leaf curve
// x / (x + exp(5 - 10 x)) x 6 x sqrt(g). At 0.5 the curve stands at 0.5 / (0.5
// + 1) = 1/3, 0.23333 above yesterday's 0.1.
TEST(HandWorkedPlantGrowth, StressLimitedGrowthAndLeafArea) {
  struct Case {
    const char* name;
    double water_stress, aeration_stress, mean_temp_c;
    double biomass, lai, harvest_index;
  };
  const double lai0 = std::log(2.0) - 0.05000000074505806;  // 0.643147
  const Case cases[] = {
      // 0.23333 x 6 = 1.4
      {"unstressed", 1, 1, 25, 1150, lai0 + 1.4, 0.0504177},
      // 150 x 0.64 = 96; 1.4 x 0.8 = 1.12
      {"water stress 0.64", 0.64, 1, 25, 1096, lai0 + 1.12, 0.0504177},
      // 150 x 0.5 = 75; 1.4 x 0.707107 = 0.989949
      {"aeration stress 0.5", 1, 0.5, 25, 1075, lai0 + 0.989949, 0.0504177},
      // At 15 deg C: ((25 - 15) / 10)^2 = 1, stress exp(-0.1054) = 0.899964;
      // 150 x 0.899964 = 134.995. Heat units (15 - 5) / 100 take the plant to
      // 0.4: the curve stands at 0.4 / (0.4 + e) = 0.128276, a step of
      // 0.028276, x 6 x 0.948664 = 0.160945. Harvest index 0.5 x 40 / (40 +
      // exp(7.1)) = 0.0159749.
      {"cool day", 1, 1, 15, 1134.995, lai0 + 0.160945, 0.0159749},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = growing_crop();
    s->hru_state.water_stress_factor(1) = c.water_stress;
    s->hru_state.aeration_stress_factor(1) = c.aeration_stress;
    s->hru_state.TMP_AV(1) = c.mean_temp_c;
    grow_plant(*s, 1);
    EXPECT_NEAR(s->hru_day.biomass_increase, 150, 1e-9);
    EXPECT_NEAR(s->hru_state.bio_ms(1), c.biomass, 2e-3);
    EXPECT_NEAR(s->hru_state.LAI(1), c.lai, 2e-6);
    EXPECT_NEAR(s->hru_state.harvest_index(1), c.harvest_index, 2e-7);
  }
}

// Radiation-use efficiency: at 660 ppm CO2 the curve 100 C / (C + exp(c1 -
// c2 C)) with c2 = 0.01 and c1 = 6.6 + ln 660 gives 100 x 660 / (660 + 660)
// = 50; a vapour-pressure deficit V above 1 kPa lowers it by (V - 1) x 8,
// never below 0.27 x 30 = 8.1.
TEST(HandWorkedPlantGrowth, RadiationUseEfficiencyUnderCo2AndVapourPressureDeficit) {
  struct Case {
    const char* name;
    double co2_ppm, vpd_kpa;
    double biomass_increase;
  };
  const Case cases[] = {
      {"330 ppm: the database value", 330, 0, 150}, {"660 ppm", 660, 0, 250},  // 5 x 50
      {"deficit 1.5 kPa", 330, 1.5, 130},                                      // 5 x (30 - 4)
      {"660 ppm and 1.5 kPa", 660, 1.5, 230},                                  // 5 x (50 - 4)
      {"deficit 5 kPa: the floor", 330, 5, 40.5},                              // 5 x 8.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = growing_crop();
    plant_db_record& db = s->plant_db_record;
    db.co2_curve_c1(1) = 6.6 + std::log(660.0);
    db.co2_curve_c2(1) = 0.01;
    db.rue_decline_per_vpd(1) = 8;
    s->subbasin_state.co2_ppm(1) = c.co2_ppm;
    s->hru_day.vapour_pressure_deficit_kpa = c.vpd_kpa;
    grow_plant(*s, 1);
    EXPECT_NEAR(s->hru_day.biomass_increase, c.biomass_increase, 1e-5);
    EXPECT_NEAR(s->hru_state.bio_ms(1), 1000 + c.biomass_increase, 1e-5);
  }
}

// With 0.05 heat units to maturity the plant gains none, so the day runs at
// the fraction x it holds: leaf curve x / (x + exp(5 - 10 x)), harvest index
// 0.5 x 100 x / (100 x + exp(11.1 - 10 x)).
TEST(HandWorkedPlantGrowth, LeafCurveAndHarvestIndexThroughTheSeason) {
  struct Case {
    double x;
    double leaf_curve, harvest_index;
  };
  const Case cases[] = {
      {0.61, 0.646960, 0.145645},  // 0.61 / (0.61 + exp(-1.1)); 0.5 x 61 / (61 + exp(5))
      {0.71, 0.852897, 0.282647},  // 0.71 / (0.71 + exp(-2.1)); 0.5 x 71 / (71 + exp(4))
      {0.81, 0.947314, 0.400651},  // 0.81 / (0.81 + exp(-3.1)); 0.5 x 81 / (81 + exp(3))
      {0.91, 0.982114, 0.462450},  // 0.91 / (0.91 + exp(-4.1)); 0.5 x 91 / (91 + exp(2))
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("heat-unit fraction " + std::to_string(c.x));
    auto s = growing_crop();
    s->hru_state.heat_units_to_maturity(1) = 0.05;
    s->hru_state.phuacc(1) = c.x;
    grow_plant(*s, 1);
    EXPECT_EQ(s->hru_state.phuacc(1), c.x);
    EXPECT_NEAR(s->hru_state.lai_dev_fraction(1), c.leaf_curve, 2e-6);
    EXPECT_NEAR(s->hru_state.harvest_index(1), c.harvest_index, 2e-6);
  }
}

}  // namespace
}  // namespace velk
