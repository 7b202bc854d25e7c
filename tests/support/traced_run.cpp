/*
 * Runs the model in-process under a global observer and relies on a local guard to undo the global
 * changes on return or exception.
 */
#include "support/traced_run.h"

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "run/main_program.h"

namespace velk::testing {

void run_model_traced(ModelState& s, LandPhaseTrace trace) {
  struct Cleared {
    ~Cleared() {
      land_phase_trace = {};
      if (capturing) (void)::testing::internal::GetCapturedStdout();
    }
    bool capturing = false;
  } cleared;
  land_phase_trace = trace;
  ::testing::internal::CaptureStdout();
  // Set only once capture has begun, so the guard never ends a capture that was not started.
  cleared.capturing = true;
  main_program(s);
}

}  // namespace velk::testing
