#include "crop/irrigation.h"

#include "model/model_state.h"

namespace velk {

void irrigate_from_source(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
