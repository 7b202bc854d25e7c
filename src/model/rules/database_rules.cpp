/*
 * Turns items read from the plant, pesticide, urban and septic databases into the values to be
 * stored. The functions keep no state: they return a bounded or default value, or a result
 * computed from the input. The plant record is the largest case: simple bounds come first, and the
 * curves follow only for a plant that has them.
 */
#include "model/rules/database_rules.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "model/table/table.h"

namespace velk {

namespace {

// Adjusts the three uptake fractions so that they fall, and fits the uptake
// S-curve over the heat-unit fraction through half and full maturity.
SCurve fit_uptake_curve(std::array<double, 3>& f) {
  const double step = single(1e-4f);
  // A second fraction less than 0.0001 below the first, or above it, is moved to 0.0001 below:
  // 0.05 and 0.05 become 0.05 and 0.0499.
  if (f[0] - f[1] < step) f[1] = f[0] - step;
  if (f[1] - f[2] < step) f[2] = 0.75 * f[2];
  const double span = f[0] - f[2];
  // y is the share of the fall from f[0] to f[2] already completed. Fractions 0.06, 0.023 and
  // 0.018 give a span of 0.042 and y = 1 - 0.005 / 0.042 = 0.881 at half maturity. The second
  // point stays just below 1, a value the curve form cannot reach with finite coefficients.
  return fit_s_curve_coefficients({.x = 0.5, .y = 1 - (f[1] - f[2]) / span},
                                  {.x = 1.0, .y = 1 - single(1e-5f) / span});
}

}  // namespace

PlantRecordValues derive_plant_record(const PlantRecordInput& in,
                                      double basin_residue_decomposition_coef) {
  const double tiny = single(1e-6f);
  PlantRecordValues v;
  v.max_lai = std::clamp(in.line2[2], 0.0, 13.0);
  v.residue_decomposition_coef =
      in.line4[8] < tiny ? basin_residue_decomposition_coef : in.line4[8];
  v.max_tree_biomass_kg_ha = in.tree_biomass_t_ha * 1000;
  v.light_extinction_coef =
      in.light_extinction_coef < tiny ? single(0.65f) : in.light_extinction_coef;
  v.biomass_dieoff_fraction = in.biomass_dieoff_fraction <= tiny ? 1.0 : in.biomass_dieoff_fraction;
  v.root_shoot_ratio_start =
      in.root_shoot_ratio_start <= 0 ? single(0.4f) : in.root_shoot_ratio_start;
  v.root_shoot_ratio_maturity =
      in.root_shoot_ratio_maturity <= 0 ? single(0.2f) : in.root_shoot_ratio_maturity;
  v.stover_removal_fraction = std::max(in.stover_removal_fraction, 0.0);
  v.n_uptake_fractions = {in.line3[4], in.line3[5], in.line3[6]};
  v.p_uptake_fractions = {in.line3[7], in.line3[8], in.line3[9]};

  const double rue = in.line2[0];
  v.has_derived_values = rue > 0 && in.name != "WATR";
  if (!v.has_derived_values) return v;

  const auto lai = fit_s_curve_coefficients({.x = in.line2[3], .y = in.line2[4]},
                                            {.x = in.line2[5], .y = in.line2[6]});
  v.lai_curve_c1 = lai.c1;
  v.lai_curve_c2 = lai.c2;

  // The fit needs two different x values, so a second concentration equal to the first, 330, is
  // replaced by 660.
  const double elevated_co2 = in.line4[6] == 330 ? 660 : in.line4[6];
  const auto co2 =
      fit_s_curve_coefficients({.x = 330, .y = single(0.01f) * rue},
                               {.x = elevated_co2, .y = single(0.01f) * in.line4[7]});
  v.co2_curve_c1 = co2.c1;
  v.co2_curve_c2 = co2.c2;

  double min_c = std::clamp(in.line4[1], 0.0, 1.0);
  // Keeps the logarithm finite: a minimum of 0 becomes 0.001, whose logarithm is -6.91.
  if (min_c < single(1e-4f)) min_c = single(0.001f);
  v.ln_min_usle_c = std::log(min_c);

  // The call also adjusts the fractions in v, so the stored fractions are those the curve was
  // fitted to.
  const auto n_curve = fit_uptake_curve(v.n_uptake_fractions);
  v.n_uptake_curve_c1 = n_curve.c1;
  v.n_uptake_curve_c2 = n_curve.c2;
  const auto p_curve = fit_uptake_curve(v.p_uptake_fractions);
  v.p_uptake_curve_c1 = p_curve.c1;
  v.p_uptake_curve_c2 = p_curve.c2;

  // Slope of the straight fall from 1 at x = 1 to line4[4] at x = line4[3]; 0.75 at 4 gives 0.25 /
  // 3 = 0.083.
  v.vpd_conductance_slope = (1 - in.line4[4]) / (in.line4[3] - 1);
  return v;
}

double pesticide_decay_factor(double half_life_days) {
  // Avoids the division by 0 and means that nothing is left after a day. A half-life of 10 days
  // leaves 0.933.
  if (half_life_days <= 0) return 0;
  return std::exp(-single(0.693f) / half_life_days);
}

double bounded_impervious_fraction(double read) {
  if (read <= 0) return single(0.05f);
  if (read >= 1) return single(0.99f);
  return read;
}

double urban_max_solids(double read) {
  return read <= 0 ? 1000 : read;
}

double urban_half_buildup_days(double read) {
  return read <= 0 ? 1 : read;
}

double urban_impervious_cn(float read) {
  return read <= 0 ? 98 : static_cast<double>(read);
}

SepticNutrients septic_nutrient_defaults(double total_n, double total_p,
                                         const SepticNutrients& read) {
  SepticNutrients n = read;
  // The split applies only when both forms are 0; a total of 50 gives 40 and 10. One nonzero form
  // keeps both as read.
  if (read.nh4_n == 0 && read.no3_n == 0) {
    n.nh4_n = single(0.8f) * total_n;
    n.no3_n = single(0.2f) * total_n;
  }
  // A nonzero total with both forms 0 is not split, and the zeros stay.
  if (total_p == 0 && read.mineral_p == 0 && read.organic_p == 0) {
    n.mineral_p = single(5.1f);
    n.organic_p = single(0.9f);
  }
  return n;
}

}  // namespace velk
