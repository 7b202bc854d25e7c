#include "routing/source_irrigation.h"

#include "model/model_state.h"

namespace velk {

void auto_irrigate_from_reach(ModelState&) {
  // Does nothing yet.
}

void auto_irrigate_from_reservoir(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
