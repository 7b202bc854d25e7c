/*
 * Gives the state its start values and then sets the few dimensions and counts that differ; the
 * overrides in zero_state_part1 come after set_start_values so that they have the last word.
 */
#include "run/initial_values.h"

#include "model/model_state.h"

namespace velk {

void zero_state_part1(ModelState& state) {
  state.set_start_values();
  model_dimensions& dims = state.model_dimensions;
  dims.landscape_routing_flag = 0;
  dims.mgt_record_dim = 1;
  dims.planting_dim = 1;
}

void zero_state_part3(ModelState&) {}

void zero_state_part2(ModelState&) {}

void init_calendar_and_run_scalars(ModelState& state) {
  // The month tables take their declared start values in zero_state_part1.
  model_dimensions& dims = state.model_dimensions;
  dims.hru_count = 0;
  dims.subbasin_count = 0;
  dims.route_command_count = 0;
  dims.reservoir_command_count = 0;
  dims.steps_per_day = 0;
  // init_hrus_before_simulation replaces this 1 with the sum of the pesticide marks.
  dims.pesticides_in_use = 1;
}

void zero_state_part4(ModelState&) {}

}  // namespace velk
