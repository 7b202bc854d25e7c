// The record commands: constant, monthly, daily, dated and sub-daily loads
// put into a storage location.
#include "routing/inlet_records.h"

#include <gtest/gtest.h>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

// With 24 steps a day each step lasts one hour, so a step's volume in m3 divided by 3600 s gives
// the flow in m3/s that the ring is expected to hold.
class RecordsSubdaily : public testing::RoutingTest {
 protected:
  RecordsSubdaily() : RoutingTest({.steps_per_day = 24, .command_lines = 4}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
  }
};

TEST_F(RecordsSubdaily, AConstantRecordIsSplitEvenlyOverTheSteps) {
  // Each step gets 86400 / 24 = 3600 m3, which over 3600 s is 1 m3/s, and 48 / 24 = 2 kg of
  // nitrite.
  s.point_source_record.constant_water_m3(1) = 86400;
  s.point_source_record.constant_sed_t(1) = 1;
  s.point_source_record.constant_no2_kg(1) = 48;
  // A leftover in a constituent the record does not set: the pass k = 5 below would find 7 if the
  // loader only overwrote its own loads.
  s.hydrograph_store.step_loads(v::salt1, 2, 5) = 7;  // cleared
  current(command(command_code::constant_record, 2, 1));
  load_constant_records(s);
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  for (std::int32_t k = 1; k <= 24; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::water_m3, 2, k), 3600);
    EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::sediment_t, 2, k), 1.0 / 24);
    EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::no2_kg, 2, k), 2);
    // The steps carry sediment as a total only, whereas the day's load puts the whole tonne into
    // silt as well and leaves sand at 0.
    EXPECT_EQ(s.hydrograph_store.step_loads(v::silt_t, 2, k), 0);
    EXPECT_EQ(s.hydrograph_store.step_loads(v::salt1, 2, k), 0);
    EXPECT_DOUBLE_EQ(s.hydrograph_store.step_flow_ring(k, 2, today), 1);
  }
  EXPECT_DOUBLE_EQ(load(v::sediment_t, 2), 1);
  EXPECT_DOUBLE_EQ(load(v::silt_t, 2), 1);
  EXPECT_EQ(load(v::sand_t, 2), 0);
  EXPECT_EQ(load(v::water_temp_degc, 2), 0);
}

TEST_F(RecordsSubdaily, ASubdailyFileGivesOneLinePerStepAndTheDayIsTheirSum) {
  // Six empty header lines, matched by skip_lines(6) below; the two counts must change together or
  // the reader starts on the wrong line.
  std::string text(6, '\n');
  for (int k = 1; k <= 24; ++k) {
    // Water grows with the step, so a skipped or repeated line changes both the sum and the value
    // of a single step.
    text += "1 2000 " + std::to_string(k) + " " + std::to_string(k * 100) +
            " 0.5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  }
  write_file("sub.dat", text);
  s.units.open_input(record_file_unit(RecordFile::subdaily, 1), path("sub.dat")).skip_lines(6);
  current(command(command_code::subdaily_record, 2, 1));
  load_subdaily_records(s);
  // 100 + 200 + ... + 2400 = 100 x 300 = 30000 m3, and 24 x 0.5 = 12 t of sediment.
  EXPECT_DOUBLE_EQ(load(v::water_m3, 2), 100.0 * 24 * 25 / 2);
  EXPECT_DOUBLE_EQ(load(v::sediment_t, 2), 12);
  EXPECT_DOUBLE_EQ(load(v::silt_t, 2), 12);
  EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::water_m3, 2, 24), 2400);
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  EXPECT_DOUBLE_EQ(s.hydrograph_store.step_flow_ring(3, 2, today), 300.0 / 3600);
}

class InletRecords : public testing::RoutingTest {};

TEST_F(InletRecords, AMonthlyRecordTakesTheRowOfTheCurrentMonth) {
  // The last index is the month. The value is already a daily load: 31 arrives as 31 and is not
  // divided by the days of the month.
  s.point_source_record.monthly_water_m3(1, 1, 1) = 31;
  s.point_source_record.monthly_water_m3(1, 1, 2) = 28;
  current(command(command_code::monthly_record, 2, 1));
  s.simulation_clock.month = 1;
  load_monthly_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 31);
  s.simulation_clock.month = 2;
  load_monthly_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 28);
}

