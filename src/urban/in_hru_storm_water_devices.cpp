#include "urban/in_hru_storm_water_devices.h"

#include "model/model_state.h"

namespace velk {

void route_urban_runoff_through_bmps_subdaily(ModelState&, std::int32_t&, std::int32_t&,
                                              std::int32_t&, std::int32_t&, double&) {
  // Does nothing yet.
}

}  // namespace velk
