#include "urban/urban_runoff_loads.h"

#include "model/model_state.h"

namespace velk {

void compute_urban_runoff_loads(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
