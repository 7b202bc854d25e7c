// The routing configuration: the command table, the object files each command
// names, the record and save files left open for the routing network, and the
// drainage area of every storage location.
#include <algorithm>
#include <set>
#include <string>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "input/subbasin_readers.h"
#include "model/rules/clock_rules.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

using namespace command_code;

// One command line, as read_command takes it from its columns. ConfigReader::read copies it into
// the command table, then passes it to act and set_drainage_area. The initial values matter: the
// short layout has no columns for the window slot and the three flags, so those keep 0, 0, 0 and
// 1.
struct Command {
  std::int32_t icode = 0, ic = 0, inum1 = 0, inum2 = 0, inum3 = 0;
  double real_value = 0;
  std::int32_t code_field = 0, window_slot = 0;
  std::int32_t flag_1 = 0, flag_2 = 0, flag_3 = 1;
};

// Columns 1-10 are not read. Both layouts agree up to column 34: the code in 11-16, then three
// numbers of six columns each. After that the long layout has 35-40, 41-46, 47-55 and 56-58, then
// three flags of three columns; the short one has 35-39, 40-47 and 48-55. The reads move one
// cursor, so their order and widths fix the columns.
Command read_command(FixedLine& line, bool short_layout) {
  Command c;
  line.t(11);
  c.icode = line.i(6);
  c.ic = line.i(6);
  c.inum1 = line.i(6);
  c.inum2 = line.i(6);
  if (short_layout) {
    c.inum3 = line.i(5);
    c.real_value = line.f(8, 0);
    c.code_field = line.i(8);
    return c;
  }
  c.inum3 = line.i(6);
  c.real_value = line.f(6, 3);
  c.code_field = line.i(9);
  c.window_slot = line.i(3);
  // The flags are compared as text, so the digit has to stand in the last of its three columns: "1
  // " does not set the flag.
  c.flag_1 = line.a(3) == "  1" ? 1 : 0;
  c.flag_2 = line.a(3) == "  1" ? 1 : 0;
  // The reverse of the two flags above: only "  0" switches it off, and a blank field leaves it
  // on.
  c.flag_3 = line.a(3) == "  0" ? 0 : 1;
  return c;
}

// Text of a record file name up to its first ".", as read, cut to 10 columns;
// blank without a "." or with "." in the first column.
FixedText<10> name_stem(const FileName& name) {
  const std::string_view text = name.view();
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0) return {};
  // The text is not left-adjusted first, so blanks before the name count among the 10 columns.
  return FixedText<10>(text.substr(0, point));
}

// Goes through the configuration once, command by command. fig_ is one shared cursor: read takes
// the command lines from it, and act takes the lines that belong to a command. So there are two
// positions for messages: line_ stays on the command line, while fig_.line_number() follows the
// last line read.
class ConfigReader {
 public:
  explicit ConfigReader(ModelState& s) : s_(s), fig_(s.units.input(routing_config_unit)) {}

  void read();

 private:
  // A storage location indexes the hydrograph tables, so it is checked before any of them is
  // touched. The error names the command line, even when a continuation line has been read since.
  void require_location(std::int32_t location, const char* what) const {
    require_table_index(fig_.name(), line_, what, location, 1,
                        s_.model_dimensions.hydrograph_slot_dim);
  }
  void require_number(std::int32_t n, const char* what, std::int32_t last) const {
    require_table_index(fig_.name(), line_, what, n, 1, last);
  }
  // The continuation line that names the command's file(s).
  std::string continuation() { return fig_.read_line(); }
  // Here an error names the line fig_ read last, which is the one that holds the file name.
  InputFile& open_object(int unit, const FileName& name, std::string_view what) {
    return open_required_input(s_, unit, name, fig_, what);
  }
  void hold_save_file(int unit, const FileName& name, std::string header);
  void act(const Command& c);
  // Warns of the lines after the end command (code 0) that hold commands:
  // they are never read, which a command shifted out of its columns causes.
  void warn_of_lines_after_end(const std::string& end_text);
  void set_drainage_area(const Command& c);
  std::string save_header(const Command& c);
  std::string concentration_header();
  void append_title(std::string& out) const;

