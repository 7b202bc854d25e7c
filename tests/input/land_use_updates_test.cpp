// The land-use update schedule and the updates it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/reader_fixture.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::object_error_of;

// Each test starts from four equal HRUs, writes its own schedule or update files and checks what
// the readers leave in the state. Most expectations are a size per unit of fraction times the
// HRU's fraction.
class LandUseTest : public testing::ObjectReaderTest {
 protected:
  LandUseTest() {
    // One subbasin of 10 km2 holding all four HRUs.
    s.subbasin_state.area_km2(1) = 10;
    s.watershed_constants.area_km2 = 10;
    hru_state& h = s.hru_state;
    for (int j = 1; j <= 4; ++j) {
      h.subbasin(j) = 1;
      h.subbasin_fraction(j) = 0.25;
      // 10 km2 times 0.25. The area, the fraction and the sizes below must agree at the start,
      // because an update rescales from them: a pond of 250 at fraction 0.25 becomes 500 at
      // fraction 0.5.
      h.area_km2(j) = 2.5;
      // Sizes and withdrawals as the set-up leaves them: scaled by the fraction.
      h.pond_principal_volume_m3(j) = 1000 * 0.25;
      h.wetland_max_surface_area_ha(j) = 8 * 0.25;
      h.wetland_volume_m3(j) = 400 * 0.25;
      for (int m = 1; m <= 12; ++m) h.deep_aquifer_withdrawal(j, m) = m * 0.25;
    }
  }
  // The schedule is connected to unit 122 before the reader runs; the reader takes it from there
  // and closes it at the end.
  void schedule(const std::vector<std::string>& lines) {
    open(122, "lup.dat", lines);
    read_land_use_update_schedule(s);
  }
  // The position counts from 1 and picks the file name of that schedule entry. It is set before
  // every call, so a test chooses the update itself and needs no clock or schedule file.
  void apply(int position) {
    s.simulation_clock.next_land_use_update = position;
    apply_land_use_update(s);
  }
};

// The first field of a line, not its place in the file, picks the slot: the line for update 2
// comes first here and still lands in slot 2. A month of 0 gives day 0, and update 4, after the
// blank line, is not stored.
TEST_F(LandUseTest, ScheduleLinesGiveDayYearAndTheNameAsWritten) {
  schedule({"    2    3    1 2001 Lup2.DAT", "    1    1   15 2000 lup1.dat",
            "    3    0    5 2002 lup3.dat", "", "    4    6    6 2003 lup4.dat"});
  const run_control& rc = s.run_control;
  EXPECT_EQ(rc.land_use_update_days(1), 15);
  EXPECT_EQ(rc.land_use_update_years(1), 2000);
  EXPECT_EQ(rc.land_use_update_days(2), 60) << "1 March is day 60 of a common year";
  EXPECT_EQ(rc.land_use_update_years(2), 2001);
  EXPECT_EQ(rc.land_use_update_file_names(2).trimmed(), "Lup2.DAT");
  EXPECT_EQ(rc.land_use_update_days(3), 0);
  EXPECT_EQ(rc.land_use_update_years(4), 0) << "a blank line ends the schedule";
  EXPECT_FALSE(s.units.is_open(122));
}

// The year "x00" stops the first line after month and day, so day 41 (31 + 10) stays while the
// year is 0 and the name blank. The next line is read as usual.
TEST_F(LandUseTest, AnUnreadableFieldKeepsTheFieldsBeforeIt) {
  schedule({"    1    2   10  x00 lup1.dat", "    2    5    5 2004 lup2.dat"});
  EXPECT_EQ(s.run_control.land_use_update_days(1), 41);
  EXPECT_EQ(s.run_control.land_use_update_years(1), 0);
  EXPECT_TRUE(s.run_control.land_use_update_file_names(1).is_blank());
  EXPECT_EQ(s.run_control.land_use_update_years(2), 2004);
}

