// The rows of "output.sub", the records of "outputb.sub" and the rows of
// "weather_day.out".
#include "output/subbasin_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "fileio/output_file.h"
#include "model/rules/clock_rules.h"
#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::OutputState;
namespace c = subbasin_columns;
namespace v = subbasin_output_vars;

// Fills the print list from element 1 and counts the positive codes. A 0 keeps its place in the
// list but is not counted: four codes of which the third is 0 give a count of 3 with the last code
// still in element 4. The list is cleared first because the fixture's own list may be longer than
// the new one.
void select(run_control& run, std::vector<int> codes) {
  run.subbasin_print_vars.fill(0);
  run.subbasin_print_var_count = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    run.subbasin_print_vars(static_cast<std::int64_t>(k + 1)) = codes[k];
    if (codes[k] > 0) ++run.subbasin_print_var_count;
  }
}

// Subbasin 1 (GIS number 7, 1.5 km2, 128 of the watershed's 256 ha) on day
// 45 of 2001 (14 February); HRU 1 is its last HRU.
std::unique_ptr<OutputState> subbasin_state_on_day_45(int calendar = 0, int binary = 0,
                                                      int weather = 0) {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.calendar_dates = calendar;
  run.binary_output = binary;
  run.pesticide_output = weather;
  run.print_frequency = print_code::daily;
  o->open_files();
  // The two optional files are opened only when their switch is set, so a test that wants their
  // rows must ask for them through the arguments.
  if (binary == 1) o->open(subbasin_binary_output_unit, "outputb.sub");
  if (weather == pesticide_weather_rows) o->open(weather_day_output_unit, "weather_day.out");
  s.watershed_constants.area_ha = 256;
  subbasin_state& sub = s.subbasin_state;
  sub.watershed_fraction(1) = 0.5;
  sub.area_km2(1) = 1.5;
  sub.gis_number(1) = 7;
  sub.precip_mm(1) = 12.5;
  // The subbasin covers 0.5 * 256 = 128 ha, and 25.6 / 128 = 0.2 is the yield the rows print.
  sub.sediment_yield_t(1) = 25.6;  // 0.2 t/ha
  sub.snow_water_mm(1) = 3;
  // The current HRU and its subbasin number must agree with the subbasin being written, since the
  // weather row takes its values from this HRU.
  s.current_objects.hru = 1;
  s.hru_state.subbasin(1) = 1;
  simulation_clock& clock = s.simulation_clock;
  // The calendar date is derived from the month starts: in the common-year table 31 days lie
  // before February, so day 45 is 45 - 31 = 14 February.
  clock.month_start_days.copy_from(clock.month_start_days_common);
  clock.calendar_year = 2001;
  clock.day = 45;
  clock.day_of_year = 45;
  clock.month = 2;
  return o;
}

// The 35 characters before the first value. The area takes ten characters with no leading 0 and no
// blank, so it runs straight on from the day.
const std::string daily_labels = "BIGSUB    1        7   45.15000E+01";

