/*
 * Supplies subbasin defaults and limits, the unit-hydrograph step counts and figures derived from
 * monthly weather statistics. Most functions stand alone and return a replacement when the input
 * is missing or out of range. The statistics build on one another: smoothed half-hour maxima and
 * wet-day counts are inputs to the half-hour rain fraction. Monthly arrays run from January at
 * index 0.
 */
#include "model/rules/subbasin_rules.h"

#include <algorithm>
#include <cmath>

#include "model/table/table.h"

namespace velk {

double subbasin_area_or_default(double area_km2) {
  return area_km2 <= 0 ? 1 : area_km2;
}

double hargreaves_coef_or_default(double coef) {
  return coef < single(1e-6f) ? single(0.0023f) : coef;
}

double cn_plant_et_coef_or_default(double coef, double basin_coef) {
  // The subbasin's own value wins, then the basin value, then 1.
  if (coef > single(1e-6f)) return coef;
  return basin_coef > single(1e-6f) ? basin_coef : 1;
}

int forecast_region_or_default(int region) {
  return region < 1 ? 1 : region;
}

double co2_ppm_or_default(double co2_ppm) {
  return co2_ppm <= 0 ? 330 : co2_ppm;
}

double subdaily_erosion_factor(double area_km2) {
  // The area must be above 0, as subbasin_area_or_default ensures. 1 km2 gives 0.42 and 256 km2
  // gives 0.21; the cap acts only on very small areas.
  return std::min(single(0.9f), single(0.42f) * std::pow(area_km2, -0.125));
}

double band_snow_parameter_or_default(double value, double basin_value) {
  return value < single(1e-6f) ? basin_value : value;
}

namespace {
double held_within(double value, double lower, double upper) {
  if (value <= lower) return lower;
  if (value >= upper) return upper;
  return value;
}
}  // namespace

double tributary_manning_n_from_input(double manning_n) {
  return held_within(manning_n, single(0.005f), single(0.7f));
}

double main_channel_manning_n_from_input(double manning_n) {
  return held_within(manning_n, single(0.01f), single(0.7f));
}

double channel_slope_or_default(double slope) {
  return slope <= 0 ? single(0.0001f) : slope;
}

UnitHydrographTimeBase unit_hydrograph_time_base(double time_of_concentration_hr,
                                                 double time_base_adjust_hr, double step_minutes) {
  // Rounding to single before the cap can decide which whole step the ceiling below reaches.
  const double time_base_hr =
      std::min(static_cast<double>(
                   static_cast<float>(0.6 * time_of_concentration_hr + 0.5 + time_base_adjust_hr)),
               96.0);
  UnitHydrographTimeBase out;
  out.steps = static_cast<int>(std::ceil(time_base_hr * 60 / step_minutes));
  // 22.5 is 60 x 0.375, so the peak lies at three eighths of the base: 2 h in 15-minute steps
  // gives 8 steps with the peak at step 3.
  out.peak_step = static_cast<int>(time_base_hr * 22.5 / step_minutes);
  if (out.peak_step == 0) out.peak_step = 1;
  // Must follow the raise of the peak to 1. A base of 0.5 h in 60-minute steps gives 1 step and
  // peak 1, and the added step leaves room for the recession.
  if (out.peak_step == out.steps) ++out.steps;
  return out;
}

int unit_hydrograph_time_base_steps(double time_of_concentration_hr, double time_base_adjust_hr,
                                    double step_minutes) {
  return unit_hydrograph_time_base(time_of_concentration_hr, time_base_adjust_hr, step_minutes)
      .steps;
}

double subbasin_latitude_or_station(double latitude_deg, double station_latitude_deg) {
  return latitude_deg < single(1e-4f) ? station_latitude_deg : latitude_deg;
}

double latitude_radians(double latitude_deg) {
  return latitude_deg / single(57.296f);
}

double min_day_length_hr(double latitude_deg) {
  const double a = std::abs(std::tan(latitude_radians(latitude_deg))) * single(0.4348f);
  // At 45 degrees a is 0.4348 and the day 8.56 h. From about 66.5 degrees a reaches 1, where the
  // shortest day is 0 and acos would soon leave its domain.
  return a < 1 ? single(7.6394f) * std::acos(a) : 0;
}

int humidity_is_fraction(std::span<const double> monthly_humidity) {
  for (double h : monthly_humidity) {
    // One value outside the range decides for the whole series; an empty series counts as
    // fractions.
    if (h < 0 || h > 1) return 0;
  }
  return 1;
}

WetDayStatistics derive_wet_day_statistics(double wet_after_dry, double wet_after_wet,
                                           double wet_days, double days_in_month) {
  WetDayStatistics s{wet_after_dry, wet_after_wet, 0, wet_days};
  // A wet day must be likelier after a wet day than after a dry one. If not, 12 wet days in 30
  // give probabilities 0.3 and 0.55.
  if (s.wet_after_dry >= s.wet_after_wet || s.wet_after_dry <= 0) {
    if (s.wet_days < single(0.1f)) s.wet_days = single(0.1f);
    s.wet_after_dry = 0.75 * s.wet_days / days_in_month;
    s.wet_after_wet = s.wet_after_dry + 0.25;
  } else {
    // Consistent probabilities override the count as read: 0.2 and 0.6 over 30 days give 6 / 0.6 =
    // 10 wet days.
    s.wet_days = s.wet_after_dry * days_in_month / (1 - s.wet_after_wet + s.wet_after_dry);
  }
  if (s.wet_days <= 0) s.wet_days = single(0.001f);
  s.wet_fraction = s.wet_days / days_in_month;
  return s;
}

double precip_skew_or_minimum(double skew) {
  return skew < single(0.2f) ? single(0.2f) : skew;
}

std::array<double, 12> smoothed_halfhour_maxima(const std::array<double, 12>& maxima_mm) {
  std::array<double, 12> smoothed{};
  for (int m = 0; m < 12; ++m) {
    // Adding 11 instead of subtracting 1 keeps the index of the month before January from going
    // negative.
    smoothed[m] = (maxima_mm[(m + 11) % 12] + maxima_mm[m] + maxima_mm[(m + 1) % 12]) / 3;
  }
  return smoothed;
}

double halfhour_rain_fraction(double smoothed_max_mm, double mean_rain_per_wet_day_mm,
                              double record_years, double wet_days, double peak_rate_adjust) {
  if (mean_rain_per_wet_day_mm <= single(1e-4f)) return single(0.95f);
  if (record_years < 1) record_years = 10;
  // The logarithm is negative once record_years x wet_days exceeds 0.5, which keeps the
  // exponential below 1. A maximum of 20 mm, mean 10 mm, 10 years and 10 wet days give 0.31 before
  // adjustment.
  const double fraction =
      (1 - std::exp(smoothed_max_mm /
                    (mean_rain_per_wet_day_mm * std::log(0.5 / (record_years * wet_days))))) *
      peak_rate_adjust;
  return std::clamp(fraction, single(0.1f), single(0.95f));
}

double annual_heat_units(const std::array<double, 12>& tmax_c, const std::array<double, 12>& tmin_c,
                         const std::array<double, 12>& days_in_month) {
  double sum = 0;
  for (int m = 0; m < 12; ++m) {
    const double mean_c = (tmax_c[m] + tmin_c[m]) / 2;
    // Cold months are skipped, so they do not cancel heat units of warm ones.
    if (mean_c > 0) sum += days_in_month[m] * mean_c;
  }
  return sum;
}

double annual_mean_temp_c(const std::array<double, 12>& tmax_c,
                          const std::array<double, 12>& tmin_c) {
  double sum_max = 0;
  double sum_min = 0;
  for (int m = 0; m < 12; ++m) {
    sum_max += tmax_c[m];
    sum_min += tmin_c[m];
  }
  // Twelve maxima and twelve minima; months weigh the same whatever their length.
  return (sum_max + sum_min) / 24;
}

int urban_load_region(double annual_precip_mm) {
  // The bounds belong to the lower region: exactly 1016 mm is region 2.
  if (annual_precip_mm > 1016) return 3;
  if (annual_precip_mm > 508) return 2;
  return 1;
}

}  // namespace velk