  ModelState& s_;
  InputFile& fig_;
  long line_ = 0;  // line of the command being read
  // Set by act at the end command. It stops the loop in read and keeps the drainage step from
  // running for that command.
  bool ended_ = false;
};

void ConfigReader::read() {
  model_dimensions& dims = s_.model_dimensions;
  dims.command_line_count = 0;
  // Starts the numbering again, so the first command gets row 1 of the command table.
  s_.current_objects.command_index = 0;
  const bool short_layout = s_.run_control.special_project_mode == 2;
  std::string text;
  // ended_ is tested first, so no further line is read after the end command and text still holds
  // that command for the warning below.
  while (!ended_ && fig_.read_line(text)) {
    // Only an asterisk in the first column marks a comment. A blank line is not skipped: it reads
    // as code 0 and ends the commands.
    if (!text.empty() && text[0] == '*') continue;
    // Taken before act reads on, so that the checks of this command report its own line.
    line_ = fig_.line_number();
    const std::int32_t k = ++s_.current_objects.command_index;
    // Comes before the row is written, as k indexes every column of the command table. Comment
    // lines use up no row, but the end command does.
    require_within_extent(fig_.name(), line_, "routing command lines", k, dims.hydrograph_slot_dim);
    FixedLine fixed(text, fig_.name(), line_);
    const Command c = read_command(fixed, short_layout);
    require_command_code(fig_.name(), line_, c.icode);
    ++dims.command_line_count;
    routing_command& rc = s_.routing_command;
    rc.icode(k) = c.icode;
    rc.ic(k) = c.ic;
    rc.inum1(k) = c.inum1;
    rc.inum2(k) = c.inum2;
    rc.inum3(k) = c.inum3;
    rc.real_value(k) = c.real_value;
    rc.code_field(k) = c.code_field;
    rc.window_slot(k) = c.window_slot;
    rc.flag_1(k) = c.flag_1;
    rc.flag_2(k) = c.flag_2;
    rc.flag_3(k) = c.flag_3;
    act(c);
    // For a route command that leaves inum3 at 0, the table gets the reach number: inum1 4 with
    // inum3 0 is stored as 4. Only the stored copy changes, c does not.
    if (c.icode == route && c.inum3 == 0) rc.inum3(k) = c.inum1;
    // Has to follow act, because the areas of subbasins and landscape units are known only after
    // act has handled their command.
    if (!ended_) set_drainage_area(c);
  }
  // A file that simply runs out without an end command gets no such warning.
  if (ended_) warn_of_lines_after_end(text);
  s_.units.close(routing_config_unit);
}

void ConfigReader::warn_of_lines_after_end(const std::string& end_text) {
  const long end_line = line_;
  long first = 0;
  long more = 0;
  std::string text;
  while (fig_.read_line(text)) {
    if (!text.empty() && text[0] == '*') continue;
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    if (first == 0) {
      first = fig_.line_number();
    } else {
      ++more;
    }
  }
  if (first == 0) return;
  std::string what = "this command line ";
  if (more > 0) what += "and " + std::to_string(more) + " more after it ";
  what += (more > 0 ? "are" : "is");
  what += " never read: the routing commands end at line " + std::to_string(end_line);
  if (end_text.find_first_not_of(" \t") == std::string::npos) {
    what += ", which is blank and so reads as code 0 (end)";
  } else {
    // Columns 11-16 are offset 10, length 6. The size is tested because substr throws when it
    // starts past the end of the text, and the field is padded to six so that the quotes show its
    // full width.
    std::string code_field = end_text.size() > 10 ? end_text.substr(10, 6) : std::string();
    code_field.resize(6, ' ');
    what += ", whose columns 11-16 ('" + code_field + "') read as code 0 (end)";
  }
  s_.units.warn(fig_.name(), first, what);
}

