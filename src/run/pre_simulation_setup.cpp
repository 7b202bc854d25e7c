#include "run/setup.h"

#include "model/model_state.h"

namespace velk {

void init_hrus_before_simulation(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
