#include "land/evapotranspiration.h"

#include "model/model_state.h"

namespace velk {

void compute_water_surface_evaporation(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_daily_albedo(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_potential_evapotranspiration(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_actual_evapotranspiration(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
