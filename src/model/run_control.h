// Run period, weather sources, print codes, output switches and print lists.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct run_control {
  FieldList fields{"run_control"};

  // Year, month, day, -, hour, minute, second, - of the run.
  Integer<1> run_date_time{fields, "run_date_time", {ext::fixed<8>}};
  // Output columns and HRUs to print.
  Integer<1> reach_print_vars{fields, "reach_print_vars", {ext::fixed<58>}};
  Integer<1> subbasin_print_vars{
      fields, "subbasin_print_vars", {ext::subbasin_output_variable_count}};
  Integer<1> printed_hrus{fields, "printed_hrus", {ext::printed_hru_slots}};
  Integer<1> hru_print_vars{fields, "hru_print_vars", {ext::hru_output_variable_count}};
  // Order of the nine random-number streams.
  Integer<1> seed_stream_order{fields, "seed_stream_order", {ext::fixed<9>}};
  // Values saved before the first of several runs and restored before the others.
  Integer<1> saved_start_integers{fields, "saved_start_integers", {ext::fixed<10>}};
  Real<1> saved_start_reals{fields, "saved_start_reals", {ext::fixed<10>}};

  // Left by the sizing pass; the master-file reader reads the same lines again.
  FixedText<240> title;
  double time_step_hours = 0;  // sub-daily time step, hours
  std::int32_t precip_file_count = 0;
  std::int32_t precip_gage_total = 0;
  std::int32_t precip_gages_per_file = 0;
  std::int32_t temp_file_count = 0;
  std::int32_t temp_gage_total = 0;
  std::int32_t temp_gages_per_file = 0;
  std::int32_t solar_gage_count = 0;
  std::int32_t humidity_gage_count = 0;
  std::int32_t wind_gage_count = 0;
  FixedText<13> septic_db_file_name;
  std::int32_t binary_output = 0;  // 1: the unformatted output files as well

  // Run options read by the routing configuration and the subbasin files
  std::int32_t special_project_mode = 0;
  std::int32_t first_day = 0;          // first simulated day of the first year
  std::int32_t rain_distribution = 0;  // 0 skewed normal amounts
};

}  // namespace velk
