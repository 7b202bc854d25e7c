/*
 * Runs small management schedules through run_due_management_operations and checks the state they
 * leave and the lines they write. The Schedule fixture turns a list of records into a one-HRU
 * state on day 100; its tests follow next_operation and schedule_done to see which records ran,
 * and check the fields the operations set. ManagementLines adds a log file in a scratch directory
 * and compares its text column by column. There the order matters: state() first, then open_log(),
 * then changes to the values it sets, then the run, and log() last, because it closes the file.
 */
#include "crop/management_operations.h"

#include "crop/auto_fertilization.h"
#include "crop/burning_grazing.h"
#include "crop/continuous_applications.h"
#include "crop/management_output_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/operation_code.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using enum OperationCode;

// One schedule entry. A non-zero day makes it a dated record, while day 0 with a heat unit
// fraction makes it wait for heat units. The year-end record is given with both at 0 and runs as
// soon as the pointer reaches it.
struct Record {
  OperationCode code;
  std::int32_t day = 0;
  double heat_units = 0;
};

// One HRU whose schedule holds the given records; today is day 100.
class Schedule : public ::testing::Test {
 protected:
  // Record i of the list goes to slot i + 1 and the slot tables are sized to the list, so a test
  // can write the parameters of slot k up to the number of records it passed and no further.
  std::unique_ptr<ModelState> state(const std::vector<Record>& records) {
    auto s = testing::small_state(
        {.hrus = 1, .subbasins = 1, .operation_slots = static_cast<int>(records.size())});
    for (std::size_t i = 0; i < records.size(); ++i) {
      const int k = static_cast<int>(i) + 1;
      s->hru_operation.op_code(k, 1) = code_value(records[i].code);
      s->hru_operation.day_of_year(k, 1) = records[i].day;
      // The indices are the other way round here: HRU first, then slot, while op_code and
      // day_of_year take the slot first.
      s->hru_operation.heat_unit_fraction(1, k) = records[i].heat_units;
    }
    s->hru_state.operation_count(1) = static_cast<std::int32_t>(records.size());
    s->hru_state.subbasin(1) = 1;
    s->hru_state.rotation_crop_count(1) = 1;
    s->current_objects.hru = 1;
    s->simulation_clock.day_of_year = 100;
    return s;
  }
};

TEST_F(Schedule, RecordsOfTheDayRunInListOrderAndTheYearEndFollows) {
  auto s = state({{street_sweeping, 100}, {release_or_impound, 100}, {kill, 100}, {end_of_year}});
  // Slot 2 is the release_or_impound record; its int_1 of 0 is the value pothole_impound_flag must
  // show after the run.
  s->hru_operation.int_1(2, 1) = 0;
  s->hru_state.growing_flag(1) = 1;
  run_due_management_operations(*s);
  EXPECT_EQ(s->hru_state.pothole_impound_flag(1), 0);
  EXPECT_EQ(s->hru_state.growing_flag(1), 0);
  EXPECT_EQ(s->hru_state.next_operation(1), 4);  // stays on the year-end record
  EXPECT_EQ(s->hru_state.schedule_done(1), 1);
}

TEST_F(Schedule, ARecordNotYetDueHoldsBackTheRecordsBehindIt) {
  auto s = state({{street_sweeping, 101}, {release_or_impound, 100}, {end_of_year}});
  run_due_management_operations(*s);
  // Record 2 is due today but stays untouched: the run stops at the first record that is not due,
  // here the one for day 101, and does not look past it.
  EXPECT_EQ(s->hru_state.next_operation(1), 1);
  EXPECT_EQ(s->hru_state.schedule_done(1), 0);
}

TEST_F(Schedule, HeatUnitRecordsRunOnlyWhenTheLevelExceedsTheirFraction) {
  struct Case {
    const char* name;
    double phubase;
    std::int32_t next_after;
  };
  // The comparison is strict, so a level of 0.15 does not release a fraction of 0.15. Nothing is
  // growing in these cases, and the level that counts is then phubase.
  const Case cases[] = {
      {"level equals the fraction", 0.15, 1},
      {"level just above", 0.1500001, 3},  // the year-end record runs in the same call
      {"level below", 0.1, 1},
  };
  for (const Case& c : cases) {
    auto s = state({{street_sweeping, 0, 0.15}, {street_sweeping, 0, 0.15}, {end_of_year}});
    s->hru_state.phubase(1) = c.phubase;
    run_due_management_operations(*s);
    EXPECT_EQ(s->hru_state.next_operation(1), c.next_after) << c.name;
  }
}

