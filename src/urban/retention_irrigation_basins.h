// Retention-irrigation basins of a subbasin.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Counts the subbasin's dry hours per step and pumps its retention-irrigation basins to irrigation.
void pump_retention_irrigation_basins(ModelState& s, std::int32_t subbasin);

}  // namespace velk
