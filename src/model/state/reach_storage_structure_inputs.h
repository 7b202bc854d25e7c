// In-reach storage structure values held per subbasin number: the real
// parameters of the structure file and the volume and sediment held behind it.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct reach_storage_structure_inputs {
  FieldList fields{"reach_storage_structure"};

  // Evaporation = coef x surface area x PET.
  Real<1> evaporation_coef{fields, "evaporation_coef", {ext::subbasin_dim}};
  // Weir flow above the top outlet stage.
  Real<1> overflow_weir_coef{fields, "overflow_weir_coef", {ext::subbasin_dim}};
  // Of the pool behind the structure.
  Real<1> length_width_ratio{fields, "length_width_ratio", {ext::subbasin_dim}};
  // M3/s, added in every rating form.
  Real<1> rating_constant{fields, "rating_constant", {ext::subbasin_dim}};
  Real<1> rating_exponent{fields, "rating_exponent", {ext::subbasin_dim}};
  Real<1> rating_coef{fields, "rating_coef", {ext::subbasin_dim}};
  // Depth^2 coefficient of rating form 4.
  Real<1> rating_square_coef{fields, "rating_square_coef", {ext::subbasin_dim}};
  // Depth coefficient of rating form 4.
  Real<1> rating_linear_coef{fields, "rating_linear_coef", {ext::subbasin_dim}};
  Real<1> stored_volume_m3{fields, "stored_volume_m3", {ext::subbasin_dim}};
  Real<1> stored_sediment_t{fields, "stored_sediment_t", {ext::subbasin_dim}};

  // The names the structure step uses: the stage-volume shape coefficient is
  // the pool's length/width ratio, and the pool's water and sediment.
  Table<double, 1>& stage_volume_coef = length_width_ratio;
  Table<double, 1>& water_volume_m3 = stored_volume_m3;
  Table<double, 1>& sediment_t = stored_sediment_t;
};

}  // namespace velk
