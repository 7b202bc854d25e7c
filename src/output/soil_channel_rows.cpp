#include "output/soil_channel_rows.h"

#include "model/model_state.h"

namespace velk {

void write_soil_storage_daily_rows(ModelState&) {
  // Does nothing yet.
}

void write_velocity_depth_daily_rows(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
