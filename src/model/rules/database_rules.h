// Values the database readers derive and the defaults they substitute: the
// plant S-curves and bounded plant parameters, pesticide decay factors, urban
// land-type defaults and the septic effluent nutrient defaults.
#pragma once

#include <array>
#include <string_view>

namespace velk {

// The items of one plant database record that the derived and bounded fields
// come from (lines 2 to 4 by item, 0-based: line2[0] is line 2 item 1).
struct PlantRecordInput {
  std::string_view name;  // 4 characters, blank-padded
  std::array<double, 10> line2{};
  std::array<double, 10> line3{};
  std::array<double, 10> line4{};
  double tree_biomass_t_ha = 0;        // line 5 item 3
  double light_extinction_coef = 0;    // line 5 item 4
  double biomass_dieoff_fraction = 0;  // line 5 item 5
  double root_shoot_ratio_start = 0;   // line 5 item 6
  double root_shoot_ratio_maturity = 0;
  double stover_removal_fraction = 0;
};

// The values stored in the plant database row. The derived fields (curves,
// ln_min_usle_c, vpd_conductance_slope) are valid only when has_derived_values;
// otherwise the row keeps what it held and the fractions are stored as read.
struct PlantRecordValues {
  double max_lai = 0;
  double residue_decomposition_coef = 0;
  double max_tree_biomass_kg_ha = 0;
  double light_extinction_coef = 0;
  double biomass_dieoff_fraction = 0;
  double root_shoot_ratio_start = 0;
  double root_shoot_ratio_maturity = 0;
  double stover_removal_fraction = 0;
  std::array<double, 3> n_uptake_fractions{};
  std::array<double, 3> p_uptake_fractions{};

  bool has_derived_values = false;
  double lai_curve_c1 = 0;
  double lai_curve_c2 = 0;
  double co2_curve_c1 = 0;
  double co2_curve_c2 = 0;
  double ln_min_usle_c = 0;
  double n_uptake_curve_c1 = 0;
  double n_uptake_curve_c2 = 0;
  double p_uptake_curve_c1 = 0;
  double p_uptake_curve_c2 = 0;
  double vpd_conductance_slope = 0;
};

// The bounded, defaulted and derived values of one plant record;
// basin_residue_decomposition_coef replaces a residue coefficient below 1e-6.
PlantRecordValues derive_plant_record(const PlantRecordInput& input,
                                      double basin_residue_decomposition_coef);

// Fraction of foliar or soil pesticide left after one day for a half-life in days.
double pesticide_decay_factor(double half_life_days);

// Impervious or connected impervious fraction: not above 0: 0.05, 1 or more: 0.99.
double bounded_impervious_fraction(double read);
// Maximum solids build-up, kg per curb km: not above 0: 1000.
double urban_max_solids(double read);
// Days to half the maximum build-up: not above 0: 1.
double urban_half_buildup_days(double read);
// Curve number of the impervious area, read in single precision: not above 0: 98.
double urban_impervious_cn(float read);

// Effluent nutrients of a septic type, mg/L.
struct SepticNutrients {
  double nh4_n = 0;
  double no3_n = 0;
  double mineral_p = 0;
  double organic_p = 0;
};

// Splits the total nitrogen when ammonium and nitrate are both 0, and gives the
// phosphorus defaults when total, mineral and organic P are all 0.
SepticNutrients septic_nutrient_defaults(double total_n, double total_p,
                                         const SepticNutrients& read);

}  // namespace velk
