// Potholes of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Balances the water, sediment and nutrients of the HRU's pothole for the day.
void simulate_pothole(ModelState& s, std::int32_t j);

// Water surface (ha) of a cone-shaped depression of side slope `slope`
// holding volume_mm over an HRU of hru_area_ha; at least 0.001 ha, at most the
// HRU's area. A flat HRU spreads the water over its whole area.
double pothole_surface_area_ha(double volume_mm, double hru_area_ha, double slope);

// Shares of the clay and the silt that stay suspended in a pothole holding
// volume_mm; sand and aggregates settle out.
struct PotholeSettling {
  double clay_kept = 0;
  double silt_kept = 0;
};
PotholeSettling settle_pothole_sediment(double volume_mm);

// Share of the pothole's sediment still suspended after settling: the kept
// silt and clay over the classes before settling; 0 when the classes are empty.
double pothole_sediment_ratio(double silt_t, double clay_t, double class_sum_t);

}  // namespace velk
