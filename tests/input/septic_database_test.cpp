/*
 * Tests the reader of the septic database, a file of four title lines followed by records of three
 * fixed-column lines, each stored in the row of its type number. septic_type() formats a record,
 * and the fixture's read() makes a new state, writes the file, sets its name in run_control and
 * calls the reader. The tests cover the nutrient defaults, the ways reading can end, and the
 * errors for a missing file and an unusable type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::error_of;

// Three lines: I3, 1X, A4, 1X, A70, I4 / 4X, 10F8.3 / 4X, F8.3, F11.1.
std::vector<std::string> septic_type(int n, const char* name, const std::vector<double>& line2,
                                     double organic_p, double coliform) {
  // The widths add up to 83 characters, which fits the buffer. "%-4s" pads a short name but does
  // not cut a long one, so names must stay within 4 characters or the later columns shift.
  char first[128];
  std::snprintf(first, sizeof first, "%3d %-4s %-70s%4d", n, name, "Generic type", 1);
  std::string second = "    ";
  // The position in line2 decides the field: flow per person, BOD and TSS come first, ammonium is
  // the fifth value, nitrate the sixth, nitrite the seventh, organic N the eighth and mineral P
  // the tenth.
  for (double v : line2) {
    char field[16];
    std::snprintf(field, sizeof field, "%8.3f", v);
    second += field;
  }
  char third[64];
  std::snprintf(third, sizeof third, "    %8.3f%11.1f", organic_p, coliform);
  return {first, second, third};
}

const std::vector<std::string> titles{"Septic database", "title 2", "title 3", "title 4"};

class SepticDatabaseTest : public testing::ReaderTest {
 protected:
  // The file on disk is septwq.dat in every call; `name` changes only what the state asks for, so
  // an empty name can be tested with a valid file present.
  void read(const std::vector<std::vector<std::string>>& records,
            const std::string& name = "septwq.dat") {
    make_state();
    std::vector<std::string> lines = titles;
    for (const auto& r : records) lines.insert(lines.end(), r.begin(), r.end());
    write("septwq.dat", lines);
    state->run_control.septic_db_file_name.assign(name);
    read_septic_database(*state);
  }
};

TEST_F(SepticDatabaseTest, RecordsByTypeWithTheNutrientDefaults) {
  // Type 3 comes before type 1 to show that the row follows the type number and not the order in
  // the file.
  read({septic_type(3, "GCON", {0.227, 170, 75, 60, 58, 0.2, 0, 1.8, 10, 9.6}, 0.4, 1e7),
        septic_type(1, "ZERO", {0.2, 130, 60, 50, 0, 0, 0.1, 2.0, 0, 0}, 0, 5e6)});
  const septic_db_record& t = state->septic_db_record;
  EXPECT_EQ(t.effluent_flow_per_capita(3), 0.227);
  EXPECT_EQ(t.bod_mg_l(3), 170);
  EXPECT_EQ(t.tss_mg_l(3), 75);
  EXPECT_EQ(t.nh4_n_mg_l(3), 58);
  EXPECT_EQ(t.no3_n_mg_l(3), 0.2);
  EXPECT_EQ(t.no2_n_mg_l(3), 0);
  EXPECT_EQ(t.organic_n_mg_l(3), 1.8);
  EXPECT_EQ(t.mineral_p_mg_l(3), 9.6);
  EXPECT_EQ(t.organic_p_mg_l(3), 0.4);
  EXPECT_EQ(t.fecal_coliform(3), 1e7);
  // Ammonium and nitrate 0: 0.8 and 0.2 (s) of the total; all P 0: 5.1 and 0.9 (s).
  EXPECT_EQ(t.nh4_n_mg_l(1), 40.00000059604645);
  // The total is the fourth value of the line, 50. The factors are single-precision numbers
  // widened to double, so 50 times 0.2 is not exactly 10, and the exact comparison depends on
  // that.
  EXPECT_EQ(t.no3_n_mg_l(1), 10.000000149011612);
  EXPECT_EQ(t.mineral_p_mg_l(1), 5.099999904632568);
  EXPECT_EQ(t.organic_p_mg_l(1), 0.8999999761581421);
  EXPECT_EQ(t.no2_n_mg_l(1), 0.1);
  // Type 2 was never named; the last row stays 0.
  EXPECT_EQ(t.effluent_flow_per_capita(2), 0);
  EXPECT_EQ(t.effluent_flow_per_capita(4), 0);
  EXPECT_FALSE(state->units.is_open(171));
}

TEST_F(SepticDatabaseTest, ReadingStopsAtTypeZeroOrAnIncompleteRecord) {
  // Without its third line the record is incomplete, and none of it is stored, not even the flow
  // that stands on its second line.
  auto second = septic_type(2, "B", {0.3, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1);
  second.pop_back();
  read({septic_type(0, "END", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1),
        septic_type(1, "A", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1)});
  EXPECT_EQ(state->septic_db_record.effluent_flow_per_capita(1), 0);

  state.reset();
  read({septic_type(1, "A", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1), second});
  EXPECT_EQ(state->septic_db_record.effluent_flow_per_capita(1), 0.1);
  EXPECT_EQ(state->septic_db_record.effluent_flow_per_capita(2), 0);
}

// Type 0 on line 5 ends the records: the rest of its record (lines 6, 7)
// and the three lines of type 1 are text never read.
TEST_F(SepticDatabaseTest, TextAfterTypeZeroIsNamed) {
  ::testing::internal::CaptureStderr();
  read({septic_type(0, "END", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1),
        septic_type(1, "A", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1)});
  // The whole captured text is compared, so a second warning would fail the test as well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velk: warning: septwq.dat line 5: the records end at this line, whose columns 1-3 "
            "read as record number 0: the 5 lines of text after it are never read\n");
}

TEST_F(SepticDatabaseTest, NoNameNoDatabase) {
  read({septic_type(1, "A", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1)}, "");
  EXPECT_EQ(state->septic_db_record.effluent_flow_per_capita(1), 0);
  EXPECT_FALSE(state->units.is_open(171));
}

TEST_F(SepticDatabaseTest, MissingFilesAndBadTypesAreErrors) {
  // read() is not used here, since it would set the name of a file it has just written.
  make_state();
  state->run_control.septic_db_file_name.assign("nofile.dat");
  FileLayerError e = error_of([&] { read_septic_database(*state); });
  EXPECT_EQ(e.file(), "nofile.dat");
  EXPECT_NE(e.what_expected().find("missing"), std::string::npos) << e.what_expected();

  e = error_of([&] { read({septic_type(4, "A", {0.1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1)}); });
  EXPECT_EQ(e.file(), "septwq.dat");
  EXPECT_EQ(e.line(), 5);
  EXPECT_NE(e.what_expected().find("septic type number 4"), std::string::npos) << e.what_expected();
}

}  // namespace
}  // namespace velk
