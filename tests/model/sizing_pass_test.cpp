/*
 * Runs the sizing pass on small input sets written to disk and checks the table dimensions it
 * derives, the run settings it picks up on the way and the errors it raises. A test starts from a
 * complete default set, edits a few lines or files, and hands it to the pass, which follows names
 * from "file.cio" to the routing file, the subbasin files and the files of their HRUs. Lines of
 * "file.cio" are numbered from 1 in the tests, hence the many indices of the form n - 1.
 */
#include "model/sizing/sizing_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::command_line;
using testing::continuation_line;
using testing::hru_line;
using testing::management_file;
using testing::operation_line;
using testing::SizingInputs;

// Runs the sizing pass on an input set in a scratch directory.
std::unique_ptr<ModelState> size_inputs(const SizingInputs& inputs) {
  // The pass opens files by plain names, so the set must be written before the working directory
  // is switched to it. Locals are destroyed in reverse order, so cd goes before the directory it
  // points to, and callers work from the returned state alone.
  testing::ScratchDir dir;
  inputs.write(dir);
  testing::WorkingDirectory cd(dir.path());
  auto state = std::make_unique<ModelState>();
  count_model_dimensions(*state);
  return state;
}

// The error the sizing pass raises on an input set (fails the test if none).
FileLayerError sizing_error(const SizingInputs& inputs) {
  // The state is dropped, since only the exception matters. The error is returned by value because
  // the caught object ends with the handler.
  try {
    size_inputs(inputs);
  } catch (const FileLayerError& e) {
    return e;
  }
  // ADD_FAILURE does not leave the function, so an empty error is returned afterwards and the
  // caller's comparisons still run.
  ADD_FAILURE() << "the sizing pass accepted the input set";
  return FileLayerError("", 0, "");
}

// The parentheses select the constructor taking a count and a value; a count of 0 gives an empty
// list.
std::vector<std::string> repeated(const std::string& line, int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

// The first list is taken by value, so the caller's copy stays as it was and a braced list can be
// passed directly.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One expected dimension.
struct Dim {
  const char* name;
  // A pointer to member lets one loop compare different dimensions, whatever a case lists.
  std::int32_t model_dimensions::*field;
  std::int32_t value;
};
// The stringized field name becomes the label in failure messages, so label and compared field
// cannot drift apart.
#define DIM(field, value)                   \
  Dim {                                     \
#field, &model_dimensions::field, value \
  }

// One edit of the default set with the dimensions it should lead to. Dimensions that are not
// listed are not checked, so a case names those its edit is about.
struct SizingCase {
  const char* name;
  // Receives the complete default set and changes it in place; an empty body tests the set as it
  // is.
  std::function<void(SizingInputs&)> edit;
  std::vector<Dim> expected;
};

// Two HRUs in one subbasin, with their own management, soil and chemistry files.
void two_hrus(SizingInputs& in) {
  // The first HRU's files belong to the default set, so only those of the second have to be added.
  // Each HRU line names its own files, which lets a test give the two HRUs different contents.
  in.files["sub1.sub"] = testing::subbasin_file(2, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm"),
                                                    hru_line("mgt2.mgt", "soil2.sol", "chm2.chm")});
  in.files["mgt2.mgt"] = management_file({});
  in.files["soil2.sol"] = testing::soil_file({"100.00"});
  in.files["chm2.chm"] = testing::chemistry_file({});
}

// A pesticide database whose highest record number is 20.
void twenty_pesticides(SizingInputs& in) {
  std::string db;
  // One-digit numbers get an extra blank so that each number ends in column 3.
  for (int p = 1; p <= 20; ++p) db += (p < 10 ? "  " : " ") + std::to_string(p) + "  pesticide\n";
  in.files["pest.dat"] = db;
}

