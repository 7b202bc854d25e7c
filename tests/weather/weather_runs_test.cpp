// Whole watersheds read from their files and stepped day by day through the
// daily climate: every HRU's weather is its subbasin's gage record of the
// day, and the generated variables stay within their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "fileio/input_file.h"
#include "input/readers.h"
#include "model/rules/clock_rules.h"
#include "model/sizing/allocation.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "run/daily_reset.h"
#include "run/setup.h"
#include "support/real_basin.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "weather/daily_climate.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// The watershed of the working directory, read as the main program reads it,
// with its measured weather files opened.
std::unique_ptr<ModelState> load_watershed() {
  // The counts come before the allocation and the allocation before the readers, since the readers
  // store into arrays that must already have their size. The weather files are opened last, and
  // the tests that call this close them again through units.close_all().
  auto s = std::make_unique<ModelState>();
  count_model_dimensions(*s);
  allocate_model_arrays(*s);
  read_master_control_file(*s);
  read_basin_parameters(*s);
  read_stream_quality_parameters(*s);
  read_plant_database(*s);
  read_tillage_database(*s);
  read_pesticide_database(*s);
  read_fertilizer_database(*s);
  read_urban_land_type_database(*s);
  read_septic_database(*s);
  read_land_use_update_schedule(*s);
  read_routing_config(*s);
  read_atmospheric_deposition(*s);
  init_hrus_before_simulation(*s);
  open_measured_weather_files(*s);
  return s;
}

// Steps the run's calendar as the day loop does, giving each day its reset
// and its climate; day_done(n) sees simulated day n (0-based).
void run_climate_days(ModelState& s, const std::function<void(int)>& day_done) {
  // The loops count in the state's own clock fields, not in local copies, so the reset and the
  // climate see the current year and day.
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;
  int n = 0;
  for (clock.year_index = 1; clock.year_index <= run.simulation_years; ++clock.year_index) {
    // Leap or common is decided from calendar_year, which this function itself advances at the end
    // of each year. The month table must be copied before the day loop, so that it matches the
    // year being stepped.
    const bool leap = is_leap_year(clock.calendar_year);
    clock.non_leap_year = leap ? 0 : 1;
    clock.month_start_days.copy_from(leap ? clock.month_start_days_leap
                                          : clock.month_start_days_common);
    // Only the first year can start late and only the last can end early; in a one-year run both
    // limits apply to the same year. A first_day or last_day of 0 means the whole year: 366 - 1 =
    // 365 days in a common year, 366 - 0 in a leap year.
    const int first = clock.year_index == 1 && run.first_day > 0 ? run.first_day : 1;
    const int last = clock.year_index == run.simulation_years && run.last_day > 0
                         ? run.last_day
                         : 366 - clock.non_leap_year;
    clock.year_first_day = first;
    for (clock.day = first; clock.day <= last; ++clock.day) {
      clock.day_of_year = clock.day;
      // The month follows from the day just set, and the reset runs before the climate so that it
      // cannot wipe out the day's new weather.
      set_month_from_day_of_year(s);
      reset_daily_variables(s);
      run_daily_climate(s);
      // The callback runs after the climate, so it sees the finished day. n counts on across years
      // and is never restarted, which lets it index a gage file's records directly.
      day_done(n++);
    }
    // After the last year calendar_year is left one past it, so a caller that repeats the run has
    // to set the first year again.
    clock.calendar_year += 1;
  }
}

// One gage file's records: per record, the values of its gages in fields of
// `width` columns with `decimals` implied decimals, after `skip` header lines.
std::vector<std::vector<double>> gage_records(const std::string& name, int skip, int values,
                                              int width, int decimals) {
  // The file is opened here separately from the model's own units, so the expected values do not
  // disturb the model's reading position. Records are returned by position without their dates:
  // index n is simulated day n only if the file starts on the run's first day.
  InputFile file = InputFile::open(name);
  file.skip_lines(skip);
  std::vector<std::vector<double>> records;
  FixedLine line("", "", 0);
  while (file.read_fixed(line)) {
    // The seven columns ahead of the values are the date, a year in four and a day in three, as
    // the subdaily test below reads them.
    line.x(7);
    std::vector<double> v;
    for (int k = 0; k < values; ++k) v.push_back(line.f(width, decimals));
    records.push_back(v);
  }
  return records;
}

