// The column tables of docs/outputs.md are the ones the program prints from
// its own column-name tables: the section between the two markers must be
// exactly what result_column_tables_markdown() gives. Run the test with
// VELK_WRITE_DOCS=1 to rewrite that section after a column change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "output/column_tables.h"

namespace velk {
namespace {

constexpr std::string_view begin_marker = "<!-- column tables: begin -->\n";
constexpr std::string_view end_marker = "<!-- column tables: end -->\n";

std::filesystem::path manual_page() {
  return std::filesystem::path(VELK_SOURCE_DIR) / "docs" / "outputs.md";
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ResultColumnTables, ManualPageHoldsTheTablesTheProgramPrints) {
  const std::string page = read_all(manual_page());
  const std::size_t begin = page.find(begin_marker);
  const std::size_t end = page.find(end_marker);
  ASSERT_NE(begin, std::string::npos) << manual_page() << " lacks " << begin_marker;
  ASSERT_NE(end, std::string::npos) << manual_page() << " lacks " << end_marker;
  ASSERT_LT(begin, end);
  const std::size_t from = begin + begin_marker.size();
  const std::string held = page.substr(from, end - from);
  const std::string printed = "\n" + result_column_tables_markdown();
  if (held != printed && std::getenv("VELK_WRITE_DOCS") != nullptr) {
    std::ofstream(manual_page(), std::ios::binary)
        << page.substr(0, from) << printed << page.substr(end);
    GTEST_SKIP() << "rewrote the column tables of " << manual_page();
  }
  if (held == printed) return;
  std::istringstream a(held), b(printed);
  std::string la, lb;
  int line = 0;
  while (true) {
    ++line;
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) break;
    if (!more_a || !more_b || la != lb) {
      FAIL() << "docs/outputs.md differs from the printed tables at line " << line
             << " of the section:\n  page:    " << (more_a ? la : "(end)")
             << "\n  printed: " << (more_b ? lb : "(end)")
             << "\nrun this test with VELK_WRITE_DOCS=1 to rewrite the section";
    }
  }
}

TEST(ResultColumnTables, FieldsFollowOneAnotherWithTheBlanksOfTheRowForms) {
  // Where a row form puts 1X before a value (the HRU positions 67 and 68,
  // the subbasin position 19), the value starts one column later.
  for (const ResultColumnTable& t : result_column_tables()) {
    int previous_last = 0;
    for (const ResultColumn& c : t.columns) {
      EXPECT_GT(c.first, previous_last) << t.file << " " << c.name;
      EXPECT_LE(c.first, previous_last + 2) << t.file << " " << c.name;
      previous_last = c.last;
    }
  }
  const auto tables = result_column_tables();
  // output.hru: 44 leading characters, 84 values of 10 and two blanks.
  EXPECT_EQ(tables[0].columns.back().last, 44 + 84 * 10 + 2);
  // output.sub: 35 + 27 x 10 + 1; output.rch: 37 + 58 x 12; output.rsv:
  // 19 + 41 x 12; output.wtr: 44 + 40 x 10.
  EXPECT_EQ(tables[1].columns.back().last, 306);
  EXPECT_EQ(tables[2].columns.back().last, 733);
  EXPECT_EQ(tables[3].columns.back().last, 511);
  EXPECT_EQ(tables[4].columns.back().last, 444);
}

}  // namespace
}  // namespace velk
