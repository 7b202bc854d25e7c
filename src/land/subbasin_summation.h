// The daily summation of an HRU into its subbasin and the hand-over of the
// subbasin's day to its routing storage location.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Adds the day of HRU j into the daily sums of its subbasin; after the
// subbasin's last HRU (current_objects.subbasin_hru_counter equal to its HRU
// count) averages the water sums, places the subbasin's day in routing
// storage location `location` and adds it to the subbasin's monthly sums.
void accumulate_hru_into_subbasin_daily(ModelState& s, std::int32_t j, std::int32_t subbasin,
                                        std::int32_t location);

// Adds subbasin n's day to its monthly sums and prints its daily row (after
// the skipped years); for a subbasin with landscape units the routing of its
// units calls it, the summation otherwise.
void add_subbasin_day_to_output(ModelState& s, std::int32_t n);

}  // namespace velk
