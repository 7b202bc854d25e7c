// The day's precipitation of every HRU from the measured gage files.
#pragma once

namespace velk {

struct ModelState;

// Reads the day's record (daily runs) or step records (sub-daily runs) of
// every precipitation file and gives each HRU the value of its subbasin's
// gage; missing values are generated.
void read_measured_precipitation(ModelState& s);

}  // namespace velk
