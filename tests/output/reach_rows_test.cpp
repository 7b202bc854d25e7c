// The rows of "output.rch", "output2.rch" and the records of "outputb.rch".
#include "output/reach_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/output_file.h"
#include "model/state/output_vars.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_state.h"

namespace velk {
namespace {

using testing::OutputState;
namespace d = reach_output_vars;

// Replaces the full column selection that OutputState sets up. The list counts from 1, so codes[0]
// goes to list(1), and slots past the given codes hold 0. The count takes in positive codes only:
// {2, 13} gives 2.
void select(Table<std::int32_t, 1>& list, std::int32_t& count, std::vector<int> codes) {
  list.fill(0);
  count = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    list(static_cast<std::int64_t>(k + 1)) = codes[k];
    if (codes[k] > 0) ++count;
  }
}

// One reach (GIS number 101, 12.5 km2) on day 45 of 2001 (14 February).
std::unique_ptr<OutputState> reach_state(int mode = 0, int calendar = 0, int binary = 0) {
  testing::SmallDimensions dims;
  // A single subbasin gives a single reach, so the tests can compare the whole file with one
  // expected row per write.
  dims.subbasins = 1;
  dims.steps_per_day = 2;
  auto o = std::make_unique<OutputState>(dims);
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.special_project_mode = mode;
  run.calendar_dates = calendar;
  run.binary_output = binary;
  run.print_frequency = print_code::daily;
  // The switches must be set before this call: output2.rch is opened only in mode 1 and
  // outputb.rch only with binary output on.
  o->open_files();
  s.subbasin_state.gis_number(1) = 101;
  s.reach_state.drainage_area_km2(1) = 12.5;
  s.reach_output_sums.daily(d::flow_out_cms, 1) = 2.5;
  s.reach_output_sums.daily(d::no3_out_kg, 1) = 4;
  simulation_clock& clock = s.simulation_clock;
  // The month start table turns day 45 into a date: January has 31 days, so 45 - 31 = 14 February.
  clock.month_start_days.copy_from(clock.month_start_days_common);
  clock.calendar_year = 2001;
  clock.day = 45;
  clock.day_of_year = 45;
  clock.month = 2;
  return o;
}

// Row prefix shared by the expected texts: the reach number, then the GIS number. The time label
// follows it and varies with the case.
const std::string head = "REACH    1      101";

TEST(ReachDailyRows, RowsByModeCalendarAndRun) {
  struct Case {
    int mode, calendar, run_index;
    std::string rch, rch2;
  };
  // The drainage area 12.5 leads the values although it is not among the selected codes; 2.5 and 4
  // are columns 2 and 13 as reach_state fills them.
  const std::string values = "  0.1250E+02  0.2500E+01  0.4000E+01";
  // Calendar 1 replaces the day of year with month, day and year, calendar 2 writes no row here,
  // and mode 2 appends the year. On run 2, mode 1 writes to output2.rch, and still with day 45
  // despite calendar 1; mode 3 writes to output.rch, and modes 0 and 2 write nothing.
  const std::vector<Case> cases{
      {0, 0, 1, head + "    45" + values + "\n", ""},
      {0, 1, 1, head + "   2 14 2001 " + values + "\n", ""},
      {0, 2, 1, "", ""},
      {2, 0, 1, head + "    45" + values + " 2001\n", ""},
      {2, 1, 1, head + "  2 14 2001 " + values + " 2001\n", ""},
      {1, 1, 2, "", head + "    45" + values + "\n"},
      {3, 0, 2, head + "    45" + values + "\n", ""},
      {0, 0, 2, "", ""},
      {2, 0, 2, "", ""},
  };
  for (const Case& c : cases) {
    auto o = reach_state(c.mode, c.calendar);
    run_control& run = o->s->run_control;
    select(run.reach_print_vars, run.reach_print_var_count, {2, 13});
    o->s->current_objects.run_index = c.run_index;
    write_reach_daily_output(*o->s);
    const std::string where = "mode " + std::to_string(c.mode) + " calendar " +
                              std::to_string(c.calendar) + " run " + std::to_string(c.run_index);
    EXPECT_EQ(o->read("output.rch"), c.rch) << where;
    // Outside mode 1 this file is never opened; read() then returns an empty string, which matches
    // the empty expectation.
    EXPECT_EQ(o->read("output2.rch"), c.rch2) << where;
  }
}

TEST(ReachDailyRows, DerivedColumnsAndTheLogOfTheFlows) {
  auto o = reach_state();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  select(run.reach_print_vars, run.reach_print_var_count,
         {reach_columns::flow_in_cms, reach_columns::flow_out_cms, reach_columns::tot_n_kg,
          reach_columns::no3_conc_mg_l, reach_columns::sar});
  // The log applies to the printed flows only: 100 prints as 2 and 1 prints as 0. The
  // concentration still divides by the flow of 1 m3/s, not by its logarithm 0, and the drainage
  // area stays 12.5.
  run.log_flow_output = 1;
  Table<double, 2>& day = s.reach_output_sums.daily;
  day(d::flow_in_cms, 1) = 100;
  day(d::flow_out_cms, 1) = 1;
  // Total nitrogen is the sum of the four outflow loads: 1 + 2 + 3 + 86.4 = 92.4 kg.
  day(d::orgn_out_kg, 1) = 1;
  day(d::nh4_out_kg, 1) = 2;
  day(d::no2_out_kg, 1) = 3;
  day(d::no3_out_kg, 1) = 86.4000015258789;  // 1 mg/L at 1 m3/s
  // 2 meq/L of calcium and magnesium, 4 of sodium at 1 m3/s: 4 / sqrt(2).
  const double m = single(86.4f);
  day(d::salt1, 1) = 2 * single(20.039f) * m;
  day(d::salt2, 1) = 2 * single(12.1525f) * m;
  day(d::salt3, 1) = 4 * 23 * m;
  write_reach_daily_output(s);
  EXPECT_EQ(o->read("output.rch"), head +
                                       "    45  0.1250E+02  0.2000E+01  0.0000E+00  0.9240E+02"
                                       "  0.1000E+01  0.2828E+01\n");
}

TEST(ReachDailyRows, ConcentrationAndRatioNeedAnOutflow) {
  struct Case {
    double q_out, ca;
    const char* no3_conc;
    const char* sar;
  };
  // At 0.001 m3/s (below the single-precision 0.001) there is no nitrate
  // concentration; 1 kg of each salt gives C = 1 / 0.0864 mg/L and a ratio of
  // sqrt(C) / 23 / sqrt(0.5 (1 / 20.039 + 1 / 12.1525)) = 0.5753. At the
  // single-precision 1e-5 the ratio is 0.
  for (const Case& c : {Case{0.001, 1, "  0.0000E+00", "  0.5753E+00"},
                        Case{single(1e-5f), 1, "  0.0000E+00", "  0.0000E+00"},
                        Case{1, 0, "  0.4630E-01", "  0.0000E+00"}}) {
    // The nitrate load stays at the 4 kg from reach_state, so the last case gives 4 / 86.4 =
    // 0.0463 mg/L. Its ratio is 0 despite the outflow, because the calcium load is 0.
    auto o = reach_state();
    ModelState& s = *o->s;
    run_control& run = s.run_control;
    select(run.reach_print_vars, run.reach_print_var_count,
           {reach_columns::no3_conc_mg_l, reach_columns::sar});
    Table<double, 2>& day = s.reach_output_sums.daily;
    day(d::flow_out_cms, 1) = c.q_out;
    day(d::salt1, 1) = c.ca;
    day(d::salt2, 1) = 1;
    day(d::salt3, 1) = 1;
    write_reach_daily_output(s);
    EXPECT_EQ(o->read("output.rch"), head + "    45  0.1250E+02" + c.no3_conc + c.sar + "\n")
        << c.q_out << " " << c.ca;
  }
}

// Values beyond the quick layout (three-digit exponents) take the item's
// own helper within the row; a row holding a NaN or an infinity is refused
// whole, in every layout of the daily row, and nothing of it is written.
TEST(ReachDailyRows, ExtremeValuesAndRowsRefusedForNaNOrInfinity) {
  {
    auto o = reach_state();
    ModelState& s = *o->s;
    select(s.run_control.reach_print_vars, s.run_control.reach_print_var_count, {2, 13});
    // With a mantissa of 0.1234 the exponent becomes -100. Three exponent digits leave no room for
    // the letter E in the fixed width, so the row shows 0.1234-100, and 0.1500+201 for the other
    // value.
    s.reach_output_sums.daily(d::flow_out_cms, 1) = 1.234e-101;
    s.reach_output_sums.daily(d::no3_out_kg, 1) = -1.5e200;
    write_reach_daily_output(s);
    EXPECT_EQ(o->read("output.rch"), head + "    45  0.1250E+02  0.1234-100 -0.1500+201\n");
  }
  for (int calendar : {0, 1}) {
    for (int mode : {0, 1, 2}) {
      for (double bad : {std::nan(""), -HUGE_VAL}) {
        auto o = reach_state(mode, calendar);
        ModelState& s = *o->s;
        select(s.run_control.reach_print_vars, s.run_control.reach_print_var_count, {2, 13});
        // Mode 1 is tested on its second run, the one whose rows go to output2.rch, so that the
        // refusal is checked for that file's layout too.
        s.current_objects.run_index = mode == 1 ? 2 : 1;
        // The bad value sits in the last column, after a valid area and flow. A writer that sent
        // out items one by one would leave the start of the row behind, and the empty-file checks
        // below would fail.
        s.reach_output_sums.daily(d::no3_out_kg, 1) = bad;
        const std::string where = "mode " + std::to_string(mode) + " calendar " +
                                  std::to_string(calendar) + " value " + std::to_string(bad);
        EXPECT_THROW(write_reach_daily_output(s), NonFiniteResult) << where;
        EXPECT_EQ(o->read("output.rch"), "") << where;
        EXPECT_EQ(o->read("output2.rch"), "") << where;
      }
    }
  }
}

TEST(ReachDailyRows, SubdailyStepRows) {
  auto o = reach_state();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.print_frequency = print_code::subdaily_reach;
  s.basin_parameters.rainfall_runoff_routing_option = subdaily_green_ampt_routing;
  select(run.reach_print_vars, run.reach_print_var_count, {2, 13});
  // The indices are column variable, reach and time step. Only the outflow is filled, so column 13
  // prints 0 for both steps: the daily 4 kg of nitrate is not carried into step rows.
  s.reach_output_sums.step_values(2, 1, 1) = 1.5;
  s.reach_output_sums.step_values(2, 1, 2) = 3.5;
  write_reach_daily_output(s);
  EXPECT_EQ(o->read("output.rch"), head + "    45     1  0.1250E+02  0.1500E+01  0.0000E+00\n" +
                                       head + "    45     2  0.1250E+02  0.3500E+01  0.0000E+00\n");
}

TEST(ReachDailyRows, BinaryRecordCarriesTheDayOfYear) {
  // Calendar dates are switched on here, yet the binary record is expected to hold day 45 rather
  // than a month and day.
  auto o = reach_state(0, 1, 1);
  run_control& run = o->s->run_control;
  select(run.reach_print_vars, run.reach_print_var_count, {13});
  write_reach_daily_output(*o->s);
  std::vector<unsigned char> expected;
  const auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    expected.insert(expected.end(), b, b + n);
  };
  // The record is framed by its byte length before and after the data, as in Fortran sequential
  // unformatted files. Three 4-byte integers and two 8-byte reals make 28, so selecting another
  // column would add 8.
  const std::int32_t length = 4 + 4 + 4 + 8 + 8;
  const std::int32_t ints[] = {1, 101, 45};
  const double reals[] = {12.5, 4.0};
  put(&length, 4);
  put(ints, sizeof ints);
  put(reals, sizeof reals);
  put(&length, 4);
  const std::string bytes = o->read("outputb.rch");
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), expected);
}

