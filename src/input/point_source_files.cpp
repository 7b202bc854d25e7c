// The point-source record files of constant, yearly and monthly loads.

#include <array>
#include <cstdint>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Copies the loads of a constant, yearly or monthly record file into the tables of
// s.point_source_record. Each reader takes the number of the record file from the simulation
// clock, checks it before it indexes a table, skips the header, reads, and closes its unit. One
// list of member pointers per kind of file pairs the columns of a record with their tables. The
// yearly and monthly readers write record after record over the first slot until the first
// simulated year turns up, then fill the later slots by position; an early end of the file leads
// to a shared warning.
constexpr int header_lines = 6;
// The length of the three lists below. A list with fewer entries would still compile and end in
// null member pointers, so a new load needs both this count and an entry in each list.
constexpr int load_count = 18;

using psr = point_source_record;

// The eighteen daily loads of a record, in file order.
constexpr std::array<Real<1> psr::*, load_count> constant_loads{
    &psr::constant_water_m3,   &psr::constant_sed_t,      &psr::constant_orgn_kg,
    &psr::constant_orgp_kg,    &psr::constant_no3_kg,     &psr::constant_nh3_kg,
    &psr::constant_no2_kg,     &psr::constant_minp_kg,    &psr::constant_cbod_kg,
    &psr::constant_disox_kg,   &psr::constant_chla_kg,    &psr::constant_solpst_mg,
    &psr::constant_sorpst_mg,  &psr::constant_bactp_ct,   &psr::constant_bactlp_ct,
    &psr::constant_cmetal1_kg, &psr::constant_cmetal2_kg, &psr::constant_cmetal3_kg};
constexpr std::array<Real<2> psr::*, load_count> annual_loads{
    &psr::annual_water_m3,   &psr::annual_sed_t,      &psr::annual_orgn_kg,
    &psr::annual_orgp_kg,    &psr::annual_no3_kg,     &psr::annual_nh3_kg,
    &psr::annual_no2_kg,     &psr::annual_minp_kg,    &psr::annual_cbod_kg,
    &psr::annual_disox_kg,   &psr::annual_chla_kg,    &psr::annual_solpst_mg,
    &psr::annual_sorpst_mg,  &psr::annual_bactp_ct,   &psr::annual_bactlp_ct,
    &psr::annual_cmetal1_kg, &psr::annual_cmetal2_kg, &psr::annual_cmetal3_kg};
// Indexed by record-file number, year slot and month slot. Values are paired with tables by
// position alone, so the order has to match the columns of the file.
constexpr std::array<Real<3> psr::*, load_count> monthly_loads{
    &psr::monthly_water_m3,   &psr::monthly_sed_t,      &psr::monthly_orgn_kg,
    &psr::monthly_orgp_kg,    &psr::monthly_no3_kg,     &psr::monthly_nh3_kg,
    &psr::monthly_no2_kg,     &psr::monthly_minp_kg,    &psr::monthly_cbod_kg,
    &psr::monthly_disox_kg,   &psr::monthly_chla_kg,    &psr::monthly_solpst_mg,
    &psr::monthly_sorpst_mg,  &psr::monthly_bactp_ct,   &psr::monthly_bactlp_ct,
    &psr::monthly_cmetal1_kg, &psr::monthly_cmetal2_kg, &psr::monthly_cmetal3_kg};

// The record-file number n of the command, checked against its tables.
std::int32_t checked_file_number(ModelState& s, const InputFile& file, const char* kind,
                                 std::int64_t last) {
  // The clock's day field carries the record-file number during this read, so it must be set
  // before a reader is called.
  const std::int32_t n = s.simulation_clock.day;
  const NumberSource source = object_number_source(s.units, file);
  require_table_index(source.file, source.line, kind, n, 1, last);
  return n;
}

// Year slots 1 .. simulated years + 2.
std::int32_t checked_year_slots(ModelState& s, const InputFile& file, std::int64_t extent) {
  // A run of 3 years uses slots 1 to 5. The readers loop up to this count, so it is checked before
  // the first record is stored.
  const std::int32_t slots = s.run_control.simulation_years + 2;
  require_within_extent(file.name(), 0, "year slots of the record tables", slots, extent);
  return slots;
}

// Warns of a yearly or monthly record file that ended before the records of
// the run's simulated years: the slots it leaves take 0, no value the user
// wrote. `found` says whether a record of the first simulated year was read;
// `held` counts the records read from it on, of `asked` (`kind`: "yearly" or
// "monthly").
void warn_of_missing_records(ModelState& s, const InputFile& file, bool found, std::int32_t held,
                             std::int32_t asked, const char* kind) {
  const std::string first_year = std::to_string(s.simulation_clock.calendar_year);
  if (!found) {
    // The line named is the first one absent. Each record read before the first simulated year
    // went over the last one in slot 1, which is why that year takes the final record read.
    s.units.warn(file.name(), file.line_number() + 1,
                 "the file ends before this line with no record of the first simulated year, " +
                     first_year +
                     ": the run takes 0 for its loads but in its first year, which takes the last "
                     "record read (0 when there is none)");
    return;
  }
  // The two slots beyond the simulated years may stay unfilled without a warning: for 3 years a
  // yearly file passes with 3 records, a monthly one with 36.
  if (held >= asked) return;
  const std::int32_t years = s.run_control.simulation_years;
  warn_of_early_end(
      s, file, "the run's " + counted(years, "simulated year", "simulated years"), years,
      counted(asked, std::string(kind) + " record", std::string(kind) + " records") + " from " +
          first_year + " on",
      ", and it holds " + std::to_string(held) + (kind[0] == 'y' ? "; the years" : "; the months") +
          " it does not give take 0");
}

}  // namespace

