// Reading the daily records of the measured weather files: the gages each
// file holds, the search for the first simulated day and the checks of gage
// numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/input_file.h"

namespace velk {

struct ModelState;

// Measured-weather value below this marks a missing value.
inline constexpr double missing_value_limit = -97;

// Gage numbers first..last of file k of file_count files holding per_file
// gages each, the last file ending at total.
struct GageRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t count() const { return last >= first ? last - first + 1 : 0; }
};
GageRange gages_of_file(std::int32_t k, std::int32_t file_count, std::int32_t per_file,
                        std::int32_t total);

// The measured file open on unit; a file that was never opened (no name in
// "file.cio") is an input error naming "file.cio".
InputFile& measured_file(ModelState& s, int unit, std::string_view kind);

// The day's record of a daily measured file, its cursor after the date
// columns. On the first read of the file (first_read set, then cleared) the
// records are searched for the one dated with the run's first day of the year
// (simulation_clock.calendar_year and year_first_day), or an undated one; a
// search that reaches the end of the file is an error naming the file. Later
// reads take the next record; the end of the file is an error too. The line
// returned is reused by the next read.
FixedLine& read_day_record(InputFile& file, std::int32_t& first_read, const ModelState& s);

// The next record of the file, or the file's error at its end.
FixedLine& read_next_record(InputFile& file, std::int32_t year, std::int32_t day);

// The first-day record of a file: the records are searched for the one dated
// year and day (or, when undated_ends, for an undated one); a search that
// reaches the end of the file is an error naming the file.
FixedLine& find_first_day_record(InputFile& file, std::int32_t year, std::int32_t day,
                                 bool undated_ends);

// Column of the separator that tells a step record from a daily record in
// sub-daily precipitation files.
inline constexpr int step_separator_column = 10;
// The separator of a record (a blank when the record is shorter).
inline char step_separator_of(const FixedLine& line) {
  const std::string& text = line.text();
  return text.size() >= step_separator_column ? text[step_separator_column - 1] : ' ';
}
// Whether a record of a sub-daily precipitation file is a step record.
inline bool is_step_record(const FixedLine& line) {
  return step_separator_of(line) != ' ';
}

// Whether gage is one of the gages 1..total read from the files of its kind.
inline bool is_gage_read(std::int32_t gage, std::int32_t total) {
  return gage >= 1 && gage <= total;
}

// The input error of a subbasin naming a gage that its files, the last of
// them file_name, do not hold: at the line of the subbasin file that gives
// the gage (gage_field of the subbasin, as the reader recorded it), else at
// file_name.
[[noreturn]] void refuse_gage(const ModelState& s, std::string_view gage_field,
                              std::string_view file_name, std::string_view kind,
                              std::int32_t subbasin, std::int32_t gage, std::int32_t total);

}  // namespace velk
