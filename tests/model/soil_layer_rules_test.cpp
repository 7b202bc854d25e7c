// Soil-layer rules, with values worked by hand from their formulas.
#include "model/rules/soil_layer_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/table/table.h"

namespace velk {
namespace {

// Checks the soil-layer rules from raw inputs to starting pools, comparing each result with a
// hand-worked value. The retention fractions of layer_water_retention feed layer_water_storage, so
// the storage test builds on the first retention case. The carbon tests check both the split of
// mass between pools and the exact factors behind it. Tests share no state and can run in any
// order.
TEST(SoilInputs, BoundsAndDefaults) {
  // The comparison is exact, so the bound must be the single-precision value: 0.01f and 0.01
  // differ as doubles.
  EXPECT_EQ(bounded_available_water_capacity(0), single(0.01f));
  EXPECT_EQ(bounded_available_water_capacity(0.9), single(0.80f));
  EXPECT_EQ(bounded_available_water_capacity(0.2), 0.2);
  EXPECT_EQ(bounded_bulk_density(0), single(1.3f));
  EXPECT_EQ(bounded_bulk_density(2.4), 2.0);
  EXPECT_EQ(bounded_bulk_density(1.45), 1.45);
  EXPECT_EQ(bounded_rock_pct(99), 98);
  EXPECT_EQ(bounded_rock_pct(12), 12);
  EXPECT_EQ(bounded_organic_carbon_pct(0), single(0.10f));
  // Nitrogen is one eleventh of the carbon: 2.2 / 11 = 0.2.
  EXPECT_DOUBLE_EQ(organic_n_pct_from_carbon(2.2), 0.2);
  EXPECT_EQ(soil_row14_p_input(0), single(2.8f));
  EXPECT_EQ(soil_row14_p_input(3.5), 3.5);

  struct Case {
    double given;
    char group;
    double want;
  };
  // A positive conductivity wins over the group (7.5 stays 7.5), while zero or a negative value
  // selects the group's default. Unrecognized letters give 10.
  const Case cases[] = {{0, 'A', 50}, {0, 'B', 20},   {0, 'C', 5},
                        {-1, 'D', 2}, {0, 'b', 10},  // lower case is another letter
                        {0, ' ', 10}, {7.5, 'A', 7.5}};
  for (const Case& c : cases) {
    EXPECT_EQ(layer_ksat_mm_h(c.given, c.group), c.want) << c.group << " " << c.given;
  }
}

TEST(LayerRetention, PorosityWiltingPointFieldCapacity) {
  struct Case {
    const char* what;
    double bd, awc, clay;
    double porosity, wp, fc, drainable;
  };
  // Porosity is 1 - bd / 2.65 and the wilting point starts as 0.4 * clay / 100 * bd. In the third
  // case 0.256 + 0.2 exceeds the porosity of 0.3962, so field capacity drops to 0.3462 and the
  // wilting point to 0.3462 - 0.2. In the second that subtraction would go negative, so they
  // become 75 % and 25 % of porosity.
  const Case cases[] = {
      {"awc + wp below porosity", 1.4, 0.15, 20, 0.4716981, 0.112, 0.262, 7.540953},
      {"no room above 0.05 margin", 1.9, 0.3, 50, 0.2830189, 0.0707547, 0.2122642, 3.718015},
      {"field capacity at 0.05 margin", 1.6, 0.2, 40, 0.3962264, 0.1462264, 0.3462264, 4.595825},
      {"no clay: wilting point 0.005", 1.3, 0.2, 0, 0.5094340, 0.005, 0.205, 19.82465},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LayerRetention r = layer_water_retention(c.bd, c.awc, c.clay);
    EXPECT_NEAR(r.porosity, c.porosity, 1e-7);
    EXPECT_NEAR(r.wilting_point_fraction, c.wp, 1e-7);
    EXPECT_NEAR(r.field_capacity_fraction, c.fc, 1e-7);
    EXPECT_NEAR(r.drainable_porosity_factor, c.drainable, 1e-4);
    // Strict order keeps both the available water and the water above field capacity positive in
    // the storage step.
    EXPECT_LT(r.wilting_point_fraction, r.field_capacity_fraction);
    EXPECT_LT(r.field_capacity_fraction, r.porosity);
  }
}

TEST(LayerStorage, WaterAndCracksOfOneLayer) {
  const LayerRetention r = layer_water_retention(1.4, 0.15, 20);
  const LayerStorage st = layer_water_storage(r, 100, 300, 10, 0.5, 0.5);
  EXPECT_NEAR(st.pore_volume_mm, 47.16981, 1e-5);
  EXPECT_NEAR(st.sol_ul, 35.96981, 1e-5);
  // Storage is counted above the wilting point: (0.262 - 0.112) * 100 mm = 15 mm.
  EXPECT_NEAR(st.sol_fc, 15.0, 1e-9);
  EXPECT_NEAR(st.sol_st, 7.5, 1e-9);
  // Water above field capacity over conductivity: (35.96981 - 15) / 10.
  EXPECT_NEAR(st.percolation_travel_time_h, 2.096981, 1e-6);
  EXPECT_NEAR(st.wilting_point_mm, 11.2, 1e-5);
  EXPECT_NEAR(st.max_crack_volume_mm, 31.95358, 1e-4);
  // Half the maximum, as the layer holds 7.5 of its 15 mm.
  EXPECT_NEAR(st.crack_volume_mm, 15.97679, 1e-4);
  // The wilting-point water, the available water and the water above field
  // capacity make up the pore volume.
  EXPECT_NEAR(st.wilting_point_mm + st.sol_ul, st.pore_volume_mm, 1e-9);

  // A fast layer percolates in at least one hour.
  EXPECT_EQ(layer_water_storage(r, 100, 300, 500, 0.5, 0.5).percolation_travel_time_h, 1);
}

TEST(LayerCarbon, CarbonModel2StartingPools) {
  // 100 mm, bulk density 1.5, no rock, 1 % organic carbon: 15000 kg/ha of
  // carbon; 1500 kg/ha of humus N gives an N:C ratio of 0.1.
  const CarbonModel2Pools p = carbon_model2_start(100, 1.5, 0, 1, 1500, 1000);
  // Microbial biomass takes 4 % of the 15000 kg/ha; the other 14400 is divided between the two
  // humus pools.
  EXPECT_NEAR(p.sol_BMC, 600, 1e-3);
  EXPECT_NEAR(p.sol_BMN, 60, 1e-4);
  EXPECT_NEAR(p.sol_HPC, 9719.066, 1e-3);
  EXPECT_NEAR(p.sol_HSC, 4680.934, 1e-3);
  EXPECT_NEAR(p.sol_HPN, 971.9066, 1e-4);
  EXPECT_NEAR(p.sol_BMC + p.sol_HPC + p.sol_HSC, 15000, 1e-2);  // the three shares add up
  EXPECT_EQ(p.sol_LM, 500);
  EXPECT_EQ(p.sol_LS, 500);
  EXPECT_NEAR(p.structural_lignin, 400, 1e-3);
  EXPECT_NEAR(p.sol_LMC, 210, 1e-3);
  EXPECT_NEAR(p.sol_LSC, 210, 1e-3);
  EXPECT_NEAR(p.sol_LMN, 21, 1e-4);
  // Structural litter has a C:N ratio of 150, against 10 for metabolic litter: 210 / 150 = 1.4.
  EXPECT_NEAR(p.sol_LSN, 1.4, 1e-5);
  EXPECT_NEAR(p.structural_lignin_c, 168, 1e-3);
  EXPECT_NEAR(p.structural_nonlignin_c, 42, 1e-4);
  EXPECT_NEAR(p.structural_lignin_c + p.structural_nonlignin_c, p.sol_LSC, 1e-3);

  // Rock takes its share of the soil out of the carbon mass.
  EXPECT_NEAR(carbon_model2_start(100, 1.5, 50, 1, 750, 0).sol_BMC, 300, 1e-3);
}

TEST(CarbonModel2, LitterFactorsOfOneKilogramOfResidue) {
  // Each litter pool of 1 kg/ha residue is its factor exactly, as the model
  // stores it.
  const CarbonModel2Pools p = carbon_model2_start(100, 1.5, 0, 1, 1500, 1);
  struct Case {
    const char* pool;
    double value, factor;
  };
  for (const Case& c :
       {Case{"LM", p.sol_LM, 0.5}, Case{"LS", p.sol_LS, 0.5},
        Case{"lignin", p.structural_lignin, 0.4000000059604645},
        Case{"LMC", p.sol_LMC, 0.20999999344348907}, Case{"LMN", p.sol_LMN, 0.020999999657273283},
        Case{"LSC", p.sol_LSC, 0.20999999344348907},
        Case{"lignin C", p.structural_lignin_c, 0.16799999725818626},
        Case{"nonlignin C", p.structural_nonlignin_c, 0.041999999314546566},
        Case{"LSN", p.sol_LSN, 0.0013999999562899273}}) {
    // Exact equality catches a factor computed in double precision, which the tolerances of the
    // previous test would let through.
    EXPECT_EQ(c.value, c.factor) << c.pool;
  }
}

TEST(LayerMass, MassAndRockFactor) {
  // One mm over a hectare is 10 m3, hence 10 * 1.3 * 10000.
  EXPECT_DOUBLE_EQ(layer_soil_mass_kg_ha(10, 1.3), 130000);
  EXPECT_NEAR(rock_fragment_factor(10), std::exp(-0.53), 1e-8);
  EXPECT_EQ(rock_fragment_factor(0), 1);
}

}  // namespace
}  // namespace velk