TEST_F(Schedule, AfterAPlantingTheNextRecordWaitsForThePlantsHeatUnits) {
  // Planting switches the level that later records are compared with from phubase to the plant's
  // own phuacc. The 0.2 in phubase releases the planting at 0.1, and would also release the 0.05
  // of slot 2 if it still counted.
  auto s = state({{plant, 0, 0.1}, {street_sweeping, 0, 0.05}, {end_of_year}});
  s->hru_operation.int_1(1, 1) = 1;
  s->hru_state.phubase(1) = 0.2;
  run_due_management_operations(*s);
  EXPECT_EQ(s->hru_state.growing_flag(1), 1);
  EXPECT_EQ(s->hru_state.next_operation(1), 2);  // phuacc 0 is not above 0.05
  // 0.06 exceeds the 0.05 of slot 2, so the second call runs it and goes on to the year-end
  // record.
  s->hru_state.phuacc(1) = 0.06;
  run_due_management_operations(*s);
  EXPECT_EQ(s->hru_state.next_operation(1), 3);
  EXPECT_EQ(s->hru_state.schedule_done(1), 1);
}

TEST_F(Schedule, TheForcedRunPassesHeatUnitRecordsButStopsAtADatedOne) {
  auto s = state({{street_sweeping, 0, 1.2},
                  {street_sweeping, 0, 0.5},
                  {release_or_impound, 300},
                  {end_of_year}});
  // With this flag set, the fractions 1.2 and 0.5 no longer hold their records back. A dated
  // record still waits for its day, so the pointer stops at slot 3 and the year is not closed.
  s->current_objects.force_remaining_operations = 1;
  run_due_management_operations(*s);
  EXPECT_EQ(s->hru_state.next_operation(1), 3);
  EXPECT_EQ(s->hru_state.schedule_done(1), 0);
}

TEST_F(Schedule, UnknownCodeDoesNothingAndThePointerWrapsPastTheLastRecord) {
  auto s = state({{end_of_year}, {street_sweeping, 100}, {street_sweeping, 100}});
  // 25 stands for a code that no operation has. It must be passed like a finished record,
  // otherwise the pointer would stick at slot 3.
  s->hru_operation.op_code(3, 1) = 25;
  s->hru_state.next_operation(1) = 2;
  run_due_management_operations(*s);
  // Slot 2 runs, slot 3 (code 25) runs as nothing, the pointer returns to 1,
  // which is the year-end record: it runs in the same call.
  EXPECT_EQ(s->hru_state.next_operation(1), 1);
  EXPECT_EQ(s->hru_state.schedule_done(1), 1);
}

TEST_F(Schedule, PlantingTakesItsParametersAndWritesBackTheHeatUnits) {
  auto s = state({{plant, 100}, {end_of_year}});
  hru_operation& ops = s->hru_operation;
  ops.int_1(1, 1) = 2;
  ops.int_3(1, 1) = 0;
  // The 500 heat units are replaced by 1700, and the new value is also stored in the slot, so a
  // later run of the same record reads 1700. Among the other parameters, real_5 is scaled by 1000:
  // 3 becomes 3000 kg/ha.
  ops.real_1(1, 1) = 500;
  ops.real_2(1, 1) = 0.5;
  ops.real_3(1, 1) = 0;
  ops.real_4(1, 1) = 0.6;
  ops.real_5(1, 1) = 3;
  // A biomass left from before the planting, so that the 0 expected below can be told from a field
  // that was never written.
  s->hru_state.bio_ms(1) = 40;
  run_due_management_operations(*s);
  const hru_state& h = s->hru_state;
  EXPECT_EQ(h.land_cover(1), 2);
  EXPECT_EQ(h.heat_units_to_maturity(1), 1700);
  EXPECT_EQ(ops.real_1(1, 1), 1700);
  EXPECT_EQ(h.tree_age_cap_off(1), 1);
  EXPECT_EQ(h.harvest_index_override(1), 0.6);
  EXPECT_EQ(h.max_biomass_kg_ha(1), 3000);
  EXPECT_EQ(h.LAI(1), 0.5);
  EXPECT_EQ(h.bio_ms(1), 0);  // an initial LAI above 0 sets the biomass, 0 included
  EXPECT_EQ(h.growing_flag(1), 1);
}

