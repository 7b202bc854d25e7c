// The rows of "output.hru", "output2.hru" and the records of "outputb.hru".
#include "output/hru_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/output_file.h"
#include "model/rules/clock_rules.h"
#include "model/state/output_vars.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::OutputState;
namespace c = hru_columns;

void select(Table<std::int32_t, 1>& list, std::int32_t& count, std::vector<int> codes) {
  list.fill(0);
  count = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    list(static_cast<std::int64_t>(k + 1)) = codes[k];
    if (codes[k] > 0) ++count;
  }
}

// HRU 1 of subbasin 1 on day 45 of 2001 (14 February).
std::unique_ptr<OutputState> hru_day_state(int mode = 0, int calendar = 0, int binary = 0) {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.special_project_mode = mode;
  run.calendar_dates = calendar;
  run.binary_output = binary;
  run.print_frequency = print_code::daily;
  select(run.printed_hrus, run.printed_hru_count, {1});
  o->open_files();
  hru_state& h = s.hru_state;
  h.gis_label_subbasin(1).assign("00001");
  h.gis_label_hru(1).assign("0001");
  h.subbasin(1) = 1;
  h.subbasin_gis_number(1) = 7;
  h.management_number(1) = 11;
  h.area_km2(1) = 1.5;
  h.area_ha(1) = 150;
  h.PRECIP(1) = 12.5;
  h.VOL(1) = 0.25;
  s.hru_day.bactp_runoff = 2;
  s.hru_day.bactp_sediment = 1;
  simulation_clock& clock = s.simulation_clock;
  clock.month_start_days.copy_from(clock.month_start_days_common);
  clock.calendar_year = 2001;
  clock.day = 45;
  clock.day_of_year = 45;
  clock.month = 2;
  return o;
}

const std::string labels = "NOCR    1 000010001    1   11 ";

TEST(HruDailyRows, SelectedColumnsInTheFormsOfTheirPositions) {
  auto o = hru_day_state();
  run_control& run = o->s->run_control;
  // BACTPct and VOLkg/ha stand in positions 2 and 3: both F10.3.
  select(run.hru_print_vars, run.hru_print_var_count, {1, 67, 84});
  write_daily_hru_output(*o->s, 1);
  EXPECT_EQ(o->read("output.hru"), labels + "  45.15000E+01    12.500     3.000     0.250\n");
}

TEST(HruDailyRows, TimeFieldsAndTrailingYearByModeAndCalendar) {
  struct Case {
    int mode, calendar, run_index;
    std::string hru, hru2;
  };
  const std::string values = "    12.500";
  const std::vector<Case> cases{
      {0, 0, 1, labels + "  45.15000E+01" + values + "\n", ""},
      {0, 1, 1, labels + " 2 14 2001 .15000E+01" + values + "\n", ""},
      {0, 2, 1, "", ""},
      {2, 0, 1, labels + "  45.15000E+01" + values + " 2001\n", ""},
      {2, 1, 1, labels + " 2 14 2001 .15000E+01" + values + " 2001\n", ""},
      {1, 1, 1, "", labels + "  45.15000E+01" + values + "\n"},
      {1, 0, 2, "", labels + "  45.15000E+01" + values + "\n"},
      {0, 0, 2, "", ""},
      {2, 0, 2, "", ""},
      {3, 0, 1, "", ""},
  };
  for (const Case& c : cases) {
    auto o = hru_day_state(c.mode, c.calendar);
    run_control& run = o->s->run_control;
    select(run.hru_print_vars, run.hru_print_var_count, {1});
    o->s->current_objects.run_index = c.run_index;
    write_daily_hru_output(*o->s, 1);
    const std::string where = "mode " + std::to_string(c.mode) + " calendar " +
                              std::to_string(c.calendar) + " run " + std::to_string(c.run_index);
    EXPECT_EQ(o->read("output.hru"), c.hru) << where;
    EXPECT_EQ(o->read("output2.hru"), c.hru2) << where;
  }
}

