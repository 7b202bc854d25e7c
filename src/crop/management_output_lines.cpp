/*
 * Builds fixed-width records of the management log and hands them to its output unit. A
 * ManagementLine fills a string kept per thread: the constructor puts in the common columns, the
 * chained calls append value columns in call order, and write passes the result on. Since that
 * string is shared, a line has to be finished and written before the next one is begun on the same
 * thread.
 */
#include "crop/management_output_lines.h"

#include <cmath>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// The constructor clears this string but keeps its capacity. Two ManagementLine objects alive on
// one thread would write into the same text.
std::string& line_buffer() {
  thread_local std::string line = [] {
    std::string s;
    s.reserve(512);
    return s;
  }();
  return line;
}

// A database row outside the table gives a blank name.
template <class Names>
std::string_view name_at(const Names& names, std::int32_t row) {
  if (row < names.lower() || row > names.upper()) return {};
  return names(row).view();
}

}  // namespace

ManagementLine::ManagementLine(const ModelState& s, std::int32_t j, std::string_view name,
                               std::string_view literal, int hru_label_width)
    : s_(s), j_(j), line_(line_buffer()) {
  const hru_state& h = s.hru_state;
  const simulation_clock& clock = s.simulation_clock;
  line_.clear();
  append_text(line_, h.gis_label_subbasin(j).view(), 5);
  line_ += ' ';
  append_text(line_, h.gis_label_hru(j).view(), hru_label_width);
  append_integer(line_, clock.calendar_year, 6);
  append_integer(line_, clock.month, 6);
  append_integer(line_, clock.day_of_year, 6);
  line_ += ' ';
  append_exponent(line_, h.area_km2(j), 10, 5);
  line_ += ' ';
  append_text(line_, name, 15);
  append_text(line_, literal, 15);
}

ManagementLine& ManagementLine::value(double v) {
  // The position is taken before the append, so write can cut the line just in front of the bad
  // column. Later non-finite values leave the first one recorded.
  if (!std::isfinite(v) && non_finite_at_ == std::string::npos) [[unlikely]] {
    non_finite_ = v;
    non_finite_at_ = line_.size();
  }
  append_fixed(line_, v, 10, 2);
  return *this;
}

ManagementLine& ManagementLine::integer(std::int64_t v, int width) {
  append_integer(line_, v, width);
  return *this;
}

ManagementLine& ManagementLine::blanks(int count) {
  line_.append(static_cast<std::size_t>(count), ' ');
  return *this;
}

ManagementLine& ManagementLine::standard_values() {
  const hru_state& h = s_.hru_state;
  return value(h.phubase(j_))
      .value(h.phuacc(j_))
      .value(h.sol_sw(j_))
      .value(h.bio_ms(j_))
      .value(s_.hru_layer_state.sol_rsd(1, j_))
      .value(h.sumno3(j_))
      .value(h.sumsolp(j_));
}

void ManagementLine::write(ModelState& s) {
  OutputFile& out = s.units.output(management_output_unit);
  // The refusal gets the text that precedes the bad value and the value itself.
  if (non_finite_at_ != std::string::npos) [[unlikely]] {
    out.refuse_non_finite(std::string_view(line_).substr(0, non_finite_at_), non_finite_);
  }
  out.write_line(line_);
}

bool management_output_on(const ModelState& s) {
  return s.run_control.management_output == 1;
}

std::string_view plant_name(const ModelState& s, std::int32_t j) {
  return name_at(s.plant_db_record.CPNM, s.hru_state.land_cover(j));
}

std::string_view fertilizer_name(const ModelState& s, std::int32_t fertilizer_id) {
  return name_at(s.fertilizer_db_record.name, fertilizer_id);
}

std::string_view pesticide_name(const ModelState& s, std::int32_t pesticide_id) {
  return name_at(s.pesticide_db_record.name, pesticide_id);
}

std::string_view tillage_name(const ModelState& s, std::int32_t tillage_id) {
  return name_at(s.tillage_db_record.name, tillage_id);
}

void write_standard_management_line(ModelState& s, std::int32_t j, std::string_view name,
                                    std::string_view literal) {
  // Testing the switch before the line is built saves the formatting when the log is off.
  // ManagementLine::write has no such test, so code that uses the class directly must ask first.
  if (!management_output_on(s)) return;
  ManagementLine(s, j, name, literal).standard_values().write(s);
}

void write_auto_irrigation_line(ModelState& s, std::int32_t j) {
  if (!management_output_on(s)) return;
  const hru_state& h = s.hru_state;
  // The blanks hold columns open: after the seven standard values (70 characters) the water stands
  // in 81 to 90, the source code in 161 to 170 and the source number in 181 to 190.
  ManagementLine(s, j, {}, mgt_literal::auto_irrigation)
      .standard_values()
      .blanks(10)
      .value(h.IRR(j))
      .blanks(70)
      .integer(h.irrsc(j), 10)
      .blanks(10)
      .integer(h.irrno(j), 10)
      .write(s);
}

}  // namespace velk