// Checks the column map twice: directly, and through a year row in which each printed number names
// the element it came from.
TEST(SubbasinRows, PeriodColumnsPrintTheirElements) {
  // Column, element of the period vector (0: not a period sum).
  const std::vector<std::pair<int, int>> map{
      {1, 1},  {2, 2},  {3, 5},  {4, 6},   {5, 0},   {6, 13},  {7, 3},   {8, 12},  {9, 4},
      {10, 7}, {11, 8}, {12, 9}, {13, 10}, {14, 11}, {15, 14}, {16, 15}, {17, 16}, {18, 17},
      {19, 0}, {20, 0}, {21, 0}, {22, 19}, {23, 18}, {24, 20}, {25, 0},  {26, 0},  {27, 23}};
  for (const auto& [column, element] : map) {
    EXPECT_EQ(subbasin_period_element(column), element) << "column " << column;
  }

  // The year row of a subbasin whose element e sums to e: every column shows
  // its element, the soil water and soil ice the last day's state, the
  // three in-stream columns 0 and "IRmm" the daily mean of element 22.
  auto o = subbasin_state_on_day_45();
  ModelState& s = *o->s;
  // Element e holds the value e, so a column that reads the wrong element shows that element's
  // number.
  for (int e = 1; e <= v::count; ++e) s.subbasin_output_sums.annual(e, 1) = e;
  s.subbasin_state.soil_water_mm(1) = 0.5;
  s.subbasin_state.si_mm(1) = 0.25;
  // These three fields describe a full common year, from which the irrigation column gets its
  // divisor: 22 / 365, printed as 0.060.
  s.simulation_clock.non_leap_year = 1;
  s.simulation_clock.year_first_day = 1;
  s.simulation_clock.day = 365;
  write_subbasin_annual_output(s);
  const std::vector<std::string> lines = o->lines("output.sub");
  ASSERT_EQ(lines.size(), 2u);  // subbasins 1 and 2
  const std::string& row = lines[0];
  // 35 label characters, 18 columns of 10, one of 11 and 8 more of 10: 35 + 180 + 11 + 80 = 306.
  ASSERT_EQ(row.size(), 306u);
  EXPECT_EQ(row.substr(0, 35), "BIGSUB    1        7 2001.15000E+01");
  // Cuts a column out of the row by position, as neighbouring fields need not be separated by a
  // blank. Column 19 has a blank before its ten characters, so it starts at 216 and column 20 at
  // 226; column 27 starts at 296 and ends the row at 306.
  auto value = [&](int column) {
    const std::size_t start = column <= 18   ? 35 + 10 * (column - 1)
                              : column == 19 ? 35 + 180 + 1
                                             : 35 + 180 + 11 + 10 * (column - 20);
    return std::atof(row.substr(start, 10).c_str());
  };
  const std::vector<std::pair<int, double>> expected{
      {1, 1},   {2, 2},   {3, 5},   {4, 6},     {5, 0.5},         {6, 13},  {7, 3},
      {8, 12},  {9, 4},   {10, 7},  {11, 8},    {12, 9},          {13, 10}, {14, 11},
      {15, 14}, {16, 15}, {17, 16}, {18, 17},   {19, 0},          {20, 0},  {21, 0},
      {22, 19}, {23, 18}, {24, 20}, {25, 0.25}, {26, 22.0 / 365}, {27, 23}};
  for (const auto& [column, shown] : expected) {
    // The tolerance is half a unit of the third decimal, the last one printed; it matters for 22 /
    // 365, the one expected value that three decimals cannot hold.
    EXPECT_NEAR(value(column), shown, 0.0005) << "column " << column << " of " << row;
  }
  // The 19th column keeps its exponent form in period rows too, which the numeric comparison above
  // would not notice.
  EXPECT_EQ(row.substr(35 + 180, 11), " .00000E+00");
}

