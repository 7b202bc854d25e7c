// Measured temperature, solar radiation, humidity and wind: gages across
// files, values that only look missing, dew points, and missing values taken
// from the generator.
#include "weather/measured_weather.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fileio/file_error.h"
#include "input/readers.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "weather/daily_climate.h"
#include "weather/generated_weather.h"
#include "weather/solar_geometry.h"
#include "weather_state.h"

namespace velk {
namespace {

using testing::seeds_of;
using testing::weather_state;

// Reads small temperature, radiation, humidity, wind and evapotranspiration files through the
// model's own read functions and compares the HRU values with the file or with the generator. For
// missing values a twin state, built alike, calls the generator functions directly for the HRUs
// expected to draw; equal values and equal seeds then show that the right HRU drew the right
// number of times. The files must be opened after their names and gage counts are set and before a
// read. The remaining tests check which file an input error names and what it says.
class MeasuredWeather : public ::testing::Test {
 protected:
  testing::ScratchDir dir_;
  testing::WorkingDirectory cd_{dir_.path()};
};

void use_temperature_files(ModelState& s, const std::vector<std::string>& names, int per_file,
                           int total) {
  run_control& run = s.run_control;
  run.temp_source = weather_source::measured;
  run.temp_file_count = static_cast<std::int32_t>(names.size());
  run.temp_gages_per_file = per_file;
  // Gages are numbered on through the files, so with two per file gage 3 is the first column of
  // the second file.
  run.temp_gage_total = total;
  for (std::size_t k = 0; k < names.size(); ++k) {
    run.temp_file_names(static_cast<std::int32_t>(k + 1)) = FixedText<13>(names[k]);
  }
  open_measured_weather_files(s);
}

TEST_F(MeasuredWeather, TemperaturesWhoseSumIsZeroAreMissing) {
  // Two files: gages 1-2 and gage 3. Gage 1 reads 10 and -10, gage 2 reads 0
  // and 0 (both sums 0, so both missing, as blank fields read); gage 3 has a
  // missing maximum; gage 4 reads 10.5 and -10 (sum 0.5, a day's values).
  dir_.write("t1.tmp", "t\nt\nt\nElev         100       200\n2001  1 10.0-10.0  0.0  0.0\n");
  dir_.write("t2.tmp", "t\nt\nt\nElev         300       400\n2001  1-99.0  5.0 10.5-10.0\n");
  // The HRUs fall to the subbasins as 1, 2, 3 and 4, then 5, so HRU 4 is the one that shares
  // values. Subbasin 1 keeps the gage that weather_state gave it.
  auto s = weather_state({.hrus_per_subbasin = {1, 1, 2, 1}, .gages = 4});
  for (int i = 2; i <= 4; ++i) s->subbasin_state.temperature_gage(i) = i;
  use_temperature_files(*s, {"t1.tmp", "t2.tmp"}, 2, 4);
  EXPECT_EQ(s->weather_gage.temp_gage_elevation(3), 300);
  auto twin = weather_state({.hrus_per_subbasin = {1, 1, 2, 1}, .gages = 4});

  read_measured_temperature(*s);
  const hru_state& hru = s->hru_state;
  // Subbasins 1, 2 and 3 each generate with their first HRU; subbasin 3's
  // second HRU shares its values.
  for (int j : {1, 2, 3, 5}) generate_correlated_weather_residuals(*twin, j);
  // The residuals drawn above must come first, because the generated temperatures are built from
  // them.
  for (int j : {1, 2, 3}) {
    generate_daily_temperature(*twin, j);
    EXPECT_EQ(hru.TMP_MX(j), twin->hru_state.TMP_MX(j)) << "HRU " << j;
    EXPECT_EQ(hru.TMP_MN(j), twin->hru_state.TMP_MN(j)) << "HRU " << j;
  }
  // Guards against the file's 10 being used after all: 10 + -10 = 0 counts as missing although
  // both fields hold numbers.
  EXPECT_NE(hru.TMP_MX(1), 10);
  EXPECT_EQ(hru.TMP_MX(4), hru.TMP_MX(3));
  EXPECT_EQ(hru.TMP_MN(4), hru.TMP_MN(3));
  // 10.5 + -10 = 0.5 is not 0, so the pair is taken as it stands, negative minimum included.
  EXPECT_EQ(hru.TMP_MX(5), 10.5);
  EXPECT_EQ(hru.TMP_MN(5), -10);
}

TEST_F(MeasuredWeather, ResidualsOfEveryHruAdvanceEveryDay) {
  dir_.write("t.tmp", "t\nt\nt\nElev         100\n2001  1 10.0  2.0\n2001  2-99.0  2.0\n");
  auto s = weather_state({.hrus_per_subbasin = {2}});
  use_temperature_files(*s, {"t.tmp"}, 1, 1);
  auto twin = weather_state({.hrus_per_subbasin = {2}});
  read_measured_temperature(*s);
  // Day 1 was measured and needed no generated value, yet its residuals were drawn. Day 2
  // therefore generates from the second draw, and skipping the first would change both values and
  // seeds.
  s->simulation_clock.day = 2;
  read_measured_temperature(*s);
  // The twin draws two days of residuals for each HRU and generates day 2.
  for (int j = 1; j <= 2; ++j) {
    generate_correlated_weather_residuals(*twin, j);
    generate_correlated_weather_residuals(*twin, j);
  }
  // HRU 1 generates for the whole subbasin, so both HRUs are compared with its temperatures, while
  // the seeds are compared HRU by HRU.
  generate_daily_temperature(*twin, 1);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(seeds_of(*s, j), seeds_of(*twin, j)) << j;
    EXPECT_EQ(s->hru_state.TMP_MX(j), twin->hru_state.TMP_MX(1)) << j;
  }
}

TEST_F(MeasuredWeather, EachRunOfASubbasinsHrusGeneratesFromItsOwnResiduals) {
  // HRUs of subbasins 1, none, 1, 2, 1 (seed cycles 3, so HRU 1's seeds
  // differ from the others'), all on one gage, missing on day 2. HRU 3 follows
  // HRU 1 across the HRU outside every subbasin and shares its values; HRUs 4
  // and 5 each start a run and generate from their own two days of residuals.
  dir_.write("t.tmp", "t\nt\nt\nElev         100\n2001  1 10.0  2.0\n2001  2-99.0  2.0\n");
  auto s = weather_state({.hrus_per_subbasin = {2, 2, 1}});
  auto twin = weather_state({.hrus_per_subbasin = {2, 2, 1}});
  for (ModelState* state : {s.get(), twin.get()}) {
    // Set before the seeding, which depends on it, and in both states, or the twin would draw
    // other numbers.
    state->run_control.random_generator_cycles = 3;
    init_weather_seeds(*state);
    // Replaces the layout given to weather_state, which here only supplies five HRUs. The 0 puts
    // HRU 2 outside every subbasin.
    const std::int32_t subbasins[] = {1, 0, 1, 2, 1};
    for (int j = 1; j <= 5; ++j) state->hru_state.subbasin(j) = subbasins[j - 1];
  }
  use_temperature_files(*s, {"t.tmp"}, 1, 1);
  read_measured_temperature(*s);
  s->simulation_clock.day = 2;
  read_measured_temperature(*s);
  // HRU 2 is left out because an HRU without a subbasin draws no residuals; the last check of the
  // test confirms that its seeds did not move.
  for (int j : {1, 3, 4, 5}) {
    generate_correlated_weather_residuals(*twin, j);
    generate_correlated_weather_residuals(*twin, j);
  }
  for (int j : {1, 4, 5}) generate_daily_temperature(*twin, j);
  const hru_state& hru = s->hru_state;
  const hru_state& expected = twin->hru_state;
  // Pairs an HRU with the HRU whose temperatures it should hold. HRU 3 takes those of HRU 1 but
  // still advances its own seeds.
  for (const auto& [j, from] : {std::pair{1, 1}, {3, 1}, {4, 4}, {5, 5}}) {
    EXPECT_EQ(hru.TMP_MX(j), expected.TMP_MX(from)) << j;
    EXPECT_EQ(hru.TMP_MN(j), expected.TMP_MN(from)) << j;
    EXPECT_EQ(seeds_of(*s, j), seeds_of(*twin, j)) << j;
  }
  // Both HRUs are in subbasin 1, so equal values would mean that HRU 5 had shared instead of
  // starting its own run. Only their different seeds make this check tell.
  EXPECT_NE(hru.TMP_MX(5), hru.TMP_MX(1));
  EXPECT_EQ(seeds_of(*s, 2), seeds_of(*twin, 2));
}

TEST_F(MeasuredWeather, TemperatureGageOutsideTheFilesNamesTheFile) {
  dir_.write("t.tmp", "t\nt\nt\nElev         100\n2001  1 10.0  2.0\n");
  // The state has room for two gages while the file holds one, so gage 2 is wrong only with regard
  // to the file.
  auto s = weather_state({.gages = 2});
  s->subbasin_state.temperature_gage(1) = 2;
  use_temperature_files(*s, {"t.tmp"}, 1, 1);
  try {
    read_measured_temperature(*s);
    FAIL();
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "t.tmp");
    EXPECT_NE(e.what_expected().find("temperature gage 2"), std::string::npos);
  }
}

