// Constant, yearly and monthly record files and the landscape-unit file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/reader_fixture.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::object_error_of;

const std::vector<std::string> header = {"h1", "h2", "h3", "h4", "h5", "h6"};

// A record line: the leading fields, then 18 loads k + 1, k + 2, ... k + 18.
std::string loads_line(const std::string& lead, int k) {
  // With lead "2001" and k = 200 the line is "2001 201 202 ... 218", so a stored 218 can only be
  // load 18 of that record.
  std::string line = lead;
  for (int v = 1; v <= 18; ++v) line += " " + std::to_string(k + v);
  return line;
}

std::vector<std::string> with_header(const std::vector<std::string>& records) {
  std::vector<std::string> lines = header;
  lines.insert(lines.end(), records.begin(), records.end());
  return lines;
}

// The day, 2, serves as the record file number, so loads land in row 2 of the tables. The run
// lasts 3 years but the tables hold 5 year slots, which lets tests tell the run's length from the
// table size.
class RecordFileTest : public testing::ObjectReaderTest {
 protected:
  RecordFileTest() {
    s.simulation_clock.day = 2;
    s.simulation_clock.calendar_year = 2000;
    s.run_control.simulation_years = 3;  // year slots 1 to 5
  }
};

TEST_F(RecordFileTest, ConstantRecordSpansLinesAndFillsAllEighteenLoads) {
  open(109, "point.dat", with_header({"1 2 3 4 5 6", "", "7 8 9 10 11 12", "13 14 15 16 17 18"}));
  read_point_source_constant_file(s);
  const point_source_record& p = s.point_source_record;
  EXPECT_EQ(p.constant_water_m3(2), 1.0);
  EXPECT_EQ(p.constant_sed_t(2), 2.0);
  EXPECT_EQ(p.constant_nh3_kg(2), 6.0);
  EXPECT_EQ(p.constant_no2_kg(2), 7.0);
  EXPECT_EQ(p.constant_minp_kg(2), 8.0);
  EXPECT_EQ(p.constant_cbod_kg(2), 9.0);
  EXPECT_EQ(p.constant_disox_kg(2), 10.0);
  EXPECT_EQ(p.constant_chla_kg(2), 11.0);
  EXPECT_EQ(p.constant_solpst_mg(2), 12.0);
  EXPECT_EQ(p.constant_bactp_ct(2), 14.0);
  EXPECT_EQ(p.constant_cmetal3_kg(2), 18.0);
  // Row 1 belongs to the other constant record file and must stay untouched.
  EXPECT_EQ(p.constant_water_m3(1), 0.0);
  EXPECT_FALSE(s.units.is_open(109));
}

TEST_F(RecordFileTest, ConstantRecordMustBeComplete) {
  open(109, "point.dat", with_header({"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"}));
  const FileLayerError e = object_error_of([&] { read_point_source_constant_file(s); });
  EXPECT_EQ(e.file(), "point.dat");
  EXPECT_EQ(e.line(), 8);  // the values were to go on to line 8
  // Two of the six header lines: the file ends before any record could start, and the error has to
  // name this file.
  open(109, "short.dat", {"h1", "h2"});
  EXPECT_EQ(object_error_of([&] { read_point_source_constant_file(s); }).file(), "short.dat");
}

TEST_F(RecordFileTest, YearlySlotsStartAtTheFirstSimulatedYear) {
  struct Case {
    std::vector<int> years;        // years of the file's records, in order
    std::vector<int> slot_record;  // record (1-based, 0 none) expected in slots 1..5
  };
  // In the first case 2000 is record 3, so records 3 to 7 fill the five slots and record 8 is
  // dropped. In the last case no record reaches 2000, and slot 1 takes the last one read, record
  // 2.
  for (const Case& c :
       std::vector<Case>{{{1998, 1999, 2000, 2001, 2002, 2003, 2004, 2005}, {3, 4, 5, 6, 7}},
                         {{2000, 2001}, {1, 2, 0, 0, 0}},
                         {{1995, 1996}, {2, 0, 0, 0, 0}}}) {
    // Cleared for each case, so a slot expected to be 0 cannot still hold a load from the case
    // before.
    s.point_source_record.annual_water_m3.fill(0);
    std::vector<std::string> records;
    for (std::size_t k = 0; k < c.years.size(); ++k) {
      records.push_back(loads_line(std::to_string(c.years[k]), 100 * static_cast<int>(k + 1)));
    }
    open(108, "year.dat", with_header(records));
    read_point_source_yearly_file(s);
    for (int slot = 1; slot <= 5; ++slot) {
      const int record = c.slot_record[slot - 1];
      // Record 3 is built with k = 300, so its first load is 301.
      EXPECT_EQ(s.point_source_record.annual_water_m3(2, slot), record == 0 ? 0 : 100 * record + 1)
          << "slot " << slot << " of a file starting " << c.years[0];
    }
  }
  // Load 18 of record 2 in the last case, 200 + 18, stored in slot 1.
  EXPECT_EQ(s.point_source_record.annual_cmetal3_kg(2, 1), 218.0);
  EXPECT_FALSE(s.units.is_open(108));
}