// One call writes to three files. The calendar option changes the formatted row, and a value that
// is neither known option drops it, but the binary record and the weather row are still written.
TEST(SubbasinRows, DailyRowsBinaryRecordsAndWeatherRows) {
  struct Case {
    const char* name;
    int calendar;
    std::string row;  // "" when no formatted row
  };
  const std::vector<Case> cases{
      {"day of year", calendar_option::day_of_year,
       daily_labels + " 0.125E+02 0.200E+00 0.300E+01\n"},
      {"calendar date", calendar_option::month_day_year,
       "BIGSUB    1        7  2 14 2001 .15000E+01 0.125E+02 0.200E+00 0.300E+01\n"},
      {"other calendar option", 2, ""},
  };
  for (const Case& k : cases) {
    auto o = subbasin_state_on_day_45(k.calendar, switch_on, pesticide_weather_rows);
    ModelState& s = *o->s;
    // The 0 in the middle of the list prints nothing and leaves no gap: the three values follow
    // each other in the row and in the record.
    select(s.run_control, {c::precip_mm, c::syld_t_ha, 0, c::snowe_mm});
    s.hru_state.SOLAR(1) = 15.25;
    s.hru_state.wind_speed_m_s(1) = 3.5;
    s.hru_state.relative_humidity(1) = 0.65;
    write_daily_subbasin_output(s, 1);
    EXPECT_EQ(o->read("output.sub"), k.row) << k.name;

    // The record carries the day of year in every calendar option.
    std::vector<unsigned char> payload;
    // The integers are built low byte first, while the doubles are copied as the machine stores
    // them, so the expected record is that of a little-endian machine.
    auto put32 = [&](std::int32_t x) {
      for (int b = 0; b < 4; ++b) payload.push_back(static_cast<unsigned char>(x >> (8 * b)));
    };
    auto put64 = [&](double x) {
      unsigned char bytes[8];
      std::memcpy(bytes, &x, 8);
      payload.insert(payload.end(), bytes, bytes + 8);
    };
    // The payload is subbasin, GIS number and day as 4-byte integers, then the area and the three
    // values as 8-byte doubles: 3 * 4 + 4 * 8 = 44 bytes.
    put32(1);
    put32(7);
    put32(45);
    for (double x : {1.5, 12.5, 0.2, 3.0}) put64(x);
    std::vector<unsigned char> record;
    // The record has the framing of a sequential unformatted Fortran file: the payload length, 44,
    // stands before and after the payload, which makes 52 bytes in all.
    const std::int32_t length = static_cast<std::int32_t>(payload.size());
    for (int b = 0; b < 4; ++b) record.push_back(static_cast<unsigned char>(length >> (8 * b)));
    record.insert(record.end(), payload.begin(), payload.end());
    for (int b = 0; b < 4; ++b) record.push_back(static_cast<unsigned char>(length >> (8 * b)));
    const std::string bytes = o->read("outputb.sub");
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), record) << k.name;

    // The weather of the subbasin's last HRU.
    EXPECT_EQ(o->read("weather_day.out"),
              "    1        7   45     2001     .15000E+01        15.25    3.50    0.65\n")
        << k.name;
  }
}

// Uses the fixture's print list as it stands, which gives all 27 columns in order.
TEST(SubbasinRows, DailyRowPlacesEveryColumnInItsField) {
  auto o = subbasin_state_on_day_45();
  ModelState& s = *o->s;
  subbasin_state& sub = s.subbasin_state;
  // Loads are divided by the 128 ha of the subbasin: 256 / 128 = 2 in column 19 and 12.8 / 128 =
  // 0.1 in column 20.
  sub.chlorophyll_a_load(1) = 256;  // 2 per ha, the 19th value
  sub.cbod_load(1) = 12.8;          // 0.1 per ha
  // The two mineral phosphorus parts share column 15, 0.25 + 0.5 = 0.75.
  sub.sediment_mineral_p_a_kg_ha(1) = 0.25;
  sub.sediment_mineral_p_b_kg_ha(1) = 0.5;
  sub.tile_soluble_p_kg_ha(1) = 4;
  write_daily_subbasin_output(s, 1);
  const std::string zero = " 0.000E+00";
  std::string expected = daily_labels + " 0.125E+02";
  for (int column = 2; column <= 9; ++column) expected += zero;
  expected += " 0.200E+00";
  for (int column = 11; column <= 14; ++column) expected += zero;
  expected += " 0.750E+00";
  for (int column = 16; column <= 18; ++column) expected += zero;
  expected +=
      " .20000E+01 0.100E+00" + zero + zero + zero + " 0.400E+01" + zero + zero + " 0.300E+01\n";
  EXPECT_EQ(o->read("output.sub"), expected);
}

