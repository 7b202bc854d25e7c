// The rain-triggered phenology reset of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;
struct phenology_reset_record;

// Moves the record's rings on by one day: today's precipitation and PET (mm)
// replace the values of N days ago in the rings and the sums, and the
// moisture ratio is recomputed.
void roll_phenology_windows(phenology_reset_record& reset, double precip_mm, double pet_mm);

// Counts an armed day; true (and disarmed) when the wait limit is reached or
// the moisture ratio exceeds the trigger.
bool count_phenology_trigger(phenology_reset_record& reset);

// Rolls the HRU's precipitation and PET windows and, when armed and triggered, starts growth or
// resets the phenology.
void update_phenology_reset(ModelState& s, std::int32_t j);

}  // namespace velk
