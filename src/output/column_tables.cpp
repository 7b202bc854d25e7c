/*
 * Works out where each field of a result-file row begins and ends, and renders the result as
 * Markdown. A TableBuilder moves from left to right through a chain of label, skip and values
 * calls, so the order of the calls is the row layout itself, and done hands over the finished
 * table. Names come from output_layout, and the units of the value columns are read off the ends
 * of those names. The Markdown writer builds the tables anew and numbers the value columns as it
 * prints them.
 */
#include "output/column_tables.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/column_names.h"

namespace velk {

namespace {

// The unit a column name ends in; "-" when it names none.
std::string unit_of(std::string_view name) {
  struct Suffix {
    std::string_view text;
    std::string_view unit;
  };
  // Longer and more specific endings first: "ppm" and "mm" before "m".
  static constexpr std::array<Suffix, 24> suffixes{{
      {"kg/ha", "kg/ha"}, {"kg/h", "kg/ha"},  {"t/ha", "t/ha"},  {"MJ/m2", "MJ/m2"},
      {"mic/L", "ug/L"},  {"mg/m3", "mg/m3"}, {"mg/L", "mg/L"},  {"Mg/l", "mg/L"},
      {"m^3", "m3"},      {"m3", "m3"},       {"cms", "m3/s"},   {"tons", "t"},
      {"ppm", "ppm"},     {"dgC", "deg C"},   {"degc", "deg C"}, {"(mm)", "mm"},
      {"mm", "mm"},       {"ct", "count"},    {"kg", "kg"},      {"mg", "mg"},
      {"ha", "ha"},       {"STRS", "days"},   {"m", "m"},        {"CN", "-"},
  }};
  // The first match wins, so the order of the list decides the unit. "PSTCNCWmg/m3" meets "mg/m3"
  // before "m3", and "PRECIPmm" meets "mm" before "m". The ending "kg/h" yields "kg/ha" because
  // "LATNO3kg/h" already fills its ten characters.
  for (const Suffix& s : suffixes) {
    // The name must be longer than the ending, so a text that is nothing but a unit is not split.
    if (name.size() > s.text.size() && name.ends_with(s.text)) return std::string(s.unit);
  }
  return "-";
}

// Strips blanks at both ends and keeps those inside, as in "TOT Nkg"; an empty or all-blank text
// gives an empty string. For "  BACTPct " first is 2 and last is 8, so 7 characters remain.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Builds a table field by field from column 1.
class TableBuilder {
 public:
  // The table keeps file and heading as views, so the texts passed in must outlive it; the callers
  // pass literals.
  TableBuilder(std::string_view file, std::string_view heading, int name_width)
      : table_{file, heading, name_width, {}} {}
  // A leading field of the given width.
  TableBuilder& label(std::string name, int width, std::string unit = "-") {
    add(std::move(name), width, std::move(unit), true);
    return *this;
  }
  // Moves past blanks that belong to no field, so they show up as a gap between one column's last
  // and the next one's first.
  TableBuilder& skip(int width) {
    at_ += width;
    return *this;
  }
  // The value columns of a name table, each width wide; the positions in
  // `spaced` are preceded by one blank.
  template <std::size_t N>
  TableBuilder& values(const std::array<std::string_view, N>& names, int width,
                       std::vector<int> spaced = {}) {
    // Starts at 1 because slot 0 is the empty one; the fields therefore come out in column-code
    // order.
    for (std::size_t c = 1; c < N; ++c) {
      // The blank is added before the field is placed, so it lies outside the field and shifts all
      // that follow.
      for (int p : spaced) {
        if (static_cast<std::size_t>(p) == c) at_ += 1;
      }
      const std::string name = trimmed(names[c]);
      add(name, width, unit_of(name), false);
    }
    return *this;
  }
  // Moves the table out, so it must be the last call on a builder.
  ResultColumnTable done() { return std::move(table_); }