// A row holding a NaN or an infinity is refused whole, in every layout of the
// daily row, and nothing of it reaches the file.
TEST(HruDailyRows, ARowHoldingNaNOrInfinityIsRefused) {
  for (int calendar : {0, 1}) {
    for (int mode : {0, 2}) {
      for (double bad : {std::nan(""), HUGE_VAL}) {
        auto o = hru_day_state(mode, calendar);
        run_control& run = o->s->run_control;
        select(run.hru_print_vars, run.hru_print_var_count, {1, 84});
        o->s->hru_state.VOL(1) = bad;
        EXPECT_THROW(write_daily_hru_output(*o->s, 1), NonFiniteResult)
            << "mode " << mode << " calendar " << calendar;
        EXPECT_EQ(o->read("output.hru"), "") << "mode " << mode << " calendar " << calendar;
      }
    }
  }
}

// The test of a row's values before they are laid out agrees with the test
// of each value, for every count up to a few pairs and every position of a
// value that is not finite among finite ones of every kind.
TEST(HruRowValues, AllFiniteAgreesWithTheTestOfEachValue) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> finite = {0.0,
                                      -0.0,
                                      1.5,
                                      -2.25,
                                      std::numeric_limits<double>::max(),
                                      -std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::min(),
                                      std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::denorm_min()};
  const std::vector<double> not_finite = {nan, -nan, inf, -inf};
  const auto plain = [](const double* v, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      if (!std::isfinite(v[k])) return false;
    }
    return true;
  };
  // From the first element and from the second, so that pairs start both on
  // and off a 16-byte boundary.
  for (std::size_t offset : {0u, 1u}) {
    for (std::size_t count = 0; count <= 11; ++count) {
      std::vector<double> values(offset + count);
      for (std::size_t k = 0; k < values.size(); ++k) values[k] = finite[k % finite.size()];
      const double* first = values.data() + offset;
      EXPECT_TRUE(all_finite(first, count)) << "count " << count;
      EXPECT_EQ(all_finite(first, count), plain(first, count));
      for (std::size_t at = 0; at < count; ++at) {
        for (double bad : not_finite) {
          std::vector<double> with_bad = values;
          with_bad[offset + at] = bad;
          EXPECT_FALSE(all_finite(with_bad.data() + offset, count))
              << "count " << count << " at " << at << " value " << bad;
        }
      }
      // Infinities of both signs together, whose sum would be NaN, and values
      // whose sum would overflow.
      if (count >= 2) {
        std::vector<double> both = values;
        both[offset] = inf;
        both[offset + count - 1] = -inf;
        EXPECT_FALSE(all_finite(both.data() + offset, count)) << "count " << count;
        std::vector<double> large(offset + count, std::numeric_limits<double>::max());
        EXPECT_TRUE(all_finite(large.data() + offset, count)) << "count " << count;
      }
    }
  }
}

// Only the printed values and the area refuse a row: a NaN in a column the
// list leaves out is never printed, and the row is laid out as usual.
TEST(HruDailyRows, OnlyPrintedValuesAndTheAreaRefuseARow) {
  struct Case {
    const char* name;
    std::vector<int> columns;  // empty: every column in order
    double snowfall, vol, area_km2;
    bool refused;
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"NaN in a column left out", {1, 84}, nan, 0.25, 1.5, false},
      {"infinite area, two columns", {1, 84}, 0, 0.25, inf, true},
      {"infinite area, every column", {}, 0, 0.25, -inf, true},
      {"NaN in column 2 of every column", {}, nan, 0.25, 1.5, true},
      {"NaN in the last of every column", {}, 0, nan, 1.5, true},
      {"NaN in the first of two out of order", {84, 1}, 0, nan, 1.5, true},
  };
  for (const Case& c : cases) {
    auto o = hru_day_state();
    run_control& run = o->s->run_control;
    if (!c.columns.empty()) select(run.hru_print_vars, run.hru_print_var_count, c.columns);
    o->s->hru_day.snofall_mm = c.snowfall;
    o->s->hru_state.VOL(1) = c.vol;
    o->s->hru_state.area_km2(1) = c.area_km2;
    if (c.refused) {
      EXPECT_THROW(write_daily_hru_output(*o->s, 1), NonFiniteResult) << c.name;
      EXPECT_EQ(o->read("output.hru"), "") << c.name;
    } else {
      write_daily_hru_output(*o->s, 1);
      EXPECT_EQ(o->read("output.hru"), labels + "  45.15000E+01    12.500     0.250\n") << c.name;
    }
  }
}

