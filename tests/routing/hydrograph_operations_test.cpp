// The add command, the running totals and the sub-daily water rows.
#include "routing/hydrograph_operations.h"

#include <gtest/gtest.h>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

class AddCommand : public testing::RoutingTest {};

// Inputs a and b go to locations 1 and 2, and the last three values are what location 3 must hold
// after the add. bact stands for bact_p; the test loads bact_lp with twice that value and expects
// twice the result.
struct AddCase {
  const char* what;
  double water_a, temp_a, bact_a, water_b, temp_b, bact_b;
  double water, temp, bact;
};

TEST_F(AddCommand, WaterIsSummedAndTemperatureAndBacteriaAreFlowWeighted) {
  // The cases share one state, so location 3 still holds the previous result when the next case
  // starts. The last case relies on this: the 17.5 degrees and 5 bacteria left by the 1 and 3 m3
  // case must go back to 0 when the water sum of -4 is cut to 0.
  const AddCase cases[] = {
      {"two inputs of 0.05 m3: at the threshold, no weighting", 0.05, 10, 5, 0.05, 20, 7, 0.1, 0,
       0},
      {"one input dry", 0, 30, 9, 10, 12, 4, 10, 12, 4},
      {"1 and 3 m3", 1, 10, 8, 3, 20, 4, 4, (10 * 1 + 20 * 3) / 4.0, (8 * 1 + 4 * 3) / 4.0},
      {"a negative sum is not kept", -5, 0, 0, 1, 0, 0, 0, 0, 0},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first number is the output location, the next two are the inputs.
    current(command(command_code::add, 3, 1, 2));
    load(v::water_m3, 1) = c.water_a;
    load(v::water_temp_degc, 1) = c.temp_a;
    load(v::bact_p, 1) = c.bact_a;
    // Doubling keeps the two bacteria columns apart: an add that read one for the other would miss
    // the expected value by a factor of two.
    load(v::bact_lp, 1) = 2 * c.bact_a;
    load(v::water_m3, 2) = c.water_b;
    load(v::water_temp_degc, 2) = c.temp_b;
    load(v::bact_p, 2) = c.bact_b;
    load(v::bact_lp, 2) = 2 * c.bact_b;
    // Plain loads are summed whatever the water does, even in the near-dry and negative cases.
    // cmetal3_kg is set on input 1 alone and gravel_t on input 2 alone, so losing either input's
    // share shows.
    load(v::sediment_t, 1) = 1.5;
    load(v::sediment_t, 2) = 2.5;
    load(v::cmetal3_kg, 1) = 1;
    load(v::gravel_t, 2) = 4;
    add_hydrographs(s);
    EXPECT_DOUBLE_EQ(load(v::water_m3, 3), c.water);
    EXPECT_DOUBLE_EQ(load(v::water_temp_degc, 3), c.temp);
    EXPECT_DOUBLE_EQ(load(v::bact_p, 3), c.bact);
    EXPECT_DOUBLE_EQ(load(v::bact_lp, 3), 2 * c.bact);
    EXPECT_DOUBLE_EQ(load(v::sediment_t, 3), 4);
    EXPECT_DOUBLE_EQ(load(v::cmetal3_kg, 3), 1);
    EXPECT_DOUBLE_EQ(load(v::gravel_t, 3), 4);
  }
}

TEST_F(AddCommand, SaltsAndFlowComponentsOfTheInputsAreUsedUpTheOtherColumnsStay) {
  current(command(command_code::add, 3, 1, 2));
  // Each column gets its own number, offset by 100 in the second input, so a value taken from a
  // wrong column or location cannot match.
  for (int c = 1; c <= v::count; ++c) {
    load(c, 1) = c;
    load(c, 2) = 100 + c;
  }
  add_hydrographs(s);
  for (int c = 1; c <= v::count; ++c) {
    SCOPED_TRACE(c);
    // The test leans on the column order: those from surq_m3 to the last are zeroed in both inputs
    // once added, and those before it keep their values. A column inserted on the wrong side of
    // surq_m3 changes which rule applies to it.
    const bool used_up = c >= v::surq_m3;
    EXPECT_EQ(load(c, 1), used_up ? 0 : c);
    EXPECT_EQ(load(c, 2), used_up ? 0 : 100 + c);
  }
  // Column c holds c in one input and 100 + c in the other, so the output must be 2c + 100. This
  // also shows that the sum is taken before the inputs are zeroed.
  EXPECT_DOUBLE_EQ(load(v::salt1, 3), v::salt1 + 100 + v::salt1);
  EXPECT_DOUBLE_EQ(load(v::surq_m3, 3), v::surq_m3 + 100 + v::surq_m3);
}