// A measured maximum and minimum are the day's values unless one is below
// -97 or they sum to exactly 0: such a day is generated.
bool measured_temperatures(double tmax_c, double tmin_c) {
  // The limit itself still counts as measured: -97 passes, -99 does not. A day of 0 and 0 is
  // generated just like one of 2.5 and -2.5. The sum can be compared exactly because opposite
  // decimals read as exactly opposite doubles.
  return tmax_c >= -97 && tmin_c >= -97 && tmax_c + tmin_c != 0;
}

// The generated variables of a day are within their ranges.
void expect_generated_ranges(const ModelState& s, int j, const std::string& where) {
  const hru_state& hru = s.hru_state;
  EXPECT_GE(hru.SOLAR(j), 0) << where;
  // The bound is loose: a clear-sky value of 20 allows up to 31, and the added 1 leaves room when
  // the clear-sky value is near 0.
  EXPECT_LE(hru.SOLAR(j), hru.max_solar_radiation_mj_m2(j) * 1.5 + 1) << where;
  EXPECT_GE(hru.relative_humidity(j), 0.01) << where;
  EXPECT_LE(hru.relative_humidity(j), 0.99) << where;
  // A day without sunrise has length 0 and would fail here, so this helper fits only basins where
  // the sun rises on every simulated day.
  EXPECT_GT(hru.day_length_h(j), 0) << where;
}

TEST(WeatherRuns, ExampleWatershedTakesEveryHrusWeatherFromItsGage) {
  const fs::path example = fs::path(VELK_SOURCE_DIR) / "examples" / "basin";
  ASSERT_TRUE(fs::exists(example / "file.cio")) << example;
  testing::ScratchDir dir;
  // The run works on a copy, and the working directory must be changed before load_watershed,
  // which reads from there. Locals are destroyed in reverse order, so the state goes first, then
  // cd, then the scratch directory.
  fs::copy(example, dir.path(), fs::copy_options::recursive);
  testing::WorkingDirectory cd(dir.path());
  auto s = load_watershed();
  const auto pcp = gage_records("pcp1.pcp", 4, 3, 5, 1);
  // Six values for three gages: each temperature gage has a maximum followed by a minimum.
  const auto tmp = gage_records("tmp1.tmp", 4, 6, 5, 1);
  const std::int32_t hrus = s->model_dimensions.hru_count;
  ASSERT_EQ(hrus, 9);
  int days = 0;
  int generated_days = 0;
  // A failed ASSERT inside the lambda leaves only the lambda: the rest of that day's checks are
  // dropped, but the run goes on with the next day.
  run_climate_days(*s, [&](int n) {
    days = n + 1;
    const hru_state& hru = s->hru_state;
    for (std::int32_t j = 1; j <= hrus; ++j) {
      const std::string where = "HRU " + std::to_string(j) + ", day " + std::to_string(n + 1);
      const std::int32_t i = hru.subbasin(j);
      // Gage numbers start at 1 and record values at 0. Temperature gage 2 gives t = 1, so its
      // pair is at positions 2 and 3.
      const auto p = static_cast<std::size_t>(s->subbasin_state.precip_gage(i) - 1);
      const auto t = static_cast<std::size_t>(s->subbasin_state.temperature_gage(i) - 1);
      // Compared exactly, so any adjustment of the gage value on its way to the HRU would fail the
      // test.
      ASSERT_EQ(hru.PRECIP(j), pcp[static_cast<std::size_t>(n)][p]) << where;
      const double tmax = tmp[static_cast<std::size_t>(n)][2 * t];
      const double tmin = tmp[static_cast<std::size_t>(n)][2 * t + 1];
      if (measured_temperatures(tmax, tmin)) {
        ASSERT_EQ(hru.TMP_MX(j), tmax) << where;
        ASSERT_EQ(hru.TMP_MN(j), tmin) << where;
      } else {
        // Counts HRU-days, not days: one generated day can add up to nine.
        ++generated_days;
      }
      ASSERT_DOUBLE_EQ(hru.TMP_AV(j), (hru.TMP_MX(j) + hru.TMP_MN(j)) / 2) << where;
      expect_generated_ranges(*s, j, where);
      EXPECT_GT(hru.wind_speed_m_s(j), 0) << where << ": Penman-Monteith needs wind";
    }
  });
  // Ten full years with two leap days: 10 x 365 + 2.
  EXPECT_EQ(days, 3652);
  EXPECT_EQ(static_cast<std::size_t>(days), pcp.size());
  // The gage records hold days such as 2.5 and -2.5, which are generated.
  EXPECT_GT(generated_days, 0);
  s->units.close_all();
}