TEST(HruDailyRows, EveryColumnFillsTheWholeLayout) {
  for (int calendar : {0, 1}) {
    auto o = hru_day_state(0, calendar);
    o->s->hru_state.WTAB_CLI(1) = 0.8;
    o->s->hru_state.GW_Q_D(1) = 2;
    write_daily_hru_output(*o->s, 1);
    const std::vector<std::string> rows = o->lines("output.hru");
    ASSERT_EQ(rows.size(), 1u);
    const std::string& row = rows[0];
    const std::size_t before_area = calendar == 0 ? 34 : 41;
    ASSERT_EQ(row.size(), before_area + 10 + 842) << calendar;
    const std::string values = row.substr(before_area + 10);
    // Positions 67 and 68 take a blank and E10.5, 69-76 E10.3, 77-84 F10.3.
    EXPECT_EQ(values.substr(66 * 10, 11), " .30000E+01");
    EXPECT_EQ(values.substr(66 * 10 + 22, 10), " 0.800E+00");
    EXPECT_EQ(values.substr(66 * 10 + 22 + 8 * 10, 10), "     2.000");
    EXPECT_EQ(values.substr(values.size() - 10), "     0.250");
  }
}

TEST(HruDailyRows, PrintListsSkipTheirZerosAndHrusNotListed) {
  auto o = hru_day_state();
  run_control& run = o->s->run_control;
  select(run.hru_print_vars, run.hru_print_var_count, {84, 0, 1});
  select(run.printed_hrus, run.printed_hru_count, {2, 0, 1});
  write_daily_hru_output(*o->s, 1);
  EXPECT_EQ(o->read("output.hru"), labels + "  45.15000E+01     0.250    12.500\n");
  select(run.printed_hrus, run.printed_hru_count, {2});
  o->s->hru_day.yld = 4;
  write_daily_hru_output(*o->s, 1);
  EXPECT_EQ(o->lines("output.hru").size(), 1u);
  // An HRU that is not printed keeps its yield for no row.
  EXPECT_EQ(o->s->hru_day.yld, 4);
}

TEST(HruDailyRows, YieldIsPrintedOnceAndLandCoverNamesTheRow) {
  auto o = hru_day_state();
  run_control& run = o->s->run_control;
  select(run.hru_print_vars, run.hru_print_var_count, {hru_columns::yld_t_ha});
  o->s->hru_state.land_cover(1) = 2;
  o->s->plant_db_record.CPNM(2).assign("CORN");
  o->s->hru_day.yld = 4.5;
  write_daily_hru_output(*o->s, 1);
  write_daily_hru_output(*o->s, 1);
  const std::string row = "CORN    1 000010001    1   11   45.15000E+01";
  EXPECT_EQ(o->read("output.hru"), row + "     4.500\n" + row + "     0.000\n");
}

void put32(std::vector<unsigned char>& b, std::int32_t v) {
  unsigned char raw[4];
  std::memcpy(raw, &v, 4);
  b.insert(b.end(), raw, raw + 4);
}
void put64(std::vector<unsigned char>& b, double v) {
  unsigned char raw[8];
  std::memcpy(raw, &v, 8);
  b.insert(b.end(), raw, raw + 8);
}

TEST(HruDailyRows, BinaryRecordCarriesTheDayOfYear) {
  auto o = hru_day_state(0, 1, 1);
  run_control& run = o->s->run_control;
  select(run.hru_print_vars, run.hru_print_var_count, {84, 1});
  write_daily_hru_output(*o->s, 1);
  o->s->units.flush_all();
  // HRU, GIS number, subbasin, management, day (4 bytes each), area and two
  // values (8 bytes each): 44 bytes.
  std::vector<unsigned char> payload;
  put32(payload, 1);
  put32(payload, 7);
  put32(payload, 1);
  put32(payload, 11);
  put32(payload, 45);
  put64(payload, 1.5);
  put64(payload, 0.25);
  put64(payload, 12.5);
  std::vector<unsigned char> expected;
  put32(expected, 44);
  expected.insert(expected.end(), payload.begin(), payload.end());
  put32(expected, 44);
  const std::string bytes = o->read("outputb.hru");
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), expected);
  // The text row of the same call shows the calendar date.
  EXPECT_EQ(o->read("output.hru"), labels + " 2 14 2001 .15000E+01     0.250    12.500\n");
}

