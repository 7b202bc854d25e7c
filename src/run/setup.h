// Set-up before the simulation, the run-start state of repeated runs and the run balances.
#pragma once

namespace velk {

struct ModelState;

// Completes every HRU and subbasin before the first day.
void init_hrus_before_simulation(ModelState& s);
// Saves the run-start state before the first of several runs.
void save_run_start_state(ModelState& s);
// Restores the run-start state before a later run.
void restore_run_start_state(ModelState& s);
// Closes the water, pond and reservoir budgets of the run.
void compute_end_of_run_balances(ModelState& s);

}  // namespace velk
