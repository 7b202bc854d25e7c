// Atmospheric deposition in its three modes and the opening of the measured
// weather files and the debug files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/reader_fixture.h"
#include "input/readers.h"
#include "model/state/model_state.h"

namespace velk {
namespace {

using testing::object_error_of;

const std::vector<std::string> titles = {"t1", "t2", "t3", "t4", "t5"};

// Works on a copy, so the shared titles stay as they are from one case to the next.
std::vector<std::string> titled(const std::vector<std::string>& lines) {
  std::vector<std::string> all = titles;
  all.insert(all.end(), lines.begin(), lines.end());
  return all;
}

// The basin rain nitrate of 1.5 differs from zero and from the values in the test files, so a
// subbasin that fell back on it can be told from one that was read or left at 0.
class DepositionTest : public testing::ObjectReaderTest {
 protected:
  DepositionTest() {
    s.basin_parameters.rain_n_concentration = 1.5;
    s.model_dimensions.subbasin_count = 2;
    s.simulation_clock.calendar_year = 1990;
  }
  // Writes the file first, then points the run control at it and sets the mode, since the reader
  // finds the file through the state. The state is kept between calls: a test that reads twice
  // starts the second time from the values the first left.
  void read(int mode, const std::vector<std::string>& lines) {
    write("Dep.dat", lines);
    s.run_control.deposition_file_name.assign("Dep.dat");
    s.basin_parameters.atmospheric_deposition_mode = mode;
    read_atmospheric_deposition(s);
  }
};

TEST_F(DepositionTest, WithoutAFileEverySubbasinTakesTheBasinRainNitrate) {
  // A leftover value shows that the reader sets the ammonium to 0 itself and does not rely on a
  // fresh state.
  s.subbasin_state.rain_nh4_mg_l(1) = 9;
  // A first day of 0 means that none was given; year_first_day then becomes 1.
  s.run_control.first_day = 0;
  read_atmospheric_deposition(s);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(s.subbasin_state.rain_no3_mg_l(i), 1.5);
    EXPECT_EQ(s.subbasin_state.rain_nh4_mg_l(i), 0.0);
  }
  EXPECT_EQ(s.simulation_clock.year_first_day, 1);
  EXPECT_FALSE(s.units.is_open(deposition_file_unit));
}

// One data line for two subbasins: the first takes all four values in the order rain NH4, rain
// NO3, dry NH4, dry NO3. The second keeps the basin's 1.5 for rain nitrate and 0 for the other
// values.
TEST_F(DepositionTest, ConstantModeFillsTheSubbasinsTheFileReaches) {
  s.model_dimensions.subbasin_count = 2;
  read(deposition_mode::constant, titled({"0.1 0.2 3 4"}));
  const subbasin_state& sub = s.subbasin_state;
  EXPECT_EQ(sub.rain_nh4_mg_l(1), 0.1);
  EXPECT_EQ(sub.rain_no3_mg_l(1), 0.2);
  EXPECT_EQ(sub.dry_nh4_kg_ha_yr(1), 3.0);
  EXPECT_EQ(sub.dry_no3_kg_ha_yr(1), 4.0);
  EXPECT_EQ(sub.rain_no3_mg_l(2), 1.5);
  EXPECT_EQ(sub.rain_nh4_mg_l(2), 0.0);
  EXPECT_EQ(sub.dry_nh4_kg_ha_yr(2), 0.0);
  EXPECT_FALSE(s.units.is_open(deposition_file_unit));
}

// Reading a line stops at its first faulty item. From "0.1 x 3 4" only 0.1 is stored: the 3 and 4
// after the x are lost too, although they are readable. The line is still used up, so subbasin 2
// takes its values from the next one.
TEST_F(DepositionTest, AnUnreadableConstantLineKeepsWhatItReadAndTheNextLineGoesOn) {
  read(deposition_mode::constant, titled({"0.1 x 3 4", "0.5 0.6 7 8"}));
  const subbasin_state& sub = s.subbasin_state;
  EXPECT_EQ(sub.rain_nh4_mg_l(1), 0.1);
  EXPECT_EQ(sub.rain_no3_mg_l(1), 1.5) << "the faulty item keeps the basin value";
  EXPECT_EQ(sub.dry_nh4_kg_ha_yr(1), 0.0);
  EXPECT_EQ(sub.rain_nh4_mg_l(2), 0.5);
  EXPECT_EQ(sub.dry_no3_kg_ha_yr(2), 8.0);
}

// The subbasins that take their defaults for want of a line are named.
TEST_F(DepositionTest, AConstantFileOfFewerLinesThanSubbasinsNamesThoseLeftOut) {
  struct Case {
    std::int32_t subbasins;
    std::vector<std::string> lines;
    std::string err;
  };
  const std::vector<Case> cases = {
      // Five title lines and one data line: subbasin 2's was to be line 7.
      {2, titled({"0.1 0.2 3 4"}),
       "velk: warning: Dep.dat line 7: the file ends before this line: the 2 subbasins ask for "
       "a line of deposition values each; subbasin 2 keeps its defaults\n"},
      {3, titled({}),
       "velk: warning: Dep.dat line 6: the file ends before this line: the 3 subbasins ask for "
       "a line of deposition values each; subbasins 1 to 3 keep their defaults\n"},
      {2, titled({"0.1 0.2 3 4", "0.1 0.2 3 4"}), ""},
  };
  for (const Case& c : cases) {
    // Set anew for each case, because the warning quotes the number of subbasins and lists the
    // ones beyond the last data line.
    s.model_dimensions.subbasin_count = c.subbasins;
    ::testing::internal::CaptureStderr();
    // This read does not throw: a short constant file ends in a warning, whereas a short monthly
    // file is an error. The capture has to be closed again in the same pass, as GoogleTest allows
    // only one at a time.
    read(deposition_mode::constant, c.lines);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err) << c.subbasins;
  }
}

