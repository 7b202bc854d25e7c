// Irrigation of an HRU: the scheduled irrigation from its own water sources,
// the application common to every irrigation, and the water taken from the
// aquifers of the source subbasin.
#pragma once

#include <cstdint>

#include "model/table/table.h"

namespace velk {

struct ModelState;

// Applies the HRU's scheduled irrigation from an aquifer or from outside the
// watershed.
void irrigate_from_source(ModelState& s, std::int32_t j);

// Applies depth_mm of irrigation to HRU j: the share
// current_operation.irrigation_runoff_fraction runs off, the rest goes to the
// soil; both add to what earlier irrigations of the day gave, and the event
// is counted.
void apply_irrigation_water(ModelState& s, std::int32_t j, double depth_mm);

// Moves the runoff of the irrigations applied during the HRU's own day into
// the day's surface runoff, through the same lag as the day's runoff.
void add_irrigation_runoff_to_day(ModelState& s, std::int32_t j);

// Takes water from the aquifer store of every HRU of subbasin source: HRU i
// gives share_per_mm x store(i) mm, at most what it holds; taken(i) grows by
// what it gave.
void take_irrigation_water_from_aquifers(ModelState& s, Table<double, 1>& store,
                                         Table<double, 1>& taken, std::int32_t source,
                                         double share_per_mm);

}  // namespace velk
