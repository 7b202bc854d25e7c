#include "input/subbasin_readers.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "model/state/hru_operation_slots.h"

namespace velk {
namespace {

using testing::lj;
using testing::rj;
using Code = OperationCode;

// The 30 general lines of a management file with the given values by line.
std::vector<std::string> general_section(const std::vector<std::pair<int, std::string>>& values) {
  // Lines are numbered from 1 as in the file, so line n is element n - 1. Lines that are read as
  // numbers get a zero, and the others keep plain text.
  std::vector<std::string> lines(30, "text line");
  for (int n : {2, 4, 5, 16, 17, 19, 20}) lines[n - 1] = "0   | integer";
  for (int n : {6, 7, 8, 10, 11, 12, 13, 14, 21, 22, 23, 25, 26, 27}) lines[n - 1] = "0.0 | real";
  lines[10] = "60.0 | CN2";
  // The given values come last and replace whole lines, so they win over the defaults.
  for (const auto& [n, text] : values) lines[n - 1] = text;
  return lines;
}

// One operation record in the columns of the management file.
struct Op {
  // Takes the code as a plain number, which lets a test write codes such as -1 or 25.
  Op(int month, int day, std::string heat_units, int code, int int_1 = 0, int int_2 = 0,
     int int_3 = 0, std::vector<std::string> reals = {})
      : month(month),
        day(day),
        heat_units(std::move(heat_units)),
        code(code),
        int_1(int_1),
        int_2(int_2),
        int_3(int_3),
        reals(std::move(reals)) {}
  // Takes a named code and hands its number to the constructor above.
  Op(int month, int day, std::string heat_units, Code code, int int_1 = 0, int int_2 = 0,
     int int_3 = 0, std::vector<std::string> reals = {})
      : Op(month, day, std::move(heat_units), code_value(code), int_1, int_2, int_3,
           std::move(reals)) {}
  int month, day;
  std::string heat_units;
  int code, int_1, int_2, int_3;
  std::vector<std::string> reals;  // real 1..6 as written
  // Not a constructor argument: a test that needs it sets it after construction. With 0 the field
  // is written blank.
  int int_4 = 0;
};

// Lays the record out in fixed columns: month in 2-3, day in 5-6, heat units in 8-15, code in
// 17-18, then the integers and reals, with int_4 in the last 12 columns. A month or day of 0 is
// left blank, while the code and the first three integers are written even when 0.
std::string op_line(const Op& o) {
  static const int widths[6] = {12, 6, 11, 4, 6, 5};
  std::string line = " " + rj(o.month ? std::to_string(o.month) : "", 2) + " " +
                     rj(o.day ? std::to_string(o.day) : "", 2) + " " + rj(o.heat_units, 8) + " " +
                     rj(std::to_string(o.code), 2) + " " + rj(std::to_string(o.int_1), 4) + " " +
                     rj(std::to_string(o.int_2), 3) + " " + rj(std::to_string(o.int_3), 2);
  // All six reals take up their columns even when fewer are given, or int_4 would move to the
  // left. A text wider than its field is not cut and would push the later fields to the right.
  for (int k = 0; k < 6; ++k) {
    line += " " + rj(k < static_cast<int>(o.reals.size()) ? o.reals[k] : "", widths[k]);
  }
  return line + rj(o.int_4 ? std::to_string(o.int_4) : "", 12);
}

// Adds reading through unit 109 to the shared fixture. Its read takes lines and hides the
// fixture's read, which returns a file's text.
class ManagementFile : public testing::InputFixture {
 protected:
  void read(std::vector<std::string> lines) {
    open(109, "hru1.mgt", lines);
    read_management_file(*s);
  }
  std::vector<std::string> with_schedule(const std::vector<std::pair<int, std::string>>& values,
                                         const std::vector<std::string>& records) {
    std::vector<std::string> lines = general_section(values);
    lines.insert(lines.end(), records.begin(), records.end());
    return lines;
  }
  const hru_operation& ops() const { return s->hru_operation; }
};

TEST_F(ManagementFile, TwoYearScheduleWithEveryFieldOfItsRecords) {
  s->plant_db_record.harvest_index(2) = 0.5;
  s->plant_db_record.yield_n_fraction(2) = 0.02;
  s->plant_db_record.radiation_use_efficiency(2) = 30;
  s->plant_db_record.years_to_maturity(2) = 10;
  const std::vector<std::string> lines = with_schedule(
      {{4, "1"}, {5, "2"}, {19, "0"}, {20, "0"}},
      {op_line(
           {4, 15, "", Code::plant, 3, 0, 5, {"1500.0", "0.5", "200.0", "0.45", "5.0", "70.0"}}),
       op_line({5, 1, "", Code::fertilize, 2, 0, 0, {"150.0", "0.3"}}),
       op_line({0, 0, "1150", Code::irrigate, 0, 0, 0, {"25.0", "", "0.8", "0.1"}}),
       op_line({3, 1, "", Code::pesticide, 6, 0, 0, {"2.0", "10.0"}}),
       op_line({10, 1, "1.2", Code::harvest_and_kill, 0, 0, 0, {"77.0"}}), "",
       op_line({2, 29, "", Code::tillage, 1, 0, 0, {"66.0"}}),
       op_line({0, 0, "0.3", Code::continuous_pesticide, 4, 30, 7, {"1.5"}}), "", "",
       op_line({6, 1, "", Code::plant, 1})});
  // HRU 2 instead of the default 1, so that values stored under a fixed HRU or with swapped
  // indices would show up.
  s->current_objects.hru = 2;
  read(lines);
  const int h = 2;
  const hru_state& hru = s->hru_state;

  // Eight records and two year ends; the lines after the second blank line are not read.
  ASSERT_EQ(hru.operation_count(h), 9);
  // Slots 6 and 9 are year ends made from blank lines, not from records with code 17.
  const std::vector<Code> codes = {Code::plant,
                                   Code::fertilize,
                                   Code::irrigate,
                                   Code::pesticide,
                                   Code::harvest_and_kill,
                                   Code::end_of_year,
                                   Code::tillage,
                                   Code::continuous_pesticide,
                                   Code::end_of_year};
  // Days are counted in a common year: 15 April is 31 + 28 + 31 + 15 = 105. 29 February gives 31 +
  // 29 = 60, the same day as 1 March. Records without a date get 0, and so does the year end that
  // follows one.
  const std::vector<int> days = {105, 121, 0, 60, 274, 274, 60, 0, 0};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(ops().op_code(k, h), code_value(codes[k - 1])) << k;
    EXPECT_EQ(ops().day_of_year(k, h), days[k - 1]) << k;
  }
  EXPECT_EQ(ops().int_1(1, h), 3);
  EXPECT_EQ(ops().int_3(1, h), 5);
  EXPECT_DOUBLE_EQ(ops().real_1(1, h), 1500.0);
  EXPECT_DOUBLE_EQ(ops().real_2(1, h), 0.5);
  EXPECT_DOUBLE_EQ(ops().real_3(1, h), 200.0);
  EXPECT_DOUBLE_EQ(ops().real_4(1, h), 0.45);
  EXPECT_DOUBLE_EQ(ops().real_5(1, h), 5.0);
  EXPECT_DOUBLE_EQ(ops().real_6(1, h), 70.0);
  // Heat units written without a point take three decimals; the irrigation
  // source defaults to the HRU's (5, outside the watershed; the HRU itself).
  EXPECT_DOUBLE_EQ(ops().heat_unit_fraction(h, 3), 1.15);
  EXPECT_EQ(ops().int_2(3, h), code_value(IrrigationSource::outside_watershed));
  EXPECT_DOUBLE_EQ(ops().int_4(3, h), 2);
  // Year ends take the date and heat units of the operation before them.
  EXPECT_DOUBLE_EQ(ops().heat_unit_fraction(h, 6), 1.2);
  EXPECT_EQ(ops().int_1(8, h), 4);
  EXPECT_EQ(ops().int_2(8, h), 30);

