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

  // Basin values used as defaults by the subbasin and HRU readers
  double cn_plant_et_coef = 0;
  double snowfall_temp = 0;
  double snowmelt_base_temp = 0;
  double melt_factor_max = 0;
  double melt_factor_min = 0;
  double snowpack_temp_lag = 0;
  double drain_effective_radius = 0;
  double drain_spacing = 0;
  double drainage_coefficient = 0;
  double pump_capacity = 0;
  double lateral_k_multiplier = 0;
  double max_depression_storage = 0;
  double dormancy_threshold_hours = 0;
  double initial_soil_water_fraction = 0;
  double peak_rate_adjust_sediment = 0;
  double impervious_layer_depth = 0;
  double surface_runoff_lag = 0;
  double retention_adjust_coef = 0;
  double humus_mineralization_rate = 0;
  double denitrification_rate_exp = 0;
  double nitrate_percolation_coef = 0;
  double phosphorus_partition_coef = 0;
  double phosphorus_availability_index = 0;
  double denitrification_water_threshold = 0;
  double drain_depth = 0;
  double anion_exclusion_fraction = 0;
  double phosphorus_percolation_coef = 0;
  double groundwater_nitrate_half_life = 0;
};

}  // namespace velk