// The row ends where the print list ends: after the 18th value the form's
// blank before the E10.5 of the 19th is written even when no 19th follows.
// A NaN or an infinity refuses the row.
TEST(SubbasinRows, DailyRowEndsWithTheListAndRefusesNaNOrInfinity) {
  const std::string zero = " 0.000E+00";
  const auto zeros = [&](int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += zero;
    return out;
  };
  struct Case {
    int values;  // the list: precipitation, then zeros of column 2
    std::string row;
  };
  const std::vector<Case> cases{
      {0, daily_labels + "\n"},
      {17, daily_labels + " 0.125E+02" + zeros(16) + "\n"},
      {18, daily_labels + " 0.125E+02" + zeros(17) + " \n"},
      {19, daily_labels + " 0.125E+02" + zeros(17) + " .00000E+00\n"},
      {27, daily_labels + " 0.125E+02" + zeros(17) + " .00000E+00" + zeros(8) + "\n"},
  };
  for (const Case& k : cases) {
    auto o = subbasin_state_on_day_45();
    ModelState& s = *o->s;
    // The rest of the list repeats one column, so its length can be varied without regard to which
    // columns exist. Length 0 leaves the vector empty, which is why the first element is set only
    // for a longer list.
    std::vector<int> list(static_cast<std::size_t>(k.values), c::snomelt_mm);
    if (k.values > 0) list[0] = c::precip_mm;
    select(s.run_control, list);
    write_daily_subbasin_output(s, 1);
    EXPECT_EQ(o->read("output.sub"), k.row) << k.values << " values";
  }
  for (int calendar : {0, 1}) {
    for (double bad : {std::nan(""), HUGE_VAL}) {
      auto o = subbasin_state_on_day_45(calendar);
      ModelState& s = *o->s;
      select(s.run_control, {c::precip_mm, c::snowe_mm});
      // The bad value is the second of two, so an empty file shows that neither the labels nor the
      // good first value were written. Both calendar options are tried because their labels are
      // laid out differently.
      s.subbasin_state.snow_water_mm(1) = bad;
      EXPECT_THROW(write_daily_subbasin_output(s, 1), NonFiniteResult) << calendar << " " << bad;
      EXPECT_EQ(o->read("output.sub"), "") << calendar << " " << bad;
    }
  }
}

// The month-end step at the end of February, as the day loop calls it.
void close_february(ModelState& s, int year, int first_day) {
  // Puts the clock where it stands once the last day of February is done. The day is 59 or 60, the
  // previous month is still 2 and the day of the year is already one further, 1 March. The month
  // has to be derived from that day before the outputs are written, because the fixture left it at
  // 2.
  simulation_clock& clock = s.simulation_clock;
  const bool leap = is_leap_year(year);
  s.run_control.simulation_years = 1;
  s.run_control.first_day = first_day;
  s.run_control.print_frequency = print_code::monthly;
  clock.year_index = 1;
  clock.calendar_year = year;
  clock.non_leap_year = leap ? 0 : 1;
  // The month starts have to match the leap-year flag, since both the date and the length of
  // February depend on them.
  clock.month_start_days.copy_from(leap ? clock.month_start_days_leap
                                        : clock.month_start_days_common);
  clock.year_first_day = first_day;
  clock.day = leap ? 60 : 59;
  clock.previous_month = 2;
  clock.day_of_year = clock.day + 1;
  set_month_from_day_of_year(s);
  write_monthly_outputs(s);
}