TEST(HruPeriodRows, MeansOfDailyStatesAndCurrentValues) {
  namespace v = hru_output_vars;
  auto o = hru_day_state(2);
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  select(run.hru_print_vars, run.hru_print_var_count,
         {hru_columns::precip_mm, hru_columns::sw_init_mm, hru_columns::sw_end_mm, hru_columns::lai,
          hru_columns::snowe_mm});
  s.hru_output_sums.monthly(v::precip_mm, 1) = 100;
  s.hru_output_sums.monthly(v::sw_init_sum_mm, 1) = 110;
  s.hru_output_sums.monthly(v::snow_water_sum_mm, 1) = 9;
  s.hru_state.sol_sw(1) = 7;
  s.hru_state.LAI(1) = 1.25;
  s.hru_output_sums.lai_max_year(1) = 3;
  s.hru_output_sums.annual(v::sw_init_sum_mm, 1) = 365;
  s.hru_output_sums.annual(v::snow_water_sum_mm, 1) = 9;
  simulation_clock& clock = s.simulation_clock;
  // A February of a common year of which the run covered 11 days: the mean
  // is over its 28 calendar days, 110 / 28 = 3.929.
  clock.non_leap_year = 1;
  clock.period_days = 11;
  clock.previous_month = 2;
  write_hru_monthly_output(s);
  // The year: days 1 to 365.
  clock.year_first_day = 1;
  clock.day = 365;
  write_hru_annual_output(s);
  const std::string head = "NOCR    1 000010001    1   11 ";
  EXPECT_EQ(o->read("output.hru"),
            head + "   2.15000E+01   100.000     3.929     7.000     1.250     0.000 2001\n" +
                head + "2001.15000E+01     0.000     1.000     7.000     3.000     9.000 2001\n");
}

// The value fields of a full period row: positions 1-66 F10.3, 67 and 68 a
// blank and E10.5, 69-76 E10.3 and 77-84 F10.3; `shown` gives the text of
// the positions that are not 0.
std::string full_row_values(const std::vector<std::pair<int, std::string>>& shown) {
  std::string out;
  for (int p = 1; p <= 84; ++p) {
    std::string field = p <= 66 || p >= 77 ? "     0.000" : p <= 68 ? " .00000E+00" : " 0.000E+00";
    for (const auto& [position, text] : shown) {
      if (position == p) field = text;
    }
    out += field;
  }
  return out;
}

// HRU 1's sums and state at the end of a 28-day February.
void set_period_state(ModelState& s) {
  namespace v = hru_output_vars;
  hru_output_sums& sums = s.hru_output_sums;
  for (Table<double, 2>* S : {&sums.monthly, &sums.annual}) {
    (*S)(v::precip_mm, 1) = 100;
    (*S)(v::bactp_sum, 1) = 1500;
    (*S)(v::qtile_mm, 1) = 3;
    (*S)(v::snow_water_sum_mm, 1) = 9;
  }
  sums.monthly(v::sw_init_sum_mm, 1) = 812;  // 29 mm a day
  sums.monthly(v::daily_cn_sum, 1) = 28 * 75;
  sums.monthly(v::ir_mm, 1) = 56;
  sums.annual(v::sw_init_sum_mm, 1) = 365 * 30;
  sums.annual(v::daily_cn_sum, 1) = 365 * 70;
  sums.annual(v::ir_mm, 1) = 730;
  sums.biomass_year_t_ha(1) = 6;
  sums.lai_max_year(1) = 3;
  sums.yield_year_t_ha(1) = 4;
  hru_state& h = s.hru_state;
  h.sol_sw(1) = 250.5;
  h.bio_ms(1) = 5000;
  h.LAI(1) = 2.5;
  h.rwtf(1) = 0.2;
  h.harvest_index(1) = 0.5;
  h.WTAB_CLI(1) = 0.5;
  h.WTAB_SOL(1) = 1.25;
  simulation_clock& clock = s.simulation_clock;
  clock.non_leap_year = 1;
  clock.period_days = 28;
  clock.previous_month = 2;
  clock.year_first_day = 1;
  clock.day = 365;
}

