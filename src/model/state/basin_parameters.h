// Watershed-wide process parameters and method switches.
#pragma once

#include <cstdint>

#include "model/table/extents.h"

namespace velk {

struct basin_parameters {
  FieldList fields{"basin_parameters"};

  // Urban land uses whose runoff bypasses the storm-water devices.
  Text<4, 1> bmp_excluded_land_uses{fields, "bmp_excluded_land_uses", {ext::fixed<30>}};

  // Line 18 of the basin file, first read by the sizing pass.
  VELK_SCALAR(std::int32_t, rainfall_runoff_routing_option);

  // Read from the basin file, in file order, with the values derived from them.
  // Snow.
  VELK_SCALAR(double, snowfall_temp);       // deg C
  VELK_SCALAR(double, snowmelt_base_temp);  // deg C
  VELK_SCALAR(double, melt_factor_max);     // mm/degC/day
  VELK_SCALAR(double, melt_factor_min);     // mm/degC/day
  VELK_SCALAR(double, snowpack_temp_lag);
  VELK_SCALAR(double, snow_cover_full_depth);  // mm
  VELK_SCALAR(double, snow_cover_50pct_fraction);
  VELK_SCALAR(double, snow_cover_curve_c1);
  VELK_SCALAR(double, snow_cover_curve_c2);
  // Evapotranspiration and soil water.
  VELK_SCALAR(std::int32_t,
              pet_method);  // 0 Priestley-Taylor, 1 Penman-Monteith, 2 Hargreaves, 3 file
  VELK_SCALAR(FixedText<13>, pet_file_name);
  VELK_SCALAR(double, evap_lai_limit);
  VELK_SCALAR(double, initial_soil_water_fraction);
  // Runoff and sediment.
  VELK_SCALAR(std::int32_t, crack_flow);
  VELK_SCALAR(double, surface_runoff_lag);
  VELK_SCALAR(double, peak_rate_adjust_sediment);
  VELK_SCALAR(double, peak_rate_adjust_channel);
  VELK_SCALAR(double, channel_sediment_coef);
  VELK_SCALAR(double, channel_sediment_exp);
  // Nutrients.
  VELK_SCALAR(double, rain_n_concentration);  // mg/l
  VELK_SCALAR(double, humus_mineralization_rate);
  VELK_SCALAR(double, n_uptake_distribution);
  VELK_SCALAR(double, p_uptake_distribution);
  VELK_SCALAR(double, nitrate_percolation_coef);
  VELK_SCALAR(double, phosphorus_percolation_coef);
  VELK_SCALAR(double, phosphorus_partition_coef);
  VELK_SCALAR(double, phosphorus_availability_index);
  VELK_SCALAR(double, residue_decomposition_coef);
  VELK_SCALAR(double, water_uptake_distribution);
  VELK_SCALAR(double, water_uptake_normalizer);
  VELK_SCALAR(double, n_uptake_normalizer);
  VELK_SCALAR(double, p_uptake_normalizer);
  VELK_SCALAR(double, active_humus_fraction);
  // Pesticides and algae.
  VELK_SCALAR(double, pesticide_percolation_coef);
  VELK_SCALAR(std::int32_t, subbasin_algae_cbod_loads);
  // Bacteria rates, 1/day, and their net die-off (die-off minus growth).
  VELK_SCALAR(double, bact_p_soln_dieoff);
  VELK_SCALAR(double, bact_p_soln_growth);
  VELK_SCALAR(double, bact_lp_soln_dieoff);
  VELK_SCALAR(double, bact_lp_soln_growth);
  VELK_SCALAR(double, bact_p_sorbed_dieoff);
  VELK_SCALAR(double, bact_p_sorbed_growth);
  VELK_SCALAR(double, bact_lp_sorbed_dieoff);
  VELK_SCALAR(double, bact_lp_sorbed_growth);
  VELK_SCALAR(double, bact_soil_partition);
  VELK_SCALAR(double, bact_temp_factor);
  VELK_SCALAR(double, bact_p_washoff_fraction);
  VELK_SCALAR(double, bact_lp_washoff_fraction);
  VELK_SCALAR(double, bact_p_foliage_dieoff);
  VELK_SCALAR(double, bact_p_foliage_growth);
  VELK_SCALAR(double, bact_lp_foliage_dieoff);
  VELK_SCALAR(double, bact_lp_foliage_growth);
  VELK_SCALAR(double, bact_p_foliage_net_dieoff);
  VELK_SCALAR(double, bact_lp_foliage_net_dieoff);
  VELK_SCALAR(double, bact_p_soln_net_dieoff);
  VELK_SCALAR(double, bact_lp_soln_net_dieoff);
  VELK_SCALAR(double, bact_p_sorbed_net_dieoff);
  VELK_SCALAR(double, bact_lp_sorbed_net_dieoff);
  VELK_SCALAR(std::int32_t, halfhour_rain_method);
  // Channel routing and in-stream quality.
  VELK_SCALAR(std::int32_t, routing_method);  // 0 variable storage, 1 Muskingum
  VELK_SCALAR(double, muskingum_weight_normal);
  VELK_SCALAR(double, muskingum_weight_low);
  VELK_SCALAR(double, muskingum_x);
  VELK_SCALAR(std::int32_t, channel_degradation);
  VELK_SCALAR(std::int32_t, instream_water_quality);
  VELK_SCALAR(FixedText<13>, stream_quality_file_name);
  VELK_SCALAR(double, transmission_loss_to_deep_fraction);
  VELK_SCALAR(double, reach_evaporation_adjust);
  VELK_SCALAR(std::int32_t, routed_pesticide_id);
  VELK_SCALAR(double, routed_pesticide_solubility);  // mg/m3, from the pesticide database
  VELK_SCALAR(std::int32_t, cn_method);
  VELK_SCALAR(double, cn_plant_et_coef);
  VELK_SCALAR(double, denitrification_rate_exp);
  VELK_SCALAR(double, denitrification_water_threshold);
  VELK_SCALAR(double, manure_active_bacteria_fraction);
  // Optional part of the file, from line 73 on.
  VELK_SCALAR(double, bact_percolation_coef);
  VELK_SCALAR(double, bact_lp_min_daily_loss);
  VELK_SCALAR(double, bact_p_min_daily_loss);
  VELK_SCALAR(double, reach_bact_lp_dieoff);
  VELK_SCALAR(double, reach_bact_p_dieoff);
  VELK_SCALAR(double, reservoir_bact_lp_dieoff);
  VELK_SCALAR(double, reservoir_bact_p_dieoff);
  VELK_SCALAR(double, subdaily_uh_time_base_adjust);
  VELK_SCALAR(double, impervious_layer_depth);  // mm
  VELK_SCALAR(double, drain_depth);             // mm
  VELK_SCALAR(double, drain_time);              // h
  VELK_SCALAR(double, drain_lag);               // h
  VELK_SCALAR(double, frozen_soil_cn_adjust);
  VELK_SCALAR(double, dormancy_threshold_hours,
              .start = -1.0);  // negative: derived from the latitude
  VELK_SCALAR(double, cn_retention_max_adjust);
  VELK_SCALAR(double, n_fixation_coef);
  VELK_SCALAR(double, n_fixation_max);  // kg/ha
  VELK_SCALAR(double, anion_exclusion_fraction);
  VELK_SCALAR(double, channel_org_n_factor);
  VELK_SCALAR(double, channel_org_p_factor);
  VELK_SCALAR(double, groundwater_nitrate_half_life);  // days
  VELK_SCALAR(double, nh3_oxidation_rate);
  VELK_SCALAR(double, no2_oxidation_rate);
  VELK_SCALAR(double, org_n_hydrolysis_rate);
  VELK_SCALAR(double, org_p_decay_rate);
  VELK_SCALAR(double, min_residue_decay);
  VELK_SCALAR(std::int32_t, c_factor_method);
  VELK_SCALAR(double, residue_cover_coef);
  VELK_SCALAR(std::int32_t,
              carbon_model);  // 0 static humus, 1 one-pool, 2 litter, biomass and humus
  VELK_SCALAR(double, reservoir_settling_coef);
  VELK_SCALAR(double, bflo_dist);
  VELK_SCALAR(std::int32_t, unit_hydrograph_type, .start = 1);  // 1 triangular, 2 gamma
  VELK_SCALAR(double, gamma_uh_alpha, .start = 1.0);
  VELK_SCALAR(double, splash_erosion_coef);
  VELK_SCALAR(double, rill_erodibility_multiplier);
  VELK_SCALAR(double, overland_erosion_exponent);
  VELK_SCALAR(std::int32_t, subdaily_channel_sediment_model);  // 0 Bagnold, 1 Brownlie, 2 Yang
  VELK_SCALAR(double, cover_factor_scaling);
  VELK_SCALAR(double, channel_bed_d50);
  VELK_SCALAR(double, bed_sediment_geometric_sd);
  VELK_SCALAR(double, drain_effective_radius);
  VELK_SCALAR(double, drain_spacing);
  VELK_SCALAR(double, drainage_coefficient);
  VELK_SCALAR(double, pump_capacity);
  VELK_SCALAR(double, lateral_k_multiplier);
  VELK_SCALAR(std::int32_t, tile_drain_equation);
  VELK_SCALAR(std::int32_t, water_table_method);
  VELK_SCALAR(std::int32_t, soil_p_model);
  VELK_SCALAR(double, impervious_abstraction);       // mm
  VELK_SCALAR(double, impervious_abstraction_copy);  // overwritten by the sub-daily infiltration
  VELK_SCALAR(std::int32_t, atmospheric_deposition_mode);  // 0 annual, 1 monthly, 2 daily
  VELK_SCALAR(double, retention_adjust_coef);
  VELK_SCALAR(double, max_depression_storage);  // mm
  VELK_SCALAR(std::int32_t, dynamic_depression_storage);
  VELK_SCALAR(std::int32_t, routing_unit_option);
  VELK_SCALAR(double, co2_trend_quadratic);
  VELK_SCALAR(double, co2_trend_linear);
  VELK_SCALAR(double, sedfil_lognormal_mean);
  VELK_SCALAR(double, sedfil_lognormal_sd);
  VELK_SCALAR(std::int32_t, ec_salt_index);    // salt of the reach "EC" column; 0 or less: none
  VELK_SCALAR(std::int32_t, skip_land_phase);  // not 0: subbasin commands skip the land phase
};

}  // namespace velk