TEST(WeatherRuns, ARepeatedRunGivesTheSameWeatherBitForBit) {
  const fs::path example = fs::path(VELK_SOURCE_DIR) / "examples" / "basin";
  testing::ScratchDir dir;
  fs::copy(example, dir.path(), fs::copy_options::recursive);
  testing::WorkingDirectory cd(dir.path());
  auto s = load_watershed();
  s->run_control.simulation_years = 2;
  // Kept because run_climate_days moves calendar_year on; it is put back by hand after the
  // restore, before the second run.
  const std::int32_t first_year = s->simulation_clock.calendar_year;
  // The snapshot has to be taken after loading and before the first simulated day, or the second
  // run would start from a different state.
  save_run_start_state(*s);
  // Each day's generated radiation, humidity and wind, and the measured
  // precipitation, of every HRU.
  auto record = [&](std::vector<double>& out) {
    // The returned lambda refers to the caller's vector and to s, so both must outlive the run it
    // is passed to.
    return [&](int) {
      const hru_state& hru = s->hru_state;
      for (std::int32_t j = 1; j <= s->model_dimensions.hru_count; ++j) {
        out.insert(out.end(), {hru.PRECIP(j), hru.TMP_AV(j), hru.SOLAR(j), hru.relative_humidity(j),
                               hru.wind_speed_m_s(j)});
      }
    };
  };
  std::vector<double> first, second;
  run_climate_days(*s, record(first));
  // Gage precipitation is among the compared values, so the runs agree only if the measured files
  // start over as well as the random numbers.
  restore_run_start_state(*s);
  s->simulation_clock.calendar_year = first_year;
  run_climate_days(*s, record(second));
  ASSERT_EQ(first.size(), second.size());
  // Two common years of 365 days, nine HRUs and five values each, 32850 in all; this also rules
  // out two equally empty runs.
  EXPECT_EQ(first.size(), 730u * 9 * 5);
  for (std::size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], second[k]) << k;
  s->units.close_all();
}

TEST(WeatherRuns, AllMeasuredFixtureReadsEveryVariableFromItsFile) {
  testing::ScratchDir dir;
  testing::copy_fixture("all_measured", dir.path());
  testing::WorkingDirectory cd(dir.path());
  auto s = load_watershed();
  const auto pcp = gage_records("pcp1.pcp", 4, 1, 5, 1);
  const auto tmp = gage_records("tmp1.tmp", 4, 2, 5, 1);
  const auto slr = gage_records("slr1.slr", 1, 1, 8, 3);
  const auto hmd = gage_records("hmd1.hmd", 1, 1, 8, 3);
  const auto wnd = gage_records("wnd1.wnd", 1, 1, 8, 3);
  int days = 0;
  run_climate_days(*s, [&](int n) {
    const auto d = static_cast<std::size_t>(n);
    const std::string where = "day " + std::to_string(n + 1);
    const hru_state& hru = s->hru_state;
    ASSERT_EQ(hru.PRECIP(1), pcp[d][0]) << where;
    // On a day that fails this test the temperatures are generated, and they are not checked here.
    if (measured_temperatures(tmp[d][0], tmp[d][1])) {
      ASSERT_EQ(hru.TMP_MX(1), tmp[d][0]) << where;
      ASSERT_EQ(hru.TMP_MN(1), tmp[d][1]) << where;
    }
    ASSERT_EQ(hru.SOLAR(1), slr[d][0]) << where;
    // The file's humidity is expected within the model's limits: a record of 1 becomes 0.99 and
    // one of 0 becomes 0.01.
    ASSERT_EQ(hru.relative_humidity(1), std::min(0.99, std::max(0.01, hmd[d][0]))) << where;
    ASSERT_EQ(hru.wind_speed_m_s(1), wnd[d][0]) << where;
    EXPECT_GT(hru.max_solar_radiation_mj_m2(1), 0) << where;
    days = n + 1;
  });
  EXPECT_EQ(days, 365);
  s->units.close_all();
}