void read_point_source_constant_file(ModelState& s) {
  InputFile& file = s.units.input(constant_records_unit);
  point_source_record& p = s.point_source_record;
  // The first extent of the water table bounds the number for all eighteen loads, so the other
  // load tables need at least the same extent.
  const std::int32_t n =
      checked_file_number(s, file, "constant record file number", p.constant_water_m3.extent(0));
  file.skip_lines(header_lines);
  std::vector<ListItem> items;
  items.reserve(load_count);
  for (auto load : constant_loads) items.emplace_back((p.*load)(n));
  file.read_list(items);
  s.units.close(constant_records_unit);
}

void read_point_source_yearly_file(ModelState& s) {
  InputFile& file = s.units.input(yearly_records_unit);
  point_source_record& p = s.point_source_record;
  const std::int32_t n =
      checked_file_number(s, file, "yearly record file number", p.annual_water_m3.extent(0));
  const std::int32_t slots = checked_year_slots(s, file, p.annual_water_m3.extent(1));
  file.skip_lines(header_lines);

  // Filled through the item list, which refers to this variable; the search loop then compares it
  // with the calendar year.
  std::int32_t year = 0;
  std::vector<ListItem> items;
  items.reserve(load_count + 1);
  const auto record_into = [&](std::int32_t slot) {
    // The list is rebuilt for each record because its items refer to the cells of one slot.
    items.clear();
    items.emplace_back(year);
    for (auto load : annual_loads) items.emplace_back((p.*load)(n, slot));
    return file.try_read_list(items) != ReadStatus::end_of_file;
  };

  // Slot 1 takes records until the first simulated year's.
  bool more = true;
  // With a first simulated year of 1993 and yearly records from 1990 on, four records pass through
  // slot 1 and the one of 1993 stays there.
  do {
    more = record_into(1);
  } while (more && year != s.simulation_clock.calendar_year);
  // Taken before the next loop can clear `more`, to tell a file without the first simulated year
  // from one that ends later.
  const bool found = more;
  std::int32_t held = found ? 1 : 0;
  // Later records go in by position: their year is read but not compared, so the file has to list
  // the years in order and without gaps.
  for (std::int32_t slot = 2; more && slot <= slots; ++slot) {
    more = record_into(slot);
    if (more) held = slot;
  }
  if (!more) {
    warn_of_missing_records(s, file, found, held, s.run_control.simulation_years, "yearly");
  }
  s.units.close(yearly_records_unit);
}

void read_point_source_monthly_file(ModelState& s) {
  InputFile& file = s.units.input(monthly_records_unit);
  point_source_record& p = s.point_source_record;
  const std::int32_t n =
      checked_file_number(s, file, "monthly record file number", p.monthly_water_m3.extent(0));
  const std::int32_t slots = checked_year_slots(s, file, p.monthly_water_m3.extent(1));
  file.skip_lines(header_lines);

  std::int32_t month = 0;
  std::int32_t year = 0;
  std::vector<ListItem> items;
  items.reserve(load_count + 2);
  const auto record_into = [&](std::int32_t year_slot, int month_slot) {
    items.clear();
    // The month stands before the year in a record. It is read to keep the columns in step and
    // decides no slot.
    items.emplace_back(month);
    items.emplace_back(year);
    for (auto load : monthly_loads) items.emplace_back((p.*load)(n, year_slot, month_slot));
    return file.try_read_list(items) != ReadStatus::end_of_file;
  };

  // Year 1, month 1 takes records until the first simulated year's, whatever
  // its month; the following records fill the slots in calendar order.
  bool more = true;
  do {
    more = record_into(1, 1);
  } while (more && year != s.simulation_clock.calendar_year);
  const bool found = more;
  std::int32_t held = found ? 1 : 0;
  for (std::int32_t y = 1; more && y <= slots; ++y) {
    // The search has already filled month 1 of year 1, so that year goes on at 2. If the first
    // matching record is for March, March sits in month slot 1 and April in 2.
    for (int m = (y == 1 ? 2 : 1); more && m <= 12; ++m) {
      more = record_into(y, m);
      if (more) ++held;
    }
  }
  if (!more) {
    warn_of_missing_records(s, file, found, held, 12 * s.run_control.simulation_years, "monthly");
  }
  s.units.close(monthly_records_unit);
}

}  // namespace velk