// A file that ends before the records of the run's 3 years (2000 to 2002)
// is named, with what it holds; the two slots beyond the run are not asked
// for. Records start on line 7, after the 6 header lines.
TEST_F(RecordFileTest, FilesEndingBeforeTheRunsYearsAreNamed) {
  // The unit must be the one that the reader in the same case reads from: 108 for yearly files,
  // 107 for monthly ones. An empty err means that the read must print nothing.
  struct Case {
    const char* file;
    std::vector<std::string> records;
    void (*read)(ModelState&);
    int unit;
    std::string err;
  };
  std::vector<std::string> months_2000_2001 = {loads_line("12 1999", 0)};
  // The 24 records carry the same month and year, since records after the first of 2000 are placed
  // by their order and not by their labels.
  for (int k = 1; k <= 24; ++k) months_2000_2001.push_back(loads_line("1 2000", k));
  std::vector<std::string> months_2000_2002 = months_2000_2001;
  for (int k = 25; k <= 36; ++k) months_2000_2002.push_back(loads_line("1 2002", k));
  const std::vector<Case> cases = {
      {"year.dat",
       {loads_line("1999", 0), loads_line("2000", 1), loads_line("2001", 2)},
       read_point_source_yearly_file,
       108,
       "velk: warning: year.dat line 10: the file ends before this line: the run's 3 simulated "
       "years ask for 3 yearly records from 2000 on, and it holds 2; the years it does not give "
       "take 0\n"},
      {"year.dat",
       {loads_line("1998", 0), loads_line("1999", 1)},
       read_point_source_yearly_file,
       108,
       "velk: warning: year.dat line 9: the file ends before this line with no record of the "
       "first simulated year, 2000: the run takes 0 for its loads but in its first year, which "
       "takes the last record read (0 when there is none)\n"},
      {"year.dat",
       {loads_line("2000", 1), loads_line("2001", 2), loads_line("2002", 3)},
       read_point_source_yearly_file,
       108,
       ""},
      // Lines 7 (December 1999) to 31: 24 months of the 36.
      {"month.dat", months_2000_2001, read_point_source_monthly_file, 107,
       "velk: warning: month.dat line 32: the file ends before this line: the run's 3 simulated "
       "years ask for 36 monthly records from 2000 on, and it holds 24; the months it does not "
       "give take 0\n"},
      {"month.dat", months_2000_2002, read_point_source_monthly_file, 107, ""},
  };
  for (const Case& c : cases) {
    open(c.unit, c.file, with_header(c.records));
    ::testing::internal::CaptureStderr();
    c.read(s);
    // The whole captured text is compared, so an additional message fails the case as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err) << c.records.size();
  }
}

TEST_F(RecordFileTest, AnUnreadableYearlyRecordKeepsWhatItReadAndTheNextFillsTheNextSlot) {
  // The second record breaks at its third load: 201 and 202 are kept, the third load stays 0, and
  // reading resumes with the next line, which fills slot 3.
  open(108, "year.dat",
       with_header({loads_line("2000", 100), "2001 201 202 bad 204", loads_line("2002", 300)}));
  read_point_source_yearly_file(s);
  const point_source_record& p = s.point_source_record;
  EXPECT_EQ(p.annual_water_m3(2, 2), 201.0);
  EXPECT_EQ(p.annual_sed_t(2, 2), 202.0);
  EXPECT_EQ(p.annual_orgn_kg(2, 2), 0.0);
  EXPECT_EQ(p.annual_water_m3(2, 3), 301.0);
}

TEST_F(RecordFileTest, MonthlySlotsTakeTheRecordsInOrderFromTheFirstOfTheFirstYear) {
  std::vector<std::string> records = {loads_line("12 1999", 0)};
  // Record k starts with 1000 * k + 1. With 70 records for 60 month slots, the last ten have
  // nowhere to go.
  for (int k = 1; k <= 70; ++k) records.push_back(loads_line("3 2000", 1000 * k));
  open(107, "month.dat", with_header(records));
  read_point_source_monthly_file(s);
  const Table<double, 3>& water = s.point_source_record.monthly_water_m3;
  // The first record of 2000 stands for January, whatever its month.
  EXPECT_EQ(water(2, 1, 1), 1001.0);
  EXPECT_EQ(water(2, 1, 2), 2001.0);
  EXPECT_EQ(water(2, 1, 12), 12001.0);
  EXPECT_EQ(water(2, 2, 1), 13001.0);
  // Indices are file, year slot and month, so year 5, month 10 is record 4 * 12 + 10 = 58.
  EXPECT_EQ(water(2, 5, 10), 58001.0);
  EXPECT_EQ(water(2, 5, 12), 60001.0) << "5 years x 12 months take 60 records";
  EXPECT_EQ(s.point_source_record.monthly_sorpst_mg(2, 1, 1), 1013.0);
  EXPECT_FALSE(s.units.is_open(107));
}

