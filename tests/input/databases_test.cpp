/*
 * Checks the readers of the tillage, pesticide, fertilizer and urban databases, whose records lie
 * in fixed columns. Small helpers print records in those columns, the fixture writes them to a
 * file and opens it on the unit its reader expects, and the reader stores them in arrays indexed
 * by the record's own number. The tests look at the stored values, at the record that ends a
 * database, at the warning for text after it, and at the errors for bad records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::error_of;

// The values go to snprintf unchecked, so their types must match the form: a %f needs a double,
// which is why direct calls write 1.0 and not 1. Text beyond 255 characters would be cut; the
// records here are far shorter.
template <class... T>
std::string format(const char* form, T... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, form, values...);
  return buffer;
}

// I4, 3X, A8, 8X, F8.3, 8X, F8.3, 8X, F8.3; the skipped columns hold text.
std::string tillage(int n, const char* name, double efficiency, double depth, double roughness) {
  // Puts the name in columns 8-15 and the numbers in 24-31, 40-47 and 56-63. The dashes and labels
  // fill the skipped columns, so a reader that is off by a column meets text instead of blanks. A
  // name of more than 8 characters would shift everything after it.
  return format("%4d---%-8sMIXEFF  %8.3fDEPTH   %8.3fRR      %8.3f", n, name, efficiency, depth,
                roughness);
}
// I3, A17, F10.1, F5.2, 2F8.1, F5.2, F11.3.
std::string pesticide(int n, const char* name, double koc, double washoff, double foliar_half_life,
                      double soil_half_life, double efficiency, double solubility) {
  // The half-lives are printed with three decimals although the columns are F8.1: a decimal point
  // in the text overrides the one implied by the format, so 0.693 is read in full.
  return format("%3d%-17s%10.1f%5.2f%8.3f%8.3f%5.2f%11.3f", n, name, koc, washoff, foliar_half_life,
                soil_half_life, efficiency, solubility);
}
// Two lines: I3, 1X, A4, 56X, 2F8.3 / 4X, 7F8.3, F6.1.
std::vector<std::string> urban(int n, const char* name, double impervious, double connected,
                               double max_solids, double half_days, double cn) {
  // The 56 columns after the name hold a description that is skipped. Curb length, washoff and the
  // three concentrations are the same in all records made here; only the values with defaults to
  // test are arguments.
  return {
      format("%3d %-4s%-56s%8.3f%8.3f", n, name, "Residential-High Density", impervious, connected),
      format("    %8.3f%8.3f%8.3f%8.3f%8.3f%8.3f%8.3f%6.1f", 0.24, 0.18, max_solids, half_days,
             550.0, 223.0, 7.2, cn)};
}

class DatabasesTest : public testing::ReaderTest {
 protected:
  // Keeps a state that is already there, so a test can set parameters before the reading, as the
  // pesticide test does. To start afresh, call state.reset() first.
  void open(int unit, const std::string& name, const std::vector<std::string>& lines) {
    if (!state) make_state();
    write(name, lines);
    state->units.open_input(unit, name);
  }
};

TEST_F(DatabasesTest, TillageRecordsByNumber) {
  // Records need not come in the order of their numbers. Number 2 appears twice, and a valid
  // record 3 stands after the blank line to show that it is not reached.
  open(105, "till.dat",
       {tillage(2, "FALLDSC", 0.6, 150, 40), tillage(4, "ZEROTILL", 0.05, 25, 10),
        tillage(2, "MOLDBRD", 0.95, 150, 50), "", tillage(3, "ROW", 0.2, 10, 5)});
  read_tillage_database(*state);
  const tillage_db_record& t = state->tillage_db_record;
  EXPECT_EQ(t.name(4).str(), "ZEROTILL");
  EXPECT_EQ(t.mixing_efficiency(4), 0.05);
  EXPECT_EQ(t.mixing_depth_mm(4), 25);
  EXPECT_EQ(t.random_roughness_mm(4), 10);
  // The later record of a number replaces the earlier one.
  EXPECT_EQ(t.name(2).str(), "MOLDBRD ");
  EXPECT_EQ(t.mixing_efficiency(2), 0.95);
  // A blank line ends the reading.
  EXPECT_TRUE(t.name(3).is_blank());
  EXPECT_EQ(t.mixing_depth_mm(3), 0);
  // The unit is closed although the reading stopped before the end of the file.
  EXPECT_FALSE(state->units.is_open(105));

  state.reset();
  // A blank first line leaves the database empty: its number columns read as 0, and number 0 ends
  // the records.
  open(105, "till.dat", {"", tillage(1, "ZEROTILL", 0.05, 25, 10)});
  read_tillage_database(*state);
  EXPECT_TRUE(state->tillage_db_record.name(1).is_blank());
}

// Lines of text after the record that ends a database are never read: said
// at that record, as a blank line in the middle of a database cuts it short.
TEST_F(DatabasesTest, TextAfterTheEndingRecordIsNamed) {
  // err is the whole text expected on standard error, empty where no warning is due.
  struct Case {
    const char* file;
    int unit;
    std::vector<std::string> lines;
    void (*read)(ModelState&);
    std::string err;
  };
  const std::vector<Case> cases = {
      {"till.dat",
       tillage_unit,
       {tillage(1, "ZEROTILL", 0.05, 25, 10), "", tillage(3, "ROW", 0.2, 10, 5)},
       read_tillage_database,
       "velk: warning: till.dat line 2: the records end at this line, whose columns 1-4 read as "
       "record number 0: the 1 line of text after it is never read\n"},
      // The urban record after the blank line has two lines; the blank line
      // after them holds no text.
      {"urban.dat",
       urban_unit,
       {"", urban(1, "URHD", 0.6, 0.44, 225, 0.75, 98)[0],
        urban(1, "URHD", 0.6, 0.44, 225, 0.75, 98)[1], ""},
       read_urban_land_type_database,
       "velk: warning: urban.dat line 1: the records end at this line, whose columns 1-3 read as "
       "record number 0: the 2 lines of text after it are never read\n"},
      // Blank lines after the last record: nothing is left unread.
      {"till.dat",
       tillage_unit,
       {tillage(1, "ZEROTILL", 0.05, 25, 10), "", ""},
       read_tillage_database,
       ""},
  };
  for (const Case& c : cases) {
    state.reset();
    open(c.unit, c.file, c.lines);
    ::testing::internal::CaptureStderr();
    c.read(*state);
    // An exact match, so the third case also proves that blank lines at the end cause no warning.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err) << c.file;
  }
}

TEST_F(DatabasesTest, PesticideDecayFactorsAndTheRoutedPesticide) {
  make_state();
  // Must be set before the reading, during which the solubility of this pesticide is taken over
  // into the basin parameters.
  state->basin_parameters.routed_pesticide_id = 5;
  open(106, "pest.dat",
       {pesticide(1, "Atrazine", 100.0, 0.45, 5.0, 60.0, 0.75, 33.0),
        pesticide(5, "Glyphosate", 24000.0, 0.6, 0.693, 0.0, 0.75, 0.5)});
  read_pesticide_database(*state);
  const pesticide_db_record& p = state->pesticide_db_record;
  EXPECT_EQ(p.name(1).str(), "Atrazine         ");
  EXPECT_EQ(p.koc(1), 100);
  EXPECT_EQ(p.washoff_fraction(1), 0.45);
  EXPECT_EQ(p.application_efficiency(1), 0.75);
  EXPECT_EQ(p.solubility_mg_l(1), 33);
  // The factor is exp(-0.693 / half-life), with 0.693 in single precision: about 0.871 for 5 days
  // and 0.989 for 60.
  EXPECT_EQ(p.foliar_decay_factor(1), std::exp(-0.6930000185966492 / 5.0));
  EXPECT_EQ(p.soil_decay_factor(1), std::exp(-0.6930000185966492 / 60.0));
  EXPECT_EQ(p.foliar_decay_factor(5), std::exp(-0.6930000185966492 / 0.693));
  EXPECT_EQ(p.soil_decay_factor(5), 0);  // no decay without a half-life
  // The record's solubility of 0.5 times 1000.
  EXPECT_EQ(state->basin_parameters.routed_pesticide_solubility, 500);
}

TEST_F(DatabasesTest, FertilizerColumns) {
  // The last two columns are printed without a decimal point, and 1000000 must come back as
  // 1000000, with no decimal places implied.
  open(107, "fert.dat",
       {format("%4d %-8s%8.3f%8.3f%8.3f%8.3f%8.3f%8.3f%11.0f%11.0f", 3, "Elem-N", 1.0, 0.0, 0.0,
               0.0, 0.0, 0.0, 0.0, 0.0),
        format("%4d %-8s%8.3f%8.3f%8.3f%8.3f%8.3f%8.3f%11.0f%11.0f", 4, "Dairy-Fr", 0.007, 0.005,
               0.031, 0.007, 0.99, 1.5, 1000000.0, 15.0)});
  read_fertilizer_database(*state);
  const fertilizer_db_record& f = state->fertilizer_db_record;
  EXPECT_EQ(f.name(3).str(), "Elem-N  ");
  EXPECT_EQ(f.mineral_n_fraction(3), 1.0);
  EXPECT_EQ(f.name(4).str(), "Dairy-Fr");
  EXPECT_EQ(f.mineral_n_fraction(4), 0.007);
  EXPECT_EQ(f.mineral_p_fraction(4), 0.005);
  EXPECT_EQ(f.organic_n_fraction(4), 0.031);
  EXPECT_EQ(f.organic_p_fraction(4), 0.007);
  EXPECT_EQ(f.ammonium_fraction(4), 0.99);
  EXPECT_EQ(f.persistent_bacteria(4), 1.5);
  EXPECT_EQ(f.less_persistent_bacteria(4), 1000000);
  EXPECT_EQ(f.bacteria_partition(4), 15);
}

// Type 1 has usable values, which are kept. Types 2 and 3 lie at or beyond the limits, so their
// values are replaced.
TEST_F(DatabasesTest, UrbanTypesWithTheirDefaults) {
  std::vector<std::string> lines;
  // A record is two lines, so the lines of the three records are joined into one list for the
  // file.
  for (const auto& r :
       {urban(1, "URHD", 0.6, 0.44, 200, 2.5, 95), urban(2, "URMD", 1.0, 0, 0, 0, 0),
        urban(3, "URLD", -0.2, 1.5, -1, -1, -98)}) {
    lines.insert(lines.end(), r.begin(), r.end());
  }
  // The file ends in the middle of this record, which is not an error.
  lines.push_back("  4 UIDU   one line only");
  open(108, "urban.dat", lines);
  read_urban_land_type_database(*state);
  const urban_db_record& u = state->urban_db_record;
  EXPECT_EQ(u.name(1).str(), "URHD");
  EXPECT_EQ(u.impervious_fraction(1), 0.6);
  EXPECT_EQ(u.connected_impervious_fraction(1), 0.44);
  EXPECT_EQ(u.curb_length_density(1), 0.24);
  EXPECT_EQ(u.washoff_coefficient(1), 0.18);
  EXPECT_EQ(u.max_solids_kg_curb_km(1), 200);
  EXPECT_EQ(u.half_buildup_days(1), 2.5);
  EXPECT_EQ(u.total_n_mg_kg(1), 550);
  EXPECT_EQ(u.total_p_mg_kg(1), 223);
  EXPECT_EQ(u.no3_mg_kg(1), 7.2);
  EXPECT_EQ(u.impervious_cn(1), 95);
  struct Case {
    int n;
    double impervious, connected, solids, half_days, cn;
  };
  // Fractions are pulled to the nearer bound, 0.05 or 0.99 in single precision: 1.0 and 1.5 become
  // 0.99, 0 and -0.2 become 0.05. Zero or negative solids, half-days and curve numbers take 1000,
  // 1 and 98; the -98 of type 3 gives 98 as the default.
  for (const Case& c : {Case{2, 0.9900000095367432, 0.05000000074505806, 1000, 1, 98},
                        Case{3, 0.05000000074505806, 0.9900000095367432, 1000, 1, 98}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(u.impervious_fraction(c.n), c.impervious);
    EXPECT_EQ(u.connected_impervious_fraction(c.n), c.connected);
    EXPECT_EQ(u.max_solids_kg_curb_km(c.n), c.solids);
    EXPECT_EQ(u.half_buildup_days(c.n), c.half_days);
    EXPECT_EQ(u.impervious_cn(c.n), c.cn);
  }
  // A record without its second line is not stored.
  EXPECT_TRUE(u.name(4).is_blank());
}

TEST_F(DatabasesTest, BadRecordsNameTheFileAndLine) {
  struct Case {
    int unit;
    std::string file;
    std::vector<std::string> lines;
    void (*read)(ModelState&);
    long line;
    std::string says;
  };
  // A number beyond the arrays or below 0 is an error, whereas 0 just ends the records. For an
  // urban record the line named is the one at fault: the first for a bad number, the second for
  // the unreadable "high", which is reached although the first line stops after the name.
  const std::vector<Case> cases{
      {105,
       "till.dat",
       {tillage(1, "A", 0, 0, 0), tillage(5, "B", 0, 0, 0)},
       read_tillage_database,
       2,
       "tillage number 5"},
      {105, "till.dat", {tillage(-1, "A", 0, 0, 0)}, read_tillage_database, 1, "tillage number -1"},
      {105, "till.dat", {"   1   ZEROTILL        0.0x0"}, read_tillage_database, 1, "0.0x0"},
      {106,
       "pest.dat",
       {pesticide(7, "P", 0, 0, 0, 0, 0, 0)},
       read_pesticide_database,
       1,
       "pesticide number 7"},
      {107,
       "fert.dat",
       {"   9 Elem-N     1.000"},
       read_fertilizer_database,
       1,
       "fertilizer number 9"},
      {108,
       "urban.dat",
       {"  5 URHD", "    0.24"},
       read_urban_land_type_database,
       1,
       "urban type number 5"},
      {108,
       "urban.dat",
       {"  1 URHD", "    0.24    high"},
       read_urban_land_type_database,
       2,
       "high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // Lets open() make a new state, so no unit or record of the failed case before is carried
    // over.
    state.reset();
    open(c.unit, c.file, c.lines);
    const FileLayerError e = error_of([&] { c.read(*state); });
    EXPECT_EQ(e.file(), c.file);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_NE(e.what_expected().find(c.says), std::string::npos) << e.what_expected();
  }
}

}  // namespace
}  // namespace velk