  // The crop growing at the start and the code-1 planting form the rotation.
  EXPECT_EQ(hru.rotation_crop_count(h), 2);
  EXPECT_EQ(hru.planting_count(h), 2);
  EXPECT_EQ(s->hru_planting.plant_number(1, h), 2);
  EXPECT_EQ(s->hru_planting.plant_number(2, h), 3);
  EXPECT_EQ(hru.land_cover(h), 3);
  EXPECT_EQ(hru.tree_age(h), 10);
  EXPECT_DOUBLE_EQ(hru.phuacc(h), single(0.1f));
  EXPECT_DOUBLE_EQ(hru.auto_fert_n_target_kg_ha(h), 0.02 * 30 * 350);
  // Pesticides 6 and 4 are listed in order of first appearance.
  EXPECT_EQ(hru.pesticide_flag(h), 1);
  EXPECT_EQ(s->pesticide_in_use.db_id(1), 6);
  EXPECT_EQ(s->pesticide_in_use.db_id(2), 4);
  // The lookup runs both ways: slot 2 holds pesticide 4, and pesticide 4 knows slot 2. The count
  // below ends one above the last slot filled.
  EXPECT_EQ(s->pesticide_db_record.pesticide_slot(4), 2);
  EXPECT_EQ(s->model_dimensions.pesticides_in_use, 3);
}

// No blank line closes the year here, so the reader adds the year end itself in slot 4. It copies
// day 244 (1 September) and heat units 0.9 from the harvest before it.
TEST_F(ManagementFile, EndOfFileAddsTheLastYearEnd) {
  read(with_schedule({}, {op_line({4, 1, "", Code::plant, 1}),
                          op_line({5, 1, "", Code::fertilize, 1, 0, 0, {"50"}}),
                          op_line({9, 1, "0.9", Code::harvest_and_kill})}));
  ASSERT_EQ(s->hru_state.operation_count(1), 4);
  EXPECT_EQ(ops().op_code(4, 1), code_value(Code::end_of_year));
  EXPECT_EQ(ops().day_of_year(4, 1), 244);
  EXPECT_DOUBLE_EQ(ops().heat_unit_fraction(1, 4), 0.9);
}

TEST_F(ManagementFile, WhereTheScheduleEnds) {
  struct Case {
    std::vector<std::string> records;
    std::vector<int> codes;  // the stored slots
  };
  constexpr int kill_code = code_value(Code::kill);
  constexpr int year_end = code_value(Code::end_of_year);
  const std::string kill = op_line({4, 1, "", Code::kill});
  std::string unreadable_code = op_line({4, 2, "", Code::kill});
  // Positions 16 and 17 from 0 are columns 17-18, the code field; the date before it stays
  // readable.
  unreadable_code.replace(16, 2, "x8");
  // Each case pairs the records with the codes expected in the slots, including year ends the
  // reader adds. In the fourth case -1 and 1 add up to 0, so the planting itself is not stored and
  // no year end follows.
  const std::vector<Case> cases = {
      // A blank first record is an empty schedule.
      {{"", kill}, {}},
      // A blank line right after a record with code 17 ends the schedule,
      // and so does the end of the file, which then adds no year end.
      {{kill, op_line({4, 2, "", Code::end_of_year}), "", kill}, {kill_code, year_end}},
      {{kill, op_line({4, 2, "", Code::end_of_year})}, {kill_code, year_end}},
      // Codes that add up to 0 end it too.
      {{op_line({4, 1, "", -1}), op_line({4, 2, "", Code::plant, 1})}, {-1}},
      // An unreadable code leaves code 0: a year end.
      {{kill, unreadable_code, kill}, {kill_code, year_end, kill_code, year_end}},
      // Codes above 19 are stored.
      {{op_line({4, 1, "", 25})}, {25, year_end}},
  };
  for (const Case& c : cases) {
    // All cases read into HRU 1, so the codes of the case before are cleared first.
    s->hru_operation.op_code.fill(0);
    read(with_schedule({}, c.records));
    // The count must match before the slots are compared, and a mismatch ends the test here
    // instead of comparing slots that were never filled.
    ASSERT_EQ(s->hru_state.operation_count(1), static_cast<int>(c.codes.size())) << c.records[0];
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      EXPECT_EQ(ops().op_code(static_cast<int>(k) + 1, 1), c.codes[k]) << k;
    }
  }
}

