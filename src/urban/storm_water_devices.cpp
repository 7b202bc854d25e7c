#include "urban/storm_water_devices.h"

#include "model/model_state.h"

namespace velk {

void read_storm_water_device_files(ModelState&) {
  // Does nothing yet.
}

void check_and_size_urban_bmps(ModelState&) {
  // Does nothing yet.
}

void route_urban_runoff_through_bmps_subdaily(ModelState&, std::int32_t&, std::int32_t&,
                                              std::int32_t&, std::int32_t&, double&) {
  // Does nothing yet.
}

void route_subbasin_urban_bmps(ModelState&, std::int32_t) {
  // Does nothing yet: what enters the basins leaves them.
}

}  // namespace velk
