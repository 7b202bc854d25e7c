// Watershed-wide process parameters and method switches.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct basin_parameters {
  FieldList fields{"basin_parameters"};

  // Urban land uses whose runoff bypasses the storm-water devices.
  Text<4, 1> bmp_excluded_land_uses{fields, "bmp_excluded_land_uses", {ext::fixed<30>}};

  // Line 18 of the basin file, first read by the sizing pass.
  std::int32_t rainfall_runoff_routing_option = 0;

  // Read from the basin file, in file order, with the values derived from them.
  // Snow.
  double snowfall_temp = 0;       // deg C
  double snowmelt_base_temp = 0;  // deg C
  double melt_factor_max = 0;     // mm/degC/day
  double melt_factor_min = 0;     // mm/degC/day
  double snowpack_temp_lag = 0;
  double snow_cover_full_depth = 0;  // mm
  double snow_cover_50pct_fraction = 0;
  double snow_cover_curve_c1 = 0;
  double snow_cover_curve_c2 = 0;
  // Evapotranspiration and soil water.
  std::int32_t pet_method = 0;  // 0 Priestley-Taylor, 1 Penman-Monteith, 2 Hargreaves, 3 file
  FixedText<13> pet_file_name;
  double evap_lai_limit = 0;
  double initial_soil_water_fraction = 0;
  // Runoff and sediment.
  std::int32_t crack_flow = 0;
  double surface_runoff_lag = 0;
  double peak_rate_adjust_sediment = 0;
  double peak_rate_adjust_channel = 0;
  double channel_sediment_coef = 0;
  double channel_sediment_exp = 0;
  // Nutrients.
  double rain_n_concentration = 0;  // mg/l
  double humus_mineralization_rate = 0;
  double n_uptake_distribution = 0;
  double p_uptake_distribution = 0;
  double nitrate_percolation_coef = 0;
  double phosphorus_percolation_coef = 0;
  double phosphorus_partition_coef = 0;
  double phosphorus_availability_index = 0;
  double residue_decomposition_coef = 0;
  double water_uptake_distribution = 0;
  double water_uptake_normalizer = 0;
  double n_uptake_normalizer = 0;
  double p_uptake_normalizer = 0;
  double active_humus_fraction = 0;
  // Pesticides and algae.
  double pesticide_percolation_coef = 0;
  std::int32_t subbasin_algae_cbod_loads = 0;
  // Bacteria rates, 1/day, and their net die-off (die-off minus growth).
  double bact_p_soln_dieoff = 0;
  double bact_p_soln_growth = 0;
  double bact_lp_soln_dieoff = 0;
  double bact_lp_soln_growth = 0;
  double bact_p_sorbed_dieoff = 0;
  double bact_p_sorbed_growth = 0;
  double bact_lp_sorbed_dieoff = 0;
  double bact_lp_sorbed_growth = 0;
  double bact_soil_partition = 0;
  double bact_temp_factor = 0;
  double bact_p_washoff_fraction = 0;
  double bact_lp_washoff_fraction = 0;
  double bact_p_foliage_dieoff = 0;
  double bact_p_foliage_growth = 0;
  double bact_lp_foliage_dieoff = 0;
  double bact_lp_foliage_growth = 0;
  double bact_p_foliage_net_dieoff = 0;
  double bact_lp_foliage_net_dieoff = 0;
  double bact_p_soln_net_dieoff = 0;
  double bact_lp_soln_net_dieoff = 0;
  double bact_p_sorbed_net_dieoff = 0;
  double bact_lp_sorbed_net_dieoff = 0;
  std::int32_t halfhour_rain_method = 0;
  // Channel routing and in-stream quality.
  std::int32_t routing_method = 0;  // 0 variable storage, 1 Muskingum
  double muskingum_weight_normal = 0;
  double muskingum_weight_low = 0;
  double muskingum_x = 0;
  std::int32_t channel_degradation = 0;
  std::int32_t instream_water_quality = 0;
  FixedText<13> stream_quality_file_name;
  double transmission_loss_to_deep_fraction = 0;
  double reach_evaporation_adjust = 0;
  std::int32_t routed_pesticide_id = 0;
  double routed_pesticide_solubility = 0;  // mg/m3, from the pesticide database
  std::int32_t cn_method = 0;
  double cn_plant_et_coef = 0;
  double denitrification_rate_exp = 0;
  double denitrification_water_threshold = 0;
  double manure_active_bacteria_fraction = 0;
  // Optional part of the file, from line 73 on.
  double bact_percolation_coef = 0;
  double bact_lp_min_daily_loss = 0;
  double bact_p_min_daily_loss = 0;
  double reach_bact_lp_dieoff = 0;
  double reach_bact_p_dieoff = 0;
  double reservoir_bact_lp_dieoff = 0;
  double reservoir_bact_p_dieoff = 0;
  double subdaily_uh_time_base_adjust = 0;
  double impervious_layer_depth = 0;  // mm
  double drain_depth = 0;             // mm
  double drain_time = 0;              // h
  double drain_lag = 0;               // h
  double frozen_soil_cn_adjust = 0;
  double dormancy_threshold_hours = -1.0;  // negative: derived from the latitude
  double cn_retention_max_adjust = 0;
  double n_fixation_coef = 0;
  double n_fixation_max = 0;  // kg/ha
  double anion_exclusion_fraction = 0;
  double channel_org_n_factor = 0;
  double channel_org_p_factor = 0;
  double groundwater_nitrate_half_life = 0;  // days
  double nh3_oxidation_rate = 0;
  double no2_oxidation_rate = 0;
  double org_n_hydrolysis_rate = 0;
  double org_p_decay_rate = 0;
  double min_residue_decay = 0;
  std::int32_t c_factor_method = 0;
  double residue_cover_coef = 0;
  std::int32_t carbon_model = 0;  // 0 static humus, 1 one-pool, 2 litter, biomass and humus
  double reservoir_settling_coef = 0;
  double bflo_dist = 0;
  std::int32_t unit_hydrograph_type = 1;  // 1 triangular, 2 gamma
  double gamma_uh_alpha = 1.0;
  double splash_erosion_coef = 0;
  double rill_erodibility_multiplier = 0;
  double overland_erosion_exponent = 0;
  std::int32_t subdaily_channel_sediment_model = 0;  // 0 Bagnold, 1 Brownlie, 2 Yang
  double cover_factor_scaling = 0;
  double channel_bed_d50 = 0;
  double bed_sediment_geometric_sd = 0;
  double drain_effective_radius = 0;
  double drain_spacing = 0;
  double drainage_coefficient = 0;
  double pump_capacity = 0;
  double lateral_k_multiplier = 0;
  std::int32_t tile_drain_equation = 0;
  std::int32_t water_table_method = 0;
  std::int32_t soil_p_model = 0;
  double impervious_abstraction = 0;             // mm
  double impervious_abstraction_copy = 0;        // overwritten by the sub-daily infiltration
  std::int32_t atmospheric_deposition_mode = 0;  // 0 annual, 1 monthly, 2 daily
  double retention_adjust_coef = 0;
  double max_depression_storage = 0;  // mm
  std::int32_t dynamic_depression_storage = 0;
  std::int32_t routing_unit_option = 0;
  double co2_trend_quadratic = 0;
  double co2_trend_linear = 0;
  double sedfil_lognormal_mean = 0;
  double sedfil_lognormal_sd = 0;
  std::int32_t ec_salt_index = 0;    // salt of the reach "EC" column; 0 or less: none
  std::int32_t skip_land_phase = 0;  // not 0: subbasin commands skip the land phase
};

}  // namespace velk
