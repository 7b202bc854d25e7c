// Defaults and derived values of the subbasin tables: the subbasin file's
// defaults, the channel and elevation-band limits, the values derived from the
// weather statistics, and the step count of the unit hydrograph.
#pragma once

#include <array>
#include <span>

namespace velk {

// Subbasin file defaults.
double subbasin_area_or_default(double area_km2);
double hargreaves_coef_or_default(double coef);
double cn_plant_et_coef_or_default(double coef, double basin_coef);
int forecast_region_or_default(int region);
double co2_ppm_or_default(double co2_ppm);
// Factor of the sub-daily erosion equation from the subbasin area (km2).
double subdaily_erosion_factor(double area_km2);
// A band snow parameter below 1e-6 takes the basin value.
double band_snow_parameter_or_default(double value, double basin_value);

// Channel limits: Manning n of the tributary channel (1) and of the main
// channel (2), and the slope of either.
double tributary_manning_n_from_input(double manning_n);
double main_channel_manning_n_from_input(double manning_n);
double channel_slope_or_default(double slope);

// Steps of the unit-hydrograph time base (time of concentration in h, the
// basin's time-base adjustment in h, the step length in minutes).
int unit_hydrograph_time_base_steps(double time_of_concentration_hr, double time_base_adjust_hr,
                                    double step_minutes);
// The same step count with the step of the peak of a triangular unit hydrograph.
struct UnitHydrographTimeBase {
  int steps = 0;
  int peak_step = 0;
};
UnitHydrographTimeBase unit_hydrograph_time_base(double time_of_concentration_hr,
                                                 double time_base_adjust_hr, double step_minutes);

// Weather statistics.

// The subbasin latitude, or the station latitude when it is below 1e-4.
double subbasin_latitude_or_station(double latitude_deg, double station_latitude_deg);
double latitude_radians(double latitude_deg);
// Shortest day length of the year (h) at a latitude (degrees).
double min_day_length_hr(double latitude_deg);
// 1 when every monthly humidity lies in [0, 1] (relative humidity), else 0
// (dew-point temperatures).
int humidity_is_fraction(std::span<const double> monthly_humidity);

// The wet-day statistics of one month.
struct WetDayStatistics {
  double wet_after_dry = 0;
  double wet_after_wet = 0;
  double wet_fraction = 0;  // wet days / days in the month
  double wet_days = 0;
};
// Derives them from the two probabilities and the wet-day count as read;
// inconsistent probabilities are rebuilt from the wet days.
WetDayStatistics derive_wet_day_statistics(double wet_after_dry, double wet_after_wet,
                                           double wet_days, double days_in_month);
// Skew coefficient of daily precipitation, raised to 0.2 when below.
double precip_skew_or_minimum(double skew);
// Largest half-hour rainfall of each month averaged with its two neighbours
// (December and January are neighbours).
std::array<double, 12> smoothed_halfhour_maxima(const std::array<double, 12>& maxima_mm);
// Fraction of the day's rain in the wettest half hour.
double halfhour_rain_fraction(double smoothed_max_mm, double mean_rain_per_wet_day_mm,
                              double record_years, double wet_days, double peak_rate_adjust);
// Annual heat units: days x mean temperature over the months whose mean of
// maximum and minimum is above 0.
double annual_heat_units(const std::array<double, 12>& tmax_c, const std::array<double, 12>& tmin_c,
                         const std::array<double, 12>& days_in_month);
double annual_mean_temp_c(const std::array<double, 12>& tmax_c,
                          const std::array<double, 12>& tmin_c);
// Precipitation region (1..3) of the urban load regressions.
int urban_load_region(double annual_precip_mm);

}  // namespace velk
