// Soil freeze-thaw parameters.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct freeze_thaw_parameters {
  FieldList fields{"freeze_thaw_parameters"};

  // Soil-temperature solver constants and switches.
  VELK_SCALAR(std::int32_t, csv_output);  // 1: the soil-temperature debug files
  VELK_SCALAR(double, bottom_boundary_temp,
              .start = single(8.05f));  // deg C below the deepest node
  VELK_SCALAR(double, solver_step_scale, .start = 1.0);
  VELK_SCALAR(double, new_step_weight, .start = single(0.6f));  // weight of the new time level
  VELK_SCALAR(double, old_step_weight, .start = 1.0 - single(0.6f));

  // Values 1, 2, 4 and 5 of "velkftin.prm" (value 3 is csv_output).
  VELK_SCALAR(double, soil_conductivity_factor);
  VELK_SCALAR(double, snow_conductivity_factor);
  VELK_SCALAR(double, spare_parameter);
  VELK_SCALAR(double, node_spacing_base);
};

}  // namespace velk
