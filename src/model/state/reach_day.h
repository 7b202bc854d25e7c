// The values of the reach being routed today.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct reach_day {
  FieldList fields{"reach_day"};

  // Working values of the land phase for the water yield of the HRU being
  // summed: its temperature (deg C) and oxygen saturation concentration (mg/L).
  VELK_SCALAR(double, water_temperature);
  VELK_SCALAR(double, do_saturation);
  // The day of the reach being routed, cleared at the start of each route command.
  VELK_SCALAR(double, outflow_m3);
  VELK_SCALAR(double, sediment_out_t);  // total of the six classes
  VELK_SCALAR(double, sand_out_t);
  VELK_SCALAR(double, silt_out_t);
  VELK_SCALAR(double, clay_out_t);
  VELK_SCALAR(double, small_aggregate_out_t);
  VELK_SCALAR(double, large_aggregate_out_t);
  VELK_SCALAR(double, gravel_out_t);
  VELK_SCALAR(double, flow_rate_cms);
  VELK_SCALAR(double, flow_depth_m);
  VELK_SCALAR(double, flow_area_m2);
  VELK_SCALAR(double, travel_time_h);
  VELK_SCALAR(double, evaporation_m3);
  VELK_SCALAR(double, transmission_loss_m3);
  VELK_SCALAR(double, storage_start_m3);
  VELK_SCALAR(double, bank_return_flow_m3);
  // Water (and its sediment) the reach's irrigation and water use took today.
  VELK_SCALAR(double, withdrawn_m3);
  VELK_SCALAR(double, withdrawn_sediment_t);
  VELK_SCALAR(double, soluble_pesticide_mg_m3);
  VELK_SCALAR(double, sorbed_pesticide_mg_m3);
  VELK_SCALAR(double, pesticide_reacted_mg);
  VELK_SCALAR(double, pesticide_volatilized_mg);
  VELK_SCALAR(double, pesticide_settled_mg);
  VELK_SCALAR(double, pesticide_resuspended_mg);
  VELK_SCALAR(double, pesticide_diffused_mg);
  VELK_SCALAR(double, bed_pesticide_reacted_mg);
  VELK_SCALAR(double, pesticide_buried_mg);
};

}  // namespace velk