TEST_F(ManagementFile, FaultyFieldEndsTheRecordThere) {
  // Real 2 cannot be read: the items before it keep their values, the rest stay 0.
  read(with_schedule({}, {op_line({4, 1, "", Code::fertilize, 1, 0, 0, {"50.0", "bad", "7.0"}})}));
  // The record is kept in spite of the fault, and the end of the file adds a year end as the
  // second slot. Real 3 stays 0 although its own text, 7.0, is readable, because reading stops at
  // the first bad field.
  ASSERT_EQ(s->hru_state.operation_count(1), 2);
  EXPECT_EQ(ops().op_code(1, 1), code_value(Code::fertilize));
  EXPECT_EQ(ops().int_1(1, 1), 1);
  EXPECT_DOUBLE_EQ(ops().real_1(1, 1), 50.0);
  EXPECT_DOUBLE_EQ(ops().real_2(1, 1), 0);
  EXPECT_DOUBLE_EQ(ops().real_3(1, 1), 0);
  EXPECT_EQ(ops().day_of_year(1, 1), 91);
}

TEST_F(ManagementFile, GeneralSectionDefaults) {
  // The basin's drain depth stands in for an HRU that gives 0, as checked below.
  s->basin_parameters.drain_depth = 900;
  s->urban_db_record.impervious_fraction(1) = 0.2;
  s->urban_db_record.connected_impervious_fraction(1) = 0.1;
  s->urban_db_record.impervious_cn(1) = 98;
  read(general_section({{10, "0"},
                        {11, "60"},
                        {12, "1.4"},
                        {14, "10"},
                        {16, "1"},
                        {17, "1"},
                        {19, "-2"},
                        {20, "0"},
                        {23, "0"}}));
  const hru_state& hru = s->hru_state;
  // With no line after the general section there is no operation, and no year end is added either.
  EXPECT_EQ(hru.operation_count(1), 0);
  EXPECT_EQ(hru.pothole_impound_flag(1), 0);
  EXPECT_DOUBLE_EQ(hru.Biomix(1), single(0.2f));
  // The urban land raises the curve number: 38 is 98 - 60, 0.2 the impervious fraction, and 0.75
  // belongs to half of that fraction being connected (0.1 of 0.2). The result is 65.7.
  EXPECT_NEAR(hru.CN2(1), 60 + 38 * 0.2 * 0.75, 1e-12);
  EXPECT_DOUBLE_EQ(hru.USLE_P(1), 1);
  // A source code of -2 is replaced by the outside source, and the source number 0 by the HRU's
  // own number, 1.
  EXPECT_EQ(hru.irrsc(1), code_value(IrrigationSource::outside_watershed));
  EXPECT_EQ(hru.irrno(1), 1);
  EXPECT_DOUBLE_EQ(hru.irrigation_flow_fraction(1), 1);
  EXPECT_DOUBLE_EQ(hru.drain_depth_mm(1), 900);
  EXPECT_DOUBLE_EQ(hru.tile_drain_time_h(1), 24);
  EXPECT_DOUBLE_EQ(hru.drain_lag_h(1), 96);
  EXPECT_NEAR(hru.filter_strip_bacteria_factor(1), 0.43, 1e-12);
  EXPECT_NEAR(hru.filter_strip_trap_fraction(1), 0.727, 1e-3);
}

