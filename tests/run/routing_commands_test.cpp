// The daily walk of the routing command table: from the first line to the end
// code, each subbasin command runs the land phase of its subbasin into its
// storage location.
#include "run/routing_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "land/land_phase_fixture.h"
#include "model/state/routing_command.h"

namespace velk {
namespace {

class RoutingCommands : public testing::LandPhaseTest {
 protected:
  std::vector<std::int32_t> subbasins_run;

  RoutingCommands() {
    s.simulation_clock.month = 1;  // the route command reads the month's water use
    add(command_code::subbasin, 2, 2);
    add(command_code::route, 3, 1);
    add(command_code::subbasin, 1, 1);
    add(command_code::add, 4, 3);
    add(command_code::end, 0, 0);
    add(command_code::subbasin, 5, 1);  // after the end line: never run
    stand_ins["pump_retention_irrigation_basins"] = [this] {
      subbasins_run.push_back(s.current_command.inum1);
    };
  }

  // The processes called, without the walk's own call of each command.
  std::vector<std::string> processes() const {
    std::vector<std::string> p;
    for (const std::string& c : calls) {
      if (c != "execute_routing_command") p.push_back(c);
    }
    return p;
  }

  void add(int code, std::int32_t location, std::int32_t number) {
    const std::int32_t k = ++s.model_dimensions.command_line_count;
    s.routing_command.icode(k) = code;
    s.routing_command.ic(k) = location;
    s.routing_command.inum1(k) = number;
    s.routing_command.inum2(k) = number;  // the second input or inflow location
  }
};

TEST_F(RoutingCommands, SubbasinCommandsRunTheirLandPhaseInCommandOrderUpToTheEnd) {
  // The aquifer step stands aside so that the return flows set here are the yield.
  stand_ins["balance_shallow_aquifer"] = [] {};
  s.hru_state.GW_Q(1) = 1;  // HRU 1 yields 1 mm, HRU 2 nothing
  s.hru_state.GW_Q(3) = 2;
  run_routing_commands(s);
  EXPECT_EQ(subbasins_run, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(count("accumulate_hru_into_subbasin_daily"), 3);
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  EXPECT_DOUBLE_EQ(loads(routed_vars::water_m3, 2), 10 * 100 * 2.0);
  EXPECT_DOUBLE_EQ(loads(routed_vars::water_m3, 1), 10 * 100 * 0.4);
  EXPECT_EQ(loads(routed_vars::water_m3, 5), 0);
}

TEST_F(RoutingCommands, TheCommandBeingExecutedHoldsEveryFieldOfItsLine) {
  routing_command& rc = s.routing_command;
  rc.inum2(3) = 4;
  rc.inum3(3) = 5;
  rc.real_value(3) = 0.25;
  rc.code_field(3) = 6;
  rc.window_slot(3) = 7;
  rc.flag_1(3) = 1;
  rc.flag_3(3) = 1;
  struct Seen {
    std::int32_t icode, ic, inum1, inum2, inum3, code_field, window_slot, flag_1, flag_2, flag_3;
    double real_value;
  } seen{};
  std::int32_t line = 0;
  stand_ins["pump_retention_irrigation_basins"] = [&] {
    const current_command& c = s.current_command;
    seen = {c.icode,       c.ic,     c.inum1,  c.inum2,  c.inum3,     c.code_field,
            c.window_slot, c.flag_1, c.flag_2, c.flag_3, c.real_value};
    line = s.current_objects.command_index;
  };
  run_routing_commands(s);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(seen.icode, command_code::subbasin);
  EXPECT_EQ(seen.ic, 1);
  EXPECT_EQ(seen.inum1, 1);
  EXPECT_EQ(seen.inum2, 4);
  EXPECT_EQ(seen.inum3, 5);
  EXPECT_EQ(seen.real_value, 0.25);
  EXPECT_EQ(seen.code_field, 6);
  EXPECT_EQ(seen.window_slot, 7);
  EXPECT_EQ(seen.flag_1, 1);
  EXPECT_EQ(seen.flag_2, 0);
  EXPECT_EQ(seen.flag_3, 1);
}

TEST_F(RoutingCommands, SkippingTheLandPhaseRunsNoHru) {
  s.basin_parameters.skip_land_phase = 1;
  run_routing_commands(s);
  // Only the route command runs.
  EXPECT_EQ(processes(), (std::vector<std::string>{"route_reach"}));
}

TEST_F(RoutingCommands, EnabledStructuresFollowTheRouteOfTheirReach) {
  s.basin_parameters.skip_land_phase = 1;
  struct Case {
    std::int32_t staged, trapezoid;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, 0, {"route_reach"}},
      {1, 0, {"route_reach", "simulate_reach_storage_structure"}},
      {0, 1, {"route_reach", "simulate_reach_trapezoid_storage_structure"}},
      {1,
       1,
       {"route_reach", "simulate_reach_storage_structure",
        "simulate_reach_trapezoid_storage_structure"}},
  };
  for (const Case& c : cases) {
    s.reach_storage_structure.enabled(1) = c.staged;
    s.reach_trapezoid_structure.enabled(1) = c.trapezoid;
    calls.clear();
    run_routing_commands(s);
    EXPECT_EQ(processes(), c.calls);
  }
}

TEST_F(RoutingCommands, AnEmptyTableRunsNothing) {
  s.model_dimensions.command_line_count = 0;
  run_routing_commands(s);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velk
