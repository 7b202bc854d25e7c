// The two channels of one number: index 1 the tributary channel of subbasin n,
// 2 the main channel of reach n.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct channel_geometry {
  FieldList fields{"channel_geometry"};

  Real<2> conductivity_mm_hr{
      fields, "conductivity_mm_hr", {ext::fixed<2>, ext::reach_or_subbasin_plus1}};
  Real<2> manning_n{fields, "manning_n", {ext::fixed<2>, ext::reach_or_subbasin_plus1}};
  Real<2> slope{fields, "slope", {ext::fixed<2>, ext::reach_or_subbasin_plus1}};  // m/m
  Real<2> width_m{fields, "width_m", {ext::fixed<2>, ext::reach_or_subbasin_plus1}};
};

}  // namespace velk