TEST_F(MeasuredWeather, SolarRadiationHumidityAndWind) {
  // Two gages in each file; subbasin 2 (two HRUs) reads gage 2, missing in all
  // three files on day 1.
  dir_.write("s.slr", "title\n2001  1  12.500 -99.000\n");
  dir_.write("h.hmd", "title\n2001  1  12.500 -99.000\n2001  2   1.000   0.000\n");
  dir_.write("w.wnd", "title\n2001  1   3.250 -99.000\n");
  auto s = weather_state({.hrus_per_subbasin = {1, 2}, .gages = 2});
  subbasin_state& sub = s->subbasin_state;
  // Subbasin 1 stays on gage 1, so one read covers a measured value and a missing one.
  sub.solar_gage(2) = sub.humidity_gage(2) = sub.wind_gage(2) = 2;
  run_control& run = s->run_control;
  run.solar_source = run.humidity_source = run.wind_source = weather_source::measured;
  run.solar_gage_count = run.humidity_gage_count = run.wind_gage_count = 2;
  run.solar_file_name = FixedText<13>("s.slr");
  run.humidity_file_name = FixedText<13>("h.hmd");
  run.wind_file_name = FixedText<13>("w.wnd");
  open_measured_weather_files(*s);
  auto twin = weather_state({.hrus_per_subbasin = {1, 2}, .gages = 2});

  read_measured_solar_radiation(*s);
  read_measured_relative_humidity(*s);
  read_measured_wind_speed(*s);
  const hru_state& hru = s->hru_state;
  EXPECT_EQ(hru.SOLAR(1), 12.5);
  // Solar geometry is computed for every HRU, also where radiation is measured.
  compute_solar_geometry(*twin, 1);
  EXPECT_EQ(hru.max_solar_radiation_mj_m2(1), twin->hru_state.max_solar_radiation_mj_m2(1));
  EXPECT_GT(hru.day_length_h(1), 0);
  // 12.5 is a dew point: against the month's mean temperature (20 + 10) / 2.
  EXPECT_DOUBLE_EQ(hru.relative_humidity(1), compute_saturation_vapour_pressure(12.5) /
                                                 compute_saturation_vapour_pressure(15));
  // Saturation pressures of about 1.45 kPa at 12.5 degrees and 1.71 kPa at 15 give 0.85. This
  // bounds the result independently of the exact formula.
  EXPECT_NEAR(hru.relative_humidity(1), 0.85, 0.01);
  EXPECT_EQ(hru.wind_speed_m_s(1), 3.25);

  // Subbasin 2: generated by HRU 2, shared with HRU 3, whose seeds stay.
  compute_solar_geometry(*twin, 2);
  // Follows the geometry of HRU 2, since generated radiation is scaled against the clear-sky value
  // computed there.
  generate_daily_solar_radiation(*twin, 2);
  generate_relative_humidity(*twin, 2);
  generate_wind_speed(*twin, 2);
  for (int j = 2; j <= 3; ++j) {
    EXPECT_EQ(hru.SOLAR(j), twin->hru_state.SOLAR(2)) << j;
    EXPECT_EQ(hru.relative_humidity(j), twin->hru_state.relative_humidity(2)) << j;
    EXPECT_EQ(hru.wind_speed_m_s(j), twin->hru_state.wind_speed_m_s(2)) << j;
  }
  // A newly built state supplies the starting seeds, which shows that HRU 3 drew nothing for any
  // of the three quantities.
  EXPECT_EQ(seeds_of(*s, 3), seeds_of(*weather_state({.hrus_per_subbasin = {1, 2}}), 3));

  // Exactly 1 and 0 are fractions, not dew points.
  s->simulation_clock.day = 2;
  read_measured_relative_humidity(*s);
  // Measured fractions are kept as read, without the limits of 0.01 and 0.99 that generated
  // humidity stays within.
  EXPECT_EQ(hru.relative_humidity(1), 1);
  EXPECT_EQ(hru.relative_humidity(2), 0);
}