TEST_F(Schedule, AutomaticIrrigationSettingsAreReplacedByTheirDefaults) {
  struct Case {
    double efficiency, expected_efficiency;
  };
  // Values above 1 and exactly 0 become 1, while a negative efficiency passes through unchanged,
  // as does one between 0 and 1.
  const Case cases[] = {{1.5, 1}, {0, 1}, {-0.5, -0.5}, {0.7, 0.7}};
  for (const Case& c : cases) {
    auto s = state({{auto_irrigation, 100}, {end_of_year}});
    s->hru_operation.real_2(1, 1) = c.efficiency;
    s->hru_operation.int_3(1, 1) = 0;
    run_due_management_operations(*s);
    const hru_state& h = s->hru_state;
    EXPECT_EQ(h.auto_irrigation_efficiency(1), c.expected_efficiency) << c.efficiency;
    // 25.4 mm (one inch) in single precision; the comparison is exact, so the decimal 25.4 would
    // fail.
    EXPECT_EQ(h.auto_irrigation_max_mm(1), 25.399999618530273);
    EXPECT_EQ(h.auto_irrigation_trigger(1), 1);
    EXPECT_EQ(h.auto_irrigation_interval(1), 1);
    EXPECT_EQ(h.auto_irrigation_day_counter(1), 1);
    EXPECT_EQ(h.auto_irrigation_source_number(1), 1);  // the HRU's subbasin
  }
}

// The operation sets only the automatic-irrigation fields: the HRU's own
// source code and number stay as its management file gave them, and serve as
// the defaults of a source the operation leaves at 0.
TEST_F(Schedule, AutomaticIrrigationLeavesTheHrusOwnSourceAlone) {
  struct Case {
    std::int32_t code, number, expected_code, expected_number;
  };
  // In the first case the operation names its own source (code 1, number 5). In the second it
  // leaves both at 0, so the HRU's 3 and 2 are used. The last two checks need both cases, since
  // the first is where the HRU's fields could be overwritten.
  for (const Case c : {Case{1, 5, 1, 5}, Case{0, 0, 3, 2}}) {
    auto s = state({{auto_irrigation, 100}, {end_of_year}});
    s->hru_operation.int_2(1, 1) = c.code;
    s->hru_operation.int_4(1, 1) = c.number;
    hru_state& h = s->hru_state;
    h.irrsc(1) = 3;
    h.irrno(1) = 2;
    run_due_management_operations(*s);
    EXPECT_EQ(h.auto_irrigation_source_code(1), c.expected_code) << c.code;
    EXPECT_EQ(h.auto_irrigation_source_number(1), c.expected_number) << c.code;
    EXPECT_EQ(h.irrsc(1), 3) << c.code;
    EXPECT_EQ(h.irrno(1), 2) << c.code;
  }
}

TEST_F(Schedule, ContinuousApplicationsStartWithTheirOwnDayCounts) {
  auto s = state({{continuous_fertilizer, 100}, {continuous_pesticide, 100}, {end_of_year}});
  hru_operation& ops = s->hru_operation;
  // The two operations order their integers differently: the duration is int_1 for fertilizer but
  // int_2 for pesticide. Mixing them up here would swap a duration of 20 days with id 1.
  ops.int_1(1, 1) = 30;  // fertilizer: duration, id, frequency
  ops.int_2(1, 1) = 1;
  ops.int_3(1, 1) = 7;
  ops.real_1(1, 1) = 12;
  ops.int_1(2, 1) = 1;  // pesticide: id, duration, frequency
  ops.int_2(2, 1) = 20;
  ops.int_3(2, 1) = 5;
  ops.real_1(2, 1) = 0.5;
  run_due_management_operations(*s);
  const hru_state& h = s->hru_state;
  EXPECT_EQ(h.cont_fert_duration(1), 30);
  EXPECT_EQ(h.cont_fert_frequency(1), 7);
  // Fertilizer starts its day count at 1 and pesticide at 0, so the two durations are not counted
  // from the same start.
  EXPECT_EQ(h.cont_fert_days(1), 1);
  // The counter starts at the frequency itself, not at 0. Counter equal to frequency is also the
  // state in which apply_continuous_fertilizer applies in the fertilizer line test further down.
  EXPECT_EQ(h.cont_fert_day_counter(1), 7);
  EXPECT_EQ(h.cont_fert_active(1), 1);
  EXPECT_EQ(h.cont_pest_duration(1), 20);
  EXPECT_EQ(h.cont_pest_frequency(1), 5);
  EXPECT_EQ(h.cont_pest_days(1), 0);
  EXPECT_EQ(h.cont_pest_day_counter(1), 5);
  EXPECT_EQ(h.cont_pest_active(1), 1);
}

