// The daily walk over the command table: dispatch by code, the totals step
// after the commands that take it, and the order of the table as the order of
// execution.
#include <gtest/gtest.h>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"
#include "run/routing_commands.h"

namespace velk {
namespace {

namespace v = routed_vars;

class CommandWalk : public testing::RoutingTest {};

// An add above the record that fills its input reads the record's previous day.
TEST_F(CommandWalk, AReaderAboveItsWriterReadsThePreviousDay) {
  command(command_code::add, 3, 1, 2);
  command(command_code::constant_record, 1, 1);
  s.point_source_record.constant_water_m3(1) = 50;
  run_routing_commands(s);
  EXPECT_EQ(load(v::water_m3, 3), 0);
  EXPECT_EQ(load(v::water_m3, 1), 50);
  run_routing_commands(s);
  EXPECT_EQ(load(v::water_m3, 3), 50);
  EXPECT_EQ(s.hydrograph_store.run_totals(1, 3), 50);
  EXPECT_EQ(s.hydrograph_store.run_totals(1, 1), 100);
}

TEST_F(CommandWalk, AnEndLineStopsTheDaysRouting) {
  command(command_code::constant_record, 1, 1);
  command(command_code::end, 0, 0);
  command(command_code::add, 2, 1, 1);
  s.point_source_record.constant_water_m3(1) = 5;
  run_routing_commands(s);
  EXPECT_EQ(load(v::water_m3, 2), 0);
  EXPECT_EQ(s.current_objects.command_index, 2);
  EXPECT_EQ(s.current_command.icode, command_code::end);
}

TEST_F(CommandWalk, CommandsWithoutATotalsStepLeaveTheTotalsAlone) {
  for (int code : {command_code::transfer, command_code::save, command_code::aeration_structure,
                   command_code::save_concentrations, 15, 16, 19, -1}) {
    // The aeration line copies its source into location 2: here the location itself.
    command(code, 2, code == command_code::aeration_structure ? 2 : 1);
  }
  load(v::water_m3, 2) = 9;
  s.units.open_output(save_file_unit(1), path("save1.dat"));
  s.simulation_clock.year_index = 1;
  s.run_control.skip_years = 1;  // the concentration save does nothing
  run_routing_commands(s);
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(s.hydrograph_store.run_totals(t, 2), 0);
  EXPECT_EQ(load(v::water_m3, 2), 9);
}

}  // namespace
}  // namespace velk