// One line of a daily file: day, year, water, 2 t of sediment, then zeros. The salts follow the
// last zero directly, so the text must begin with a space.
std::string daily_line(int day, int year, double water, const char* salts = "") {
  return std::to_string(day) + " " + std::to_string(year) + " " + std::to_string(water) +
         " 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" + salts + "\n";
}

TEST_F(InletRecords, ADailyFileIsSearchedForTheFirstDayThenReadLineByLine) {
  // The run starts on day 3, so the first call has to pass the lines with 10 and 20 and stop at
  // 30.
  s.simulation_clock.year_first_day = 3;
  s.simulation_clock.day = 3;
  write_file("d.dat", daily_line(1, 2000, 10) + daily_line(2, 2000, 20) + daily_line(3, 2000, 30) +
                          daily_line(4, 2000, 40));
  s.units.open_input(record_file_unit(RecordFile::daily, 1), path("d.dat"));
  current(command(command_code::daily_record, 2, 1));
  load_daily_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 30);
  EXPECT_EQ(load(v::silt_t, 2), 2);
  // The clock still stands at day 3, so 40 shows that later calls take the next line without
  // searching for a date.
  load_daily_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 40);
}

TEST_F(InletRecords, ADailyFileWithoutDatesIsUsedFromItsFirstLine) {
  // Day 0 of year 0 marks a line without a date, which no search could match.
  write_file("d.dat", daily_line(0, 0, 10) + daily_line(0, 0, 20));
  s.units.open_input(record_file_unit(RecordFile::daily, 1), path("d.dat"));
  current(command(command_code::daily_record, 2, 1));
  load_daily_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 10);
  load_daily_records(s);
  EXPECT_EQ(load(v::water_m3, 2), 20);
  EXPECT_THROW(load_daily_records(s), FileLayerError);  // the file ended before the run
}

TEST_F(InletRecords, DailySaltConcentrationsBecomeKilograms) {
  s.point_source_record.daily_layout_flag = 1;
  write_file("d.dat", daily_line(1, 2000, 1000, " 1 1 1 1 1 1 1 1 1 2"));
  s.units.open_input(record_file_unit(RecordFile::daily, 1), path("d.dat"));
  current(command(command_code::daily_record, 2, 1));
  load_daily_records(s);
  // 1 mg/l in 1000 m3 is 1 x 1000 x 0.001 = 1 kg.
  for (int c = v::salt1; c <= v::salt9; ++c) EXPECT_DOUBLE_EQ(load(c, 2), 1000 * 0.001);
  EXPECT_DOUBLE_EQ(load(v::salt10, 2), 2);
}

// The events of the last simulated year are delivered, and a file that ends
// after its last event is no error.
TEST_F(InletRecords, DatedEventsOfTheLastYearAreAllDelivered) {
  s.run_control.simulation_years = 2;
  write_file("e.dat",
             "1 2000 0 0 0 0 0 0\n"
             "10 2001 5 1 2 3 4 6\n"
             "20 2001 7 0 0 0 0 0\n");
  s.units.open_input(record_file_unit(RecordFile::dated, 1), path("e.dat"));
  current(command(command_code::dated_record, 2, 1));
  load_dated_event_records(s);  // day 1 of 2000: the event of the first day
  EXPECT_EQ(load(v::water_m3, 2), 0);
  s.simulation_clock.year_index = 2;
  s.simulation_clock.calendar_year = 2001;
  for (std::int32_t day = 1; day <= 30; ++day) {
    s.simulation_clock.day = day;
    s.simulation_clock.day_of_year = day;
    // The marker shows that a day without an event is written as 0: a loader that left the
    // location alone would keep -1.
    load(v::water_m3, 2) = -1;
    load_dated_event_records(s);
    SCOPED_TRACE(day);
    // From day 21 on the file has no lines left, and the loads must still come out as 0 without an
    // exception.
    const double expected = day == 10 ? 5 : day == 20 ? 7 : 0;
    EXPECT_EQ(load(v::water_m3, 2), expected);
    if (day == 10) {
      EXPECT_EQ(load(v::sediment_t, 2), 1);
      // As with the other records, the sediment of the event is counted as silt too.
      EXPECT_EQ(load(v::silt_t, 2), 1);
      EXPECT_EQ(load(v::min_p_kg, 2), 6);
    }
  }
}

}  // namespace
}  // namespace velk
