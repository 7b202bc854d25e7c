// The column tables of the manual hold where the example run actually writes
// each heading and each value: every column name stands at its place in the
// column line, and in every row every value field holds one number, so a
// table that slipped by a column would cut numbers apart or join them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "output/column_tables.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of_file(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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

TEST(ExampleResultColumns, HeadingsAndValuesStandWhereTheManualSays) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const testing::RunResult run = testing::run_velk_in(dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;

  for (const ResultColumnTable& table : result_column_tables()) {
    SCOPED_TRACE(std::string(table.file));
    const std::vector<std::string> lines = lines_of_file(dir / std::string(table.file));
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].starts_with(table.heading)) ++at;
    ASSERT_LT(at, lines.size()) << "no column line";
    const std::string& heading = lines[at];

    // The names side by side after the heading text, each name_width wide.
    std::size_t name_at = table.heading.size();
    for (const ResultColumn& c : table.columns) {
      if (c.labelled) continue;
      ASSERT_LE(name_at + table.name_width, heading.size()) << c.name;
      EXPECT_EQ(trimmed(heading.substr(name_at, table.name_width)), c.name);
      name_at += table.name_width;
    }
    EXPECT_EQ(name_at, heading.size());

    const int row_length = table.columns.back().last;
    std::set<std::string> times;
    int rows = 0;
    for (std::size_t r = at + 1; r < lines.size(); ++r) {
      const std::string& row = lines[r];
      if (row.empty()) continue;
      ++rows;
      ASSERT_EQ(static_cast<int>(row.size()), row_length) << "row " << r + 1;
      for (const ResultColumn& c : table.columns) {
        const std::string_view field =
            std::string_view(row).substr(c.first - 1, c.last - c.first + 1);
        if (c.name == "LULC" || c.name.starts_with('"') || c.name == "GIS") {
          EXPECT_NE(trimmed(field), "") << "row " << r + 1 << " " << c.name;
          continue;
        }
        ASSERT_TRUE(is_one_number(field))
            << "row " << r + 1 << " column " << c.name << ": '" << field << "'";
        if (c.name == "MON") times.insert(trimmed(field));
      }
    }
    EXPECT_GT(rows, 0);
    // Monthly printing: the months, the printed years and, in every file
    // but the reservoirs', the average row's number of years (9.0).
    for (int month = 1; month <= 12; ++month) EXPECT_TRUE(times.contains(std::to_string(month)));
    for (int year = 2002; year <= 2010; ++year) EXPECT_TRUE(times.contains(std::to_string(year)));
    EXPECT_EQ(times.contains("9.0"), table.file != "output.rsv");
  }
}

}  // namespace
}  // namespace velk