// Records 2 at line 6 ask for four lists of two values for each of the two
// subbasins (lines 7 to 14 at one list a line); the file ends after line 8.
TEST_F(DepositionTest, AShortMonthlyFileNamesTheRecordCountThatAskedForTheLists) {
  const FileLayerError e = object_error_of([&] {
    read(deposition_mode::monthly, titled({"1 1990 2", "1 2", "3 4"}));
  });
  EXPECT_EQ(e.file(), "Dep.dat");
  EXPECT_EQ(e.line(), 9);
  EXPECT_EQ(e.what_expected(),
            "unexpected end of file; expected a real value (the record count of 2 at line 6 asks "
            "for four lists of 2 values for each of the 2 subbasins)");
}

// The first data line gives the first month, the first year and the number of records. Each
// subbasin then has four lists of three values, in the order rain NH4, rain NO3, dry NH4, dry NO3.
// A list may run over several lines: "7 8" and "9" together are the third one. All of subbasin 1
// (1 to 12) comes before subbasin 2 (13 to 24).
TEST_F(DepositionTest, MonthlyModeReadsFourListsPerSubbasin) {
  read(deposition_mode::monthly, titled({"4 1989 3", "1 2 3", "4 5 6", "7 8", "9", "10 11 12",
                                         "13 14 15", "16 17 18", "19 20 21", "22 23 24"}));
  const subbasin_deposition_record& d = s.subbasin_deposition_record;
  EXPECT_EQ(s.run_control.deposition_first_month, 4);
  EXPECT_EQ(s.run_control.deposition_first_year, 1989);
  EXPECT_EQ(d.rain_nh4_mg_l(3, 1), 3.0);
  EXPECT_EQ(d.rain_no3_mg_l(1, 1), 4.0);
  EXPECT_EQ(d.dry_nh4_kg_ha_month(3, 1), 9.0);
  // The first index is the record and the second the subbasin: record 2 of the list 10 11 12 is
  // 11.
  EXPECT_EQ(d.dry_no3_kg_ha_month(2, 1), 11.0);
  EXPECT_EQ(d.rain_nh4_mg_l(1, 2), 13.0);
  EXPECT_EQ(d.dry_no3_kg_ha_month(3, 2), 24.0);
  EXPECT_FALSE(s.units.is_open(deposition_file_unit));
}

