// Small states for the weather tests: HRUs numbered subbasin by subbasin,
// seeds as the master-file reader leaves them, and one set of monthly
// weather statistics for every subbasin and month.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/rules/seed_rules.h"
#include "model/state/model_state.h"
#include "run/daily_reset.h"
#include "support/small_state.h"
#include "weather/daily_climate.h"

namespace velk::testing {

// The defaults describe one moderate climate; a test overrides just the members it is about.
// Wet-day chances and humidity are fractions from 0 to 1.
struct WeatherStatistics {
  double tmax_mean_c = 20;
  double tmin_mean_c = 10;
  double tmax_sd_c = 3;
  double tmin_sd_c = 2;
  double precip_mean_mm = 8;
  double precip_sd_mm = 6;
  double precip_skew = 1.5;
  double wet_after_dry = 0.25;
  double wet_after_wet = 0.6;
  double solar_mean_mj_m2 = 18;
  double humidity_mean = 0.7;
  double wind_mean_m_s = 3;
  double halfhour_fraction = 0.2;
};

// Stationary wet-day fraction of the two-state chain.
inline double stationary_wet_fraction(double wet_after_dry, double wet_after_wet) {
  // Solves p = p x wet_after_wet + (1 - p) x wet_after_dry. The defaults give 0.25 / 0.65, about
  // 0.385. Chances of 0 and 1 together would divide 0 by 0.
  return wet_after_dry / (1 + wet_after_dry - wet_after_wet);
}

// One entry in hrus_per_subbasin makes one subbasin. steps_per_day of 0 leaves the sub-daily
// settings alone; other values should divide 1440 evenly. Every subbasin uses gage 1, however many
// gages are asked for.
struct WeatherLayout {
  std::vector<int> hrus_per_subbasin = {1};
  int gages = 1;
  int steps_per_day = 0;
  double latitude_deg = 40;
};

// Every weather source generated, Penman-Monteith PET (so wind is made), day
// 1 of 2001 in January.
inline std::unique_ptr<ModelState> weather_state(const WeatherLayout& layout = {},
                                                 const WeatherStatistics& w = {}) {
  int hrus = 0;
  for (int n : layout.hrus_per_subbasin) hrus += n;
  const int subbasins = static_cast<int>(layout.hrus_per_subbasin.size());
  auto s = small_state({.hrus = hrus,
                        .subbasins = subbasins,
                        .steps_per_day = layout.steps_per_day,
                        .weather_stations = layout.gages});
  // j runs on across subbasins, which keeps each subbasin's HRUs contiguous. With {2, 3}, subbasin
  // 1 starts at HRU 1 and holds 1 and 2, subbasin 2 starts at HRU 3 and holds 3 to 5.
  int j = 0;
  for (int i = 1; i <= subbasins; ++i) {
    s->subbasin_state.first_hru(i) = j + 1;
    s->subbasin_state.hru_count(i) = layout.hrus_per_subbasin[static_cast<std::size_t>(i - 1)];
    for (int n = 0; n < s->subbasin_state.hru_count(i); ++n) s->hru_state.subbasin(++j) = i;
    // The divisor is degrees per radian rounded to five decimals, so these sines differ slightly
    // from those computed with full pi; exact comparisons should take them from the state.
    const double lat = layout.latitude_deg / 57.29578;
    s->subbasin_state.Latitude(i) = layout.latitude_deg;
    s->subbasin_state.sin_latitude(i) = std::sin(lat);
    s->subbasin_state.cos_latitude(i) = std::cos(lat);
    s->subbasin_state.humidity_is_fraction(i) = 1;
    s->subbasin_state.precip_gage(i) = 1;
    s->subbasin_state.temperature_gage(i) = 1;
    s->subbasin_state.solar_gage(i) = 1;
    s->subbasin_state.humidity_gage(i) = 1;
    s->subbasin_state.wind_gage(i) = 1;
    subbasin_month& m = s->subbasin_month;
    for (int mon = 1; mon <= 12; ++mon) {
      m.tmax_mean_c(mon, i) = w.tmax_mean_c;
      m.tmin_mean_c(mon, i) = w.tmin_mean_c;
      m.tmax_sd_c(mon, i) = w.tmax_sd_c;
      m.tmin_sd_c(mon, i) = w.tmin_sd_c;
      m.precip_stats(mon, 1, i) = w.precip_mean_mm;
      m.precip_stats(mon, 2, i) = w.precip_sd_mm;
      m.precip_stats(mon, 3, i) = w.precip_skew;
      // The first index is 1 for a wet day after a dry one, 2 after a wet one, and 3 for the
      // long-run share, which is derived from the other two so that the three always agree.
      m.wet_day_probabilities(1, mon, i) = w.wet_after_dry;
      m.wet_day_probabilities(2, mon, i) = w.wet_after_wet;
      m.wet_day_probabilities(3, mon, i) =
          stationary_wet_fraction(w.wet_after_dry, w.wet_after_wet);
      m.solar_mean(mon, i) = w.solar_mean_mj_m2;
      m.humidity_mean(mon, i) = w.humidity_mean;
      m.wind_mean_m_s(mon, i) = w.wind_mean_m_s;
      m.halfhour_rain_fraction(mon, i) = w.halfhour_fraction;
    }
  }
  for (int h = 1; h <= hrus; ++h) s->hru_state.TimeConc(h) = 2;
  run_control& run = s->run_control;
  run.precip_source = run.temp_source = run.solar_source = run.humidity_source = run.wind_source =
      2;
  run.rain_exponent = 1.3;
  // For uniform u the mean of (-ln u)^1.3 is gamma(2.3), about 1.167, so this factor of about
  // 0.857 scales it back to 1. The exponent here must match the line above.
  run.rain_exponent_factor = 1 / std::tgamma(1 + 1.3);
  if (layout.steps_per_day > 0) {
    // 24 steps give 60 minutes, 96 give 15. The test for 0 also keeps this from dividing by zero.
    run.time_step_minutes = 1440 / layout.steps_per_day;
    s->basin_parameters.rainfall_runoff_routing_option = 1;
  }
  s->basin_parameters.pet_method = 1;
  init_weather_seeds(*s);
  simulation_clock& clock = s->simulation_clock;
  clock.calendar_year = 2001;
  clock.year_first_day = 1;
  clock.day = 1;
  clock.day_of_year = 1;
  clock.month = 1;
  return s;
}

// Month of a day of a common year.
inline std::int32_t month_of_common_day(std::int32_t day) {
  // Days of the year before each month. Day 31 is not above starts[1] and stays in month 1, day 32
  // moves on to month 2; the search stops at 12.
  static constexpr int starts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  int m = 1;
  while (m < 12 && day > starts[m]) ++m;
  return m;
}

// The day's reset and weather of simulated day n (0-based) of a run of
// common years from 2001 day 1.
inline void simulate_weather_day(ModelState& s, int n) {
  simulation_clock& clock = s.simulation_clock;
  // Every year has 365 days here, 2004 included: n = 364 is day 365 of 2001 and n = 365 is day 1
  // of 2002.
  clock.calendar_year = 2001 + n / 365;
  clock.day = n % 365 + 1;
  clock.day_of_year = clock.day;
  clock.year_first_day = 1;
  clock.month = month_of_common_day(clock.day);
  // The clock must be complete before these calls. The state is carried over from the previous
  // call, so a sequence of days has to be simulated in order.
  reset_daily_variables(s);
  run_daily_climate(s);
}

// The HRU's ten seeds.
inline std::vector<std::int32_t> seeds_of(const ModelState& s, int j) {
  // Returns a copy, in seed order 1 to 10, so a test can hold it and compare it after more days
  // have run.
  std::vector<std::int32_t> v;
  for (int k = 1; k <= 10; ++k) v.push_back(s.hru_state.random_seeds(k, j));
  return v;
}

}  // namespace velk::testing
