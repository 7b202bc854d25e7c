/*
 * Finds and reads the day's record of a measured weather file, and turns an unopened file, an
 * absent record or an unknown gage into an input error. The first read of a daily file searches
 * for the starting date; later reads take the next record without comparing dates, so the records
 * must follow day by day. The readers share one line buffer, so a record has to be used before the
 * next is read, even from another file.
 */
#include "weather/measured_records.h"

#include <string>

#include "model/state/model_state.h"

namespace velk {

namespace {

// One line buffer for every measured record: its text keeps its capacity, so
// the daily reads allocate nothing once the longest record has been seen.
FixedLine& record_line() {
  // One buffer serves the whole process, so records must not be read on several threads at once.
  static FixedLine line("", "", 0);
  return line;
}

std::string day_text(std::int32_t year, std::int32_t day) {
  return "year " + std::to_string(year) + " day " + std::to_string(day);
}

}  // namespace

GageRange gages_of_file(std::int32_t k, std::int32_t file_count, std::int32_t per_file,
                        std::int32_t total) {
  GageRange g{per_file * (k - 1) + 1, per_file * k};
  // The last file may be partly filled: with 10 gages per file and 25 in total, file 3 holds 21 to
  // 25.
  if (k == file_count) g.last = total;
  return g;
}

InputFile& measured_file(ModelState& s, int unit, std::string_view kind) {
  if (!s.units.is_open(unit)) {
    const SourceLine where = s.input_sources.source_of(weather_file_name_source, unit);
    throw FileLayerError(where.file, where.line,
                         "the " + std::string(kind) + " is measured but no file is named for it");
  }
  return s.units.input(unit);
}

// The year and day only word the error; the record's own date is left for the caller to check.
FixedLine& read_next_record(InputFile& file, std::int32_t year, std::int32_t day) {
  FixedLine& line = record_line();
  if (!file.read_fixed(line)) {
    file.fail("the file ends before the record of " + day_text(year, day));
  }
  return line;
}

FixedLine& find_first_day_record(InputFile& file, std::int32_t year, std::int32_t day,
                                 bool undated_ends) {
  FixedLine& line = record_line();
  while (file.read_fixed(line)) {
    // Reading the date moves the cursor past its 7 columns, so the line returned is ready at its
    // values, just as x(7) leaves it on later days.
    const std::int32_t record_year = line.i(4);
    const std::int32_t record_day = line.i(3);
    // Blank date fields read as 0, so an undated record is accepted as soon as it is met.
    if (undated_ends && record_year + record_day <= 0) return line;
    if (record_year == year && record_day == day) return line;
  }
  file.fail("no record of the first simulated day (" + day_text(year, day) + ")");
}

FixedLine& read_day_record(InputFile& file, std::int32_t& first_read, const ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  if (first_read != 0) {
    first_read = 0;
    return find_first_day_record(file, clock.calendar_year, clock.year_first_day, true);
  }
  return read_next_record(file, clock.calendar_year, clock.day).x(7);
}

void refuse_gage(const ModelState& s, std::string_view gage_field, std::string_view file_name,
                 std::string_view kind, std::int32_t subbasin, std::int32_t gage,
                 std::int32_t total) {
  const std::string what = "subbasin " + std::to_string(subbasin) + " names " + std::string(kind) +
                           " gage " + std::to_string(gage) + ", but the files hold gages 1 to " +
                           std::to_string(total);
  if (const auto where = s.input_sources.find(gage_field, subbasin)) {
    throw FileLayerError(where->file, where->line,
                         what + " (the last of them " + std::string(file_name) + ")");
  }
  throw FileLayerError(std::string(file_name), 0, what);
}

}  // namespace velk
