#include "routing/instream_kinetics.h"

#include "model/model_state.h"

namespace velk {

void simulate_reach_quality_qual2e_daily(ModelState&) {
  // Does nothing yet.
}

void simulate_reach_quality_qual2e_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
