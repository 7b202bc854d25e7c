#include "soil/soil_erosion.h"

#include "model/model_state.h"

namespace velk {

void compute_rainfall_erosivity_index(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_subdaily_soil_erosion(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_usle_cover_factor(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_musle_sediment_yield(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
