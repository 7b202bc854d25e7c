/*
 * Tests how the routing configuration fig.fig is read and how the save files it names are created.
 * Each test composes fixed-column lines with command() and names(); read() opens them on unit 102,
 * fills the shared state s from them and then creates the save files. Whatever a test needs in the
 * state, such as a table size or the first day, and the reach and record files its commands name
 * have to be in place before read(). Results are checked in the state, in the files written or in
 * the FileLayerError, whose line number counts comment lines too.
 */
#include "input/readers.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "model/state/routing_command.h"

namespace velk {
namespace {

using testing::lj;
using testing::rj;

// A command line of the long layout: code, ic, inum1..3 (I6), the real value
// as written (F6.3), code_field (I9), window slot (I3) and the flag texts.
std::string command(int icode, int ic, int inum1, int inum2 = 0, int inum3 = 0,
                    const std::string& real = "", int code_field = 0, int slot = 0,
                    const std::string& flags = "") {
  // With the name in columns 1-10, the code stands in 11-16, the other four integers in 17-40, the
  // real value in 41-46, code_field in 47-55 and the slot in 56-58, so the flag text begins at
  // column 59. Changing one width shifts all fields after it.
  std::string line = lj("route", 10);
  for (int v : {icode, ic, inum1, inum2, inum3}) line += rj(std::to_string(v), 6);
  // The real value is passed as text because its spelling matters: F6.3 takes the last three
  // digits as decimals when no point is written.
  line += rj(real, 6) + rj(std::to_string(code_field), 9) + rj(std::to_string(slot), 3);
  return line + flags;
}

// The line that follows a command naming files: the first name starts in column 11, the second in
// column 24.
std::string names(const std::string& first, const std::string& second = "") {
  return lj("", 10) + lj(first, 13) + second;
}

class RoutingConfig : public testing::InputFixture {
 protected:
  // Runs both steps, so an error caught around it may come from either one; if the reader throws,
  // no save file is created.
  void read(const std::vector<std::string>& lines) {
    open(102, "fig.fig", lines);
    read_routing_config(*s);
    create_save_files(*s);
  }
  const routing_command& rc() const { return s->routing_command; }
};

// The five commands fill rows 1 to 5. The lines that begin with an asterisk and the second lines
// of the route and the transfer take no row.
TEST_F(RoutingConfig, LongLayoutFieldsFlagsAndComments) {
  s->hydrograph_store.drainage_area(2) = 3;
  s->hydrograph_store.drainage_area(7) = 4;
  s->hydrograph_store.urban_weighted_area(7) = 0.5;
  // The reach file the route command names: a title and its seven required values.
  write("rch2.rte", {"reach 2", "10", "1.5", "0.001", "4", "0.04", "5", "0.1"});
  // The route names RCH2.RTE while the file on disk is rch2.rte, so the read succeeds only if the
  // case of the letters does not matter.
  read({"* a comment", command(command_code::route, 8, 2, 7, 0, "500", 0, 0, "  1 1   0"),
        names("RCH2.RTE", "rch2.wq"), "*",
        command(command_code::add, 9, 8, 2, 0, "5.0", 0, 0, "1   1    "),
        command(command_code::transfer, 2, 1, 0, 3, "0.25", 2, 7), lj("", 10) + "   4   9   3",
        command(command_code::aeration_structure, 10, 9, 0, 0, "    5"),
        command(command_code::end, 0, 0), command(command_code::add, 11, 1, 2)});
  EXPECT_EQ(s->model_dimensions.command_line_count, 5);
  EXPECT_EQ(s->model_dimensions.route_command_count, 1);
  EXPECT_EQ(rc().icode(1), command_code::route);
  EXPECT_EQ(rc().inum3(1), 2);  // 0 becomes the reach number
  // "500" has no decimal point, so F6.3 gives 500 / 1000 = 0.5. "5.0" keeps its own point, and the
  // lone 5 of row 4 becomes 0.005.
  EXPECT_DOUBLE_EQ(rc().real_value(1), 0.5);
  EXPECT_DOUBLE_EQ(rc().real_value(2), 5.0);
  EXPECT_DOUBLE_EQ(rc().real_value(4), 0.005);
  EXPECT_EQ(rc().flag_1(1), 1);
  EXPECT_EQ(rc().flag_2(1), 0);  // the 1 stands in the middle column
  EXPECT_EQ(rc().flag_3(1), 0);
  // Row 2 has its digits outside the last column of the first two fields, so both read as 0. Its
  // third field is blank and gives 1, unlike the written 0 of row 1.
  EXPECT_EQ(rc().flag_1(2), 0);
  EXPECT_EQ(rc().flag_2(2), 0);
  EXPECT_EQ(rc().flag_3(2), 1);
  EXPECT_EQ(rc().code_field(3), 2);
  EXPECT_EQ(rc().window_slot(3), 7);
  // The months and the source location come from the line after the transfer command and are
  // stored under its window slot, 7, not under its row, 3.
  EXPECT_EQ(s->transfer_window.first_month(7), 4);
  EXPECT_EQ(s->transfer_window.last_month(7), 9);
  EXPECT_EQ(s->transfer_window.source_location(7), 3);
  EXPECT_EQ(rc().icode(5), command_code::end);
  EXPECT_EQ(rc().icode(6), command_code::end);  // after the end line nothing is read
  // The route into location 8 sums 4 from its inflow location 7 and 3 from location 2, the reach
  // number; the add into 9 then takes 7 from location 8 and 3 from 2.
  EXPECT_DOUBLE_EQ(s->hydrograph_store.drainage_area(8), 7);
  EXPECT_DOUBLE_EQ(s->hydrograph_store.urban_weighted_area(8), 0.5);
  EXPECT_DOUBLE_EQ(s->hydrograph_store.drainage_area(9), 7 + 3);
  EXPECT_FALSE(s->units.is_open(102));
}

TEST_F(RoutingConfig, ShortLayoutAndEndOfFileWithoutEndLine) {
  // Mode 2 selects the short layout; it has to be set before the read.
  s->run_control.special_project_mode = 2;
  std::string line = lj("add", 10);
  for (int v : {5, 3, 1, 2}) line += rj(std::to_string(v), 6);
  // Here inum3 has 5 columns and the real value and code_field 8 each, so code_field still ends at
  // column 55. The text after it stands where the long layout has its slot and flags.
  line += rj("4", 5) + rj("12.5", 8) + rj("77", 8) + "  9  1  1  0";
  read({line});
  EXPECT_EQ(s->model_dimensions.command_line_count, 1);
  EXPECT_EQ(rc().inum3(1), 4);
  EXPECT_DOUBLE_EQ(rc().real_value(1), 12.5);
  EXPECT_EQ(rc().code_field(1), 77);
  // The 9 in columns 56-58 is not taken as a slot, and the flags hold 0 and 1 whatever the text
  // says.
  EXPECT_EQ(rc().window_slot(1), 0);
  EXPECT_EQ(rc().flag_1(1), 0);
  EXPECT_EQ(rc().flag_3(1), 1);
}

TEST_F(RoutingConfig, SaveFileHeadersAndRecordStems) {
  // 161 characters: the header must break the title after 80.
  s->run_control.title.assign(std::string(80, 'a') + std::string(80, 'b') + "c");
  s->run_control.first_day = 32;
  s->simulation_clock.calendar_year = 2001;
  // A monthly record file: its six header lines, no record.
  write("inlet12.dat", {"h1", "h2", "h3", "h4", "h5", "h6"});
  // A constant record file: six header lines and a record that a slash ends.
  write("abc", {"h1", "h2", "h3", "h4", "h5", "h6", "/"});
  // The last integer of a save command chooses the header: 0 gives the title and column headings,
  // 1 a single line with the date.
  read({command(command_code::save, 1, 1, 0, 0), names("save1.out"),
        command(command_code::save, 2, 2, 0, 1), names("save2.out"),
        command(command_code::save_concentrations, 3, 51), names("conc51.out"),
        command(command_code::monthly_record, 4, 1), names("Inlet12.dat"),
        command(command_code::constant_record, 5, 1), names("abc")});
  // Closed first, so that the headers are on disk when the files are read back.
  s->units.close_all();
  const std::string save1 = dir_.read("save1.out");
  EXPECT_EQ(save1.substr(0, 81), std::string(80, 'a') + "\n");
  EXPECT_NE(save1.find("\n\n\n DAY YEAR HR   WATER m^3    SED tons "), std::string::npos);
  EXPECT_NE(save1.find("CMETAL#3 kg   TEMP degC \n"), std::string::npos);
  // Day 32 is 1 February (31 + 1); month and day take two columns each.
  EXPECT_EQ(dir_.read("save2.out"), "2001 2 1, Point Discharge File created with Save Comand\n");
  EXPECT_FALSE(dir_.exists("conc51.out"));
  // The stem keeps the capital letter of the name as written and loses ".dat"; "abc", which has no
  // extension, leaves a blank stem.
  EXPECT_EQ(s->hydrograph_store.recmonps(4).trimmed(), "Inlet12");
  EXPECT_TRUE(s->hydrograph_store.reccnstps(5).is_blank());
}

TEST_F(RoutingConfig, LandscapeUnitAreasDailyLayoutFlagAndLeapDayDate) {
  s->run_control.first_day = 60;  // the leap-year table of the input: 29 February
  s->simulation_clock.calendar_year = 2001;
  // The two daily record commands use file numbers 1 and 2.
  s->model_dimensions.daily_record_dim = 2;
  write("d1.dat", {"h1", "h2", "h3", "h4", "   0", "h6"});
  write("d2.dat", {"h1", "h2", "h3", "h4", "   1", "h6"});
  // A landscape-unit file: a title, then the unit's slope and its length (m).
  write("lu.dat", {"unit", "1", "30", "0.1"});
  read({command(command_code::save, 1, 1, 0, 1), names("save1.out"),
        command(command_code::daily_record, 2, 1), names("d1.dat"),
        command(command_code::daily_record, 3, 2), names("d2.dat"),
        command(command_code::landscape_unit, 4, 2, 2, 0, "2.5"), names("lu.dat"),
        command(command_code::landscape_unit_routing, 5, 2, 4, 2), "",
        command(command_code::add, 6, 1, 2)});
  s->units.close_all();
  // 31 + 29 = 60, so "229" is month 2 and day 29 without a gap.
  EXPECT_EQ(dir_.read("save1.out"), "2001 229, Point Discharge File created with Save Comand\n");
  EXPECT_EQ(s->point_source_record.daily_layout_flag, 1);  // the last daily file read
  EXPECT_DOUBLE_EQ(s->landscape_unit.area_km2(2, 2), 2.5);
  EXPECT_DOUBLE_EQ(s->hydrograph_store.drainage_area(4), 2.5);
  // The routing command carries over the area of its inflow location, 4.
  EXPECT_DOUBLE_EQ(s->hydrograph_store.drainage_area(5), 2.5);
  EXPECT_DOUBLE_EQ(s->landscape_unit.area_per_slope_length(2, 2), 2.5 * 100 / 30);
  // The blank line is an end line: the add command after it is never read.
  EXPECT_EQ(s->model_dimensions.command_line_count, 6);
  EXPECT_EQ(rc().icode(7), command_code::end);
  EXPECT_DOUBLE_EQ(s->hydrograph_store.drainage_area(6), 0);
}

TEST_F(RoutingConfig, ConfigurationsThatDoNotFitAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    // Line of fig.fig the error must name: the command's own line even if the bad number stands on
    // the line after it, but the line of the name when a file is named twice.
    long line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{command(command_code::subbasin, 1, 3), names("sub3.sub")}, 1, "subbasin number 3"},
      {{command(command_code::add, 13, 1, 2)}, 1, "storage location 13"},
      {{command(command_code::route, 1, 1, 0), names("r.rte", "r.wq")},
       1,
       "inflow storage location 0"},
      {{command(command_code::transfer, 2, 1, 0, 3, "", 1, 0), names("")},
       1,
       "transfer window slot 0"},
      {{command(command_code::transfer, 2, 9, 0, 3, "", 1, 1), lj("", 10) + "   4   9   3"},
       1,
       "transfer source reservoir number 9"},
      {{command(command_code::transfer, 1, 9, 0, 3, "", 1, 1), lj("", 10) + "   4   9   3"},
       1,
       "transfer source reach number 9"},
      {{command(command_code::transfer, 1, 1, 0, 13, "", 1, 1), lj("", 10) + "   4   9   3"},
       1,
       "transfer destination number 13"},
      {{command(command_code::transfer, 1, 1, 0, 3, "", 1, 1), lj("", 10) + "   4   9  13"},
       1,
       "transfer source storage location 13"},
      {{command(command_code::subdaily_record, 1, 2), names("rec2.dat")},
       1,
       "sub-daily record file number 2"},
      {{command(command_code::save, 1, 1), names("fig.fig")}, 2, "already a file of this run"},
      {{command(command_code::save, 1, 1), names("a.out"), command(command_code::save, 2, 2),
        names("A.OUT")},
       4,
       "already a file of this run"},
      // A save file named before the reach file it would have emptied.
      {{command(command_code::save, 1, 1), names("r.rte"), command(command_code::route, 2, 1, 1),
        names("r.rte", "r.wq")},
       2,
       "already a file of this run"},
  };
  // A complete reach file, so that the last case can fail only on the clash of names.
  write("r.rte", {"reach 1", "10", "1.5", "0.001", "4", "0.04", "5", "0.1"});
  for (const Case& c : cases) {
    // A refused case leaves read() by an exception, so units it opened may still be open.
    s->units.close_all();
    const FileLayerError e = error_of([&] { read(c.lines); });
    EXPECT_EQ(e.file(), "fig.fig") << c.message;
    EXPECT_EQ(e.line(), c.line) << c.message;
    EXPECT_NE(e.what_expected().find(c.message), std::string::npos) << e.what_expected();
  }
}