// Checks the numbers of a command, then opens and reads its files. A case whose command has a
// continuation line must read it exactly once, or read would take that line for the next command.
// The readers take no number as an argument: each case leaves it in the state first, often in
// simulation_clock.day.
void ConfigReader::act(const Command& c) {
  model_dimensions& dims = s_.model_dimensions;
  const std::int32_t n = c.inum1;
  switch (c.icode) {
    case end:
      ended_ = true;
      return;
    case subbasin: {
      require_number(n, "subbasin number", dims.subbasin_dim);
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      ++dims.subbasin_count;
      s_.subbasin_state.gis_number(n) = c.code_field;
      s_.hydrograph_store.subed(c.ic) = c.code_field;
      s_.simulation_clock.day = n;
      open_object(subbasin_unit, name, "subbasin file");
      read_subbasin_file(s_);
      // Added only now, since the count is taken after the subbasin file has been read.
      dims.hru_count += s_.subbasin_state.hru_count(n);
      return;
    }
    case route: {
      // A reach takes the number of the subbasin draining into it, whose
      // tables the route command reads.
      require_number(n, "reach number", std::min(dims.reach_dim, dims.subbasin_dim));
      require_location(c.ic, "storage location");
      require_location(c.inum2, "inflow storage location");
      // The reach number also serves as a storage location, because set_drainage_area reads the
      // area stored under it.
      require_location(n, "storage location (the reach number)");
      // Both names stand on one line, in columns 11-23 and 24-36, so the line is read once and cut
      // twice.
      const std::string line = continuation();
      ++dims.route_command_count;
      s_.current_objects.reach = n;
      open_object(reach_file_unit, name_in_columns(fig_, line, 11), "reach file");
      open_object(reach_water_quality_unit, name_in_columns(fig_, line, 24),
                  "reach water quality file");
      read_reach_file(s_);
      read_reach_water_quality_file(s_);
      return;
    }
    case reservoir: {
      require_number(n, "reservoir number", dims.reservoir_dim);
      require_location(c.ic, "storage location");
      require_location(c.inum2, "inflow storage location");
      const std::string line = continuation();
      ++dims.reservoir_command_count;
      s_.simulation_clock.day = n;
      open_object(reservoir_file_unit, name_in_columns(fig_, line, 11), "reservoir file");
      read_reservoir_file(s_);
      const FileName lake = name_in_columns(fig_, line, 24);
      // The lake water-quality file is optional, unlike the reservoir file. The defaults are set
      // in either case, after the file if there is one.
      if (!lake.is_blank()) {
        open_named_input(s_, lake_water_quality_unit, lake, fig_);
        read_lake_water_quality_file(s_);
      }
      set_lake_water_quality_defaults(s_);
      return;
    }
    case transfer: {
      // Read before anything is decided, so the line is used up in the short layout as well. The
      // three fields take columns 11-14, 15-18 and 19-22.
      FixedLine line = fig_.read_fixed();
      line.t(11);
      const std::int32_t first_month = line.i(4);
      const std::int32_t last_month = line.i(4);
      const std::int32_t source = line.i(4);
      // ic tells what kind of source inum1 numbers: 2 means a reservoir, any other value a reach.
      // The two have different upper limits.
      if (c.ic == 2) {
        require_number(n, "transfer source reservoir number", dims.reservoir_dim);
      } else {
        require_number(n, "transfer source reach number", dims.reach_dim);
      }
      require_location(c.inum3, "transfer destination number");
      // The short layout has no slot field: its transfers name no window.
      if (s_.run_control.special_project_mode == 2) return;
      // The slot is checked before the months are stored, because it indexes the window tables.
      require_table_index(fig_.name(), line_, "transfer window slot", c.window_slot, 1,
                          s_.transfer_window.first_month.extent());
      s_.transfer_window.first_month(c.window_slot) = first_month;
      s_.transfer_window.last_month(c.window_slot) = last_month;
      require_location(source, "transfer source storage location");
      s_.transfer_window.source_location(c.window_slot) = source;
      return;
    }
    case add:
      require_location(c.ic, "storage location");
      require_location(c.inum1, "first input storage location");
      require_location(c.inum2, "second input storage location");
      return;
    case subdaily_record: {
      require_number(n, "sub-daily record file number", dims.subdaily_record_dim);
      require_location(c.ic, "storage location");
      InputFile& file =
          open_object(record_file_unit(RecordFile::subdaily, n),
                      name_in_columns(fig_, continuation(), 11), "sub-daily record file");
      // Leaves the file on its seventh line with the unit still open. The unit depends on n, so
      // several such files can be open at once.
      file.skip_lines(6);
      return;
    }
    case monthly_record: {
      require_number(n, "monthly record file number", dims.monthly_record_dim);
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      // Keeps the name up to its point for this storage location; the name itself is used only to
      // open the file.
      s_.hydrograph_store.recmonps(c.ic) = name_stem(name);
      s_.simulation_clock.day = n;
      open_object(monthly_records_unit, name, "monthly record file");
      read_point_source_monthly_file(s_);
      return;
    }
    case annual_record: {
      require_number(n, "yearly record file number", dims.annual_record_dim);
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      s_.simulation_clock.day = n;
      open_object(yearly_records_unit, name, "yearly record file");
      read_point_source_yearly_file(s_);
      // Every yearly record command opens this same unit, so it is freed before the next one.
      s_.units.close(yearly_records_unit);
      return;
    }
    case save: {
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      // Nothing is created here: the name and the finished header are held until create_save_files
      // runs.
      hold_save_file(save_file_unit(n), name, save_header(c));
      return;
    }
    case daily_record: {
      require_number(n, "daily record file number", dims.daily_record_dim);
      require_location(c.ic, "storage location");
      InputFile& file = open_object(record_file_unit(RecordFile::daily, n),
                                    name_in_columns(fig_, continuation(), 11), "daily record file");
      // Four lines are passed over, the layout flag is taken from columns 1-4 of the fifth, and
      // the sixth is passed over. The flag has no file index, so the last daily record file read
      // sets it for all.
      file.skip_lines(4);
      FixedLine header = file.read_fixed();
      s_.point_source_record.daily_layout_flag = header.i(4);
      file.skip_lines(1);
      return;
    }
    case constant_record: {
      require_number(n, "constant record file number", dims.constant_record_dim);
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      s_.hydrograph_store.reccnstps(c.ic) = name_stem(name);
      s_.simulation_clock.day = n;
      open_object(constant_records_unit, name, "constant record file");
      read_point_source_constant_file(s_);
      return;
    }
    case aeration_structure:
      require_location(c.ic, "storage location");
      return;
    case dated_record: {
      require_number(n, "dated record file number", dims.dated_record_dim);
      require_location(c.ic, "storage location");
      InputFile& file = open_object(record_file_unit(RecordFile::dated, n),
                                    name_in_columns(fig_, continuation(), 11), "dated record file");
      file.skip_lines(9);
      return;
    }
    case save_concentrations: {
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      // A number outside 1 to 50 drops the command without an error. The test comes after the
      // continuation line is read, so that line is not taken for a command.
      if (n < 1 || n > 50) return;
      hold_save_file(concentration_file_unit(n), name, concentration_header());
      return;
    }
    case command_code::landscape_unit: {
      require_number(n, "landscape unit number", dims.landscape_unit_dim);
      require_number(c.inum2, "subbasin number", dims.subbasin_dim);
      require_location(c.ic, "storage location");
      const FileName name = name_in_columns(fig_, continuation(), 11);
      // The landscape-unit reader gets its two numbers through these shared scratch indices, so
      // they are set before the call.
      s_.current_objects.scratch_index_b = n;
      s_.current_objects.scratch_index_a = c.inum2;
      // The subbasin comes first in the subscripts and the landscape unit second.
      // set_drainage_area reads the same entry afterwards.
      s_.landscape_unit.area_km2(c.inum2, n) = c.real_value;
      open_object(landscape_unit_file_unit, name, "landscape unit file");
      read_landscape_unit_file(s_);
      s_.units.close(landscape_unit_file_unit);
      return;
    }
    // Has no file of its own. It relies on an earlier landscape unit command, whose slope length
    // set_drainage_area divides by.
    case landscape_unit_routing:
      require_number(n, "landscape unit number", dims.landscape_unit_dim);
      require_number(c.inum3, "subbasin number", dims.subbasin_dim);
      require_location(c.ic, "storage location");
      require_location(c.inum2, "inflow storage location");
      return;
    default:
      return;  // stored and ignored
  }
}