TEST_F(ManagementFile, CurveNumberBoundsWithoutUrbanLand) {
  // Curve numbers are held between 35 and 98; 72.5 lies inside and is unchanged.
  for (const auto& [given, expected] :
       std::vector<std::pair<std::string, double>>{{"30", 35}, {"99", 98}, {"72.5", 72.5}}) {
    read(general_section({{11, given}, {17, "0"}, {16, "2"}}));
    EXPECT_DOUBLE_EQ(s->hru_state.CN2(1), expected) << given;
    EXPECT_EQ(s->hru_state.urban_method(1), 0);
  }
}

TEST_F(ManagementFile, NumbersOutsideTheirDatabaseAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
    long line;
  };
  // The fixture has 5 plants, 3 fertilizers and 2 urban types, so 9 and 6, 4, and 3 are just past
  // or beyond the ends. A number of 0 is refused as well where an operation needs a fertilizer.
  // General values are reported on their own line, records on 30 plus their position.
  const std::vector<Case> cases = {
      {general_section({{4, "1"}, {5, "9"}}), "land cover (plant number) 9", 5},
      {with_schedule({}, {op_line({4, 1, "", Code::plant, 6})}), "plant number 6", 31},
      {with_schedule(
           {}, {op_line({4, 1, "", Code::plant, 2}), op_line({4, 2, "", Code::fertilize, 4})}),
       "fertilizer number 4", 32},
      {with_schedule({}, {op_line({4, 1, "", Code::continuous_fertilizer, 10, 0})}),
       "fertilizer number 0", 31},
      {general_section({{17, "3"}}), "urban type 3", 17},
  };
  for (const Case& c : cases) {
    const FileLayerError e = error_of([&] { read(c.lines); });
    EXPECT_EQ(e.file(), "hru1.mgt");
    EXPECT_EQ(e.line(), c.line) << c.message;
    EXPECT_NE(e.what_expected().find(c.message), std::string::npos) << e.what_expected();
  }
}

