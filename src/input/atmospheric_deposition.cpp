// The atmospheric deposition file: constant, monthly or daily nitrogen deposition of the subbasins.

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

constexpr int title_lines = 5;

// Mode 0: one line of four values per subbasin; the file may end early.
void read_constant_deposition(ModelState& s, InputFile& file) {
  // The tables already hold their defaults here, since the caller fills the nitrate concentration
  // before the file is read; a subbasin whose line is absent simply is not overwritten.
  subbasin_state& sub = s.subbasin_state;
  const std::int32_t count = s.model_dimensions.subbasin_count;
  for (std::int32_t i = 1; i <= count; ++i) {
    const ReadStatus status =
        file.try_read_list({sub.rain_nh4_mg_l(i), sub.rain_no3_mg_l(i), sub.dry_nh4_kg_ha_yr(i),
                            sub.dry_no3_kg_ha_yr(i)});
    // At the end of the file, i is the first subbasin without a line: with 5 subbasins and 3 lines
    // the loop stops at i = 4 and reports 4 to 5.
    if (status != ReadStatus::end_of_file) continue;
    // The subbasins without a line keep their defaults: said, as it is no
    // value the user wrote.
    const std::string rest = i == count ? "; subbasin " + std::to_string(i) + " keeps its defaults"
                                        : "; subbasins " + std::to_string(i) + " to " +
                                              std::to_string(count) + " keep their defaults";
    warn_of_early_end(s, file, "the " + counted(count, "subbasin", "subbasins"), count,
                      "a line of deposition values each", rest);
    break;
  }
}

// Mode 1: the date of the first record, the record count N, then four lists
// of N values per subbasin.
void read_monthly_deposition(ModelState& s, InputFile& file) {
  run_control& rc = s.run_control;
  std::int32_t records = 0;
  file.read_list({rc.deposition_first_month, rc.deposition_first_year, records});
  // A negative count is treated as no records, which also keeps the conversion to size_t in the
  // reserve below from giving a huge number.
  if (records < 0) records = 0;
  subbasin_deposition_record& d = s.subbasin_deposition_record;
  require_within_extent(file.name(), file.line_number(), "monthly deposition records", records,
                        d.rain_nh4_mg_l.extent(0));
  std::vector<ListItem> items;
  items.reserve(static_cast<std::size_t>(records));
  // Gathers one subbasin's records, k = 1 .. records, into a single list read. The item vector is
  // cleared and reused, so its reserved space serves every list.
  const auto read_records = [&](Table<double, 2>& t, std::int32_t i) {
    items.clear();
    for (std::int32_t k = 1; k <= records; ++k) items.emplace_back(t(k, i));
    file.read_list(items);
  };
  // A file that ends before the last list names the count that asked for it.
  const std::int32_t subbasins = s.model_dimensions.subbasin_dim;
  // The note is built before the lists are read, while line_number() still refers to the count. 24
  // records and 3 subbasins ask for 4 x 24 x 3 = 288 values.
  if (records > 0) {
    file.set_count_note("the record count of " + std::to_string(records) + " at line " +
                        std::to_string(file.line_number()) + " asks for four lists of " +
                        std::to_string(records) + " values for each of the " +
                        std::to_string(subbasins) + (subbasins == 1 ? " subbasin" : " subbasins"));
  }
  // The order of the four reads is the file's layout; swapping two would put values in the wrong
  // table without an error.
  for (std::int32_t i = 1; i <= subbasins; ++i) {
    read_records(d.rain_nh4_mg_l, i);
    read_records(d.rain_no3_mg_l, i);
    read_records(d.dry_nh4_kg_ha_month, i);
    read_records(d.dry_no3_kg_ha_month, i);
  }
  // Cleared so that a later error on this file does not blame the record count.
  file.set_count_note("");
}

