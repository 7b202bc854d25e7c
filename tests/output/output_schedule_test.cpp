// The output schedule: which lines and rows each print code writes, the
// days of partial months and years, and the period sums they close.
#include "output/output_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "model/rules/clock_rules.h"
#include "model/state/output_vars.h"
#include "output/hru_accumulation.h"
#include "output/hru_rows.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"
#include "run/daily_reset.h"

namespace velk {
namespace {

using testing::OutputState;

struct Period {
  int years = 1, first_year = 2001, first_day = 0, last_day = 0, skip = 0, print_code = 1;
};

// Two HRUs over 4 ha: HRU 1 (1 ha) rains 1 mm a day and HRU 2 (3 ha) 3 mm,
// 2.5 mm over the watershed; 0.4 t/ha of sediment; 20 degrees.
void set_up_watershed(ModelState& s) {
  hru_state& h = s.hru_state;
  s.watershed_constants.area_ha = 4;
  h.area_ha(1) = 1;
  h.area_ha(2) = 3;
  h.area_km2(1) = 0.01;
  h.area_km2(2) = 0.03;
  h.watershed_fraction(1) = 0.25;
  h.watershed_fraction(2) = 0.75;
  h.subbasin(1) = 1;
  h.subbasin(2) = 2;
  for (int j = 1; j <= 2; ++j) {
    h.gis_label_subbasin(j).assign(j == 1 ? "00001" : "00002");
    h.gis_label_hru(j).assign("0001");
  }
}

void feed_hru_day(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  h.PRECIP(j) = j == 1 ? 1 : 3;
  // Surface runoff that changes from day to day, in quarters of a mm.
  h.SURQ_GEN(j) = 0.25 * (s.simulation_clock.day % 7) * j;
  h.sediment_yield_t(j) = 0.4 * h.area_ha(j);
  h.TMP_MX(j) = 20;
  h.SW_INIT(j) = 11;
  // The reservoir takes in 2 m3/s and 1 t of sediment a day.
  if (j == 1) {
    s.reservoir_output_sums.monthly(reservoir_output_vars::flow_in_cms, 1) += 2;
    s.reservoir_output_sums.monthly(reservoir_output_vars::sed_in_t, 1) += 1;
  }
}

// The output steps over a period, called as the year and day loop calls
// them, with the land phase of every HRU reduced to feeding its values.
void run_output_steps(ModelState& s, const Period& p) {
  run_control& run = s.run_control;
  simulation_clock& clock = s.simulation_clock;
  run.simulation_years = p.years;
  run.first_day = p.first_day;
  run.last_day = p.last_day;
  run.skip_years = p.skip;
  run.print_frequency = p.print_code;
  clock.calendar_year = p.first_year;
  clock.output_period_started = 0;
  const bool daily_rows = (p.print_code & ~2) == 1;
  for (clock.year_index = 1; clock.year_index <= p.years; ++clock.year_index) {
    reset_yearly_counters(s);
    write_watershed_year_header(s);
    const bool leap = is_leap_year(clock.calendar_year);
    clock.non_leap_year = leap ? 0 : 1;
    clock.month_start_days.copy_from(leap ? clock.month_start_days_leap
                                          : clock.month_start_days_common);
    const int first = clock.year_index == 1 && p.first_day > 0 ? p.first_day : 1;
    const int last =
        clock.year_index == p.years && p.last_day > 0 ? p.last_day : 366 - clock.non_leap_year;
    clock.year_first_day = first;
    clock.day_of_year = first;
    set_month_from_day_of_year(s);
    const bool printed = clock.year_index > p.skip;
    for (clock.day = first; clock.day <= last; ++clock.day) {
      reset_daily_variables(s);
      for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
        feed_hru_day(s, j);
        accumulate_hru_daily_output(s, j);
        if (daily_rows && printed) write_daily_hru_output(s, j);
      }
      if (printed) write_daily_outputs(s);
      clock.day_of_year = clock.day + 1;
      set_month_from_day_of_year(s);
      if (printed) write_monthly_outputs(s);
    }
    clock.calendar_year += 1;
  }
  clock.year_index = p.years;
}

// Lines of the watershed file laid out as day, month and year lines.
std::vector<std::string> watershed_lines(OutputState& o, const std::string& file) {
  std::vector<std::string> out;
  for (const std::string& line : o.lines(file)) {
    const bool laid_out = line.size() == 5 + 15 * 8 + 1 + 4 * 8;
    if (laid_out && std::isdigit(static_cast<unsigned char>(line[4]))) out.push_back(line);
  }
  return out;
}

double precip_of(const std::string& line) {
  return std::atof(line.substr(5, 8).c_str());
}
int time_of(const std::string& line) {
  return std::atoi(line.substr(0, 5).c_str());
}

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

std::unique_ptr<OutputState> watershed_run(const Period& p, int mode = 0) {
  auto o = std::make_unique<OutputState>();
  o->s->run_control.special_project_mode = mode;
  o->open_files();
  set_up_watershed(*o->s);
  run_output_steps(*o->s, p);
  return o;
}

TEST(OutputSchedule, WhatEachPrintCodeWrites) {
  struct Case {
    int print_code;
    int watershed_lines, hru_rows, reach_rows;
  };
  // A common year: 365 days, 12 months, 1 year; 2 HRUs and 2 reaches.
  for (const Case& c : {Case{0, 12 + 1, 2 * 13, 2 * 13}, Case{1, 365 + 12 + 1, 2 * 365, 2 * 365},
                        Case{2, 1, 2, 2}, Case{3, 365 + 12 + 1, 2 * 365 + 2, 2 * 365 + 2}}) {
    const auto o = watershed_run({.print_code = c.print_code});
    EXPECT_EQ(watershed_lines(*o, "output.std").size(), static_cast<std::size_t>(c.watershed_lines))
        << "print code " << c.print_code;
    const std::vector<std::string> hru = o->lines("output.hru");
    EXPECT_EQ(count_prefix(hru, "NOCR"), c.hru_rows) << "print code " << c.print_code;
    EXPECT_EQ(count_prefix(o->lines("output.rch"), "REACH"), c.reach_rows)
        << "print code " << c.print_code;
  }
}

TEST(OutputSchedule, MonthSumsEqualTheirDaysAndTheYearItsMonths) {
  const auto o = watershed_run({});
  const std::vector<std::string> lines = watershed_lines(*o, "output.std");
  ASSERT_EQ(lines.size(), 378u);
  double days_sum = 0;
  double months_sum = 0;
  int months = 0;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const std::string& line = lines[k];
    // A month line follows the last day line of its month.
    const bool month_line = k > 0 && time_of(line) <= 12 && time_of(lines[k - 1]) > 12 - 1 &&
                            (k + 1 == lines.size() - 1 || time_of(lines[k + 1]) > time_of(line));
    if (month_line && months < 12 && time_of(line) == months + 1 && k > 27) {
      EXPECT_NEAR(precip_of(line), days_sum, 1e-9) << "month " << time_of(line);
      months_sum += precip_of(line);
      days_sum = 0;
      ++months;
    } else {
      days_sum += precip_of(line);
    }
  }
  EXPECT_EQ(months, 12);
  EXPECT_EQ(time_of(lines.back()), 2001);
  EXPECT_NEAR(precip_of(lines.back()), months_sum, 1e-9);
  // Worked by hand: 2.5 mm a day, January 77.50, February 70.00, the year 912.50.
  EXPECT_EQ(lines[31].substr(0, 13), "    1   77.50");
  EXPECT_EQ(lines[31 + 28 + 1].substr(0, 13), "    2   70.00");
  EXPECT_EQ(lines.back().substr(0, 13), " 2001  912.50");
  // Each closed month moves the deposition record on.
  EXPECT_EQ(o->s->simulation_clock.deposition_month_index, 12);
  // Sediment is printed in t/ha: 1.6 t over 4 ha a day; the month and the
  // year sum the days' t/ha: 31 x 0.4 = 12.40 in January, 365 x 0.4 = 146.00.
  EXPECT_EQ(lines[0].substr(5 + 10 * 8, 8), "    0.40");
  EXPECT_EQ(lines[31].substr(5 + 10 * 8, 8), "   12.40");
  EXPECT_EQ(lines.back().substr(5 + 10 * 8, 8), "  146.00");
}

