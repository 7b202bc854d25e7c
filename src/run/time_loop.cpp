#include "run/time_loop.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "crop/management_operations.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/rules/clock_rules.h"
#include "model/rules/seed_rules.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "output/output_steps.h"
#include "routing/source_irrigation.h"
#include "run/daily_reset.h"
#include "run/idle_cores.h"
#include "run/routing_commands.h"
#include "weather/daily_climate.h"

namespace velk {

namespace {

// Plant type of a tree in the plant database.
constexpr std::int32_t tree_plant_type = 7;
// Monthly deposition records tried when the first simulated month is located.
constexpr std::int32_t deposition_search_records = 1001;

bool is_subdaily_run(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

// Whether a slot of the HRU's schedule ends the year's operations; a slot
// beyond the table holds no operation.
bool is_year_end_slot(const ModelState& s, std::int32_t slot, std::int32_t hru) {
  return operation_code_at(s.hru_operation, slot, hru) == OperationCode::end_of_year;
}

void write_year_line(const ModelState& s) {
  static const Form form("(' Executing year ',i4)");
  // Flushed at once, so that a run whose console goes to a file or a pipe
  // shows its progress while it goes on.
  std::cout << form.format({s.simulation_clock.year_index}) << std::flush;
}

void write_subdaily_day_line(const ModelState& s) {
  static const Form form("(3x,i5,'  day:',i4)");
  std::cout << form.format({s.simulation_clock.calendar_year, s.simulation_clock.day_of_year})
            << std::flush;
}

// Calendar of the year: the leap-year flag and the month-start table.
void start_calendar_year(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const bool leap = is_leap_year(clock.calendar_year);
  clock.non_leap_year = leap ? 0 : 1;
  clock.month_start_days.copy_from(leap ? clock.month_start_days_leap
                                        : clock.month_start_days_common);
}

// The record number of the monthly deposition record of the current month,
// counted from the first record's year and month.
void locate_monthly_deposition_record(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  std::int32_t year = s.run_control.deposition_first_year;
  std::int32_t month = s.run_control.deposition_first_month;
  clock.deposition_month_index = deposition_search_records;
  for (std::int32_t record = 1; record <= deposition_search_records; ++record) {
    if (year == clock.calendar_year && month == clock.month) {
      clock.deposition_month_index = record;
      return;
    }
    if (++month > 12) month = 1, ++year;
  }
}

// HRUs from which the profile sums are made on several threads.
constexpr std::size_t shared_profile_hrus = 256;

// Each HRU's sums read and write its own elements only, so the HRUs can be
// taken in parts.
void sum_profile_nutrients_part(void* context, int part, int parts) {
  ModelState& s = *static_cast<ModelState*>(context);
  hru_state& hru = s.hru_state;
  const hru_layer_state& layers = s.hru_layer_state;
  const auto [first, last] = part_range(s.model_dimensions.hru_dim, part, parts);
  for (std::int32_t j = first; j <= last; ++j) {
    double no3 = 0;
    double solp = 0;
    for (std::int32_t l = 1; l <= hru.layer_count(j); ++l) {
      no3 += layers.sol_no3(l, j) + layers.nh4_kg_ha(l, j);
      solp += layers.solution_p(l, j);
    }
    hru.sumno3(j) = no3;
    hru.sumsolp(j) = solp;
  }
}

void sum_profile_nutrients(ModelState& s) {
  run_in_parts(s, static_cast<std::size_t>(std::max(s.model_dimensions.hru_dim, 0)),
               shared_profile_hrus, &sum_profile_nutrients_part, &s);
}

// From the forecast day on, the weather is generated from the forecast
// statistics of each subbasin's region, with seeds derived from the run.
void switch_to_forecast_weather(ModelState& s) {
  run_control& run = s.run_control;
  s.simulation_clock.forecast_active = 1;
  run.precip_source = 2;
  run.temp_source = 2;
  run.humidity_source = 2;
  run.solar_source = 2;
  run.wind_source = 2;
  run.random_generator_cycles += s.current_objects.run_index;
  init_weather_seeds(s);

  const forecast_region_month& fc = s.forecast_region_month;
  subbasin_month& sub = s.subbasin_month;
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_count; ++i) {
    const std::int32_t r = std::max(s.subbasin_state.forecast_region(i), 1);
    for (std::int32_t m = 1; m <= 12; ++m) {
      sub.tmax_mean_c(m, i) = fc.tmax_mean_c.at(m, r);
      sub.tmin_mean_c(m, i) = fc.tmin_mean_c.at(m, r);
      sub.tmax_sd_c(m, i) = fc.tmax_sd_c.at(m, r);
      sub.tmin_sd_c(m, i) = fc.tmin_sd_c.at(m, r);
      for (std::int32_t k = 1; k <= 3; ++k) sub.precip_stats(m, k, i) = fc.precip_stats.at(m, k, r);
      for (std::int32_t k = 1; k <= 2; ++k) {
        sub.wet_day_probabilities(k, m, i) = fc.wet_day_probabilities.at(k, m, r);
      }
    }
  }
}

void apply_due_land_use_update(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;
  const std::int32_t n = clock.next_land_use_update;
  // Past the last slot of the schedule no update is due.
  if (n < 1 || n > run.land_use_update_days.upper()) return;
  if (run.land_use_update_days(n) != clock.day ||
      run.land_use_update_years(n) != clock.calendar_year) {
    return;
  }
  apply_land_use_update(s);
  clock.next_land_use_update += 1;
}

void apply_southern_hemisphere_rule(ModelState& s) {
  if (s.run_control.first_day < 181 || s.simulation_clock.day != 180) return;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    s.current_objects.hru = j;
    if (s.subbasin_state.Latitude.at(s.hru_state.subbasin(j)) < 0) {
      restart_management_schedule(s, j);
    }
  }
}

void write_day_outputs(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const bool printed = clock.year_index > s.run_control.skip_years;
  if (printed) {
    write_daily_outputs(s);
    if (s.run_control.soil_nutrient_output == 1) write_soil_nutrient_daily_output(s);
  }
  clock.day_of_year = clock.day + 1;
  set_month_from_day_of_year(s);
  if (printed) write_monthly_outputs(s);
}

// Clears the oldest day plane of the sub-daily flow ring and makes it today's.
void rotate_step_flow_ring(ModelState& s) {
  Table<std::int32_t, 1>& slots = s.simulation_clock.step_ring_day_slots;
  Table<double, 3>& ring = s.hydrograph_store.step_flow_ring;
  const std::int32_t oldest = slots(1);
  if (oldest < ring.lower(2) || oldest > ring.upper(2)) {
    throw TableError("day slot " + std::to_string(oldest) + " outside " + std::string(ring.name()));
  }
  // The plane of one day slot is contiguous: steps and locations vary fastest.
  const std::size_t plane = static_cast<std::size_t>(ring.extent(0) * ring.extent(1));
  std::fill_n(ring.data() + static_cast<std::size_t>(oldest - ring.lower(2)) * plane, plane, 0.0);
  slots(1) = slots(2);
  slots(2) = slots(3);
  slots(3) = slots(4);
  slots(4) = oldest;
}

// The day steps; false when the deposition file has ended, which ends the
// year's day loop.
bool simulate_day(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;

  choose_day_threads(s);
  if (is_subdaily_run(s)) write_subdaily_day_line(s);
  if (clock.month != clock.previous_month) clock.month_count += 1;
  reset_daily_variables(s);
  sum_profile_nutrients(s);
  if (clock.calendar_year == run.forecast_year && clock.day == run.forecast_day) {
    switch_to_forecast_weather(s);
  }
  clock.day_cycle_30 = clock.day_cycle_30 < 30 ? clock.day_cycle_30 + 1 : 1;
  if (clock.year_index > run.skip_years) clock.printed_days_in_month.at(clock.month) += 1;
  if (run.precip_source <= 2) run_daily_climate(s);
  if (s.basin_parameters.atmospheric_deposition_mode == deposition_mode::daily &&
      !read_daily_deposition_record(s)) {
    report_deposition_file_exhausted(s);
    return false;
  }
  apply_due_land_use_update(s);
  find_reach_irrigation_sources(s);
  run_routing_commands(s);
  apply_southern_hemisphere_rule(s);
  write_day_outputs(s);
  if (is_subdaily_run(s)) rotate_step_flow_ring(s);
  return true;
}

// Year-end updates of the HRUs, in this order for each HRU.
void end_hru_year(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const std::int32_t year = s.simulation_clock.year_index;

  if (hru.Biomix(j) > single(0.001f)) mix_soil_layers(s, j, hru.Biomix(j));

  const std::int32_t cover = hru.land_cover(j);
  if (cover > 0 && s.plant_db_record.plant_type.at(cover) == tree_plant_type) {
    hru.tree_age(j) = std::min(hru.tree_age(j) + 1, s.plant_db_record.years_to_maturity.at(cover));
  }

  const double y = year;
  hru.auto_fert_n_target_kg_ha(j) =
      (hru.auto_fert_n_target_kg_ha(j) * y + hru.harvest_n_target_kg_ha(j)) / (y + 1);

  // Southern HRUs of a run that starts after mid-year restart their schedule
  // on day 180; every other HRU restarts it here.
  const std::int32_t sub = hru.subbasin(j);
  const bool restarts_mid_year = s.run_control.first_day >= 181 && sub >= 1 &&
                                 sub <= s.model_dimensions.subbasin_dim &&
                                 s.subbasin_state.Latitude(sub) < 0;
  if (!restarts_mid_year) restart_management_schedule(s, j);

  if (is_year_end_slot(s, hru.next_operation(j), j)) {
    hru.next_operation(j) += 1;
    if (hru.next_operation(j) > hru.operation_count(j)) hru.next_operation(j) = 1;
    if (is_year_end_slot(s, hru.next_operation(j), j)) hru.schedule_done(j) = 1;
  }
}

void end_year(ModelState& s) {
  const std::int32_t y = s.simulation_clock.year_index;
  const basin_parameters& basin = s.basin_parameters;
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_dim; ++i) {
    s.subbasin_state.co2_ppm(i) += y * basin.co2_trend_linear + (y * y) * basin.co2_trend_quadratic;
  }
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) end_hru_year(s, j);
  s.simulation_clock.calendar_year += 1;
}

}  // namespace

