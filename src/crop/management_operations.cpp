#include "crop/management_operations.h"

#include "model/model_state.h"

namespace velk {

void run_due_management_operations(ModelState&) {
  // Does nothing yet.
}

void mix_soil_layers(ModelState&, std::int32_t, double) {
  // Does nothing yet.
}

}  // namespace velk