TEST(HruPeriodRows, FullMonthAndYearRows) {
  auto o = hru_day_state();
  ModelState& s = *o->s;
  set_period_state(s);
  write_hru_monthly_output(s);
  write_hru_annual_output(s);
  const std::vector<std::string> lines = o->lines("output.hru");
  ASSERT_EQ(lines.size(), 2u);
  // The month: daily means over its 28 days, the current biomass and LAI, and
  // the yield estimate 0.8 x 5 t/ha x 0.5; no snow-water column.
  EXPECT_EQ(lines[0], labels + "   2.15000E+01" +
                          full_row_values({{c::precip_mm, "   100.000"},
                                           {c::sw_init_mm, "    29.000"},
                                           {c::sw_end_mm, "   250.500"},
                                           {c::daily_cn, "    75.000"},
                                           {c::biom_t_ha, "     5.000"},
                                           {c::lai, "     2.500"},
                                           {c::yld_t_ha, "     2.000"},
                                           {c::bactp_ct, " .15000E+04"},
                                           {c::wtab_cli_m, " 0.500E+00"},
                                           {c::wtab_sol_m, " 0.125E+01"},
                                           {c::qtile_mm, " 0.300E+01"},
                                           {c::ir_mm, "     2.000"}}));
  // The year: means over its 365 days, the year's harvest, largest LAI and
  // yield, and its snow-water sum.
  EXPECT_EQ(lines[1], labels + "2001.15000E+01" +
                          full_row_values({{c::precip_mm, "   100.000"},
                                           {c::sw_init_mm, "    30.000"},
                                           {c::sw_end_mm, "   250.500"},
                                           {c::daily_cn, "    70.000"},
                                           {c::biom_t_ha, "     6.000"},
                                           {c::lai, "     3.000"},
                                           {c::yld_t_ha, "     4.000"},
                                           {c::bactp_ct, " .15000E+04"},
                                           {c::wtab_cli_m, " 0.500E+00"},
                                           {c::wtab_sol_m, " 0.125E+01"},
                                           {c::qtile_mm, " 0.300E+01"},
                                           {c::ir_mm, "     2.000"},
                                           {c::snowe_mm, "     9.000"}}));
}

TEST(HruPeriodRows, DayFactorsOfMonthsYearsAndTheRun) {
  namespace v = hru_output_vars;
  struct Case {
    const char* name;
    int period;  // 1 month, 2 year, 3 run
    int leap, first_day, last_day;
    double sum;
    std::string mean;
  };
  const std::vector<Case> cases{
      {"February of a common year", 1, 0, 1, 59, 812, "    29.000"},
      {"February of a leap year", 1, 1, 1, 60, 812, "    28.000"},
      // A month or year the run covers in part: still over its calendar days.
      {"February from day 50 on", 1, 0, 50, 59, 812, "    29.000"},
      {"common year", 2, 0, 1, 365, 10950, "    30.000"},
      {"leap year", 2, 1, 1, 366, 10950, "    29.918"},
      {"year from day 100 to day 200", 2, 0, 100, 200, 10950, "    30.000"},
      {"leap year from day 100 to day 200", 2, 1, 100, 200, 10980, "    30.000"},
      {"run of any years", 3, 1, 1, 366, 365.4f * 30, "    30.000"},
  };
  for (const Case& k : cases) {
    auto o = hru_day_state();
    ModelState& s = *o->s;
    run_control& run = s.run_control;
    select(run.hru_print_vars, run.hru_print_var_count, {c::sw_init_mm});
    simulation_clock& clock = s.simulation_clock;
    clock.calendar_year = k.leap ? 2004 : 2001;
    clock.non_leap_year = k.leap ? 0 : 1;
    clock.month_start_days.copy_from(k.leap ? clock.month_start_days_leap
                                            : clock.month_start_days_common);
    clock.year_first_day = k.first_day;
    clock.day = k.last_day;
    std::string time;
    if (k.period == 1) {
      // The month-end step of the day loop, at the end of February.
      run.print_frequency = print_code::monthly;
      run.simulation_years = 1;
      run.first_day = k.first_day;
      clock.year_index = 1;
      clock.previous_month = 2;
      clock.day_of_year = k.last_day + 1;
      set_month_from_day_of_year(s);
      s.hru_output_sums.monthly(v::sw_init_sum_mm, 1) = k.sum;
      write_monthly_outputs(s);
      time = "   2";
    } else if (k.period == 2) {
      s.hru_output_sums.annual(v::sw_init_sum_mm, 1) = k.sum;
      write_hru_annual_output(s);
      time = std::to_string(clock.calendar_year);
    } else {
      s.hru_output_sums.run(v::sw_init_sum_mm, 1) = k.sum;
      write_hru_average_annual_output(s, 3);
      time = " 3.0";
    }
    const std::vector<std::string> lines = o->lines("output.hru");
    ASSERT_GE(lines.size(), 1u) << k.name;
    EXPECT_EQ(lines[0], labels + time + ".15000E+01" + k.mean) << k.name;
  }
}

