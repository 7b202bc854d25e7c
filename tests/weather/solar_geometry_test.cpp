// Day length, clear-sky radiation and the per-step radiation shares, against
// values worked by hand from the declination and sunset-hour-angle formulas.
#include "weather/solar_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "weather/generated_precipitation.h"
#include "weather_state.h"

namespace velk {
namespace {

double radians(double deg) {
  return deg * std::numbers::pi / 180;
}

TEST(SolarGeometry, DayLengthAndClearSkyRadiationAtSeveralLatitudes) {
  struct Case {
    const char* name;
    int day;
    double latitude_deg;
    double day_length_h;
    double max_radiation_mj_m2;
  };
  const Case cases[] = {
      // At the equator the sunset hour angle is pi/2 on every day: 7.6394 x pi/2.
      {"equator, equinox", 80, 0, 11.99994146730589, 30.187629297037},
      {"equator, june", 172, 0, 11.99994146730589, 26.604040927757},
      {"45 N, midsummer", 172, 45, 15.449132823752, 33.525695916539},
      {"45 N, midwinter", 355, 45, 8.550093410902, 8.257515879475},
      {"30 S, january", 1, -30, 13.909297457158, 35.012661994749},
      // No sunset: the hour angle is 3.1416 (single), 24 h minus 0.00006.
      {"70 N, midsummer", 172, 70, 23.9999382437162, 34.267670477986},
      // No sunrise: nothing.
      {"70 N, midwinter", 355, 70, 0, 0},
  };
  for (const Case& c : cases) {
    const double lat = radians(c.latitude_deg);
    const SolarGeometry g = compute_day_geometry(c.day, std::sin(lat), std::cos(lat));
    EXPECT_NEAR(g.day_length_h, c.day_length_h, 1e-9) << c.name;
    EXPECT_NEAR(g.max_radiation_mj_m2, c.max_radiation_mj_m2, 1e-9) << c.name;
  }
}

TEST(SolarGeometry, StepSharesAddUpToOneAndPeakAtNoon) {
  struct Case {
    const char* name;
    int day;
    double latitude_deg;
    int step_minutes;
    std::size_t noon_step;  // the step ending at noon (1-based)
    double share_of_step_12;
    double share_of_step_6;
  };
  const Case cases[] = {
      {"45 N, midsummer, hourly", 172, 45, 60, 12, 0.104859816008, 0.022458000785},
      {"45 N, midwinter, hourly: no sun at 5-6 h", 355, 45, 60, 12, 0.176558497408, 0},
      {"30 S, hourly", 1, -30, 60, 12, 0.114037221907, 0.010753129237},
      {"45 N, 30-minute steps", 172, 45, 30, 24, -1, -1},
  };
  for (const Case& c : cases) {
    const double lat = radians(c.latitude_deg);
    const SolarGeometry g = compute_day_geometry(c.day, std::sin(lat), std::cos(lat));
    std::vector<double> shares(static_cast<std::size_t>(1440 / c.step_minutes), 0.0);
    compute_radiation_fractions(g, std::sin(lat), std::cos(lat), c.step_minutes, shares);
    double sum = 0;
    for (double v : shares) sum += v;
    EXPECT_NEAR(sum, 1, 1e-12) << c.name;
    // Symmetric about noon, largest in the two steps beside it.
    const std::size_t n = shares.size();
    for (std::size_t k = 0; k < n / 2; ++k) {
      EXPECT_NEAR(shares[k], shares[n - 1 - k], 1e-12) << c.name << " step " << k + 1;
    }
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_LE(shares[k], shares[c.noon_step - 1]) << c.name << " step " << k + 1;
    }
    if (c.share_of_step_12 >= 0) {
      EXPECT_NEAR(shares[11], c.share_of_step_12, 1e-11) << c.name;
      EXPECT_NEAR(shares[5], c.share_of_step_6, 1e-11) << c.name;
    }
  }
}

TEST(SolarGeometry, HruSharesAreTheStepSharesOfItsDay) {
  // One after another, so that the step length changes between calls and
  // comes back to an earlier one: the HRU's shares and clear-sky radiation
  // are those of the day's geometry at its subbasin's latitude.
  struct Case {
    int steps;
    int day;
    double latitude_deg;
  };
  const Case cases[] = {{24, 172, 45}, {24, 355, 45}, {48, 172, 45},
                        {24, 1, -30},  {96, 80, 0},   {24, 172, 45}};
  for (const Case& c : cases) {
    auto s = testing::weather_state({.steps_per_day = c.steps, .latitude_deg = c.latitude_deg});
    s->simulation_clock.day_of_year = c.day;
    compute_solar_geometry(*s, 1);
    const double sin_lat = s->subbasin_state.sin_latitude(1);
    const double cos_lat = s->subbasin_state.cos_latitude(1);
    const SolarGeometry g = compute_day_geometry(c.day, sin_lat, cos_lat);
    std::vector<double> shares(static_cast<std::size_t>(c.steps), 0.0);
    compute_radiation_fractions(g, sin_lat, cos_lat, s->run_control.time_step_minutes, shares);
    EXPECT_EQ(s->hru_state.max_solar_radiation_mj_m2(1), g.max_radiation_mj_m2) << c.steps;
    for (int k = 1; k <= c.steps; ++k) {
      EXPECT_EQ(s->hru_substep.radiation_fraction(1, k), shares[static_cast<std::size_t>(k - 1)])
          << c.steps << " steps, day " << c.day << ", step " << k;
    }
  }
}

TEST(SolarGeometry, NoSunriseLeavesTheSharesAsTheyWere) {
  auto s = testing::weather_state({.steps_per_day = 24, .latitude_deg = 75});
  s->simulation_clock.day_of_year = 355;
  s->hru_substep.radiation_fraction.fill(0);
  compute_solar_geometry(*s, 1);
  EXPECT_EQ(s->hru_state.day_length_h(1), 0);
  EXPECT_EQ(s->hru_state.max_solar_radiation_mj_m2(1), 0);
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(s->hru_substep.radiation_fraction(1, k), 0) << k;
}

TEST(SolarGeometry, PrecipitationOfTheDayMakesTheNextDayFollowAWetDay) {
  struct Case {
    double precip_mm;
    std::int32_t state;
  };
  // The limit is 0.1 in single precision (0.10000000149011612): a day of 0.1 mm
  // held in double precision lies just below it, the least generated wet day on it.
  const Case cases[] = {{0, wet_dry::dry},
                        {0.09, wet_dry::dry},
                        {0.1, wet_dry::dry},
                        {0.10000000149011612, wet_dry::wet},
                        {12, wet_dry::wet}};
  for (const Case& c : cases) {
    auto s = testing::weather_state();
    s->hru_state.PRECIP(1) = c.precip_mm;
    compute_solar_geometry(*s, 1);
    EXPECT_EQ(s->hru_state.wet_dry_state(1), c.state) << c.precip_mm;
  }
}

}  // namespace
}  // namespace velk