TEST_F(MeasuredWeather, FirstReadWithoutTheFirstDayNamesTheFile) {
  struct Case {
    const char* file;
    std::string contents;
    // The read functions share this signature, so one loop can run them all. The
    // evapotranspiration file is reached through run_daily_climate instead.
    void (*read)(ModelState&);
  };
  const Case cases[] = {
      {"t.tmp", "t\nt\nt\nElev         100\n2000  1 10.0  2.0\n", read_measured_temperature},
      {"s.slr", "title\n2000  1  12.500\n", read_measured_solar_radiation},
      {"h.hmd", "title\n2000  1   0.500\n2000  2   0.500\n", read_measured_relative_humidity},
      {"w.wnd", "title\n", read_measured_wind_speed},
      {"p.pet", "title\n2000  1  4.0\n", run_daily_climate},
  };
  for (const Case& c : cases) {
    dir_.write(c.file, c.contents);
    // A new state for each case, because the search for the first day belongs to the first read
    // only.
    auto s = weather_state();
    run_control& run = s->run_control;
    run.temp_file_count = run.temp_gages_per_file = run.temp_gage_total = 1;
    run.solar_gage_count = run.humidity_gage_count = run.wind_gage_count = 1;
    // Only the file of the case is named.
    const std::string name = c.file;
    auto named = [&](const char* file) { return FixedText<13>(name == file ? file : ""); };
    run.temp_file_names(1) = named("t.tmp");
    run.solar_file_name = named("s.slr");
    run.humidity_file_name = named("h.hmd");
    run.wind_file_name = named("w.wnd");
    s->basin_parameters.pet_file_name = named("p.pet");
    // The evapotranspiration file is read only under this method; the other four cases do not
    // depend on it.
    s->basin_parameters.pet_method = pet_method::read_from_file;
    open_measured_weather_files(*s);
    try {
      c.read(*s);
      FAIL() << c.file;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_NE(e.what_expected().find("no record of the first simulated day (year 2001 day 1)"),
                std::string::npos)
          << e.what_expected();
    }
    s->units.close_all();
  }
}