TEST(ReachPeriodRows, MonthlyMeansAndSums) {
  auto o = reach_state();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  select(run.reach_print_vars, run.reach_print_var_count,
         {reach_columns::flow_out_cms, reach_columns::sed_out_t, reach_columns::bed_pst_mg,
          reach_columns::no3_conc_mg_l, reach_columns::salt1});
  Table<double, 2>& V = s.reach_output_sums.monthly;
  // Period tables have their own row order, so daily variable numbers must go through
  // reach_period_position. The flow sum 62 is divided by the 31 days passed in and prints as 2;
  // sediment and salt stay sums.
  V(reach_period_position[d::flow_out_cms], 1) = 31 * 2.0;
  V(reach_period_position[d::sed_out_t], 1) = 8;
  V(reach_period_position[d::salt1], 1) = 5;
  // This column is taken from the daily table even in a monthly row. The nitrate concentration is
  // not: the daily 4 kg at 2.5 m3/s would print a value above 0, while the row shows 0.
  s.reach_output_sums.daily(d::bed_pst_mg, 1) = 3;
  // The row is labelled with the month just closed. The label does not affect the divisor, which
  // is the 31 passed below although the month is February.
  s.simulation_clock.previous_month = 2;
  write_reach_monthly_output(s, 31);
  EXPECT_EQ(o->read("output.rch"), head +
                                       "     2  0.1250E+02  0.2000E+01  0.8000E+01  0.3000E+01"
                                       "  0.0000E+00  0.5000E+01\n");
}

