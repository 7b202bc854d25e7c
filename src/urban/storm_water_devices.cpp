#include "urban/storm_water_devices.h"

#include "model/model_state.h"

namespace velk {

void read_storm_water_device_files(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
