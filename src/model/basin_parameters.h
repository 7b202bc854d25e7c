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

  // Soil nutrients, impoundments, routed pesticide and sub-daily unit hydrograph
  double active_humus_fraction = 0;  // share of humus organic N in the active pool
  std::int32_t carbon_model = 0;     // 0 static, 1 and 2 the carbon models
  std::int32_t soil_p_model = 0;     // 0 dynamic sorption, other values fixed sorption
  double reservoir_settling_coef = 0;
  // Pesticide database row routed through the reaches; after set-up its in-use slot.
  std::int32_t routed_pesticide_id = 0;
  std::int32_t routing_unit_option = 0;  // 1: landscape units rebuild the HRU fractions
  double subdaily_uh_time_base_adjust = 0;  // h
  std::int32_t unit_hydrograph_type = 1;    // 1 triangular, 2 gamma
  double gamma_uh_alpha = 1.0;
  FixedText<13> pet_file_name;  // daily PET file, blank when none
};

}  // namespace velk
