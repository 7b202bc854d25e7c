// Water temperature of runoff and reaches, and the temperature correction of
// the rates given at 20 deg C.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Slope and intercept of the linear relation of water to air temperature in
// one season of one reach.
struct WaterTemperatureCoefficients {
  double slope = 0;      // per deg C of air temperature
  double intercept = 0;  // deg C
};

// The four seasons of the coefficients; December belongs to winter.
enum class WaterTemperatureSeason { winter, spring, summer, fall };

// The season of a month 1 .. 12.
WaterTemperatureSeason water_temperature_season(std::int32_t month);

// Water temperature (deg C, unbounded) from the day's mean air temperature.
double water_temperature_from_air(const WaterTemperatureCoefficients& season, double air_c);

// The rate at the temperature from the rate at 20 deg C: rate x theta^(T - 20).
double temperature_correct_rate(const double& rate, const double& theta, const double& temperature);
// The factor theta^(T - 20) of that correction, for several rates at one temperature.
double temperature_correction(double theta, double temperature);

// The day's mean air temperature of the land of subbasin (= reach) n: that of
// the subbasin's first HRU, whose weather every HRU of the subbasin shares;
// 0 deg C for a subbasin without HRUs.
double subbasin_air_temperature(const ModelState& s, std::int32_t n);

// Sets reach_day.water_temperature of reach or subbasin n for the day from the
// air temperature of the subbasin's land and the season's coefficients of
// reach n; a month outside 1 .. 12 leaves the previous value.
void compute_water_temperature(ModelState& s, std::int32_t n);
// Whether compute_water_temperature sets the value in the month of the day.
bool sets_water_temperature(const ModelState& s);

}  // namespace velk
