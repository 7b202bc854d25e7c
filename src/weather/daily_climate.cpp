#include "weather/daily_climate.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/single.h"
#include "fileio/unit_numbers.h"
#include "model/state/daily_deposition_read.h"
#include "model/state/model_state.h"
#include "weather/generated_precipitation.h"
#include "weather/generated_weather.h"
#include "weather/measured_precipitation.h"
#include "weather/measured_records.h"
#include "weather/measured_weather.h"
#include "weather/solar_geometry.h"

namespace velk {

namespace {

// Precipitation, mm, above which the band amounts follow the lapse rate.
constexpr double band_precip_threshold_mm = single(0.01f);
constexpr int band_count = 10;

bool is_generated(std::int32_t source) {
  return source == weather_source::generated;
}

// The weather that the generating HRU of a subbasin hands to the later HRUs
// of the same subbasin.
struct SharedWeather {
  double tmax_c = 0;
  double tmin_c = 0;
  double precip_mm = 0;
  double humidity = 0;
  double solar_mj_m2 = 0;
  double max_solar_mj_m2 = 0;
  double day_length_h = 0;
  std::int32_t wet_dry_state = 0;
  double wind_m_s = 0;
};

void generate_hru_weather(ModelState& s, std::int32_t j) {
  const run_control& run = s.run_control;
  const bool penman_monteith = s.basin_parameters.pet_method == pet_method::penman_monteith;
  if (is_generated(run.precip_source)) generate_daily_precipitation(s, j);
  if (is_generated(run.temp_source)) {
    generate_correlated_weather_residuals(s, j);
    generate_daily_temperature(s, j);
  }
  if (is_generated(run.solar_source)) {
    compute_solar_geometry(s, j);
    generate_daily_solar_radiation(s, j);
  }
  if (is_generated(run.humidity_source)) generate_relative_humidity(s, j);
  if (is_generated(run.wind_source) && penman_monteith) generate_wind_speed(s, j);
}

SharedWeather keep_hru_weather(ModelState& s, std::int32_t j) {
  const hru_state& hru = s.hru_state;
  hru_work& work = s.hru_work;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const FromOne jj{j};
  SharedWeather w{.tmax_c = hru.TMP_MX(jj),
                  .tmin_c = hru.TMP_MN(jj),
                  .precip_mm = hru.PRECIP(jj),
                  .humidity = hru.relative_humidity(jj),
                  .solar_mj_m2 = hru.SOLAR(jj),
                  .max_solar_mj_m2 = hru.max_solar_radiation_mj_m2(jj),
                  .day_length_h = hru.day_length_h(jj),
                  .wet_dry_state = hru.wet_dry_state(jj),
                  .wind_m_s = hru.wind_speed_m_s(jj)};
  work.radiation_fraction_by_step.fill(0);
  for (std::int32_t k = 1; k <= steps; ++k) {
    work.radiation_fraction_by_step(k) = s.hru_substep.radiation_fraction(j, k);
  }
  if (s.basin_parameters.rainfall_runoff_routing_option > 0) {
    work.gage_precip_by_step_mm.fill(0);
    for (std::int32_t k = 1; k <= steps; ++k) {
      work.gage_precip_by_step_mm(k) = s.hru_substep.precip_mm(j, k);
    }
  }
  return w;
}

// The day's choices of share_hru_weather, read once for all HRUs: the
// stores of the HRUs' values would otherwise make the compiler read the
// settings again for every HRU.
struct ShareSettings {
  bool temp = false;
  bool precip = false;
  bool precip_steps = false;
  bool humidity = false;
  bool solar = false;
  bool wind = false;
  std::int32_t steps = 0;
};

ShareSettings share_settings(const ModelState& s) {
  const run_control& run = s.run_control;
  return {.temp = is_generated(run.temp_source),
          .precip = is_generated(run.precip_source),
          .precip_steps = s.basin_parameters.rainfall_runoff_routing_option > 0,
          .humidity = is_generated(run.humidity_source),
          .solar = is_generated(run.solar_source),
          .wind = is_generated(run.wind_source),
          .steps = s.model_dimensions.steps_per_day};
}

// HRU j takes the generated variables of its subbasin's generating HRU.
void share_hru_weather(ModelState& s, std::int32_t j, const SharedWeather& w,
                       const ShareSettings& c) {
  hru_state& hru = s.hru_state;
  const hru_work& work = s.hru_work;
  const std::int32_t steps = c.steps;
  const FromOne jj{j};
  if (c.temp) {
    hru.TMP_MX(jj) = w.tmax_c;
    hru.TMP_MN(jj) = w.tmin_c;
  }
  if (c.precip) {
    hru.PRECIP(jj) = w.precip_mm;
    if (c.precip_steps) {
      for (std::int32_t k = 1; k <= steps; ++k) {
        s.hru_substep.precip_mm(j, k) = work.gage_precip_by_step_mm(k);
      }
    }
  }
  if (c.humidity) hru.relative_humidity(jj) = w.humidity;
  if (c.solar) {
    hru.SOLAR(jj) = w.solar_mj_m2;
    hru.max_solar_radiation_mj_m2(jj) = w.max_solar_mj_m2;
    hru.day_length_h(jj) = w.day_length_h;
    hru.wet_dry_state(jj) = w.wet_dry_state;
    for (std::int32_t k = 1; k <= steps; ++k) {
      s.hru_substep.radiation_fraction(j, k) = work.radiation_fraction_by_step(k);
    }
  }
  if (c.wind) hru.wind_speed_m_s(jj) = w.wind_m_s;
}

}  // namespace

void read_daily_pet(ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  InputFile& file = measured_file(s, pet_file_unit, "potential evapotranspiration");
  std::int32_t& first_read = s.weather_file_state.pet_first_read;
  if (first_read != 0) {
    first_read = 0;
    FixedLine& line = find_first_day_record(file, clock.calendar_year, clock.year_first_day, false);
    s.watershed_daily.pet_from_file = line.f(5, 1);
    return;
  }
  s.watershed_daily.pet_from_file =
      read_next_record(file, clock.calendar_year, clock.day).x(7).f(5, 1);
}

namespace {

// The month's climate-change adjustments of a subbasin.
struct ClimateChange {
  double precip_factor = 1;
  double warming_c = 0;
  double radiation = 0;
  double humidity = 0;
};

ClimateChange climate_change_of(const ModelState& s, std::int32_t i) {
  const subbasin_month& change = s.subbasin_month;
  const std::int32_t m = s.simulation_clock.month;
  return {.precip_factor = 1 + change.rainfall_change_pct(i, m) * 0.01,
          .warming_c = change.temperature_change_c(i, m),
          .radiation = change.radiation_change(i, m),
          .humidity = change.humidity_change(i, m)};
}

// Inline, so that the loop over a part's HRUs finds the tables' places once.
[[gnu::always_inline]] inline void change_hru_climate(ModelState& s, std::int32_t j,
                                                   const ClimateChange& c) {
  hru_state& hru = s.hru_state;
  const FromOne jj{j};
  hru.PRECIP(jj) = std::max(0.0, hru.PRECIP(jj) * c.precip_factor);
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    s.hru_substep.precip_mm(j, k) = std::max(0.0, s.hru_substep.precip_mm(j, k) * c.precip_factor);
  }