TEST(ReachPeriodRows, AnnualRowsTurnFlowSumsIntoMeansInPlace) {
  auto o = reach_state(1);
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  select(run.reach_print_vars, run.reach_print_var_count, {1, 7});
  Table<double, 2>& V = s.reach_output_sums.annual;
  // The sums 1095 and 3650 over 365 days become 3 and 10. The means overwrite the sums in the
  // annual table, so code that runs after the write finds means there.
  V(reach_period_position[d::flow_in_cms], 1) = 365 * 3.0;
  V(reach_period_position[d::sedconc_mg_l], 1) = 365 * 10.0;
  simulation_clock& clock = s.simulation_clock;
  // The divisor comes from the clock, both ends included: 365 - 1 + 1 = 365 days, which the call
  // also stores in period_days.
  clock.year_first_day = 1;
  clock.day = 365;
  // The second run of the two-run mode writes to the second-run file.
  s.current_objects.run_index = 2;
  write_reach_annual_output(s);
  EXPECT_EQ(clock.period_days, 365);
  EXPECT_EQ(V(reach_period_position[d::flow_in_cms], 1), 3);
  EXPECT_EQ(V(reach_period_position[d::sedconc_mg_l], 1), 10);
  EXPECT_EQ(o->read("output2.rch"), head + "  2001  0.1250E+02  0.3000E+01  0.1000E+02\n");
  EXPECT_EQ(o->read("output.rch"), "");
}

TEST(ReachPeriodRows, AverageAnnualRowsPrintTheYears) {
  auto o = reach_state(2);
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  select(run.reach_print_vars, run.reach_print_var_count, {2});
  s.reach_output_sums.run(reach_period_position[d::flow_out_cms], 1) = 4;
  // The number of years, 9.5, is only the row's time label here: the value 4 prints undivided.
  // Mode 2 appends the calendar year, as in the daily rows.
  write_reach_average_annual_output(s, 9.5);
  EXPECT_EQ(o->read("output.rch"), head + "   9.5  0.1250E+02  0.4000E+01 2001\n");
}

}  // namespace
}  // namespace velk
