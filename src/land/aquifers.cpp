#include "land/aquifers.h"

#include "model/model_state.h"

namespace velk {

void balance_shallow_aquifer(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void release_deep_aquifer_flow(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void lag_flow_components(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