 private:
  void add(std::string name, int width, std::string unit, bool labelled) {
    // Positions count from 1 and include both ends: with 4 characters used, a field of width 5
    // covers 5 to 9.
    table_.columns.push_back({std::move(name), at_ + 1, at_ + width, std::move(unit), labelled});
    at_ += width;
  }
  ResultColumnTable table_;
  // Characters of the row used so far, skipped blanks included.
  int at_ = 0;
};

}  // namespace

std::vector<ResultColumnTable> result_column_tables() {
  const OutputLayout& o = output_layout;
  std::vector<ResultColumnTable> tables;
  // Label, HRU number, GIS number (subbasin then HRU digits), subbasin,
  // management number, time; the area is Ew.5.
  tables.push_back(TableBuilder("output.hru", "LULC  HRU       GIS  SUB  MGT  MON   AREAkm2", 10)
                       .label("LULC", 4)
                       .label("HRU", 5)
                       .skip(1)
                       .label("GIS", 9)
                       .label("SUB", 5)
                       .skip(1)
                       .label("MGT", 4)
                       .skip(1)
                       .label("MON", 4)
                       .label("AREAkm2", 10, "km2")
                       .values(o.hru_column_names, 10, {67, 68})
                       .done());
  // The leading fields take 35 characters. Column 18 ends at 215, and the extra blank before
  // column 19 puts that one at 217 to 226.
  tables.push_back(TableBuilder("output.sub", "       SUB      GIS  MON   AREAkm2", 10)
                       .label("\"BIGSUB\"", 6)
                       .label("SUB", 5)
                       .skip(1)
                       .label("GIS", 8)
                       .skip(1)
                       .label("MON", 4)
                       .label("AREAkm2", 10, "km2")
                       .values(o.subbasin_column_names, 10, {19})
                       .done());
  // The leading fields take 37 characters, so column 1 covers 38 to 49.
  tables.push_back(TableBuilder("output.rch", "       RCH      GIS   MON     AREAkm2", 12)
                       .label("\"REACH\"", 6)
                       .label("RCH", 4)
                       .skip(1)
                       .label("GIS", 8)
                       .skip(1)
                       .label("MON", 5)
                       .label("AREAkm2", 12, "km2")
                       .values(o.reach_column_names, 12)
                       .done());
  // These rows have no GIS number and no area; column 1 starts right after the 19 leading
  // characters.
  tables.push_back(TableBuilder("output.rsv", "           RES  MON", 12)
                       .label("\"RES\"", 6)
                       .label("RES", 8)
                       .skip(1)
                       .label("MON", 4)
                       .values(o.reservoir_column_names, 12)
                       .done());
  // Differs from "output.hru" in the subbasin field, 4 wide after a blank instead of 5 wide. Both
  // layouts use 44 characters before column 1.
  tables.push_back(TableBuilder("output.wtr", "LULC  HRU       GIS  SUB  MGT  MON   AREAkm2", 10)
                       .label("LULC", 4)
                       .label("HRU", 5)
                       .skip(1)
                       .label("GIS", 9)
                       .skip(1)
                       .label("SUB", 4)
                       .skip(1)
                       .label("MGT", 4)
                       .skip(1)
                       .label("MON", 4)
                       .label("AREAkm2", 10, "km2")
                       .values(o.impoundment_column_names, 10)
                       .done());
  return tables;
}

std::string result_column_tables_markdown() {
  std::string text;
  for (const ResultColumnTable& table : result_column_tables()) {
    text += "### \"";
    text += table.file;
    text += "\"\n\n| code | name | first | last | unit |\n|---:|---|---:|---:|---|\n";
    // Restarts for each table and advances on value columns alone, so it equals the slot in the
    // name table; leading fields get an empty code cell.
    int code = 0;
    for (const ResultColumn& c : table.columns) {
      text += "| ";
      if (!c.labelled) text += std::to_string(++code);
      text += " | " + (c.name.empty() ? std::string("(blank)") : c.name) + " | " +
              std::to_string(c.first) + " | " + std::to_string(c.last) + " | " + c.unit + " |\n";
    }
    text += '\n';
  }
  return text;
}

}  // namespace velk
