// The sub-daily steps of the subbasin summation.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Air temperature (deg C) at hour_of_day (hours after midnight) on a cosine
// between the minimum and maximum the HRU last refreshed: at 3 h the day's
// minimum and at 15 h the day's maximum are taken into the curve.
double compute_hourly_air_temperature(ModelState& s, double hour_of_day, std::int32_t hru);

// The day values of an HRU that its steps carry to the channel in a
// sub-daily run: the surface runoff, the water yield and the flows of the
// yield that join the steps as base flow, and the sediment yield.
struct HruDayYield {
  double surface_runoff_mm = 0;
  double water_yield_mm = 0;
  double base_flow_mm = 0;
  double sediment_t = 0;
};

HruDayYield hru_day_yield(const ModelState& s, std::int32_t j);

// Makes the HRU's steps follow what the processes since `before` did to its
// day: the step runoff and step sediment are scaled by the day's after/before
// ratio of the surface runoff and of the sediment yield, and what the day
// gained beyond that (a release from storage on a day without runoff or
// sediment in the steps) is spread evenly over the steps; a loss beyond it
// takes the steps down in proportion. With `water` false only the sediment
// is followed (the water yield is not yet set).
void carry_day_yield_change_into_steps(ModelState& s, std::int32_t j, const HruDayYield& before,
                                       bool water);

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