// The operation grazes the first day and the land phase grazes it again, so
// a grazing of N days grazes N + 1 times: 1 day of 100 kg/ha on 2000 kg/ha of
// biomass, nothing trampled, leaves 1800 kg/ha; 0 days leave 1900.
TEST_F(Schedule, GrazingGrazesItsFirstDayTwice) {
  struct Case {
    std::int32_t days;
    double after_operation, after_day;
    std::int32_t active_after_day;
  };
  // With 3 days the biomass after the land phase is the same 1800 as with 1 day, but the grazing
  // stays active. With 0 days the flag is never set, so the second grazing is skipped.
  for (const Case c : {Case{1, 1900, 1800, 0}, Case{0, 1900, 1900, 0}, Case{3, 1900, 1800, 1}}) {
    auto s = state({{graze, 100}, {end_of_year}});
    hru_operation& ops = s->hru_operation;
    ops.int_1(1, 1) = c.days;
    ops.real_1(1, 1) = 100;
    ops.real_3(1, 1) = 0;
    hru_state& h = s->hru_state;
    h.bio_ms(1) = 2000;
    run_due_management_operations(*s);
    EXPECT_EQ(h.graze_days(1), c.days);
    // 0.95 in single precision. real_3, the manure amount, is 0 here, so the manure is derived
    // from the 100 kg/ha eaten.
    EXPECT_EQ(h.graze_manure_kg_ha(1), 100 * 0.949999988079071);
    EXPECT_DOUBLE_EQ(h.bio_ms(1), c.after_operation) << c.days << " days";
    EXPECT_EQ(h.graze_active(1), c.days > 0 ? 1 : 0) << c.days << " days";
    // The land phase's step of the same day.
    if (h.graze_active(1) == 1) {
      // The counter is raised before graze_daily runs. After this step it is 1, which ends a
      // grazing of 1 day and leaves one of 3 days active.
      ++h.graze_day_counter(1);
      graze_daily(*s, 1);
    }
    EXPECT_DOUBLE_EQ(h.bio_ms(1), c.after_day) << c.days << " days";
    EXPECT_EQ(h.graze_active(1), c.active_after_day) << c.days << " days";
  }
}

// Management lines, written to "output.mgt" in a scratch directory.
class ManagementLines : public Schedule {
 protected:
  // dir_ has to be declared before cd_: members are built in declaration order and cd_ needs its
  // path. They are destroyed in reverse, so cd_ ends while dir_ still exists.
  testing::ScratchDir dir_;
  testing::WorkingDirectory cd_{dir_.path()};

  // Switches the output on and fills the fields that common() and standard() print. It overwrites
  // what a test set earlier in these fields, so a test that wants another value sets it after this
  // call.
  void open_log(ModelState& s) {
    s.run_control.management_output = 1;
    s.units.open_output(management_output_unit, "output.mgt");
    hru_state& h = s.hru_state;
    h.gis_label_subbasin(1).assign("00010");
    h.gis_label_hru(1).assign("0002");
    h.area_km2(1) = 0.25;
    s.simulation_clock.calendar_year = 2001;
    s.simulation_clock.month = 4;
    h.phubase(1) = 0.12;
    h.sol_sw(1) = 123.456;
    s.hru_layer_state.sol_rsd(1, 1) = 1500;
    h.sumno3(1) = 25.5;
    h.sumsolp(1) = 3.2;
  }
  // Closes the unit before reading the file, so it belongs after the last operation of a test;
  // later lines would have no open unit.
  std::string log(ModelState& s) {
    s.units.close(management_output_unit);
    return dir_.read("output.mgt");
  }
  // Columns 1-70: labels, date, area, name and literal.
  static std::string common(const std::string& name, const std::string& literal) {
    // Name and literal are right-aligned in 15 columns each (41-55 and 56-70), so leading blanks
    // in a literal do not change the result. Neither may be longer than 15 characters: the
    // unsigned subtraction would wrap round and ask for a huge string.
    return "00010" + std::string(" ") + "0002" + "  2001" + "     4" + "   100" + " " +
           ".25000E+00" + " " + std::string(15 - name.size(), ' ') + name +
           std::string(15 - literal.size(), ' ') + literal;
  }
  // Columns 71-140 with the values the fixture sets (bio_ms 0, phuacc p).
  static std::string standard(const std::string& phuacc = "      0.00",
                              const std::string& bio = "      0.00") {
    // Seven fields of 10 columns: phubase, phuacc, sol_sw, bio_ms, sol_rsd, sumno3 and sumsolp,
    // with two decimals, so 123.456 shows as 123.46. The two arguments must arrive already padded
    // to 10 characters, or the columns behind them shift.
    return "      0.12" + phuacc + "    123.46" + bio + "   1500.00" + "     25.50" + "      3.20";
  }
};