TEST_F(DepositionTest, MonthlyModeRefusesMoreRecordsThanItsTablesAndShortLists) {
  FileLayerError e =
      object_error_of([&] { read(deposition_mode::monthly, titled({"1 1990 1201"})); });
  EXPECT_EQ(e.file(), "Dep.dat");
  EXPECT_EQ(e.line(), 6);
  e = object_error_of([&] { read(deposition_mode::monthly, titled({"1 1990 2", "1 2", "3 4"})); });
  EXPECT_EQ(e.file(), "Dep.dat");
}

// The reader searches for the record of the first simulated day and leaves the file in front of
// it, so that the day loop's first read gets that very record. Stopping one line later would shift
// the whole run by a day.
TEST_F(DepositionTest, DailyModeLeavesTheFileAtTheFirstSimulatedDay) {
  struct Case {
    int first_day;
    std::vector<std::string> lines;
    std::string next_line;  // "" for the end of the file
  };
  // A first day of 0 searches for day 1, and blank lines or records without values do not stop the
  // search. In the second case days 1 and 39 of 1990 are passed and day 40 is the next line. In
  // the last case the day is never found and the file is left at its end.
  for (const Case& c : std::vector<Case>{
           {0,
            {"1989 1 1 1 1 1", "1989 365 1 1 1 1", "", "1990 1 2 2 2 2", "1990 2"},
            "1990 1 2 2 2 2"},
           {40, {"1990 1", "1990 39", "1990 40 5 5 5 5", "1990 41"}, "1990 40 5 5 5 5"},
           // A line of two zeros stops the search after it.
           {1, {"1989 1", "0 0", "1989 5", "1990 1"}, "1989 5"},
           {1, {"1989 1", "1989 2"}, ""}}) {
    s.run_control.first_day = c.first_day;
    std::vector<std::string> lines = titled({"2 | stations"});
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    read(deposition_mode::daily, lines);
    EXPECT_EQ(s.run_control.deposition_station_count, 2);
    // The line below reads through this unit, so the test has to stop here if it is not open.
    ASSERT_TRUE(s.units.is_open(deposition_file_unit));
    std::string next;
    s.units.input(deposition_file_unit).read_line(next);
    // The failure message quotes the second line of the case, so every case needs at least two
    // lines.
    EXPECT_EQ(next, c.next_line) << "first day " << c.first_day << ", " << c.lines[1];
  }
}

// The day loop reads one record a day into the subbasins' values of today,
// through targets bound once when the file was positioned.
TEST_F(DepositionTest, DailyRecordsFillTodaysValuesOfEveryStation) {
  s.run_control.first_day = 1;
  // The record of day 2 is spread over two lines: a record goes on reading lines until each
  // station has its four values. Day 3 holds an item that cannot be read.
  read(deposition_mode::daily, titled({"2 | stations", "1990 1 0.1 0.2 0.3 0.4 1.1 1.2 1.3 1.4",
                                       "1990 2 2.1 2.2 2.3 2.4", "  3.1 3.2 3.3 3.4", "1990 3 x"}));
  const subbasin_state& sub = s.subbasin_state;
  const DailyDepositionRead& buffer = s.daily_deposition_read;
  // Ten targets: the year, the day and four values for each of the two stations.
  ASSERT_EQ(buffer.items().size(), 2u + 4u * 2u);
  // The address of the first target is kept to compare after the reads; it would change if the
  // list were built again in new storage.
  const ListItem* bound = buffer.items().data();

  struct Day {
    std::int32_t day;
    std::array<double, 8> values;  // rain NH4, rain NO3, dry NH4, dry NO3 of stations 1, 2
  };
  for (const Day& d : {Day{1, {0.1, 0.2, 0.3, 0.4, 1.1, 1.2, 1.3, 1.4}},
                       Day{2, {2.1, 2.2, 2.3, 2.4, 3.1, 3.2, 3.3, 3.4}}}) {
    ASSERT_TRUE(read_daily_deposition_record(s)) << "day " << d.day;
    EXPECT_EQ(buffer.record_year(), 1990);
    EXPECT_EQ(buffer.record_day(), d.day);
    for (int st = 1; st <= 2; ++st) {
      // The values of a station lie together, so station 2 starts at values[4].
      const double* v = &d.values[4 * (st - 1)];
      EXPECT_EQ(sub.rain_nh4_mg_l_today(st), v[0]) << "day " << d.day << " station " << st;
      EXPECT_EQ(sub.rain_no3_mg_l_today(st), v[1]) << "day " << d.day << " station " << st;
      EXPECT_EQ(sub.dry_nh4_kg_ha_today(st), v[2]) << "day " << d.day << " station " << st;
      EXPECT_EQ(sub.dry_no3_kg_ha_today(st), v[3]) << "day " << d.day << " station " << st;
    }
  }
  EXPECT_TRUE(read_daily_deposition_record(s));   // an unreadable record is passed over
  EXPECT_FALSE(read_daily_deposition_record(s));  // the end of the file
  EXPECT_EQ(buffer.items().data(), bound);        // the reads reused the bound targets
  EXPECT_EQ(buffer.items().size(), 2u + 4u * 2u);

  s.units.close(deposition_file_unit);
  // With the unit closed the call returns false, just as at the end of the file, and does not
  // throw.
  EXPECT_FALSE(read_daily_deposition_record(s));  // no file open
}

