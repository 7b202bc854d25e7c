// The input summary tables of "input.std" and the channel dimensions file
// "chan.deg" in whole runs of the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] == line) return k;
  }
  return lines.size();
}

const std::string t10(9, ' ');

// One subbasin of 12 km2 at 41.6 degrees and 330 m with one HRU, its 5 km
// tributary channel (slope 0.01, 4 m wide, 2 mm/h, n 0.05) and its reach
// (6 km, slope 0.004, 5 m wide, 0.8 m deep, 1 mm/h, n 0.04), routed by
// variable storage.
TEST(InputSummaryFile, TablesOfADailyAndASubDailyRun) {
  struct Case {
    const char* fixture;
    std::string rainfall_line;
  };
  const std::vector<Case> cases{
      {"minimal", "             Daily rainfall data used"},
      {"subdaily", "             Subdaily rainfall data used, summarized every  60min"},
  };
  for (const Case& c : cases) {
    testing::ScratchDir dir;
    testing::copy_fixture(c.fixture, dir.path());
    const testing::RunResult r = testing::run_velk_in(dir.path());
    ASSERT_EQ(r.exit_status, 0) << c.fixture << ": " << r.err;
    const std::vector<std::string> lines = lines_of(dir.read("input.std"));
    const std::size_t rainfall = index_of(lines, c.rainfall_line);
    ASSERT_LT(rainfall, lines.size()) << c.fixture;
    // The tables follow the general section, whose last line is the
    // in-stream nutrient line when crack flow is off.
    const std::size_t title = index_of(lines, t10 + "Subbasin Input Summary:");
    ASSERT_LT(title, lines.size()) << c.fixture;
    EXPECT_GT(title, rainfall) << c.fixture;
    EXPECT_EQ(lines[title - 2],
              "           In-stream nutrient transformations modeled using QUAL2E equations")
        << c.fixture;
    EXPECT_EQ(lines[title - 1], "") << c.fixture;
    EXPECT_EQ(lines[title + 2], t10 + "     1    41.60   330.00     1" +
                                    std::string(3 + 1 + 6, ' ') + " " + std::string(7, ' ') + " " +
                                    "  ")
        << c.fixture;
    EXPECT_EQ(lines[title + 3], "") << c.fixture;
    EXPECT_EQ(lines[title + 4], t10 + "HRU Input Summary Table 1:") << c.fixture;
    // The whole subbasin is the one HRU: 1200 ha.
    EXPECT_EQ(lines[title + 6].substr(0, 9 + 6 + 1 + 6 + 11), t10 + "     1      1    1200.00")
        << c.fixture;
    // Five HRU tables of one row each, then the channel table.
    const std::size_t channel = index_of(lines, t10 + "Tributary/Main Channel Characteristics");
    ASSERT_EQ(channel, title + 4 + 5 * 4) << c.fixture;
    EXPECT_EQ(lines[channel + 3], t10 +
                                      "     1        5.00 0.010     4.00      2.0000 0.050"
                                      "       6.00 0.004     5.00     0.80      1.0000 0.040")
        << c.fixture;

    EXPECT_EQ(lines_of(dir.read("chan.deg")), (std::vector<std::string>{
                                                  "",
                                                  " Initial Dimen Channel Dimensions ",
                                                  " Reach    Depth (m)  Width (m)  Slope (m/m)",
                                                  "     1      0.8000      5.0000      0.0040",
                                              }))
        << c.fixture;
  }
}

// Replaces the value at the start of the line of `file` that names `item`.
void set_value(const testing::ScratchDir& dir, const std::string& file, const std::string& item,
               int value) {
  std::string text = dir.read(file);
  const std::size_t at = text.find("| " + item);
  ASSERT_NE(at, std::string::npos) << item;
  const std::size_t start = text.rfind('\n', at) + 1;
  std::string field = std::to_string(value);
  field = std::string(16 - field.size(), ' ') + field + "    ";
  text.replace(start, at - start, field);
  dir.write(file, text);
}

TEST(ChannelDimensionsFile, AYearEndBlockForEveryYearOfEveryRunWithDegradationOn) {
  struct Case {
    int degradation, print_code;
    std::size_t blocks;
  };
  // Two runs of two years (2001 and 2002).
  for (const Case& c : {Case{1, 0, 4}, Case{1, 1, 4}, Case{0, 0, 0}}) {
    testing::ScratchDir dir;
    testing::copy_fixture("two_runs", dir.path());
    set_value(dir, "basin.bsn", "channel_degradation", c.degradation);
    set_value(dir, "file.cio", "print_frequency", c.print_code);
    const testing::RunResult r = testing::run_velk_in(dir.path());
    const std::string where = "degradation " + std::to_string(c.degradation) + " print code " +
                              std::to_string(c.print_code);
    ASSERT_EQ(r.exit_status, 0) << where << ": " << r.err;
    const std::vector<std::string> lines = lines_of(dir.read("chan.deg"));
    ASSERT_EQ(lines.size(), 4 + 4 * c.blocks) << where;
    EXPECT_EQ(lines[3], "     1      0.8000      5.0000      0.0040") << where;
    for (std::size_t b = 0; b < c.blocks; ++b) {
      const std::size_t at = 4 + 4 * b;
      const int year = b % 2 == 0 ? 2001 : 2002;
      EXPECT_EQ(lines[at], "") << where;
      EXPECT_EQ(lines[at + 1], " Year End " + std::to_string(year) + " Channel Dimensions ")
          << where;
      EXPECT_EQ(lines[at + 2], " Reach    Depth (m)  Width (m)  Slope (m/m)") << where;
      // The reach number in four columns, then depth, width and slope.
      const std::string& row = lines[at + 3];
      ASSERT_EQ(row.size(), 4u + 3 * 12) << where;
      EXPECT_EQ(row.substr(0, 4), "   1") << where;
      for (int k = 0; k < 3; ++k) {
        const std::string field = row.substr(4 + 12 * static_cast<std::size_t>(k), 12);
        const double v = std::atof(field.c_str());
        EXPECT_TRUE(std::isfinite(v) && v > 0 && field.find('*') == std::string::npos)
            << where << ": " << row;
      }
    }
  }
}

}  // namespace
}  // namespace velk
