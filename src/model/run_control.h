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

  // Read from "file.cio" by the master-file reader, and the values it derives.
  std::int32_t simulation_years = 0;
  std::int32_t first_day = 0;  // julian day on which the first year starts
  std::int32_t last_day = 0;   // julian day on which the last year ends
  std::int32_t random_generator_cycles = 0;
  // Weather source codes: 1 measured, 2 generated.
  std::int32_t precip_source = 0;
  std::int32_t temp_source = 0;
  std::int32_t solar_source = 0;
  std::int32_t humidity_source = 0;
  std::int32_t wind_source = 0;
  std::int32_t time_step_minutes = 0;  // sub-daily rainfall time step
  std::int32_t rain_distribution = 0;  // 0 skewed normal, 1 mixed exponential
  double rain_exponent = 0;            // exponent of the mixed exponential distribution
  double rain_exponent_factor = 0;     // scales mixed-exponential amounts to their mean
  // Measured-weather file names, 13 characters each.
  Text<13, 1> precip_file_names{fields, "precip_file_names", {ext::fixed<18>}};
  Text<13, 1> temp_file_names{fields, "temp_file_names", {ext::fixed<18>}};
  FixedText<13> solar_file_name;
  FixedText<13> humidity_file_name;
  FixedText<13> wind_file_name;
  // Forecast period: calendar year and julian day of its start, number of runs.
  std::int32_t forecast_year = 0;
  std::int32_t forecast_day = 0;
  std::int32_t forecast_cycles = 0;
  std::int32_t special_project_mode = 0;  // 1: two runs, the second to the second-run files
  std::int32_t calibration_flag = 0;      // 4: inputs read and summarised, no run
  FixedText<13> calibration_file_name;    // stored as read, never opened
  std::int32_t print_frequency = 0;       // 0 monthly, 1 daily, 2 annual, 3 sub-daily reach rows
  std::int32_t skip_years = 0;            // first years simulated without printed output
  std::int32_t log_flow_output = 0;
  std::int32_t pesticide_output = 0;
  // Entries > 0 in the print lists above.
  std::int32_t reach_print_var_count = 0;
  std::int32_t subbasin_print_var_count = 0;
  std::int32_t hru_print_var_count = 0;
  std::int32_t printed_hru_count = 0;
  // Optional tail of "file.cio": absent items leave the output off.
  FixedText<13> deposition_file_name;  // stored as read
  std::int32_t hourly_output = 0;
  std::int32_t soil_storage_output = 0;
  std::int32_t soil_nutrient_output = 0;
  // 0: a route command whose inflow location equals its reach number passes
  // sediment through without channel sediment routing.
  std::int32_t reach_routing_switch = 0;
  std::int32_t& own_inflow_sediment_routing = reach_routing_switch;
  std::int32_t water_quality_output = 0;
  std::int32_t velocity_depth_output = 0;
  std::int32_t snow_band_output = 0;
  std::int32_t management_output = 0;
  std::int32_t impoundment_output = 0;
  std::int32_t calendar_dates = 0;  // 1: daily rows carry month, day and year

  // Deposition records and the land-use update schedule, by update number 1..100.
  std::int32_t deposition_first_month = 0;
  std::int32_t deposition_first_year = 0;
  std::int32_t deposition_station_count = 0;
  std::int32_t deposition_file_exhausted = 0;  // 1 once the end of the daily file is reported
  Integer<1> land_use_update_days{fields, "land_use_update_days", {ext::fixed<100>}};
  Integer<1> land_use_update_years{fields, "land_use_update_years", {ext::fixed<100>}};
  Text<13, 1> land_use_update_file_names{fields, "land_use_update_file_names", {ext::fixed<100>}};

  // The version line printed at the head of the output files.
  FixedText<80> program_banner;

  // Run-start copy of the seed-cycle count.
  std::int32_t saved_random_generator_cycles = 0;
};


}  // namespace velk