TEST_F(DepositionTest, DailyModeChecksTheStationCountAndAMissingFileEndsTheRun) {
  FileLayerError e =
      object_error_of([&] { read(deposition_mode::daily, titled({"3 | stations"})); });
  EXPECT_EQ(e.file(), "Dep.dat");
  EXPECT_EQ(e.line(), 6);
  // The name and mode are set by hand here, because read() would write Dep.dat and put its name
  // back.
  s.run_control.deposition_file_name.assign("nodep.dat");
  s.basin_parameters.atmospheric_deposition_mode = deposition_mode::constant;
  e = object_error_of([&] { read_atmospheric_deposition(s); });
  EXPECT_EQ(e.file(), "nodep.dat");
}

TEST_F(DepositionTest, TheEndOfTheDailyFileIsReportedOnce) {
  // The message goes to the console and to the input summary, so the summary unit has to be open
  // before the report.
  s.units.open_output(input_summary_unit, "input.std");
  s.run_control.deposition_file_name.assign("dep.dat");
  s.simulation_clock.day = 200;
  ::testing::internal::CaptureStdout();
  report_deposition_file_exhausted(s);
  // The second call comes with another date and must add nothing: both outputs still hold the
  // single message for day 200 of 1990.
  s.simulation_clock.calendar_year = 1991;
  s.simulation_clock.day = 1;
  report_deposition_file_exhausted(s);
  const std::string console = ::testing::internal::GetCapturedStdout();
  // Closed before the file is compared, so that the text still held in the buffer is on disk.
  s.units.close(input_summary_unit);
  const std::string expected =
      " Daily atmospheric deposition file dep.dat ended before day 200 of year 1990: the "
      "remaining days are not simulated\n";
  EXPECT_EQ(console, expected);
  EXPECT_EQ(dir.read("input.std"), expected);
}

class WeatherFilesTest : public testing::ObjectReaderTest {};

// A measured file: three title lines, the elevation line, one data line.
std::vector<std::string> gage_file(const std::string& elevations) {
  return {"title 1", "title 2", "title 3", elevations, "data line"};
}

// Gage g of file k gets the number (k - 1) * 10 + g, so the first gage of file 2 is number 11. The
// last file gives only what is left of the total, 25 - 20 = 5 gages, although its line holds ten
// elevations.
TEST_F(WeatherFilesTest, GagesAreNumberedAcrossThePrecipitationFiles) {
  run_control& rc = s.run_control;
  rc.precip_file_count = 3;
  rc.precip_gages_per_file = 10;
  rc.precip_gage_total = 25;
  std::string line1 = "ELEVATN";
  std::string line2 = "ELEVATN";
  std::string line3 = "ELEVATN";
  for (int g = 1; g <= 10; ++g) {
    char field[12];  // room for any int, so the compiler sees no truncation
    // The elevations are fields of five columns straight after the seven characters of the label,
    // with nothing between them.
    std::snprintf(field, sizeof field, "%5d", g);
    line1 += field;
    std::snprintf(field, sizeof field, "%5d", 100 + g);
    line2 += field;
    std::snprintf(field, sizeof field, "%5d", 200 + g);
    line3 += field;
  }
  write("p1.pcp", gage_file(line1));
  write("p2.pcp", gage_file(line2));
  write("p3.pcp", gage_file(line3));
  rc.precip_file_names(1).assign("p1.pcp");
  rc.precip_file_names(2).assign("p2.pcp");
  rc.precip_file_names(3).assign("p3.pcp");
  open_measured_weather_files(s);
  const Table<std::int32_t, 1>& e = s.weather_gage.precip_gage_elevation;
  EXPECT_EQ(e(1), 1);
  EXPECT_EQ(e(10), 10);
  EXPECT_EQ(e(11), 101);
  EXPECT_EQ(e(20), 110);
  EXPECT_EQ(e(21), 201);
  EXPECT_EQ(e(25), 205);
  EXPECT_EQ(e(26), 0) << "file 3 holds gages 21 to 25 only";
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(s.units.input(precip_file_unit(k)).read_line(), "data line") << k;
  }
}