// Builds each area from areas already stored, so the commands that feed a location have to stand
// earlier in the file. act has checked the locations used here.
void ConfigReader::set_drainage_area(const Command& c) {
  hydrograph_store& h = s_.hydrograph_store;
  switch (c.icode) {
    case subbasin:
      h.drainage_area(c.ic) = s_.subbasin_state.area_km2(c.inum1);
      return;
    case route:
      // When both numbers name the same location its area is taken once, as a sum would count it
      // twice. Otherwise the two add up: 12 km2 and 30 km2 give 42 km2.
      if (c.inum1 == c.inum2) {
        h.drainage_area(c.ic) = h.drainage_area(c.inum1);
        h.urban_weighted_area(c.ic) = h.urban_weighted_area(c.inum1);
      } else {
        h.drainage_area(c.ic) = h.drainage_area(c.inum1) + h.drainage_area(c.inum2);
        h.urban_weighted_area(c.ic) =
            h.urban_weighted_area(c.inum1) + h.urban_weighted_area(c.inum2);
      }
      return;
    case add:
      h.drainage_area(c.ic) = h.drainage_area(c.inum1) + h.drainage_area(c.inum2);
      h.urban_weighted_area(c.ic) = h.urban_weighted_area(c.inum1) + h.urban_weighted_area(c.inum2);
      return;
    case command_code::landscape_unit:
      h.drainage_area(c.ic) = s_.landscape_unit.area_km2(c.inum2, c.inum1);
      return;
    case landscape_unit_routing: {
      h.drainage_area(c.ic) = h.drainage_area(c.inum2);
      const double slope_length = s_.landscape_unit.mean_slope_length_m(c.inum3, c.inum1);
      // Tested before the division below, which a length of 0 would spoil.
      if (slope_length <= 0) {
        throw FileLayerError(fig_.name(), line_,
                             "landscape unit " + std::to_string(c.inum1) + " of subbasin " +
                                 std::to_string(c.inum3) +
                                 " has no mean slope length (no landscape-unit file read before)");
      }
      // The factor 100 turns km2 into hectares: 2.5 km2 over a slope length of 50 m gives 5.
      s_.landscape_unit.area_per_slope_length(c.inum3, c.inum1) =
          h.drainage_area(c.inum2) * 100 / slope_length;
      return;
    }
    default:
      return;
  }
}

