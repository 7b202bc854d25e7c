#include "urban/septic_biozone.h"

#include "model/model_state.h"

namespace velk {

void simulate_septic_biozone(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