TEST_F(ManagementLines, OffSwitchWritesNothing) {
  auto s = state({{street_sweeping, 100}, {end_of_year}});
  open_log(*s);
  // Has to follow open_log, which turns the output on. The file is still opened, so the empty
  // string means that no line was written to it.
  s->run_control.management_output = 0;
  run_due_management_operations(*s);
  EXPECT_EQ(log(*s), "");
}

TEST_F(ManagementLines, PlantLineColumnByColumn) {
  auto s = state({{plant, 100}, {end_of_year}});
  open_log(*s);
  s->plant_db_record.CPNM(2).assign("CORN");
  s->hru_operation.int_1(1, 1) = 2;
  run_due_management_operations(*s);
  const std::string line = common("CORN", " PLANT") + standard() + "\n";
  EXPECT_EQ(log(*s), line);
  // 70 common columns, 70 standard ones and the newline: a plant line carries nothing after column
  // 140.
  EXPECT_EQ(line.size(), 141u);
}

TEST_F(ManagementLines, LinesWithoutExtraValues) {
  struct Case {
    OperationCode code;
    std::string literal;
  };
  const Case cases[] = {{street_sweeping, "STREET SWEEP"},
                        {release_or_impound, "RELEASE/IMPOUND"},
                        {burn, "      BURN"},
                        {auto_irrigation, "SCHED AUTOIRR"},
                        {kill, "    KILL"}};
  for (const Case& c : cases) {
    auto s = state({{c.code, 100}, {end_of_year}});
    // A burn that keeps everything leaves the standard values as they are.
    if (c.code == burn) s->hru_operation.real_1(1, 1) = 1;
    open_log(*s);
    run_due_management_operations(*s);
    // The whole file is compared, so this also shows that the year-end record, which runs in the
    // same call, writes no line of its own.
    EXPECT_EQ(log(*s), common("", c.literal) + standard() + "\n") << c.literal;
  }
}

TEST_F(ManagementLines, PesticideNameShowsItsFirst15Characters) {
  auto s = state({{pesticide, 100}, {end_of_year}});
  open_log(*s);
  s->pesticide_db_record.name(1).assign("ABCDEFGHIJKLMNOPQ");
  s->hru_operation.int_1(1, 1) = 1;
  s->hru_operation.real_1(1, 1) = 1.5;
  run_due_management_operations(*s);
  // Of the 17 letters the first 15 fill the name field completely. After 20 blanks the amount
  // stands in columns 161-170, the same place as the fertilizer amount.
  EXPECT_EQ(log(*s), common("ABCDEFGHIJKLMNO", "   PEST") + standard() + std::string(20, ' ') +
                         "      1.50" + "\n");
}

TEST_F(ManagementLines, IrrigationLineAndAValueTooWideForItsField) {
  auto s = state({{irrigate, 100}, {end_of_year}});
  open_log(*s);
  hru_operation& ops = s->hru_operation;
  ops.int_2(1, 1) = 1;  // from a reach: the routing network applies it
  ops.int_4(1, 1) = 3;
  ops.real_1(1, 1) = 25;
  // 12345678.90 does not fit into 10 columns, so the field is filled with asterisks. It keeps its
  // width, and the values behind it stay in their columns.
  s->hru_state.sol_sw(1) = 12345678.9;  // needs 11 columns
  run_due_management_operations(*s);
  const std::string values =
      "      0.12      0.00**********      0.00   1500.00     25.50      3.20";
  // The amount stands in columns 151-160. The source code and number follow in two fields of 7
  // columns, 231-237 and 238-244.
  EXPECT_EQ(log(*s), common("", "IRRIGATE") + values + std::string(10, ' ') + "     25.00" +
                         std::string(70, ' ') + "      1" + "      3" + "\n");
}

