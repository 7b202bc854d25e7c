// The weather-generator statistics file of a subbasin: monthly statistics of
// its station, the values the weather generator derives from them, and the
// climate-dependent start values of the subbasin's HRUs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/clock_rules.h"
#include "model/rules/hru_rules.h"
#include "model/rules/seed_rules.h"
#include "model/rules/subbasin_rules.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

using MonthRow = std::array<double, 12>;

// A value in columns 13-19 after a 12-column label (12X,F7.2).
double read_labelled_value(InputFile& file) {
  FixedLine line = file.read_fixed();
  return line.x(12).f(7, 2);
}

// Twelve F6.d fields of one line.
MonthRow read_month_row(InputFile& file, int decimals) {
  return read_fixed_row<12>(file, 6, decimals);
}

// The seed a subbasin's precipitation-correction draws start from: stream 3 of
// the HRU numbered as the subbasin. A subbasin numbered beyond the HRUs takes
// the start seed every HRU but the first has.
std::int32_t precipitation_seed(const ModelState& s, std::int32_t i) {
  const std::int32_t slot = s.run_control.seed_stream_order(3);
  const Table<std::int32_t, 2>& seeds = s.hru_state.random_seeds;
  if (i <= seeds.extent(1)) return seeds.at(slot, i);
  return default_weather_seeds.at(static_cast<std::size_t>(slot - 1));
}

constexpr int precip_draws_per_month = 1000;

// The normal deviates the 12 months' precipitation-correction draws use, in
// draw order. They depend on the start seed alone, and the subbasins' streams
// mostly start from one seed (every HRU but the first has the same seeds), so
// the deviates of the last few seeds are kept instead of drawn again for each
// subbasin: 12,000 logarithms and cosines a subbasin.
struct Deviates {
  std::int32_t seed;
  std::vector<double> z;
};
thread_local std::vector<Deviates> kept_deviates;

const std::vector<double>& precip_correction_deviates(std::int32_t start_seed) {
  constexpr std::size_t kept_seeds = 4;
  std::vector<Deviates>& kept = kept_deviates;
  for (const Deviates& d : kept) {
    if (d.seed == start_seed) return d.z;
  }
  if (kept.size() == kept_seeds) kept.erase(kept.begin());
  Deviates& d = kept.emplace_back(Deviates{start_seed, {}});
  d.z.resize(12 * precip_draws_per_month);
  std::int32_t seed = start_seed;
  double u_prev = draw_uniform_random(seed);
  for (double& z : d.z) {
    const double u = draw_uniform_random(seed);
    z = draw_normal_deviate(u_prev, u);
    u_prev = u;
  }
  return d.z;
}

// Correction factor of the skewed-normal precipitation amounts of one month,
// from the month's 1000 deviates.
double precip_amount_factor(double mean, double sd, double skew, const double* deviates) {
  const double g6 = skew / 6;
  double sum = 0;
  for (int draw = 0; draw < precip_draws_per_month; ++draw) {
    const double x = (deviates[draw] - g6) * g6 + 1;
    double amount = mean + (2 * x * x * x - 2) * sd / skew;
    if (amount < single(0.01f)) amount = single(0.01f);
    sum += amount;
  }
  return sum > 0 ? 1000 * mean / sum : 1.0;
}

}  // namespace

void forget_precip_correction_deviates() {
  std::vector<Deviates>().swap(kept_deviates);
}