TEST_F(RecordFileTest, FileNumbersAndHeadersAreChecked) {
  s.simulation_clock.day = 3;  // two files of each kind
  open(108, "year.dat", with_header({}));
  FileLayerError e = object_error_of([&] { read_point_source_yearly_file(s); });
  EXPECT_NE(e.what_expected().find("yearly record file number"), std::string::npos)
      << e.what_expected();
  // Back to a valid file number, so that the error now comes from the three header lines that are
  // absent.
  s.simulation_clock.day = 1;
  open(107, "month.dat", {"h1", "h2", "h3"});
  e = object_error_of([&] { read_point_source_monthly_file(s); });
  EXPECT_EQ(e.file(), "month.dat");
}

// Subbasin 2 owns HRUs 2, 3 and 4, each with its own erodibility, so a share given to the wrong
// HRU can change the weighted sum.
class LandscapeUnitTest : public testing::ObjectReaderTest {
 protected:
  LandscapeUnitTest() {
    s.current_objects.scratch_index_a = 2;  // subbasin
    s.current_objects.scratch_index_b = 1;  // unit
    s.subbasin_state.first_hru(2) = 2;
    s.subbasin_state.hru_count(2) = 3;
    s.hru_state.USLE_K(2) = 0.2;
    s.hru_state.USLE_K(3) = 0.3;
    s.hru_state.USLE_K(4) = 0.4;
  }
  void read(const std::string& slope_length, const std::vector<std::string>& hru_lines) {
    std::vector<std::string> lines = {
        "landscape unit", "1", slope_length, "0.05", "4", "5", "6", "7", "8", "9"};
    lines.insert(lines.end(), hru_lines.begin(), hru_lines.end());
    open(113, "unit.lsu", lines);
    read_landscape_unit_file(s);
  }
};

// The line's position names the subbasin's HRU (2, 3, 4), whose number holds
// the share.
TEST_F(LandscapeUnitTest, SharesGoByPositionToTheHruNumbersAndWeighTheErodibility) {
  // The first line gives HRU 2 a share of 0.5 although it says 4, the second gives HRU 3 a share
  // of 0 and the third gives HRU 4 a share of 1.
  read("80", {"4 0.5", "2 0", "3 1"});
  const landscape_unit& lu = s.landscape_unit;
  EXPECT_EQ(lu.hru_fraction(1, 1), 0.0);
  EXPECT_EQ(lu.hru_fraction(1, 2), 0.5);
  EXPECT_EQ(lu.hru_fraction(1, 3), 0.0);
  EXPECT_EQ(lu.hru_fraction(1, 4), 1.0);
  // The sum is rounded to single precision after each term, and the exact comparison needs the
  // same steps: 0.5 * 0.2 + 1 * 0.4 is about 0.5. HRU 3 has share 0 and adds nothing.
  const float sum = static_cast<float>(static_cast<float>(0.5 * 0.2) + 1 * 0.4);
  EXPECT_EQ(lu.erodibility(2, 1), sum);
  EXPECT_NEAR(lu.erodibility(2, 1), 0.5, 1e-7);
  EXPECT_EQ(lu.mean_slope_length_m(2, 1), 80.0);
  // 0.05 has no exact binary form, so the single-precision value widened to double differs from
  // the double 0.05.
  EXPECT_EQ(lu.mean_slope(2, 1), double(0.05f));
  EXPECT_TRUE(s.units.is_open(113)) << "the caller closes the unit";
}

TEST_F(LandscapeUnitTest, ASlopeLengthBelowOneMillionthIsFiftyMetres) {
  for (const char* length : {"0", "1e-7"}) {
    read(length, {"1 1", "2 1", "3 1"});
    EXPECT_EQ(s.landscape_unit.mean_slope_length_m(2, 1), 50.0) << length;
  }
}

TEST_F(LandscapeUnitTest, MissingHruLinesAndBadNumbersEndTheRun) {
  FileLayerError e = object_error_of([&] { read("80", {"1 0.5", "2 0.5"}); });
  EXPECT_EQ(e.file(), "unit.lsu");
  e = object_error_of([&] { read("80", {"1 0.5", "2 x", "3 1"}); });
  EXPECT_EQ(e.file(), "unit.lsu");
  EXPECT_EQ(e.line(), 12);
  s.current_objects.scratch_index_b = 3;  // two units
  e = object_error_of([&] { read("80", {"1 1", "2 1", "3 1"}); });
  EXPECT_NE(e.what_expected().find("landscape unit number"), std::string::npos)
      << e.what_expected();
}

}  // namespace
}  // namespace velk