TEST_F(ManagementLines, OperationsWithValuesAfterTheStandardOnes) {
  const std::string zero = "      0.00";
  struct Case {
    const char* name;
    OperationCode code;
    std::string expected_tail;  // from column 41
  };
  const std::string standard_values = standard();
  // For 100 kg/ha of fertilizer, mineral nitrogen is 30, of which a quarter (7.50) is ammonium and
  // the rest (22.50) nitrate; organic nitrogen, mineral and organic phosphorus follow as 20, 10
  // and 5. The HARV/KILL tail is spelled out because that line shows 0.00 for sol_sw and sumsolp,
  // where standard() has 123.46 and 3.20.
  const Case cases[] = {
      {"fertilizer", fertilize,
       "       DAIRYMAN           FERT" + standard_values + std::string(20, ' ') + "    100.00" +
           std::string(10, ' ') + "     22.50" + "      7.50" + "     20.00" + "     10.00" +
           "      5.00"},
      {"tillage", tillage,
       "       CHISEL          TILLAGE"  // the 8-character name, blanks included
           + standard_values + std::string(30, ' ') + "      0.45"},
      {"grazing", graze,
       std::string(15, ' ') + "          GRAZE" + standard_values + std::string(20, ' ') +
           "     12.00"},
      {"harvest and kill", harvest_and_kill,
       "           CORN      HARV/KILL" + std::string("      0.12") + zero + zero + zero +
           "   1500.00" + "     25.50" + zero + zero + std::string(30, ' ') + "      1.50" + zero +
           "      2.25" + zero + zero},
      {"harvest only", harvest_only,
       "           CORN   HARVEST ONLY" + std::string("      0.12") + zero + "    123.46" + zero +
           "   1500.00" + "     25.50" + "      3.20" + zero + std::string(30, ' ') + "      1.50" +
           zero + "      2.25" + zero + zero + std::string(14, ' ') + zero + zero + zero + zero +
           zero + zero},
  };
  for (const Case& c : cases) {
    auto s = state({{c.code, 100}, {end_of_year}});
    open_log(*s);
    fertilizer_db_record& f = s->fertilizer_db_record;
    f.name(1).assign("DAIRYMAN");
    f.mineral_n_fraction(1) = 0.3;
    f.ammonium_fraction(1) = 0.25;
    f.organic_n_fraction(1) = 0.2;
    f.mineral_p_fraction(1) = 0.1;
    f.organic_p_fraction(1) = 0.05;
    s->tillage_db_record.name(1).assign("CHISEL");
    s->tillage_db_record.mixing_efficiency(1) = 0.45;
    s->plant_db_record.CPNM(2).assign("CORN");
    hru_state& h = s->hru_state;
    // The harvest lines take their name from the land cover, so cover 2 gives CORN. The other
    // operations find their record through int_1, set to 1 below.
    h.land_cover(1) = 2;
    // Two different non-zero stress values show which column each one lands in: strsn in 181-190
    // and strstmp in 201-210, with zeros around them.
    h.strsn(1) = 1.5;
    h.strstmp(1) = 2.25;
    hru_operation& ops = s->hru_operation;
    ops.int_1(1, 1) = 1;
    ops.real_1(1, 1) = c.code == graze ? 30 : c.code == fertilize ? 100 : 0;
    // A manure amount above 0 is used as given, so the GRAZE line shows 12.00 and not a share of
    // the 30 kg/ha in real_1.
    ops.real_3(1, 1) = c.code == graze ? 12 : 0;
    run_due_management_operations(*s);
    const std::string line = log(*s);
    // substr(40) throws if the line is shorter than 40 characters, so a short line has to end the
    // test here.
    ASSERT_GE(line.size(), 41u) << c.name;
    // The line is compared in two parts because the tillage name keeps its trailing blanks, which
    // common() cannot produce; the tail therefore starts at column 41, with the name.
    EXPECT_EQ(line.substr(0, 40), common("", "").substr(0, 40)) << c.name;
    EXPECT_EQ(line.substr(40), c.expected_tail + "\n") << c.name;
  }
}

