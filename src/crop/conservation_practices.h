// Dated conservation practices of an HRU, the channel of a grassed waterway
// and the load reductions of a generic practice.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the HRU's conservation practices dated today, in list order, up to
// the first record of another date.
void apply_scheduled_conservation_practices(ModelState& s, std::int32_t j);

// Whether HRU j has a dated record that sets the maximum leaf area index and
// harvest index of a plant in the plant database: a value every HRU of that
// plant reads, so the HRU's land phase changes what others see.
bool schedules_plant_parameter_update(const ModelState& s, std::int32_t j);

// Builds hru_state.waterway_table of HRU j from its waterway fields.
void compute_grassed_waterway_geometry(ModelState& s, std::int32_t j);

// Scales the day's sediment, sediment-bound and soluble phosphorus, lateral
// and groundwater nitrate and bacteria of HRU j by its practice factors. No
// step of the day calls it, so in a run these six factors scale nothing.
void apply_hru_bmp_reduction_factors(ModelState& s, std::int32_t j);

}  // namespace velk