// Irrigation is divided by the calendar days of the month, 56 / 28 = 2.000 or 56 / 29 = 1.931,
// even when the run starts on day 50 and covers only its end.
TEST(SubbasinRows, MeanIrrigationOverTheDaysOfTheMonth) {
  struct Case {
    const char* name;
    int year, first_day;
    std::string ir;  // 56 mm of "IRmm" over the calendar days of the month
  };
  const std::vector<Case> cases{
      {"February of a common year", 2001, 1, "     2.000"},
      {"February of a leap year", 2004, 1, "     1.931"},
      // A month the run covers in part: still over its 28 days.
      {"February from day 50 on", 2001, 50, "     2.000"},
      {"February of a leap year from day 50 on", 2004, 50, "     1.931"},
  };
  for (const Case& k : cases) {
    auto o = subbasin_state_on_day_45();
    ModelState& s = *o->s;
    // The values appear in the order of this list. Soil water is the current state, 250.5, not a
    // sum, and the last column, an in-stream one, prints 0.
    select(s.run_control, {c::precip_mm, c::sw_mm, c::ir_mm, c::snowe_mm, c::chola_mic_l});
    s.subbasin_output_sums.monthly(v::precip_mm, 1) = 100;
    s.subbasin_output_sums.monthly(v::ir_mm, 1) = 56;
    s.subbasin_output_sums.monthly(v::snowe_mm, 1) = 9;
    s.subbasin_output_sums.monthly(v::tvap_kg_ha, 1) = 4;  // not selected
    s.subbasin_state.soil_water_mm(1) = 250.5;
    close_february(s, k.year, k.first_day);
    const std::vector<std::string> lines = o->lines("output.sub");
    ASSERT_EQ(lines.size(), 2u) << k.name;
    EXPECT_EQ(lines[0], "BIGSUB    1        7    2.15000E+01   100.000   250.500" + k.ir +
                            "     9.000     0.000")
        << k.name;
    // The step clears the month once it is written.
    EXPECT_EQ(s.subbasin_output_sums.monthly(v::precip_mm, 1), 0) << k.name;
    // The month has to be added to the year before it is cleared; otherwise the 100 mm would be
    // missing here.
    EXPECT_EQ(s.subbasin_output_sums.annual(v::precip_mm, 1), 100) << k.name;
  }
}

// The divisor is the length of the calendar year, 730 / 365 = 2.000 or 730 / 366 = 1.995. A run
// from day 100 to day 200 does not shorten it to 101 days, which would give 7.228.
TEST(SubbasinRows, YearAndRunMeansOfIrrigation) {
  struct Case {
    const char* name;
    int non_leap_year, first_day, last_day;
    std::string ir;  // 730 mm of "IRmm" over the calendar days of the year
  };
  const std::vector<Case> cases{
      {"common year", 1, 1, 365, "     2.000"},
      {"leap year", 0, 1, 366, "     1.995"},
      {"common year from day 100 to day 200", 1, 100, 200, "     2.000"},
      {"leap year from day 100 to day 200", 0, 100, 200, "     1.995"},
  };
  for (const Case& k : cases) {
    auto o = subbasin_state_on_day_45();
    ModelState& s = *o->s;
    select(s.run_control, {c::ir_mm});
    s.subbasin_output_sums.annual(v::ir_mm, 1) = 730;
    s.simulation_clock.non_leap_year = k.non_leap_year;
    s.simulation_clock.year_first_day = k.first_day;
    s.simulation_clock.day = k.last_day;
    write_subbasin_annual_output(s);
    EXPECT_EQ(o->lines("output.sub")[0], "BIGSUB    1        7 2001.15000E+01" + k.ir) << k.name;
  }
  // The run row multiplies by 1/365.4 and prints the years in F4.1.
  auto o = subbasin_state_on_day_45();
  ModelState& s = *o->s;
  select(s.run_control, {c::ir_mm, c::snowe_mm, c::snomelt_mm});
  // 730.8 / 365.4 = 2. The other two sums are printed as stored and are not divided by the years
  // passed in.
  s.subbasin_output_sums.run(v::ir_mm, 1) = 730.8;
  s.subbasin_output_sums.run(v::snowe_mm, 1) = 12;
  s.subbasin_output_sums.run(v::snowmelt_mm, 1) = 7;
  write_subbasin_average_annual_output(s, 12.5);
  // 100.0 needs five characters and the field has four, so it is filled with asterisks, as Fortran
  // does on overflow.
  write_subbasin_average_annual_output(s, 100);
  const std::vector<std::string> lines = o->lines("output.sub");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "BIGSUB    1        7 12.5.15000E+01     2.000    12.000     7.000");
  // Each call writes a row for both subbasins, so the second call's row for subbasin 1 is the
  // third line.
  EXPECT_EQ(lines[2], "BIGSUB    1        7 ****.15000E+01     2.000    12.000     7.000");
}

}  // namespace
}  // namespace velk
