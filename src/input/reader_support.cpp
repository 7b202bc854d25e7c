/*
 * Turns names read from fixed columns into open input files, and words the warnings and errors
 * that input readers share. A name is cut from its line by name_in_columns, tested for blank by
 * open_required_input, then normalised and checked by checked_input_name before open_named_input
 * hands it to the unit table. The file the name was read from travels along, so that messages
 * point at the line that named it. The warning helpers only build text and pass it to the unit
 * table with a file and line. The last two functions check record numbers against a database and
 * give out slots in the list of pesticides in use.
 */
#include "input/reader_support.h"

#include <algorithm>

#include "fileio/file_error.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

// Call it before the next line of the file is read, because the error position comes from the
// current line number. A second name can follow the first directly: one that starts in column 11
// ends in column 23, the next starts in 24.
FileName name_in_columns(const InputFile& from, const std::string& line, int first_column) {
  FixedLine fixed(line, from.name(), from.line_number());
  return fixed.t(first_column).a<13>();
}

std::string checked_input_name(ModelState& s, std::string name, const InputFile& from) {
  lowercase_and_left_adjust(name);
  // For an all-blank name find_last_not_of returns npos, and adding 1 wraps it to 0, so plain
  // becomes empty.
  const std::string plain = name.substr(0, name.find_last_not_of(' ') + 1);
  check_plain_file_name(plain, from.name(), from.line_number());
  // Compared after lower-casing, so that a different spelling of the same name is still matched.
  if (s.units.was_opened_for_writing(plain)) {
    throw FileLayerError(from.name(), from.line_number(),
                         "file '" + plain + "' is an output file of this run and cannot be read");
  }
  return plain;
}

InputFile& open_named_input(ModelState& s, int unit, const FileName& name, const InputFile& from) {
  return s.units.open_named_input(unit, checked_input_name(s, name.str(), from), from.name(),
                                  from.line_number());
}

InputFile& open_required_input(ModelState& s, int unit, const FileName& name, const InputFile& from,
                               std::string_view what) {
  if (name.is_blank()) {
    throw FileLayerError(from.name(), from.line_number(),
                         "no " + std::string(what) + " is named (the name field is blank)");
  }
  return open_named_input(s, unit, name, from);
}

void warn_of_missing_tail(ModelState& s, const InputFile& file, std::string_view first,
                          std::string_view last, std::string_view last_defaults,
                          std::size_t missing) {
  // The last line read is the last of the file, so the first missing one is the next.
  const long line = file.line_number() + 1;
  std::string what = "the file ends before this line: ";
  if (missing == 1) {
    what += std::string(last) + " " + std::string(last_defaults);
  } else {
    what += "the values of lines " + std::to_string(line) + " to " +
            std::to_string(line + static_cast<long>(missing) - 1) + ", from " + std::string(first) +
            " to " + std::string(last) + ", take their defaults";
  }
  s.units.warn(file.name(), line, what);
}

void warn_of_text_after_end(ModelState& s, InputFile& file, long end_line, std::string_view why) {
  // The whole file is read again from the top, and only lines numbered above end_line that hold
  // more than blanks and tabs are counted.
  file.rewind();
  std::string text;
  long held = 0;
  while (file.read_line(text)) {
    if (file.line_number() > end_line && text.find_first_not_of(" \t") != std::string::npos) {
      ++held;
    }
  }
  if (held == 0) return;
  s.units.warn(file.name(), end_line,
               "the records end at this line, " + std::string(why) + ": the " +
                   std::to_string(held) +
                   (held == 1 ? " line of text after it is" : " lines of text after it are") +
                   " never read");
}

void warn_of_early_end(ModelState& s, const InputFile& file, std::string_view subject,
                       std::int64_t count, std::string_view asked_for,
                       std::string_view consequence) {
  s.units.warn(file.name(), file.line_number() + 1,
               "the file ends before this line: " + std::string(subject) + " " + asks(count) +
                   " for " + std::string(asked_for) + std::string(consequence));
}

std::string count_note(std::string_view kind, std::int64_t count, std::string_view where,
                       long first, long last) {
  return "the " + std::string(kind) + " count of " + std::to_string(count) + " at " +
         std::string(where) + " asks for " + std::string(kind) + " lines " + std::to_string(first) +
         " to " + std::to_string(last);
}

// Only 1 takes the singular, so 0 gives "0 years".
std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

bool skip_line_or_end(InputFile& file) {
  std::string line;
  return file.read_line(line);
}

// Returns true for an empty span, as there is no field to fail.
bool read_reals_until_fault(FixedLine& line, int width, int decimals, std::span<double> values) {
  for (double& value : values) {
    try {
      value = line.f(width, decimals);
    } catch (const TabInFixedColumns&) {
      // Handlers are tried in order, so the tab case has to stand before the general one, which
      // turns a fault into false.
      throw;  // a tab is never read past
    } catch (const FileLayerError&) {
      return false;
    }
  }
  return true;
}

}  // namespace velk

namespace velk {

void require_database_number(const ModelState& s, const InputFile& from, std::string_view what,
                             std::int64_t value, std::int64_t first, std::int64_t last,
                             const char* database_source, std::string_view field) {
  // When the sizing pass recorded no source for this database, the number is only checked against
  // the table range, without a database name in the message.
  if (const auto database = s.input_sources.find(database_source, 1)) {
    // The tables of a database that holds no record keep one empty row.
    if (!s.input_sources.find(database_source, 2)) last = 0;
    // For an empty database last is now 0, so with first at 1 the range holds no number at all.
    require_database_record(from.name(), from.line_number(), what, value, first, last,
                            database->file, field);
  } else {
    require_table_index(from.name(), from.line_number(), what, value, first, last);
  }
}

// pesticides_in_use holds the next free slot. When it is 3, a new pesticide goes into slot 3 and
// the counter becomes 4.
std::int32_t pesticide_in_use_slot(ModelState& s, std::int32_t p, const InputFile& from) {
  model_dimensions& dims = s.model_dimensions;
  // Once the last slot is taken the counter stands one past the table: with 4 slots it is 5, and
  // the search has to stop at 4.
  const std::int32_t listed = std::min(dims.pesticides_in_use, dims.pesticide_slot_dim);
  for (std::int32_t k = 1; k <= listed; ++k) {
    if (s.pesticide_in_use.db_id(k) == p) return s.pesticide_db_record.pesticide_slot(p);
  }
  const std::int32_t slot = dims.pesticides_in_use;
  // Checked before anything is written, so a full list leaves the tables and the counter
  // unchanged.
  require_within_extent(from.name(), from.line_number(), "pesticides in use", slot,
                        dims.pesticide_slot_dim);
  // Both directions are stored together, slot to pesticide and pesticide to slot. The search above
  // relies on this: it matches on the first and returns the second.
  s.pesticide_in_use.db_id(slot) = p;
  s.pesticide_db_record.pesticide_slot(p) = slot;
  dims.pesticides_in_use = slot + 1;
  return slot;
}

}  // namespace velk
