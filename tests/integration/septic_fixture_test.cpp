// A run with one septic system: its biozone writes a row per active day to
// "septic.out" and the run ends with the first-failure table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SepticFixture, TheBiozoneWritesItsDailyRowsWithoutNaN) {
  testing::ScratchDir dir;
  testing::copy_fixture("septic", dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(dir.read("septic.out"));
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 15), "  HRU YEAR  DAY");
  // Rows: HRU, year and day in 5 columns each, then 14 values 15 wide.
  int rows = 0;
  int last_day = 0;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.rfind("    1 2001", 0) != 0) break;
    ++rows;
    EXPECT_EQ(line.size(), 15u + 14 * 15) << "line " << k + 1;
    EXPECT_EQ(line.find_first_of("*Nn"), std::string::npos) << "line " << k + 1 << ": " << line;
    const int day = std::stoi(line.substr(10, 5));
    EXPECT_GT(day, last_day) << "line " << k + 1;
    last_day = day;
  }
  // One row at most per day of the year, on the days the biozone is not frozen.
  EXPECT_GT(rows, 0);
  EXPECT_LE(rows, 365);
  const std::string text = dir.read("septic.out");
  EXPECT_NE(text.find("Year the first failure occurred"), std::string::npos);
  EXPECT_NE(text.find("    1 No Fail"), std::string::npos);
  EXPECT_EQ(dir.read("output.std").find("NaN"), std::string::npos);
}

}  // namespace
}  // namespace velk