// The static list is built at the first call and shared afterwards, so the returned reference
// stays valid for the rest of the run.
const std::vector<SizingCase>& sizing_cases() {
  static const std::vector<SizingCase> cases = {
      {"DefaultInputSet",
       [](SizingInputs&) {},
       {DIM(hru_dim, 1),
        DIM(subbasin_dim, 1),
        DIM(reach_dim, 2),
        DIM(reservoir_dim, 1),
        DIM(hydrograph_slot_dim, 3),
        DIM(landscape_unit_dim, 1),
        DIM(soil_layer_dim, 3),
        DIM(mgt_record_dim, 4),
        DIM(planting_dim, 2),
        DIM(pesticide_slot_dim, 1),
        DIM(weather_station_dim, 1),
        DIM(year_dim, 3),
        DIM(steps_per_day, 2),
        DIM(plant_db_dim, 1),
        DIM(tillage_db_dim, 1),
        DIM(pesticide_db_dim, 1),
        DIM(fertilizer_db_dim, 1),
        DIM(urban_db_dim, 1),
        DIM(septic_db_dim, 0),
        DIM(dated_record_dim, 0),
        DIM(monthly_record_dim, 1),
        DIM(landscape_routing_flag, 0)}},
      {"RoutingWithOnlyTheEndLine",
       [](SizingInputs& in) { in.set_routing({command_line(command_code::end, 0)}); },
       {DIM(hru_dim, 1), DIM(subbasin_dim, 1), DIM(reach_dim, 1), DIM(reservoir_dim, 1),
        DIM(hydrograph_slot_dim, 2), DIM(soil_layer_dim, 1), DIM(planting_dim, 2),
        DIM(mgt_record_dim, 0), DIM(landscape_unit_dim, 1), DIM(dated_record_dim, 0),
        DIM(constant_record_dim, 1), DIM(subdaily_record_dim, 1)}},
      {"RouteRecordSaveTransferAndLandscapeUnitCommands",
       // Each continuation line holds a name in columns 11-16, which cannot
       // be read as a command code: a continuation line not skipped fails.
       [](SizingInputs& in) {
         // The record dimension follows max(current + 1, record number): monthly records 5 and 1
         // give max(1, 5) = 5, then max(6, 1) = 6. Two route commands plus a spare give 3 reaches,
         // and two landscape units plus a spare give 3.
         in.set_routing({command_line(command_code::route, 5, 1, 1),
                         continuation_line("rch1.rte"),
                         command_line(command_code::route, 6, 2, 5),
                         continuation_line("rch2.rte"),
                         command_line(command_code::reservoir, 7, 1, 6),
                         continuation_line("res1.res"),
                         command_line(command_code::transfer, 2, 1, 0, 2),
                         continuation_line("   1  12   2"),
                         command_line(command_code::monthly_record, 9, 5),
                         continuation_line("rec5.dat"),
                         command_line(command_code::monthly_record, 10, 1),
                         continuation_line("rec1.dat"),
                         command_line(command_code::dated_record, 11, 3),
                         continuation_line("evt3.dat"),
                         command_line(command_code::save, 7, 1),
                         continuation_line("save1.dat"),
                         command_line(command_code::save_concentrations, 7, 2),
                         continuation_line("save2.dat"),
                         command_line(command_code::landscape_unit, 3, 1, 1),
                         continuation_line("lu1.lwq"),
                         command_line(command_code::landscape_unit, 4, 2, 1),
                         continuation_line("lu2.lwq"),
                         command_line(command_code::add, 12, 9, 10),
                         command_line(command_code::aeration_structure, 1, 12),
                         command_line(command_code::end, 0)});
       },
       {DIM(reach_dim, 3), DIM(reservoir_dim, 1), DIM(monthly_record_dim, 6),
        DIM(dated_record_dim, 3), DIM(annual_record_dim, 1), DIM(landscape_unit_dim, 3),
        // largest location 12, 2 saves, 1 transfer, plus 1
        DIM(hydrograph_slot_dim, 16), DIM(subbasin_dim, 1), DIM(hru_dim, 1)}},
      {"RecordDimensionsFollowTheRunningRule",
       [](SizingInputs& in) {
         // The order matters to the rule: 4 followed by 2 gives 5, while 2 followed by 4 would
         // give max(3, 4) = 4. A record number of 0 still adds one per command. The largest
         // location is 6, which leaves 7 slots.
         in.set_routing(
             {command_line(command_code::constant_record, 1, 4), continuation_line("c4.dat"),
              command_line(command_code::constant_record, 2, 2), continuation_line("c2.dat"),
              command_line(command_code::subdaily_record, 3, 2), continuation_line("s.dat"),
              command_line(command_code::daily_record, 4, 3), continuation_line("d3.dat"),
              command_line(command_code::annual_record, 5, 0), continuation_line("y.dat"),
              command_line(command_code::annual_record, 6, 0), continuation_line("y.dat"),
              command_line(command_code::end, 0)});
       },
       // constant: 4, then max(5, 2); sub-daily: 2; daily: 3; annual: 1, then 2
       {DIM(constant_record_dim, 5), DIM(subdaily_record_dim, 2), DIM(daily_record_dim, 3),
        DIM(annual_record_dim, 2), DIM(monthly_record_dim, 1), DIM(dated_record_dim, 0),
        DIM(hydrograph_slot_dim, 7)}},
      {"CommentLinesAreNotCounted",
       [](SizingInputs& in) {
         // The commented commands keep their columns, since just the first character is replaced.
         // If they were read, location 99 would give 100 slots and the route command a second
         // reach.
         in.set_routing({"* routing configuration of the test watershed",
                         "*" + command_line(command_code::subbasin, 99, 1).substr(1),
                         command_line(command_code::subbasin, 1, 1), continuation_line("sub1.sub"),
                         "*", "*" + command_line(command_code::route, 50, 1).substr(1),
                         command_line(command_code::end, 0)});
       },
       {DIM(subbasin_dim, 1), DIM(reach_dim, 1), DIM(hydrograph_slot_dim, 2), DIM(hru_dim, 1)}},
      {"FiveOperationLinesWithThreePlantings",
       [](SizingInputs& in) {
         // Both tables keep one spare entry: 5 operations give 6 records, and 3 plantings give 4.
         in.files["mgt1.mgt"] = management_file({operation_line(OperationCode::plant, 1),
                                                 operation_line(OperationCode::harvest_and_kill),
                                                 operation_line(OperationCode::plant, 2),
                                                 operation_line(OperationCode::plant, 3),
                                                 operation_line(OperationCode::tillage, 4)});
       },
       {DIM(mgt_record_dim, 6), DIM(planting_dim, 4)}},
      {"ManagementFileEndingAfterItsGeneralLines",
       [](SizingInputs& in) { in.files["mgt1.mgt"] = management_file({}); },
       {DIM(mgt_record_dim, 1), DIM(planting_dim, 2)}},
      {"TwoThousandOperationLines",
       [](SizingInputs& in) {
         // One planting and 1999 tillages make exactly 2000 lines, the largest schedule that is
         // still examined in full. The planting dimension is 2, the same as for a file without a
         // planting.
         in.files["mgt1.mgt"] =
             management_file(concat({operation_line(OperationCode::plant, 1)},
                                    repeated(operation_line(OperationCode::tillage, 1), 1999)));
       },
       {DIM(mgt_record_dim, 2001), DIM(planting_dim, 2)}},
      {"OperationsAfterTheTwoThousandthAreNotExamined",
       [](SizingInputs& in) {
         twenty_pesticides(in);
         in.files["mgt1.mgt"] =
             management_file(concat(repeated(operation_line(OperationCode::tillage, 1), 2000),
                                    concat(repeated(operation_line(OperationCode::plant, 1), 499),
                                           {operation_line(OperationCode::pesticide, 7)})));
       },
       {DIM(mgt_record_dim, 2001), DIM(planting_dim, 2), DIM(pesticide_slot_dim, 1)}},
      {"LongestScheduleAndMostPlantingsOverAllHrus",
       [](SizingInputs& in) {
         // The two maxima are taken separately: the first HRU supplies 7 + 1 records and no
         // planting, the second supplies 3 + 1 plantings with the shorter schedule.
         two_hrus(in);
         in.files["mgt1.mgt"] =
             management_file(repeated(operation_line(OperationCode::tillage, 1), 7));
         in.files["mgt2.mgt"] =
             management_file(repeated(operation_line(OperationCode::plant, 1), 3));
       },
       {DIM(hru_dim, 2), DIM(mgt_record_dim, 8), DIM(planting_dim, 4)}},
      {"PesticidesMarkedByOperationsAndChemistryFiles",
       [](SizingInputs& in) {
         two_hrus(in);
         twenty_pesticides(in);
         // Code 15 (continuous pesticide) marks like code 4, since the
         // management reader puts its pesticide in use; number 21 lies beyond
         // the database and has no mark. Marked: 7, 9 and 12.
         in.files["mgt1.mgt"] =
             management_file({operation_line(OperationCode::pesticide, 7),
                              operation_line(OperationCode::continuous_pesticide, 9),
                              operation_line(OperationCode::pesticide, 21)});
         // A repeated number is marked once, and number 0 marks nothing.
         in.files["mgt2.mgt"] = management_file({operation_line(OperationCode::pesticide, 7),
                                                 operation_line(OperationCode::pesticide, 0)});
         in.files["chm1.chm"] = testing::chemistry_file({"   7    0.00   0.00  0.00"});
         // The blank line does not end the list, since 12 after it is still marked. The lines with
         // 0.5 and -3 add no mark. Three marks plus a spare give 4 slots.
         in.files["chm2.chm"] = testing::chemistry_file(
             {"", "  12    1.50  0.00  0.00", "  0.5 not a pesticide number", "  -3"});
       },
       {DIM(pesticide_db_dim, 20), DIM(pesticide_slot_dim, 4)}},
      {"ChemistryFileEndingInItsHeaderMarksNothing",
       [](SizingInputs& in) {
         // With 20 records in the database, 5 and 6 would be valid pesticide numbers; they stay
         // unmarked because they stand in the header. Without a mark the dimension is 1.
         twenty_pesticides(in);
         in.files["chm1.chm"] = " title\n   5\n   6\n";
       },
       {DIM(pesticide_slot_dim, 1)}},
      {"WeatherGageCountsAllZeroOrOne",
       [](SizingInputs& in) {
         // File counts and gage counts of 0 still leave room for one station.
         for (int n : {18, 19, 20, 22, 23, 24}) in.cio[n - 1] = "   0";
         for (int n : {26, 28, 30}) in.cio[n - 1] = "   1";
       },
       {DIM(weather_station_dim, 1)}},
      {"WeatherGageTotalsDerivedFromFilesAndGagesPerFile",
       [](SizingInputs& in) {
         // With neither a total nor a number per file, a precipitation file counts for 10 gages: 2
         // x 10 = 20. That exceeds the 1 x 4 gages of temperature, and the larger one sets the
         // dimension.
         in.cio[18 - 1] = "   2";  // precipitation files, no total, no gages per file
         in.cio[22 - 1] = "   1";
         in.cio[24 - 1] = "   4";  // 4 temperature gages in its one file
       },
       {DIM(weather_station_dim, 20)}},
      {"WeatherGageCountOfTheWindFile",
       [](SizingInputs& in) {
         // The kinds of gage are compared, not added: the largest of 3, 12 and 35 counts.
         in.cio[19 - 1] = "   3";
         in.cio[26 - 1] = "  12";
         in.cio[30 - 1] = "  35";
       },
       {DIM(weather_station_dim, 35)}},
      {"WeatherGageTablesHoldEveryFile",
       // 5 precipitation files with 3 gages in all: the first-read flags are
       // indexed by file, so the tables hold 5 entries.
       [](SizingInputs& in) {
         in.cio[18 - 1] = "   5";
         in.cio[19 - 1] = "   3";
       },
       {DIM(weather_station_dim, 5)}},
      {"SepticDatabaseNamed",
       [](SizingInputs& in) {
         // The name is written in upper case after blanks, yet the file on disk is in lower case,
         // so it is found only after the name has been adjusted.
         in.cio[78 - 1] = "  SEPTWQ.DAT";
         // After four header lines a record takes three lines. Record 9 lacks its third line and
         // is ignored, which leaves 7 as the highest number.
         in.files["septwq.dat"] =
             " header 1\n header 2\n header 3\n header 4\n  3  GCON\n l2\n l3\n  7  ADVN\n l2\n "
             "l3\n"
             "  9  incomplete\n l2\n";
       },
       {DIM(septic_db_dim, 7)}},
      {"SepticDatabaseNamedButHoldingNoRecord",
       [](SizingInputs& in) {
         // A named database without records gets dimension 1, while one that is not named gets 0.
         in.cio[78 - 1] = "septwq.dat";
         in.files["septwq.dat"] = " header 1\n header 2\n header 3\n header 4\n";
       },
       {DIM(septic_db_dim, 1)}},
      {"SepticDatabaseBlank",
       [](SizingInputs& in) { in.cio[78 - 1] = "             "; },
       {DIM(septic_db_dim, 0)}},
      {"MasterFileEndingAfterLine60",
       [](SizingInputs& in) { in.cio.resize(60); },
       {DIM(septic_db_dim, 0), DIM(hru_dim, 1)}},
      {"MasterFileEndingAtLine53",
       [](SizingInputs& in) { in.cio.resize(53); },
       {DIM(septic_db_dim, 0), DIM(plant_db_dim, 1)}},
      {"YearsAndSubdailyStep",
       [](SizingInputs& in) {
         // Ten years get two extra entries, 10 + 2 = 12. A step of 60 minutes gives 1440 / 60 = 24
         // steps and one more entry.
         in.cio[8 - 1] = "  10";
         in.cio[15 - 1] = "  60";
       },
       {DIM(year_dim, 12), DIM(steps_per_day, 25)}},
      {"SevenMinuteStep",
       [](SizingInputs& in) { in.cio[15 - 1] = "   7"; },
       {DIM(steps_per_day, 206)}},
      {"NegativeStep", [](SizingInputs& in) { in.cio[15 - 1] = "  -5"; }, {DIM(steps_per_day, 2)}},
      {"WholeStepWrittenAsReal",
       [](SizingInputs& in) { in.cio[15 - 1] = "  15.0"; },
       {DIM(steps_per_day, 97)}},
      {"DatabaseDimensionsAreTheHighestCompleteRecords",
       [](SizingInputs& in) {
         // The highest number counts, not the last or the number of records: 5, 3 and 12 give 12.
         // A plant record takes five lines, so record 40 with two lines after its first is
         // incomplete. The blank line before record 12 is passed over.
         in.files["plant.dat"] = testing::join_lines(concat(
             concat({"   5 AGRL", "a", "b", "c", "d", "   3 CORN", "a", "b", "c", "d"},
                    {"", "  12 last record on blank-line-shifted lines", "a", "b", "c", "d"}),
             {"  40 INCOMPLETE", "a", "b"}));
         // The line without a number is skipped and reading goes on to record 8, whereas the blank
         // line at the end counts as number 0.
         in.files["fert.dat"] = "   2 Elem-N\nab   not a number\n   8 Elem-P\n\n";
         // An empty database still gets one row, as does the missing one below.
         in.files["till.dat"] = "";
         // An urban record takes two lines; record 11 has just its first and is left out, so 4
         // remains the highest.
         in.files["urban.dat"] = "  4  URHD\n line 2\n 11  URMD\n";
         in.files.erase("pest.dat");  // a missing database reads as empty here
       },
       {DIM(plant_db_dim, 12), DIM(fertilizer_db_dim, 8), DIM(tillage_db_dim, 1),
        DIM(urban_db_dim, 4), DIM(pesticide_db_dim, 1)}},
      // The readers end each database at a record number of 0 (a blank line
      // for the fixed-column ones): the records after it are not counted,
      // so that no row is sized that no record fills.
      {"ARecordNumberOfZeroEndsEveryDatabase",
       [](SizingInputs& in) {
         // The end record has its full five lines, so it is its number that stops the count and
         // not a missing line; record 9 after it is complete and still ignored.
         in.files["plant.dat"] =
             testing::join_lines({"   2 A", "a", "b", "c", "d", "   0 END", "a", "b", "c", "d",
                                  "   9 LATE", "a", "b", "c", "d"});
         // Here the blank line reads as 0 and hides record 7.
         in.files["fert.dat"] = "   3 Elem-N\n\n   7 Elem-P\n";
         // The first record already ends the database, so record 6 is not reached and the minimum
         // of one row remains.
         in.files["till.dat"] = "   0 none\n   6 ROW\n";
         in.files["urban.dat"] = "  5  URHD\n line 2\n  0  END\n line 2\n  8  URMD\n line 2\n";
         in.cio[78 - 1] = "septwq.dat";
         // After record 2 the number line is blank, which ends the count before record 9.
         in.files["septwq.dat"] =
             " header 1\n header 2\n header 3\n header 4\n  2  GCON\n l2\n l3\n\n l2\n l3\n"
             "  9  ADVN\n l2\n l3\n";
       },
       {DIM(plant_db_dim, 2), DIM(fertilizer_db_dim, 3), DIM(tillage_db_dim, 1),
        DIM(urban_db_dim, 5), DIM(septic_db_dim, 2)}},
      {"LandscapeRoutingColumn",
       [](SizingInputs& in) {
         // The fourth argument fills the landscape column of the HRU line, and this one value
         // turns on the larger formulas for units and locations.
         in.files["sub1.sub"] =
             testing::subbasin_file(1, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm", "1")});
         // The same subbasin file is named three times and read each time, so its single HRU
         // counts as 3. Each of the three subbasins adds six locations to the largest one, 4.
         in.set_routing({command_line(command_code::subbasin, 1, 1), continuation_line("sub1.sub"),
                         command_line(command_code::subbasin, 2, 2), continuation_line("sub1.sub"),
                         command_line(command_code::subbasin, 3, 3), continuation_line("sub1.sub"),
                         command_line(command_code::landscape_unit, 4, 1, 1),
                         continuation_line("lu1.lwq"), command_line(command_code::end, 0)});
       },
       // landscape units: max(1 + 1, 2 x 3); locations: 4 + 6 x 3 + 1
       {DIM(landscape_routing_flag, 1), DIM(landscape_unit_dim, 6), DIM(hydrograph_slot_dim, 23),
        DIM(hru_dim, 3), DIM(subbasin_dim, 3)}},
      {"BlankLandscapeColumnLeavesRoutingOff",
       [](SizingInputs& in) {
         // A column holding blanks reads the same as one that is absent, so the dimensions equal
         // those of the default set.
         in.files["sub1.sub"] =
             testing::subbasin_file(1, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm", "     ")});
       },
       {DIM(landscape_routing_flag, 0), DIM(landscape_unit_dim, 1), DIM(hydrograph_slot_dim, 3)}},
      {"SubbasinWithoutHrusVisitsNoHruLine",
       [](SizingInputs& in) {
         // The HRU line names files that do not exist: visiting it would fail.
         in.files["sub1.sub"] =
             testing::subbasin_file(0, {hru_line("none.mgt", "none.sol", "none.chm")});
       },
       {DIM(hru_dim, 1), DIM(mgt_record_dim, 0), DIM(soil_layer_dim, 1)}},
      {"SubbasinFileEndingBeforeItsHruLines",
       [](SizingInputs& in) {
         in.files["sub1.sub"] =
             testing::subbasin_file(3, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm")});
       },
       {DIM(hru_dim, 3), DIM(mgt_record_dim, 4), DIM(soil_layer_dim, 3)}},
      {"HrusOfLaterSubbasinsAreVisited",
       [](SizingInputs& in) {
         // The deepest soil belongs to the last HRU of the second subbasin: 9 layers + 1 = 10,
         // which would be missed if just the first subbasin or HRU were visited. The HRU counts of
         // the files add up, 1 + 2 = 3.
         in.files["sub2.sub"] =
             testing::subbasin_file(2, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm"),
                                        hru_line("mgt1.mgt", "soil9.sol", "chm1.chm")});
         in.files["soil9.sol"] = testing::soil_file(repeated("100.00", 9));
         in.set_routing({command_line(command_code::subbasin, 1, 1), continuation_line("sub1.sub"),
                         command_line(command_code::subbasin, 2, 2), continuation_line("sub2.sub"),
                         command_line(command_code::end, 0)});
       },
       {DIM(hru_dim, 3), DIM(subbasin_dim, 2), DIM(soil_layer_dim, 10)}},
      {"FileNamesAreLowerCasedAndLeftAdjusted",
       [](SizingInputs& in) {
         // The names are mixed case with leading blanks, and the files are stored in lower case.
         // The same adjustment applies to the subbasin name on the continuation line of the
         // routing file.
         in.cio[7 - 1] = "  FIG.Fig";
         in.cio[49 - 1] = " PLANT.DAT";
         in.files["plant.dat"] = "   6\na\nb\nc\nd\n";
         in.files["fig.fig"] = testing::join_lines({command_line(command_code::subbasin, 1, 1),
                                                    continuation_line("  SUB1.SUB"),
                                                    command_line(command_code::end, 0)});
       },
       {DIM(plant_db_dim, 6), DIM(hru_dim, 1), DIM(subbasin_dim, 1)}},
  };
  return cases;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type; without it a failing case would be printed as raw bytes.
void PrintTo(const SizingCase& c, std::ostream* os) {
  *os << c.name;
}

class SizingCases : public ::testing::TestWithParam<SizingCase> {};

// Applies the edit to a fresh default set, runs the pass once and compares each listed dimension.
// EXPECT lets the remaining dimensions be reported after a mismatch.
TEST_P(SizingCases, GiveTheExpectedDimensions) {
  SizingInputs inputs;
  GetParam().edit(inputs);
  const auto state = size_inputs(inputs);
  for (const Dim& d : GetParam().expected) {
    EXPECT_EQ(state->model_dimensions.*d.field, d.value) << "model_dimensions." << d.name;
  }
}

// The case name becomes part of the test name, so it has to be unique and may hold letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Sizing, SizingCases, ::testing::ValuesIn(sizing_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Soil files: the layer count of line 8 (25 fixed reals of 12 columns from
// column 28, 2 implied decimals) sizes the layer tables with 1 to spare for
// the reader's 10 mm top layer.
struct SoilCase {
  const char* name;
  std::vector<std::string> depths;
  // The expected dimension, with the spare layer included: two depths give 3.
  std::int32_t soil_layer_dim;
};

void PrintTo(const SoilCase& c, std::ostream* os) {
  *os << c.name;
}

class SoilDepthPatterns : public ::testing::TestWithParam<SoilCase> {};

// Replaces the soil file of the default set's one HRU, so that no other profile can hide the
// result.
TEST_P(SoilDepthPatterns, SizeTheLayerTables) {
  SizingInputs inputs;
  inputs.files["soil1.sol"] = testing::soil_file(GetParam().depths);
  EXPECT_EQ(size_inputs(inputs)->model_dimensions.soil_layer_dim, GetParam().soil_layer_dim);
}

// The rule counts depths above 0.001 and does not require them to increase: 300, 200 and 400 count
// as three layers. Depths after the given ones are blank and count as none, and with all 25
// columns filled the result is 26.
INSTANTIATE_TEST_SUITE_P(
    Sizing, SoilDepthPatterns,
    ::testing::Values(SoilCase{"TwoLayersThenZeros", {"300.00", "600.00", "0.00", "0.00"}, 3},
                      SoilCase{"AllTwentyFiveAboveThreshold", repeated("1000.00", 25), 26},
                      SoilCase{"ImpliedDecimals", {"30000", "1"}, 3},  // 300.00 and 0.01
                      SoilCase{"DepthsNotIncreasingStillCount", {"300.00", "200.00", "400.00"}, 4},
                      SoilCase{"SixteenIncreasingDepths",
                               {"10.", "20.", "30.", "40.", "50.", "60.", "70.", "80.", "90.",
                                "100.", "110.", "120.", "130.", "140.", "150.", "160."},
                               17},
                      // A first depth of 0.001 or less counts no layer by the depth rule, but
                      // the soil reader builds 10 layers from a profile without depths (and
                      // 1 from 0.001 followed by 0), so the tables hold those.
                      SoilCase{"BlankDepthLineHoldsTheReadersTenLayers", {}, 11},
                      SoilCase{"FirstDepthAtThreshold", {"0.001", "0.00"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The profiles hold 2 and 5 layers. The larger one decides, wherever it stands in the HRU order,
// and gives 5 + 1 = 6.
TEST(Sizing, LargestProfileOverAllHrus) {
  SizingInputs inputs;
  two_hrus(inputs);
  inputs.files["soil1.sol"] = testing::soil_file({"300.00", "600.00"});
  inputs.files["soil2.sol"] = testing::soil_file({"100.", "200.", "300.", "400.", "500."});
  EXPECT_EQ(size_inputs(inputs)->model_dimensions.soil_layer_dim, 6);
}

// An HRU that names a septic file (columns 79-91) has room for the two
// boundaries of its biozone beside the top layer (its layers + 3); beside
// it an HRU without one holds a 5-layer soil (5 + 1 = 6). A blank name is
// no septic file.
TEST(Sizing, SepticHruHoldsItsBiozoneBoundaries) {
  struct Case {
    const char* septic_hru_soil;
    const char* septic_name;
    std::int32_t soil_layer_dim;
  };
  // The first case shows why the extra boundaries are added per HRU: adding them to the deepest
  // soil of the whole set would give 5 + 3 = 8 instead of 6.
  const Case cases[] = {
      {"soil1.sol", "hru1.sep", 6},       // 2 + 3 beside 5 + 1
      {"soil3.sol", "hru1.sep", 8},       // 5 + 3
      {"soil3.sol", "             ", 6},  // 5 + 1
  };
  for (const Case& c : cases) {
    SizingInputs inputs;
    std::string septic_line = hru_line("mgt1.mgt", c.septic_hru_soil, "chm1.chm");
    // Position 78 counted from 0 is column 79. The name is padded to the full 13 columns so that
    // the replacement keeps the length of the line and nothing after it moves.
    septic_line.replace(
        78, 13,
        std::string(c.septic_name) + std::string(13 - std::string(c.septic_name).size(), ' '));
    // Both HRUs share the management and chemistry files, so the soils and the septic name alone
    // can make a difference.
    inputs.files["sub1.sub"] =
        testing::subbasin_file(2, {septic_line, hru_line("mgt1.mgt", "soil2.sol", "chm1.chm")});
    inputs.files["soil1.sol"] = testing::soil_file({"300.00", "600.00"});
    inputs.files["soil2.sol"] = testing::soil_file({"100.", "200.", "300.", "400.", "500."});
    inputs.files["soil3.sol"] = testing::soil_file({"100.", "200.", "300.", "400.", "500."});
    EXPECT_EQ(size_inputs(inputs)->model_dimensions.soil_layer_dim, c.soil_layer_dim)
        << c.septic_hru_soil << " with septic file '" << c.septic_name << "'";
  }
}

// Marks are collected over the HRUs in one table indexed by database number. Pesticide 7 is marked
// by an operation of the first HRU and again by the chemistry file of the second, and still has
// the value 1.
TEST(Sizing, PesticideMarksByDatabaseNumber) {
  SizingInputs inputs;
  two_hrus(inputs);
  twenty_pesticides(inputs);
  inputs.files["mgt1.mgt"] = management_file({operation_line(OperationCode::pesticide, 7)});
  inputs.files["chm2.chm"] = testing::chemistry_file({"  12  0.0  0.0  0.0", "   7"});
  const auto state = size_inputs(inputs);
  const auto& marks = state->model_dimensions.pesticide_used_marks;
  // A fatal check, since the loop below indexes up to 20. The extent equals the database dimension
  // and has no spare entry.
  ASSERT_EQ(marks.extent(), 20);
  for (int p = 1; p <= 20; ++p) EXPECT_EQ(marks(p), p == 7 || p == 12 ? 1 : 0) << p;
}

// Besides sizing, the pass stores settings it meets on the way. The gage counts are chosen to
// differ within each kind, so that a value taken from a neighbouring line would show.
TEST(Sizing, RunControlValuesReadOnTheWay) {
  SizingInputs inputs;
  inputs.cio[3 - 1] = "Title line one";
  // A title line holds 80 characters, and "cut" stands beyond them. Without the cut it would run
  // into the third title line.
  inputs.cio[4 - 1] = std::string(80, 'x') + "cut";
  inputs.cio[15 - 1] = "  15";
  inputs.cio[18 - 1] = "   2";
  inputs.cio[19 - 1] = "   0";
  inputs.cio[20 - 1] = "   5";
  inputs.cio[22 - 1] = "   1";
  inputs.cio[23 - 1] = "   6";
  inputs.cio[24 - 1] = "   0";
  inputs.cio[26 - 1] = "   3";
  inputs.cio[28 - 1] = "   4";
  inputs.cio[30 - 1] = "   7";
  // Mixed case and a leading blank show that the stored name is the adjusted one, padded to its 13
  // characters.
  inputs.cio[78 - 1] = " SepWQ.dat";
  inputs.cio[79 - 1] = "   1";
  inputs.files["sepwq.dat"] = "h\nh\nh\nh\n";
  inputs.files["basins.bsn"] = testing::join_lines(repeated("basin text", 17)) + "   2\n";
  const auto state = size_inputs(inputs);
  const run_control& run = state->run_control;
  // The three title lines are joined at a fixed width: 14 characters + 66 blanks, 80 of x, and 80
  // blanks for the line left empty.
  EXPECT_EQ(run.title.str(),
            "Title line one" + std::string(66, ' ') + std::string(80, 'x') + std::string(80, ' '));
  // The step is read in minutes and kept in hours: 15 / 60 = 0.25.
  EXPECT_DOUBLE_EQ(run.time_step_hours, 0.25);
  EXPECT_EQ(run.precip_file_count, 2);
  EXPECT_EQ(run.precip_gage_total, 0);  // as read; the default is the master reader's
  EXPECT_EQ(run.precip_gages_per_file, 5);
  EXPECT_EQ(run.temp_file_count, 1);
  EXPECT_EQ(run.temp_gage_total, 6);
  EXPECT_EQ(run.temp_gages_per_file, 0);
  EXPECT_EQ(run.solar_gage_count, 3);
  EXPECT_EQ(run.humidity_gage_count, 4);
  EXPECT_EQ(run.wind_gage_count, 7);
  EXPECT_EQ(run.septic_db_file_name.str(), "sepwq.dat    ");
  EXPECT_EQ(run.binary_output, 1);
  EXPECT_EQ(state->basin_parameters.rainfall_runoff_routing_option, 2);
  // The total of 0 is replaced by 2 x 5 for the dimension alone. The product exceeds the 6
  // temperature gages and the other counts of 3, 4 and 7.
  EXPECT_EQ(state->model_dimensions.weather_station_dim, 10);  // 2 files x 5 gages
  EXPECT_EQ(state->model_dimensions.steps_per_day, 97);
}

// Does the work of size_inputs itself, because a setting has to be placed in the state before the
// pass runs.
TEST(Sizing, OptionalMasterLinesStopQuietlyAtTheEnd) {
  // Ending after line 78: the septic database is read, the binary switch
  // keeps its value.
  SizingInputs inputs;
  inputs.cio.resize(78);
  inputs.cio[78 - 1] = "septwq.dat";
  inputs.files["septwq.dat"] = "h\nh\nh\nh\n  5\nx\nx\n";
  testing::ScratchDir dir;
  inputs.write(dir);
  testing::WorkingDirectory cd(dir.path());
  auto state = std::make_unique<ModelState>();
  // A value other than the initial one, so that a pass that reset the switch at the end of the
  // file would be noticed.
  state->run_control.binary_output = 3;
  count_model_dimensions(*state);
  EXPECT_EQ(state->model_dimensions.septic_db_dim, 5);
  EXPECT_EQ(state->run_control.binary_output, 3);
}

TEST(Sizing, BasinFileShorterThan18LinesKeepsTheRoutingOption) {
  SizingInputs inputs;
  inputs.files["basins.bsn"] = testing::join_lines(repeated("basin text", 12));
  EXPECT_EQ(size_inputs(inputs)->basin_parameters.rainfall_runoff_routing_option, 0);
}

// The basin file is opened under its name as written in "file.cio", not under
// the lower-cased name the other files are opened by.
TEST(Sizing, BasinFileIsOpenedUnderItsNameAsWritten) {
  const std::string basin = testing::join_lines(repeated("basin text", 17)) + "   2\n";
  struct Case {
    const char* file_on_disk;
    int routing_option;
  };
  // In the second case the file exists only under the lower-case name, so it is not found and the
  // option stays 0 without an error. This relies on a file system that tells upper from lower
  // case.
  for (const Case c : {Case{"Basins.BSN", 2}, Case{"basins.bsn", 0}}) {
    SizingInputs inputs;
    inputs.cio[47 - 1] = "Basins.BSN";
    inputs.files.erase("basins.bsn");
    inputs.files[c.file_on_disk] = basin;
    EXPECT_EQ(size_inputs(inputs)->basin_parameters.rainfall_runoff_routing_option,
              c.routing_option)
        << c.file_on_disk;
  }
}

// The pass remembers where each dimension took its largest value, for the
// error of a state too large to create.
TEST(Sizing, RemembersTheLineOfEachDimensionsLargestValue) {
  SizingInputs inputs;
  inputs.set_routing({command_line(1, 1, 1), continuation_line("sub1.sub"),
                      command_line(2, 7, 1, 1), continuation_line("rch1.rte"),
                      command_line(5, 4, 1, 7), command_line(0, 0)});
  const auto state = size_inputs(inputs);
  struct Expected {
    std::int32_t model_dimensions::*dimension;
    std::int32_t value;
    std::string file;
    long line;
  };
  // Soil, year and location values are recorded as found, before spare entries are added: 2 layers
  // and 1 year, though the dimensions for these are 3 and 3. The reach value of 2 already holds
  // its spare.
  for (const Expected& e : {Expected{&model_dimensions::hydrograph_slot_dim, 7, "fig.fig", 3},
                            Expected{&model_dimensions::hru_dim, 1, "sub1.sub", 53},
                            Expected{&model_dimensions::soil_layer_dim, 2, "soil1.sol", 8},
                            Expected{&model_dimensions::year_dim, 1, "file.cio", 8},
                            Expected{&model_dimensions::reach_dim, 2, "fig.fig", 3}}) {
    const InputSources::DimensionSource* found = nullptr;
    for (const auto& source : state->input_sources.dimension_sources()) {
      // Pointers to members can be compared, so the entry is found by the dimension itself and not
      // by its name.
      if (source.dimension == e.dimension) found = &source;
    }
    // Fatal, because the following checks dereference the pointer.
    ASSERT_NE(found, nullptr) << e.file << " " << e.line;
    EXPECT_EQ(found->value, e.value) << found->name;
    EXPECT_EQ(found->where.file, e.file) << found->name;
    EXPECT_EQ(found->where.line, e.line) << found->name;
  }
}

// Failures: the file and the line of the read that failed (at the end of a
// file the line that was to be read, one past the last; 0 for a missing file).
struct FailureCase {
  const char* name;
  std::function<void(SizingInputs&)> edit;
  // The file that was being read when the error arose. For a missing or misnamed file this is the
  // file holding its name, except for "file.cio", which nothing else names.
  std::string file;
  long line;
  // A fragment that must occur in the message; the rest of the wording may change freely.
  std::string what_contains;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class SizingFailures : public ::testing::TestWithParam<FailureCase> {};

// Each case breaks the default set in one respect and checks file, line and message of the error.
// A case that raises none fails inside sizing_error.
TEST_P(SizingFailures, NameTheFileAndLine) {
  SizingInputs inputs;
  GetParam().edit(inputs);
  const FileLayerError e = sizing_error(inputs);
  EXPECT_EQ(e.file(), GetParam().file);
  EXPECT_EQ(e.line(), GetParam().line);
  EXPECT_NE(e.what_expected().find(GetParam().what_contains), std::string::npos)
      << e.what_expected();
}

INSTANTIATE_TEST_SUITE_P(
    Sizing, SizingFailures,
    ::testing::Values(
        FailureCase{"MissingMasterFile", [](SizingInputs& in) { in.cio.clear(); }, "file.cio", 0,
                    "missing"},
        FailureCase{"MasterFileEndingBeforeLine53", [](SizingInputs& in) { in.cio.resize(52); },
                    "file.cio", 53, "end of file"},
        // Named on the continuation line of the routing file's first command.
        FailureCase{"MissingSubbasinFile", [](SizingInputs& in) { in.files.erase("sub1.sub"); },
                    "fig.fig", 2, "sub1.sub does not exist"},
        FailureCase{"SubbasinFileOfFewerThan61Lines",
                    [](SizingInputs& in) {
                      in.files["sub1.sub"] = testing::join_lines(repeated("subbasin text", 52)) +
                                             "   1\n" +
                                             testing::join_lines(repeated("subbasin text", 4));
                    },
                    "sub1.sub", 58, "end of file"},
        FailureCase{"RoutingEndingBeforeAContinuationLine",
                    [](SizingInputs& in) {
                      in.set_routing({command_line(command_code::subbasin, 1, 1),
                                      continuation_line("sub1.sub"),
                                      command_line(command_code::route, 2, 1, 1)});
                    },
                    "fig.fig", 4, "end of file"},
        FailureCase{"RoutingWithoutItsClosingLine",
                    [](SizingInputs& in) {
                      in.set_routing({command_line(command_code::subbasin, 1, 1),
                                      continuation_line("sub1.sub"),
                                      command_line(command_code::add, 3, 1, 2)});
                    },
                    "fig.fig", 4, "end of file"},
        FailureCase{"SoilFileOfFewerThan8Lines",
                    [](SizingInputs& in) { in.files["soil1.sol"] = "a\nb\nc\n"; }, "soil1.sol", 4,
                    "end of file"},
        FailureCase{"ManagementFileOfFewerThan30Lines",
                    [](SizingInputs& in) {
                      // The general part of a management file has 30 lines. Ending right after
                      // them is accepted, ending one line earlier is not.
                      in.files["mgt1.mgt"] = testing::join_lines(repeated("general", 29));
                    },
                    "mgt1.mgt", 30, "end of file"},
        FailureCase{"SepticDatabaseWithoutItsHeader",
                    [](SizingInputs& in) {
                      // Two of the four header lines are present. A named septic database has to
                      // hold its header, even though it may hold no records.
                      in.cio[78 - 1] = "septwq.dat";
                      in.files["septwq.dat"] = "h\nh\n";
                    },
                    "septwq.dat", 3, "end of file"},
        // A negative code is refused where it stands, as the reader refuses
        // it: ending the count there would size the tables for fewer
        // commands than the reader, which reads on, then stores.
        FailureCase{"NegativeCommandCodeBeforeTheEnd",
                    [](SizingInputs& in) {
                      // The rest of the file is valid, so the error can come from the first line
                      // alone.
                      in.set_routing(
                          {command_line(-1, 1, 1), command_line(command_code::subbasin, 1, 1),
                           continuation_line("sub1.sub"), command_line(command_code::end, 0)});
                    },
                    "fig.fig", 1, "command code -1 (columns 11-16) names no command"},
        FailureCase{"NegativeCodeInPlaceOfTheEnd",
                    [](SizingInputs& in) {
                      // Code 0 alone closes the file; another value below 1 is refused even as the
                      // last command.
                      in.set_routing({command_line(command_code::subbasin, 1, 1),
                                      continuation_line("sub1.sub"), command_line(-5, 0)});
                    },
                    "fig.fig", 3, "command code -5 (columns 11-16) names no command"},
        FailureCase{"UnreadableCommandCode",
                    [](SizingInputs& in) { in.set_routing({" command    sub 1"}); }, "fig.fig", 1,
                    "columns 11-16"},
        FailureCase{"RoutingNameWithAPath", [](SizingInputs& in) { in.cio[7 - 1] = "../fig.fig"; },
                    "file.cio", 7, "plain name"},
        FailureCase{"DatabaseNameWithAPath",
                    [](SizingInputs& in) { in.cio[52 - 1] = "C:\\fert.dat"; }, "file.cio", 52,
                    "plain name"},
        FailureCase{"SubbasinNameWithAPath",
                    [](SizingInputs& in) {
                      // The error points at the continuation line that holds the name, not at the
                      // command before it.
                      in.set_routing({command_line(command_code::subbasin, 1, 1),
                                      continuation_line("data/sub1.sub"),
                                      command_line(command_code::end, 0)});
                    },
                    "fig.fig", 2, "plain name"},
        FailureCase{"SoilNameWithAPath",
                    [](SizingInputs& in) {
                      in.files["sub1.sub"] = testing::subbasin_file(
                          1, {hru_line("mgt1.mgt", "/tmp/s.sol", "chm1.chm")});
                    },
                    "sub1.sub", 62, "plain name"},
        FailureCase{"FractionalSubdailyStep", [](SizingInputs& in) { in.cio[15 - 1] = "   7.5"; },
                    "file.cio", 15, "whole number of minutes"},
        FailureCase{"AbsurdNumberOfYears", [](SizingInputs& in) { in.cio[8 - 1] = "2000000000"; },
                    "file.cio", 8, "2000000000"},
        FailureCase{"AbsurdHruCount",
                    [](SizingInputs& in) {
                      // The count is refused on the line it stands on, although just one HRU line
                      // follows; nothing is sized from it first.
                      in.files["sub1.sub"] = testing::subbasin_file(
                          2000000, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm")});
                    },
                    "sub1.sub", 53, "2000000"},
        FailureCase{"AbsurdPlantRecordNumber",
                    [](SizingInputs& in) { in.files["plant.dat"] = "123456789\na\nb\nc\nd\n"; },
                    "plant.dat", 1, "123456789"},
        FailureCase{"NegativeHruCount",
                    [](SizingInputs& in) {
                      // Zero HRUs are accepted, as a case above shows, so the limit lies exactly
                      // below 0.
                      in.files["sub1.sub"] = testing::subbasin_file(
                          -2, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm")});
                    },
                    "sub1.sub", 53, "number of HRUs -2 is below 0"},
        FailureCase{"NegativeNumberOfYears", [](SizingInputs& in) { in.cio[8 - 1] = "  -1"; },
                    "file.cio", 8, "number of simulated years -1 is below 0"},
        FailureCase{"BlankRoutingName", [](SizingInputs& in) { in.cio[7 - 1] = "   "; }, "file.cio",
                    7, "no routing configuration file is named"},
        FailureCase{
            "BlankSubbasinName",
            [](SizingInputs& in) {
              // The subbasin code 1 is followed by a blank continuation line, which is a line with
              // an empty name and not the end of the file.
              in.set_routing({command_line(1, 1, 1), continuation_line(""), command_line(0, 0)});
            },
            "fig.fig", 2, "no subbasin file is named"},
        FailureCase{"BlankManagementName",
                    [](SizingInputs& in) {
                      // A blank file name is an error for the management, soil and chemistry
                      // columns, while the septic name on the same line may be blank. The message
                      // tells which of the names is empty.
                      in.files["sub1.sub"] =
                          testing::subbasin_file(1, {hru_line("", "soil1.sol", "chm1.chm")});
                    },
                    "sub1.sub", 62, "no management file is named"},
        FailureCase{"BlankSoilName",
                    [](SizingInputs& in) {
                      in.files["sub1.sub"] =
                          testing::subbasin_file(1, {hru_line("mgt1.mgt", "", "chm1.chm")});
                    },
                    "sub1.sub", 62, "no soil file is named"},
        FailureCase{"BlankSoilChemistryName",
                    [](SizingInputs& in) {
                      in.files["sub1.sub"] =
                          testing::subbasin_file(1, {hru_line("mgt1.mgt", "soil1.sol", "")});
                    },
                    "sub1.sub", 62, "no soil chemistry file is named"},
        FailureCase{"AbsurdGageCount",
                    [](SizingInputs& in) {
                      in.cio[22 - 1] = "  100000";
                      in.cio[24 - 1] = "  100000";
                    },
                    "file.cio", 23, "10000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text keeps its fixed width of 13: leading blanks are removed, the rest moves left and blanks
// fill the end. Digits, dots and underscores are unchanged.
TEST(LowercaseAndLeftAdjust, FixedTextNames) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{{"  SUB1.Sub    ", "sub1.sub     "},
                                         {"already.fine ", "already.fine "},
                                         {"   AB9_x.DAT ", "ab9_x.dat    "},
                                         {"             ", "             "},
                                         {"X            ", "x            "}}) {
    FixedText<13> name;
    // The first input is 14 characters long, so its last blank does not fit into the 13 of the
    // field.
    name.assign(c.in);
    lowercase_and_left_adjust(name);
    EXPECT_EQ(name.str(), c.out.substr(0, 13)) << "'" << c.in << "'";
  }
}

// The function also takes a string or a span of characters and works in place without changing the
// length: the three leading blanks of the first text end up behind it, while the blank between the
// words stays.
TEST(LowercaseAndLeftAdjust, TextOfAnyLength) {
  std::string text = "   Mixed CASE";
  lowercase_and_left_adjust(text);
  EXPECT_EQ(text, "mixed case   ");
  std::string empty;
  // An empty text has no first character to look at and must come back empty.
  lowercase_and_left_adjust(empty);
  EXPECT_EQ(empty, "");
  char chars[4] = {' ', 'Q', ' ', 'z'};
  lowercase_and_left_adjust(std::span<char>(chars));
  // The array has no terminating zero, so the length is passed to the string explicitly.
  EXPECT_EQ(std::string(chars, 4), "q z ");
}

}  // namespace
}  // namespace velk
