// Filter strips and grassed waterways.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Reduces the HRU's runoff and loads passing its vegetative filter strip.
void apply_vegetative_filter_strip(ModelState& s, std::int32_t j);

// Reduces the HRU's lateral-flow and groundwater nitrate by its filter-strip width.
void reduce_subsurface_loads_by_filter_strip(ModelState& s, std::int32_t j);

// Traps the share of the HRU's runoff-borne loads that its filter strip holds back.
void apply_filter_strip_trapping(ModelState& s, std::int32_t j);

// Routes the HRU's runoff and sediment through its grassed waterway.
void route_runoff_through_grassed_waterway(ModelState& s, std::int32_t j);

}  // namespace velk
