// Soil freeze-thaw parameters.
#pragma once

#include "model/extents.h"

namespace velk {

struct freeze_thaw_parameters {
  FieldList fields{"freeze_thaw_parameters"};

  // The five values of "velkftin.prm", in file order.
  double soil_conductivity_factor = 0;
  double snow_conductivity_factor = 0;
  std::int32_t csv_output = 0;  // 1: the soil-temperature diagnostics files are written
  double spare_parameter = 0;
  double node_spacing_base = 0;
  // Fixed values of the solver.
  double bottom_boundary_temp = single(8.05f);  // deg C
  double solver_step_scale = 1.0;
  double new_step_weight = single(0.6f);
  double old_step_weight = 0.3999999761581421;  // 1 - new_step_weight as stored
};

}  // namespace velk
