// "file.cio": run period, weather sources and files, input file names, print
// and output switches. Opens the input files it names and every output file
// of the run, writing the headers that belong to no writer of their own (the
// output files are created once every input is known, see Units).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/rules/seed_rules.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"
#include "output/file_headers.h"

namespace velk {

namespace {

using FileName = FixedText<13>;

constexpr int max_weather_files = 18;
// Entries of the print lists that "file.cio" holds.
constexpr int reach_vars_read = 20;
constexpr int subbasin_vars_read = 15;
constexpr int hru_vars_read = 20;
constexpr int printed_hrus_read = 20;
constexpr int reach_print_columns = 58;

// Reads the line into its first 13 columns and refuses a name that is not a
// plain name in the working directory.
FileName read_name(InputFile& cio) {
  FixedLine line = cio.read_fixed();
  FileName name = line.a<13>();
  check_plain_file_name(name.trimmed(), cio.name(), cio.line_number());
  return name;
}

// Six 13-column names of one line, into slots first..first+5; only the names
// of slots 1..used are checked, the others are never opened.
void read_six_names(InputFile& cio, Table<FileName, 1>& names, int first, int used) {
  FixedLine line = cio.read_fixed();
  for (int slot = first; slot < first + 6; ++slot) {
    names(slot) = line.a<13>();
    if (slot <= used) check_plain_file_name(names(slot).trimmed(), cio.name(), cio.line_number());
  }
}

// A required name whose file a later reader must find.
void require_named(const FileName& name, const InputFile& cio, long line, const char* what) {
  if (name.is_blank()) {
    throw FileLayerError(cio.name(), line, std::string("no ") + what + " is named");
  }
}

// A julian day read as a bound of the simulated days: 0 or less takes the
// default; above 366 no year holds it.
void require_day_of_year(const InputFile& cio, std::int32_t day, const char* what) {
  if (day <= 366) return;
  throw FileLayerError(
      cio.name(), cio.line_number(),
      std::string(what) + " " + std::to_string(day) + " is above 366, the last day of a year");
}

std::string opened_name(const FileName& name) {
  return std::string(name.trimmed());
}

// Reads of the optional tail: every read accepts the end of the file, and
// once it came every later read meets it too and leaves its item unchanged.
class TailReads {
 public:
  explicit TailReads(InputFile& file) : file_(file) {}
  bool ended() const { return ended_; }

  bool skip_line() {
    std::string line;
    if (!ended_ && !file_.read_line(line)) ended_ = true;
    return !ended_;
  }
  void value(std::int32_t& v) {
    if (!ended_ && file_.try_read_list({v}) == ReadStatus::end_of_file) ended_ = true;
  }
  // A 13-column name, as written on the line.
  void name(FileName& name) {
    if (ended_) return;
    FixedLine line("", file_.name(), 0);
    if (!file_.read_fixed(line)) {
      ended_ = true;
      return;
    }
    name = line.a<13>();
    check_plain_file_name(name.trimmed(), file_.name(), file_.line_number());
  }

