// The septic biozone's rate terms worked by hand on days with biomass, where
// the biomass term K = biomass / (10 x thickness x porosity) drives the BOD
// decay, the coliform die-off, nitrification and denitrification.
#include <gtest/gtest.h>

#include <string>

#include "../support/small_state.h"
#include "model/state/model_state.h"
#include "urban/septic_biozone.h"

namespace velk {
namespace {

// A 1 ha HRU whose 50 mm biozone (porosity 0.4: 200 mm of pores, 10 x 50 x
// 0.4) holds 90 mm of water and takes 10 mm of effluent; 5 mm percolate out.
// The day's water is 10 x (90 + 10) = 1000 m3: 100 m3 of effluent, 50 m3
// leaving, 900 m3 of soil water. The biozone holds 5 kg/ha of BOD (5 mg/L in
// that water), no coliform, 10 kg/ha of ammonium and no nitrate.
BiozoneDay biozone_with_biomass(double biomass, double temperature_factor, double bod_decay) {
  return {.area_ha = 1,
          .thickness_mm = 50,
          .effluent_mm = 10,
          .percolation_mm = 5,
          .soil_water_mm = 90,
          .temperature_factor = temperature_factor,
          .porosity = 0.4,
          .effluent_bod_mg_l = 200,
          .effluent_coliform = 1000,
          .bod_decay_rate = bod_decay,
          .coliform_dieoff_rate = 0.4,
          .nitrification_rate = 0.1,
          .denitrification_rate = 0.2,
          .biomass_density = 1,
          .biomass_yield = 0.5,
          .death_rate = 0.001,
          .respiration_rate = 0.002,
          .slough_coef = 0.0001,
          .slough_exp = 1,
          .field_capacity_mm = 10,
          .saturation_mm = 20,
          .biomass_total = biomass,
          .bod_kg_ha = 5,
          .ammonium = 10};
}

TEST(HandWorkedSepticBiozone, RateTermsWithBiomass) {
  struct Case {
    const char* name;
    double biomass, temperature_factor, bod_decay;
    double bod_kg_ha, coliform, nitrified, ammonium, denitrified, nitrate, dead, live;
  };
  const Case cases[] = {
      // K = 1000 / 200 = 5. BOD 5 exp(-0.2 x 5) = 1.839397 mg/L, of which the
      // 90 mm keep 0.01 x 90 x 1.839397. Coliform: the effluent's 1000 mixed
      // with the soil water's 0 by its share 0.9 is 100, x exp(-0.4 x 5).
      // Nitrified 10 (1 - exp(-0.5)); 0.2 x 50 / 1000 of the rest moves down.
      // Denitrified 3.934693 (1 - exp(-1)). Death 0.001 x 1000 = 1, slough
      // 0.0001 x 1000 x 5 = 0.5: 0.5 dead. Growth 0.5 x (100 x 200 - 1.839397
      // x 50) / 1000 = 9.954015, less (0.002 + 0.001) x 1000 and the slough.
      {"K = 5", 1000, 1, 0.2, 1.655457, 13.533528, 3.934693, 6.004654, 2.487201, 1.447493, 0.5,
       6.454015},
      // K = 2: exp(-0.4), exp(-0.8), 1 - exp(-0.2), 1 - exp(-0.4); death 0.4,
      // slough 0.2; growth 9.916210 less 1.2 and 0.2.
      {"K = 2", 400, 1, 0.2, 3.016440, 44.932896, 1.812692, 8.105434, 0.597608, 1.215084, 0.2,
       8.516210},
      // A BOD decay of 1 gives the exponent 5, capped at 4: 5 exp(-4).
      {"BOD exponent capped", 1000, 1, 1, 0.082420, 13.533528, 3.934693, 6.004654, 2.487201,
       1.447493, 0.5, 6.497711},
      // A warm biozone (temperature factor 2) doubles death, respiration and
      // growth but not the slough: 2 - 0.5 dead; 19.908030 - 6 - 0.5 live.
      {"temperature factor 2", 1000, 2, 0.2, 1.655457, 13.533528, 3.934693, 6.004654, 2.487201,
       1.447493, 1.5, 13.408030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BiozoneDay d = biozone_with_biomass(c.biomass, c.temperature_factor, c.bod_decay);
    const BiozoneDayResult r = run_active_biozone_day(d);
    EXPECT_NEAR(d.bod_kg_ha, c.bod_kg_ha, 1e-6);
    EXPECT_NEAR(d.coliform, c.coliform, 1e-6);
    EXPECT_NEAR(r.nitrified, c.nitrified, 1e-6);
    EXPECT_NEAR(d.ammonium, c.ammonium, 1e-6);
    EXPECT_NEAR(r.denitrified, c.denitrified, 1e-6);
    EXPECT_NEAR(d.nitrate, c.nitrate, 1e-6);
    EXPECT_NEAR(d.dead_biomass, c.dead, 1e-9);
    EXPECT_NEAR(d.live_biomass, c.live, 1e-6);
    EXPECT_NEAR(d.biomass_total, c.biomass + c.live, 1e-6);
  }
}

// The biozone's temperature factor is theta^(T - 20): with theta 1.07 a
// biozone at 30 deg C loses 1.07^10 = 1.967151 times the death of one at 20
// deg C, one at 10 deg C 1.07^-10 = 0.508349 times. 1000 kg/ha of biomass
// dying at 0.001 per day, no slough, no solids: that many kg/ha become dead.
TEST(HandWorkedSepticBiozone, DeathFollowsTheTemperatureOfTheBiozoneLayer) {
  struct Case {
    double temperature_c;
    double dead_kg_ha;
  };
  for (const Case& c : {Case{20, 1}, Case{30, 1.967151}, Case{10, 0.508349}}) {
    SCOPED_TRACE(std::to_string(c.temperature_c) + " deg C");
    auto state = testing::small_state({.hrus = 1, .layers = 2});
    ModelState& s = *state;
    hru_state& h = s.hru_state;
    hru_layer_state& ly = s.hru_layer_state;
    h.area_ha(1) = 1;
    h.layer_count(1) = 2;
    h.septic_layer(1) = 1;
    h.septic_status(1) = 1;
    h.septic_biozone_thickness_mm(1) = 50;
    h.septic_biomass_density(1) = 1;
    h.septic_mortality_rate(1) = 0.001;
    h.septic_biomass_total(1) = 1000;
    h.septic_effluent_mm(1) = 10;
    ly.sol_st(1, 1) = 90;
    ly.porosity(1, 1) = 0.4;
    ly.sol_ul(1, 1) = 20;
    ly.sol_fc(1, 1) = 10;
    ly.depth_mm(1, 1) = 100;
    ly.depth_mm(2, 1) = 1000;
    ly.temperature_c(1, 1) = c.temperature_c;
    s.basin_parameters.bact_temp_factor = 1.07;
    simulate_septic_biozone(s, 1);
    EXPECT_NEAR(h.septic_dead_biomass(1), c.dead_kg_ha, 1e-6);
  }
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Percolation larger than the day's water would leach more P than the
// solution holds: 1 mm of water over 1 ha (10 m3) holding 2 kg/ha makes
// 1000 x 2 / 10 = 200 mg/L, and 50 mm of percolation would carry 0.01 x 50 x
// 200 = 100 kg/ha. It carries the 2 kg/ha there are, and the solution is
// left at 0: start = end + leached.
TEST(HandWorkedSepticBiozone, PercolationLeachesNoMorePhosphorusThanTheSolutionHolds) {
  BiozoneDay d{.area_ha = 1,
               .thickness_mm = 50,
               .effluent_mm = 0,
               .percolation_mm = 50,
               .soil_water_mm = 1,
               .temperature_factor = 1,
               .porosity = 0.4,
               .field_capacity_mm = 10,
               .saturation_mm = 20,
               .soluble_p = 2};
  const BiozoneDayResult r = run_active_biozone_day(d);
  EXPECT_DOUBLE_EQ(r.soluble_p_start, 2);
  EXPECT_DOUBLE_EQ(r.soluble_p_leached, 2);
  EXPECT_DOUBLE_EQ(d.soluble_p, 0);
  EXPECT_DOUBLE_EQ(r.soluble_p_start, d.soluble_p + r.soluble_p_leached);
}

}  // namespace
}  // namespace velk