// Mode 2: the station count, then the file is left at the line of the first
// simulated day for the day loop.
void position_daily_deposition(ModelState& s, InputFile& file) {
  run_control& rc = s.run_control;
  file.read_list({rc.deposition_station_count});
  // Checked before the bind, which builds on this count and the tables of today's values.
  require_table_index(file.name(), file.line_number(), "deposition station count",
                      rc.deposition_station_count, 0,
                      s.subbasin_state.rain_nh4_mg_l_today.extent(0));
  // Bound once here; read_daily_deposition_record reuses the same items for every day and refuses
  // to run if the station count no longer matches.
  s.daily_deposition_read.bind(s.subbasin_state, rc.deposition_station_count);
  std::int32_t year = 0;
  std::int32_t day = 0;
  for (;;) {
    const ReadStatus status = file.try_read_list({year, day});
    if (status == ReadStatus::end_of_file) return;
    // A line that does not read as two numbers is passed over, and the search goes on.
    if (status != ReadStatus::ok) continue;
    // The match consumed the line, so it is stepped back for the day loop to read whole. The
    // year's first day must already be set in the clock.
    if (year == s.simulation_clock.calendar_year && day == s.simulation_clock.year_first_day) {
      file.backspace();
      return;
    }
    // A year and day summing to 0 or less end the search, with the file left after that line.
    if (year + day <= 0) return;
  }
}

}  // namespace

void read_atmospheric_deposition(ModelState& s) {
  const run_control& rc = s.run_control;
  subbasin_state& sub = s.subbasin_state;
  // Set before anything is read because the daily search compares against it: a first day of 0 or
  // 1 gives 1, a first day of 120 gives 120.
  s.simulation_clock.year_first_day = rc.first_day >= 2 ? rc.first_day : 1;
  sub.rain_no3_mg_l.fill(s.basin_parameters.rain_n_concentration);
  if (rc.deposition_file_name.is_blank()) {
    sub.rain_nh4_mg_l.fill(0);
    return;
  }

  // The name is opened as written in "file.cio".
  const std::string name(rc.deposition_file_name.trimmed());
  check_plain_file_name(name, "file.cio", 0);
  InputFile& file = s.units.open_input(deposition_file_unit, name);
  file.skip_lines(title_lines);
  switch (s.basin_parameters.atmospheric_deposition_mode) {
    case deposition_mode::constant:
      read_constant_deposition(s, file);
      s.units.close(deposition_file_unit);
      break;
    case deposition_mode::monthly:
      read_monthly_deposition(s, file);
      s.units.close(deposition_file_unit);
      break;
    // The unit stays open in this mode only among the three, as the day loop goes on reading from
    // it.
    case deposition_mode::daily:
      position_daily_deposition(s, file);
      break;
    default:
      break;
  }
}

// False means that there is no open file or that it has ended; any other read status counts as a
// record.
bool read_daily_deposition_record(ModelState& s) {
  if (!s.units.is_open(deposition_file_unit)) return false;
  if (!s.daily_deposition_read.is_bound_for(s.run_control.deposition_station_count)) {
    throw std::logic_error("the daily deposition record was not bound when its file was opened");
  }
  InputFile& file = s.units.input(deposition_file_unit);
  return file.try_read_list(s.daily_deposition_read.items()) != ReadStatus::end_of_file;
}

void report_deposition_file_exhausted(ModelState& s) {
  run_control& rc = s.run_control;
  // The flag lets the message out once, however often the day loop calls this.
  if (rc.deposition_file_exhausted != 0) return;
  rc.deposition_file_exhausted = 1;
  const std::string message =
      " Daily atmospheric deposition file " + std::string(rc.deposition_file_name.trimmed()) +
      " ended before day " + std::to_string(s.simulation_clock.day) + " of year " +
      std::to_string(s.simulation_clock.calendar_year) + ": the remaining days are not simulated";
  if (s.units.is_open(input_summary_unit)) s.units.output(input_summary_unit).write_line(message);
  std::cout << message << '\n';
  std::cout.flush();
}

}  // namespace velk