// An add whose output is one of its inputs counts that input: the result is
// the sum of both, not the other input alone.
TEST_F(AddCommand, AnOutputThatIsAlsoAnInputKeepsThatInput) {
  current(command(command_code::add, 1, 1, 2));
  load(v::water_m3, 1) = 4;
  load(v::no3_kg, 1) = 2;
  load(v::salt3, 1) = 1;
  load(v::water_m3, 2) = 6;
  load(v::no3_kg, 2) = 3;
  load(v::salt3, 2) = 2;
  add_hydrographs(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 1), 10);
  EXPECT_DOUBLE_EQ(load(v::no3_kg, 1), 5);
  EXPECT_DOUBLE_EQ(load(v::salt3, 1), 3);  // the result keeps its salts
  // Input 2 is still used up here; only the location that doubles as the output is spared the
  // zeroing.
  EXPECT_EQ(load(v::salt3, 2), 0);
}

class AddCommandSubdaily : public testing::RoutingTest {
 protected:
  AddCommandSubdaily() : RoutingTest({.steps_per_day = 2, .command_lines = 4}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
  }
};

// Step temperature and bacteria are weighted by the step water, as the day's are.
TEST_F(AddCommandSubdaily, StepValuesAreWeightedOrSummedAsTheDayValues) {
  current(command(command_code::add, 3, 1, 2));
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  Table<double, 3>& ring = s.hydrograph_store.step_flow_ring;
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  // Step 2 gets 0.05 + 0.05 = 0.1 m3, which is not enough for weighting. The step temperature then
  // stays at this 99, while the step bacteria become 0 despite the 6 in input 1. The day's
  // temperature differs: it is set to 0 in that situation.
  step(v::water_temp_degc, 3, 2) = 99;  // kept where both inputs are (nearly) dry
  step(v::water_m3, 1, 1) = 1;
  step(v::water_temp_degc, 1, 1) = 10;
  step(v::bact_p, 1, 1) = 8;
  step(v::water_m3, 2, 1) = 3;
  step(v::water_temp_degc, 2, 1) = 20;
  step(v::bact_p, 2, 1) = 4;
  step(v::sediment_t, 1, 1) = 1;
  step(v::sediment_t, 2, 1) = 2;
  step(v::water_m3, 1, 2) = 0.05;
  step(v::water_m3, 2, 2) = 0.05;
  step(v::bact_p, 1, 2) = 6;
  // The ring is indexed by step, location and day slot, so the slot must come from the clock and
  // not from the day number itself. Its flows are summed like the water: 0.5 + 0.25 = 0.75.
  ring(1, 1, today) = 0.5;
  ring(1, 2, today) = 0.25;
  add_hydrographs(s);
  EXPECT_DOUBLE_EQ(step(v::water_m3, 3, 1), 4);
  EXPECT_DOUBLE_EQ(step(v::water_temp_degc, 3, 1), 17.5);
  EXPECT_DOUBLE_EQ(step(v::bact_p, 3, 1), 5);  // (8 x 1 + 4 x 3) / 4, not 12
  EXPECT_DOUBLE_EQ(step(v::sediment_t, 3, 1), 3);
  EXPECT_DOUBLE_EQ(step(v::water_m3, 3, 2), 0.1);
  EXPECT_EQ(step(v::water_temp_degc, 3, 2), 99);
  EXPECT_EQ(step(v::bact_p, 3, 2), 0);
  EXPECT_DOUBLE_EQ(ring(1, 3, today), 0.75);
}