// A reach is read by its subbasin's tables: its number is a subbasin number.
TEST_F(RoutingConfig, AReachNumberBeyondTheSubbasinsIsRefused) {
  s->model_dimensions.subbasin_dim = 1;
  // The file is complete, which leaves the reach number as the only ground for refusal.
  write("r.rte", {"reach 2", "10", "1.5", "0.001", "4", "0.04", "5", "0.1"});
  const FileLayerError e = error_of([&] {
    read({command(command_code::route, 1, 2, 1), names("r.rte", "r.wq")});
  });
  EXPECT_EQ(e.line(), 1);
  EXPECT_NE(e.what_expected().find("reach number 2"), std::string::npos) << e.what_expected();
}

// A code below 0 has no meaning: refused at its line, whether it stands in
// place of the end line or before other commands.
TEST_F(RoutingConfig, ANegativeCodeIsRefusedAtItsLine) {
  struct Case {
    std::vector<std::string> lines;
    const char* code;
  };
  const std::vector<Case> cases = {
      {{"* comment", command(-1, 1, 0)}, "-1"},
      {{"* comment", command(-18, 1, 1, 2), command(command_code::add, 2, 1, 1), command(0, 0, 0)},
       "-18"},
  };
  for (const Case& c : cases) {
    s->units.close_all();
    const FileLayerError e = error_of([&] { read(c.lines); });
    EXPECT_EQ(e.file(), "fig.fig");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.what_expected(), std::string("command code ") + c.code +
                                     " (columns 11-16) names no command: the codes are 0 (end) "
                                     "and 1 to 18, and a code above 18 is passed over");
  }
}

TEST_F(RoutingConfig, MoreCommandLinesThanSizedAreRefused) {
  std::vector<std::string> lines(13, command(command_code::aeration_structure, 1, 0));
  const FileLayerError e = error_of([&] { read(lines); });
  EXPECT_EQ(e.line(), 13);
  EXPECT_NE(e.what_expected().find("routing command lines"), std::string::npos);
}

}  // namespace
}  // namespace velk
