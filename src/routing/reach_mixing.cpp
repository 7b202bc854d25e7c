#include "routing/reach_mixing.h"

#include "model/model_state.h"

namespace velk {

void mix_reach_quality_daily(ModelState&) {
  // Does nothing yet.
}

void mix_reach_quality_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
