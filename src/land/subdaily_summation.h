// The sub-daily steps of the subbasin summation.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Air temperature (deg C) at hour_of_day (hours after midnight) on a cosine
// between the minimum and maximum the HRU last refreshed: at 3 h the day's
// minimum and at 15 h the day's maximum are taken into the curve.
double compute_hourly_air_temperature(ModelState& s, double hour_of_day, std::int32_t hru);

// Adds the HRU's step runoff, sediment and air temperature into the subbasin's steps.
void accumulate_hru_steps_into_subbasin(ModelState& s, std::int32_t j, std::int32_t subbasin);

// Routes the subbasin's step runoff and sediment through its storm-water
// devices and its unit hydrograph, carrying what falls after midnight into
// the next day.
void route_subbasin_step_runoff(ModelState& s, std::int32_t subbasin);

// Spreads the subbasin's day over the steps of its routing storage location:
// base flow added to each step, step water temperature, and the day's loads
// split in proportion to the step flow.
void distribute_subbasin_loads_to_steps(ModelState& s, std::int32_t subbasin,
                                        std::int32_t location);

}  // namespace velk