void restart_management_schedule(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  std::int32_t op = hru.next_operation(j);
  if (!is_year_end_slot(s, op, j)) {
    s.current_objects.hru = j;
    s.current_objects.force_remaining_operations = 1;
    run_due_management_operations(s);
    s.current_objects.force_remaining_operations = 0;
    op = hru.next_operation(j);
  }
  hru.next_operation(j) = op >= hru.operation_count(j) ? 1 : op + 1;
  hru.phubase(j) = 0;
  hru.schedule_done(j) = 0;
}

void simulate_years_and_days(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;
  for (clock.year_index = 1; clock.year_index <= run.simulation_years; ++clock.year_index) {
    write_year_line(s);
    reset_yearly_counters(s);
    write_watershed_year_header(s);
    start_calendar_year(s);

    const std::int32_t first_day = clock.year_index == 1 && run.first_day > 0 ? run.first_day : 1;
    const std::int32_t last_day = clock.year_index == run.simulation_years && run.last_day > 0
                                      ? run.last_day
                                      : 366 - clock.non_leap_year;
    clock.year_first_day = first_day;
    clock.day_of_year = first_day;
    set_month_from_day_of_year(s);

    if (clock.deposition_search_pending == 1) {
      clock.deposition_search_pending = 0;
      if (s.basin_parameters.atmospheric_deposition_mode == deposition_mode::monthly)
        locate_monthly_deposition_record(s);
    }

    for (clock.day = first_day; clock.day <= last_day; ++clock.day) {
      if (!simulate_day(s)) break;
    }
    end_year(s);
  }
  // The loop leaves the index one past the last year; the calendar fields
  // keep the values of the last simulated year.
  clock.year_index = run.simulation_years;
}

}  // namespace velk
