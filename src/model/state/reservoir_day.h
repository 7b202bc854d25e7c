// The values of the reservoir being routed today.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Keeps the water, sediment, nutrient and pesticide terms of one reservoir for one day as single
// values. With no reservoir index, they must be added to the output sums before the next reservoir
// is routed.
struct reservoir_day {
  FieldList fields{"reservoir_day"};

  VELK_SCALAR(double, surface_area_ha);
  VELK_SCALAR(double, inflow_m3);
  VELK_SCALAR(double, outflow_m3);
  // Depth to volume goes through the surface area: 1 mm on 1 ha is 10 m3, so 4 mm on 50 ha is 2000
  // m3.
  VELK_SCALAR(double, precip_m3);
  VELK_SCALAR(double, evaporation_m3);
  VELK_SCALAR(double, seepage_m3);
  VELK_SCALAR(double, irrigation_m3);  // taken today by the HRUs it irrigates
  VELK_SCALAR(double, water_use_m3);   // removed today, before its return share
  VELK_SCALAR(double, sediment_in_t);
  VELK_SCALAR(double, sediment_out_t);
  VELK_SCALAR(double, sediment_deposited_t);
  VELK_SCALAR(double, org_n_out_kg);
  VELK_SCALAR(double, org_p_out_kg);
  VELK_SCALAR(double, no3_out_kg);
  VELK_SCALAR(double, min_p_out_kg);
  VELK_SCALAR(double, chla_out_kg);
  VELK_SCALAR(double, nh4_out_kg);
  VELK_SCALAR(double, no2_out_kg);
  // Pesticide is counted in mg but nutrients in kg; 1 kg is 1,000,000 mg.
  VELK_SCALAR(double, pesticide_in_mg);
  VELK_SCALAR(double, soluble_pesticide_in_mg);
  VELK_SCALAR(double, sorbed_pesticide_in_mg);
  VELK_SCALAR(double, soluble_pesticide_out_mg);
  VELK_SCALAR(double, sorbed_pesticide_out_mg);
  VELK_SCALAR(double, pesticide_reacted_mg);
  VELK_SCALAR(double, pesticide_volatilized_mg);
  VELK_SCALAR(double, pesticide_settled_mg);
  VELK_SCALAR(double, pesticide_resuspended_mg);
  VELK_SCALAR(double, pesticide_diffused_mg);
  VELK_SCALAR(double, bed_pesticide_reacted_mg);
  VELK_SCALAR(double, pesticide_buried_mg);
};

}  // namespace velk
