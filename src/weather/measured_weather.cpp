#include "weather/measured_weather.h"

#include <algorithm>
#include <string>

#include "core/temperature_limits.h"
#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "weather/generated_weather.h"
#include "weather/measured_records.h"
#include "weather/solar_geometry.h"

namespace velk {

namespace {

// Gages a solar, humidity or wind file holds at most (the values of one record).
constexpr std::int32_t max_single_file_gages = 1900;

// The file holding the last gage of a kind, named in the error of a gage
// beyond the files.
std::string file_name_on(ModelState& s, int unit) {
  return s.units.is_open(unit) ? s.units.input(unit).name() : std::string("file.cio");
}

// Reads the day's record of a one-file kind (solar, humidity, wind): one
// 8-column value per gage into hru_work.gage_day_value.
void read_single_file_day(ModelState& s, int unit, std::string_view kind, std::int32_t gages,
                          std::int32_t& first_read) {
  Table<double, 1>& day = s.hru_work.gage_day_value;
  day.fill(0);
  InputFile& file = measured_file(s, unit, kind);
  if (gages > max_single_file_gages) {
    file.fail("the file holds at most 1900 gages, not " + std::to_string(gages));
  }
  FixedLine& line = read_day_record(file, first_read, s);
  for (std::int32_t gage = 1; gage <= gages; ++gage) day(gage) = line.f(8, 3);
}

// The gage of subbasin i for a one-file kind, checked against the file's gages.
std::int32_t checked_gage(ModelState& s, std::int32_t gage, std::int32_t gages, int unit,
                          std::string_view kind, std::int32_t i, std::string_view gage_field) {
  if (!is_gage_read(gage, gages)) {
    refuse_gage(s, gage_field, file_name_on(s, unit), kind, i, gage, gages);
  }
  return gage;
}

// Refuses a gage day that is not missing and holds a temperature air does
// not reach on land: beyond it the water temperature drawn from the air
// leaves the range of liquid water, where the in-stream rate laws hold.
void refuse_air_temperature_off_land(const FixedLine& line, std::int32_t gage, double tmax,
                                     double tmin) {
  if (tmax < missing_value_limit || tmin < missing_value_limit) return;
  for (const double t : {tmax, tmin}) {
    if (t >= lowest_air_temperature_c && t <= highest_air_temperature_c) continue;
    throw FileLayerError(line.file_name(), line.line_number(),
                         "gage " + std::to_string(gage) + ": " +
                             (t == tmax ? "maximum" : "minimum") + " temperature " + value_text(t) +
                             " deg C is outside " + air_temperature_range_text +
                             ", the range of air temperatures on land");
  }
}

// HRUs from which the day's residuals are drawn on several threads.
constexpr std::size_t shared_residual_hrus = 256;

// The subbasin of the nearest HRU before j that lies in a subbasin (0 when
// there is none).
std::int32_t previous_subbasin(const hru_state& hru, std::int32_t j) {
  for (std::int32_t k = j - 1; k >= 1; --k) {
    if (hru.subbasin(k) >= 1) return hru.subbasin(k);
  }
  return 0;
}

// The residual streams of every HRU in a subbasin advance every day; each
// HRU draws on its own streams only, so the HRUs can be taken in parts.
// Residuals are read only where temperature or radiation is generated, and
// that is always by the first HRU of a run of HRUs of one subbasin: the later
// ones of the run read the same gages, so their values are missing on the
// same days, and they take the first one's values. The others draw their
// numbers, so that their seeds stay as they would be, but compute no residuals.
void advance_residuals_part(void* context, int part, int parts) {
  ModelState& s = *static_cast<ModelState*>(context);
  const hru_state& hru = s.hru_state;
  const std::int64_t count = s.model_dimensions.hru_count;
  const auto [first, last] = part_range(count, part, parts);
  std::int32_t previous = previous_subbasin(hru, first);
  const ResidualStreamAdvance advance(s);
  for (std::int32_t j = first; j <= last; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    if (i != previous) {
      generate_correlated_weather_residuals(s, j);
    } else {
      advance(j);
    }
    previous = i;
  }
}

}  // namespace

void read_measured_temperature(ModelState& s) {
  const run_control& run = s.run_control;
  hru_state& hru = s.hru_state;
  hru_work& work = s.hru_work;
  run_in_parts(s, static_cast<std::size_t>(std::max(s.model_dimensions.hru_count, 0)),
               shared_residual_hrus, &advance_residuals_part, &s);
  work.gage_day_tmax_c.fill(0);
  work.gage_day_tmin_c.fill(0);
  for (std::int32_t w = 1; w <= run.temp_file_count; ++w) {
    InputFile& file = measured_file(s, temp_file_unit(w), "temperature");
    const GageRange g =
        gages_of_file(w, run.temp_file_count, run.temp_gages_per_file, run.temp_gage_total);
    FixedLine& line = read_day_record(file, s.weather_gage.temp_file_unread(w), s);
    for (std::int32_t gage = g.first; gage <= g.last; ++gage) {
      work.gage_day_tmax_c(gage) = line.f(5, 1);
      work.gage_day_tmin_c(gage) = line.f(5, 1);
      refuse_air_temperature_off_land(line, gage, work.gage_day_tmax_c(gage),
                                      work.gage_day_tmin_c(gage));
    }
  }

  std::int32_t generating_subbasin = 0;
  double generated_tmax = 0;
  double generated_tmin = 0;
  // The gage of a run of HRUs of one subbasin is looked up and checked once.
  std::int32_t gage_subbasin = 0;
  std::int32_t g = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    if (i != gage_subbasin) {
      g = s.subbasin_state.temperature_gage(i);
      if (!is_gage_read(g, run.temp_gage_total)) {
        refuse_gage(s, temperature_gage_source,
                    file_name_on(s, temp_file_unit(run.temp_file_count)), "temperature", i, g,
                    run.temp_gage_total);
      }
      gage_subbasin = i;
    }
    const double tmax = work.gage_day_tmax_c(g);
    const double tmin = work.gage_day_tmin_c(g);
    hru.TMP_MX(jj) = tmax;
    hru.TMP_MN(jj) = tmin;
    // A value below the limit is missing, and so is a day whose maximum and
    // minimum sum to 0: that is how blank fields read.
    if (tmax >= missing_value_limit && tmin >= missing_value_limit && tmax + tmin != 0) {
      continue;
    }
    if (i == generating_subbasin && i != 0) {
      hru.TMP_MX(jj) = generated_tmax;
      hru.TMP_MN(jj) = generated_tmin;
      continue;
    }
    generate_daily_temperature(s, j);
    generating_subbasin = i;
    generated_tmax = hru.TMP_MX(jj);
    generated_tmin = hru.TMP_MN(jj);
  }
}

