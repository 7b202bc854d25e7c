/*
 * Derives a reach's water temperature from air temperature and scales rates given at 20 deg C to
 * other temperatures. compute_water_temperature checks the clock's month, picks the season's slope
 * and intercept for the reach, takes the air temperature of the subbasin's first HRU and writes
 * the result to reach_day. The HRU air temperatures and the clock must therefore hold the day's
 * values before it is called. The rate functions use no model state.
 */
#include "hydro/water_temperature.h"

#include <cmath>

#include "model/state/model_state.h"

namespace velk {

// Any month not matched above falls to winter, even an invalid one, so compute_water_temperature
// tests the month first.
WaterTemperatureSeason water_temperature_season(std::int32_t month) {
  if (month >= 3 && month <= 5) return WaterTemperatureSeason::spring;
  if (month >= 6 && month <= 8) return WaterTemperatureSeason::summer;
  if (month >= 9 && month <= 11) return WaterTemperatureSeason::fall;
  return WaterTemperatureSeason::winter;
}

double water_temperature_from_air(const WaterTemperatureCoefficients& season, double air_c) {
  return season.slope * air_c + season.intercept;
}

double temperature_correct_rate(const double& rate, const double& theta,
                                const double& temperature) {
  return temperature_correction(theta, temperature) * rate;
}

// With theta 1.047, 30 deg C gives 1.047^10, about 1.58, and 20 deg C gives exactly 1.
double temperature_correction(double theta, double temperature) {
  return std::pow(theta, temperature - 20);
}

double subbasin_air_temperature(const ModelState& s, std::int32_t n) {
  const subbasin_state& sub = s.subbasin_state;
  // The bounds tests come first, so hru_count(n) is looked up only for an n inside the table.
  if (n < sub.hru_count.lower(0) || n > sub.hru_count.upper(0) || sub.hru_count(n) < 1) return 0;
  const std::int32_t first = sub.first_hru(n);
  const Table<double, 1>& air = s.hru_state.TMP_AV;
  if (first < air.lower(0) || first > air.upper(0)) return 0;
  return air(first);
}

namespace {

// The season's coefficients of reach n; 0 for a number outside the tables.
WaterTemperatureCoefficients season_coefficients(const reach_state& r, std::int32_t n,
                                                 WaterTemperatureSeason season) {
  const Table<double, 1>* slope = &r.water_temp_winter_slope;
  const Table<double, 1>* intercept = &r.water_temp_winter_intercept;
  switch (season) {
    case WaterTemperatureSeason::winter:
      break;
    case WaterTemperatureSeason::spring:
      slope = &r.water_temp_spring_slope;
      intercept = &r.water_temp_spring_intercept;
      break;
    case WaterTemperatureSeason::summer:
      slope = &r.water_temp_summer_slope;
      intercept = &r.water_temp_summer_intercept;
      break;
    case WaterTemperatureSeason::fall:
      slope = &r.water_temp_fall_slope;
      intercept = &r.water_temp_fall_intercept;
      break;
  }
  // Only the slope's bounds are tested, so both tables must share them.
  if (n < slope->lower(0) || n > slope->upper(0)) return {};
  return {.slope = (*slope)(n), .intercept = (*intercept)(n)};
}

}  // namespace

bool sets_water_temperature(const ModelState& s) {
  const std::int32_t month = s.simulation_clock.month;
  return month >= 1 && month <= 12;
}

void compute_water_temperature(ModelState& s, std::int32_t n) {
  if (!sets_water_temperature(s)) return;
  const std::int32_t month = s.simulation_clock.month;
  const WaterTemperatureCoefficients season =
      season_coefficients(s.reach_state, n, water_temperature_season(month));
  s.reach_day.water_temperature =
      water_temperature_from_air(season, subbasin_air_temperature(s, n));
}

}  // namespace velk