TEST(HruPeriodRows, AverageAnnualRowsPrintTheYears) {
  auto o = hru_day_state();
  run_control& run = o->s->run_control;
  select(run.hru_print_vars, run.hru_print_var_count, {hru_columns::sw_init_mm});
  o->s->hru_output_sums.run(hru_output_vars::sw_init_sum_mm, 1) = 365.4f;
  write_hru_average_annual_output(*o->s, 12.5);
  EXPECT_EQ(o->read("output.hru"), labels + "12.5.15000E+01     1.000\n");
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Runs the parts of a day's shared work each on a thread of its own, one
// after the other and the last part first, as threads finishing in any order
// would leave them.
void parts_in_reverse(ModelState&, void (*fn)(void*, int, int), void* context) {
  for (int part = 3; part >= 0; --part) std::thread([&] { fn(context, part, 4); }).join();
}

// 300 HRUs, each with its month's precipitation sum: j mm for HRU j.
std::unique_ptr<OutputState> many_hru_month(bool in_parts) {
  auto o = std::make_unique<OutputState>(testing::SmallDimensions{.hrus = 300});
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.print_frequency = print_code::monthly;
  select(run.hru_print_vars, run.hru_print_var_count, {hru_columns::precip_mm});
  o->open_files();
  for (std::int32_t j = 1; j <= 300; ++j) {
    s.hru_state.subbasin(j) = 1;
    s.hru_state.area_km2(j) = 1;
    s.hru_output_sums.monthly(hru_output_vars::precip_mm, j) = j;
  }
  s.simulation_clock.period_days = 30;
  s.simulation_clock.previous_month = 4;
  if (in_parts) {
    s.thread_count = 4;
    s.run_parts = &parts_in_reverse;
  }
  return o;
}

// With enough HRUs the period rows are formed in parts on the threads; the
// file holds them in HRU order, byte for byte the rows of one thread, and a
// refused row is named at its line in the file after the rows before it.
TEST(HruPeriodRows, RowsFormedInPartsComeOutInHruOrder) {
  auto one = many_hru_month(false);
  auto parts = many_hru_month(true);
  write_hru_monthly_output(*one->s);
  write_hru_monthly_output(*parts->s);
  const std::vector<std::string> rows = one->lines("output.hru");
  ASSERT_EQ(rows.size(), 300u);
  EXPECT_NE(rows[199].find(" 200 "), std::string::npos) << rows[199];
  EXPECT_EQ(parts->read("output.hru"), one->read("output.hru"));

  auto failing = many_hru_month(true);
  failing->s->hru_output_sums.monthly(hru_output_vars::precip_mm, 200) =
      std::numeric_limits<double>::quiet_NaN();
  try {
    write_hru_monthly_output(*failing->s);
    ADD_FAILURE() << "NaN written";
  } catch (const NonFiniteResult& e) {
    EXPECT_EQ(e.line(), 200);
  }
  const std::vector<std::string> before = failing->lines("output.hru");
  ASSERT_EQ(before.size(), 199u);
  EXPECT_EQ(before.back(), rows[198]);
}

}  // namespace
}  // namespace velk