// A save file is created only once every file the run reads is known
// (create_save_files), so that it can never empty one of them.
void ConfigReader::hold_save_file(int unit, const FileName& written, std::string header) {
  FileName name = written;
  lowercase_and_left_adjust(name);
  const std::string plain(name.trimmed());
  check_plain_output_name(plain, fig_.name(), fig_.line_number());
  if (plain.empty()) throw FileLayerError(fig_.name(), fig_.line_number(), "no save file is named");
  s_.units.hold_output(unit, plain, std::move(header), fig_.name(), fig_.line_number());
}

// Writes the title as three lines of up to 80 characters, then two empty lines. The start is held
// to the title's length because substr throws beyond it. A title of 100 characters gives lines of
// 80, 20 and 0, so the block has five lines for any title.
void ConfigReader::append_title(std::string& out) const {
  const std::string_view title = s_.run_control.title.view();
  for (int k = 0; k < 3; ++k) {
    out.append(title.substr(std::min(title.size(), static_cast<std::size_t>(80 * k)), 80));
    out.push_back('\n');
  }
  out.append("\n\n");
}

// inum3 chooses the form: 0 gives the title block and a line of column heads, any other value a
// single line with the date.
std::string ConfigReader::save_header(const Command& c) {
  std::string out;
  if (c.inum3 == 0) {
    static constexpr std::string_view heads[] = {
        "  WATER m^3 ", "   SED tons ", "    ORGN kg ", "    ORGP kg ", "   NO3-N kg ",
        "   NH3-N kg ", "   NO2-N kg ", "    MINP kg ", "    CBOD kg ", "   DISOX kg ",
        "    CHLA kg ", "  SOLPST mg ", "  SORPST mg ", "    BACTP # ", "   BACTLP # ",
        "CMETAL#1 kg ", "CMETAL#2 kg ", "CMETAL#3 kg ", "  TEMP degC "};
    append_title(out);
    out += " DAY YEAR HR ";
    for (std::string_view head : heads) out += head;
    out.push_back('\n');
    return out;
  }
  // The date of the run's first day; the clock keeps it until the year loop starts.
  simulation_clock& clock = s_.simulation_clock;
  clock.day_of_year = s_.run_control.first_day;
  // The month has to be set before the next statement, which subtracts that month's start. Day 45
  // with a month start of 31 gives day 14.
  set_month_from_day_of_year(clock.day_of_year, month_starts_of(clock.month_start_days),
                             clock.month);
  const std::int32_t day_of_month = clock.day_of_year - clock.month_start_days(clock.month);
  static const Form date_line("(i4,i2,i2,a)");
  date_line.write(out, {clock.calendar_year, clock.month, day_of_month,
                        ", Point Discharge File created with Save Comand"});
  return out;
}

