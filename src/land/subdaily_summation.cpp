#include "land/subdaily_summation.h"

#include "model/model_state.h"

namespace velk {

void accumulate_hru_steps_into_subbasin(ModelState&, std::int32_t, std::int32_t) {
  // Does nothing yet.
}

void route_subbasin_step_runoff(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void distribute_subbasin_loads_to_steps(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
