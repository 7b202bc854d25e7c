#include "land/water_table.h"

#include "model/model_state.h"

namespace velk {

void update_climatic_water_table(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void cap_yield_concentrations(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