TEST_F(MeasuredWeather, GageOutsideTheSingleFilesNamesTheFile) {
  dir_.write("s.slr", "title\n2001  1  12.500\n");
  dir_.write("h.hmd", "title\n2001  1   0.500\n");
  dir_.write("w.wnd", "title\n2001  1   2.000\n");
  struct Case {
    const char* file;
    const char* says;
    void (*read)(ModelState&);
  };
  const Case cases[] = {
      {"s.slr", "solar radiation gage 2", read_measured_solar_radiation},
      {"h.hmd", "relative humidity gage 2", read_measured_relative_humidity},
      {"w.wnd", "wind speed gage 2", read_measured_wind_speed},
  };
  for (const Case& c : cases) {
    auto s = weather_state({.gages = 2});
    subbasin_state& sub = s->subbasin_state;
    // All three quantities point at gage 2 with one gage per file, but a case calls a single
    // reader, so the error must name that reader's file and quantity.
    sub.solar_gage(1) = sub.humidity_gage(1) = sub.wind_gage(1) = 2;
    run_control& run = s->run_control;
    run.solar_gage_count = run.humidity_gage_count = run.wind_gage_count = 1;
    run.solar_file_name = FixedText<13>("s.slr");
    run.humidity_file_name = FixedText<13>("h.hmd");
    run.wind_file_name = FixedText<13>("w.wnd");
    open_measured_weather_files(*s);
    try {
      c.read(*s);
      FAIL() << c.file;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_NE(e.what_expected().find(c.says), std::string::npos) << e.what_expected();
    }
    s->units.close_all();
  }
}

TEST_F(MeasuredWeather, MeasuredSourceWithoutAFileIsAnInputError) {
  auto s = weather_state();
  // The source is measured but no file name is given and nothing is opened, so the read itself has
  // to report it.
  s->run_control.solar_source = weather_source::measured;
  s->run_control.solar_gage_count = 1;
  try {
    read_measured_solar_radiation(*s);
    FAIL();
  } catch (const FileLayerError& e) {
    // With no weather file to name, the error carries file.cio, and the message tells which
    // quantity lacks its file.
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_NE(e.what_expected().find("solar radiation"), std::string::npos);
  }
}

}  // namespace
}  // namespace velk