// A position of 101, a month of 13 and a name with a directory in it are each refused. The good
// first line shows that the error gives the number of the faulty line, 2.
TEST_F(LandUseTest, BadScheduleLinesEndTheRun) {
  for (const std::string& line :
       {std::string("  101    1    1 2000 lup.dat"), std::string("    1   13    1 2000 lup.dat"),
        std::string("    1    1    1 2000 sub/lup.dat")}) {
    const FileLayerError e = object_error_of([&] {
      schedule({"    1    1    1 2000 ok.dat", line});
    });
    EXPECT_EQ(e.file(), "lup.dat") << line;
    EXPECT_EQ(e.line(), 2) << line;
  }
}

// HRU 1 goes from 0.25 to 0.5 of a 10 km2 subbasin, so it gets 5 km2 or 500 ha, and its withdrawal
// of month 12 grows from 3 to 6. A stored fraction of exactly 0 would leave nothing to scale back
// up from, hence the tiny one for HRU 3.
TEST_F(LandUseTest, AnUpdateRescalesAreasAndSizesToTheNewFraction) {
  s.run_control.land_use_update_file_names(1).assign("lu1.dat");
  write("lu1.dat", {"title", "1 0.5", "2 0.25", "3 0", "4 0.125"});
  apply(1);
  const hru_state& h = s.hru_state;
  EXPECT_EQ(h.subbasin_fraction(1), 0.5);
  EXPECT_EQ(h.area_km2(1), 5.0);
  EXPECT_EQ(h.area_ha(1), 500.0);
  EXPECT_EQ(h.watershed_fraction(1), 0.5);
  EXPECT_EQ(h.pond_principal_volume_m3(1), 1000 * 0.5);
  EXPECT_EQ(h.wetland_max_surface_area_ha(1), 8 * 0.5);
  EXPECT_EQ(h.deep_aquifer_withdrawal(1, 12), 12 * 0.5);
  EXPECT_EQ(h.pond_principal_volume_m3(2), 1000 * 0.25) << "an unchanged fraction changes nothing";
  EXPECT_EQ(h.subbasin_fraction(3), single(1e-7f)) << "a fraction of 0 keeps a tiny area";
  EXPECT_EQ(h.area_km2(3), 10 * single(1e-7f));
  EXPECT_EQ(h.wetland_volume_m3(4), 400 * 0.125);
}

// The middle file changes fractions without rescaling, so the fractions and the sizes disagree
// when the third update starts.
TEST_F(LandUseTest, SuccessiveUpdatesDoNotCompound) {
  s.run_control.land_use_update_file_names(1).assign("lu1.dat");
  s.run_control.land_use_update_file_names(2).assign("lu2.dat");
  s.run_control.land_use_update_file_names(3).assign("lu3.dat");
  write("lu1.dat", {"title", "1 0.5", "2 0.5", "3 0.5", "4 0.5"});
  write("lu2.dat", {"title", "1 0.1", "2 0.2"});  // incomplete: fractions only
  write("lu3.dat", {"title", "1 0.25", "2 0.75", "3 0.5", "4 0.5"});
  apply(1);
  apply(2);
  const hru_state& h = s.hru_state;
  EXPECT_EQ(h.subbasin_fraction(1), 0.1);
  EXPECT_EQ(h.pond_principal_volume_m3(1), 1000 * 0.5) << "an incomplete file rescales nothing";
  EXPECT_EQ(h.area_km2(1), 5.0);
  // The sizes must be rescaled from the fraction they were last scaled to, not from the current
  // one. HRU 1's pond is 500 for fraction 0.5, so 0.25 gives 250; starting from the 0.1 of lu2.dat
  // would give 1250.
  apply(3);
  // Each size follows the HRU's current fraction: 1000, 8, 400 and m per unit of fraction.
  for (int j = 1; j <= 4; ++j) {
    const double f = h.subbasin_fraction(j);
    EXPECT_DOUBLE_EQ(h.pond_principal_volume_m3(j), 1000 * f) << j;
    EXPECT_DOUBLE_EQ(h.wetland_max_surface_area_ha(j), 8 * f) << j;
    EXPECT_DOUBLE_EQ(h.wetland_volume_m3(j), 400 * f) << j;
    EXPECT_DOUBLE_EQ(h.deep_aquifer_withdrawal(j, 6), 6 * f) << j;
    EXPECT_DOUBLE_EQ(h.area_km2(j), 10 * f) << j;
  }
  EXPECT_EQ(h.subbasin_fraction(2), 0.75);
}