TEST_F(WeatherFilesTest, ALastFileWithoutGagesStillConsumesItsElevationLine) {
  run_control& rc = s.run_control;
  rc.precip_file_count = 2;
  rc.precip_gages_per_file = 3;
  // File 1 is still read in full, so gage 3 gets its 30 although the total is 2. File 2 would
  // start at gage 4, so no elevation is read from it and its "abc" raises no error; the line is
  // skipped all the same.
  rc.precip_gage_total = 2;  // file 1 holds gages 1-3, file 2 none
  rc.precip_file_names(1).assign("p1.pcp");
  rc.precip_file_names(2).assign("p2.pcp");
  write("p1.pcp", gage_file("ELEVATN   10   20   30"));
  write("p2.pcp", gage_file("ELEVATN   abc"));
  open_measured_weather_files(s);
  const Table<std::int32_t, 1>& e = s.weather_gage.precip_gage_elevation;
  EXPECT_EQ(e(3), 30);
  EXPECT_EQ(e(4), 0);
  EXPECT_EQ(s.units.input(precip_file_unit(2)).read_line(), "data line");
}

TEST_F(WeatherFilesTest, BlankNamesSubDailyPrefixAndTemperatureFields) {
  run_control& rc = s.run_control;
  // With this option the precipitation label takes 13 columns in place of 7: 12345 stands in
  // columns 14 to 18 and 77 ends in column 23. Read in the daily layout, the first field would
  // fall on the end of the label.
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  rc.precip_file_count = 2;
  rc.precip_gages_per_file = 2;
  rc.precip_gage_total = 4;
  rc.precip_file_names(1).assign("p1.pcp");
  write("p1.pcp", gage_file("ELEVATION    12345   77"));
  rc.temp_file_count = 1;
  rc.temp_gages_per_file = 2;
  rc.temp_gage_total = 2;
  rc.temp_file_names(1).assign("t1.tmp");
  // Temperature elevations have fields of ten columns after the seven of the label, twice the
  // width of those for precipitation.
  write("t1.tmp", gage_file("ELEVATN       250       300"));
  open_measured_weather_files(s);
  EXPECT_EQ(s.weather_gage.precip_gage_elevation(1), 12345);
  EXPECT_EQ(s.weather_gage.precip_gage_elevation(2), 77);
  EXPECT_EQ(s.weather_gage.precip_gage_elevation(3), 0);
  // File 2 has no name, so it is passed over: its unit stays closed and its gages 3 and 4 keep an
  // elevation of 0.
  EXPECT_FALSE(s.units.is_open(precip_file_unit(2)));
  EXPECT_EQ(s.weather_gage.temp_gage_elevation(1), 250);
  EXPECT_EQ(s.weather_gage.temp_gage_elevation(2), 300);
}

