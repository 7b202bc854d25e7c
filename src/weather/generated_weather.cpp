/*
 * Generates a day's temperatures, solar radiation, relative humidity and wind for one HRU from the
 * monthly statistics of its subbasin and the HRU's own random seeds. Small functions hold the
 * arithmetic, and those taking ModelState fetch the inputs and store the results. Temperature and
 * radiation read wgen_residuals, so the day's residuals must be drawn before them. Temperature,
 * radiation and humidity take a day as wet when PRECIP is above 0, so precipitation must be set
 * first. Drawing advances a seed, so an extra or skipped call changes the numbers drawn on later
 * days.
 */
#include "weather/generated_weather.h"

#include <cmath>

#include "core/double_memo.h"
#include "core/random.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Weight of the previous day's residuals (rows: the residual computed;
// columns: maximum temperature, minimum temperature, radiation).
constexpr std::array<std::array<double, 3>, 3> previous_weights{{
    {single(0.567f), single(0.086f), single(-0.002f)},
    {single(0.253f), single(0.504f), single(-0.050f)},
    {single(-0.006f), single(-0.039f), single(0.244f)},
}};
// Weight of today's independent deviates.
constexpr std::array<std::array<double, 3>, 3> deviate_weights{{
    {single(0.781f), 0, 0},
    {single(0.328f), single(0.637f), 0},
    {single(0.238f), single(-0.341f), single(0.873f)},
}};

// Fraction of wet days in month m of subbasin i.
double wet_day_fraction(const ModelState& s, std::int32_t m, std::int32_t i) {
  return s.subbasin_month.wet_day_probabilities(3, m, i);
}

}  // namespace

WeatherResiduals correlate_residuals(const WeatherResiduals& previous,
                                     const WeatherResiduals& deviates) {
  // Each row's two sums run from 0 over the columns in order.
  auto row = [&](std::size_t r) {
    const std::array<double, 3>& a = previous_weights[r];
    const std::array<double, 3>& b = deviate_weights[r];
    // Keep the order of the terms: regrouping a floating-point sum can change its last bits, and
    // the result feeds the next day's residuals. With previous {1, 0, 0} and deviates {1, 0, 0}
    // the rows give 0.567 + 0.781 = 1.348, 0.253 + 0.328 = 0.581 and -0.006 + 0.238 = 0.232.
    const double carried = 0.0 + a[0] * previous[0] + a[1] * previous[1] + a[2] * previous[2];
    const double fresh = 0.0 + b[0] * deviates[0] + b[1] * deviates[1] + b[2] * deviates[2];
    return carried + fresh;
  };
  return {row(0), row(1), row(2)};
}

DailyTemperatures generated_temperatures(const TemperatureInputs& in) {
  const double half_range = (in.tmax_mean_c - in.tmin_mean_c) * 0.5;
  DailyTemperatures t;
  // Dry days are raised so that wet and dry days still average to the monthly mean. With means of
  // 20 and 10 and a wet fraction of 0.3, half_range is 5: a dry day gets 21.5, a wet one 16.5, and
  // 0.7 * 21.5 + 0.3 * 16.5 = 20.
  t.tmax_c = in.tmax_mean_c + in.wet_day_fraction * half_range - (in.wet_day ? half_range : 0.0) +
             in.tmax_residual * in.tmax_sd_c;
  const double tmin = in.tmin_mean_c + in.tmin_residual * in.tmin_sd_c;
  // The two residuals can push the minimum above the maximum. The absolute value keeps the
  // replacement below the maximum on either side of zero: 10 gives 8, and -10 gives -12.
  t.tmin_c = t.tmax_c < tmin ? t.tmax_c - single(0.2f) * std::abs(t.tmax_c) : tmin;
  return t;
}

double generated_solar_radiation(const SolarInputs& in) {
  // Solves for the dry-day mean that reproduces the monthly mean when wet days get half of it. For
  // a mean of 20 and a wet fraction of 0.4 it is 20 / 0.8 = 25, a wet day has 12.5, and 0.6 * 25 +
  // 0.4 * 12.5 = 20. The divisor stays at 0.5 or more for fractions up to 1.
  const double dry_mean = in.mean_mj_m2 / (1 - 0.5 * in.wet_day_fraction);
  const double mean = in.wet_day ? 0.5 * dry_mean : dry_mean;
  // A residual of 1 moves the value a quarter of the way from the mean to the maximum, so the
  // spread narrows as the mean nears the maximum.
  const double r = mean + in.residual * 0.25 * (in.max_radiation_mj_m2 - mean);
  // A strongly negative residual can take r to zero or below; the day then gets a twentieth of its
  // maximum, which is 0 only if the maximum is.
  return r > 0 ? r : single(0.05f) * in.max_radiation_mj_m2;
}

