// The sun's declination, the day length, the clear-sky radiation and the share
// of the day's radiation in each sub-daily step.
#pragma once

#include <cstdint>
#include <span>

namespace velk {

struct ModelState;

struct SolarGeometry {
  double declination_rad = 0;
  double sin_declination = 0;
  double cos_declination = 0;
  double sunset_hour_angle_rad = 0;
  double day_length_h = 0;
  double max_radiation_mj_m2 = 0;  // clear-sky radiation of the day
};

// Day length and clear-sky radiation of day_of_year at a latitude given by its
// sine and cosine.
SolarGeometry compute_day_geometry(std::int32_t day_of_year, double sin_latitude,
                                   double cos_latitude);

// Height weight of the sun at the middle of step k (1-based) of step_h hours:
// the cosine of its zenith angle, 0 when it is below the horizon.
double step_sun_weight(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                       double step_h, std::int32_t k);

// Shares of the day's radiation in steps 1..fractions.size() of step_minutes,
// from the sun's height at the middle of each step; written only when the sun
// is up in some step (otherwise fractions are left as they are).
void compute_radiation_fractions(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                                 double step_minutes, std::span<double> fractions);

// The HRU's wet/dry state for the next day's precipitation chain, its day
// length, clear-sky radiation and per-step radiation shares.
void compute_solar_geometry(ModelState& s, std::int32_t j);

}  // namespace velk
