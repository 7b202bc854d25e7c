// Test support: a whole run of the model in this process with a land-phase
// observer set.
#pragma once

#include "core/land_phase_trace.h"

namespace velk {
struct ModelState;
}

namespace velk::testing {

// Runs the model on the inputs of the working directory with `trace` as the
// land-phase observer, its console text captured and dropped; the observer is
// cleared afterwards, also when the run ends with an error.
void run_model_traced(ModelState& s, LandPhaseTrace trace);

}  // namespace velk::testing
