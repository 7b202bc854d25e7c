/*
 * Completes the spillway values of a reservoir and derives its area-volume power law and sediment
 * settling figures. The completed points are what the area relation takes, which needs both
 * volumes above 0 for its logarithms and negative powers. The settling functions work from a
 * median diameter alone.
 */
#include "model/rules/reservoir_rules.h"

#include <cmath>

#include "model/table/table.h"

namespace velk {

SpillwayPoints reservoir_spillway_points(double principal_volume_1e4_m3,
                                         double emergency_volume_1e4_m3, double principal_area_ha,
                                         double emergency_area_ha) {
  double pv = principal_volume_1e4_m3;
  double ev = emergency_volume_1e4_m3;
  double pa = principal_area_ha;
  double ea = emergency_area_ha;
  // Order matters, since each default builds on values settled above it. With nothing read, pv is
  // 60000, pa 4800, ev 66600 and ea 7200.
  if (pv <= 0) pv = (ev + pv > 0) ? single(0.9f) * ev : 60000;
  if (pa <= 0) pa = single(0.08f) * pv;
  if (ev <= 0) ev = single(1.11f) * pv;
  if (ea <= 0) ea = 1.5 * pa;
  return {.principal_volume_m3 = pv * 10000,
          .emergency_volume_m3 = ev * 10000,
          .principal_area_ha = pa,
          .emergency_area_ha = ea};
}

SurfaceAreaRelation reservoir_surface_area_relation(const SpillwayPoints& p) {
  const double max_exp = single(0.9f);
  const SurfaceAreaRelation through_principal{
      .coef = p.principal_area_ha * std::pow(p.principal_volume_m3, -max_exp), .exp = max_exp};
  // The negated test also sends NaN input to the fallback.
  if (!(p.emergency_area_ha > p.principal_area_ha &&
        p.emergency_volume_m3 - p.principal_volume_m3 > 0)) {
    return through_principal;
  }
  // The exponent is the log-log slope: a tenfold volume with a doubled area gives 0.301.
  const double volume_span = std::log10(p.emergency_volume_m3) - std::log10(p.principal_volume_m3);
  const double area_span = std::log10(p.emergency_area_ha) - std::log10(p.principal_area_ha);
  // A volume span too small to divide by: area span / 0.001 (single).
  const double exp =
      volume_span > single(1e-4f) ? area_span / volume_span : area_span * 999.999952502551;
  if (exp > max_exp) return through_principal;
  return {.coef = p.emergency_area_ha * std::pow(p.emergency_volume_m3, -exp), .exp = exp};
}

double reservoir_median_diameter_um(double read_um) {
  return read_um <= 0 ? 10 : read_um;
}

double reservoir_settling_velocity(double median_diameter_um) {
  const float d_mm = static_cast<float>(median_diameter_um * 0.001);
  return d_mm * d_mm * 9864.0f;
}

double reservoir_settling_decay(double median_diameter_um, int sub_daily_steps) {
  // Dividing the exponent makes the step shares multiply to the daily share: 10 um leaves 0.159 a
  // day.
  double exponent = -single(0.184f) * median_diameter_um;
  if (sub_daily_steps > 0) exponent /= sub_daily_steps;
  return std::exp(exponent);
}

}  // namespace velk
