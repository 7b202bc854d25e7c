#include "run/setup.h"

#include "model/model_state.h"

namespace velk {

void compute_end_of_run_balances(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
