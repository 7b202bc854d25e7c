// Helpers shared by the readers of the routing configuration, the subbasin
// files and the HRU files: file names read from a line, opening them on a unit,
// and reads that tolerate the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fileio/input_file.h"
#include "model/table/table.h"

namespace velk {

struct ModelState;

using FileName = FixedText<13>;

// The 13-character field that starts in first_column of line, as written;
// line is the last line read of `from` (a fixed-column read of it).
FileName name_in_columns(const InputFile& from, const std::string& line, int first_column);

// The name lower-cased and left-adjusted, refused (naming the file and line it
// was read from) when it holds a path separator or names a file the run writes.
std::string checked_input_name(ModelState& s, std::string name, const InputFile& from);

// Opens the file of a name read from the last line read of `from` on unit,
// after checked_input_name; a missing file is read as empty, with a warning.
InputFile& open_named_input(ModelState& s, int unit, const FileName& name, const InputFile& from);

// Opens an HRU or subbasin file that must be named: a blank name is refused
// with a message naming `what`.
InputFile& open_required_input(ModelState& s, int unit, const FileName& name, const InputFile& from,
                               std::string_view what);

// One free-format value from the next line that holds one, tolerating the end
// of the file: false at the end of the file. An unreadable value leaves the
// item unchanged and counts as read.
template <class T>
bool read_value_or_end(InputFile& file, T& value) {
  return file.try_read_list({value}) != ReadStatus::end_of_file;
}

// Warns that `file`, read to its end, ended before the last `missing` of its
// optional values, one per line: the first of them `first`, the last `last`,
// all taking their defaults. When only the last is missing, `last_defaults`
// completes the text ("takes its default 0").
void warn_of_missing_tail(ModelState& s, const InputFile& file, std::string_view first,
                          std::string_view last, std::string_view last_defaults,
                          std::size_t missing);

// Warns, at end_line of a database whose records a record number of 0 (or
// below) ended there, of the lines after it that hold text: the reader never
// reads them, and a record they describe is refused where it is named. `why`
// says what ended the records ("whose columns 1-4 read as record number 0").
// Leaves the file at its end.
void warn_of_text_after_end(ModelState& s, InputFile& file, long end_line, std::string_view why);

// Warns at the line after the file's last that it ended there: "the file
// ends before this line: " subject, "asks" or "ask" as count is 1 or not,
// " for " asked_for, and what the run takes for the lines missing
// (consequence, its own punctuation first).
void warn_of_early_end(ModelState& s, const InputFile& file, std::string_view subject,
                       std::int64_t count, std::string_view asked_for,
                       std::string_view consequence);

// The note an end of file names for lines a count asked for: "the KIND count
// of N at WHERE asks for KIND lines FIRST to LAST" (WHERE: "line 12" or
// "sub1.sub line 53").
std::string count_note(std::string_view kind, std::int64_t count, std::string_view where,
                       long first, long last);

// n followed by the word for one or the word for more: "1 year", "3 years".
std::string counted(std::int64_t n, std::string_view one, std::string_view many);
// "asks" for 1, "ask" for any other count: the verb after counted(n, ...).
inline const char* asks(std::int64_t n) {
  return n == 1 ? "asks" : "ask";
}

// One whole line read and discarded, tolerating the end of the file.
bool skip_line_or_end(InputFile& file);

// The next line as N fixed fields Fw.d (strict: an unreadable field or the
// end of the file ends the program with the file layer's error).
template <std::size_t N>
std::array<double, N> read_fixed_row(InputFile& file, int width, int decimals) {
  FixedLine line = file.read_fixed();
  std::array<double, N> values{};
  for (double& value : values) value = line.f(width, decimals);
  return values;
}

// Reads values.size() fixed fields Fw.d from the line's cursor into values. A
// field that cannot be read ends the reading there: the values before it keep
// what was read, the others stay as they were; false then.
bool read_reals_until_fault(FixedLine& line, int width, int decimals, std::span<double> values);

}  // namespace velk

namespace velk {

// Refuses value, a record number of the database whose name the sizing pass
// recorded as database_source, outside first..last: at the last line read of
// `from`, naming the database ("fert.dat holds no fertilizer number 3"), and
// field, the columns the value was read from, when given.
void require_database_number(const ModelState& s, const InputFile& from, std::string_view what,
                             std::int64_t value, std::int64_t first, std::int64_t last,
                             const char* database_source, std::string_view field = {});

// The slot of pesticide p in the list of pesticides in use, adding it when it
// is not listed yet. A list fuller than the sizing pass made it ends the run
// with an error naming `from`.
std::int32_t pesticide_in_use_slot(ModelState& s, std::int32_t p, const InputFile& from);

}  // namespace velk
