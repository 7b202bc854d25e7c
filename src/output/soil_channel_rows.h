// The daily soil water rows and the daily reach velocity and depth rows.
#pragma once

namespace velk {

struct ModelState;

// Writes the day's "output.swr" row of every HRU.
void write_soil_storage_daily_rows(ModelState& s);
// Writes the day's "output.vel" and "output.dep" rows.
void write_velocity_depth_daily_rows(ModelState& s);

}  // namespace velk
