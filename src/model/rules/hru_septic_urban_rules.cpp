/*
 * Completes septic-file values and works out effluent depths, load and filter-strip factors, and
 * the geometry and flow of a grassed waterway. The functions share no state: one edits the record
 * passed to it, the others return a value computed from their arguments. Some results are rounded
 * to single precision midway, so regrouping the arithmetic can change their last digits. The
 * waterway table uses the depth it is given, so a default depth has to be filled in beforehand.
 */
#include "model/rules/hru_septic_urban_rules.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "model/table/table.h"

namespace velk {

namespace {

constexpr double celerity_factor = 1.6666666666666665;
// Hours needed per km at 1 m/s (1000 s / 3600), so km times this over m/s gives hours.
constexpr double km_per_h_factor = 0.2777777851363761;

void default_if_tiny(double& value, double default_value) {
  if (value <= single(1e-6f)) value = default_value;
}

}  // namespace

// Run once per record as read, since a second call scales again: a mortality rate of 5 becomes
// 0.05, then 0.0005. Scaling precedes the defaults because those are already in scaled units.
void complete_septic_file_values(SepticFileValues& v, std::int32_t calendar_year) {
  v.mortality_rate *= single(0.01f);
  v.respiration_rate *= single(0.01f);
  v.sloughing_coef *= single(0.001f);
  v.nitrification_rate *= single(0.01f);
  v.denitrification_rate *= single(0.01f);
  if (v.start_year == 0) v.start_year = calendar_year;
  default_if_tiny(v.biozone_depth_mm, 500);
  default_if_tiny(v.biozone_thickness_mm, 20);
  default_if_tiny(v.biomass_density, 1000);
  default_if_tiny(v.bod_decay_rate, single(9.33f));
  default_if_tiny(v.biomass_yield, single(0.42f));
  default_if_tiny(v.clogging_coef, 30);
  default_if_tiny(v.clogging_exp, single(0.7f));
  default_if_tiny(v.coliform_dieoff_rate, single(0.11f));
  default_if_tiny(v.tss_retention_fraction, single(0.1f));
  default_if_tiny(v.mortality_rate, single(0.025f));
  default_if_tiny(v.respiration_rate, single(0.0156f));
  default_if_tiny(v.sloughing_coef, single(4e-8f));
  default_if_tiny(v.sloughing_exp, 1.5);
  default_if_tiny(v.nitrification_rate, single(0.086f));
  default_if_tiny(v.denitrification_rate, single(0.00432f));
}

// A litre per square metre is 1 mm: 0.2 m3 for each of 4 people on 100 m2 gives 8 mm.
double septic_effluent_mm(double effluent_flow_per_capita_m3, double population,
                          double drainfield_area_m2) {
  return effluent_flow_per_capita_m3 * 1000 * population / drainfield_area_m2;
}

double septic_effluent_over_hru_mm(double effluent_mm, double drainfield_area_m2, double area_ha) {
  if (!(area_ha > 0)) return 0;
  return static_cast<float>(effluent_mm * 1e-4 * drainfield_area_m2 / area_ha);
}

double septic_load_factor(double water_mm, double area_ha) {
  if (!(area_ha > 0)) return 0;
  // Water in m3: 10 mm on 2 ha is 200 m3, which leads to a factor of 0.1. The area cancels except
  // for rounding.
  const float volume = static_cast<float>(water_mm * 10 * area_ha);
  return static_cast<float>(volume * 0.001 / area_ha);
}

double filter_strip_trap_fraction(double width_m) {
  if (width_m <= 0) return 0;
  return std::clamp(single(0.367f) * std::pow(width_m, single(0.2967f)), 0.0, 1.0);
}

// No strip leaves the load unchanged (1), while 10 m gives 0.43 and widths from about 19.6 m give
// 0.
double filter_strip_bacteria_factor(double width_m) {
  if (width_m <= 0) return 1;
  return std::clamp(0.88 - 0.045 * width_m, 0.0, 1.0);
}

double vfs_concentrated_fraction(double read) {
  if (read <= 0) return 0.5;
  if (read <= single(0.1f)) return single(0.1f);
  if (read > single(0.95f)) return single(0.95f);
  return read;
}

double vfs_area_ratio(double read) {
  return std::clamp(read, 0.0, 300.0);
}

double vfs_channelized_fraction(double read) {
  if (read <= 0) return 0;
  if (read > single(0.95f)) return single(0.95f);
  return read;
}

// At a top width of 2 m or less a positive depth is replaced too: 1 m wide and 0.5 m deep gives
// 0.046875 m.
double grassed_waterway_depth_m(double top_width_m, double depth_m) {
  if ((8 * top_width_m - 16) * depth_m <= 0) return 0.046875 * top_width_m;
  return depth_m;
}

double waterway_concentration_time_h(double overland_flow_time_h, double length_km,
                                     double manning_n, double hru_area_km2, double slope) {
  const double channel_term = single(0.62f) * length_km * std::pow(manning_n, single(0.6f)) /
                              (std::pow(hru_area_km2, 0.125) * std::pow(slope, 0.375));
  return static_cast<float>(channel_term) + overland_flow_time_h;
}

std::array<double, 13> grassed_waterway_table(const WaterwayShape& w) {
  const double top = w.top_width_m;
  const double depth = w.depth_m;
  double bottom = top - 16 * depth;
  float z = 8;
  // Sides of 8:1 do not fit, so the bottom takes half the top width and z is refitted to keep the
  // top width: 10 m wide and 1 m deep gives bottom 5 and z 2.5.
  if (bottom <= 0) {
    bottom = top / 2;
    z = depth > 0 ? static_cast<float>(top / 2 / (2 * depth)) : 0.0f;
  }
  const double side_factor = std::sqrt(z * z + 1.0f);  // in single precision

  std::array<double, 13> t{};
  const double area = (bottom + z * depth) * depth;
  const double perimeter = bottom + 2 * depth * side_factor;
  t[0] = area;
  t[5] = bottom;
  t[6] = depth;
  // A channel without width, roughness or fall carries nothing.
  if (!(perimeter > 0) || !(w.manning_n > 0) || !(w.slope > 0)) return t;
  const double radius = area / perimeter;
  // Discharge through an area of 1 is the velocity, which is how elements 8 and 11 are obtained
  // below.
  t[4] = compute_manning_discharge(area, radius, w.manning_n, w.slope);
  t[7] = compute_manning_discharge(1, radius, w.manning_n, w.slope);
  t[8] = t[7] * celerity_factor;
  t[9] = t[8] > 0 ? w.length_km * km_per_h_factor / t[8] : 0;

  const double low_depth = single(0.1f) * depth;
  const double low_area = (bottom + z * low_depth) * low_depth;
  const double low_perimeter = bottom + side_factor * single(0.2f) * depth;
  if (!(low_perimeter > 0)) return t;
  t[10] = compute_manning_discharge(1, low_area / low_perimeter, w.manning_n, w.slope);
  t[11] = t[10] * celerity_factor;
  t[12] = t[11] > 0 ? w.length_km * km_per_h_factor / t[11] : 0;
  return t;
}

}  // namespace velk
