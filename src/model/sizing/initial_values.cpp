#include "model/sizing/initial_values.h"

#include "model/rules/hru_table_rules.h"
#include "model/state/model_state.h"

// Every field, table or scalar, takes its start value from its declaration (0,
// blank, or the declared start), so a field added to a record joins the passes
// by its declaration alone; the fields declared preset (the sub-daily step
// length of the sizing pass, the program banner) keep theirs. The passes below
// add what a declaration cannot hold: the fixed soil heat grid and the effects
// on model_dimensions.

namespace velk {

void zero_state_part1(ModelState& state) {
  state.set_start_values();

  model_dimensions& dims = state.model_dimensions;
  dims.landscape_routing_flag = 0;
  dims.mgt_record_dim = 1;
  dims.planting_dim = 1;
}

void zero_state_part3(ModelState& state) {
  set_soil_heat_grid(state.soil_heat_grid);
}

void zero_state_part2(ModelState&) {
  // Every field of this group takes its declared start value in
  // zero_state_part1 (the practice factors and the precipitation amount
  // factors start at 1 by their declarations).
}

void init_calendar_and_run_scalars(ModelState& state) {
  // The month tables and the run scalars take their declared start values in
  // zero_state_part1; the readers fill the scalars again.
  model_dimensions& dims = state.model_dimensions;
  dims.hru_count = 0;
  dims.subbasin_count = 0;
  dims.route_command_count = 0;
  dims.reservoir_command_count = 0;
  dims.steps_per_day = 0;
  dims.pesticides_in_use = 1;
}

void zero_state_part4(ModelState&) {
  // The unit-hydrograph type and gamma shape start at 1 by their declarations.
}

}  // namespace velk
