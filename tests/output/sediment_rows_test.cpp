// The rows of "output.sed": one per reach and day, month, year and run.
#include "output/sediment_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileio/output_file.h"
#include "model/state/output_vars.h"
#include "output/output_state.h"

namespace velk {
namespace {

using testing::OutputState;
namespace d = reach_output_vars;

// One value field holding 0: twelve characters, two blanks before the number, so that expected
// rows can be built by joining fields.
const std::string zero = "  0.0000E+00";

std::string zeros(int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += zero;
  return out;
}

// Reach 1 (GIS 101, 12.5 km2) and reach 2 (GIS 102, 3 km2, no sediment).
std::unique_ptr<OutputState> sediment_state() {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  o->open_files();
  o->open(sediment_output_unit, "output.sed");
  s.subbasin_state.gis_number(1) = 101;
  s.subbasin_state.gis_number(2) = 102;
  s.reach_state.drainage_area_km2(1) = 12.5;
  s.reach_state.drainage_area_km2(2) = 3;
  // The three clock fields differ (45, 4, 2001), so the time column of a row shows which of them
  // its writer took.
  s.simulation_clock.day_of_year = 45;
  s.simulation_clock.previous_month = 4;
  s.simulation_clock.calendar_year = 2001;
  return o;
}

// Period element of daily element k.
int P(int k) {
  // The daily table is indexed by the element itself, while the monthly, annual and run tables are
  // indexed through this map; a daily index used directly on a period table could hit another
  // element.
  return reach_period_position[static_cast<std::size_t>(k)];
}

TEST(SedimentRows, DailyRowsOfEveryReachInHeaderOrder) {
  auto o = sediment_state();
  Table<double, 2>& day = o->s->reach_output_sums.daily;
  // The nonzero values differ from each other, so a value landing in the wrong field changes the
  // expected text.
  day(d::sed_in_t, 1) = 3;
  day(d::sed_out_t, 1) = 1.5;
  day(d::sand_in_t, 1) = 0.25;
  day(d::clay_out_t, 1) = 2;
  day(d::ch_bnk_t, 1) = 0.5;
  day(d::fp_dep_t, 1) = 0.125;
  day(d::tss_mg_l, 1) = 40;
  // Elements the sediment rows do not print.
  day(d::flow_out_cms, 1) = 9;
  // The 9 would show up as 0.9000E+01 if this element reached the row.
  day(d::sedconc_mg_l, 1) = 9;
  write_sediment_daily_output(*o->s);
  const std::vector<std::string> lines = o->lines("output.sed");
  ASSERT_EQ(lines.size(), 2u);
  // Fields 1 to 3 hold sediment in, sediment out and sand in, field 8 clay out, field 15 bank
  // erosion, field 18 floodplain deposition and field 19 the concentration: 3 + 4 + 1 + 6 + 1 + 2
  // + 1 + 1 = 19.
  EXPECT_EQ(lines[0],
            "REACH      1      101    45  0.1250E+02"
            "  0.3000E+01  0.1500E+01  0.2500E+00" +
                zeros(4) + "  0.2000E+01" + zeros(6) + "  0.5000E+00" + zeros(2) +
                "  0.1250E+00  0.4000E+02");
  // A reach without sediment prints 0 in all 19 value fields.
  EXPECT_EQ(lines[1], "REACH      2      102    45  0.3000E+01" + zeros(19));
}

// The rows before a row holding a NaN or an infinity stay written; that row
// is refused whole.
TEST(SedimentRows, DailyRowHoldingNaNOrInfinityIsRefused) {
  for (double bad : {std::nan(""), HUGE_VAL}) {
    auto o = sediment_state();
    // The bad value sits in the last of the 19 fields of the second row, so 18 good fields come
    // before it. A writer that sent fields to the file as it went would leave a partial second
    // line.
    o->s->reach_output_sums.daily(d::tss_mg_l, 2) = bad;
    EXPECT_THROW(write_sediment_daily_output(*o->s), NonFiniteResult) << bad;
    const std::vector<std::string> lines = o->lines("output.sed");
    ASSERT_EQ(lines.size(), 1u) << bad;
    EXPECT_EQ(lines[0], "REACH      1      101    45  0.1250E+02" + zeros(19)) << bad;
  }
}

// The layout of these rows does not follow the run settings: calendar option 1 still prints day
// 45, a print list of 2 reach columns still gives 19 values, and a second run still writes to the
// same file.
TEST(SedimentRows, SameRowsInEveryRunModeCalendarAndColumnSelection) {
  struct Case {
    int mode, calendar, run_index, reach_columns;
  };
  const std::string expected = "REACH      1      101    45  0.1250E+02  0.3000E+01" + zeros(18);
  for (const Case& c : {Case{0, 0, 1, 58}, Case{1, 0, 2, 58}, Case{2, 1, 1, 58}, Case{3, 1, 2, 58},
                        Case{0, 0, 2, 2}}) {
    auto o = sediment_state();
    ModelState& s = *o->s;
    s.run_control.special_project_mode = c.mode;
    s.run_control.calendar_dates = c.calendar;
    s.current_objects.run_index = c.run_index;
    s.run_control.reach_print_var_count = c.reach_columns;
    s.reach_output_sums.daily(d::sed_in_t, 1) = 3;
    write_sediment_daily_output(s);
    const std::vector<std::string> lines = o->lines("output.sed");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], expected) << "mode " << c.mode << " calendar " << c.calendar << " run "
                                  << c.run_index << " columns " << c.reach_columns;
  }
}