HumidityTriangle humidity_triangle(double monthly_humidity, double wet_day_fraction, bool wet_day) {
  const double wf = single(0.9f) * wet_day_fraction;
  // Chosen so that the wet and dry modes, weighted by the wet-day fraction, average to the monthly
  // humidity. For humidity 0.7 and fraction 0.4, wf is 0.36, dry is 0.34 / 0.64 = 0.531 and the
  // wet mode is 0.953; 0.4 * 0.953 + 0.6 * 0.531 = 0.7.
  double dry = (monthly_humidity - wf) / (1 - wf);
  // A low humidity in a month with many wet days makes the quotient tiny or negative: 0.3 with
  // fraction 0.4 gives -0.094, replaced here by 0.15. The average above no longer holds then.
  if (dry < single(0.05f)) dry = 0.5 * monthly_humidity;
  HumidityTriangle t;
  t.mode = wet_day ? single(0.1f) * dry + single(0.9f) : dry;
  // The mode is one of two per subbasin and month, so its exponentials are
  // kept by their arguments' bits.
  thread_local DoubleMemo exp_kept;
  auto exp = [](double x) { return std::exp(x); };
  // For a mode between 0 and 1 the limits enclose it and stay within 0 and 1. A mode of 0.5 gives
  // 0.803 here and 0.197 for the lower limit.
  t.upper = t.mode - exp_kept(t.mode - 1, exp) * (t.mode - 1);
  t.lower = (1 - exp_kept(-t.mode, exp)) * t.mode;
  return t;
}

double generated_wind_speed(double monthly_mean_m_s, double u) {
  // The logarithm of u is negative, so its sign is turned before the power. Smaller u means
  // stronger wind: 0.5 gives about 0.9 of the monthly mean, 0.1 about 1.28.
  return monthly_mean_m_s * std::pow(-std::log(u), single(0.3f));
}

double compute_saturation_vapour_pressure(double temperature_c) {
  const double denominator = temperature_c + single(237.3f);
  // The 0 returned here makes humidity_from_dew_point answer 0 instead of dividing by it.
  if (denominator == 0) return 0;
  return std::exp((single(16.78f) * temperature_c - single(116.9f)) / denominator);
}

double humidity_from_dew_point(double dew_point_c, double mean_temperature_c) {
  const double saturation = compute_saturation_vapour_pressure(mean_temperature_c);
  // A dew point of 10 at a mean of 20 gives about 1.23 / 2.34 = 0.525. The ratio is not capped, so
  // a dew point above the mean temperature gives more than 1.
  return saturation > 0 ? compute_saturation_vapour_pressure(dew_point_c) / saturation : 0.0;
}

void advance_residual_streams(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const Table<std::int32_t, 1>& order = s.run_control.seed_stream_order;
  const TableColumn<std::int32_t> seeds = hru.random_seeds.column(j);
  // Each draw is kept as the spare, as the full computation does, so a later day that computes
  // residuals pairs the same uniforms. The previous residuals stay untouched.
  hru.tmax_spare_uniform(j) = draw_uniform_random(seeds(order(seed_role::max_temperature)));
  hru.tmin_spare_uniform(j) = draw_uniform_random(seeds(order(seed_role::min_temperature)));
  hru.radiation_spare_uniform(j) = draw_uniform_random(seeds(order(seed_role::solar_radiation)));
}

// Keeps raw pointers into the seed and spare tables of s, so s must outlive this object and those
// tables must not be reallocated meanwhile.
ResidualStreamAdvance::ResidualStreamAdvance(ModelState& s) {
  hru_state& hru = s.hru_state;
  const Table<std::int32_t, 1>& order = s.run_control.seed_stream_order;
  // A column of the seeds is contiguous, and the next HRU's follows it.
  seeds_ = hru.random_seeds.column(1).begin();
  seed_stride_ = hru.random_seeds.extent(0);
  // The stream order counts slots from 1 and the pointers count from 0, so slot 3 becomes offset
  // 2.
  tmax_slot_ = order(seed_role::max_temperature) - 1;
  tmin_slot_ = order(seed_role::min_temperature) - 1;
  radiation_slot_ = order(seed_role::solar_radiation) - 1;
  tmax_spare_ = hru.tmax_spare_uniform.column().begin();
  tmin_spare_ = hru.tmin_spare_uniform.column().begin();
  radiation_spare_ = hru.radiation_spare_uniform.column().begin();
}