// The SURQ_GENmm values of HRU 2's rows of output.hru.
std::vector<double> hru2_runoff(OutputState& o) {
  std::vector<double> values;
  for (const std::string& row : o.lines("output.hru")) {
    if (row.substr(4, 5) != "    2") continue;
    values.push_back(std::atof(row.substr(44 + 16 * 10, 10).c_str()));
  }
  return values;
}

TEST(OutputSchedule, HruMonthRowsSumTheirDailyRowsAndTheYearItsMonths) {
  const auto daily = watershed_run({.print_code = 1});
  const auto monthly = watershed_run({.print_code = 0});
  const std::vector<double> days = hru2_runoff(*daily);
  const std::vector<double> periods = hru2_runoff(*monthly);
  ASSERT_EQ(days.size(), 365u);
  ASSERT_EQ(periods.size(), 13u);
  constexpr std::array<int, 12> month_days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::size_t day = 0;
  double year = 0;
  for (int m = 0; m < 12; ++m) {
    double sum = 0;
    for (int k = 0; k < month_days[static_cast<std::size_t>(m)]; ++k) sum += days[day++];
    EXPECT_DOUBLE_EQ(periods[static_cast<std::size_t>(m)], sum) << "month " << m + 1;
    year += periods[static_cast<std::size_t>(m)];
  }
  EXPECT_DOUBLE_EQ(periods[12], year);
  // Worked by hand: days 1..28 of January give day % 7 four times 21 and
  // days 29..31 give 1 + 2 + 3, 90 in all, at 0.5 mm each for HRU 2.
  EXPECT_DOUBLE_EQ(periods[0], 45);
}

