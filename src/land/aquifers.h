// Shallow and deep aquifers of an HRU and the lag of its flow components.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Recharges the shallow aquifer and sets the HRU's groundwater flow, revap and deep recharge.
void balance_shallow_aquifer(ModelState& s, std::int32_t j);

// Sets the HRU's flow from the deep aquifer.
void release_deep_aquifer_flow(ModelState& s, std::int32_t j);

// Holds the HRU's lateral flow, tile flow, their nitrate and the pesticide of
// lateral flow in lag stores and releases a share of each store.
void lag_flow_components(ModelState& s, std::int32_t j);

struct ShallowAquiferInputs {
  double inflow_mm = 0;             // water leaving the soil and the channels today
  double previous_recharge_mm = 0;  // yesterday's recharge
  double aquifer_addition_mm = 0;   // water-use addition to the aquifer
  double delay_factor = 0;          // exp(-1 / delay days)
  double deep_fraction = 0;         // share of the recharge to the deep aquifer
  double storage_mm = 0;            // shallow storage before the day
  double previous_baseflow_mm = 0;  // yesterday's return flow
  double recession_factor = 0;      // exp(-alpha)
  double baseflow_threshold_mm = 0;
  double subsurface_flow_factor = 1;
  double revap_coefficient = 0;
  double pet_mm = 0;
  double revap_threshold_mm = 0;
};

struct ShallowAquiferDay {
  double recharge_mm = 0;
  double deep_recharge_mm = 0;
  double storage_mm = 0;
  double baseflow_mm = 0;
  double revap_mm = 0;
};

// One day of the delayed recharge and the shallow aquifer.
ShallowAquiferDay step_shallow_aquifer(const ShallowAquiferInputs& in);

struct DeepAquiferInputs {
  double storage_mm = 0;  // after today's deep recharge
  double previous_release_mm = 0;
  double deep_recharge_mm = 0;
  double recession_factor = 0;
};

struct DeepAquiferDay {
  double release_mm = 0;
  double storage_mm = 0;
};

// One day of the deep aquifer's release; it never takes the storage below 0.
DeepAquiferDay step_deep_aquifer(const DeepAquiferInputs& in);

}  // namespace velk
