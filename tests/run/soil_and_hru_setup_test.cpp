/*
 * Checks the set-up steps that turn raw soil inputs into water contents, erosion factors,
 * temperature weights and nutrient pools, and the reader of the freeze-thaw parameters, against
 * numbers worked by hand. The soil tests build a state with one HRU, change the inputs they are
 * about, run a step and read the results from the same state. The steps overwrite some inputs in
 * place, so a new state is built for each set of inputs. Expected values repeat the
 * single-precision constants of the model where the comparison is too tight for their double
 * counterparts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "fileio/file_error.h"
#include "model/rules/hru_table_rules.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;
using testing::setup_state;
using testing::WorkingDirectory;

// Porosity and wilting point of a layer of bulk density 1.6 and 30 % clay:
// 1 - 1.6 / 2.65 (single) and 0.004 (single) x 30 x 1.6.
constexpr double porosity_16 = 1 - 1.6 * 0.3773584769857703;
// About 0.192. The constant is rounded to single precision first, because 0.004 in double would
// differ by more than EXPECT_DOUBLE_EQ allows.
const double wp_16_30 = single(0.004f) * 30 * 1.6;

// HRU 1 of 5 km2 in a watershed of 10 km2, with a two-layer soil (0-300 mm
// and 300-1000 mm, bulk density 1.6, clay 30 %, available water 0.15 and 0.40).
std::unique_ptr<ModelState> two_layer_hru() {
  // The HRU covers 5 of 10 km2, so its amounts enter the watershed sums with weight 0.5.
  auto s = setup_state();
  // The grid must be filled before init_hru_parameters, which derives the soil temperature node
  // weights from it; setup_state does not fill it.
  set_soil_heat_grid(s->soil_heat_grid);
  s->watershed_constants.area_km2 = 10;
  s->simulation_clock.day = 1;
  auto& h = s->hru_state;
  auto& l = s->hru_layer_state;
  h.area_km2(1) = 5;
  h.layer_count(1) = 2;
  h.initial_soil_water_fraction(1) = 0.5;
  h.crack_volume_potential(1) = 0.5;
  h.impervious_layer_depth_mm(1) = 3000;
  h.SA_ST(1) = 100;
  h.SNO(1) = 8;
  // 500 mm lies between the layer bottoms at 300 and 1000 mm, so the drain is expected in layer 2.
  h.drain_depth_mm(1) = 500;
  h.CN2(1) = 75;
  h.USLE_K(1) = 0.3;
  h.USLE_P(1) = 1;
  h.USLE_LS(1) = 2;
  const double depth[2] = {300, 1000};
  // The two values pick different branches. With a porosity of 0.396 and a wilting point of 0.192,
  // layer 1 needs 0.15 + 0.192 = 0.342 and fits, while layer 2 needs 0.592 and does not.
  const double awc[2] = {0.15, 0.40};
  for (int k = 1; k <= 2; ++k) {
    l.depth_mm(k, 1) = depth[k - 1];
    l.bulk_density(k, 1) = 1.6;
    l.available_water_capacity(k, 1) = awc[k - 1];
    l.clay_pct(k, 1) = 30;
    l.silt_pct(k, 1) = 30;
    l.sand_pct(k, 1) = 40;
    l.ksat_mm_h(k, 1) = 10;
    l.organic_carbon_pct(k, 1) = 1;
  }
  // Rock in the top layer alone gives the erosion test a factor other than 1.
  l.rock_pct(1, 1) = 10;
  return s;
}

TEST(HruParameters, SoilWaterOfATwoLayerSoil) {
  auto s = two_layer_hru();
  init_hru_parameters(*s);
  const auto& l = s->hru_layer_state;
  const auto& h = s->hru_state;
  EXPECT_DOUBLE_EQ(l.thickness_mm(1, 1), 300);
  EXPECT_DOUBLE_EQ(l.thickness_mm(2, 1), 700);
  // Layer 1: porosity above AWC + wp, so FC = AWC + wp and WP = wp.
  EXPECT_DOUBLE_EQ(l.porosity(1, 1), porosity_16);
  EXPECT_NEAR(l.field_capacity_fraction(1, 1), 0.342, 1e-7);
  EXPECT_DOUBLE_EQ(l.wilting_point_fraction(1, 1), wp_16_30);
  // Layer 2: AWC + wp above the porosity and P - 0.05 - AWC <= 0: 0.75 P and 0.25 P.
  EXPECT_DOUBLE_EQ(l.field_capacity_fraction(2, 1), 0.75 * porosity_16);
  // In layer 2, 0.396 - 0.05 - 0.40 is about -0.054, so the fixed shares of the porosity apply.
  EXPECT_DOUBLE_EQ(l.wilting_point_fraction(2, 1), 0.25 * porosity_16);

  // Amounts are counted above the wilting point. Layer 1 holds 0.15 x 300 = 45 mm at field
  // capacity; layer 2 holds (0.75 - 0.25) x 0.396 x 700, about 138.7 mm. At saturation they hold
  // about 61.3 and 208.0 mm.
  const double fc_mm[2] = {0.15 * 300, 0.5 * porosity_16 * 700};
  const double ul_mm[2] = {(porosity_16 - wp_16_30) * 300, 0.75 * porosity_16 * 700};
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(l.sol_fc(k, 1), fc_mm[k - 1], 1e-9);
    EXPECT_NEAR(l.sol_ul(k, 1), ul_mm[k - 1], 1e-9);
    EXPECT_NEAR(l.sol_st(k, 1), 0.5 * fc_mm[k - 1], 1e-9);
    EXPECT_EQ(l.initial_soil_water_mm(k, 1), l.sol_st(k, 1));
    // Half full, so half the largest crack volume is open.
    EXPECT_NEAR(l.crack_volume_mm(k, 1), 0.5 * l.max_crack_volume_mm(k, 1), 1e-9);
  }
  // 300 x 0.916 x 0.5 x exp(-0.36) is about 95.9 mm, where the 0.5 is the crack volume potential
  // and the exponent uses the layer's bottom depth.
  EXPECT_NEAR(l.max_crack_volume_mm(1, 1),
              300 * single(0.916f) * 0.5 * std::exp(-single(0.0012f) * 300), 1e-9);
  EXPECT_NEAR(h.ProfileAWC(1), fc_mm[0] + fc_mm[1], 1e-9);
  EXPECT_NEAR(h.profile_saturation_mm(1), ul_mm[0] + ul_mm[1], 1e-9);
  EXPECT_NEAR(h.sol_sw(1), 0.5 * (fc_mm[0] + fc_mm[1]), 1e-9);
  EXPECT_EQ(h.previous_sol_sw_mm(1), h.sol_sw(1));
  EXPECT_NEAR(h.profile_porosity(1), porosity_16, 1e-12);
  EXPECT_NEAR(h.profile_bulk_density(1), 1.6, 1e-6);
  // The 100 mm of water in SA_ST fills pores only, so it takes up 100 / 0.396, about 252 mm of
  // soil above the impervious layer at 3000 mm, which leaves about 2748.
  EXPECT_NEAR(h.WTAB_SOL(1), 3000 - 100 / porosity_16, 1e-9);
  EXPECT_EQ(h.drain_layer(1), 2);
  // Half of the watershed area carries the HRU's soil water and snow.
  EXPECT_NEAR(s->watershed_sums.initial_soil_water, 0.5 * h.sol_sw(1), 1e-9);
  // 8 mm of snow on half of the area.
  EXPECT_DOUBLE_EQ(s->watershed_sums.initial_snow_water, 4);
  // The curve numbers come last, from the profile just derived.
  EXPECT_NEAR(h.CN1(1), 56.8628, 1e-4);
  EXPECT_DOUBLE_EQ(h.retention_mm(1), single(0.9f) * h.max_retention_mm(1));
}

// The first state runs with the daily default and the second with a subdaily option, since sand
// and suction head depend on it.
TEST(HruParameters, ErosionFactorsAndSedimentClasses) {
  auto s = two_layer_hru();
  init_hru_parameters(*s);
  const auto& h = s->hru_state;
  // The step replaces the rock percentage by this factor, exp(-0.53) or about 0.589, in the same
  // field. A second run on the same state would take the factor for a percentage.
  const double rock_factor = std::exp(-single(0.053f) * 10);
  EXPECT_DOUBLE_EQ(s->hru_layer_state.rock_pct(1, 1), rock_factor);
  EXPECT_NEAR(h.musle_factor(1), rock_factor * 11.8 * 0.3 * 2, 1e-6);
  // Clay 0.3: sand 0.6972, silt 0.039, clay 0.06, small aggregates 0.514 add
  // up to 1.3102, so they are rescaled and no large aggregates remain.
  const double sum = 0.6972 + 0.039 + 0.06 + 0.514;
  // Dividing by 1.3102 brings the sum of the classes back to 1; sand, for example, becomes about
  // 0.532.
  EXPECT_NEAR(h.sed_frac_sand(1), 0.6972 / sum, 1e-6);
  EXPECT_NEAR(h.sed_frac_silt(1), 0.039 / sum, 1e-6);
  EXPECT_NEAR(h.sed_frac_clay(1), 0.06 / sum, 1e-6);
  EXPECT_NEAR(h.sed_frac_small_agg(1), 0.514 / sum, 1e-6);
  EXPECT_EQ(h.sed_frac_large_agg(1), 0);
  // A daily run keeps the sand and gives no suction head.
  EXPECT_EQ(s->hru_layer_state.sand_pct(1, 1), 40);
  EXPECT_EQ(h.wetting_front_suction_mm(1), 0);

  auto subdaily = two_layer_hru();
  subdaily->basin_parameters.rainfall_runoff_routing_option = 1;
  // 55 does not fit 30 % silt and 30 % clay, so the 40 expected below shows that sand was
  // recomputed and not merely kept.
  subdaily->hru_layer_state.sand_pct(1, 1) = 55;
  init_hru_parameters(*subdaily);
  EXPECT_EQ(subdaily->hru_layer_state.sand_pct(1, 1), 40);  // 100 - (silt + clay)
  EXPECT_GT(subdaily->hru_state.wetting_front_suction_mm(1), 0);
}

TEST(HruParameters, EachHruStartsWithTheFullImperviousAbstraction) {
  auto s = two_layer_hru();
  s->basin_parameters.impervious_abstraction = 4.5;
  init_hru_parameters(*s);
  EXPECT_EQ(s->hru_state.impervious_abstraction_mm(1), 4.5);
}

TEST(HruParameters, SoilTemperatureNodeWeights) {
  auto s = two_layer_hru();
  init_hru_parameters(*s);
  const auto& n = s->hru_soil_temperature_node;
  // Both shares come from the overlap of node and layer, divided once by the layer's thickness and
  // once by the node's. Node 12 (290-340 mm) reaches 40 mm into layer 2, which gives 40/700 and
  // 40/50. Nodes 18 and 20 lie below the profile: they add nothing to the layer but take their
  // whole value from the lowest one, hence 0 and 1.
  struct Case {
    int node, layer;
    double layer_share, node_share;
  };
  // Nodes span 10 x the grid depths in mm: node 12 290-340, node 15 470-600,
  // node 17 750-1000, node 18 1000-2000.
  for (const Case& c : {Case{1, 1, 1, 1}, Case{2, 1, 0, 0}, Case{12, 2, 40.0 / 700, 40.0 / 50},
                        Case{15, 2, 130.0 / 700, 1}, Case{17, 2, 250.0 / 700, 1}, Case{18, 2, 0, 1},
                        Case{20, 2, 0, 1}, Case{5, 2, 0, 0}}) {
    SCOPED_TRACE(c.node);
    EXPECT_NEAR(n.layer_share(c.node, c.layer, 1), c.layer_share, 1e-12);
    EXPECT_NEAR(n.node_share(c.node, c.layer, 1), c.node_share, 1e-12);
  }
}

// A second bottom of 300 gives a thickness of 0 and one of 250 gives -50. Each step must check
// this itself, so the second call has to throw as well, although the first one has already refused
// the state.
TEST(HruParameters, RefusesALayerWithoutThickness) {
  for (double second_bottom : {300.0, 250.0}) {
    auto s = two_layer_hru();
    s->hru_layer_state.depth_mm(2, 1) = second_bottom;
    EXPECT_THROW(init_hru_parameters(*s), std::runtime_error) << second_bottom;
    EXPECT_THROW(init_soil_carbon_and_nutrients(*s), std::runtime_error) << second_bottom;
  }
}

// HRU 1 of 5 km2 in 10 km2 with one layer 200 mm deep, bulk density 1.5,
// organic carbon 1.2 % and a soil-chemistry file of zeros (factor f = 3).
std::unique_ptr<ModelState> one_layer_chemistry(double clay_pct) {
  // The factor f turns mg/kg into kg/ha: 200 mm x 1.5 / 100 = 3. Nutrient fields are left at zero
  // so that the step fills in its defaults.
  auto s = setup_state();
  s->watershed_constants.area_km2 = 10;
  s->simulation_clock.day = 1;
  s->hru_state.area_km2(1) = 5;
  s->hru_state.layer_count(1) = 1;
  // Used as given with fixed sorption; the dynamic model replaces it.
  s->hru_state.phosphorus_availability_index(1) = 0.4;
  s->basin_parameters.active_humus_fraction = 0.02;
  auto& l = s->hru_layer_state;
  l.depth_mm(1, 1) = 200;
  l.bulk_density(1, 1) = 1.5;
  l.organic_carbon_pct(1, 1) = 1.2;
  l.clay_pct(1, 1) = clay_pct;
  return s;
}

TEST(SoilCarbonAndNutrients, DefaultsOfAnEmptySoilChemistryFile) {
  auto s = one_layer_chemistry(20);
  s->basin_parameters.soil_p_model = 1;  // fixed sorption
  init_soil_carbon_and_nutrients(*s);
  const auto& l = s->hru_layer_state;
  const double f = 3;
  EXPECT_DOUBLE_EQ(l.soil_mass_kg_ha(1, 1), 3.0e6);
  // The default falls with depth: 7 x exp(-200/1000) mg/kg times 3 is about 17.2 kg/ha.
  EXPECT_NEAR(l.sol_no3(1, 1), 7 * std::exp(-0.2) * f, 1e-5);
  // About 2571 kg/ha, split by the active fraction of 0.02 into 51.4 active and 2520 stable;
  // organic phosphorus is an eighth of the stable part, 315.
  const double humus_n = 1.2 * 10000 / 14 * f;
  EXPECT_NEAR(l.active_organic_n(1, 1), 0.02 * humus_n, 1e-9);
  EXPECT_NEAR(l.stable_organic_n(1, 1), 0.98 * humus_n, 1e-9);
  EXPECT_NEAR(l.sol_orgp(1, 1), 0.125 * 0.98 * humus_n, 1e-9);
  EXPECT_NEAR(l.solution_p(1, 1), 5 * f, 1e-5);  // 5 mg/kg
  // The 15 is the solution phosphorus, 5 mg/kg x 3. With an index of 0.4 the active pool is 15 x
  // 0.6 / 0.4 = 22.5, and the stable pool four times that, 90.
  EXPECT_NEAR(l.active_mineral_p(1, 1), 0.6 * 15 / 0.4, 1e-5);
  EXPECT_DOUBLE_EQ(l.stable_mineral_p(1, 1), 4 * l.active_mineral_p(1, 1));
  EXPECT_DOUBLE_EQ(l.organic_matter_kg_ha(1, 1), 200 * 1.5 * 172 * 1.2);
  // One percent of 3.0e6 kg/ha of soil is 30000, so 1.2 % organic carbon gives 36000; with a
  // single layer the two totals agree.
  EXPECT_DOUBLE_EQ(s->hru_state.CMUP(1), 36000);
  EXPECT_DOUBLE_EQ(s->hru_state.CMTOT(1), 36000);
  // The HRU is half of the watershed.
  const auto& w = s->watershed_sums;
  EXPECT_DOUBLE_EQ(w.initial_no3_in_soil, 0.5 * l.sol_no3(1, 1));
  EXPECT_DOUBLE_EQ(w.initial_org_n_in_soil, 0.5 * humus_n);
  EXPECT_DOUBLE_EQ(w.initial_min_p_in_soil, 0.5 * (l.solution_p(1, 1) + l.active_mineral_p(1, 1) +
                                                   l.stable_mineral_p(1, 1)));
  EXPECT_DOUBLE_EQ(w.initial_org_p_in_soil, 0.5 * l.sol_orgp(1, 1));
}

TEST(SoilCarbonAndNutrients, ValuesAboveTheThresholdsAreConcentrations) {
  auto s = one_layer_chemistry(20);
  auto& l = s->hru_layer_state;
  // The same tiny number lies above the threshold for nitrate and below the one for organic
  // nitrogen, so nitrate is only multiplied by 3 while the nitrogen pool takes its default.
  l.sol_no3(1, 1) = 0.00005;  // a value for nitrate, but missing for the others
  l.stable_organic_n(1, 1) = 0.00005;
  l.solution_p(1, 1) = 10;
  l.sol_orgp(1, 1) = 2;
  s->basin_parameters.soil_p_model = 1;
  init_soil_carbon_and_nutrients(*s);
  EXPECT_NEAR(l.sol_no3(1, 1), 0.00005 * 3, 1e-15);
  EXPECT_NEAR(l.stable_organic_n(1, 1), 0.98 * 1.2 * 10000 / 14 * 3, 1e-9);
  EXPECT_DOUBLE_EQ(l.solution_p(1, 1), 30);
  EXPECT_DOUBLE_EQ(l.sol_orgp(1, 1), 6);
}

TEST(SoilCarbonAndNutrients, OrganicNitrogenDefaultFactor) {
  // 100 mm at bulk density 1 turns mg/kg into kg/ha unchanged; 1 % organic
  // carbon gives 10000 x (1/14) mg/kg, all of it stable.
  auto s = one_layer_chemistry(20);
  s->basin_parameters.active_humus_fraction = 0;
  s->basin_parameters.soil_p_model = 1;
  auto& l = s->hru_layer_state;
  l.depth_mm(1, 1) = 100;
  l.bulk_density(1, 1) = 1;
  l.organic_carbon_pct(1, 1) = 1;
  init_soil_carbon_and_nutrients(*s);
  // The exact comparison pins the order of the arithmetic: 10000 x (1/14) rounds to one unit in
  // the last place below 10000 / 14, so a direct division would fail here.
  EXPECT_EQ(l.stable_organic_n(1, 1), 714.2857142857142);
  EXPECT_EQ(l.active_organic_n(1, 1), 0);
  EXPECT_EQ(l.sol_orgp(1, 1), 0.125 * 714.2857142857142);
}

TEST(SoilCarbonAndNutrients, DynamicSorptionIndexAndStableFactor) {
  // Clay 0 takes the index 0.4; the stable factor 25.044 x 12.5^-0.3833 = 9.5
  // is held at 7.
  auto no_clay = one_layer_chemistry(0);
  init_soil_carbon_and_nutrients(*no_clay);
  // The input was 0.4 in double precision, which this comparison tells apart from the
  // single-precision 0.4, so it shows that the index was written by the step.
  EXPECT_DOUBLE_EQ(no_clay->hru_state.phosphorus_availability_index(1), single(0.4f));
  const auto& l0 = no_clay->hru_layer_state;
  // Active 22.5 plus solution 15 is 37.5 kg/ha, or 12.5 mg/kg after division by 3; with the factor
  // held at 7 the stable pool is 262.5.
  EXPECT_NEAR(l0.stable_mineral_p(1, 1), (l0.active_mineral_p(1, 1) + l0.solution_p(1, 1)) * 7,
              1e-9);

  // Clay 20: 0.43 - 0.045 ln 20 + 1000 x 15 / 3e6 - 0.035 x 1.2.
  auto clay = one_layer_chemistry(20);
  init_soil_carbon_and_nutrients(*clay);
  // About 0.258, which makes the active pool about 43.1 kg/ha.
  const double pai = 0.43 - 0.045 * std::log(20.0) + 0.005 - 0.042;
  EXPECT_NEAR(clay->hru_state.phosphorus_availability_index(1), pai, 1e-6);
  EXPECT_NEAR(clay->hru_layer_state.active_mineral_p(1, 1), (1 - pai) * 15 / pai, 1e-4);
}

TEST(SoilCarbonAndNutrients, PesticideSpreadOverTheProfile) {
  auto s = one_layer_chemistry(20);
  s->hru_state.pesticide_flag(1) = 1;
  s->model_dimensions.pesticides_in_use = 1;
  // Pesticide 1 in use is entry 2 of the database, so the sorption value must be read through
  // db_id and not by the slot number.
  s->pesticide_in_use.db_id(1) = 2;
  s->pesticide_db_record.koc(2) = 100;
  s->hru_pesticide_state.layer_amount_kg_ha(1, 1, 1) = 2;  // mg/kg as read
  init_soil_carbon_and_nutrients(*s);
  // The concentration is replaced in place by an amount: 2 mg/kg becomes 6 kg/ha.
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.layer_amount_kg_ha(1, 1, 1), 200 * 2 * 0.01 * 1.5);
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.layer_kd(1, 1, 1), 1.2 * 100 * 0.01);
}

TEST(SoilCarbonAndNutrients, CarbonModel2Pools) {
  auto s = one_layer_chemistry(20);
  s->basin_parameters.carbon_model = 2;
  s->hru_layer_state.sol_rsd(1, 1) = 1000;
  init_soil_carbon_and_nutrients(*s);
  const auto& l = s->hru_layer_state;
  // w is 3.6e6, so organic carbon is 36000 kg/ha and 0.0004 w is 1440, or 4 % of it.
  const double w = 200 * 10000 * 1.5 * 1.2;  // organic carbon mass is 0.01 w
  const double humus_n = 1.2 * 10000 / 14 * 3;
  EXPECT_NEAR(l.sol_BMC(1, 1), 0.0004 * w, 1e-3);
  EXPECT_EQ(l.bm_pool_mass(1, 1), l.sol_BMC(1, 1));
  // Nitrogen follows carbon in the ratio humus_n / (0.01 w), which is 1/14 here, so the pool holds
  // about 1666 kg/ha.
  EXPECT_NEAR(l.sol_HPN(1, 1), 0.006479377561881558 * w * humus_n / (0.01 * w), 1e-9);
  // This model overwrites the stable and active nitrogen of the default split with its own pools,
  // so both names must hold the same value afterwards.
  EXPECT_EQ(l.stable_organic_n(1, 1), l.sol_HPN(1, 1));
  EXPECT_EQ(l.active_organic_n(1, 1), l.sol_HSN(1, 1));
  EXPECT_NEAR(l.total_organic_c(1, 1), single(0.42f) * 1000 + 0.01 * w, 1e-9);
  EXPECT_NEAR(l.total_organic_n(1, 1), humus_n + l.sol_LSN(1, 1) + l.sol_LMN(1, 1), 1e-9);
  EXPECT_NEAR(l.fresh_organic_n(1, 1), 22.4, 1e-5);
}

TEST(FreezeThawParameters, FiveValuesOneALine) {
  ScratchDir dir;
  WorkingDirectory cd(dir.path());
  // Covers what the reader has to tolerate: text after a value, a blank line between values, and
  // further numbers after the last value, of which the first alone counts.
  dir.write("velkftin.prm", "1.5   | soil\n\n0.8 | snow\n1 | csv\n123.4\n0.02 5 6\n");
  auto s = setup_state();
  read_freeze_thaw_parameters(*s);
  const auto& f = s->freeze_thaw_parameters;
  EXPECT_EQ(f.soil_conductivity_factor, 1.5);
  EXPECT_EQ(f.snow_conductivity_factor, 0.8);
  EXPECT_EQ(f.csv_output, 1);
  EXPECT_EQ(f.spare_parameter, 123.4);
  EXPECT_EQ(f.node_spacing_base, 0.02);
}

TEST(FreezeThawParameters, MissingOrShortFileEndsTheRun) {
  // No file at all, a file that ends one value early, and one with 1.5 where the third value,
  // csv_output, is read. The cast gives the list one element type, since nullptr and a string
  // literal would not deduce to the same one.
  for (const char* contents : {static_cast<const char*>(nullptr), "1\n1\n1\n1\n", "1\n1\n1.5\n"}) {
    ScratchDir dir;
    WorkingDirectory cd(dir.path());
    if (contents != nullptr) dir.write("velkftin.prm", contents);
    auto s = setup_state();
    try {
      read_freeze_thaw_parameters(*s);
      // Unlike FAIL, this does not return, so the remaining contents are still tried.
      ADD_FAILURE() << "no error";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "velkftin.prm");
    }
  }
}

}  // namespace
}  // namespace velk
