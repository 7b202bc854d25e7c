// Run period, weather sources, print codes, output switches and print lists.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/table/extents.h"

namespace velk {

// The scalars kept in run_control.saved_start_integers and saved_start_reals.
inline constexpr std::array<std::string_view, 6> saved_start_integer_scalars{
    "simulation_clock.calendar_year", "run_control.precip_source", "run_control.temp_source",
    "run_control.humidity_source",    "run_control.solar_source",  "run_control.wind_source"};
inline constexpr std::array<std::string_view, 4> saved_start_real_scalars{
    "watershed_sums.initial_soil_water", "watershed_sums.initial_pond_volume",
    "watershed_sums.initial_reservoir_volume", "watershed_sums.initial_reservoir_sediment"};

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
  // Values saved before the first of several runs and restored before the
  // others: element k is the run-start copy of the k-th scalar named below.
  Integer<1> saved_start_integers{fields,
                                  "saved_start_integers",
                                  {ext::fixed<10>},
                                  {.element_copy_of = saved_start_integer_scalars}};
  Real<1> saved_start_reals{
      fields, "saved_start_reals", {ext::fixed<10>}, {.element_copy_of = saved_start_real_scalars}};

  // Left by the sizing pass; the master-file reader reads the same lines again.
  VELK_SCALAR(FixedText<240>, title);
  VELK_SCALAR(double, time_step_hours,
              .lifecycle = Lifecycle::preset);  // sub-daily time step, hours
  VELK_SCALAR(std::int32_t, precip_file_count);
  VELK_SCALAR(std::int32_t, precip_gage_total);
  VELK_SCALAR(std::int32_t, precip_gages_per_file);
  VELK_SCALAR(std::int32_t, temp_file_count);
  VELK_SCALAR(std::int32_t, temp_gage_total);
  VELK_SCALAR(std::int32_t, temp_gages_per_file);
  VELK_SCALAR(std::int32_t, solar_gage_count);
  VELK_SCALAR(std::int32_t, humidity_gage_count);
  VELK_SCALAR(std::int32_t, wind_gage_count);
  VELK_SCALAR(FixedText<13>, septic_db_file_name);
  VELK_SCALAR(std::int32_t, binary_output);  // 1: the unformatted output files as well

  // Read from "file.cio" by the master-file reader, and the values it derives.
  VELK_SCALAR(std::int32_t, simulation_years);
  VELK_SCALAR(std::int32_t, first_day);  // julian day on which the first year starts
  VELK_SCALAR(std::int32_t, last_day);   // julian day on which the last year ends
  VELK_SCALAR(std::int32_t, random_generator_cycles);
  // Weather source codes: 1 measured, 2 generated.
  VELK_SCALAR(std::int32_t, precip_source);
  VELK_SCALAR(std::int32_t, temp_source);
  VELK_SCALAR(std::int32_t, solar_source);
  VELK_SCALAR(std::int32_t, humidity_source);
  VELK_SCALAR(std::int32_t, wind_source);
  VELK_SCALAR(std::int32_t, time_step_minutes);  // sub-daily rainfall time step
  VELK_SCALAR(std::int32_t, rain_distribution);  // 0 skewed normal, 1 mixed exponential
  VELK_SCALAR(double, rain_exponent);            // exponent of the mixed exponential distribution
  VELK_SCALAR(double, rain_exponent_factor);     // scales mixed-exponential amounts to their mean
  // Measured-weather file names, 13 characters each.
  Text<13, 1> precip_file_names{fields, "precip_file_names", {ext::fixed<18>}};
  Text<13, 1> temp_file_names{fields, "temp_file_names", {ext::fixed<18>}};
  VELK_SCALAR(FixedText<13>, solar_file_name);
  VELK_SCALAR(FixedText<13>, humidity_file_name);
  VELK_SCALAR(FixedText<13>, wind_file_name);
  // Forecast period: calendar year and julian day of its start, number of runs.
  VELK_SCALAR(std::int32_t, forecast_year);
  VELK_SCALAR(std::int32_t, forecast_day);
  VELK_SCALAR(std::int32_t, forecast_cycles);
  VELK_SCALAR(std::int32_t,
              special_project_mode);            // 1: two runs, the second to the second-run files
  VELK_SCALAR(std::int32_t, calibration_flag);  // 4: inputs read and summarised, no run
  VELK_SCALAR(FixedText<13>, calibration_file_name);  // stored as read, never opened
  VELK_SCALAR(std::int32_t,
              print_frequency);           // 0 monthly, 1 daily, 2 annual, 3 sub-daily reach rows
  VELK_SCALAR(std::int32_t, skip_years);  // first years simulated without printed output
  VELK_SCALAR(std::int32_t, log_flow_output);
  VELK_SCALAR(std::int32_t, pesticide_output);
  // Entries > 0 in the print lists above.
  VELK_SCALAR(std::int32_t, reach_print_var_count);
  VELK_SCALAR(std::int32_t, subbasin_print_var_count);
  VELK_SCALAR(std::int32_t, hru_print_var_count);
  VELK_SCALAR(std::int32_t, printed_hru_count);
  // Optional tail of "file.cio": absent items leave the output off.
  VELK_SCALAR(FixedText<13>, deposition_file_name);  // stored as read
  VELK_SCALAR(std::int32_t, hourly_output);
  VELK_SCALAR(std::int32_t, soil_storage_output);
  VELK_SCALAR(std::int32_t, soil_nutrient_output);
  // 0: a route command whose inflow location equals its reach number passes
  // sediment through without channel sediment routing.
  VELK_SCALAR(std::int32_t, reach_routing_switch);
  std::int32_t& own_inflow_sediment_routing = reach_routing_switch;
  VELK_SCALAR(std::int32_t, water_quality_output);
  VELK_SCALAR(std::int32_t, velocity_depth_output);
  VELK_SCALAR(std::int32_t, snow_band_output);
  VELK_SCALAR(std::int32_t, management_output);
  VELK_SCALAR(std::int32_t, impoundment_output);
  VELK_SCALAR(std::int32_t, calendar_dates);  // 1: daily rows carry month, day and year

  // Deposition records and the land-use update schedule, by update number 1..100.
  VELK_SCALAR(std::int32_t, deposition_first_month);
  VELK_SCALAR(std::int32_t, deposition_first_year);
  VELK_SCALAR(std::int32_t, deposition_station_count);
  VELK_SCALAR(std::int32_t,
              deposition_file_exhausted);  // 1 once the end of the daily file is reported
  Integer<1> land_use_update_days{fields, "land_use_update_days", {ext::fixed<100>}};
  Integer<1> land_use_update_years{fields, "land_use_update_years", {ext::fixed<100>}};
  Text<13, 1> land_use_update_file_names{fields, "land_use_update_file_names", {ext::fixed<100>}};

  // The version line printed at the head of the output files.
  VELK_SCALAR(FixedText<80>, program_banner, .lifecycle = Lifecycle::preset);

  // Run-start copy of the seed-cycle count.
  VELK_SCALAR(std::int32_t, saved_random_generator_cycles,
              .copy_of = "run_control.random_generator_cycles");
};

}  // namespace velk
