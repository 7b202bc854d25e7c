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

  // Channel, rain nitrogen, deposition and PET values of the basin file used
  // by the reach, deposition and weather readers.
  double peak_rate_adjust_channel = 0;
  double channel_sediment_coef = 0;
  double channel_sediment_exp = 0;
  double channel_org_n_factor = 0;               // organic N of eroded channel sediment, mg/kg
  double channel_org_p_factor = 0;               // organic P of eroded channel sediment, mg/kg
  double rain_n_concentration = 0;               // nitrate in rain, mg/L
  std::int32_t atmospheric_deposition_mode = 0;  // 0 constant, 1 monthly, 2 daily records
  FixedText<13> pet_file_name;

  // Values the time loop and the initial values use.
  double co2_trend_linear = 0;             // ppm per year number
  double co2_trend_quadratic = 0;          // ppm per squared year number
  double dormancy_threshold_hours = -1.0;  // negative: derived from latitude
  std::int32_t unit_hydrograph_type = 1;   // 1 triangular
  double gamma_uh_alpha = 1.0;             // gamma unit-hydrograph shape

  // Soil nutrients, impoundments, routed pesticide and sub-daily unit hydrograph
  // of the set-up.
  double active_humus_fraction = 0;  // share of humus organic N in the active pool
  std::int32_t carbon_model = 0;     // 0 static, 1 and 2 the carbon models
  std::int32_t soil_p_model = 0;     // 0 dynamic sorption, other values fixed sorption
  double reservoir_settling_coef = 0;
  // Pesticide database row routed through the reaches; after set-up its in-use slot.
  std::int32_t routed_pesticide_id = 0;
  std::int32_t routing_unit_option = 0;     // 1: landscape units rebuild the HRU fractions
  double subdaily_uh_time_base_adjust = 0;  // h
};

}  // namespace velk
