// Sedimentation-filtration and retention-irrigation basins of a subbasin.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs the subbasin's sedimentation-filtration and retention-irrigation basins
// through the day's steps on the step inflow in subbasin_substep.bmp_runoff and
// bmp_sediment, leaving there what leaves the basins, adds what they lose to
// the soil to subbasin_state.bmp_recharge and writes one row per basin to
// "bmp-sedfil.out" and "bmp-ri.out".
void route_subbasin_urban_bmps(ModelState& s, std::int32_t subbasin);

}  // namespace velk
