// In-HRU urban storm-water devices (sub-daily runs).
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Routes one step's impervious water depth_mm of HRU hru (urban slot slot of
// subbasin subbasin, time point time_point) through the slot's devices: sets
// the HRU's drainage fraction and step outflow of every device kind on.
void route_urban_runoff_through_bmps_subdaily(ModelState& s, std::int32_t& subbasin,
                                              std::int32_t& hru, std::int32_t& time_point,
                                              std::int32_t& slot, double& depth_mm);

}  // namespace velk
