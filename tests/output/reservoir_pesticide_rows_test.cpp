// The period rows of "output.rsv" and "output2.rsv", the rows of
// "output.pes" and the year-end lines of "chan.deg".
#include "output/reservoir_pesticide_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/output_schedule.h"
#include "output/output_state.h"

namespace velk {
namespace {

using testing::OutputState;

// The tests fill a small model state, call one row writer and compare the text it leaves in its
// output file. Three builders, reservoir_state, pesticide_state and channel_state, set the
// dimensions, labels and clock that the writers read and open the files. Each test then overrides
// the fields it studies before it calls the writer. Every case builds a new state, because rows
// from successive writer calls add up in the same file and an expected count has to start from an
// empty one.
std::unique_ptr<OutputState> reservoir_state(int mode = project_mode::normal) {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  s.run_control.special_project_mode = mode;
  o->open_files();
  s.model_dimensions.reservoir_command_count = 1;
  s.reservoir_state.start_year(1) = 2001;
  s.reservoir_state.start_month(1) = 6;
  s.simulation_clock.calendar_year = 2001;
  s.simulation_clock.previous_month = 6;
  s.simulation_clock.period_days = 2;
  return o;
}

// Counts the lines that begin with the reservoir tag. rfind with start position 0 can match only
// at the front of a line, so the same letters further along do not count.
int rows(OutputState& o, const std::string& file) {
  int n = 0;
  for (const std::string& line : o.lines(file)) n += line.rfind("RES   ", 0) == 0 ? 1 : 0;
  return n;
}

// The year is compared before the month. December 2000 has a later month than June but prints
// nothing, while January 2002 has an earlier one and prints both rows. In 2001 itself, May gives
// no month row and June does.
TEST(ReservoirRows, AReservoirPrintsFromItsStartMonthAndItsStartYear) {
  struct Case {
    int year, closed_month;
    bool month_row, year_row;
  };
  // Start: June 2001. The year row ignores the start month.
  const std::vector<Case> cases{
      {2000, 12, false, false}, {2001, 1, false, true}, {2001, 5, false, true},
      {2001, 6, true, true},    {2001, 12, true, true}, {2002, 1, true, true},
  };
  for (const Case& c : cases) {
    auto o = reservoir_state();
    ModelState& s = *o->s;
    s.simulation_clock.calendar_year = c.year;
    s.simulation_clock.previous_month = c.closed_month;
    write_reservoir_monthly_rows(s);
    const std::string where = std::to_string(c.year) + "/" + std::to_string(c.closed_month);
    EXPECT_EQ(rows(*o, "output.rsv"), c.month_row ? 1 : 0) << "month " << where;
    write_reservoir_annual_rows(s);
    // The month and year writers append to the same file, so this count is cumulative. For May
    // 2001 it is 0 + 1 and for June 2001 it is 1 + 1.
    EXPECT_EQ(rows(*o, "output.rsv"), (c.month_row ? 1 : 0) + (c.year_row ? 1 : 0))
        << "year " << where;
  }
}

// An expected count of 2 is one month row plus one year row. The normal and year-column modes
// print in run 1 only, two_runs sends the rows of both runs to output2.rsv, and
// reach_rows_every_run prints no reservoir rows in either run.
TEST(ReservoirRows, FileByRunAndProjectMode) {
  struct Case {
    int mode, run_index, rsv, rsv2;
    bool trailing_year;
  };
  const std::vector<Case> cases{
      {project_mode::normal, 1, 2, 0, false},
      {project_mode::normal, 2, 0, 0, false},
      {project_mode::two_runs, 1, 0, 2, false},
      {project_mode::two_runs, 2, 0, 2, false},
      {project_mode::year_column, 1, 2, 0, true},
      {project_mode::year_column, 2, 0, 0, false},
      {project_mode::reach_rows_every_run, 1, 0, 0, false},
      {project_mode::reach_rows_every_run, 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    auto o = reservoir_state(c.mode);
    o->s->current_objects.run_index = c.run_index;
    write_reservoir_monthly_rows(*o->s);
    write_reservoir_annual_rows(*o->s);
    const std::string where =
        "mode " + std::to_string(c.mode) + " run " + std::to_string(c.run_index);
    EXPECT_EQ(rows(*o, "output.rsv"), c.rsv) << where;
    EXPECT_EQ(rows(*o, "output2.rsv"), c.rsv2) << where;
    // The guard keeps lines.back() from being called on an empty vector in the cases that expect
    // no rows. The year row is written second, so it is the last line.
    if (c.rsv > 0) {
      const std::vector<std::string> lines = o->lines("output.rsv");
      // "RES   ", I8, 1X, I4, 41 E12.4 and, in mode 2, 1X and the year.
      const std::size_t length = 6 + 8 + 1 + 4 + 41 * 12 + (c.trailing_year ? 5 : 0);
      // The plain row has 6 + 8 + 1 + 4 + 492 = 511 characters. The trailing year adds a blank and
      // four digits, which makes 516.
      EXPECT_EQ(lines.back().size(), length) << where;
      if (c.trailing_year) {
        EXPECT_EQ(lines.back().substr(length - 5), " 2001") << where;
      }
    }
  }
}

// Every element of the period sums holds its own number; the columns of a
// row over 2 days, hand-worked from the column table.
const std::string columns_over_two_days =
    "  0.1500E+07"                          // volume at the end of the period
    "  0.5000E+00  0.1000E+01"              // flows in and out: 1/2, 2/2
    "  0.1900E+02  0.1700E+02  0.1800E+02"  // precipitation, evaporation, seepage
    "  0.3000E+01  0.4000E+01  0.2500E+01"  // sediment in, out, 5/2
    "  0.2200E+02  0.2300E+02  0.1900E+02"  // organic N in, out, 38/2
    "  0.2400E+02  0.2500E+02  0.1800E+02"  // organic P in, out, 36/2
    "  0.2600E+02  0.2700E+02  0.1950E+02"  // nitrate in, out, 39/2
    "  0.2800E+02  0.2900E+02  0.2000E+02"  // nitrite in, out, 40/2
    "  0.3000E+02  0.3100E+02  0.2050E+02"  // ammonia in, out, 41/2
    "  0.3200E+02  0.3300E+02  0.1850E+02"  // mineral P in, out, 37/2
    "  0.3400E+02  0.3500E+02"              // chlorophyll-a in, out
    "  0.2250E+01"                          // Secchi depth at the end of the period
    "  0.6000E+01  0.7000E+01  0.8000E+01  0.9000E+01  0.1000E+02"
    "  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02"  // pesticide in .. out
    "  0.7500E+01  0.8000E+01";                         // 15/2, 16/2

// Both periods must print the same 41 columns, although they reach the means differently: the
// month writer divides as it prints, while the year's sums are averaged in the table beforehand.
// Only the four-character time field differs.
TEST(ReservoirRows, MonthAndYearRowsInColumnOrder) {
  for (const bool year : {false, true}) {
    auto o = reservoir_state();
    ModelState& s = *o->s;
    s.reservoir_state.volume_m3(1) = 1.5e6;
    s.reservoir_state.secchi_depth_m(1) = 2.25;
    Table<double, 2>& S = year ? s.reservoir_output_sums.annual : s.reservoir_output_sums.monthly;
    // Each element holds its own index, so a column taken from the wrong element shows up as a
    // wrong number. Element 38 averaged over two days prints as 19, and element 3, a total, prints
    // as 3.
    for (int e = 1; e <= reservoir_output_vars::count; ++e) S(e, 1) = e;
    if (year) {
      // The year's flows and concentrations become means in place.
      average_reservoir_annual_sums(s);
      // The averaging has to come before this call, since the expected row shows halved flows and
      // concentrations. The checks below confirm the table was changed: flow in goes from 1 to
      // 0.5, ammonia from 41 to 20.5, and sediment in stays 3.
      write_reservoir_annual_rows(s);
      EXPECT_DOUBLE_EQ(S(reservoir_output_vars::flow_in_cms, 1), 0.5);
      EXPECT_DOUBLE_EQ(S(reservoir_output_vars::res_nh3_ppm, 1), 20.5);
      EXPECT_DOUBLE_EQ(S(reservoir_output_vars::sed_in_t, 1), 3);
    } else {
      write_reservoir_monthly_rows(s);
      // The month's sums stay sums for the year.
      EXPECT_DOUBLE_EQ(S(reservoir_output_vars::flow_in_cms, 1), 1);
    }
    const std::vector<std::string> lines = o->lines("output.rsv");
    // ASSERT ends the test here if the count is wrong, so lines[0] is not read from an empty
    // vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              std::string("RES          1 ") + (year ? "2001" : "   6") + columns_over_two_days)
        << (year ? "year" : "month");
  }
}

// ---- Pesticide rows ----

std::unique_ptr<OutputState> pesticide_state(int pesticides) {
  // The slot count goes into the dimensions before the state is constructed, so that the tables
  // have room for the pesticides put in use below.
  testing::SmallDimensions dims;
  dims.pesticide_slots = pesticides;
  auto o = std::make_unique<OutputState>(dims);
  ModelState& s = *o->s;
  s.run_control.pesticide_output = 1;
  o->open_files();
  s.model_dimensions.pesticides_in_use = pesticides;
  hru_state& h = s.hru_state;
  // Both HRUs are flagged as using pesticides, but the tests put losses in HRU 1 only. HRU 2
  // therefore also checks that an HRU without losses gets no row.
  for (int j = 1; j <= 2; ++j) {
    h.pesticide_flag(j) = 1;
    h.gis_label_subbasin(j).assign(j == 1 ? "00001" : "00002");
    h.gis_label_hru(j).assign("0001");
  }
  s.simulation_clock.calendar_year = 2001;
  // Day 45 and month 2 differ, so the time field shows which of them a writer used.
  s.simulation_clock.day_of_year = 45;
  s.simulation_clock.previous_month = 2;
  return o;
}

// The table indices are pesticide, kind of loss and HRU, with kind 1 dissolved and kind 2 sorbed.
// The values 1.5 at (1, 1, 1) and 250 at (2, 2, 1) therefore print as the pairs 1.5, 0 and 0, 250.
// The year row leaves its time field blank.
TEST(PesticideRows, DayMonthAndYearRowsCarryAPairPerPesticide) {
  struct Case {
    const char* period;
    std::string head;
  };
  const std::string values = "      0.1500E+01       0.0000E+00       0.0000E+00       0.2500E+03 ";
  for (const Case& c : {Case{"day", " 000010001 2001  45 "}, Case{"month", " 000010001 2001   2 "},
                        Case{"year", " 000010001 2001     "}}) {
    auto o = pesticide_state(2);
    ModelState& s = *o->s;
    const std::string period = c.period;
    Table<double, 3>& V = period == "day"     ? s.hru_pesticide_state.daily_output
                          : period == "month" ? s.hru_output_sums.pesticide_monthly
                                              : s.hru_output_sums.pesticide_annual;
    V(1, 1, 1) = 1.5;
    V(2, 2, 1) = 250;
    V(1, 4, 1) = 9;  // lateral flow: not printed
    if (period == "day") write_pesticide_daily_rows(s);
    if (period == "month") write_pesticide_monthly_rows(s);
    if (period == "year") write_pesticide_annual_rows(s);
    const std::vector<std::string> lines = o->lines("output.pes");
    ASSERT_EQ(lines.size(), 1u) << period;
    EXPECT_EQ(lines[0], c.head + values) << period;
  }
}

// A row needs the HRU's flag, at least one pesticide in use, the output switch at exactly 1, and a
// dissolved or sorbed loss above zero. Leached and lateral losses are not printed and do not bring
// a row about on their own.
TEST(PesticideRows, SkippedWhenThereIsNothingToPrint) {
  struct Case {
    const char* what;
    int flag, in_use, output;
    double dissolved, sorbed, leached, lateral;
    bool row;
  };
  const std::vector<Case> cases{
      {"a dissolved loss", 1, 1, 1, 0.5, 0, 0, 0, true},
      {"a sorbed loss", 1, 1, 1, 0, 0.5, 0, 0, true},
      {"only leached and lateral losses", 1, 1, 1, 0, 0, 3, 4, false},
      {"no losses", 1, 1, 1, 0, 0, 0, 0, false},
      {"an HRU without pesticides", 0, 1, 1, 0.5, 0.5, 0, 0, false},
      {"no pesticide in use", 1, 0, 1, 0.5, 0.5, 0, 0, false},
      {"the switch off", 1, 1, 0, 0.5, 0.5, 0, 0, false},
      {"the weather rows asked for", 1, 1, 2, 0.5, 0.5, 0, 0, false},
  };
  for (const Case& c : cases) {
    auto o = pesticide_state(1);
    ModelState& s = *o->s;
    s.hru_state.pesticide_flag(1) = c.flag;
    // With HRU 2 switched off, the line count depends on HRU 1 alone.
    s.hru_state.pesticide_flag(2) = 0;
    s.model_dimensions.pesticides_in_use = c.in_use;
    s.run_control.pesticide_output = c.output;
    Table<double, 3>& V = s.hru_output_sums.pesticide_monthly;
    V(1, 1, 1) = c.dissolved;
    V(1, 2, 1) = c.sorbed;
    V(1, 3, 1) = c.leached;
    V(1, 4, 1) = c.lateral;
    write_pesticide_monthly_rows(s);
    EXPECT_EQ(o->lines("output.pes").size(), c.row ? 1u : 0u) << c.what;
  }
}

TEST(PesticideRows, ManyPesticidesStayOnOneLine) {
  // More pairs than the 250 fields a fixed form would give, and far beyond
  // 600 characters.
  constexpr int n = 130;
  auto o = pesticide_state(n);
  ModelState& s = *o->s;
  for (int k = 1; k <= n; ++k) s.hru_pesticide_state.daily_output(k, 1, 1) = k;
  // The last sorbed value is the only one that is not zero, so the final pair shows that the row
  // runs through to pesticide 130.
  s.hru_pesticide_state.daily_output(n, 2, 1) = 0.5;
  write_pesticide_daily_rows(s);
  const std::vector<std::string> lines = o->lines("output.pes");
  ASSERT_EQ(lines.size(), 1u);
  // The head takes 20 characters and each value 17, so 130 pairs give 20 + 4420 = 4440.
  EXPECT_EQ(lines[0].size(), 20u + 17u * 2 * n);
  EXPECT_EQ(lines[0].substr(0, 20 + 34), " 000010001 2001  45       0.1000E+01       0.0000E+00 ");
  // The last pair starts after the head and 129 pairs of 34 characters, at position 4406, and runs
  // to the end of the line.
  EXPECT_EQ(lines[0].substr(20 + 17 * 2 * (n - 1)), "      0.1300E+03       0.5000E+00 ");
}

// ---- Channel dimensions at the year end ----

std::unique_ptr<OutputState> channel_state() {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  o->open_files();
  s.model_dimensions.route_command_count = 2;
  s.reach_state.main_channel_depth_m(1) = 1.25;
  // The first index is 2 for the width and slope that the block prints, and the second is the
  // reach number.
  s.channel_geometry.width_m(2, 1) = 9.5;
  s.channel_geometry.slope(2, 1) = 0.003;
  s.reach_state.main_channel_depth_m(2) = 0.8;
  s.channel_geometry.width_m(2, 2) = 6;
  s.channel_geometry.slope(2, 2) = 0.0125;
  s.simulation_clock.calendar_year = 2001;
  return o;
}

// This is the complete expected content of chan.deg, starting with its blank line. Every value has
// four decimals, so a slope of 0.003 prints as 0.0030.
const std::vector<std::string> year_end_block_2001{
    "",
    " Year End 2001 Channel Dimensions ",
    " Reach    Depth (m)  Width (m)  Slope (m/m)",
    "   1      1.2500      9.5000      0.0030",
    "   2      0.8000      6.0000      0.0125",
};

// The writer is called directly here. The degradation switch is tested below, through
// write_annual_outputs.
TEST(ChannelDegradationLines, YearEndBlock) {
  auto o = channel_state();
  write_channel_degradation_year_lines(*o->s);
  EXPECT_EQ(o->lines("chan.deg"), year_end_block_2001);
}

TEST(ChannelDegradationLines, WrittenAtEveryYearEndWithDegradationOnWhateverThePrintCode) {
  struct Case {
    int degradation, print_code;
    bool block;
  };
  for (const Case& c : {Case{1, print_code::daily, true}, Case{1, print_code::monthly, true},
                        Case{1, print_code::annual, true}, Case{0, print_code::daily, false},
                        Case{0, print_code::annual, false}}) {
    // A new state for each case keeps the block of an earlier case out of the comparison.
    auto o = channel_state();
    ModelState& s = *o->s;
    s.basin_parameters.channel_degradation = c.degradation;
    run_control& run = s.run_control;
    run.print_frequency = c.print_code;
    run.simulation_years = 2;
    simulation_clock& clock = s.simulation_clock;
    // 31 December 2001 closed, the first of two years.
    clock.year_index = 1;
    clock.month_start_days.copy_from(clock.month_start_days_common);
    clock.year_first_day = 1;
    clock.day = 365;
    // The clock has already moved on to January, while previous_month still names the December
    // that was closed.
    clock.month = 1;
    clock.previous_month = 12;
    write_annual_outputs(s);
    const std::string where = "degradation " + std::to_string(c.degradation) + " print code " +
                              std::to_string(c.print_code);
    // With degradation off the file must have no lines at all, not even the heading.
    EXPECT_EQ(o->lines("chan.deg"), c.block ? year_end_block_2001 : std::vector<std::string>{})
        << where;
  }
}

}  // namespace
}  // namespace velk
