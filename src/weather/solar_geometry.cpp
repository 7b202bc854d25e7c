#include "weather/solar_geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// A day of at least this much precipitation, mm, makes the next day follow a wet day.
constexpr double wet_day_threshold_mm = single(0.1f);
constexpr std::int32_t dry_state = 1;
constexpr std::int32_t wet_state = 2;

// The angles of a day of the year that every latitude shares.
struct DayAngles {
  double declination_rad = 0;
  double tan_declination = 0;
  double sin_declination = 0;
  double cos_declination = 0;
  double radiation_scale = 0;  // 30 + 0.99 cos(year angle), MJ/m2
};

DayAngles compute_day_angles(std::int32_t day_of_year) {
  DayAngles a;
  // Year angle: the day over 58.09 days per radian (58.09 single).
  const double year_angle = day_of_year * 0.017214666850976938;
  a.declination_rad = std::asin(single(0.4f) * std::sin(year_angle - 1.4116026817801088));
  a.tan_declination = std::tan(a.declination_rad);
  a.sin_declination = std::sin(a.declination_rad);
  a.cos_declination = std::cos(a.declination_rad);
  a.radiation_scale = 30 + single(0.99f) * std::cos(year_angle);
  return a;
}

// The angles of the day asked for last on this thread: the subbasins of a
// day ask for the same day one after another.
const DayAngles& day_angles(std::int32_t day_of_year) {
  thread_local bool known = false;
  thread_local std::int32_t kept_day = 0;
  thread_local DayAngles kept;
  if (!known || kept_day != day_of_year) {
    kept = compute_day_angles(day_of_year);
    kept_day = day_of_year;
    known = true;
  }
  return kept;
}

// Hour angle from solar noon to the middle of step k of step_h hours, 0.2618
// radians per hour.
double step_hour_angle(double step_h, std::int32_t k) {
  return single(0.2618f) * (12 - (k - 0.5) * step_h);
}

// Cosines of the hour angles of steps 1..steps of step_h hours, kept on this
// thread for the step length asked for last: they are the same every day.
std::span<const double> step_hour_cosines(double step_h, std::int32_t steps) {
  thread_local std::vector<double> kept;
  thread_local std::uint64_t kept_bits = 0;
  const auto bits = std::bit_cast<std::uint64_t>(step_h);
  const auto count = static_cast<std::size_t>(steps);
  if (kept.size() != count || kept_bits != bits) {
    kept.resize(count);
    for (std::int32_t k = 1; k <= steps; ++k) kept[k - 1] = std::cos(step_hour_angle(step_h, k));
    kept_bits = bits;
  }
  return kept;
}

// The sun's height weight for the cosine of its hour angle.
double sun_weight(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                  double cos_hour_angle) {
  const double w = sin_latitude * day.sin_declination +
                   cos_latitude * day.cos_declination * cos_hour_angle;
  return w > 0 ? w : 0.0;
}

// The day length and clear-sky radiation of a day at a latitude.
SolarGeometry geometry_at(std::int32_t day_of_year, double sin_latitude, double cos_latitude) {
  const DayAngles& a = day_angles(day_of_year);
  SolarGeometry g;
  g.declination_rad = a.declination_rad;
  g.sin_declination = a.sin_declination;
  g.cos_declination = a.cos_declination;

  // Cosine of the sunset hour angle; at a pole the sun stays up or down all day.
  const double numerator = -sin_latitude * a.tan_declination;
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
  g.max_radiation_mj_m2 =
      a.radiation_scale * (h * sin_latitude * a.sin_declination +
                           cos_latitude * a.cos_declination * std::sin(h));
  return g;
}

}  // namespace

SolarGeometry compute_day_geometry(std::int32_t day_of_year, double sin_latitude,
                                   double cos_latitude) {
  // The geometry asked for last on this thread, by the day and the bits of
  // the latitude's sine and cosine: the HRUs of a subbasin ask for the same.
  struct Kept {
    bool known = false;
    std::int32_t day = 0;
    std::uint64_t sin_bits = 0;
    std::uint64_t cos_bits = 0;
    SolarGeometry geometry;
  };
  thread_local Kept kept;
  const auto sin_bits = std::bit_cast<std::uint64_t>(sin_latitude);
  const auto cos_bits = std::bit_cast<std::uint64_t>(cos_latitude);
  if (!kept.known || kept.day != day_of_year || kept.sin_bits != sin_bits ||
      kept.cos_bits != cos_bits) {
    kept = {true, day_of_year, sin_bits, cos_bits,
            geometry_at(day_of_year, sin_latitude, cos_latitude)};
  }
  return kept.geometry;
}

double step_sun_weight(const SolarGeometry& day, double sin_latitude, double cos_latitude,
                       double step_h, std::int32_t k) {
  return sun_weight(day, sin_latitude, cos_latitude, std::cos(step_hour_angle(step_h, k)));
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
  const double sin_latitude = sub.sin_latitude(i);
  const double cos_latitude = sub.cos_latitude(i);

  hru.wet_dry_state(j) = hru.PRECIP(j) >= wet_day_threshold_mm ? wet_state : dry_state;

  const SolarGeometry g =
      compute_day_geometry(s.simulation_clock.day_of_year, sin_latitude, cos_latitude);
  hru.day_length_h(j) = g.day_length_h;
  hru.max_solar_radiation_mj_m2(j) = g.max_radiation_mj_m2;

  // Shares of the steps; a day without sunshine keeps the daily-reset zeros.
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  const double step_h = s.run_control.time_step_minutes * 0.016666666666666666;
  const std::span<const double> cos_hour = step_hour_cosines(step_h, steps);
  thread_local std::vector<double> weight;
  weight.resize(static_cast<std::size_t>(steps));
  double sum = 0;
  for (std::int32_t k = 1; k <= steps; ++k) {
    weight[k - 1] = sun_weight(g, sin_latitude, cos_latitude, cos_hour[k - 1]);
    sum += weight[k - 1];
  }
  if (sum <= single(0.001f)) return;
  for (std::int32_t k = 1; k <= steps; ++k) {
    s.hru_substep.radiation_fraction(j, k) = weight[k - 1] / sum;
  }
}

}  // namespace velk