// The GRAZE line follows the operation's own grazing of the first day: its
// standard values show 100 kg/ha eaten from 2000 kg/ha, before the land
// phase grazes the day again; the manure (95 kg/ha, 0.95 of what is eaten)
// stands in columns 161-170.
TEST_F(ManagementLines, GrazeLineShowsTheFirstDayGrazed) {
  auto s = state({{graze, 100}, {end_of_year}});
  open_log(*s);
  s->hru_state.bio_ms(1) = 2000;
  hru_operation& ops = s->hru_operation;
  ops.int_1(1, 1) = 1;
  ops.real_1(1, 1) = 100;
  run_due_management_operations(*s);
  EXPECT_EQ(log(*s), common("", "   GRAZE") + standard("      0.00", "   1900.00") +
                         std::string(20, ' ') + "     95.00" + "\n");
}

TEST_F(ManagementLines, AutomaticAndContinuousFertilizerLines) {
  auto s = state({{end_of_year}});
  open_log(*s);
  fertilizer_db_record& f = s->fertilizer_db_record;
  f.mineral_n_fraction(1) = 0.5;
  f.ammonium_fraction(1) = 0.2;
  f.organic_n_fraction(1) = 0.1;
  f.organic_p_fraction(1) = 0.02;
  hru_state& h = s->hru_state;
  h.auto_fert_id(1) = 1;
  h.auto_fert_method(1) = 1;
  h.auto_fert_n_stress_trigger(1) = 0.9;
  // 0.5 is below the trigger of 0.9, so the nitrogen application runs. The limit of 40 kg/ha per
  // application then sets its size; the annual 300 is not reached.
  h.n_stress_factor(1) = 0.5;
  h.p_stress_factor(1) = 1;
  h.auto_fert_max_application_kg_ha(1) = 40;
  h.auto_fert_max_annual_kg_ha(1) = 300;
  h.auto_fert_layer1_fraction(1) = 1;
  auto_fertilize_nitrogen(*s, 1);
  h.cont_fert_id(1) = 1;
  h.cont_fert_amount_kg_ha(1) = 12;
  h.cont_fert_frequency(1) = 1;
  // Counter and frequency are both 1, which makes the application due in this call.
  h.cont_fert_day_counter(1) = 1;
  h.cont_fert_duration(1) = 5;
  h.cont_fert_days(1) = 1;
  h.cont_fert_active(1) = 1;
  // Read after the automatic application, which also puts nitrate into layer 1, so the difference
  // below holds the continuous one alone: 0.5 x 0.8 x 12 = 4.8 kg/ha.
  const double no3_before_cont = s->hru_layer_state.sol_no3(1, 1);
  apply_continuous_fertilizer(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_layer_state.sol_no3(1, 1) - no3_before_cont, 0.5 * 0.8 * 12);
  // A = 40 kg/ha of N is 80 kg/ha of fertilizer; the standard values show the
  // soil as the test set it (the profile sums are the day-start values).
  const std::string autofert = common("", "AUTOFERT") + standard() + std::string(20, ' ') +
                               "     80.00" + std::string(10, ' ') + "     32.00" + "      8.00" +
                               "      8.00" + "      0.00" + "      1.60" + "\n";
  const std::string cont =
      common("", "CONT FERT") + standard() + std::string(20, ' ') + "     12.00" + "\n";
  // Both lines are compared in call order. The automatic one lists its nutrients, for example 80 x
  // 0.5 x 0.8 = 32 kg/ha of nitrate, while the continuous one ends after its amount.
  EXPECT_EQ(log(*s), autofert + cont);
}

TEST_F(ManagementLines, AutomaticIrrigationLine) {
  auto s = state({{end_of_year}});
  open_log(*s);
  s->hru_state.IRR(1) = 18.5;
  s->hru_state.irrsc(1) = 3;
  s->hru_state.irrno(1) = 12;
  // The line is written by a direct call and takes the amount and source from IRR, irrsc and
  // irrno. Its source fields are 10 columns wide with a gap of 10 between them (231-240 and
  // 251-260), unlike those of the IRRIGATE line.
  write_auto_irrigation_line(*s, 1);
  EXPECT_EQ(log(*s), common("", " AUTOIRR") + standard() + std::string(10, ' ') + "     18.50" +
                         std::string(70, ' ') + "         3" + std::string(10, ' ') + "        12" +
                         "\n");
}

}  // namespace
}  // namespace velk