TEST(OutputSchedule, ARunThatStartsAndEndsInsideAMonth) {
  // Days 40 to 50 of 2001: eleven days of February.
  const auto o = watershed_run({.first_day = 40, .last_day = 50});
  const std::vector<std::string> lines = watershed_lines(*o, "output.std");
  ASSERT_EQ(lines.size(), 11u + 1 + 1);
  EXPECT_EQ(time_of(lines[0]), 40);
  EXPECT_EQ(time_of(lines[10]), 50);
  EXPECT_EQ(lines[11].substr(0, 13), "    2   27.50");
  EXPECT_EQ(lines[12].substr(0, 13), " 2001   27.50");
  EXPECT_EQ(o->s->simulation_clock.period_days, 11);
  // The month's temperature is the mean of its eleven days, 20 degrees; the
  // year's is that one monthly mean times 1/12.
  EXPECT_NEAR(o->s->watershed_sums.run(watershed_vars::tmp_mx), 20.0 / 12, 1e-12);

  // Monthly HRU rows turn sums of daily states into means over the 28 days
  // of February: 11 days of 11 mm, 121 / 28 = 4.3214 mm.
  const auto monthly = watershed_run({.first_day = 40, .last_day = 50, .print_code = 0});
  const std::vector<std::string> hru = monthly->lines("output.hru");
  ASSERT_EQ(count_prefix(hru, "NOCR"), 2 + 2);
  ASSERT_EQ(hru.size(), 4u);
  const std::string& row = hru[0];
  // Labels and month (34), area (10), then SW_INITmm in position 7.
  EXPECT_EQ(row.substr(30, 4), "   2");
  EXPECT_EQ(row.substr(44 + 6 * 10, 10), "     4.321");
}

TEST(OutputSchedule, YearTemperatureIsTheMonthlyMeansSummedTimesOneTwelfth) {
  // February to December: eleven monthly means of 20 degrees, 220 x 1/12 =
  // 18.333 for the year; a whole year's twelve give 20.
  const auto o = watershed_run({.first_day = 32, .print_code = 2});
  EXPECT_NEAR(o->s->watershed_sums.run(watershed_vars::tmp_mx), 220.0 / 12, 1e-12);
  const auto whole = watershed_run({.print_code = 2});
  EXPECT_NEAR(whole->s->watershed_sums.run(watershed_vars::tmp_mx), 20, 1e-12);
  EXPECT_EQ(o->s->watershed_sums.run(watershed_vars::precip_mm), 2.5 * 334);
}

