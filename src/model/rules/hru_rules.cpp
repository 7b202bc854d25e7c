/*
 * Computes the parameters of an HRU from its input values: curve numbers and retention, erosion
 * factors, flow times and lags, drainage, groundwater, fertilizer targets and waterway dimensions.
 * The functions hold no state and depend on their arguments alone. Several results are meant as
 * input to others, such as the first curve number for the retention update, or the drain layer and
 * drain lag for the tile flow factor, so defaults have to be applied before the factors are
 * computed.
 */
#include "model/rules/hru_rules.h"

#include <algorithm>
#include <cmath>

#include "model/table/table.h"

namespace velk {

CurveNumbers curve_numbers_from_cn2(double cn2) {
  CurveNumbers out;
  const double dry = 100 - cn2;
  // For cn2 = 75, dry is 25 and the subtracted term 18.1, so cn1 is 56.9.
  const double cn1 = cn2 - 20 * dry / (dry + std::exp(single(2.533f) - single(0.0636f) * dry));
  const double cn1_floor = single(0.4f) * cn2;
  // The floor takes over at low curve numbers: cn2 = 30 gives 10.04 by the formula, below 0.4 x
  // 30, so cn1 is 12.
  out.cn1 = cn1 > cn1_floor ? cn1 : cn1_floor;
  out.cn3 = cn2 * std::exp(single(0.006729f) * dry);
  out.max_retention_mm = 25400 / out.cn1 - 254;
  const double retention_cn3_mm = 25400 / out.cn3 - 254;
  out.curve_y_field_capacity = 1 - retention_cn3_mm / out.max_retention_mm;
  out.curve_y_saturation = 1 - single(2.54f) / out.max_retention_mm;
  return out;
}

double retention_after_new_curve_number(bool simulation_started, double max_retention_mm,
                                        double retention_mm, double old_cn1) {
  if (!simulation_started) return single(0.9f) * max_retention_mm;
  const double old_max = static_cast<float>(25400 / old_cn1 - 254);
  // Keeps the ratio of retention to its maximum when the curve number changes: 125 of an old
  // maximum of 250 becomes 100 of a new maximum of 200. Before the simulation starts there is no
  // ratio to keep, and 0.9 of the maximum is used.
  return max_retention_mm * (1 + (retention_mm - old_max) / old_max);
}

SedimentClassFractions sediment_class_fractions(double sand_pct, double silt_pct, double clay_pct) {
  const float c = 0.01f * static_cast<float>(clay_pct);
  const float s = 0.01f * static_cast<float>(sand_pct);
  const float m = 0.01f * static_cast<float>(silt_pct);
  float sand = (1 - c) * s * 2.49f;
  float silt = 0.13f * m;
  float clay = 0.2f * c;
  // The three pieces meet at their limits: 0.5 at a clay fraction of 0.25 and 0.57 at 0.5.
  float small = c < 0.25f ? 2 * c : (c > 0.5f ? 0.57f : 0.28f * c + 0.43f);
  float large = 1 - (sand + clay + silt + small);
  // The large class is the remainder. When the other four add up to more than 1 they are divided
  // by their sum, so that the five fractions still total 1.
  if (large < 0) {
    const float sum = sand + clay + silt + small;
    sand /= sum;
    silt /= sum;
    clay /= sum;
    small /= sum;
    large = 0;
  }
  return {sand, silt, clay, small, large};
}

double usle_ls_factor(double slope, double slope_length_m) {
  // The length exponent rises with slope from 0 towards 0.6; a slope of 0.05 gives 0.5.
  const double m = single(0.6f) - single(0.6f) * std::exp(-single(35.835f) * slope);
  // slope is rise over run, while the formula below takes the sine of the slope angle.
  const double s = std::sin(std::atan(slope));
  return (single(65.41f) * s * s + single(4.56f) * s + single(0.065f)) *
         std::pow(slope_length_m * 0.04519161190696504, m);
}

double musle_factor(double usle_k, double usle_p, double usle_ls, double rock_fragment_factor) {
  return rock_fragment_factor * single(11.8f) * usle_k * usle_p * usle_ls;
}

double bounded_hru_slope(double slope) {
  // The lower bound keeps the slope usable as a divisor, as in overland_flow_time_h.
  if (slope <= single(0.0001f)) return single(0.0001f);
  if (slope >= 1) return 1;
  return slope;
}

double hru_slope_length_m(double given) {
  return given <= 0 ? 50 : given;
}

double hru_subbasin_fraction(double given) {
  return given <= 0 ? single(0.0000001f) : given;
}

double hru_esco(double basin_value, double file_value) {
  // A file value up to 0.0001 counts as not given. The second test then covers the basin value
  // too, so 0 in both places gives 0.95.
  const double value = file_value > single(0.0001f) ? file_value : basin_value;
  return value <= 0 ? single(0.95f) : value;
}

double hru_epco(double basin_value, double file_value) {
  const double value = file_value > single(0.0001f) ? file_value : basin_value;
  return (value <= 0 || value > 1) ? 1.0 : value;
}

double lateral_no3_reduction_param(double given) {
  return given <= 0 ? 35 : given;
}

double lateral_no3_removed_fraction(double param) {
  // The default of 35 gives 0.677. The line leaves the range 0 to 1 below about 4 and above about
  // 49.8, hence the limits.
  return std::min(1.0, std::max(0.0, 0.0218 * param - 0.0863));
}

double deep_aquifer_start_mm(double given) {
  return given <= 0 ? 1000 : given;
}

double bounded_gw_delay_days(double given) {
  return given < single(0.1f) ? single(0.1f) : given;
}

double gw_delay_factor(double gw_delay_days) {
  // The small addend prevents a division by 0 for a delay of 0.
  return std::exp(-1 / (gw_delay_days + single(0.000001f)));
}

double recession_factor(double alpha_per_day) {
  return std::exp(-alpha_per_day);
}

double gw_no3_decay_factor(double file_half_life_days, double basin_half_life_days) {
  double half_life = file_half_life_days;
  // The file value comes first, then the basin value, then 365 days, so the division always has a
  // positive half-life.
  if (half_life <= 0) half_life = basin_half_life_days;
  if (half_life <= 0) half_life = 365;
  return std::exp(-single(0.693f) / half_life);
}

namespace {
bool has_drains(double drain_depth_mm) {
  return drain_depth_mm > single(0.001f);
}
}  // namespace

double hru_drain_depth_mm(double given, double basin_drain_depth) {
  return given < single(0.000001f) ? basin_drain_depth : given;
}

double drain_lag_h(double drain_depth_mm, double given) {
  // Without drains a lag of 0 stays 0, and tile_flow_lag_factor then returns 0. With drains the
  // default of 96 h gives a factor of 1 - exp(-0.25) = 0.221.
  return (has_drains(drain_depth_mm) && given <= single(0.001f)) ? 96 : given;
}

double tile_drain_time_h(double drain_depth_mm, double given) {
  return (has_drains(drain_depth_mm) && given <= single(0.001f)) ? 24 : given;
}

std::int32_t drain_layer(const double* layer_bottom_mm, std::int32_t layer_count,
                         double drain_depth_mm, std::int32_t current) {
  if (drain_depth_mm <= 0) return 0;
  for (std::int32_t k = 0; k < layer_count; ++k) {
    // Bottoms must be in increasing depth. The comparison is strict: with bottoms at 300, 900 and
    // 1500 mm, a drain at 900 lies in layer 3. A drain at or below the last bottom returns current
    // unchanged.
    if (drain_depth_mm < layer_bottom_mm[k]) return k + 1;
  }
  return current;
}

double surface_runoff_lag_factor(double lag_coef, double time_of_concentration_h, bool subdaily,
                                 double step_minutes, bool release_all) {
  if (release_all) return 1;
  // The sub-daily exponent is scaled by the step length in hours. A lag of 4 and a concentration
  // time of 2 h give 0.865 for a day but 0.632 for a 30-minute step.
  const double x = subdaily
                       ? lag_coef * -static_cast<double>(static_cast<float>(step_minutes) / 60.0f)
                       : -lag_coef;
  return 1 - std::exp(x / time_of_concentration_h);
}

double lateral_flow_lag_factor(double travel_time_days, double max_ksat_mm_h,
                               double slope_length_m) {
  // A positive travel time takes precedence; conductivity and slope length are used only without
  // one.
  if (travel_time_days > 0) return 1 - std::exp(-1 / travel_time_days);
  return 1 - std::exp(-max_ksat_mm_h / (single(10.4f) * slope_length_m));
}

double tile_flow_lag_factor(std::int32_t drain_layer, double drain_lag_h) {
  if (drain_layer >= 1 && drain_lag_h > single(0.01f)) return 1 - std::exp(-24 / drain_lag_h);
  return 0;
}

double overland_flow_time_h(double slope_length_m, double overland_manning_n, double slope) {
  return single(0.0556f) * std::pow(slope_length_m * overland_manning_n, single(0.6f)) /
         std::pow(slope, single(0.3f));
}

double channel_flow_time_h(double channel_length_km, double channel_manning_n, double area_km2,
                           double channel_slope) {
  // Two square roots and one square root multiply to the power 0.75 of the roughness.
  const double n_075 = std::sqrt(std::sqrt(channel_manning_n)) * std::sqrt(channel_manning_n);
  const double k = single(0.62f) * n_075;
  return k * channel_length_km / (std::pow(area_km2, 0.125) * std::pow(channel_slope, 0.375));
}

double musle_tconc_factor(double hru_tconc_h, double subbasin_tconc_h) {
  // The cap of 0.95 takes effect once the ratio of the two times exceeds 0.9025.
  return std::min(0.95, std::sqrt(hru_tconc_h / subbasin_tconc_h));
}

double initial_soil_water_fraction(double basin_value, double annual_precip_mm) {
  if (basin_value > 0) return basin_value;
  const double p = annual_precip_mm;
  // The fraction grows with precipitation and stays below 1; 1000 mm gives about 0.5.
  return p / (p + std::exp(single(9.043f) - single(0.002135f) * p));
}

double dormancy_threshold_h(double basin_value, double latitude_deg) {
  // Only a clearly negative basin value asks for the latitude rule; 0 is kept as a threshold.
  if (basin_value >= -single(0.000001f)) return basin_value;
  const double lat = std::abs(latitude_deg);
  if (lat > 40) return 1;
  if (lat < 20) return -1;
  // Runs from 0 at 20 degrees to 1 at 40, the same in both hemispheres; 30 degrees gives 0.5.
  return 0.05 * lat - 1;
}

double initial_auto_fert_n_target(double yield_n_fraction, double radiation_use_efficiency,
                                  double harvest_index) {
  const double scale = harvest_index < 1 ? 350 : 1000;
  return yield_n_fraction * radiation_use_efficiency * scale;
}

double year_end_auto_fert_n_target(double target, double harvest_target, std::int32_t year,
                                   std::int32_t repeats) {
  for (std::int32_t i = 0; i < repeats; ++i) {
    // A running mean in which the old target counts year times. With target 100, harvest target
    // 140 and year 3 the first pass gives 110 and a second 117.5, because year does not advance
    // between passes.
    target = (target * year + harvest_target) / (year + 1);
  }
  return target;
}

double waterway_manning_n(double given) {
  return given <= 0 ? single(0.35f) : given;
}

double waterway_sediment_coef(double given) {
  return given <= 0 ? single(0.005f) : given;
}

double waterway_length_km(double given, double hru_area_km2) {
  // The default is the side of a square with the HRU's area: 0.25 km2 gives 0.5 km.
  return given <= 0 ? std::sqrt(hru_area_km2) : given;
}

double waterway_depth_m(double given, double width_m) {
  return given <= 0 ? width_m * 0.046875 : given;
}

double waterway_slope(double given, double hru_slope) {
  return given <= 0 ? 0.75 * hru_slope : given;
}

double practice_impervious_depth_mm(double given) {
  return given < single(1e-6f) ? 6000 : given;
}

double generic_practice_factor(double reduction_pct) {
  return 1 - reduction_pct / 100;
}

}  // namespace velk
