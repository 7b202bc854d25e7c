#include "soil/water_yield_quality.h"

#include "model/model_state.h"

namespace velk {

void compute_water_yield_quality(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
