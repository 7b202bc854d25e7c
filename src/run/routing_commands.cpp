/*
 * Walks the day's command table from its first line until the end code or the last line. Each line
 * is copied into current_command, and its code then selects the land phase, routing, record or
 * transfer step to run. Neighbouring subbasin lines go to the block runner together when there is
 * more than one thread and no observer records the land phase. The table is only read here: a
 * command that alters a field alters the copy.
 */
#include "run/routing_commands.h"

#include "core/land_phase_trace.h"
#include "land/land_phase_driver.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
#include "routing/aeration.h"
#include "routing/hydrograph_operations.h"
#include "routing/inlet_records.h"
#include "routing/landscape_unit_commands.h"
#include "routing/landscape_unit_routing.h"
#include "routing/reach_routing.h"
#include "routing/reservoir_routing.h"
#include "routing/save_commands.h"
#include "routing/storage_structures.h"
#include "routing/transfer.h"
#include "run/subbasin_threads.h"

namespace velk {

// Does not set command_index; the caller sets it beside this call, as both must name the same
// line.
void load_current_command(ModelState& s, std::int32_t k) {
  const routing_command& rc = s.routing_command;
  current_command& cc = s.current_command;
  cc.icode = rc.icode(k);
  cc.ic = rc.ic(k);
  cc.inum1 = rc.inum1(k);
  cc.inum2 = rc.inum2(k);
  cc.inum3 = rc.inum3(k);
  cc.real_value = rc.real_value(k);
  cc.code_field = rc.code_field(k);
  cc.window_slot = rc.window_slot(k);
  cc.flag_1 = rc.flag_1(k);
  cc.flag_2 = rc.flag_2(k);
  cc.flag_3 = rc.flag_3(k);
}

// Leaves the sub-daily output to the caller, because worker threads also run this and their output
// must wait for its turn in line order.
void run_subbasin_command(ModelState& s) {
  simulate_subbasin_land_phase(s);
  const std::int32_t subbasin = s.current_command.inum1;
  if (s.subbasin_state.landscape_routing_option(subbasin) > 0) {
    VELK_LAND_PROCESS(run_landscape_unit_commands, s, subbasin);
  }
}

namespace {

void totals_and_flow_output(ModelState& s) {
  accumulate_hydrograph_totals(s);
  write_subdaily_hydrograph_output(s);
}

}  // namespace

// Expects current_command to be loaded already. Only the end code gives false; an unknown code
// gives true, so the walk goes on after it.
bool execute_routing_command(ModelState& s) {
  switch (s.current_command.icode) {
    case command_code::end:
      return false;
    case command_code::subbasin:
      // The land phase adds to the location's running totals itself.
      if (s.basin_parameters.skip_land_phase == 0) {
        run_subbasin_command(s);
        write_subdaily_hydrograph_output(s);
      }
      break;
    case command_code::route:
      VELK_LAND_PROCESS(route_reach, s);
      // The in-reach storage structures of the reach act on the sub-daily
      // steps of its output location, the staged one first.
      if (s.reach_storage_structure.enabled(s.current_command.inum1) == 1) {
        VELK_LAND_PROCESS(simulate_reach_storage_structure, s);
      }
      if (s.reach_trapezoid_structure.enabled(s.current_command.inum1) == 1) {
        VELK_LAND_PROCESS(simulate_reach_trapezoid_storage_structure, s);
      }
      // What the structures hold back or release changes the day as well.
      if (s.reach_storage_structure.enabled(s.current_command.inum1) == 1 ||
          s.reach_trapezoid_structure.enabled(s.current_command.inum1) == 1) {
        // Must come before the totals, which would otherwise count the day as it was before the
        // structures changed its steps.
        sum_steps_into_day(s, s.current_command.ic, false);
      }
      totals_and_flow_output(s);
      break;
    case command_code::reservoir:
      VELK_LAND_PROCESS(route_reservoir, s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::add:
      add_hydrographs(s);
      totals_and_flow_output(s);
      break;
    case command_code::subdaily_record:
      load_subdaily_records(s);
      totals_and_flow_output(s);
      break;
    case command_code::monthly_record:
      load_monthly_records(s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::annual_record:
      load_annual_records(s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::save:
      save_hydrograph(s);
      break;
    case command_code::daily_record:
      load_daily_records(s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::constant_record:
      load_constant_records(s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::dated_record:
      // Adds nothing to the running totals at this point, unlike the other record commands.
      load_dated_event_records(s);
      break;
    case command_code::aeration_structure:
      aerate_at_structure(s);
      break;
    case command_code::landscape_unit:
      VELK_LAND_PROCESS(aggregate_landscape_unit, s);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::landscape_unit_routing:
      // Routing lines never add the inflow's third flow component to the run-on.
      s.current_command.flag_3 = 1;
      // The flag was set in the copy of the line only, so the next load brings back the table's
      // own value.
      VELK_LAND_PROCESS(route_landscape_unit, s, s.current_command.inum1);
      accumulate_hydrograph_totals(s);
      break;
    case command_code::save_concentrations:
      // With skip_years = 2 nothing is saved until year_index reaches 3.
      if (s.simulation_clock.year_index > s.run_control.skip_years) save_concentrations(s);
      break;
    case command_code::transfer:
      transfer_water(s);
      break;
    default:
      // Other codes are passed over.
      break;
  }
  return true;
}

void run_routing_commands(ModelState& s) {
  const std::int32_t lines = s.model_dimensions.command_line_count;
  s.current_objects.command_index = 0;
  const routing_command& rc = s.routing_command;
  for (std::int32_t k = 1; k <= lines; ++k) {
    // Consecutive subbasin commands form a block whose land phases may run
    // side by side; any other command ends it.
    if (rc.icode(k) == command_code::subbasin && s.basin_parameters.skip_land_phase == 0 &&
        s.thread_count > 1 && land_phase_trace.record == nullptr) {
      std::int32_t last = k;
      while (last < lines && rc.icode(last + 1) == command_code::subbasin) ++last;
      if (last > k) {
        run_subbasin_block(s, k, last);
        k = last;
        continue;
      }
    }
    s.current_objects.command_index = k;
    load_current_command(s, k);
    // An observer that stands in for the command runs it itself.
    if (trace_land_phase_call("execute_routing_command")) {
      // The command's own result is not available on this path, so the end code is looked for
      // here; without this the walk would go on past the end line.
      if (s.current_command.icode == command_code::end) break;
      continue;
    }
    if (!execute_routing_command(s)) break;
  }
}

}  // namespace velk
