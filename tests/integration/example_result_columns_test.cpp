// The column tables of the manual hold where the example run actually writes
// each heading and each value: every column name stands at its place in the
// column line, and in every row every value field holds one number, so a
// table that slipped by a column would cut numbers apart or join them. The
// example is run as it is (monthly rows) and with daily rows, with the julian
// day and with calendar dates, which move every field after the date.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "output/column_tables.h"
#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Lines of "file.cio" that the cases change.
constexpr int years_line = 8;
constexpr int print_frequency_line = 59;
constexpr int calendar_dates_line = 85;
// The column line follows the banner block: "1", the banner, an empty line,
// the three title lines and two empty lines.
constexpr std::size_t column_line_index = 8;
// Calendar dates ("MO DA YR" with their blanks) take 7 columns more than the
// julian day in the HRU, subbasin and reach rows, and 6 more in the heading
// of the column line, whose names then stand one column left of their values.
constexpr int dated_shift = 7;
constexpr int dated_heading_shift = 6;
// The daily reservoir rows end with the calendar year (1X,I4).
constexpr int reservoir_year_width = 5;

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Whether the text is one number with nothing else but leading blanks. An
// exponent of three digits is written without its letter ("0.3456-133").
bool is_one_number(std::string_view field) {
  const std::string text = trimmed(field);
  if (text.empty() || field.back() == ' ') return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  const char* stop = text.c_str() + text.size();
  if (end != stop && end > text.c_str() && (*end == '+' || *end == '-') && stop - end == 4) {
    for (const char* d = end + 1; d < stop; ++d) {
      if (!std::isdigit(static_cast<unsigned char>(*d))) return false;
    }
    return true;
  }
  return end == stop;
}

enum class Rows { monthly, daily, dated };

struct Case {
  const char* name;
  Rows rows;
  int years;
};

bool takes_dates(std::string_view file) {
  return file == "output.hru" || file == "output.sub" || file == "output.rch";
}

// Checks the column line and every row of one file against its table.
void check_file(const fs::path& dir, const ResultColumnTable& table, Rows rows) {
  SCOPED_TRACE(std::string(table.file));
  const std::vector<std::string> lines = testing::read_lines(dir / std::string(table.file));
  ASSERT_GT(lines.size(), column_line_index);
  const bool dated = rows == Rows::dated && takes_dates(table.file);
  const int shift = dated ? dated_shift : 0;
  const bool trailing_year = rows != Rows::monthly && table.file == "output.rsv";
  const std::string& heading = lines[column_line_index];

  // The names side by side after the heading text, each name_width wide.
  if (!dated) {
    EXPECT_TRUE(heading.starts_with(table.heading)) << heading.substr(0, 60);
  }
  std::size_t name_at = table.heading.size() + (dated ? dated_heading_shift : 0);
  for (const ResultColumn& c : table.columns) {
    if (c.labelled) continue;
    ASSERT_LE(name_at + table.name_width, heading.size()) << c.name;
    EXPECT_EQ(trimmed(heading.substr(name_at, table.name_width)), c.name);
    name_at += table.name_width;
  }
  EXPECT_EQ(name_at, heading.size());

  const int row_length =
      table.columns.back().last + shift + (trailing_year ? reservoir_year_width : 0);
  std::set<std::string> times;
  int count = 0;
  for (std::size_t r = column_line_index + 1; r < lines.size(); ++r) {
    const std::string_view row = lines[r];
    if (row.empty()) continue;
    ++count;
    ASSERT_EQ(static_cast<int>(row.size()), row_length) << "row " << r + 1;
    bool after_time = false;
    for (const ResultColumn& c : table.columns) {
      const int moved = after_time ? shift : 0;
      const std::string_view field = row.substr(c.first - 1 + moved, c.last - c.first + 1);
      if (c.name == "MON") {
        after_time = true;
        if (dated) {
          // Month, day and year in the 4 + 7 columns from MON's first one.
          std::istringstream date{std::string(row.substr(c.first - 1, 4 + dated_shift))};
          int month = 0, day = 0, year = 0;
          date >> month >> day >> year;
          ASSERT_TRUE(date && month >= 1 && month <= 12 && day >= 1 && day <= 31)
              << "row " << r + 1 << ": '" << row.substr(c.first - 1, 4 + dated_shift) << "'";
          times.insert(std::to_string(year));
          continue;
        }
      }
      if (c.name == "LULC" || c.name.starts_with('"') || c.name == "GIS") {
        EXPECT_NE(trimmed(field), "") << "row " << r + 1 << " " << c.name;
        continue;
      }
      ASSERT_TRUE(is_one_number(field))
          << "row " << r + 1 << " column " << c.name << ": '" << field << "'";
      if (c.name == "MON") times.insert(trimmed(field));
    }
    if (trailing_year) {
      EXPECT_EQ(trimmed(row.substr(row.size() - reservoir_year_width)), "2002") << "row " << r + 1;
    }
  }
  EXPECT_GT(count, 0);

  switch (rows) {
    case Rows::monthly:
      // The months, the printed years and, in every file but the
      // reservoirs', the average row's number of years (9.0).
      for (int month = 1; month <= 12; ++month) EXPECT_TRUE(times.contains(std::to_string(month)));
      for (int year = 2002; year <= 2010; ++year) EXPECT_TRUE(times.contains(std::to_string(year)));
      EXPECT_EQ(times.contains("9.0"), table.file != "output.rsv");
      break;
    case Rows::daily:
      // Every julian day of the printed year 2002, and nothing else.
      EXPECT_EQ(times.size(), 365u);
      EXPECT_TRUE(times.contains("1") && times.contains("365"));
      break;
    case Rows::dated:
      if (dated) {
        EXPECT_EQ(times, std::set<std::string>{"2002"});
      } else {
        EXPECT_EQ(times.size(), 365u);
      }
      break;
  }
}

TEST(ExampleResultColumns, HeadingsAndValuesStandWhereTheManualSays) {
  const Case cases[] = {
      {"monthly rows, every column", Rows::monthly, 10},
      {"daily rows with the julian day", Rows::daily, 2},
      {"daily rows with calendar dates", Rows::dated, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDir dir;
    fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    testing::apply(dir, {"file.cio", years_line, std::to_string(c.years) + " | years"});
    if (c.rows != Rows::monthly) {
      testing::apply(dir, {"file.cio", print_frequency_line, "1 | daily rows"});
    }
    if (c.rows == Rows::dated) {
      testing::apply(dir, {"file.cio", calendar_dates_line, "1 | calendar dates"});
    }
    const testing::RunResult run = testing::run_velk_in(dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (const ResultColumnTable& table : result_column_tables()) {
      check_file(dir.path(), table, c.rows);
    }
  }
}

}  // namespace
}  // namespace velk
