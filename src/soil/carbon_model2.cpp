#include "soil/carbon_model2.h"

#include "model/model_state.h"

namespace velk {

void cycle_soil_carbon_model2(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
