// The fixed 20-node depth grid of the soil-temperature profile, one for the
// watershed; set_soil_heat_grid gives it its values.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct soil_heat_grid {
  FieldList fields{"soil_heat_grid"};

  Real<1> node_depth{fields, "node_depth", {ext::fixed<20>}};  // bottom of node j, cm
  Real<1> node_width{fields, "node_width", {ext::fixed<20>}};  // thickness of node j, cm
  // 0, then the 20 node depths, cm.
  Real<1> node_boundary{fields, "node_boundary", {ext::fixed<21>}};
};

}  // namespace velk