TEST(WeatherRuns, SubdailyFixtureFillsTheHourlySteps) {
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily", dir.path());
  testing::WorkingDirectory cd(dir.path());
  auto s = load_watershed();
  ASSERT_EQ(s->model_dimensions.steps_per_day, 24);
  // The file's records: a daily total (blank column 10) or 24 hourly steps.
  InputFile file = InputFile::open("pcp1.pcp");
  file.skip_lines(4);
  int days = 0;
  run_climate_days(*s, [&](int n) {
    const std::string where = "day " + std::to_string(n + 1);
    // This second reader must advance in step with the model: one record for a daily total, 24 for
    // an hourly day. One record too many or too few would shift all later days.
    FixedLine line = file.read_fixed();
    const hru_state& hru = s->hru_state;
    // Column 10 is index 9, and the length is tested first so that a shorter line counts as blank
    // instead of being read past its end.
    if (line.text().size() < 10 || line.text()[9] == ' ') {
      ASSERT_EQ(hru.PRECIP(1), line.t(13).f(5, 1)) << where;
      for (int k = 1; k <= 24; ++k) ASSERT_EQ(s->hru_substep.precip_mm(1, k), 0) << where;
    } else {
      double total = 0;
      for (int k = 1; k <= 24; ++k) {
        // The first hourly record was already read to tell the two kinds of day apart, so only 23
        // more are read.
        if (k > 1) line = file.read_fixed();
        // The fields are read in sequence, the year and then the day, before t(13) jumps to the
        // amount. Comparing the day with n + 1 holds because the run starts on day 1 and stays
        // within one year.
        ASSERT_EQ(line.i(4), 2001) << where;
        ASSERT_EQ(line.i(3), n + 1) << where;
        const double v = line.t(13).f(6, 2);
        ASSERT_EQ(s->hru_substep.precip_mm(1, k), v) << where << " step " << k;
        total += v;
      }
      ASSERT_DOUBLE_EQ(hru.PRECIP(1), total) << where;
    }
    days = n + 1;
  });
  EXPECT_EQ(days, 31);
  // With the day count, this shows that the run used up the file exactly.
  EXPECT_TRUE(file.at_end());
  s->units.close_all();
  // Every record carries the date of its day: no date message.
  EXPECT_EQ(dir.read("input.std").find("do not match"), std::string::npos);
}

TEST(WeatherRuns, RealBasinReadsTheForcingDayByDay) {
  const fs::path forcing_file = testing::real_basin_dir() / "01031500_lump_cida_forcing_leap.txt";
  if (!fs::exists(forcing_file)) {
    GTEST_SKIP() << "no real-basin data: " << forcing_file.string() << " is absent";
  }
  const testing::BasinForcing forcing = testing::read_basin_forcing(forcing_file);
  testing::ScratchDir dir;
  testing::copy_fixture("realbasin", dir.path());
  // The gage files and the station statistics are made from the forcing and must be in place
  // before load_watershed opens them.
  testing::write_gage_files(forcing, dir.path());
  testing::write_weather_statistics(forcing, dir.path(), "station.wgn");
  testing::WorkingDirectory cd(dir.path());
  auto s = load_watershed();
  ASSERT_EQ(s->model_dimensions.hru_count, 1);
  std::size_t days = 0;
  run_climate_days(*s, [&](int n) {
    // at() throws if the run goes on longer than the forcing record, and the final count catches a
    // run that ends too soon.
    const testing::ForcingDay& d = forcing.days.at(static_cast<std::size_t>(n));
    const std::string where = std::to_string(d.year) + " day " + std::to_string(d.day_of_year);
    ASSERT_EQ(s->simulation_clock.calendar_year, d.year) << where;
    ASSERT_EQ(s->simulation_clock.day, d.day_of_year) << where;
    const hru_state& hru = s->hru_state;
    // Rounding to tenths moves a value by at most 0.05, as 12.34 stored as 12.3 is off by 0.04;
    // the 1e-9 covers floating-point error at the halfway point.
    ASSERT_NEAR(hru.PRECIP(1), d.precip_mm, 0.05 + 1e-9) << where;
    // The gage file holds tenths: a day whose two values may sum to 0 there
    // is generated.
    if (std::abs(d.tmax_c + d.tmin_c) > 0.1) {
      // Two roundings shift the sum by at most 0.1, hence the limit above. For example 3.04 and
      // -2.96 sum to 0.08 but are stored as 3.0 and -3.0, which makes the day a generated one.
      ASSERT_NEAR(hru.TMP_MX(1), d.tmax_c, 0.05 + 1e-9) << where;
      ASSERT_NEAR(hru.TMP_MN(1), d.tmin_c, 0.05 + 1e-9) << where;
    }
    // The solar file has three decimals, so the tolerance is half a thousandth.
    ASSERT_NEAR(hru.SOLAR(1), d.solar_mj_m2(), 0.0005 + 1e-9) << where;
    EXPECT_GE(hru.relative_humidity(1), 0.01) << where;
    EXPECT_LE(hru.relative_humidity(1), 0.99) << where;
    // No wind without the Penman-Monteith method.
    EXPECT_EQ(hru.wind_speed_m_s(1), 0) << where;
    days = static_cast<std::size_t>(n + 1);
  });
  EXPECT_EQ(days, forcing.days.size());
  s->units.close_all();
}

}  // namespace
}  // namespace velk
