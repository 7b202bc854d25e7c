// The plant database: one row per plant number (crops and land covers).
#pragma once

#include "model/table/extents.h"

namespace velk {

// Holds the plant parameters as parallel columns instead of one object per plant. A plant number
// selects the same row in each column sized by plant_db_dim, so the values of one plant are spread
// over the whole struct and are read with one common index. The two uptake-fraction tables add a
// growth stage in front of the plant number. The name column has a fixed extent of 10000 rows,
// independent of plant_db_dim.
struct plant_db_record {
  // Must stay the first member: C++ initializes members in declaration order, and each column
  // below takes this list as its first constructor argument.
  FieldList fields{"plant_db_record"};

  Real<1> min_lai_dormancy{fields, "min_lai_dormancy", {ext::plant_db_dim}};
  Real<1> radiation_use_efficiency{fields, "radiation_use_efficiency", {ext::plant_db_dim}};
  Real<1> leaf_fraction{fields, "leaf_fraction", {ext::plant_db_dim}};
  // The c1 and c2 columns hold the two coefficients of one curve, so both must come from the same
  // plant row; p_uptake_curve, lai_curve and co2_curve are split the same way.
  Real<1> n_uptake_curve_c1{fields, "n_uptake_curve_c1", {ext::plant_db_dim}};
  Real<1> n_uptake_curve_c2{fields, "n_uptake_curve_c2", {ext::plant_db_dim}};
  Real<1> p_uptake_curve_c1{fields, "p_uptake_curve_c1", {ext::plant_db_dim}};
  Real<1> p_uptake_curve_c2{fields, "p_uptake_curve_c2", {ext::plant_db_dim}};
  Real<1> max_lai{fields, "max_lai", {ext::plant_db_dim}};
  Real<1> biomass_dieoff_fraction{fields, "biomass_dieoff_fraction", {ext::plant_db_dim}};
  Real<1> max_tree_biomass_kg_ha{fields, "max_tree_biomass_kg_ha", {ext::plant_db_dim}};
  Real<1> max_canopy_height_m{fields, "max_canopy_height_m", {ext::plant_db_dim}};
  Real<1> yield_n_fraction{fields, "yield_n_fraction", {ext::plant_db_dim}};
  Real<1> yield_p_fraction{fields, "yield_p_fraction", {ext::plant_db_dim}};
  Real<1> ln_min_usle_c{fields, "ln_min_usle_c", {ext::plant_db_dim}};
  Real<1> lai_decline_fraction{fields, "lai_decline_fraction", {ext::plant_db_dim}};
  Real<1> light_extinction_coef{fields, "light_extinction_coef", {ext::plant_db_dim}};
  Real<1> max_stomatal_conductance{fields, "max_stomatal_conductance", {ext::plant_db_dim}};
  Real<1> harvest_index{fields, "harvest_index", {ext::plant_db_dim}};
  Integer<1> plant_type{fields, "plant_type", {ext::plant_db_dim}};
  Real<1> lai_curve_c1{fields, "lai_curve_c1", {ext::plant_db_dim}};
  Real<1> lai_curve_c2{fields, "lai_curve_c2", {ext::plant_db_dim}};
  Integer<1> years_to_maturity{fields, "years_to_maturity", {ext::plant_db_dim}};
  Real<1> max_root_depth_m{fields, "max_root_depth_m", {ext::plant_db_dim}};
  Real<1> residue_decomposition_coef{fields, "residue_decomposition_coef", {ext::plant_db_dim}};
  Real<1> root_shoot_ratio_start{fields, "root_shoot_ratio_start", {ext::plant_db_dim}};
  Real<1> root_shoot_ratio_maturity{fields, "root_shoot_ratio_maturity", {ext::plant_db_dim}};
  Real<1> base_temperature_c{fields, "base_temperature_c", {ext::plant_db_dim}};
  Real<1> optimal_temperature_c{fields, "optimal_temperature_c", {ext::plant_db_dim}};
  Real<1> vpd_conductance_slope{fields, "vpd_conductance_slope", {ext::plant_db_dim}};
  Real<1> co2_curve_c1{fields, "co2_curve_c1", {ext::plant_db_dim}};
  Real<1> co2_curve_c2{fields, "co2_curve_c2", {ext::plant_db_dim}};
  Real<1> rue_decline_per_vpd{fields, "rue_decline_per_vpd", {ext::plant_db_dim}};
  Real<1> min_harvest_index{fields, "min_harvest_index", {ext::plant_db_dim}};
  // (stage 1..3, plant): emergence, half maturity, maturity.
  Real<2> n_uptake_fractions{fields, "n_uptake_fractions", {ext::fixed<3>, ext::plant_db_dim}};
  // Stage is the first index and plant the second, as for nitrogen: plant 7 has its values at (1,
  // 7), (2, 7) and (3, 7).
  Real<2> p_uptake_fractions{fields, "p_uptake_fractions", {ext::fixed<3>, ext::plant_db_dim}};
  Real<1> stover_removal_fraction{fields, "stover_removal_fraction", {ext::plant_db_dim}};
  // Plant names by plant number; "WATR" marks open water.
  Text<4, 1> CPNM{fields, "CPNM", {ext::fixed<10000>}};
};

}  // namespace velk