// A step of an output that is also an input counts that input's own step
// values, the weighted ones included: (20 x 3 + 10 x 1) / 4 = 17.5 deg C and
// (4 x 3 + 8 x 1) / 4 = 5 bacteria, not values mixed with the sum.
TEST_F(AddCommandSubdaily, AStepOfAnOutputThatIsAlsoAnInputKeepsThatInput) {
  current(command(command_code::add, 1, 1, 2));
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  step(v::water_m3, 1, 1) = 1;
  step(v::water_temp_degc, 1, 1) = 10;
  step(v::bact_p, 1, 1) = 8;
  step(v::no3_kg, 1, 1) = 2;
  step(v::water_m3, 2, 1) = 3;
  step(v::water_temp_degc, 2, 1) = 20;
  step(v::bact_p, 2, 1) = 4;
  step(v::no3_kg, 2, 1) = 3;
  add_hydrographs(s);
  EXPECT_DOUBLE_EQ(step(v::water_m3, 1, 1), 4);
  EXPECT_DOUBLE_EQ(step(v::water_temp_degc, 1, 1), 17.5);
  EXPECT_DOUBLE_EQ(step(v::bact_p, 1, 1), 5);
  EXPECT_DOUBLE_EQ(step(v::no3_kg, 1, 1), 5);
  // The step water of the second input is not used up by the add.
  EXPECT_EQ(step(v::water_m3, 2, 1), 3);
}

class RunningTotals : public testing::RoutingTest {};

TEST_F(RunningTotals, EightValuesOfTheLocationGrowOnEveryCall) {
  current(command(command_code::add, 2, 1, 1));
  // With each column holding its own number, a total reveals which column feeds it.
  for (int c = 1; c <= v::count; ++c) load(c, 2) = c;
  accumulate_hydrograph_totals(s);
  accumulate_hydrograph_totals(s);
  // These are column numbers: totals 1 to 6 take columns 2 to 7, totals 7 and 8 take columns 11
  // and 12. Two calls on unchanged loads must give double, e.g. 2 x 11 = 22 for total 7.
  const double expected[] = {2, 3, 4, 5, 6, 7, 11, 12};
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(s.hydrograph_store.run_totals(t, 2), 2 * expected[t - 1]);
}

class HourlyFlowRows : public testing::RoutingTest {
 protected:
  // Twelve command lines leave room for location 11, whose two-digit number fills the location
  // column of the rows.
  HourlyFlowRows() : RoutingTest({.steps_per_day = 2, .command_lines = 12}) {
    s.units.open_output(hourly_flow_output_unit, path("hourq.out"));
    s.run_control.hourly_output = 1;
    // One skipped year means that year index 1 prints nothing and index 2 is the first to print.
    s.run_control.skip_years = 1;
    s.simulation_clock.calendar_year = 2001;
    s.simulation_clock.day = 45;
    current(command(command_code::add, 11, 1, 2));
    s.hydrograph_store.step_loads(v::water_m3, 11, 1) = 1234.5;
    s.hydrograph_store.step_loads(v::water_m3, 11, 2) = 0;
  }
};

TEST_F(HourlyFlowRows, OneRowPerStepOnlyInPrintedYears) {
  s.simulation_clock.year_index = 1;
  write_subdaily_hydrograph_output(s);
  s.simulation_clock.year_index = 2;
  write_subdaily_hydrograph_output(s);
  // The unit is closed before the file is read back, so that the rows written are complete on
  // disk.
  s.units.close(hourly_flow_output_unit);
  // The columns are calendar year, day, step, location and step water. The number has no digit
  // before the point, so 1234.5 becomes .12345E+04, and a dry step still gets its row. Two rows in
  // all means the call in year 1 wrote none.
  EXPECT_EQ(read_file("hourq.out"),
            "  2001    45     1    11 .12345E+04\n"
            "  2001    45     2    11 .00000E+00\n");
}

TEST_F(HourlyFlowRows, NoRowsWhenTheSwitchIsOff) {
  // Year index 2 would print, so only the switch can be what holds the rows back.
  s.simulation_clock.year_index = 2;
  s.run_control.hourly_output = 0;
  write_subdaily_hydrograph_output(s);
  s.units.close(hourly_flow_output_unit);
  EXPECT_EQ(read_file("hourq.out"), "");
}

}  // namespace
}  // namespace velk
