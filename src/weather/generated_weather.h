// The non-precipitation half of the weather generator: correlated daily
// residuals, temperatures, solar radiation, relative humidity and wind.
#pragma once

#include <array>
#include <cstdint>

#include "core/random.h"

namespace velk {

struct ModelState;

// Residuals of maximum temperature, minimum temperature and radiation.
using WeatherResiduals = std::array<double, 3>;

// Today's residuals from the previous day's and today's independent normal
// deviates: x = A previous + B deviates.
WeatherResiduals correlate_residuals(const WeatherResiduals& previous,
                                     const WeatherResiduals& deviates);

struct TemperatureInputs {
  double tmax_mean_c = 0;
  double tmin_mean_c = 0;
  double tmax_sd_c = 0;
  double tmin_sd_c = 0;
  double wet_day_fraction = 0;
  bool wet_day = false;
  double tmax_residual = 0;
  double tmin_residual = 0;
};

struct DailyTemperatures {
  double tmax_c = 0;
  double tmin_c = 0;
};

// The day's maximum and minimum temperature; a wet day is cooler by half the
// mean daily range, and the minimum never exceeds the maximum.
DailyTemperatures generated_temperatures(const TemperatureInputs& in);

struct SolarInputs {
  double mean_mj_m2 = 0;  // monthly mean of all days
  double wet_day_fraction = 0;
  bool wet_day = false;
  double max_radiation_mj_m2 = 0;
  double residual = 0;
};

// The day's solar radiation, MJ/m2: half the dry-day mean on a wet day.
double generated_solar_radiation(const SolarInputs& in);

// Mode and limits of the triangular distribution of the day's relative
// humidity, from the monthly humidity (fraction) and wet-day fraction.
struct HumidityTriangle {
  double lower = 0;
  double mode = 0;
  double upper = 0;
};
HumidityTriangle humidity_triangle(double monthly_humidity, double wet_day_fraction, bool wet_day);

// The day's wind speed, m/s, from the monthly mean and a uniform in (0, 1).
double generated_wind_speed(double monthly_mean_m_s, double u);

// Saturation vapour pressure, kPa, at temperature_c.
double compute_saturation_vapour_pressure(double temperature_c);

// Relative humidity (fraction) of a dew point, against the saturation vapour
// pressure at a mean temperature.
double humidity_from_dew_point(double dew_point_c, double mean_temperature_c);

// Draws today's three residuals of HRU j, advancing its maximum-temperature,
// minimum-temperature and radiation seeds.
void generate_correlated_weather_residuals(ModelState& s, std::int32_t j);

// Draws today's numbers of the three residual streams of HRU j, leaving its
// seeds and spare uniforms as generate_correlated_weather_residuals does, but
// computes no residuals: for an HRU whose residuals are never read.
void advance_residual_streams(ModelState& s, std::int32_t j);

// advance_residual_streams for many HRUs: the seed slots of the three
// streams and the places of the tables are found once, and advance(j) then
// makes the same draws for HRU j in the same order.
class ResidualStreamAdvance {
 public:
  explicit ResidualStreamAdvance(ModelState& s);
  void operator()(std::int32_t j) const {
    std::int32_t* const seeds = seeds_ + (j - 1) * seed_stride_;
    tmax_spare_[j - 1] = draw_uniform_random(seeds[tmax_slot_]);
    tmin_spare_[j - 1] = draw_uniform_random(seeds[tmin_slot_]);
    radiation_spare_[j - 1] = draw_uniform_random(seeds[radiation_slot_]);
  }

 private:
  std::int32_t* seeds_;  // hru_state.random_seeds of HRU 1
  std::int64_t seed_stride_;
  std::int64_t tmax_slot_;  // from 0
  std::int64_t tmin_slot_;
  std::int64_t radiation_slot_;
  double* tmax_spare_;  // of HRU 1
  double* tmin_spare_;
  double* radiation_spare_;
};

// hru_state.TMP_MX and TMP_MN of HRU j from today's residuals and precipitation.
void generate_daily_temperature(ModelState& s, std::int32_t j);

// hru_state.SOLAR of HRU j; needs its clear-sky radiation of the day.
void generate_daily_solar_radiation(ModelState& s, std::int32_t j);

// hru_state.relative_humidity of HRU j.
void generate_relative_humidity(ModelState& s, std::int32_t j);

// hru_state.wind_speed_m_s of HRU j.
void generate_wind_speed(ModelState& s, std::int32_t j);

}  // namespace velk
