// The sub-daily steps of the subbasin summation.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Adds the HRU's step runoff, sediment and air temperature into the subbasin's steps.
void accumulate_hru_steps_into_subbasin(ModelState& s, std::int32_t j, std::int32_t subbasin);

// Routes the subbasin's step runoff through its unit hydrograph.
void route_subbasin_step_runoff(ModelState& s, std::int32_t subbasin);

// Spreads the subbasin's day over the steps of its routing storage location.
void distribute_subbasin_loads_to_steps(ModelState& s, std::int32_t subbasin);

}  // namespace velk