 private:
  InputFile& file_;
  bool ended_ = false;
};

// Reads `count` integers of a print list into entries 1..count and refuses a
// positive entry above `largest`, the number of entries it can select.
void read_print_list(InputFile& cio, Table<std::int32_t, 1>& list, int count, std::int64_t largest,
                     const char* what) {
  std::vector<ListItem> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) items.emplace_back(list(k));
  cio.read_list(std::span<const ListItem>(items));
  for (int k = 1; k <= count; ++k) {
    if (list(k) > 0) require_table_index(cio.name(), cio.line_number(), what, list(k), 1, largest);
  }
}

// The count is the number of positive entries read; a first entry of 0 or
// less selects every one of the `all` entries.
void apply_print_list_rule(Table<std::int32_t, 1>& list, int read, std::int32_t all,
                           std::int32_t& count) {
  count = 0;
  for (int k = 1; k <= read; ++k) {
    if (list(k) > 0) ++count;
  }
  if (list(1) <= 0) {
    for (std::int32_t k = 1; k <= all; ++k) list(k) = k;
    count = all;
  }
}

// Mean of 10,000 mixed-exponential amounts, drawn from a copy of HRU 1's
// precipitation-amount seed, scaled to 101 per draw.
double rain_exponent_factor(const ModelState& s) {
  const run_control& run = s.run_control;
  std::int32_t seed = s.hru_state.random_seeds(run.seed_stream_order(3), 1);
  double sum = 0;
  for (int k = 0; k < 10'000; ++k) {
    const double u = draw_uniform_random(seed);
    sum += std::pow(-std::log(u), run.rain_exponent);
  }
  return sum > 0 ? 10100 / sum : 1.0;
}

void open_run_output_files(ModelState& s) {
  const run_control& run = s.run_control;
  Units& units = s.units;
  units.open_output(input_summary_unit, "input.std");
  units.open_output(watershed_output_unit, "output.std");
  units.open_output(hru_output_unit, "output.hru");
  if (run.binary_output == 1) units.open_output(hru_binary_output_unit, "outputb.hru");
  units.open_output(pesticide_output_unit, "output.pes");
  units.open_output(subbasin_output_unit, "output.sub");
  if (run.binary_output == 1) units.open_output(subbasin_binary_output_unit, "outputb.sub");
  units.open_output(reach_output_unit, "output.rch");
  units.open_output(reservoir_output_unit, "output.rsv");
  if (run.binary_output == 1) units.open_output(reach_binary_output_unit, "outputb.rch");
  write_sediment_output_header(units.open_output(sediment_output_unit, "output.sed"));
  write_sedfil_configuration_title(
      units.open_output(sedimentation_filter_output_unit, "bmp-sedfil.out"));
  write_ri_configuration_title(units.open_output(retention_irrigation_output_unit, "bmp-ri.out"));
  if (run.water_quality_output == 1) {
    write_water_quality_output_header(units.open_output(water_quality_output_unit, "output.wql"));
  }
  if (run.hourly_output > 0)
    write_hourly_flow_output_header(units.open_output(hourly_flow_output_unit, "hourq.out"));
  units.open_output(reach_data_unit, "rch.dat");
  units.open_output(hru_data_unit, "hru.dat");
  units.open_output(subbasin_data_unit, "sub.dat");
  units.open_output(reservoir_data_unit, "rsv.dat");
  units.open_output(command_output_unit, "hyd.out");
  units.open_output(channel_degradation_unit, "chan.deg");
  units.open_output(quality_summary_unit, "velk.qst");
  if (run.soil_storage_output > 0) {
    write_soil_storage_output_header(units.open_output(soil_storage_output_unit, "output.swr"));
  }
  if (run.velocity_depth_output == 1) {
    write_velocity_output_header(units.open_output(velocity_output_unit, "output.vel"));
    write_depth_output_header(units.open_output(depth_output_unit, "output.dep"));
  }
  write_monsoon_output_header(units.open_output(monsoon_output_unit, "monsoon_plt.out"));
}

}  // namespace

