// Storm-water device files of a subbasin (sub-daily runs).
#pragma once

namespace velk {

struct ModelState;

// Reads the device files named in current_objects.bmp_file_name_1 to _5 into
// the devices of subbasin simulation_clock.day.
void read_storm_water_device_files(ModelState& s);

}  // namespace velk
