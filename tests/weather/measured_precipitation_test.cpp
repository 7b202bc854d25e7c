// Measured precipitation: gages across several files, the search for the
// first simulated day, missing values filled from the generator, and the
// step and daily records of sub-daily files.
#include "weather/measured_precipitation.h"

#include <gtest/gtest.h>

#include <string>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "weather/generated_precipitation.h"
#include "weather_state.h"

namespace velk {
namespace {

using testing::seeds_of;
using testing::weather_state;

// Writes small precipitation files to a scratch directory, points a model state at them, reads
// them with read_measured_precipitation and compares the HRU amounts. Opening the files takes in
// their headers; the first read then searches for the first simulated day, and later reads take
// the next record, the test moving the clock by hand. Where a value is missing, a second state
// built alike calls the generator directly, and its amount and seeds must match those of the
// reading state. The sub-daily tests follow the same path with four steps a day.
const std::string daily_head = "title 1\ntitle 2\ntitle 3\nElev   100  200\n";
// The elevations sit further right than in the daily head, because sub-daily records hold a clock
// time in columns 8 to 12, before the values.
const std::string subdaily_head = "title 1\ntitle 2\ntitle 3\nElevation    100  200\n";

// Measured precipitation from the files named, gages_per_file gages each.
void use_precipitation_files(ModelState& s, const std::vector<std::string>& names,
                             int gages_per_file, int total) {
  run_control& run = s.run_control;
  run.precip_source = weather_source::measured;
  run.precip_file_count = static_cast<std::int32_t>(names.size());
  run.precip_gages_per_file = gages_per_file;
  // The total may be less than files times gages per file: 3 files of 2 with a total of 5 leave
  // one gage in the last.
  run.precip_gage_total = total;
  for (std::size_t k = 0; k < names.size(); ++k) {
    run.precip_file_names(static_cast<std::int32_t>(k + 1)) = FixedText<13>(names[k]);
  }
  // Stays last, since the files are opened by the names set above. The header elevations are taken
  // in here too, before any record is read.
  open_measured_weather_files(s);
}

class MeasuredPrecipitation : public ::testing::Test {
 protected:
  // dir_ comes before cd_ because members are built in this order and cd_ needs its path.
  testing::ScratchDir dir_;
  testing::WorkingDirectory cd_{dir_.path()};
};

TEST_F(MeasuredPrecipitation, GagesAcrossSeveralFiles) {
  // Three files of two gages, five gages in all: file 3 holds gage 5 alone.
  // Each file starts with a record before the run, which the first read skips.
  dir_.write("p1.pcp", daily_head + "2000365  9.9  9.9\n2001  2  1.0  2.0\n2001  3  1.5  2.5\n");
  dir_.write("p2.pcp", daily_head + "2000365  9.9  9.9\n2001  2  3.0  4.0\n2001  3  3.5  4.5\n");
  dir_.write("p3.pcp", "t\nt\nt\nElev   300\n2001  1  8.8\n2001  2  5.0\n2001  3  5.5\n");
  auto s = weather_state({.hrus_per_subbasin = {1, 1, 2}, .gages = 5});
  // Gages are counted through the files in order, two to a file: gage 4 is the second column of
  // p2.pcp, gage 5 the first of p3.pcp.
  s->subbasin_state.precip_gage(1) = 1;
  s->subbasin_state.precip_gage(2) = 4;
  s->subbasin_state.precip_gage(3) = 5;
  use_precipitation_files(*s, {"p1.pcp", "p2.pcp", "p3.pcp"}, 2, 5);
  EXPECT_EQ(s->weather_gage.precip_gage_elevation(5), 300);

  // The run starts on day 2, so the search must pass the day 365 records and, in p3.pcp, the 8.8
  // of day 1.
  s->simulation_clock.year_first_day = 2;
  s->simulation_clock.day = 2;
  read_measured_precipitation(*s);
  EXPECT_EQ(s->hru_state.PRECIP(1), 1.0);
  EXPECT_EQ(s->hru_state.PRECIP(2), 4.0);
  EXPECT_EQ(s->hru_state.PRECIP(3), 5.0);
  EXPECT_EQ(s->hru_state.PRECIP(4), 5.0);
  // Later days read the next record of every file.
  s->simulation_clock.day = 3;
  read_measured_precipitation(*s);
  EXPECT_EQ(s->hru_state.PRECIP(1), 1.5);
  EXPECT_EQ(s->hru_state.PRECIP(2), 4.5);
  EXPECT_EQ(s->hru_state.PRECIP(4), 5.5);
}

TEST_F(MeasuredPrecipitation, UndatedFirstRecordIsTheFirstDay) {
  // The date columns are blank, so no date can be matched: the first record, 7.0, is used and not
  // the 8.0 after it.
  dir_.write("p.pcp", "t\nt\nt\nElev   100\n        7.0\n        8.0\n");
  auto s = weather_state();
  use_precipitation_files(*s, {"p.pcp"}, 1, 1);
  read_measured_precipitation(*s);
  EXPECT_EQ(s->hru_state.PRECIP(1), 7.0);
}

TEST_F(MeasuredPrecipitation, MissingValuesAreGeneratedOncePerSubbasin) {
  // One gage missing on day 1: subbasin 1 (three HRUs) generates once; the
  // HRUs of subbasin 2 read gage 2's value and draw nothing.
  dir_.write("p.pcp", daily_head + "2001  1-99.0  3.0\n");
  // Rain is certain after a dry or a wet day, so the generated amount is positive and a
  // replacement left at 0 would show.
  const testing::WeatherStatistics always_wet{.wet_after_dry = 1, .wet_after_wet = 1};
  auto s = weather_state({.hrus_per_subbasin = {3, 2}, .gages = 2}, always_wet);
  s->subbasin_state.precip_gage(2) = 2;
  use_precipitation_files(*s, {"p.pcp"}, 2, 2);
  auto twin = weather_state({.hrus_per_subbasin = {3, 2}, .gages = 2}, always_wet);
  twin->run_control.precip_source = weather_source::measured;
  generate_daily_precipitation(*twin, 1);

  // Taken before the read. HRU 2 can stand for HRUs 2 to 5 below because the default seeding
  // starts them all with the same seeds.
  const auto untouched = seeds_of(*s, 2);
  read_measured_precipitation(*s);
  EXPECT_EQ(s->hru_state.PRECIP(1), twin->hru_state.PRECIP(1));
  EXPECT_GT(s->hru_state.PRECIP(1), 0);
  EXPECT_EQ(s->hru_state.PRECIP(2), s->hru_state.PRECIP(1));
  EXPECT_EQ(s->hru_state.PRECIP(3), s->hru_state.PRECIP(1));
  EXPECT_EQ(s->hru_state.PRECIP(4), 3.0);
  EXPECT_EQ(s->hru_state.PRECIP(5), 3.0);
  EXPECT_EQ(seeds_of(*s, 1), seeds_of(*twin, 1));
  for (int j = 2; j <= 5; ++j) EXPECT_EQ(seeds_of(*s, j), untouched) << "HRU " << j;
}

TEST_F(MeasuredPrecipitation, FirstReadWithoutTheFirstDayNamesTheFile) {
  dir_.write("p.pcp", daily_head + "2000  1  1.0\n2000  2  1.0\n");
  auto s = weather_state();
  use_precipitation_files(*s, {"p.pcp"}, 1, 1);
  try {
    read_measured_precipitation(*s);
    FAIL() << "the search reached the end of the file";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "p.pcp");
    EXPECT_NE(e.what_expected().find("no record of the first simulated day (year 2001 day 1)"),
              std::string::npos)
        << e.what_expected();
  }
}

TEST_F(MeasuredPrecipitation, FileThatEndsNamesTheFile) {
  dir_.write("p.pcp", daily_head + "2001  1  1.0\n");
  auto s = weather_state();
  use_precipitation_files(*s, {"p.pcp"}, 1, 1);
  read_measured_precipitation(*s);
  // Day 1 was found, so this read meets the end of the file in ordinary reading, which has another
  // message than a failed search.
  s->simulation_clock.day = 2;
  EXPECT_THROW(
      {
        try {
          read_measured_precipitation(*s);
        } catch (const FileLayerError& e) {
          EXPECT_EQ(e.file(), "p.pcp");
          EXPECT_NE(e.what_expected().find("ends before the record of year 2001 day 2"),
                    std::string::npos)
              << e.what_expected();
          // Rethrown so that EXPECT_THROW still sees the exception; the inner catch only looks at
          // its file and message.
          throw;
        }
      },
      FileLayerError);
}

TEST_F(MeasuredPrecipitation, GageOutsideTheFilesIsAnInputErrorNamingTheFile) {
  dir_.write("p1.pcp", daily_head + "2001  1  1.0  2.0\n");
  dir_.write("p2.pcp", "t\nt\nt\nElev   300\n2001  1  5.0\n");
  // 0 and -1 lie below the first gage and 4 is one past the last. For all three the error names
  // the last file, p2.pcp.
  for (std::int32_t gage : {0, 4, -1}) {
    auto s = weather_state({.hrus_per_subbasin = {1, 1}, .gages = 4});
    s->subbasin_state.precip_gage(2) = gage;
    use_precipitation_files(*s, {"p1.pcp", "p2.pcp"}, 2, 3);
    try {
      read_measured_precipitation(*s);
      FAIL() << "gage " << gage << " was read";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "p2.pcp") << gage;
      EXPECT_NE(e.what_expected().find("subbasin 2 names precipitation gage " +
                                       std::to_string(gage) + ", but the files hold gages 1 to 3"),
                std::string::npos)
          << e.what_expected();
    }
  }
}

