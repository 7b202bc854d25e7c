// The HRU's day added into the output sums: its monthly output and
// impoundment vectors, the watershed's day (or forecast-period) values and
// the pesticide outputs of the day.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velk {

struct ModelState;

// Adds the day of HRU j; called once per HRU and day after its land phase.
// Does nothing in a year without output.
void accumulate_hru_daily_output(ModelState& s, std::int32_t j);
// The same for current_objects.hru.
void accumulate_hru_daily_output(ModelState& s);

}  // namespace velk
