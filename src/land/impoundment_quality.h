// Sediment, nutrient settling and algae of the HRU's pond and wetland, shared
// by both impoundments.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

// Surface area (ha) of an HRU's share s of an impoundment holding V m3: the
// share of the whole impoundment's area at the whole volume V / s, from the
// fit area = coef x volume ^ exp of the whole impoundment. It passes through
// the HRU's own spillway points (share of the volume, share of the area).
double impoundment_share_area_ha(double coef, double exp, double share, double volume_m3);

// Sediment class concentrations (t/m3) in the order the settled excess takes
// them: large aggregates, sand, small aggregates, silt, clay.
struct SettlingClasses {
  double& large_aggregate;
  double& sand;
  double& small_aggregate;
  double& silt;
  double& clay;
};

// Takes the settled concentration excess from the classes in order, each
// down to 0 before the next is touched.
void settle_classes_in_order(const SettlingClasses& c, double excess);

// Settling period of the month: 1 within start..end (no wrap), else 2.
int settling_period(std::int32_t month, std::int32_t start, std::int32_t end);

// Share of a nutrient pool that settles in a day: min(1, rate x area / volume);
// an empty impoundment settles all.
double settled_fraction(double rate_m_day, double area_m2, double volume_m3);

// Chlorophyll-a and Secchi depth of an impoundment from its phosphorus.
struct AlgaeInputs {
  double total_p_kg = 0;
  double water_m3 = 0;      // volume held plus the day's outflow
  double min_water_m3 = 0;  // no algae at or below this water
  double chla_coef = 0;
  double secchi_coef = 0;
  // The chlorophyll-a concentration and the Secchi power in single precision.
  bool single_precision = false;
};
struct Algae {
  double chlorophyll_a_kg = 0;
  double secchi_depth_m = 0;
};
Algae compute_impoundment_algae(const AlgaeInputs& in);

}  // namespace velk