class SubdailyPrecipitation : public MeasuredPrecipitation {
 protected:
  // Four 6-hour steps, two gages in one file.
  std::unique_ptr<ModelState> state(const std::string& records) {
    dir_.write("p.pcp", subdaily_head + records);
    auto s = weather_state({.hrus_per_subbasin = {1, 1}, .gages = 2, .steps_per_day = 4},
                           {.wet_after_dry = 1, .wet_after_wet = 1});
    s->subbasin_state.precip_gage(2) = 2;
    // Messages about dates that differ go to this unit, so it must be open before the reads.
    s->units.open_output(input_summary_unit, "input.std");
    use_precipitation_files(*s, {"p.pcp"}, 2, 2);
    return s;
  }
};

TEST_F(SubdailyPrecipitation, StepRecordsDailyRecordsAndDateMessages) {
  // Column 10 holds the colon of a step record's time. A blank there marks a whole day's total,
  // and that one record then serves the day instead of four.
  auto s = state(
      "2000366 0:00  9.00  9.00\n"  // before the run: skipped
      "2001  1 0:00  1.00  0.50\n"  // day 1 in four steps
      "2001  1 6:00  2.00  0.00\n"
      "2001  112:00  0.00  0.25\n"
      "2001  118:00  0.50  0.25\n"
      "2001  2      12.5  3.0\n"    // day 2: one daily record (blank column 10)
      "2001  2 0:00  1.00  1.00\n"  // day 3, dated day 2: used with a message
      "2001  3 6:00  1.00  1.00\n"
      "2001  312:00  1.00  1.00\n"
      "2001  318:00  1.00  1.00\n");
  read_measured_precipitation(*s);
  const hru_state& hru = s->hru_state;
  const hru_substep& steps = s->hru_substep;
  // The day is the sum of its steps: 1 + 2 + 0 + 0.5 = 3.5, and 0.5 + 0 + 0.25 + 0.25 = 1 for gage
  // 2.
  EXPECT_DOUBLE_EQ(hru.PRECIP(1), 3.5);
  EXPECT_DOUBLE_EQ(hru.PRECIP(2), 1.0);
  const double gage1[] = {1, 2, 0, 0.5};
  const double gage2[] = {0.5, 0, 0.25, 0.25};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(steps.precip_mm(1, k), gage1[k - 1]) << k;
    EXPECT_EQ(steps.precip_mm(2, k), gage2[k - 1]) << k;
  }

  s->simulation_clock.day = 2;
  // Clears day 1's steps, so the zeros checked below show that a daily record puts no amount into
  // the steps.
  s->hru_substep.precip_mm.fill(0);
  read_measured_precipitation(*s);
  EXPECT_EQ(hru.PRECIP(1), 12.5);
  EXPECT_EQ(hru.PRECIP(2), 3.0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(steps.precip_mm(1, k), 0) << k;

  s->simulation_clock.day = 3;
  read_measured_precipitation(*s);
  EXPECT_EQ(hru.PRECIP(1), 4.0);
  s->units.close_all();
  // One line per record whose date differs from the day: the first step record.
  EXPECT_EQ(dir_.read("input.std"),
            "          ERROR: Precipitation data dates do not match for simulation year: 2001 and "
            "julian date:   3\n");
}

