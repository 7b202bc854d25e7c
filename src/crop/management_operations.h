// Scheduled management operations and soil mixing.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs the operations of HRU current_objects.hru that are due today (all the
// remaining heat-unit ones of the year while
// current_objects.force_remaining_operations is 1).
void run_due_management_operations(ModelState& s);

// Executes the operation at the HRU's schedule pointer and moves the pointer
// on (it stays on an end-of-year record and wraps to 1 after the last).
void dispatch_management_operation(ModelState& s, std::int32_t j);

// Mixes the soil pools of an HRU over the mixing depth with the given
// efficiency.
void mix_soil_layers(ModelState& s, std::int32_t hru, double mixing_efficiency);

}  // namespace velk
