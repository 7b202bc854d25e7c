/*
 * Gives the surface area, sediment settling, nutrient settling and algae of an impoundment from
 * plain arguments. The functions share no state and do not call one another, so their order is the
 * caller's. The settling of the classes writes through references and changes the caller's
 * concentrations in place.
 */
#include "land/impoundment_quality.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"

namespace velk {

double impoundment_share_area_ha(double coef, double exp, double share, double volume_m3) {
  // An empty or absent share has no surface (and a power of 0 or below no
  // finite one).
  if (share <= 0 || volume_m3 <= 0) return 0;
  return coef * share * std::pow(volume_m3, exp);
}

void settle_classes_in_order(const SettlingClasses& c, double excess) {
  for (double* cls : {&c.large_aggregate, &c.sand, &c.small_aggregate, &c.silt, &c.clay}) {
    if (excess <= 0) return;
    // A negative class counts as 0 and stays as it is. With an excess of 5 and classes 3, 0 and 4,
    // the first gives 3, the second nothing and the third 2.
    const double taken = std::min(std::max(*cls, 0.0), excess);
    *cls -= taken;
    excess -= taken;
  }
}

int settling_period(std::int32_t month, std::int32_t start, std::int32_t end) {
  return month >= start && month <= end ? 1 : 2;
}

double settled_fraction(double rate_m_day, double area_m2, double volume_m3) {
  if (volume_m3 <= 0) return 1;
  return std::min(1.0, rate_m_day * area_m2 / volume_m3);
}

Algae compute_impoundment_algae(const AlgaeInputs& in) {
  Algae out;
  const double water = std::max(in.min_water_m3, 0.0);
  // One kg in 1000 m3 is 1000 mg/m3.
  const double p_mg_m3 = in.water_m3 > water ? in.total_p_kg * 1e6 / in.water_m3 : 0;
  if (p_mg_m3 <= single(1e-4f)) return out;
  double chla = in.chla_coef * single(0.551f) * std::pow(p_mg_m3, single(0.76f));
  if (in.single_precision) chla = static_cast<float>(chla);
  out.chlorophyll_a_kg = 1e-6 * in.water_m3 * chla;
  // The negative power grows without bound towards 0, so at or below this limit the depth stays 0.
  if (chla > single(1e-4f)) {
    const double power = in.single_precision
                             ? static_cast<double>(std::pow(static_cast<float>(chla), -0.473f))
                             : std::pow(chla, single(-0.473f));
    out.secchi_depth_m = in.secchi_coef * single(6.35f) * power;
  }
  return out;
}

}  // namespace velk
