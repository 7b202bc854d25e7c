#include "crop/plant_growth.h"

#include "model/model_state.h"

namespace velk {

void update_cover_and_grow_plant(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
