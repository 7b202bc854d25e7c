#include "crop/fertilizer_pesticide.h"

#include "model/model_state.h"

namespace velk {

void apply_fertilizer(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void apply_pesticide(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