// The concentration is divided by the days passed in, 300 / 30 = 10, but only for printing.
// Sediment in (field 1) and gravel out (field 14) are printed as summed, and the time column is
// the previous month, 4.
TEST(SedimentRows, MonthRowPrintsTheMeanConcentrationAndKeepsTheSum) {
  auto o = sediment_state();
  Table<double, 2>& month = o->s->reach_output_sums.monthly;
  month(P(d::sed_in_t), 1) = 90;
  month(P(d::gra_out_t), 1) = 6;
  month(P(d::tss_mg_l), 1) = 300;  // 30 days summed
  write_sediment_monthly_output(*o->s, 30);
  const std::vector<std::string> lines = o->lines("output.sed");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "REACH      1      101     4  0.1250E+02  0.9000E+02" + zeros(12) +
                          "  0.6000E+01" + zeros(4) + "  0.1000E+02");
  // The year sums the daily concentrations whether or not months are printed.
  EXPECT_DOUBLE_EQ(month(P(d::tss_mg_l), 1), 300);
}

// Unlike the month row, this call changes its table: the concentration sum is overwritten by its
// mean, 3650 / 365 = 10 for reach 1 and 73 / 365 = 0.2 for reach 2. Calling it twice for one year
// would divide twice.
TEST(SedimentRows, YearRowReplacesTheConcentrationSumByItsMean) {
  auto o = sediment_state();
  ModelState& s = *o->s;
  Table<double, 2>& year = s.reach_output_sums.annual;
  year(P(d::sed_out_t), 1) = 1200;
  year(P(d::tss_mg_l), 1) = 3650;
  year(P(d::tss_mg_l), 2) = 73;
  // The year row takes its divisor from the clock, where the month row gets the days as an
  // argument.
  s.simulation_clock.period_days = 365;
  write_sediment_annual_output(s);
  const std::vector<std::string> lines = o->lines("output.sed");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "REACH      1      101  2001  0.1250E+02" + zero + "  0.1200E+04" +
                          zeros(16) + "  0.1000E+02");
  EXPECT_EQ(lines[1], "REACH      2      102  2001  0.3000E+01" + zeros(18) + "  0.2000E+00");
  EXPECT_DOUBLE_EQ(year(P(d::tss_mg_l), 1), 10);
  EXPECT_DOUBLE_EQ(year(P(d::tss_mg_l), 2), 0.2);
  // The loads stay sums; the concentration is what gets averaged.
  EXPECT_DOUBLE_EQ(year(P(d::sed_out_t), 1), 1200);
}

TEST(SedimentRows, AverageAnnualRowPrintsTheRunSumsAndTheYears) {
  auto o = sediment_state();
  ModelState& s = *o->s;
  // Two annual mean concentrations of 10 and 30, already over the years.
  s.reach_output_sums.run(P(d::tss_mg_l), 1) = 20;
  s.reach_output_sums.run(P(d::ch_dep_t), 1) = 7.5;
  // The number of years fills the time column as 2.5 and divides nothing here: 7.5 and 20 are
  // printed as stored, in fields 17 and 19.
  write_sediment_average_annual_output(s, 2.5);
  const std::vector<std::string> lines = o->lines("output.sed");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "REACH      1      101   2.5  0.1250E+02" + zeros(16) + "  0.7500E+01" +
                          zero + "  0.2000E+02");
}

}  // namespace
}  // namespace velk
