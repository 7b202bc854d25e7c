#include "routing/routing_commands.h"

#include "land/land_phase_driver.h"
#include "model/model_state.h"

namespace velk {

namespace {

// Loads the fields of command line k into the command being executed.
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

}  // namespace

void run_routing_commands(ModelState& s) {
  const std::int32_t lines = s.model_dimensions.command_line_count;
  s.current_objects.command_index = 0;
  for (std::int32_t k = 1; k <= lines; ++k) {
    s.current_objects.command_index = k;
    load_current_command(s, k);
    const std::int32_t code = s.current_command.icode;
    if (code == command_code::end) break;
    switch (code) {
      case command_code::subbasin:
        if (s.basin_parameters.skip_land_phase == 0) simulate_subbasin_land_phase(s);
        break;
      default:
        // The other commands carry the loads downstream; not yet executed.
        break;
    }
  }
}

}  // namespace velk
