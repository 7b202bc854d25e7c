// Shallow and deep aquifers of an HRU and the lag of its flow components.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Recharges the shallow aquifer and sets the HRU's groundwater flow, revap and deep recharge.
void balance_shallow_aquifer(ModelState& s, std::int32_t j);

// Sets the HRU's flow from the deep aquifer.
void release_deep_aquifer_flow(ModelState& s, std::int32_t j);

// Lags the HRU's lateral, tile and groundwater flow on their way to the channel.
void lag_flow_components(ModelState& s, std::int32_t j);

}  // namespace velk