std::string ConfigReader::concentration_header() {
  static constexpr std::string_view heads[] = {" Year  Day Step  FLOWm^3/s    SEDmg/L   ORGNmg/L",
                                               "   ORGPmg/L    NO3mg/L    NH3mg/L    NO2mg/L",
                                               "   MINPmg/L   CBODmg/L  DISOXmg/L   CHLAug/L",
                                               " SOLPSTmg/L SORPSTmg/L  BACTPct/L BACTLPct/L",
                                               "CMETAL1mg/LCMETAL2mg/LCMETAL3mg/L   TEMPdegC"};
  std::string out;
  append_title(out);
  // The pieces are joined without a separator, so the blanks inside them are what keeps the heads
  // over their columns.
  for (std::string_view head : heads) out += head;
  out.push_back('\n');
  return out;
}

}  // namespace

void read_routing_config(ModelState& s) {
  ConfigReader(s).read();
}

// Relies on read_routing_config having run, since that is where the save files are put on hold.
void create_save_files(ModelState& s) {
  // The save files, then every result file kept back until every input was
  // known. Besides the files opened so far, no output may take the name of
  // the completion marker, the master file or a land-use update file read
  // later in the day loop.
  std::set<std::string> reserved = {"fin.fin", "file.cio"};
  const auto& updates = s.run_control.land_use_update_file_names;
  // The table counts from 1. Blank entries are passed over, so that no empty name is reserved.
  for (std::int64_t k = 1; k <= updates.extent(); ++k) {
    const std::string_view name = updates(static_cast<std::int32_t>(k)).trimmed();
    if (!name.empty()) reserved.emplace(name);  // opened as written
  }
  // Both calls get the same reserved names, and the save files come first.
  s.units.create_held_outputs(reserved);
  s.units.create_deferred_outputs(reserved);
}

}  // namespace velk