  hru.TMP_MX(jj) += c.warming_c;
  hru.TMP_MN(jj) += c.warming_c;
  hru.TMP_AV(jj) += c.warming_c;

  hru.SOLAR(jj) = std::max(0.0, hru.SOLAR(jj) + c.radiation);
  // Double-precision limits, unlike the single-precision ones of the generator.
  hru.relative_humidity(jj) =
      std::min(0.99, std::max(0.01, hru.relative_humidity(jj) + c.humidity));
}

// Whether subbasin i has elevation bands.
bool has_elevation_bands(const ModelState& s, std::int32_t i) {
  const elevation_band& band = s.elevation_band;
  return band.elevation_m(1, i) > 0 && band.area_fraction(1, i) > 0;
}

}  // namespace

void apply_climate_change(ModelState& s, std::int32_t j) {
  change_hru_climate(s, j, climate_change_of(s, s.hru_state.subbasin(j)));
}

void apply_elevation_bands(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  hru_elevation_band& hband = s.hru_elevation_band;
  const elevation_band& band = s.elevation_band;
  const subbasin_state& sub = s.subbasin_state;
  const run_control& run = s.run_control;
  const FromOne jj{j};
  const std::int32_t i = hru.subbasin(jj);
  if (!has_elevation_bands(s, i)) return;

  const double temperature_reference =
      run.temp_source == weather_source::measured
          ? static_cast<double>(s.weather_gage.temp_gage_elevation(sub.temperature_gage(i)))
          : sub.weather_station_elev_m(i);
  const double precip_reference =
      run.precip_source == weather_source::measured
          ? static_cast<double>(s.weather_gage.precip_gage_elevation(sub.precip_gage(i)))
          : sub.weather_station_elev_m(i);

  const double precip = hru.PRECIP(jj);
  double weighted_dp = 0;
  double tmean = 0;
  double tmax = 0;
  double tmin = 0;
  double band_precip = 0;
  for (std::int32_t b = 1; b <= band_count; ++b) {
    const double fraction = band.area_fraction(b, i);
    if (fraction < 0) break;
    const double dt =
        (band.elevation_m(b, i) - temperature_reference) * sub.temperature_lapse_rate(i) * 0.001;
    const double dp =
        (band.elevation_m(b, i) - precip_reference) * sub.precip_lapse_rate(i) * 0.001;
    hband.tmean_c(b, j) = hru.TMP_AV(jj) + dt;
    hband.tmax_c(b, j) = hru.TMP_MX(jj) + dt;
    hband.tmin_c(b, j) = hru.TMP_MN(jj) + dt;
    // A day of 0.01 mm or less leaves the band dry (its daily-reset zero).
    if (precip > band_precip_threshold_mm) hband.precip_mm(b, j) = std::max(0.0, precip + dp);
    weighted_dp += dp * fraction;
    tmean += fraction * hband.tmean_c(b, j);
    tmax += fraction * hband.tmax_c(b, j);
    tmin += fraction * hband.tmin_c(b, j);
    band_precip += fraction * hband.precip_mm(b, j);
  }

  // Area-weighted sums over the bands, not normalised: fractions that add up
  // to less than 1 scale the values down.
  hru.TMP_AV(jj) = tmean;
  hru.TMP_MX(jj) = tmax;
  hru.TMP_MN(jj) = tmin;
  hru.PRECIP(jj) = band_precip;

  const double ratio = precip >= band_precip_threshold_mm ? weighted_dp / precip : 0.0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    double& step = s.hru_substep.precip_mm(j, k);
    if (step > band_precip_threshold_mm) step = std::max(0.0, step * (1 + ratio));
  }
}

