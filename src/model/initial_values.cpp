#include "model/initial_values.h"

#include "model/hru_table_rules.h"
#include "model/model_state.h"

// Every table takes its start value from its declaration (0, blank, or the
// declared start), so a table added to a record joins the passes by its
// declaration alone. The passes below add what a table declaration cannot
// hold: the fixed soil heat grid, the effects on model_dimensions, and the
// start values of the scalars of the watershed-wide records (set here again so
// that the passes alone fix them, whatever ran before).

namespace velk {

void zero_state_part1(ModelState& state) {
  state.set_start_values();

  model_dimensions& dims = state.model_dimensions;
  dims.landscape_routing_flag = 0;
  dims.mgt_record_dim = 1;
  dims.planting_dim = 1;

  basin_parameters& basin = state.basin_parameters;
  basin.dormancy_threshold_hours = -1.0;

  simulation_clock& clock = state.simulation_clock;
  clock.next_land_use_update = 1;
  clock.deposition_search_pending = 1;
  clock.deposition_month_index = 0;

  current_objects& current = state.current_objects;
  current.run_index = 0;
  current.run_count = 0;
  current.hru = 0;
  current.force_remaining_operations = 0;
}

void zero_state_part3(ModelState& state) {
  set_soil_heat_grid(state.soil_heat_grid);

  freeze_thaw_parameters& frost = state.freeze_thaw_parameters;
  frost.csv_output = 0;
  frost.bottom_boundary_temp = single(8.05f);
  frost.solver_step_scale = 1.0;
  frost.new_step_weight = single(0.6f);
  frost.old_step_weight = 1.0 - frost.new_step_weight;
}

void zero_state_part2(ModelState&) {
  // Every table of this group takes its declared start value in
  // zero_state_part1 (the practice factors and the precipitation amount
  // factors start at 1 by their declarations).
}

void init_calendar_and_run_scalars(ModelState& state) {
  // The month tables take their declared start values in zero_state_part1.
  model_dimensions& dims = state.model_dimensions;
  dims.hru_count = 0;
  dims.subbasin_count = 0;
  dims.route_command_count = 0;
  dims.reservoir_command_count = 0;
  dims.steps_per_day = 0;
  dims.pesticides_in_use = 1;

  // Master control items: the reader of "file.cio" fills them again. The
  // sub-daily step length stays: only the sizing pass computes it.
  run_control& run = state.run_control;
  run.title.clear();
  run.precip_file_count = 0;
  run.precip_gage_total = 0;
  run.precip_gages_per_file = 0;
  run.temp_file_count = 0;
  run.temp_gage_total = 0;
  run.temp_gages_per_file = 0;
  run.solar_gage_count = 0;
  run.humidity_gage_count = 0;
  run.wind_gage_count = 0;
  run.septic_db_file_name.clear();
  run.binary_output = 0;
  run.simulation_years = 0;
  run.first_day = 0;
  run.last_day = 0;
  run.skip_years = 0;
  run.random_generator_cycles = 0;
  run.precip_source = 0;
  run.temp_source = 0;
  run.solar_source = 0;
  run.humidity_source = 0;
  run.wind_source = 0;
  run.forecast_year = 0;
  run.forecast_day = 0;
  run.forecast_cycles = 0;
  run.special_project_mode = 0;
  run.calibration_flag = 0;
  run.soil_nutrient_output = 0;
  run.deposition_first_year = 0;
  run.deposition_first_month = 0;
  run.deposition_station_count = 0;

  // Basin switches and process parameters: the basin file reader fills them.
  basin_parameters& basin = state.basin_parameters;
  basin.rainfall_runoff_routing_option = 0;
  basin.atmospheric_deposition_mode = 0;
  basin.co2_trend_linear = 0;
  basin.co2_trend_quadratic = 0;

  simulation_clock& clock = state.simulation_clock;
  clock.calendar_year = 0;
  clock.month_count = 0;
  clock.day_cycle_30 = 0;
  clock.output_period_started = 0;

  weather_file_state& weather = state.weather_file_state;
  weather.solar_first_read = 1;
  weather.humidity_first_read = 1;
  weather.wind_first_read = 1;
  weather.pet_first_read = 1;

  state.watershed_daily.pet_from_file = 0;
}

void zero_state_part4(ModelState& state) {
  basin_parameters& basin = state.basin_parameters;
  basin.unit_hydrograph_type = 1;
  basin.gamma_uh_alpha = 1.0;
}

}  // namespace velk
