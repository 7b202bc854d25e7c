#include "land/surface_hydrology.h"

#include "model/model_state.h"

namespace velk {

void simulate_hru_surface_hydrology(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