void read_measured_solar_radiation(ModelState& s) {
  const std::int32_t gages = s.run_control.solar_gage_count;
  read_single_file_day(s, solar_file_unit, "solar radiation", gages,
                       s.weather_file_state.solar_first_read);
  hru_state& hru = s.hru_state;
  std::int32_t generating_subbasin = 0;
  double generated = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    compute_solar_geometry(s, j);
    const std::int32_t g = checked_gage(s, s.subbasin_state.solar_gage(i), gages, solar_file_unit,
                                        "solar radiation", i, solar_gage_source);
    hru.SOLAR(jj) = s.hru_work.gage_day_value(g);
    if (hru.SOLAR(jj) >= missing_value_limit) continue;
    if (i == generating_subbasin && i != 0) {
      hru.SOLAR(jj) = generated;
      continue;
    }
    generate_daily_solar_radiation(s, j);
    generating_subbasin = i;
    generated = hru.SOLAR(jj);
  }
}

void read_measured_relative_humidity(ModelState& s) {
  const std::int32_t gages = s.run_control.humidity_gage_count;
  read_single_file_day(s, humidity_file_unit, "relative humidity", gages,
                       s.weather_file_state.humidity_first_read);
  hru_state& hru = s.hru_state;
  const subbasin_month& stats = s.subbasin_month;
  const std::int32_t m = s.simulation_clock.month;
  std::int32_t generating_subbasin = 0;
  double generated = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    const std::int32_t g =
        checked_gage(s, s.subbasin_state.humidity_gage(i), gages, humidity_file_unit,
                     "relative humidity", i, humidity_gage_source);
    const double v = s.hru_work.gage_day_value(g);
    if (v < missing_value_limit) {
      if (i == generating_subbasin && i != 0) {
        hru.relative_humidity(jj) = generated;
        continue;
      }
      generate_relative_humidity(s, j);
      generating_subbasin = i;
      generated = hru.relative_humidity(jj);
    } else if (v > 1 || v < 0) {
      // A value outside [0, 1] is a dew point, set against the month's mean temperature.
      hru.relative_humidity(jj) =
          humidity_from_dew_point(v, (stats.tmin_mean_c(m, i) + stats.tmax_mean_c(m, i)) * 0.5);
    } else {
      hru.relative_humidity(jj) = v;
    }
  }
}

void read_measured_wind_speed(ModelState& s) {
  const std::int32_t gages = s.run_control.wind_gage_count;
  read_single_file_day(s, wind_file_unit, "wind speed", gages,
                       s.weather_file_state.wind_first_read);
  hru_state& hru = s.hru_state;
  std::int32_t generating_subbasin = 0;
  double generated = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    const std::int32_t g = checked_gage(s, s.subbasin_state.wind_gage(i), gages, wind_file_unit,
                                        "wind speed", i, wind_gage_source);
    hru.wind_speed_m_s(jj) = s.hru_work.gage_day_value(g);
    if (hru.wind_speed_m_s(jj) >= missing_value_limit) continue;
    if (i == generating_subbasin && i != 0) {
      hru.wind_speed_m_s(jj) = generated;
      continue;
    }
    generate_wind_speed(s, j);
    generating_subbasin = i;
    generated = hru.wind_speed_m_s(jj);
  }
}

}  // namespace velk
