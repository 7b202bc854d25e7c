// The reset of the day's values at the start of every simulated day.
#pragma once

namespace velk {

struct ModelState;

// Gives every table declared daily its start-of-day value over its whole
// extent (0, or 1 for the plant stress factors), clears the watershed PET of
// the day, and records the month of the day now starting as the previous month.
void reset_daily_variables(ModelState& s);

}  // namespace velk
