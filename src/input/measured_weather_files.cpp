// Opening the measured weather files and the debug CSV files named by the master file.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"
#include "weather/daily_climate.h"

namespace velk {

namespace {

constexpr int max_gages_per_file = 1800;
constexpr int max_weather_files = 18;

// A name of "file.cio", lower-cased there; only plain names are opened.
InputFile& open_named(ModelState& s, int unit, const FixedText<13>& name) {
  const std::string plain(name.trimmed());
  check_plain_file_name(plain, "file.cio", 0);
  return s.units.open_input(unit, plain);
}

// Gage numbers first..last of file k of K files holding per_file gages each,
// the last file ending at total.
struct GageRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
};
GageRange gages_of_file(std::int32_t k, std::int32_t file_count, std::int32_t per_file,
                        std::int32_t total) {
  GageRange g{per_file * (k - 1) + 1, per_file * k};
  if (k == file_count) g.last = total;
  return g;
}

// Opens the files of one kind (precipitation or temperature), skips their
// three title lines and reads each file's gage elevations from line 4.
void open_gage_files(ModelState& s, std::int32_t file_count, const Text<13, 1>& names,
                     std::int32_t per_file, std::int32_t total, int (*unit_of)(int), int prefix,
                     int width, Table<std::int32_t, 1>& elevation, const char* kind) {
  require_within_extent("file.cio", 0, kind, file_count, max_weather_files);
  for (std::int32_t k = 1; k <= file_count; ++k) {
    if (names(k).is_blank()) continue;
    InputFile& file = open_named(s, unit_of(k), names(k));
    file.skip_lines(3);
    FixedLine line = file.read_fixed();
    const GageRange g = gages_of_file(k, file_count, per_file, total);
    const std::int32_t count = std::max(0, g.last - g.first + 1);
    if (count == 0) continue;
    require_within_extent(file.name(), line.line_number(), "gages in one file", count,
                          max_gages_per_file);
    require_within_extent(file.name(), line.line_number(), "weather gages", g.last,
                          elevation.extent(0));
    line.x(prefix);
    for (std::int32_t gage = g.first; gage <= g.last; ++gage) elevation(gage) = line.i(width);
  }
}

void open_single_file(ModelState& s, int unit, const FixedText<13>& name, const char* read_from) {
  if (name.is_blank()) return;
  const std::string plain(name.trimmed());
  check_plain_file_name(plain, read_from, 0);
  s.units.open_input(unit, plain).skip_lines(1);
}

}  // namespace

void open_measured_weather_files(ModelState& s) {
  const run_control& rc = s.run_control;
  const int precip_prefix = s.basin_parameters.rainfall_runoff_routing_option == 0 ? 7 : 13;
  open_gage_files(s, rc.precip_file_count, rc.precip_file_names, rc.precip_gages_per_file,
                  rc.precip_gage_total, precip_file_unit, precip_prefix, 5,
                  s.weather_gage.precip_gage_elevation, "precipitation files");
  open_gage_files(s, rc.temp_file_count, rc.temp_file_names, rc.temp_gages_per_file,
                  rc.temp_gage_total, temp_file_unit, 7, 10, s.weather_gage.temp_gage_elevation,
                  "temperature files");
  open_single_file(s, solar_file_unit, rc.solar_file_name, "file.cio");
  open_single_file(s, humidity_file_unit, rc.humidity_file_name, "file.cio");
  open_single_file(s, wind_file_unit, rc.wind_file_name, "file.cio");
  open_single_file(s, pet_file_unit, s.basin_parameters.pet_file_name, "the basin file");
  // A file too short for the period is refused now, not after years of days.
  check_measured_weather_covers_run(s);
}

void open_debug_csv_files(ModelState& s) {
  static const Form header("(a300)");
  std::string soil_temperature_heads = "year, date, hru, sno_tmp";
  for (int node = 1; node <= 20; ++node) {
    soil_temperature_heads += ", vsol_tmp(" + std::to_string(node) + ")";
  }
  s.units.open_output(temperature_csv_unit, "temperature.csv")
      .write(header, {soil_temperature_heads});
  s.units.open_output(intermediate_csv_unit, "intermediate.csv")
      .write(header, {"year, date, hru, sol_ram1, sno_ram, IR, VCH1, sol_ice(mm)"});
}

}  // namespace velk
