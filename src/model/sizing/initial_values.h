// The initial-value passes: every field of the state gets its start value
// before any input is read. allocate_model_arrays runs them in this order.
#pragma once

namespace velk {

struct ModelState;

// Declared start values of every field; the sizing values of the
// landscape-routing flag, operation slots and plantings give way to their
// run-time values.
void zero_state_part1(ModelState& state);
void zero_state_part3(ModelState& state);
void zero_state_part2(ModelState& state);
// Calendar tables and the run-time counts.
void init_calendar_and_run_scalars(ModelState& state);
void zero_state_part4(ModelState& state);

}  // namespace velk