void generate_correlated_weather_residuals(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const Table<std::int32_t, 1>& order = s.run_control.seed_stream_order;
  const TableColumn<std::int32_t> seeds = hru.random_seeds.column(j);
  // Each deviate pairs the previous draw of its stream with today's.
  auto deviate = [&](int role, double& spare) {
    const double u = draw_uniform_random(seeds(order(role)));
    const double e = draw_normal_deviate(spare, u);
    // Must follow the deviate, which still needs the earlier draw. One new uniform a day is thus
    // enough for each stream.
    spare = u;
    return e;
  };
  WeatherResiduals e{};
  e[0] = deviate(seed_role::max_temperature, hru.tmax_spare_uniform(j));
  e[1] = deviate(seed_role::min_temperature, hru.tmin_spare_uniform(j));
  e[2] = deviate(seed_role::solar_radiation, hru.radiation_spare_uniform(j));

  const TableColumn<double> current = hru.wgen_residuals.column(j);
  const TableColumn<double> kept = hru.wgen_prev_residuals.column(j);
  // Copied out before the loop below overwrites the kept column with today's values. A second call
  // on the same day would therefore carry the residuals on by another day.
  const WeatherResiduals previous{kept(wgen_residual::tmax), kept(wgen_residual::tmin),
                                  kept(wgen_residual::solar)};
  const WeatherResiduals x = correlate_residuals(previous, e);
  // Storing by position relies on the wgen_residual indices tmax, tmin and solar being 1, 2 and 3,
  // the order of WeatherResiduals.
  for (int k = 1; k <= 3; ++k) {
    current(k) = x[static_cast<std::size_t>(k - 1)];
    kept(k) = x[static_cast<std::size_t>(k - 1)];
  }
}

void generate_daily_temperature(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const subbasin_month& stats = s.subbasin_month;
  const std::int32_t i = hru.subbasin(j);
  const std::int32_t m = s.simulation_clock.month;
  const DailyTemperatures t =
      generated_temperatures({.tmax_mean_c = stats.tmax_mean_c(m, i),
                              .tmin_mean_c = stats.tmin_mean_c(m, i),
                              .tmax_sd_c = stats.tmax_sd_c(m, i),
                              .tmin_sd_c = stats.tmin_sd_c(m, i),
                              .wet_day_fraction = wet_day_fraction(s, m, i),
                              .wet_day = hru.PRECIP(j) > 0,
                              .tmax_residual = hru.wgen_residuals(wgen_residual::tmax, j),
                              .tmin_residual = hru.wgen_residuals(wgen_residual::tmin, j)});
  hru.TMP_MX(j) = t.tmax_c;
  hru.TMP_MN(j) = t.tmin_c;
}

void generate_daily_solar_radiation(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const std::int32_t i = hru.subbasin(j);
  const std::int32_t m = s.simulation_clock.month;
  hru.SOLAR(j) =
      generated_solar_radiation({.mean_mj_m2 = s.subbasin_month.solar_mean(m, i),
                                 .wet_day_fraction = wet_day_fraction(s, m, i),
                                 .wet_day = hru.PRECIP(j) > 0,
                                 .max_radiation_mj_m2 = hru.max_solar_radiation_mj_m2(j),
                                 .residual = hru.wgen_residuals(wgen_residual::solar, j)});
}

void generate_relative_humidity(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const subbasin_month& stats = s.subbasin_month;
  const std::int32_t i = hru.subbasin(j);
  const std::int32_t m = s.simulation_clock.month;
  double monthly = stats.humidity_mean(m, i);
  if (s.subbasin_state.humidity_is_fraction(i) != 1) {
    // The monthly value is a dew point.
    monthly =
        humidity_from_dew_point(monthly, (stats.tmin_mean_c(m, i) + stats.tmax_mean_c(m, i)) * 0.5);
  }
  const HumidityTriangle t =
      humidity_triangle(monthly, wet_day_fraction(s, m, i), hru.PRECIP(j) > 0);
  hru.relative_humidity(j) = sample_triangular_distribution(
      t.lower, t.mode, t.upper,
      hru.random_seeds(s.run_control.seed_stream_order(seed_role::relative_humidity), j));
}

void generate_wind_speed(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  // Wind needs neither PRECIP nor the residuals, so its place among the day's generators does not
  // matter.
  const double u = draw_uniform_random(
      hru.random_seeds(s.run_control.seed_stream_order(seed_role::wind_speed), j));
  hru.wind_speed_m_s(j) = generated_wind_speed(
      s.subbasin_month.wind_mean_m_s(s.simulation_clock.month, hru.subbasin(j)), u);
}

}  // namespace velk