TEST_F(SubdailyPrecipitation, MissingStepIsAQuarterOfAGeneratedDay) {
  auto s = state(
      "2001  1 0:00  1.00  1.00\n"
      "2001  1 6:00  1.00  1.00\n"
      "2001  112:00  1.00-99.00\n"
      "2001  118:00  1.00  1.00\n");
  // The generated day comes from the first HRU whose subbasin reads gage 2.
  auto twin = weather_state({.hrus_per_subbasin = {1, 1}, .gages = 2, .steps_per_day = 4},
                            {.wet_after_dry = 1, .wet_after_wet = 1});
  twin->run_control.precip_source = weather_source::measured;
  generate_daily_precipitation(*twin, 2);
  const double replacement = twin->hru_state.PRECIP(2) / 4;
  // With a dry generated day, a missing step simply set to 0 would pass the checks below.
  ASSERT_GT(replacement, 0);

  read_measured_precipitation(*s);
  EXPECT_DOUBLE_EQ(s->hru_substep.precip_mm(2, 3), replacement);
  // Three measured steps of 1.00 plus the replacement; the -99 must not enter the sum.
  EXPECT_DOUBLE_EQ(s->hru_state.PRECIP(2), 3 + replacement);
  EXPECT_DOUBLE_EQ(s->hru_state.PRECIP(1), 4);
  EXPECT_EQ(seeds_of(*s, 2), seeds_of(*twin, 2));
}

}  // namespace
}  // namespace velk