void read_master_control_file(ModelState& s) {
  run_control& run = s.run_control;
  model_dimensions& dims = s.model_dimensions;

  // Step 1: the names of this file start blank.
  FileName routing_name, forecast_name, basin_name;
  std::array<FileName, 5> database_names{};
  run.septic_db_file_name.clear();
  InputFile& cio = s.units.open_input(cio_unit, "file.cio");

  // Step 2: title, routing configuration, period.
  cio.skip_lines(2);
  std::string title;
  // Free text: a tab in a title is kept as written.
  for (int k = 0; k < 3; ++k) {
    std::string line = cio.read_line();
    line.resize(80, ' ');
    title += line;
  }
  run.title.assign(title);
  cio.skip_lines(1);
  routing_name = read_name(cio);
  const long routing_line = cio.line_number();
  cio.read_list({run.simulation_years});
  cio.read_list({s.simulation_clock.calendar_year});
  cio.read_list({run.first_day});
  require_day_of_year(cio, run.first_day, "first day of the run");
  cio.read_list({run.last_day});
  require_day_of_year(cio, run.last_day, "last day of the run");
  lowercase_and_left_adjust(routing_name);
  require_named(routing_name, cio, routing_line, "routing configuration file");
  s.units.open_named_input(routing_config_unit, opened_name(routing_name), cio.name(),
                           routing_line);

  // Step 3: weather generator, sources, gages and weather file names.
  cio.skip_lines(1);
  cio.read_list({run.random_generator_cycles});
  cio.read_list({run.precip_source});
  cio.read_list({run.time_step_minutes});
  cio.read_list({run.rain_distribution});
  cio.read_list({run.rain_exponent});
  cio.read_list({run.precip_file_count});
  require_within_extent(cio.name(), cio.line_number(), "precipitation files", run.precip_file_count,
                        max_weather_files);
  cio.read_list({run.precip_gage_total});
  const long precip_total_line = cio.line_number();
  cio.read_list({run.precip_gages_per_file});
  cio.read_list({run.temp_source});
  cio.read_list({run.temp_file_count});
  require_within_extent(cio.name(), cio.line_number(), "temperature files", run.temp_file_count,
                        max_weather_files);
  cio.read_list({run.temp_gage_total});
  const long temp_total_line = cio.line_number();
  cio.read_list({run.temp_gages_per_file});
  cio.read_list({run.solar_source});
  cio.read_list({run.solar_gage_count});
  require_within_extent(cio.name(), cio.line_number(), "solar gages", run.solar_gage_count,
                        dims.weather_station_dim);
  cio.read_list({run.humidity_source});
  cio.read_list({run.humidity_gage_count});
  require_within_extent(cio.name(), cio.line_number(), "humidity gages", run.humidity_gage_count,
                        dims.weather_station_dim);
  cio.read_list({run.wind_source});
  cio.read_list({run.wind_gage_count});
  require_within_extent(cio.name(), cio.line_number(), "wind gages", run.wind_gage_count,
                        dims.weather_station_dim);
  cio.read_list({run.forecast_year});
  cio.read_list({run.forecast_day});
  cio.read_list({run.forecast_cycles});
  // The line of each name, for the error of a missing file.
  std::array<long, max_weather_files + 1> precip_lines{}, temp_lines{};
  cio.skip_lines(1);
  // The line of each measured-weather name, by the unit its file is read on.
  const auto name_line = [&](int unit) {
    s.input_sources.record(weather_file_name_source, unit, cio.name(), cio.line_number());
  };
  for (int first = 1; first <= 13; first += 6) {
    read_six_names(cio, run.precip_file_names, first, run.precip_file_count);
    for (int slot = first; slot < first + 6; ++slot) name_line(precip_file_unit(slot));
    std::fill_n(precip_lines.begin() + first, 6, cio.line_number());
  }
  cio.skip_lines(1);
  for (int first = 1; first <= 13; first += 6) {
    read_six_names(cio, run.temp_file_names, first, run.temp_file_count);
    for (int slot = first; slot < first + 6; ++slot) name_line(temp_file_unit(slot));
    std::fill_n(temp_lines.begin() + first, 6, cio.line_number());
  }
  run.solar_file_name = read_name(cio);
  name_line(solar_file_unit);
  const long solar_line = cio.line_number();
  run.humidity_file_name = read_name(cio);
  name_line(humidity_file_unit);
  const long humidity_line = cio.line_number();
  run.wind_file_name = read_name(cio);
  name_line(wind_file_unit);
  const long wind_line = cio.line_number();
  forecast_name = read_name(cio);
  const long forecast_line = cio.line_number();

  // Step 4: sub-daily steps per day.
  if (run.time_step_minutes > 0) dims.steps_per_day = 1440 / run.time_step_minutes;

  // Step 5: the weather seeds of every HRU.
  init_weather_seeds(run.random_generator_cycles,
                     std::span<std::int32_t, weather_stream_count>(run.seed_stream_order.data(),
                                                                   weather_stream_count),
                     s.hru_state.random_seeds, s.hru_state.radiation_spare_uniform,
                     s.hru_state.precip_spare_uniform, s.hru_state.tmax_spare_uniform,
                     s.hru_state.tmin_spare_uniform);

  // Step 6: the rainfall-amount factor of the mixed exponential distribution.
  if (run.rain_distribution == 1) {
    if (run.rain_exponent <= 0) run.rain_exponent = single(1.3f);
    run.rain_exponent_factor = rain_exponent_factor(s);
  }

  // Step 7: gage-count defaults; the gage tables hold the totals.
  if (run.precip_gages_per_file < 1) run.precip_gages_per_file = 10;
  if (run.precip_gage_total < 1) {
    run.precip_gage_total = run.precip_gages_per_file * run.precip_file_count;
  }
  if (run.temp_gages_per_file < 1) run.temp_gages_per_file = 10;
  if (run.temp_gage_total < 1) run.temp_gage_total = run.temp_gages_per_file * run.temp_file_count;
  require_within_extent(cio.name(), precip_total_line, "precipitation gages", run.precip_gage_total,
                        dims.weather_station_dim);
  require_within_extent(cio.name(), temp_total_line, "temperature gages", run.temp_gage_total,
                        dims.weather_station_dim);

  // Step 8: forecast defaults and the weather file names.
  if (run.forecast_year < 1 || run.forecast_day < 1 || run.forecast_cycles < 1) {
    run.forecast_cycles = 1;
  }
  for (int slot = 1; slot <= std::min(run.precip_file_count, max_weather_files); ++slot) {
    lowercase_and_left_adjust(run.precip_file_names(slot));
    s.units.note_named(opened_name(run.precip_file_names(slot)), cio.name(), precip_lines[slot]);
  }
  for (int slot = 1; slot <= std::min(run.temp_file_count, max_weather_files); ++slot) {
    lowercase_and_left_adjust(run.temp_file_names(slot));
    s.units.note_named(opened_name(run.temp_file_names(slot)), cio.name(), temp_lines[slot]);
  }
  lowercase_and_left_adjust(run.solar_file_name);
  lowercase_and_left_adjust(run.humidity_file_name);
  lowercase_and_left_adjust(run.wind_file_name);
  s.units.note_named(opened_name(run.solar_file_name), cio.name(), solar_line);
  s.units.note_named(opened_name(run.humidity_file_name), cio.name(), humidity_line);
  s.units.note_named(opened_name(run.wind_file_name), cio.name(), wind_line);
  lowercase_and_left_adjust(forecast_name);
  if (!forecast_name.is_blank()) {
    s.units.open_named_input(forecast_unit, opened_name(forecast_name), cio.name(), forecast_line);
  } else {
    run.forecast_year = 0;
    run.forecast_day = 0;
  }

  // Step 9: basin file, databases, run mode and print switches.
  cio.skip_lines(1);
  basin_name = read_name(cio);
  const long basin_line = cio.line_number();
  lowercase_and_left_adjust(basin_name);
  require_named(basin_name, cio, basin_line, "basin parameter file");
  s.units.open_named_input(basin_file_unit, opened_name(basin_name), cio.name(), basin_line);
  cio.skip_lines(1);
  std::array<long, 5> database_lines{};
  for (std::size_t k = 0; k < database_names.size(); ++k) {
    database_names[k] = read_name(cio);
    database_lines[k] = cio.line_number();
  }
  // The databases in the order of their lines.
  constexpr std::array<int, 5> database_units{plant_unit, tillage_unit, pesticide_unit,
                                              fertilizer_unit, urban_unit};
  for (std::size_t k = 0; k < database_names.size(); ++k) {
    lowercase_and_left_adjust(database_names[k]);
    s.units.open_named_input(database_units[k], opened_name(database_names[k]), cio.name(),
                             database_lines[k]);
  }
  cio.skip_lines(1);
  cio.read_list({run.special_project_mode});
  cio.read_list({run.calibration_flag});
  run.calibration_file_name = cio.read_fixed().a<13>();
  cio.skip_lines(1);
  cio.read_list({run.print_frequency});
  cio.read_list({run.skip_years});
  cio.read_list({run.log_flow_output});
  cio.read_list({run.pesticide_output});
  if (run.skip_years >= run.simulation_years) run.skip_years = run.simulation_years - 1;

  // Step 10: print lists.
  cio.skip_lines(2);
  read_print_list(cio, run.reach_print_vars, reach_vars_read, reach_print_columns,
                  "reach output column");
  cio.skip_lines(1);
  read_print_list(cio, run.subbasin_print_vars, subbasin_vars_read,
                  dims.subbasin_output_variable_count, "subbasin output column");
  cio.skip_lines(1);
  read_print_list(cio, run.hru_print_vars, hru_vars_read, dims.hru_output_variable_count,
                  "HRU output column");
  cio.skip_lines(1);
  read_print_list(cio, run.printed_hrus, printed_hrus_read, dims.hru_dim, "printed HRU");

  // Step 11: the optional tail, lines 72 to 76.
  TailReads tail(cio);
  run.deposition_file_name.clear();
  if (tail.skip_line()) tail.name(run.deposition_file_name);
  run.hourly_output = 0;
  tail.value(run.hourly_output);
  run.soil_storage_output = 0;
  tail.value(run.soil_storage_output);
  run.soil_nutrient_output = 0;
  tail.value(run.soil_nutrient_output);
  if (run.soil_nutrient_output == 1) {
    write_soil_nutrient_output_header(s.units.open_output(soil_nutrient_output_unit, "output.snu"));
  }

  // Step 12: lines 77 and 78; the land-use update schedule.
  run.reach_routing_switch = 0;
  tail.value(run.reach_routing_switch);
  tail.name(run.septic_db_file_name);
  lowercase_and_left_adjust(run.septic_db_file_name);
  s.units.open_input(land_use_schedule_unit, "lup.dat");

  // Step 13: lines 79 to 82.
  run.binary_output = 0;
  tail.value(run.binary_output);
  tail.value(run.water_quality_output);
  tail.value(run.velocity_depth_output);
  tail.value(run.snow_band_output);
  if (run.snow_band_output == 1) {
    write_snow_band_output_header(s.units.open_output(snow_band_output_unit, "output.snw"));
    write_band_temperature_output_header(
        s.units.open_output(band_temperature_output_unit, "ebandtemp.out"));
  }

  // Step 14: print lists that select everything.
  apply_print_list_rule(run.reach_print_vars, reach_vars_read, reach_print_columns,
                        run.reach_print_var_count);
  apply_print_list_rule(run.subbasin_print_vars, subbasin_vars_read,
                        dims.subbasin_output_variable_count, run.subbasin_print_var_count);
  apply_print_list_rule(run.hru_print_vars, hru_vars_read, dims.hru_output_variable_count,
                        run.hru_print_var_count);
  apply_print_list_rule(run.printed_hrus, printed_hrus_read, dims.hru_dim, run.printed_hru_count);

  // Step 15: the output files of the run.
  open_run_output_files(s);

  // Step 16: lines 83 to 85.
  tail.value(run.management_output);
  if (run.management_output == 1) {
    write_management_output_header(s.units.open_output(management_output_unit, "output.mgt"));
  }
  tail.value(run.impoundment_output);
  if (run.impoundment_output == 1) {
    s.units.open_output(impoundment_water_output_unit, "output.wtr");
    write_pothole_output_header(s.units.open_output(pothole_output_unit, "output.pot"));
  }
  tail.value(run.calendar_dates);
  if (run.calendar_dates == 1) run.print_frequency = 1;

  // Step 17: second-run files and the septic output.
  if (run.special_project_mode == 1) {
    s.units.open_output(second_watershed_output_unit, "output2.std");
    s.units.open_output(second_reach_output_unit, "output2.rch");
    s.units.open_output(second_hru_output_unit, "output2.hru");
    s.units.open_output(second_reservoir_output_unit, "output2.rsv");
  }
  write_septic_output_header(s.units.open_output(septic_output_unit, "septic.out"));
  s.units.close(cio_unit);
}

}  // namespace velk