namespace {

// HRUs from which the climate-change and elevation-band adjustments are made
// on several threads.
constexpr std::size_t shared_adjustment_hrus = 256;

// Both adjustments of an HRU read the subbasin's and gages' values and change
// only the HRU's own, so the HRUs can be taken in parts, and each HRU takes
// both in turn. A subbasin's adjustments are looked up once for a run of its
// HRUs.
void adjust_weather_part(void* context, int part, int parts) {
  ModelState& s = *static_cast<ModelState*>(context);
  const hru_state& hru = s.hru_state;
  const auto [first, last] = part_range(s.model_dimensions.hru_count, part, parts);
  std::int32_t kept_subbasin = 0;
  ClimateChange change;
  bool bands = false;
  for (std::int32_t j = first; j <= last; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    if (i != kept_subbasin) {
      change = climate_change_of(s, i);
      bands = has_elevation_bands(s, i);
      kept_subbasin = i;
    }
    change_hru_climate(s, j, change);
    if (bands) apply_elevation_bands(s, j);
  }
}

}  // namespace

void run_daily_climate(ModelState& s) {
  const run_control& run = s.run_control;
  const bool penman_monteith = s.basin_parameters.pet_method == pet_method::penman_monteith;

  if (run.precip_source == weather_source::measured) read_measured_precipitation(s);
  if (run.temp_source == weather_source::measured) read_measured_temperature(s);
  if (run.solar_source == weather_source::measured) read_measured_solar_radiation(s);
  if (run.humidity_source == weather_source::measured) read_measured_relative_humidity(s);
  if (run.wind_source == weather_source::measured && penman_monteith) read_measured_wind_speed(s);

  if (s.basin_parameters.pet_method == pet_method::read_from_file) read_daily_pet(s);

  // The first HRU of a subbasin generates; the later ones take its values.
  hru_state& hru = s.hru_state;
  const std::int32_t hru_count = s.model_dimensions.hru_count;
  std::int32_t generating_subbasin = 0;
  SharedWeather shared;
  const ShareSettings settings = share_settings(s);
  for (std::int32_t j = 1; j <= hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    // An HRU outside every subbasin has no weather statistics: it keeps the
    // daily-reset zeros.
    if (i < 1) continue;
    if (i == generating_subbasin) {
      share_hru_weather(s, j, shared, settings);
    } else {
      generate_hru_weather(s, j);
      shared = keep_hru_weather(s, j);
      generating_subbasin = i;
    }
    hru.TMP_AV(jj) = (hru.TMP_MX(jj) + hru.TMP_MN(jj)) * 0.5;
  }

  run_in_parts(s, static_cast<std::size_t>(std::max(hru_count, 0)), shared_adjustment_hrus,
               &adjust_weather_part, &s);
}

