// Soil freeze-thaw parameters.
#pragma once

#include "model/extents.h"

namespace velk {

struct freeze_thaw_parameters {
  FieldList fields{"freeze_thaw_parameters"};

  // Soil-temperature solver constants and switches.
  std::int32_t csv_output = 0;  // 1: the soil-temperature debug files
  double bottom_boundary_temp = single(8.05f);  // deg C below the deepest node
  double solver_step_scale = 1.0;
  double new_step_weight = single(0.6f);  // weight of the new time level
  double old_step_weight = 1.0 - single(0.6f);

  // Values 1, 2, 4 and 5 of "velkftin.prm" (value 3 is csv_output).
  double soil_conductivity_factor = 0;
  double snow_conductivity_factor = 0;
  double spare_parameter = 0;
  double node_spacing_base = 0;
};

}  // namespace velk