void read_weather_generator_file(ModelState& s) {
  InputFile& file = s.units.input(weather_generator_unit);
  const std::int32_t i = s.simulation_clock.day;
  subbasin_state& sub = s.subbasin_state;
  subbasin_month& month = s.subbasin_month;

  file.read_line();
  sub.weather_station_latitude(i) = read_labelled_value(file);
  sub.weather_station_elev_m(i) = read_labelled_value(file);
  double record_years = read_labelled_value(file);
  const MonthRow tmax = read_month_row(file, 2);
  const MonthRow tmin = read_month_row(file, 2);
  const MonthRow tmax_sd = read_month_row(file, 2);
  const MonthRow tmin_sd = read_month_row(file, 2);
  const MonthRow precip_mm = read_month_row(file, 1);
  const MonthRow precip_sd = read_month_row(file, 2);
  const MonthRow precip_skew = read_month_row(file, 2);
  const MonthRow wet_after_dry = read_month_row(file, 2);
  const MonthRow wet_after_wet = read_month_row(file, 2);
  MonthRow wet_days = read_month_row(file, 2);
  const MonthRow halfhour_max_mm = read_month_row(file, 2);
  const MonthRow solar = read_month_row(file, 2);
  const MonthRow humidity = read_month_row(file, 2);
  const MonthRow wind = read_month_row(file, 2);
  for (int m = 1; m <= 12; ++m) {
    month.tmax_mean_c(m, i) = tmax[m - 1];
    month.tmin_mean_c(m, i) = tmin[m - 1];
    month.tmax_sd_c(m, i) = tmax_sd[m - 1];
    month.tmin_sd_c(m, i) = tmin_sd[m - 1];
    month.precip_stats(m, 2, i) = precip_sd[m - 1];
    month.precip_stats(m, 3, i) = precip_skew[m - 1];
    month.solar_mean(m, i) = solar[m - 1];
    month.humidity_mean(m, i) = humidity[m - 1];
    month.wind_mean_m_s(m, i) = wind[m - 1];
  }

  if (humidity_is_fraction(humidity) == 0) sub.humidity_is_fraction(i) = 0;

  sub.Latitude(i) = subbasin_latitude_or_station(sub.Latitude(i), sub.weather_station_latitude(i));
  const double latitude_rad = latitude_radians(sub.Latitude(i));
  sub.sin_latitude(i) = std::sin(latitude_rad);
  sub.cos_latitude(i) = std::cos(latitude_rad);
  sub.min_day_length_hr(i) = min_day_length_hr(sub.Latitude(i));
  const double dormancy_h =
      dormancy_threshold_h(s.basin_parameters.dormancy_threshold_hours, sub.Latitude(i));

  const std::array<double, 12> smoothed_mm = smoothed_halfhour_maxima(halfhour_max_mm);
  const Table<std::int32_t, 1>& starts = s.simulation_clock.month_start_days;
  std::array<double, 12> days{};
  for (int m = 1; m <= 12; ++m) days[m - 1] = starts(m + 1) - starts(m);

  double annual_precip_mm = 0;
  double annual_wet_days = 0;
  for (int m = 1; m <= 12; ++m) {
    const WetDayStatistics w = derive_wet_day_statistics(wet_after_dry[m - 1], wet_after_wet[m - 1],
                                                         wet_days[m - 1], days[m - 1]);
    wet_days[m - 1] = w.wet_days;
    month.wet_day_probabilities(1, m, i) = w.wet_after_dry;
    month.wet_day_probabilities(2, m, i) = w.wet_after_wet;
    month.wet_day_probabilities(3, m, i) = w.wet_fraction;
    month.precip_stats(m, 1, i) = precip_mm[m - 1] / w.wet_days;
    month.precip_stats(m, 3, i) = precip_skew_or_minimum(month.precip_stats(m, 3, i));
    annual_precip_mm += precip_mm[m - 1];
    annual_wet_days += w.wet_days;
  }
  const double heat_units = annual_heat_units(tmax, tmin, days);
  if (heat_units != 0) sub.annual_heat_units(i) += heat_units;
  sub.annual_wet_days(i) = annual_wet_days;
  sub.annual_mean_temp_c(i) = annual_mean_temp_c(tmax, tmin);

  std::int32_t start_month = 1;
  set_month_from_day_of_year(s.run_control.first_day, month_starts_of(starts), start_month);
  const double start_temp_c = (tmin[start_month - 1] + tmax[start_month - 1]) / 2;

  const std::int32_t seed = precipitation_seed(s, i);
  const bool skewed_normal = s.run_control.rain_distribution == 0;
  const double* deviates = skewed_normal ? precip_correction_deviates(seed).data() : nullptr;
  for (int m = 1; m <= 12; ++m) {
    const double mean = month.precip_stats(m, 1, i);
    if (skewed_normal) {
      month.precip_amount_factor(m, i) =
          precip_amount_factor(mean, month.precip_stats(m, 2, i), month.precip_stats(m, 3, i),
                               deviates + (m - 1) * precip_draws_per_month);
    }
    if (record_years < 1.0) record_years = 10.0;
    month.halfhour_rain_fraction(m, i) =
        halfhour_rain_fraction(smoothed_mm[m - 1], mean, record_years, wet_days[m - 1],
                               s.basin_parameters.peak_rate_adjust_sediment);
  }

  const int region = urban_load_region(annual_precip_mm);
  if (region > 1) sub.urban_load_region(i) = region;
  const double soil_water_fraction =
      initial_soil_water_fraction(s.basin_parameters.initial_soil_water_fraction, annual_precip_mm);

  // December rain and potential evapotranspiration start the windows of the
  // rain-triggered phenology reset (single precision).
  const float t_k = static_cast<float>((tmin[11] + tmax[11]) / 2) + 273.0f;
  const float d = std::exp(21.255f - 5304.0f / t_k) * 5304.0f / (t_k * t_k);
  // The radiation factor is a double constant: its product with the
  // radiation is formed in double and enters the single-precision estimate.
  const float pet12 = static_cast<float>(solar[11] * 0.34845626949266145) * 38.4f * d / (d + 0.68f);
  const float p12 = static_cast<float>(precip_mm[11]);
  const float december_days = static_cast<float>(days[11]);

  const std::int32_t count = sub.hru_count(i);
  const std::int32_t first = s.model_dimensions.hru_count + 1;
  for (std::int32_t j = first; j < first + count; ++j) {
    for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
      s.hru_layer_state.temperature_c(l, j) = start_temp_c;
    }
    s.hru_state.initial_soil_water_fraction(j) = soil_water_fraction;
    s.hru_state.dormancy_threshold_h(j) = dormancy_h;
    // The rings hold December's daily means and the sums are the rings'
    // sums, so that the first days of the run roll out what the sums hold.
    phenology_reset_record& reset = s.hru_state.phenology_reset(j);
    const float precip_mean = december_days > 0 ? p12 / december_days : 0.0f;
    const float pet_mean = december_days > 0 ? pet12 / december_days : 0.0f;
    const float window = static_cast<float>(std::max(reset.window_days, 0));
    reset.precip_window().fill(precip_mean);
    reset.pet_window().fill(pet_mean);
    reset.precip_sum_mm() = window * precip_mean;
    reset.pet_sum_mm() = window * pet_mean;
    reset.moisture_ratio() = pet12 > 0 ? p12 / pet12 : 0.0f;
  }
  if (count > 0) s.current_objects.hru = first + count - 1;
  s.units.close(weather_generator_unit);
}

}  // namespace velk
