// Subbasin file defaults, channel and band limits, the unit-hydrograph step
// count and the values derived from the weather statistics.
#include "model/rules/subbasin_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace velk {
namespace {

// Each row calls the rule while the table is being built, so got already holds the result when
// expect_cases runs.
struct Case {
  double got, expected;
};

// The rows carry no names, so a failure reports the position in the list, counted from 0. EXPECT
// rather than ASSERT lets the remaining rows run after a failure.
void expect_cases(const std::vector<Case>& cases) {
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_DOUBLE_EQ(cases[k].got, cases[k].expected) << "case " << k;
  }
}

// Each rule is tried at or below its threshold and again with a usable value, which must come back
// unchanged. The plant ET coefficient has two fallbacks: 0 takes the second argument, 0.5, and if
// that is also practically 0 the result is 1. The forecast region is cast because a braced list of
// doubles does not accept an integer result without a conversion.
TEST(SubbasinDefaults, ValuesAtOrBelowTheirThresholds) {
  expect_cases({
      {subbasin_area_or_default(0), 1},
      {subbasin_area_or_default(-3), 1},
      {subbasin_area_or_default(2.5), 2.5},
      {hargreaves_coef_or_default(0), 0.002300000051036477},
      {hargreaves_coef_or_default(0.003), 0.003},
      {cn_plant_et_coef_or_default(0, 0.5), 0.5},
      {cn_plant_et_coef_or_default(0, 0), 1},
      {cn_plant_et_coef_or_default(1e-7, 1e-7), 1},
      {cn_plant_et_coef_or_default(0.7, 0.5), 0.7},
      {double(forecast_region_or_default(0)), 1},
      {double(forecast_region_or_default(-2)), 1},
      {double(forecast_region_or_default(3)), 3},
      {co2_ppm_or_default(0), 330},
      {co2_ppm_or_default(400), 400},
      {band_snow_parameter_or_default(0, 1.5), 1.5},
      {band_snow_parameter_or_default(-1, 0.5), 0.5},
      {band_snow_parameter_or_default(2, 0.5), 2},
  });
}

// The factor is 0.42 times the area to the power -0.125, with a ceiling of 0.9. For an area of 100
// the power is 0.5623; for 0.001 it is about 2.37, which would give 0.996 and is cut to 0.9.
TEST(SubbasinDefaults, SubdailyErosionFactorFromArea) {
  expect_cases({
      {subdaily_erosion_factor(1), 0.41999998688697815},  // area 0 defaults to 1
      {subdaily_erosion_factor(0.001), 0.8999999761581421},
      {subdaily_erosion_factor(100), 0.41999998688697815 * 0.56234132519034907},
  });
}

// Both channel kinds share the upper limit of 0.7 but differ in the lower one: 0.005 for a
// tributary and 0.01 for the main channel. A slope of 0 or less becomes 0.0001. The long decimals
// are those limits in single precision, widened to double.
TEST(ChannelGeometry, ManningAndSlopeLimits) {
  expect_cases({
      {tributary_manning_n_from_input(0.002), 0.004999999888241291},
      {tributary_manning_n_from_input(0.8), 0.699999988079071},
      {tributary_manning_n_from_input(0.05), 0.05},
      {main_channel_manning_n_from_input(0.002), 0.009999999776482582},
      {main_channel_manning_n_from_input(0.8), 0.699999988079071},
      {main_channel_manning_n_from_input(0.03), 0.03},
      {channel_slope_or_default(0), 9.999999747378752e-05},
      {channel_slope_or_default(-1), 9.999999747378752e-05},
      {channel_slope_or_default(0.02), 0.02},
  });
}

// The time base in hours is 0.5 + 0.6 x tc + the adjustment, and the step length turns it into a
// count. For tc = 2 that is 1.7 h x 60 / 15 = 6.8, taken as 7 steps. For tc = 200 it would be
// 120.5 h, above the cap.
TEST(UnitHydrograph, TimeBaseSteps) {
  struct StepCase {
    double tc_hr, adjust_hr, step_min;
    int steps;
  };
  const std::vector<StepCase> cases = {
      {0, 0, 60, 2},     // one step, equal to the peak step of 1: one more
      {5, 0, 60, 4},     // T = 3.5 h
      {2, 0, 15, 7},     // T = 1.7 h: 6.8 steps
      {1, 0.4, 60, 2},   // T = 1.5 h
      {200, 0, 60, 96},  // time base capped at 96 h
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(unit_hydrograph_time_base_steps(c.tc_hr, c.adjust_hr, c.step_min), c.steps)
        << "tc " << c.tc_hr << " step " << c.step_min;
  }
}

// The station's latitude stands in when the subbasin's is close to 0, judged by its size and not
// its sign: -12.5 is kept, 5e-5 is not. Day length is the same for 45 degrees north and south.
TEST(WeatherStatistics, LatitudeAndDayLength) {
  expect_cases({
      {subbasin_latitude_or_station(0, -12.4), -12.4},
      {subbasin_latitude_or_station(-12.5, -12.4), -12.4},
      {subbasin_latitude_or_station(5e-5, 10), 10},
      {subbasin_latitude_or_station(45, 30), 45},
      {min_day_length_hr(0), 11.99994146730589},
      {min_day_length_hr(45), 8.563638244837575},
      {min_day_length_hr(-45), 8.563638244837575},
      {min_day_length_hr(70), 0},  // polar night
  });
}

