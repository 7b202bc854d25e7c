#include "land/hru_pond.h"

#include "model/model_state.h"

namespace velk {

void simulate_hru_pond_subdaily(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void simulate_hru_pond_daily(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
