#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_land_use_update_schedule(ModelState&) {
  // Does nothing yet.
}

void apply_land_use_update(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