namespace {

// How the day loop reads one measured file: the first day's record is
// searched for (undated_first: an undated record also serves), then each
// day takes the next record; with steps > 0 a record marked as a step
// record (sub-daily precipitation) is followed by the day's other steps.
struct RecordWalk {
  bool undated_first = true;
  std::int32_t steps = 0;
};

void walk_records(InputFile& file, const ModelState& s, const RecordWalk& walk) {
  const run_control& run = s.run_control;
  const bool forecast = run.forecast_year >= 1 && run.forecast_day >= 1;
  const long start_line = file.line_number();
  std::int32_t year = s.simulation_clock.calendar_year;
  bool first = true;
  for (std::int32_t y = 1; y <= run.simulation_years; ++y, ++year) {
    const std::int32_t first_day = y == 1 && run.first_day > 0 ? run.first_day : 1;
    const std::int32_t last_day = y == run.simulation_years && run.last_day > 0
                                      ? run.last_day
                                      : (is_leap_year(year) ? 366 : 365);
    for (std::int32_t day = first_day; day <= last_day; ++day) {
      // From the forecast day on the weather is generated.
      if (forecast && year == run.forecast_year && day == run.forecast_day) return;
      FixedLine& record = first ? find_first_day_record(file, year, day, walk.undated_first)
                                : read_next_record(file, year, day);
      first = false;
      if (walk.steps > 0 && is_step_record(record)) {
        for (std::int32_t k = 2; k <= walk.steps; ++k) read_next_record(file, year, day);
      }
    }
  }
  file.rewind();
  file.skip_lines(static_cast<int>(start_line));
}

void walk_open_file(ModelState& s, int unit, const RecordWalk& walk) {
  if (!s.units.is_open_for_reading(unit)) return;  // the day's read names the fault
  walk_records(s.units.input(unit), s, walk);
}

}  // namespace

void check_measured_weather_covers_run(ModelState& s) {
  const run_control& run = s.run_control;
  // Without the day's climate no file is read; a daily deposition file that
  // ends cuts the year short, so fewer records may do.
  if (run.precip_source > 2) return;
  if (s.basin_parameters.atmospheric_deposition_mode == deposition_mode::daily) return;
  const std::int32_t method = s.basin_parameters.pet_method;
  if (run.precip_source == weather_source::measured) {
    const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option != 0;
    const RecordWalk walk{.undated_first = !subdaily,
                          .steps = subdaily ? s.model_dimensions.steps_per_day : 0};
    for (std::int32_t w = 1; w <= run.precip_file_count; ++w) {
      walk_open_file(s, precip_file_unit(w), walk);
    }
  }
  if (run.temp_source == weather_source::measured) {
    for (std::int32_t w = 1; w <= run.temp_file_count; ++w)
      walk_open_file(s, temp_file_unit(w), {});
  }
  if (run.solar_source == weather_source::measured) walk_open_file(s, solar_file_unit, {});
  if (run.humidity_source == weather_source::measured) walk_open_file(s, humidity_file_unit, {});
  if (run.wind_source == weather_source::measured && method == pet_method::penman_monteith) {
    walk_open_file(s, wind_file_unit, {});
  }
  if (method == pet_method::read_from_file) {
    walk_open_file(s, pet_file_unit, {.undated_first = false});
  }
}

}  // namespace velk
