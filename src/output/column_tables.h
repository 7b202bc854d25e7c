// The column tables of the tabular result files as the user's manual prints
// them: where each field of a row sits when every column is printed, taken
// from the column-name tables the writers print their headings from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velk {

struct ResultColumn {
  std::string name;       // the heading text without its blanks
  int first = 0;          // first character of the field in a row, from 1
  int last = 0;           // last character of the field
  std::string unit;       // "-" for a number without a unit
  bool labelled = false;  // a leading field (label, number, time, area)
};

struct ResultColumnTable {
  std::string_view file;
  std::string_view heading;  // the text that opens the column line
  int name_width = 0;        // width of each column name in the column line
  std::vector<ResultColumn> columns;
};

// The tables of "output.hru", "output.sub", "output.rch", "output.rsv" and
// "output.wtr" with day-of-year or monthly rows and every column printed.
std::vector<ResultColumnTable> result_column_tables();

// The tables as Markdown, one section per file.
std::string result_column_tables_markdown();

}  // namespace velk
