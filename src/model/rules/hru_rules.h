// Rules that derive HRU parameters from their inputs: curve numbers, sediment
// classes, the slope factor, groundwater factors, lag factors, drainage and
// management defaults. Pure functions, called by the readers and the set-up.
#pragma once

#include <cstdint>

namespace velk {

// Curve-number values derived from a curve number for moisture condition II.
struct CurveNumbers {
  double cn1 = 0;
  double cn3 = 0;
  double max_retention_mm = 0;  // retention of cn1
  // Retention-curve values at field capacity and at saturation, the two points
  // through which the soil-moisture curve coefficients are fitted.
  double curve_y_field_capacity = 0;
  double curve_y_saturation = 0;
};
CurveNumbers curve_numbers_from_cn2(double cn2);

// Current retention after a new curve number: 0.9 (single) of the maximum
// before the simulation starts, else the old retention scaled by the change of
// the maximum, the old maximum taken from the old CN1 in single precision.
double retention_after_new_curve_number(bool simulation_started, double max_retention_mm,
                                        double retention_mm, double old_cn1);

// Shares of detached sediment in the five particle classes, from the texture
// of the top soil layer in percent.
struct SedimentClassFractions {
  double sand = 0;
  double silt = 0;
  double clay = 0;
  double small_aggregate = 0;
  double large_aggregate = 0;
};
SedimentClassFractions sediment_class_fractions(double sand_pct, double silt_pct, double clay_pct);

// Slope length and steepness factor of the soil-loss equation.
double usle_ls_factor(double slope, double slope_length_m);

// Constant part of the MUSLE sediment yield; rock_fragment_factor is
// exp(-0.053 rock %) of the top layer.
double musle_factor(double usle_k, double usle_p, double usle_ls, double rock_fragment_factor);

// Input defaults and bounds of the HRU general file.
double bounded_hru_slope(double slope);
double hru_slope_length_m(double given);
double hru_subbasin_fraction(double given);
// ESCO and EPCO: the file value replaces the basin value only above 0.0001 (single).
double hru_esco(double basin_value, double file_value);
double hru_epco(double basin_value, double file_value);
double lateral_no3_reduction_param(double given);
// Fraction of the nitrate in lateral flow that is removed, from that parameter.
double lateral_no3_removed_fraction(double param);

// Groundwater file derivations.
double deep_aquifer_start_mm(double given);
double bounded_gw_delay_days(double given);
double gw_delay_factor(double gw_delay_days);
double recession_factor(double alpha_per_day);
double gw_no3_decay_factor(double file_half_life_days, double basin_half_life_days);

// Tile-drain defaults of the management file. The HRU has drains when the
// depth is above 0.001 (single).
double hru_drain_depth_mm(double given, double basin_drain_depth);
double drain_lag_h(double drain_depth_mm, double given);
double tile_drain_time_h(double drain_depth_mm, double given);

// Layer holding the drains: the first of the layer bottoms deeper than the
// drains; 0 without drains; unchanged when the drains lie at or below the
// bottom of the profile.
std::int32_t drain_layer(const double* layer_bottom_mm, std::int32_t layer_count,
                         double drain_depth_mm, std::int32_t current);

// Lag factors: the share of a store released per day.
double surface_runoff_lag_factor(double lag_coef, double time_of_concentration_h, bool subdaily,
                                 double step_minutes, bool release_all);
double lateral_flow_lag_factor(double travel_time_days, double max_ksat_mm_h,
                               double slope_length_m);
double tile_flow_lag_factor(std::int32_t drain_layer, double drain_lag_h);

// Times of concentration, h.
double overland_flow_time_h(double slope_length_m, double overland_manning_n, double slope);
double channel_flow_time_h(double channel_length_km, double channel_manning_n, double area_km2,
                           double channel_slope);
double musle_tconc_factor(double hru_tconc_h, double subbasin_tconc_h);

// Weather-statistics derivations.
double initial_soil_water_fraction(double basin_value, double annual_precip_mm);
double dormancy_threshold_h(double basin_value, double latitude_deg);

// Nitrogen target of automatic fertilization for a crop growing at the start.
double initial_auto_fert_n_target(double yield_n_fraction, double radiation_use_efficiency,
                                  double harvest_index);
// Year-end update of the target from the last harvest target, applied
// `repeats` times (model_dimensions.planting_dim) for simulated year `year`.
double year_end_auto_fert_n_target(double target, double harvest_target, std::int32_t year,
                                   std::int32_t repeats);

// Scheduled-practice reader defaults of a grassed waterway.
double waterway_manning_n(double given);
double waterway_sediment_coef(double given);
double waterway_length_km(double given, double hru_area_km2);
double waterway_depth_m(double given, double width_m);
double waterway_slope(double given, double hru_slope);
double practice_impervious_depth_mm(double given);
// Generic-practice factor from a reduction in percent.
double generic_practice_factor(double reduction_pct);

}  // namespace velk
