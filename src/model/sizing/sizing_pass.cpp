#include "model/sizing/sizing_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "fileio/file_error.h"
#include "fileio/input_file.h"
#include "model/state/model_state.h"
#include "model/state/operation_code.h"

namespace velk {

void lowercase_and_left_adjust(std::span<char> text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto first = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
  const auto kept = std::copy(first, text.end(), text.begin());
  std::fill(kept, text.end(), ' ');
}

void lowercase_and_left_adjust(std::string& text) {
  lowercase_and_left_adjust(std::span<char>(text.data(), text.size()));
}

void require_command_code(const std::string& file, long line, std::int32_t icode) {
  if (icode >= command_code::end) return;
  throw FileLayerError(file, line,
                       "command code " + std::to_string(icode) +
                           " (columns 11-16) names no command: the codes are 0 (end) and 1 to "
                           "18, and a code above 18 is passed over");
}

namespace {

using FileName = FixedText<13>;

enum class FreeRead { ok, end_of_file, unreadable };

// Reads the first free-format value of the next line that holds one (blank
// lines are passed over), tolerating the end of the file. The line is consumed
// whatever it holds.
template <class T>
FreeRead read_first_value(InputFile& file, T& value) {
  std::string line;
  while (file.read_line(line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // A line with anything but blanks ends the free-format read within it.
    file.backspace();
    switch (file.try_read_list({value})) {
      case ReadStatus::ok:
        return FreeRead::ok;
      case ReadStatus::unreadable:
        return FreeRead::unreadable;
      case ReadStatus::end_of_file:
        break;  // the line held no value: go on to the next one
    }
  }
  return FreeRead::end_of_file;
}

// As read_first_value, but a value that cannot be read ends the program.
template <class T>
bool read_first_value_or_end(InputFile& file, T& value, const char* expected) {
  const FreeRead status = read_first_value(file, value);
  if (status == FreeRead::unreadable) file.fail(std::string("expected ") + expected);
  return status == FreeRead::ok;
}

// Whole-line reads that end the program at the end of the file.
void skip_lines_strict(InputFile& file, int count) {
  file.skip_lines(count);
}

// Whole-line reads that stop at the end of the file; false when it came.
bool skip_lines_or_end(InputFile& file, int count) {
  for (int k = 0; k < count; ++k) {
    if (file.at_end()) return false;
    file.skip_lines(1);
  }
  return true;
}

// The 13-character name starting in first_column of line, lower-cased,
// left-adjusted and checked to be a plain name in the working directory.
FileName file_name_at(const std::string& line, std::size_t first_column, const InputFile& from) {
  FixedLine fixed(line, from.name(), from.line_number());
  FileName name = fixed.t(static_cast<int>(first_column)).a<13>();
  lowercase_and_left_adjust(name);
  check_plain_file_name(name.trimmed(), from.name(), from.line_number());
  return name;
}

// As file_name_at, for a file the run cannot do without: a blank name is
// refused as the readers refuse it, and the line is noted as the one that
// named the file.
FileName required_name_at(ModelState& state, const std::string& line, std::size_t first_column,
                          const InputFile& from, const char* what) {
  const FileName name = file_name_at(line, first_column, from);
  state.units.note_named(std::string(name.trimmed()), from.name(), from.line_number());
  if (name.is_blank()) {
    throw FileLayerError(from.name(), from.line_number(),
                         std::string("no ") + what + " is named (the name field is blank)");
  }
  return name;
}

// The files of this pass are kept for the readers (and for this pass, which
// reads a soil file once for each HRU that names it).
InputFile open_named(ModelState& state, const FileName& name) {
  return state.units.read_and_keep(std::string(name.trimmed()));
}

// Fixed integer in the given columns into number; false when the field is
// not an integer (number is then 0).
bool read_record_number(const std::string& line, const InputFile& from, int first_column, int width,
                        std::int32_t& number) {
  number = 0;
  try {
    FixedLine fixed(line, from.name(), from.line_number());
    fixed.t(first_column);
    number = fixed.i(width);
    return true;
  } catch (const TabInFixedColumns&) {
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
    return false;
  }
}

[[noreturn]] void refuse_count(const InputFile& file, long line, const std::string& what,
                               std::int64_t value, std::int64_t limit) {
  throw FileLayerError(file.name(), line,
                       what + " " + std::to_string(value) + " is above the limit of " +
                           std::to_string(limit) + " that this model accepts");
}

[[noreturn]] void refuse_negative(const InputFile& file, long line, const std::string& what,
                                  std::int64_t value) {
  throw FileLayerError(file.name(), line,
                       what + " " + std::to_string(value) + " is below 0; it must be 0 or more");
}

// The counts the pass keeps besides model_dimensions.
struct PassCounts {
  std::int32_t transfer_commands = 0;
  std::int32_t save_commands = 0;
  // Command lines of a code outside 0-18: each takes a row of the command
  // table and sizes nothing else.
  std::int32_t passed_over_commands = 0;
  std::int32_t next_hru = 1;
};

// A database of records of record_lines lines whose first line holds the
// record number in fixed columns: the largest number of a record read in
// full, 0 when it holds none. A field that is no integer counts as 0; one
// that reads as 0 (a blank line) ends the records, as it ends the reader's:
// a number counted after it would size a row that no record fills.
std::int32_t count_fixed_database(InputFile& db, int record_lines, int first_column, int width) {
  std::int32_t dim = 0;
  std::string line;
  while (db.read_line(line)) {
    std::int32_t number = 0;
    const bool readable = read_record_number(line, db, first_column, width, number);
    if (readable && number == 0) break;
    if (!skip_lines_or_end(db, record_lines - 1)) break;
    dim = std::max(dim, number);
  }
  return dim;
}

// Plant database: records of 5 lines, the record number the free value of the
// first; the largest number, 0 when it holds none. A number of 0 or below (an
// unreadable one reads as 0) ends the records, as it ends the plant reader's:
// a number counted after it would size a row that no record fills.
std::int32_t count_plant_database(InputFile& db, InputSources& sources) {
  std::int32_t dim = 0;
  for (;;) {
    std::int32_t number = 0;
    const FreeRead status = read_first_value(db, number);
    if (status == FreeRead::end_of_file) break;
    if (status == FreeRead::unreadable) number = 0;
    const long number_line = db.line_number();
    if (!skip_lines_or_end(db, 4) || number <= 0) break;
    if (number > max_input_count)
      refuse_count(db, number_line, "plant record number", number, max_input_count);
    dim = std::max(dim, number);
    sources.record_dimension(&model_dimensions::plant_db_dim, "plant database records", number,
                             db.name(), number_line);
  }
  return dim;
}

// The dimension of a database whose largest record number is `largest`: at
// least 1, so that its tables exist. A database that holds a record is
// recorded as such (index 2), so that a refusal can say it holds none.
std::int32_t database_dimension(InputSources& sources, const char* source, const InputFile& db,
                                std::int32_t largest) {
  sources.record(source, 1, db.name(), 0);
  if (largest >= 1) sources.record(source, 2, db.name(), 0);
  return std::max(largest, 1);
}

void count_databases(ModelState& state, const FileName& plant, const FileName& urban,
                     const FileName& fertilizer, const FileName& pesticide,
                     const FileName& tillage) {
  model_dimensions& dims = state.model_dimensions;
  InputSources& sources = state.input_sources;
  {
    InputFile db = open_named(state, plant);
    dims.plant_db_dim =
        database_dimension(sources, plant_database_source, db, count_plant_database(db, sources));
  }
  {
    InputFile db = open_named(state, urban);
    dims.urban_db_dim =
        database_dimension(sources, urban_database_source, db, count_fixed_database(db, 2, 1, 3));
  }
  dims.septic_db_dim = 0;
  if (!state.run_control.septic_db_file_name.is_blank()) {
    InputFile db = open_named(state, state.run_control.septic_db_file_name);
    skip_lines_strict(db, 4);
    dims.septic_db_dim =
        database_dimension(sources, septic_database_source, db, count_fixed_database(db, 3, 1, 3));
  }
  {
    InputFile db = open_named(state, fertilizer);
    dims.fertilizer_db_dim = database_dimension(sources, fertilizer_database_source, db,
                                                count_fixed_database(db, 1, 1, 4));
  }
  {
    InputFile db = open_named(state, pesticide);
    dims.pesticide_db_dim = database_dimension(sources, pesticide_database_source, db,
                                               count_fixed_database(db, 1, 1, 3));
  }
  {
    InputFile db = open_named(state, tillage);
    dims.tillage_db_dim =
        database_dimension(sources, tillage_database_source, db, count_fixed_database(db, 1, 1, 4));
  }
}

// Marks pesticide number p as used. Numbers outside the pesticide database
// have no mark; the readers that meet them report them.
void mark_pesticide(model_dimensions& dims, std::int32_t p) {
  if (p > 0 && p <= dims.pesticide_db_dim) dims.pesticide_used_marks(p) = 1;
}

// Number of layers a soil file's depth line describes. The count of leading
// depths above 0.001 is what sizes the layer tables; the soil reader counts the
// same depths by another rule (strictly increasing depths among the first 15,
// and 10 layers when there are none), so the larger of the two is taken and
// every profile that reader builds fits.
std::int32_t soil_layer_count(const std::array<double, 25>& depths) {
  std::int32_t sized = 0;
  while (sized < 25 && depths[sized] > single(0.001f)) ++sized;

  std::int32_t read = 0;
  float previous = 0;
  while (read < 15 && depths[read] > previous) {
    previous = static_cast<float>(depths[read]);
    ++read;
  }
  if (read == 0) read = 10;
  return std::max(sized, read);
}

// Records the layers of a soil file and sizes the layer tables to them plus
// `room`, the layers the soil reader may add to that HRU's profile.
void count_soil_layers(ModelState& state, const FileName& name, std::int32_t room) {
  model_dimensions& dims = state.model_dimensions;
  InputFile soil = open_named(state, name);
  skip_lines_strict(soil, 7);
  FixedLine line = soil.read_fixed();
  line.t(28);
  std::array<double, 25> depths{};
  for (double& depth : depths) depth = line.f(12, 2);
  const std::int32_t layers = soil_layer_count(depths);
  dims.soil_layer_dim = std::max(dims.soil_layer_dim, layers + room);
  state.input_sources.record_dimension(&model_dimensions::soil_layer_dim, "soil layers", layers,
                                       soil.name(), soil.line_number());
}

// Operation lines, at most 2000 per file: plantings and applied pesticides.
void count_management_operations(ModelState& state, const FileName& name) {
  model_dimensions& dims = state.model_dimensions;
  constexpr std::int32_t max_operation_lines = 2000;
  InputFile mgt = open_named(state, name);
  skip_lines_strict(mgt, 30);
  std::int32_t operation_lines = 0;
  std::int32_t plantings = 0;
  FixedLine line("", mgt.name(), 0);
  while (operation_lines < max_operation_lines && mgt.read_fixed(line)) {
    ++operation_lines;
    const OperationCode code = to_operation_code(line.t(17).i(2));
    const std::int32_t value = line.t(20).i(4);
    // Pesticide applications and continuous pesticide both name a pesticide
    // that the management reader puts in use.
    if ((code == OperationCode::pesticide || code == OperationCode::continuous_pesticide) &&
        value > 0) {
      mark_pesticide(dims, value);
    }
    if (code == OperationCode::plant) ++plantings;
  }
  dims.mgt_record_dim = std::max(dims.mgt_record_dim, operation_lines + 1);
  dims.planting_dim = std::max(dims.planting_dim, plantings);
  state.input_sources.record_dimension(&model_dimensions::mgt_record_dim, "management operations",
                                       operation_lines, mgt.name(), mgt.line_number());
  state.input_sources.record_dimension(&model_dimensions::planting_dim, "plantings", plantings,
                                       mgt.name(), mgt.line_number());
}

// Pesticides listed in a soil-chemistry file: the first value of every line
// after the 11 header lines.
void mark_soil_chemistry_pesticides(ModelState& state, const FileName& name) {
  InputFile chm = open_named(state, name);
  if (skip_lines_or_end(chm, 11)) {
    for (;;) {
      std::int32_t p = 0;
      const FreeRead status = read_first_value(chm, p);
      if (status == FreeRead::end_of_file) break;
      if (status == FreeRead::ok) mark_pesticide(state.model_dimensions, p);
    }
  }
}

void count_subbasin_file(ModelState& state, PassCounts& counts, const FileName& name) {
  model_dimensions& dims = state.model_dimensions;
  InputFile sub = open_named(state, name);
  skip_lines_strict(sub, 52);
  std::int32_t hru_count = 0;
  sub.read_list({hru_count});
  if (hru_count < 0) refuse_negative(sub, sub.line_number(), "number of HRUs", hru_count);
  state.input_sources.record_dimension(&model_dimensions::hru_dim, "HRUs", hru_count, sub.name(),
                                       sub.line_number());
  const std::int64_t total = std::int64_t{dims.hru_dim} + hru_count;
  if (hru_count > max_input_count || total > max_input_count) {
    refuse_count(sub, sub.line_number(), "number of HRUs", std::max<std::int64_t>(hru_count, total),
                 max_input_count);
  }
  dims.hru_dim = static_cast<std::int32_t>(total);
  skip_lines_strict(sub, 8);
  count_hru_file_dimensions(state, sub, counts.next_hru);
  counts.next_hru = dims.hru_dim + 1;
}

// Raises a record-file dimension by the rule: the larger of (value + 1) and
// the command's file number.
void raise_record_dim(std::int32_t& dim, std::int32_t file_number) {
  dim = std::max(dim + 1, file_number);
}

// Codes outside 0-18 name no command: the interpreter passes over them.
bool known_command_code(std::int32_t icode) {
  return icode >= command_code::end && icode <= command_code::landscape_unit_routing;
}

void count_routing_configuration(ModelState& state, PassCounts& counts, const FileName& name) {
  model_dimensions& dims = state.model_dimensions;
  InputFile fig = open_named(state, name);
  // Each command stores at most one location, so a file of n commands needs n
  // locations; numbers up to 2n leave room for gaps in the numbering at most
  // doubling the tables of locations, a larger one (a typo) would size the
  // step tables of every location up to it.
  std::int32_t commands = 0;
  std::int32_t largest_location = 0;
  long largest_location_line = 0;
  // The end command (code 0) closes the list; the reader takes the end of
  // the file for it, the sizing needs it to know the list is whole.
  fig.set_count_note(
      "the routing commands end at a command line of code 0, which the file must "
      "hold");
  for (bool ended = false; !ended;) {
    const std::string text = fig.read_line();
    if (!text.empty() && text[0] == '*') continue;
    // Only the code, the output location and the first number size anything;
    // the later fields differ between the two command layouts.
    FixedLine command(text, fig.name(), fig.line_number());
    command.t(11);
    const std::int32_t icode = command.i(6);
    const std::int32_t ic = command.i(6);
    const std::int32_t inum1 = command.i(6);
    const long command_line = fig.line_number();
    require_command_code(fig.name(), command_line, icode);
    InputSources& sources = state.input_sources;
    const auto record = [&](std::int32_t model_dimensions::*dim, const char* name,
                            std::int32_t value) {
      sources.record_dimension(dim, name, value, fig.name(), command_line);
    };
    const auto raise_record = [&](std::int32_t model_dimensions::*dim, const char* name) {
      raise_record_dim(dims.*dim, inum1);
      record(dim, name, inum1);
    };
    switch (icode) {
      case command_code::subbasin: {
        ++dims.subbasin_dim;
        record(&model_dimensions::subbasin_dim, "subbasins", dims.subbasin_dim);
        const std::string continuation = fig.read_line();
        count_subbasin_file(state, counts,
                            required_name_at(state, continuation, 11, fig, "subbasin file"));
        break;
      }
      case command_code::route:
        ++dims.reach_dim;
        record(&model_dimensions::reach_dim, "reaches", dims.reach_dim);
        fig.read_line();
        break;
      case command_code::reservoir:
        ++dims.reservoir_dim;
        record(&model_dimensions::reservoir_dim, "reservoirs", dims.reservoir_dim);
        fig.read_line();
        break;
      case command_code::transfer:
        ++counts.transfer_commands;
        fig.read_line();
        break;
      case command_code::subdaily_record:
        fig.read_line();
        raise_record(&model_dimensions::subdaily_record_dim, "sub-daily record files");
        break;
      case command_code::monthly_record:
        fig.read_line();
        raise_record(&model_dimensions::monthly_record_dim, "monthly record files");
        break;
      case command_code::annual_record:
        fig.read_line();
        raise_record(&model_dimensions::annual_record_dim, "yearly record files");
        break;
      case command_code::daily_record:
        fig.read_line();
        raise_record(&model_dimensions::daily_record_dim, "daily record files");
        break;
      case command_code::constant_record:
        fig.read_line();
        raise_record(&model_dimensions::constant_record_dim, "constant record files");
        break;
      case command_code::dated_record:
        fig.read_line();
        raise_record(&model_dimensions::dated_record_dim, "dated record files");
        break;
      case command_code::save:
      case command_code::save_concentrations:
        fig.read_line();
        ++counts.save_commands;
        break;
      case command_code::landscape_unit:
        fig.read_line();
        ++dims.landscape_unit_dim;
        record(&model_dimensions::landscape_unit_dim, "landscape units", dims.landscape_unit_dim);
        break;
      default:
        break;  // no continuation line
    }
    // A command of a code outside 0-18 is stored and passed over: its numbers
    // size nothing.
    if (known_command_code(icode)) {
      ++commands;
      if (ic > largest_location) {
        largest_location = ic;
        largest_location_line = command_line;
      }
      dims.hydrograph_slot_dim = std::max(dims.hydrograph_slot_dim, ic);
      record(&model_dimensions::hydrograph_slot_dim, "storage locations", ic);
    } else {
      ++counts.passed_over_commands;
    }
    ended = icode == command_code::end;
  }
  fig.set_count_note("");
  const std::int64_t usable = 2 * std::int64_t{commands};
  if (largest_location > usable) {
    throw FileLayerError(
        fig.name(), largest_location_line,
        "storage location " + std::to_string(largest_location) + " is above " +
            std::to_string(usable) + ", the largest this routing file can use: twice its " +
            std::to_string(commands) + " commands (each command stores at most one location)");
  }
}

// The gage count that sizes the weather-gage tables. A total below 1 counts
// as the total the master-file reader derives for it. The file counts are
// included because the first-read flags of the tables are indexed by file.
void count_weather_gages(model_dimensions& dims, const run_control& run, const InputFile& cio,
                         InputSources& sources) {
  const auto derived_total = [](std::int64_t total, std::int64_t per_file, std::int64_t files) {
    if (total >= 1) return total;
    return (per_file < 1 ? 10 : per_file) * files;
  };
  const std::array<std::pair<std::int64_t, long>, 7> counts{{
      {derived_total(run.precip_gage_total, run.precip_gages_per_file, run.precip_file_count), 19},
      {derived_total(run.temp_gage_total, run.temp_gages_per_file, run.temp_file_count), 23},
      {run.solar_gage_count, 26},
      {run.humidity_gage_count, 28},
      {run.wind_gage_count, 30},
      {run.precip_file_count, 18},
      {run.temp_file_count, 22},
  }};
  const auto largest = *std::max_element(
      counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (largest.first > max_input_count) {
    refuse_count(cio, largest.second, "number of weather gages", largest.first, max_input_count);
  }
  dims.weather_station_dim = largest.first < 2 ? 1 : static_cast<std::int32_t>(largest.first);
  sources.record_dimension(&model_dimensions::weather_station_dim, "weather gages",
                           dims.weather_station_dim, cio.name(), largest.second);
}

}  // namespace

void count_hru_file_dimensions(ModelState& state, InputFile& subbasin_file, std::int32_t next_hru) {
  model_dimensions& dims = state.model_dimensions;
  for (std::int32_t hru = next_hru; hru <= dims.hru_dim; ++hru) {
    std::string line;
    if (!subbasin_file.read_line(line)) return;
    const FileName management = required_name_at(state, line, 14, subbasin_file, "management file");
    const FileName soil = required_name_at(state, line, 27, subbasin_file, "soil file");
    const FileName chemistry =
        required_name_at(state, line, 40, subbasin_file, "soil chemistry file");
    FixedLine fixed(line, subbasin_file.name(), subbasin_file.line_number());
    // Any non-zero value, as the subbasin reader takes it, turns landscape
    // routing on; its extra storage locations must then exist.
    if (fixed.t(105).i(6) != 0) dims.landscape_routing_flag = 1;
    // The reader may add a 10 mm top layer, and for an HRU with a septic
    // file the two boundaries of its biozone.
    const FileName septic_name = fixed.t(79).a<13>();
    const bool septic = !septic_name.is_blank();
    count_soil_layers(state, soil, septic ? 3 : 1);
    count_management_operations(state, management);
    mark_soil_chemistry_pesticides(state, chemistry);
  }
}

void count_model_dimensions(ModelState& state) {
  model_dimensions& dims = state.model_dimensions;
  run_control& run = state.run_control;

  run.title.clear();
  run.precip_file_count = run.precip_gage_total = run.precip_gages_per_file = 0;
  run.temp_file_count = run.temp_gage_total = run.temp_gages_per_file = 0;
  run.solar_gage_count = run.humidity_gage_count = run.wind_gage_count = 0;
  dims.steps_per_day = 0;
  dims.year_dim = 0;
  state.input_sources.clear();

  // "file.cio", by line number.
  InputFile cio = state.units.read_and_keep("file.cio");
  skip_lines_strict(cio, 2);
  std::string title;
  for (int k = 0; k < 3; ++k) {
    std::string line = cio.read_line();
    line.resize(80, ' ');
    title += line;
  }
  run.title.assign(title);
  skip_lines_strict(cio, 1);
  const FileName routing =
      required_name_at(state, cio.read_line(), 1, cio, "routing configuration file");
  std::int32_t years = 0;
  cio.read_list({years});
  if (years > max_simulated_years) {
    refuse_count(cio, cio.line_number(), "number of simulated years", years, max_simulated_years);
  }
  if (years < 0) refuse_negative(cio, cio.line_number(), "number of simulated years", years);
  state.input_sources.record_dimension(&model_dimensions::year_dim, "simulated years", years,
                                       cio.name(), cio.line_number());
  skip_lines_strict(cio, 6);
  double step_minutes = 0;
  cio.read_list({step_minutes});
  const long step_line = cio.line_number();
  // The master-file reader reads the step as an integer; a fractional step
  // would give it more sub-daily steps than the tables hold.
  if (step_minutes != std::floor(step_minutes)) {
    cio.fail("the sub-daily time step must be a whole number of minutes");
  }
  skip_lines_strict(cio, 2);
  cio.read_list({run.precip_file_count});
  cio.read_list({run.precip_gage_total});
  cio.read_list({run.precip_gages_per_file});
  skip_lines_strict(cio, 1);
  cio.read_list({run.temp_file_count});
  cio.read_list({run.temp_gage_total});
  cio.read_list({run.temp_gages_per_file});
  skip_lines_strict(cio, 1);
  cio.read_list({run.solar_gage_count});
  skip_lines_strict(cio, 1);
  cio.read_list({run.humidity_gage_count});
  skip_lines_strict(cio, 1);
  cio.read_list({run.wind_gage_count});
  skip_lines_strict(cio, 16);
  // The basin file is opened under its name as written (case and leading
  // blanks kept); only the path check sees the normalised name.
  const std::string basin_line = cio.read_line();
  FileName basin;
  basin.assign(std::string_view(basin_line).substr(0, 13));
  file_name_at(basin_line, 1, cio);
  state.units.note_named(std::string(basin.trimmed()), cio.name(), cio.line_number());
  skip_lines_strict(cio, 1);
  const FileName plant = file_name_at(cio.read_line(), 1, cio);
  const FileName tillage = file_name_at(cio.read_line(), 1, cio);
  const FileName pesticide = file_name_at(cio.read_line(), 1, cio);
  const FileName fertilizer = file_name_at(cio.read_line(), 1, cio);
  const FileName urban = file_name_at(cio.read_line(), 1, cio);
  // Lines 54 to 79 may be missing.
  run.septic_db_file_name.clear();
  if (skip_lines_or_end(cio, 24)) {
    std::string line;
    if (cio.read_line(line)) {
      run.septic_db_file_name = file_name_at(line, 1, cio);
      state.units.note_named(std::string(run.septic_db_file_name.trimmed()), cio.name(),
                             cio.line_number());
      read_first_value_or_end(cio, run.binary_output, "an integer");
    }
  }

  dims.year_dim = years + 2;
  run.time_step_hours = step_minutes / 60;
  dims.steps_per_day = step_minutes > 0 ? static_cast<std::int32_t>(1440 / step_minutes) + 1 : 2;
  state.input_sources.record_dimension(&model_dimensions::steps_per_day, "sub-daily steps a day",
                                       dims.steps_per_day, cio.name(), step_line);

  // Basin file: line 18 says whether rainfall, runoff and routing run sub-daily.
  {
    InputFile bsn = state.units.read_and_keep(std::string(basin.trimmed()));
    if (skip_lines_or_end(bsn, 17)) {
      read_first_value_or_end(bsn, state.basin_parameters.rainfall_runoff_routing_option,
                              "an integer");
    }
  }

  dims.hru_dim = 0;
  dims.reach_dim = 1;
  dims.landscape_unit_dim = 1;
  dims.subbasin_dim = 0;
  dims.hydrograph_slot_dim = 1;
  dims.reservoir_dim = 0;
  dims.soil_layer_dim = 0;
  dims.pesticide_slot_dim = 0;
  dims.planting_dim = 0;
  dims.subdaily_record_dim = dims.monthly_record_dim = dims.annual_record_dim = 0;
  dims.daily_record_dim = dims.constant_record_dim = dims.dated_record_dim = 0;
  PassCounts counts;

  count_databases(state, plant, urban, fertilizer, pesticide, tillage);

  dims.pesticide_used_marks.set_name("model_dimensions.pesticide_used_marks");
  dims.pesticide_used_marks.allocate({dims.pesticide_db_dim});
  counts.next_hru = 1;

  count_routing_configuration(state, counts, routing);

  if (dims.landscape_routing_flag == 1) {
    dims.landscape_unit_dim = std::max(dims.landscape_unit_dim, 2 * dims.subbasin_dim);
  }
  for (std::int32_t* dim :
       {&dims.hru_dim, &dims.subbasin_dim, &dims.reach_dim, &dims.constant_record_dim,
        &dims.daily_record_dim, &dims.subdaily_record_dim, &dims.monthly_record_dim,
        &dims.annual_record_dim, &dims.reservoir_dim}) {
    *dim = std::max(*dim, 1);
  }
  dims.hydrograph_slot_dim += counts.save_commands + counts.transfer_commands +
                              counts.passed_over_commands +
                              (dims.landscape_routing_flag == 1 ? 6 * dims.subbasin_dim : 0) + 1;
  dims.soil_layer_dim = std::max(dims.soil_layer_dim, 1);
  dims.planting_dim = dims.planting_dim >= 2 ? dims.planting_dim + 1 : 2;
  dims.pesticide_slot_dim =
      static_cast<std::int32_t>(
          std::count(dims.pesticide_used_marks.begin(), dims.pesticide_used_marks.end(), 1)) +
      1;
  count_weather_gages(dims, run, cio, state.input_sources);
}

}  // namespace velk
