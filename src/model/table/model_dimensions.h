// Entity counts that fix the extent of every table of the model state.
#pragma once

#include <cstdint>

#include "model/table/table.h"

namespace velk {

struct model_dimensions {
  // Entity dimensions, set by the sizing pass.
  std::int32_t hru_dim = 0;
  std::int32_t subbasin_dim = 0;
  std::int32_t reach_dim = 0;
  std::int32_t reservoir_dim = 0;
  std::int32_t hydrograph_slot_dim = 0;
  std::int32_t landscape_unit_dim = 0;
  std::int32_t soil_layer_dim = 0;
  std::int32_t mgt_record_dim = 0;
  std::int32_t planting_dim = 0;
  std::int32_t pesticide_slot_dim = 0;
  std::int32_t weather_station_dim = 0;
  std::int32_t year_dim = 0;
  std::int32_t steps_per_day = 0;
  std::int32_t plant_db_dim = 0;
  std::int32_t tillage_db_dim = 0;
  std::int32_t pesticide_db_dim = 0;
  std::int32_t fertilizer_db_dim = 0;
  std::int32_t urban_db_dim = 0;
  std::int32_t septic_db_dim = 0;
  std::int32_t subdaily_record_dim = 0;
  std::int32_t monthly_record_dim = 0;
  std::int32_t annual_record_dim = 0;
  std::int32_t daily_record_dim = 0;
  std::int32_t constant_record_dim = 0;
  std::int32_t dated_record_dim = 0;

  // Fixed counts, set by the allocation.
  std::int32_t routed_variable_count = 0;
  std::int32_t hru_output_variable_count = 0;
  std::int32_t reach_output_variable_count = 0;
  std::int32_t subbasin_output_variable_count = 0;
  std::int32_t watershed_summary_count = 0;
  std::int32_t deposition_month_dim = 0;

  // Working state left by the sizing pass.
  std::int32_t landscape_routing_flag = 0;
  Table<std::int32_t, 1> pesticide_used_marks;

  // Run-time counts (loop bounds), filled after the allocation.
  std::int32_t hru_count = 0;
  std::int32_t subbasin_count = 0;
  std::int32_t route_command_count = 0;
  std::int32_t reservoir_command_count = 0;
  std::int32_t command_line_count = 0;
  std::int32_t pesticides_in_use = 0;
};

}  // namespace velk
