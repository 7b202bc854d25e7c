/*
 * Sizes storm-water basins and devices and fills in their missing or out-of-range settings. A
 * runoff measure from one of the two design functions is scaled to a volume and to an area. The
 * trapezoid limits are written in place into the tables of the structure.
 */
#include "model/rules/storm_water_rules.h"

#include <cmath>

#include "model/state/reach_trapezoid_structure.h"

namespace velk {

double sedfil_design_runoff(double runoff_fraction, double impervious_ha, double urban_ha) {
  // Without urban area the measure is 0; the ratio below has no value then.
  if (urban_ha <= 0) return 0;
  // Runoff fraction 1 with 6 of 12 urban ha impervious gives (0.0417 + 0.025) x 12 = 0.8.
  return (impervious_ha / urban_ha * 0.08333333333333333 + 0.024999999751647312) * urban_ha *
         runoff_fraction;
}

double ri_design_runoff(double runoff_fraction, double impervious_ha, double urban_ha) {
  if (urban_ha <= 0) return 0;
  return runoff_fraction * urban_ha *
         (impervious_ha / urban_ha * 0.149999996026357 + 0.05000000198682149);
}

double bmp_design_volume_m3(double design_runoff) {
  return design_runoff * 3048.0165161144396;
}

double bmp_design_area_m2(double design_runoff) {
  // The ratio of the volume factor to this one fixes the design depth at 1.5 m.
  return design_runoff * 2032.0110107429596;
}

double drain_diameter_from_area_mm(double area_m2) {
  return std::sqrt(area_m2 * 6.794586725686402e-6) * 1000;
}

double ri_pump_steps(double drawdown_hr, double step_minutes) {
  // 36 h in 15-minute steps gives (2160 - 720) / 15 = 96. The result is not rounded.
  return (drawdown_hr * 60 - 720) / step_minutes;
}

BasinStart basin_start(double month, double year, int calendar_year) {
  if (month < 0 || month > 12) month = 0;
  if (month == 0) month = 1;
  if (year == 0 || (year > 0 && year < 1000)) year = calendar_year;
  return {month, year};
}

double kind3_default_capacity_m3(double capture_depth_mm, double drainage_fraction,
                                 double connected_impervious_fraction, double hru_area_ha) {
  // The 10 turns mm over ha into m3.
  return capture_depth_mm * 10 * drainage_fraction * connected_impervious_fraction * hru_area_ha;
}

void apply_trapezoid_structure_limits(reach_trapezoid_structure& t, int n, int calendar_year) {
  if (t.start_month(n) < 1) t.start_month(n) = 1;
  if (t.start_year(n) <= 1000) t.start_year(n) = calendar_year;
  if (t.bottom_conductivity(n) <= 0) t.bottom_conductivity(n) = single(0.01f);
  if (t.evaporation_coef(n) <= 0) t.evaporation_coef(n) = single(0.01f);
  // Exactly 1 is kept; only larger values drop to 0.99.
  if (t.evaporation_coef(n) > 1) t.evaporation_coef(n) = single(0.99f);
  if (t.side_slope(n) < 3) t.side_slope(n) = 3;
  if (t.length_width_ratio(n) < 2) t.length_width_ratio(n) = 2;
  if (t.pipe_diameter_m(n) <= 0) t.pipe_diameter_m(n) = single(0.1524f);
  if (t.pipe_length_m(n) <= 2) t.pipe_length_m(n) = 2;
  if (t.pipe_roughness(n) <= 0) t.pipe_roughness(n) = single(0.012f);
  // 0 is a valid loss coefficient, so only negative values are replaced.
  if (t.entrance_loss_coef(n) < 0) t.entrance_loss_coef(n) = 0;
}

}  // namespace velk
