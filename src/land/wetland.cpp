#include "land/wetland.h"

#include "model/model_state.h"

namespace velk {

void simulate_hru_wetland(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
