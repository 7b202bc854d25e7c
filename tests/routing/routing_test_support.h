// A small state for the routing command tests, with helpers that write a
// command line, fill a location and make scratch files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/small_state.h"
#include "model/state/hydrograph_store.h"
#include "model/state/routing_command.h"

namespace velk::testing {

// A test either queues lines with command() and runs the whole walk, or passes the number
// command() returns to current() and calls one routing command directly.
class RoutingTest : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state;
  // Refers to the object state owns, so state has to stay declared first: members are initialised
  // in declaration order.
  ModelState& s;
  std::filesystem::path dir;

  explicit RoutingTest(SmallDimensions d = {.steps_per_day = 0, .command_lines = 8})
      : state(small_state(d)), s(*state) {
    s.model_dimensions.command_line_count = 0;
    s.run_control.time_step_hours = 1;
    s.run_control.simulation_years = 1;
    s.run_control.last_day = 365;
    s.simulation_clock.year_index = 1;
    s.simulation_clock.calendar_year = 2000;
    s.simulation_clock.day = 1;
    s.simulation_clock.year_first_day = 1;
    s.simulation_clock.month = 1;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together give each test its own directory, so equal file names such as
    // conc2.dat don't collide.
    dir = std::filesystem::path(::testing::TempDir()) /
          (std::string("velk_routing_") + info->test_suite_name() + "_" + info->name());
    // Clears what an interrupted earlier run may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~RoutingTest() override {
    // Files are closed before their directory goes, since some platforms refuse to delete open
    // files.
    s.units.close_all();
    std::filesystem::remove_all(dir);
  }

  // Appends a command line; returns its number.
  std::int32_t command(int code, std::int32_t ic, std::int32_t inum1, std::int32_t inum2 = 0,
                       double real_value = 0) {
    // Counts up before use, as lines are numbered from 1; inum3 is not written here.
    const std::int32_t k = ++s.model_dimensions.command_line_count;
    s.routing_command.icode(k) = code;
    s.routing_command.ic(k) = ic;
    s.routing_command.inum1(k) = inum1;
    s.routing_command.inum2(k) = inum2;
    s.routing_command.real_value(k) = real_value;
    return k;
  }
  // Makes line k the command being executed.
  void current(std::int32_t k) {
    // Copies the values, so later edits to line k need another call.
    current_command& c = s.current_command;
    c.icode = s.routing_command.icode(k);
    c.ic = s.routing_command.ic(k);
    c.inum1 = s.routing_command.inum1(k);
    c.inum2 = s.routing_command.inum2(k);
    c.inum3 = s.routing_command.inum3(k);
    c.real_value = s.routing_command.real_value(k);
  }
  double& load(int column, std::int32_t location) {
    return s.hydrograph_store.loads(column, location);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
  }
  std::string read_file(const std::string& name) const {
    // A file that can't be opened reads as an empty string; close the output units first, or
    // buffered rows may be absent.
    std::ifstream in(path(name));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

}  // namespace velk::testing