TEST(OutputSchedule, YearsWithoutOutputHaveOnlyTheirHeader) {
  const auto o = watershed_run({.years = 2, .skip = 1, .print_code = 0});
  const std::vector<std::string> all = o->lines("output.std");
  int headers = 0;
  std::size_t second_header = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].rfind("Annual Summary for Watershed in year ", 0) == 0) {
      ++headers;
      if (headers == 2) second_header = k;
    }
  }
  EXPECT_EQ(headers, 2);
  const std::vector<std::string> lines = watershed_lines(*o, "output.std");
  ASSERT_EQ(lines.size(), 13u);
  // Only year 2 (2002) is printed; its first month line is January.
  EXPECT_EQ(lines[0].substr(0, 13), "    1   77.50");
  EXPECT_EQ(time_of(lines.back()), 2002);
  EXPECT_NE(std::find(all.begin() + static_cast<long>(second_header), all.end(), lines[0]),
            all.end());
  // The HRU sums of the skipped year were dropped: the year's precipitation
  // of HRU 1 is 365 mm.
  EXPECT_EQ(o->s->hru_output_sums.run(hru_output_vars::precip_mm, 1), 365);
}

TEST(OutputSchedule, AWatershedWithoutLandWritesOnlyReachRowsEachDay) {
  auto o = std::make_unique<OutputState>();
  o->open_files();
  set_up_watershed(*o->s);
  o->s->watershed_constants.area_ha = 0;
  run_output_steps(*o->s, {.last_day = 59});
  // No day lines and nothing summed: the month and year lines hold zeros.
  const std::vector<std::string> lines = watershed_lines(*o, "output.std");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 13), "    1    0.00");
  EXPECT_EQ(lines[2].substr(0, 13), " 2001    0.00");
  EXPECT_EQ(count_prefix(o->lines("output.rch"), "REACH"), 2 * 59);
}

TEST(OutputSchedule, SecondRunOfTheTwoRunMode) {
  auto o = std::make_unique<OutputState>();
  o->s->run_control.special_project_mode = project_mode::two_runs;
  o->open_files();
  set_up_watershed(*o->s);
  o->s->current_objects.run_index = 2;
  run_output_steps(*o->s, {.first_day = 1, .last_day = 59, .print_code = 0});
  // Its watershed lines carry the HRU values of the run.
  const std::vector<std::string> lines = watershed_lines(*o, "output2.std");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 13), "    1   77.50");
  EXPECT_EQ(lines[2].substr(0, 13), " 2001  147.50");
  EXPECT_TRUE(watershed_lines(*o, "output.std").empty());
  // Its monthly HRU rows go to the second-run file with the annual ones.
  EXPECT_EQ(count_prefix(o->lines("output2.hru"), "NOCR"), 2 * 2 + 2);
  EXPECT_EQ(count_prefix(o->lines("output.hru"), "NOCR"), 0);
}

TEST(OutputSchedule, ReservoirYearFlowsBecomeMeansWhereTheYearRowsAreWritten) {
  struct Case {
    int print_code;
    double run_flow_in;
    int period_days;  // the year's with year rows, else February's
  };
  // 59 days of 2 m3/s: the year rows (codes 0, 2, 3) turn the flow sum into
  // its mean; code 1 leaves the sum. The sediment stays a sum in every code.
  for (const Case& c : {Case{0, 2, 59}, Case{1, 2 * 59, 28}, Case{2, 2, 59}, Case{3, 2, 59}}) {
    auto o = std::make_unique<OutputState>();
    o->open_files();
    set_up_watershed(*o->s);
    o->s->model_dimensions.reservoir_command_count = 1;
    run_output_steps(*o->s, {.last_day = 59, .print_code = c.print_code});
    const reservoir_output_sums& r = o->s->reservoir_output_sums;
    EXPECT_DOUBLE_EQ(r.run(reservoir_output_vars::flow_in_cms, 1), c.run_flow_in)
        << "print code " << c.print_code;
    EXPECT_DOUBLE_EQ(r.run(reservoir_output_vars::sed_in_t, 1), 59)
        << "print code " << c.print_code;
    EXPECT_EQ(o->s->simulation_clock.period_days, c.period_days) << "print code " << c.print_code;
  }
}

