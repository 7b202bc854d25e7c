#include "run/setup.h"

#include "model/model_state.h"

namespace velk {

void save_run_start_state(ModelState&) {
  // Does nothing yet.
}

void restore_run_start_state(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
