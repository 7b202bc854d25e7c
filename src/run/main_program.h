// The program: start-up, the fixed sequence of stages, and the end marker.
#pragma once

namespace velk {

struct ModelState;

// Sets flush-to-zero and denormals-are-zero for the whole run.
void set_floating_point_mode();

// Runs the whole sequence in the working directory on a state created by the
// caller; throws on a failure.
void main_program(ModelState& state);

// Entry point: runs main_program and maps failures to the exit status. A
// FileLayerError prints "velk: error: FILE line N: WHAT" to standard error and
// returns 2 without writing "fin.fin".
int run_velk();

}  // namespace velk
