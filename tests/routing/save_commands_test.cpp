// The save commands: sub-daily rows and the concentration rows, which read a
// copy of the location's day.
#include "routing/save_commands.h"

#include <gtest/gtest.h>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

class SaveSubdaily : public testing::RoutingTest {
 protected:
  SaveSubdaily() : RoutingTest({.steps_per_day = 2, .command_lines = 4}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 720;
    s.simulation_clock.day_of_year = 12;
    s.simulation_clock.calendar_year = 2003;
    Table<double, 3>& step = s.hydrograph_store.step_loads;
    step(v::water_m3, 2, 1) = 43200;
    step(v::sediment_t, 2, 1) = 0.25;
    step(v::water_m3, 2, 2) = 0.0005;  // too little water for a concentration
  }
};

TEST_F(SaveSubdaily, StepRowsAreNumberedFromZero) {
  s.units.open_output(save_file_unit(3), path("save3.dat"));
  current(command(command_code::save, 2, 3, 1));
  save_hydrograph(s);
  s.units.close_all();
  const std::string text = read_file("save3.dat");
  EXPECT_EQ(text.substr(0, 13), "  12 2003  0 ");
  EXPECT_EQ(text.substr(13, 12), "0.43200E+05 ");
  const std::size_t second = text.find('\n') + 1;
  EXPECT_EQ(text.substr(second, 13), "  12 2003  1 ");
}

TEST_F(SaveSubdaily, StepConcentrationsSkipStepsWithoutWater) {
  s.units.open_output(concentration_file_unit(2), path("conc2.dat"));
  current(command(command_code::save_concentrations, 2, 2, 1));
  save_concentrations(s);
  s.units.close_all();
  // 43200 m3 in 720 minutes is 1 m3/s; 0.25 t in 43200 m3 is 5.787 mg/L.
  EXPECT_EQ(read_file("conc2.dat"), " 2003   12    0  0.100E+01  0.579E+01\n");
}

// In a sub-daily run the daily concentration row is made from the steps, and
// the location keeps its own day values.
TEST_F(SaveSubdaily, DailyConcentrationsWorkOnACopyOfTheLocation) {
  s.units.open_output(concentration_file_unit(2), path("conc2.dat"));
  load(v::water_m3, 2) = 7;
  load(v::sediment_t, 2) = 3;
  current(command(command_code::save_concentrations, 2, 2, 0));
  save_concentrations(s);
  s.units.close_all();
  EXPECT_EQ(load(v::water_m3, 2), 7);
  EXPECT_EQ(load(v::sediment_t, 2), 3);
  const std::string text = read_file("conc2.dat");
  // 43200.0005 m3 over the day: 0.5 m3/s.
  EXPECT_EQ(text.substr(0, 39), " 2003   12      0  0.500E+00  0.579E+01");
}

TEST_F(SaveSubdaily, AConcentrationFileOutsideItsRangeGetsNothing) {
  current(command(command_code::save_concentrations, 2, 51, 0));
  EXPECT_NO_THROW(save_concentrations(s));
}

}  // namespace
}  // namespace velk
