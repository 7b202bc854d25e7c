// Water temperature of a reach or subbasin from the air temperature of its
// land, by season, and the temperature correction of rates given at 20 deg C.
#include "hydro/water_temperature.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/small_state.h"

namespace velk {
namespace {

TEST(TemperatureCorrectRate, RatesAt20DegreesFollowThetaToTheTemperatureLessTwenty) {
  struct Case {
    double rate, theta, temperature, expected;
  };
  const Case cases[] = {
      {2, 1.047, 20, 2},                     // at 20 deg C unchanged
      {2, 1, 35, 2},                         // theta 1: unchanged
      {1, 1.047, 30, 1.5829486134645083},    // 1.047^10
      {3, 1.07, 10, 1.5250478764041526},     // 3 x 1.07^-10 = 3 x 0.50834929
      {0.5, 1.024, 0, 0.31115076389305696},  // 0.5 x 1.024^-20 = 0.5 x 0.62230153
      {4, 1.08, 21, 4.32},                   // 4 x 1.08
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("theta " + std::to_string(c.theta) + " at " + std::to_string(c.temperature));
    EXPECT_NEAR(temperature_correct_rate(c.rate, c.theta, c.temperature), c.expected, 1e-14);
  }
}

class WaterTemperature : public ::testing::Test {
 protected:
  // Subbasin 1 holds HRUs 1 to 3, subbasin 2 HRUs 4 and 5: HRU 2 lies in
  // subbasin 1 although it shares reach 2's number.
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 5, .subbasins = 3});
  ModelState& s = *state;

  WaterTemperature() {
    subbasin_state& sub = s.subbasin_state;
    sub.first_hru(1) = 1;
    sub.hru_count(1) = 3;
    sub.first_hru(2) = 4;
    sub.hru_count(2) = 2;
    sub.first_hru(3) = 0;
    sub.hru_count(3) = 0;
    const double air[] = {3, -5, 3, 18, 18};
    for (int j = 1; j <= 5; ++j) s.hru_state.TMP_AV(j) = air[j - 1];
    reach_state& r = s.reach_state;
    for (std::int32_t n = 1; n <= 3; ++n) {
      r.water_temp_winter_slope(n) = 0.5;
      r.water_temp_winter_intercept(n) = 1;
      r.water_temp_spring_slope(n) = 0.8;
      r.water_temp_spring_intercept(n) = 2;
      r.water_temp_summer_slope(n) = 0.9;
      r.water_temp_summer_intercept(n) = 3;
      r.water_temp_fall_slope(n) = 0.7;
      r.water_temp_fall_intercept(n) = 4;
    }
  }
  double temperature_in(std::int32_t month, std::int32_t n) {
    s.simulation_clock.month = month;
    compute_water_temperature(s, n);
    return s.reach_day.water_temperature;
  }
};

TEST_F(WaterTemperature, EachMonthTakesItsSeasonsPairWithDecemberInWinter) {
  // Reach 2 at 18 deg C air: winter 0.5 x 18 + 1, spring 0.8 x 18 + 2,
  // summer 0.9 x 18 + 3, fall 0.7 x 18 + 4.
  const double winter = 10, spring = 16.4, summer = 19.2, fall = 16.6;
  const double by_month[] = {winter, winter, spring, spring, spring, summer,
                             summer, summer, fall,   fall,   fall,   winter};
  for (std::int32_t m = 1; m <= 12; ++m) {
    SCOPED_TRACE("month " + std::to_string(m));
    EXPECT_NEAR(temperature_in(m, 2), by_month[m - 1], 1e-14);
  }
}

TEST_F(WaterTemperature, AMonthOutsideTheYearLeavesThePreviousValue) {
  s.reach_day.water_temperature = 7.5;
  EXPECT_EQ(temperature_in(0, 2), 7.5);
  EXPECT_EQ(temperature_in(13, 2), 7.5);
}

TEST_F(WaterTemperature, TheAirTemperatureIsThatOfTheSubbasinsOwnHrusNotOfTheHruOfTheSameNumber) {
  s.reach_state.water_temp_winter_slope(2) = 1;
  s.reach_state.water_temp_winter_intercept(2) = 0;
  // HRU 2 (-5 deg C) belongs to subbasin 1; subbasin 2's land is at 18.
  EXPECT_DOUBLE_EQ(temperature_in(1, 2), 18);
  EXPECT_DOUBLE_EQ(subbasin_air_temperature(s, 2), 18);
  EXPECT_DOUBLE_EQ(subbasin_air_temperature(s, 1), 3);
  // A negative air temperature gives a negative water temperature here.
  s.hru_state.TMP_AV(4) = -6;
  EXPECT_DOUBLE_EQ(temperature_in(12, 2), -6);
}

TEST_F(WaterTemperature, ASubbasinWithoutHrusTakesItsInterceptAlone) {
  EXPECT_EQ(subbasin_air_temperature(s, 3), 0);
  EXPECT_DOUBLE_EQ(temperature_in(7, 3), 3);
}

}  // namespace
}  // namespace velk
