// The water-use file (monthly withdrawals of a subbasin) and the elevation-band
// snow parameter file.
#include <array>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Six F10.1 fields into months first..first+5 of row; false at the end of the
// file. A faulty field ends the line's reading and is not fatal.
bool read_half_year(InputFile& file, std::array<double, 12>& row, int first) {
  FixedLine line("", file.name(), 0);
  if (!file.read_fixed(line)) return false;
  // Months count from 1, so a first of 7 gives offset 6 and fills July to December. A line with a
  // fault still returns true, so the caller goes on to the next line.
  read_reals_until_fault(line, 10, 1, std::span<double>(row).subspan(first - 1, 6));
  return true;
}

}  // namespace

void read_water_use_file(ModelState& s) {
  InputFile& file = s.units.input(water_use_unit);
  const std::int32_t i = s.simulation_clock.day;
  std::array<double, 12> pond{};
  std::array<double, 12> shallow{};
  std::array<double, 12> deep{};
  std::array<double, 12> reach{};
  // All twelve reach months are written back below, so the row starts from the stored ones: months
  // that a short file never gets to keep their values. The other three rows start at zero and
  // overwrite what the HRUs held.
  for (int m = 1; m <= 12; ++m) reach[m - 1] = s.subbasin_month.reach_water_use(m, i);

  // The lambda lets an early end of the file leave both loops at once, while the storing and
  // closing below still run.
  [&] {
    for (int k = 0; k < 3; ++k) {
      if (!skip_line_or_end(file)) return;
    }
    for (std::array<double, 12>* row : {&pond, &reach, &shallow, &deep}) {
      if (!read_half_year(file, *row, 1) || !read_half_year(file, *row, 7)) return;
    }
  }();
  for (int m = 1; m <= 12; ++m) s.subbasin_month.reach_water_use(m, i) = reach[m - 1];

  // The subbasin's HRUs come after those already counted: with 20 counted and 3 here they are 21
  // to 23. The total must not yet include them when this runs.
  const std::int32_t first = s.model_dimensions.hru_count + 1;
  const std::int32_t count = s.subbasin_state.hru_count(i);
  for (std::int32_t j = first; j < first + count; ++j) {
    for (int m = 1; m <= 12; ++m) {
      s.hru_state.pond_withdrawal(j, m) = pond[m - 1];
      s.hru_state.shallow_aquifer_withdrawal(j, m) = shallow[m - 1];
      s.hru_state.deep_aquifer_withdrawal(j, m) = deep[m - 1];
    }
  }
  s.units.close(water_use_unit);
}

void read_band_parameter_file(ModelState& s) {
  InputFile& file = s.units.input(elevation_band_unit);
  const std::int32_t i = s.simulation_clock.day;
  elevation_band& band = s.elevation_band;
  const basin_parameters& basin = s.basin_parameters;
  struct Parameter {
    Table<double, 2>* table;
    double basin_value;
  };
  // The order of the entries is the order of the lines in the file.
  const std::array<Parameter, 5> parameters{{
      {&band.snowfall_temp_c, basin.snowfall_temp},
      {&band.snowmelt_base_temp_c, basin.snowmelt_base_temp},
      {&band.melt_factor_max, basin.melt_factor_max},
      {&band.melt_factor_min, basin.melt_factor_min},
      {&band.snowpack_temp_lag, basin.snowpack_temp_lag},
  }};

  file.read_line();
  for (const Parameter& p : parameters) {
    FixedLine line("", file.name(), 0);
    // Parameters whose lines are absent keep their stored values and still pass through the basin
    // fallback below.
    if (!file.read_fixed(line)) break;
    std::array<double, 10> row{};
    for (int b = 1; b <= 10; ++b) row[b - 1] = (*p.table)(b, i);
    read_reals_until_fault(line, 8, 3, row);
    for (int b = 1; b <= 10; ++b) (*p.table)(b, i) = row[b - 1];
  }
  for (const Parameter& p : parameters) {
    for (int b = 1; b <= 10; ++b) {
      // Zero or less counts as not given, band by band, so one line can mix its own values with
      // the basin's.
      if ((*p.table)(b, i) <= 0) (*p.table)(b, i) = p.basin_value;
    }
  }
  s.units.close(elevation_band_unit);
}

}  // namespace velk