TEST_F(ManagementFile, IrrigationSourcesOutsideTheRoutingConfigurationAreRefused) {
  // The routing configuration holds two reaches and no reservoir.
  s->input_sources.record_dimension(&model_dimensions::reach_dim, "reaches", 2, "fig.fig", 4);
  // An irrigation record carries the source code in int_2 and the source number in int_4.
  const auto irrigate_from = [](int code, int number) {
    Op op(4, 1, "", Code::irrigate, 0, code, 0, {"25.0"});
    op.int_4 = number;
    return op_line(op);
  };
  // Automatic irrigation keeps its source in the same two fields, but int_1 is used too and must
  // not be taken for the source.
  const auto auto_irrigate_from = [](int code, int number) {
    Op op(4, 1, "", Code::auto_irrigation, 1, code, 0, {"0.9"});
    op.int_4 = number;
    return op_line(op);
  };
  struct Case {
    std::vector<std::string> lines;
    const char* message;  // "" when the file is read
    long line;
  };
  const std::vector<Case> cases = {
      {general_section({{19, "1"}, {20, "2"}}), "", 0},
      {general_section({{19, "1"}, {20, "3"}}), "irrigation source reach 3", 20},
      // A source number below 1 takes the HRU's own number, reach 1 here.
      {general_section({{19, "1"}, {20, "0"}}), "", 0},
      {general_section({{19, "2"}, {20, "1"}}), "irrigation source reservoir 1", 20},
      // The aquifers and outside sources name subbasins and are not checked here.
      {general_section({{19, "3"}, {20, "9"}}), "", 0},
      {with_schedule({}, {irrigate_from(1, 2), irrigate_from(1, 5)}), "irrigation source reach 5",
       32},
      {with_schedule({}, {auto_irrigate_from(2, 1)}), "irrigation source reservoir 1", 31},
      // An operation without a source takes the HRU's, checked on its own line.
      {with_schedule({{19, "1"}, {20, "2"}}, {irrigate_from(0, 0)}), "", 0},
  };
  for (const Case& c : cases) {
    // An empty message marks a case that must be read without an error, so there is no error to
    // compare.
    if (c.message[0] == '\0') {
      EXPECT_NO_THROW(read(c.lines));
      continue;
    }
    const FileLayerError e = error_of([&] { read(c.lines); });
    EXPECT_EQ(e.file(), "hru1.mgt");
    EXPECT_EQ(e.line(), c.line) << c.message;
    EXPECT_NE(e.what_expected().find(c.message), std::string::npos) << e.what_expected();
  }
}

TEST_F(ManagementFile, MoreOperationsThanTheTableHoldsAreRefused) {
  std::vector<std::string> records;
  for (int k = 0; k < 13; ++k) records.push_back(op_line({4, 1, "", Code::kill}));
  const FileLayerError e = error_of([&] { read(with_schedule({}, records)); });
  EXPECT_EQ(e.line(), 30 + 13);
  EXPECT_NE(e.what_expected().find("management operations"), std::string::npos);
}

TEST_F(ManagementFile, MissingGeneralLineIsAnError) {
  std::vector<std::string> lines = general_section({});
  lines.resize(25);
  const FileLayerError e = error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "hru1.mgt");
}

}  // namespace
}  // namespace velk
