#include "routing/instream_quality_option2.h"

#include "model/model_state.h"

namespace velk {

void simulate_reach_quality_option2_daily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