// The limits 0 and 1 both count as fractions. One month outside them is enough to make the whole
// year count as not a fraction, which the 1.2 and the -0.1 show in turn.
TEST(WeatherStatistics, HumidityKind) {
  std::vector<double> humidity(12, 0.6);
  EXPECT_EQ(humidity_is_fraction(humidity), 1);
  humidity[0] = 0;
  humidity[11] = 1;
  EXPECT_EQ(humidity_is_fraction(humidity), 1);
  humidity[4] = 1.2;
  EXPECT_EQ(humidity_is_fraction(humidity), 0);
  humidity[4] = -0.1;
  EXPECT_EQ(humidity_is_fraction(humidity), 0);
}

// A wet day has to be more likely after a wet day than after a dry one; otherwise both
// probabilities are rebuilt from the wet-day count. With 6 wet days in 30 the fraction is 0.2,
// giving 0.75 x 0.2 = 0.15 after dry and 0.15 + 0.25 = 0.4 after wet. Consistent probabilities win
// over the count given: 0.2 / (1 - 0.5 + 0.2) is used and the 99 is ignored. In the last case that
// divisor is 1 - 1.6 + 0.5 = -0.1, so the count comes out negative and is replaced.
TEST(WeatherStatistics, WetDayProbabilities) {
  struct WetCase {
    double pwd, pww, wet_days, days;
    WetDayStatistics expected;
  };
  // The single-precision 0.1 widened to double, as the rule holds its minimum.
  const double w_min = 0.10000000149011612;
  const std::vector<WetCase> cases = {
      // Equal probabilities are rebuilt from the wet days.
      {0.2, 0.2, 6, 30, {0.15, 0.4, 0.2, 6}},
      {0.30, 0.20, 8, 31, {0.75 * 8 / 31, 0.75 * 8 / 31 + 0.25, 8.0 / 31, 8}},
      // Consistent probabilities give the wet days.
      {0.2, 0.5, 99, 31, {0.2, 0.5, 0.2 / 0.7, 0.2 * 31 / 0.7}},
      // Too few wet days are raised to 0.1 before the rebuild.
      {0, 0, 0, 31, {0.75 * w_min / 31, 0.75 * w_min / 31 + 0.25, w_min / 31, w_min}},
      {0.3, 0.2, 0.05, 30, {0.75 * w_min / 30, 0.75 * w_min / 30 + 0.25, w_min / 30, w_min}},
      // A wet-day count that is not positive becomes 0.001.
      {0.5, 1.6, 0, 30, {0.5, 1.6, 0.0010000000474974513 / 30, 0.0010000000474974513}},
  };
  for (const WetCase& c : cases) {
    const WetDayStatistics got = derive_wet_day_statistics(c.pwd, c.pww, c.wet_days, c.days);
    EXPECT_DOUBLE_EQ(got.wet_after_dry, c.expected.wet_after_dry) << c.pwd << " " << c.pww;
    EXPECT_DOUBLE_EQ(got.wet_after_wet, c.expected.wet_after_wet) << c.pwd << " " << c.pww;
    EXPECT_DOUBLE_EQ(got.wet_fraction, c.expected.wet_fraction) << c.pwd << " " << c.pww;
    EXPECT_DOUBLE_EQ(got.wet_days, c.expected.wet_days) << c.pwd << " " << c.pww;
  }
}

TEST(WeatherStatistics, SkewAndHalfHourRainFraction) {
  std::array<double, 12> maxima{};
  // Rising values from 1 to 12 make the wrap around the year visible: January averages with
  // December and December with January.
  for (int m = 0; m < 12; ++m) maxima[m] = m + 1;
  const auto smoothed = smoothed_halfhour_maxima(maxima);
  expect_cases({
      {precip_skew_or_minimum(0.1), 0.20000000298023224},
      {precip_skew_or_minimum(0.2), 0.20000000298023224},  // 0.20 lies below 0.2 (single)
      {precip_skew_or_minimum(0.5), 0.5},
      {smoothed[0], 5},  // (12 + 1 + 2) / 3
      {smoothed[5], 6},
      {smoothed[11], 8},  // (11 + 12 + 1) / 3
      // (1 - exp(20 / (10 ln(0.5 / 50)))) = 0.35228
      {halfhour_rain_fraction(20, 10, 10, 5, 1), 0.3522785148581994},
      {halfhour_rain_fraction(20, 10, 0, 5, 1), 0.3522785148581994},  // 0 years taken as 10
      {halfhour_rain_fraction(20, 10, 10, 5, 0.5), 0.1761392574290997},
      {halfhour_rain_fraction(1, 10, 10, 5, 1), 0.10000000149011612},
      {halfhour_rain_fraction(200, 10, 10, 5, 1), 0.949999988079071},
      {halfhour_rain_fraction(20, 0, 10, 5, 1), 0.949999988079071},
  });
}

TEST(WeatherStatistics, AnnualFigures) {
  std::array<double, 12> tmax{}, tmin{};
  tmax.fill(10);
  tmin.fill(0);
  tmax[0] = 2;
  tmin[0] = -10;  // January's mean is below 0 and adds no heat units
  const std::array<double, 12> days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The other eleven months have a mean of (10 + 0) / 2 = 5 and together 366 - 31 = 335 days,
  // which gives 1675 heat units.
  EXPECT_DOUBLE_EQ(annual_heat_units(tmax, tmin, days), (366 - 31) * 5.0);
  // The sum of the 24 monthly maxima and minima over 24, 102 / 24 = 4.25. The lengths of the
  // months do not enter.
  EXPECT_DOUBLE_EQ(annual_mean_temp_c(tmax, tmin), (2 + 110 - 10) / 24.0);
  // 508 still belongs to region 1 and 1016 to region 2.
  EXPECT_EQ(urban_load_region(508), 1);
  EXPECT_EQ(urban_load_region(509), 2);
  EXPECT_EQ(urban_load_region(1016), 2);
  EXPECT_EQ(urban_load_region(1020), 3);
}

}  // namespace
}  // namespace velk
