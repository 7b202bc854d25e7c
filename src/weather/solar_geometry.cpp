#include "weather/solar_geometry.h"

#include <cmath>

#include "core/single.h"
#include "model/model_state.h"

namespace velk {

namespace {

// A day of at least this much precipitation, mm, makes the next day follow a wet day.
constexpr double wet_day_threshold_mm = single(0.1f);
constexpr std::int32_t dry_state = 1;
constexpr std::int32_t wet_state = 2;

}  // namespace

SolarGeometry compute_day_geometry(std::int32_t day_of_year, double sin_latitude,
                                   double cos_latitude) {
  SolarGeometry g;
  // Year angle: the day over 58.09 days per radian (58.09 single).
  const double year_angle = day_of_year * 0.017214666850976938;
  g.declination_rad = std::asin(single(0.4f) * std::sin(year_angle - 1.4116026817801088));

  // Cosine of the sunset hour angle; at a pole the sun stays up or down all day.
  const double numerator = -sin_latitude * std::tan(g.declination_rad);
  double x = 0;
  if (cos_latitude != 0) {
    x = numerator / cos_latitude;
  } else if (numerator != 0) {
    x = numerator > 0 ? 2.0 : -2.0;
  }
  if (x > 1) {
    g.sunset_hour_angle_rad = 0;
  } else if (x < -1) {
    g.sunset_hour_angle_rad = single(3.1416f);
  } else {
    g.sunset_hour_angle_rad = std::acos(x);
  }
  const double h = g.sunset_hour_angle_rad;
  g.day_length_h = single(7.6394f) * h;
  g.max_radiation_mj_m2 = (30 + single(0.99f) * std::cos(year_angle)) *
                          (h * sin_latitude * std::sin(g.declination_rad) +
                           cos_latitude * std::cos(g.declination_rad) * std::sin(h));
  return g;
}

double step_sun_weight(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                       double step_h, std::int32_t k) {
  // Hour angle from solar noon to the middle of step k, 0.2618 radians per hour.
  const double hour_angle = single(0.2618f) * (12 - (k - 0.5) * step_h);
  const double w = sin_latitude * std::sin(day.declination_rad) +
                   cos_latitude * std::cos(day.declination_rad) * std::cos(hour_angle);
  return w > 0 ? w : 0.0;
}

void compute_radiation_fractions(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                                 double step_minutes, std::span<double> fractions) {
  const double step_h = step_minutes * 0.016666666666666666;
  const auto steps = static_cast<std::int32_t>(fractions.size());
  double sum = 0;
  for (std::int32_t k = 1; k <= steps; ++k) {
    sum += step_sun_weight(day, sin_latitude, cos_latitude, step_h, k);
  }
  if (sum <= single(0.001f)) return;
  for (std::int32_t k = 1; k <= steps; ++k) {
    fractions[k - 1] = step_sun_weight(day, sin_latitude, cos_latitude, step_h, k) / sum;
  }
}

void compute_solar_geometry(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const subbasin_state& sub = s.subbasin_state;
  const std::int32_t i = hru.subbasin(j);

  hru.wet_dry_state(j) = hru.PRECIP(j) >= wet_day_threshold_mm ? wet_state : dry_state;

  const SolarGeometry g = compute_day_geometry(s.simulation_clock.day_of_year, sub.sin_latitude(i),
                                               sub.cos_latitude(i));
  hru.day_length_h(j) = g.day_length_h;
  hru.max_solar_radiation_mj_m2(j) = g.max_radiation_mj_m2;

  // Shares of the steps; a day without sunshine keeps the daily-reset zeros.
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const double step_h = s.run_control.time_step_minutes * 0.016666666666666666;
  double sum = 0;
  for (std::int32_t k = 1; k <= steps; ++k) {
    sum += step_sun_weight(g, sub.sin_latitude(i), sub.cos_latitude(i), step_h, k);
  }
  if (sum <= single(0.001f)) return;
  for (std::int32_t k = 1; k <= steps; ++k) {
    s.hru_substep.radiation_fraction(j, k) =
        step_sun_weight(g, sub.sin_latitude(i), sub.cos_latitude(i), step_h, k) / sum;
  }
}

}  // namespace velk
