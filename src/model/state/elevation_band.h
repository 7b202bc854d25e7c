// The 10 elevation bands of every subbasin (band first, subbasin second).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct elevation_band {
  FieldList fields{"elevation_band"};

  Real<2> snowfall_temp_c{fields, "snowfall_temp_c", {ext::fixed<10>, ext::subbasin_dim}};
  Real<2> snowmelt_base_temp_c{fields, "snowmelt_base_temp_c", {ext::fixed<10>, ext::subbasin_dim}};
  Real<2> melt_factor_max{fields, "melt_factor_max", {ext::fixed<10>, ext::subbasin_dim}};
  Real<2> melt_factor_min{fields, "melt_factor_min", {ext::fixed<10>, ext::subbasin_dim}};
  // Snow-pack temperature lag factor.
  Real<2> snowpack_temp_lag{fields, "snowpack_temp_lag", {ext::fixed<10>, ext::subbasin_dim}};
  Real<2> elevation_m{fields, "elevation_m", {ext::fixed<10>, ext::subbasin_dim}};
  Real<2> area_fraction{fields, "area_fraction", {ext::fixed<10>, ext::subbasin_dim}};
};

}  // namespace velk
