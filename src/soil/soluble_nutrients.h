// Soluble nutrients in the water leaving the soil and aquifer nitrate.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Adds the day's wet and dry nitrogen deposition to the HRU's top layer.
void add_atmospheric_nitrogen_deposition(ModelState& s, std::int32_t j);

// Removes nitrate from each layer of the HRU with runoff, lateral, percolation and tile flow.
void move_soil_nitrate(ModelState& s, std::int32_t j);

// Sets the soluble P of the HRU's surface runoff, leaching and tile flow.
void move_soluble_phosphorus(ModelState& s, std::int32_t j);

// Sets the soluble P of the HRU's groundwater flow.
void compute_groundwater_soluble_phosphorus(ModelState& s, std::int32_t j);

// Lags leached nitrate into the HRU's aquifer and sets the nitrate of its groundwater flow.
void balance_shallow_aquifer_nitrate(ModelState& s, std::int32_t j);

}  // namespace velk