TEST(OutputSchedule, DaysOfClosedMonths) {
  struct Case {
    const char* name;
    int year, first_day, closed_month, last_day_of_run, day;
    int expected;
  };
  const std::vector<Case> cases{
      {"run starting on 1 February", 2001, 32, 2, 0, 59, 28},
      {"run starting on day 40", 2001, 40, 2, 0, 59, 20},
      {"run ending on day 100", 2001, 1, 4, 100, 100, 10},
      {"full February of a leap year", 2004, 1, 2, 0, 60, 29},
      {"full March", 2001, 1, 3, 0, 90, 31},
      {"month that starts and ends the run", 2001, 40, 2, 50, 50, 11},
  };
  for (const Case& c : cases) {
    auto s = testing::small_state();
    simulation_clock& clock = s->simulation_clock;
    clock.month_start_days.copy_from(is_leap_year(c.year) ? clock.month_start_days_leap
                                                          : clock.month_start_days_common);
    s->run_control.simulation_years = 1;
    s->run_control.first_day = c.first_day;
    s->run_control.last_day = c.last_day_of_run;
    clock.year_index = 1;
    clock.year_first_day = c.first_day;
    clock.previous_month = c.closed_month;
    clock.day = c.day;
    EXPECT_EQ(simulated_days_of_closed_month(*s), c.expected) << c.name;
  }
}

// The calendar days the HRU and subbasin period rows take their means over,
// whatever part of the period the run covered.
TEST(OutputSchedule, CalendarDaysOfClosedMonthsAndYears) {
  struct Case {
    int closed_month, non_leap_year;
    int month_days, year_days;
  };
  const std::vector<Case> cases{
      {1, 1, 31, 365}, {2, 1, 28, 365}, {2, 0, 29, 366}, {3, 0, 31, 366},  {4, 1, 30, 365},
      {6, 1, 30, 365}, {7, 1, 31, 365}, {9, 0, 30, 366}, {11, 1, 30, 365}, {12, 1, 31, 365},
  };
  for (const Case& c : cases) {
    auto s = testing::small_state();
    s->simulation_clock.previous_month = c.closed_month;
    s->simulation_clock.non_leap_year = c.non_leap_year;
    const std::string what =
        "month " + std::to_string(c.closed_month) + ", non-leap " + std::to_string(c.non_leap_year);
    EXPECT_EQ(calendar_days_of_closed_month(*s), c.month_days) << what;
    EXPECT_EQ(calendar_days_of_year(*s), c.year_days) << what;
  }
}

TEST(OutputSchedule, DayOfMonth) {
  struct Case {
    int year, julian, expected;
  };
  for (const Case& c :
       {Case{2004, 60, 29}, Case{2001, 60, 1}, Case{2001, 365, 31}, Case{2001, 1, 1}}) {
    auto s = testing::small_state();
    simulation_clock& clock = s->simulation_clock;
    clock.month_start_days.copy_from(is_leap_year(c.year) ? clock.month_start_days_leap
                                                          : clock.month_start_days_common);
    clock.day_of_year = c.julian;
    set_month_from_day_of_year(*s);
    EXPECT_EQ(compute_day_of_month(*s, c.julian), c.expected) << c.year << " " << c.julian;
  }
  // A day past the month's end is capped at 31.
  auto s = testing::small_state();
  s->simulation_clock.month_start_days.copy_from(s->simulation_clock.month_start_days_common);
  s->simulation_clock.month = 1;
  EXPECT_EQ(compute_day_of_month(*s, 40), 31);
}

}  // namespace
}  // namespace velk