// A record that cannot be read still counts as present, unlike one past the end of the file, so
// the update is complete and the other HRUs are rescaled. HRU 2 keeps 0.25 and with it its old
// sizes.
TEST_F(LandUseTest, AnUnreadableRecordKeepsTheFractionAndReadingGoesOn) {
  s.run_control.land_use_update_file_names(1).assign("lu1.dat");
  write("lu1.dat", {"title", "1 0.5", "2 abc", "3 0.5", "4 0.5"});
  apply(1);
  const hru_state& h = s.hru_state;
  EXPECT_EQ(h.subbasin_fraction(2), 0.25);
  EXPECT_EQ(h.area_km2(2), 2.5);
  EXPECT_EQ(h.pond_principal_volume_m3(2), 1000 * 0.25);
  EXPECT_EQ(h.subbasin_fraction(4), 0.5) << "the records after the unreadable one are read";
  EXPECT_EQ(h.area_km2(4), 5.0);
  EXPECT_EQ(h.pond_principal_volume_m3(4), 1000 * 0.5);
}

// The HRUs whose records the file does not hold are named: their fractions
// are not read and the update rescales nothing.
TEST_F(LandUseTest, AnIncompleteFileNamesTheHrusItLeavesOut) {
  s.run_control.land_use_update_file_names(1).assign("lu1.dat");
  s.run_control.land_use_update_file_names(2).assign("lu2.dat");
  s.run_control.land_use_update_file_names(3).assign("lu3.dat");
  write("lu1.dat", {"title", "1 0.5", "2 0.5"});
  write("lu2.dat", {"title", "1 0.5", "2 0.5", "3 0.5"});
  write("lu3.dat", {"title", "1 0.5", "2 0.5", "3 0.5", "4 0.5"});
  ::testing::internal::CaptureStderr();
  apply(1);
  apply(2);
  apply(3);
  // 4 HRUs: lu1.dat ends before line 4 (HRU 3), lu2.dat before line 5
  // (HRU 4); lu3.dat holds all four.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velk: warning: lu1.dat line 4: the file ends before this line: the watershed's 4 "
            "HRUs ask for 4 HRU records; the fractions of HRUs 3 to 4 are not read, and no HRU's "
            "sizes are rescaled\n"
            "velk: warning: lu2.dat line 5: the file ends before this line: the watershed's 4 "
            "HRUs ask for 4 HRU records; the fraction of HRU 4 is not read, and no HRU's sizes "
            "are rescaled\n");
}

// The second update goes on at the sixth line, the title "second", instead of starting the file
// again; from the top it would read 0.5 once more. The pond then shrinks from 500 to 125.
TEST_F(LandUseTest, TwoUpdatesNamingOneFileReadItOn) {
  s.run_control.land_use_update_file_names(1).assign("lu.dat");
  s.run_control.land_use_update_file_names(2).assign("lu.dat");
  write("lu.dat", {"first", "1 0.5", "2 0.5", "3 0.5", "4 0.5", "second", "1 0.125", "2 0.125",
                   "3 0.125", "4 0.125"});
  apply(1);
  EXPECT_EQ(s.hru_state.subbasin_fraction(1), 0.5);
  apply(2);
  EXPECT_EQ(s.hru_state.subbasin_fraction(1), 0.125);
  EXPECT_EQ(s.hru_state.pond_principal_volume_m3(1), 1000 * 0.125);
}

// A named file that does not exist is reported under its own name. Where the schedule left the
// name blank there is no such file to report, so the error points to lup.dat.
TEST_F(LandUseTest, AMissingUpdateFileEndsTheRun) {
  s.run_control.land_use_update_file_names(1).assign("none.dat");
  EXPECT_EQ(object_error_of([&] { apply(1); }).file(), "none.dat");
  EXPECT_EQ(object_error_of([&] { apply(2); }).file(), "lup.dat") << "update 2 names no file";
}

}  // namespace
}  // namespace velk
