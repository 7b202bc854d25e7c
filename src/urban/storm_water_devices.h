// Storm-water device files of a subbasin and the checking and sizing of its
// devices (sub-daily runs).
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Reads the device files named in current_objects.bmp_file_name_1 to _5 into
// the devices of subbasin simulation_clock.day.
void read_storm_water_device_files(ModelState& s);
// Checks and sizes the storm-water devices of subbasin simulation_clock.day.
void check_and_size_urban_bmps(ModelState& s);
// Routes one step's impervious water depth_mm of HRU hru (urban slot slot of
// subbasin subbasin, time point time_point) through the slot's devices: sets
// the HRU's drainage fraction and step outflow of every device kind on.
void route_urban_runoff_through_bmps_subdaily(ModelState& s, std::int32_t& subbasin,
                                              std::int32_t& hru, std::int32_t& time_point,
                                              std::int32_t& slot, double& depth_mm);
// Runs the subbasin's sedimentation-filtration and retention-irrigation basins
// through the day's steps on the step inflow in subbasin_substep.bmp_runoff and
// bmp_sediment, leaving there what leaves the basins.
void route_subbasin_urban_bmps(ModelState& s, std::int32_t subbasin);

}  // namespace velk
