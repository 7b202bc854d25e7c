// The day's weather of every HRU.
#pragma once

namespace velk {

struct ModelState;

// Sets the day's precipitation, temperatures, radiation, humidity, wind and
// day length of every HRU from the measured files or the weather generator.
void run_daily_climate(ModelState& s);

}  // namespace velk