TEST_F(WeatherFilesTest, SingleGageFilesSkipTheirTitle) {
  run_control& rc = s.run_control;
  rc.solar_file_name.assign("solar.slr");
  rc.wind_file_name.assign("wind.wnd");
  s.basin_parameters.pet_file_name.assign("pet.pet");
  // Each file holds its own name on the line after the title, so the next line read shows both
  // that one title was skipped and which file the unit is connected to.
  for (const char* name : {"solar.slr", "wind.wnd", "pet.pet"}) write(name, {"title", name});
  open_measured_weather_files(s);
  EXPECT_EQ(s.units.input(solar_file_unit).read_line(), "solar.slr");
  EXPECT_EQ(s.units.input(wind_file_unit).read_line(), "wind.wnd");
  EXPECT_EQ(s.units.input(pet_file_unit).read_line(), "pet.pet");
  EXPECT_FALSE(s.units.is_open(humidity_file_unit));
}

TEST_F(WeatherFilesTest, EveryFileKeepsAConnectionOfItsOwn) {
  // Temperature file 9 would fall on the unit of the daily deposition file.
  open(deposition_file_unit, "dep.dat", {"deposition"});
  run_control& rc = s.run_control;
  rc.temp_file_count = 11;
  rc.temp_gages_per_file = 1;
  rc.temp_gage_total = 11;
  for (int k = 1; k <= 11; ++k) {
    const std::string name = "t" + std::to_string(k) + ".tmp";
    const std::string elevation = std::to_string(k);
    // Pads the number to ten columns: nine blanks before "1" and eight before "11".
    write(name, gage_file("ELEVATN" + std::string(10 - elevation.size(), ' ') + elevation));
    rc.temp_file_names(k).assign(name);
  }
  open_measured_weather_files(s);
  // The deposition file was opened first and must still be on its unit after eleven temperature
  // files have been opened.
  EXPECT_EQ(s.units.input(deposition_file_unit).name(), "dep.dat");
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(s.units.input(temp_file_unit(k)).name(), "t" + std::to_string(k) + ".tmp");
    EXPECT_EQ(s.weather_gage.temp_gage_elevation(k), k);
  }
}

TEST_F(WeatherFilesTest, MissingOrShortFilesAndTooManyGagesEndTheRun) {
  run_control& rc = s.run_control;
  rc.precip_file_count = 1;
  rc.precip_gages_per_file = 2;
  rc.precip_gage_total = 2;
  rc.precip_file_names(1).assign("p1.pcp");
  // Nothing has written p1.pcp at this point, so the first error is that of a missing file. The
  // steps below put a worse or better file under the same name and call the reader again on the
  // same state.
  FileLayerError e = object_error_of([&] { open_measured_weather_files(s); });
  EXPECT_EQ(e.file(), "p1.pcp");
  // The file ends after its titles, before the elevation line.
  write("p1.pcp", {"t1", "t2", "t3"});
  e = object_error_of([&] { open_measured_weather_files(s); });
  EXPECT_EQ(e.file(), "p1.pcp");
  write("p1.pcp", gage_file("ELEVATN  abc"));
  e = object_error_of([&] { open_measured_weather_files(s); });
  EXPECT_EQ(e.line(), 4);
  rc.precip_gages_per_file = 31;  // 30 gages in the tables
  rc.precip_gage_total = 31;
  // The elevation line holds only its label, so the error has to come from the number of gages.
  write("p1.pcp", gage_file("ELEVATN"));
  e = object_error_of([&] { open_measured_weather_files(s); });
  EXPECT_EQ(e.what_expected(),
            "weather gages: 31 is more than VELK can take (at most 30 weather gages)");
}

TEST_F(WeatherFilesTest, DebugFileHeadersAreRightAlignedIn300Columns) {
  open_debug_csv_files(s);
  // The files are read back below, so they have to be closed first for the headers to be complete
  // on disk.
  s.units.close_all();
  const std::string temperature = dir.read("temperature.csv");
  const std::string intermediate = dir.read("intermediate.csv");
  // 300 columns and the line end. The second header shows the alignment: 243 blanks and 57
  // characters of text make 300.
  EXPECT_EQ(temperature.size(), 301u);
  EXPECT_EQ(temperature.substr(0, 6), "     y");
  EXPECT_EQ(temperature.substr(temperature.size() - 13), "vsol_tmp(20)\n");
  EXPECT_EQ(intermediate,
            std::string(243, ' ') + "year, date, hru, sol_ram1, sno_ram, IR, VCH1, sol_ice(mm)\n");
}

}  // namespace
}  // namespace velk
