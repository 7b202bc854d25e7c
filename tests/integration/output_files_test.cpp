// The result files of whole runs of the program: headers before the run and
// the rows each print code asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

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

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Watershed lines: a time field then 19 values, 158 characters.
int watershed_line_count(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) {
    n += l.size() == 158 && l[4] >= '0' && l[4] <= '9' ? 1 : 0;
  }
  return n;
}

// Replaces the value at the start of the "file.cio" line that names `item`.
void set_cio_value(const testing::ScratchDir& dir, const std::string& item, int value) {
  std::string text = dir.read("file.cio");
  const std::size_t at = text.find("| " + item);
  ASSERT_NE(at, std::string::npos) << item;
  const std::size_t start = text.rfind('\n', at) + 1;
  std::string field = std::to_string(value);
  field = std::string(16 - field.size(), ' ') + field + "    ";
  text.replace(start, at - start, field);
  dir.write("file.cio", text);
}

// The banner line with the run date and time (from column 105) masked.
std::string masked_banner(const std::string& line) {
  return line.substr(0, 104);
}

TEST(OutputFiles, ExampleWatershedWritesEveryMonthAndYear) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;

  // Ten years, the first without output; print code 0: 12 month lines and
  // a year line in each printed year.
  const std::vector<std::string> std_lines = lines_of(dir.read("output.std"));
  EXPECT_EQ(count_prefix(std_lines, "Annual Summary for Watershed in year "), 10);
  EXPECT_EQ(watershed_line_count(std_lines), 9 * 13);
  // Each year line's precipitation is the sum of its month lines (to the
  // rounding of the printed values).
  double months = 0;
  int years = 0;
  for (const std::string& l : std_lines) {
    if (l.size() != 158 || l[4] < '0' || l[4] > '9') continue;
    const double precip = std::atof(l.substr(5, 8).c_str());
    if (std::atoi(l.substr(0, 5).c_str()) > 12) {
      EXPECT_NEAR(precip, months, 12 * 0.005) << l;
      months = 0;
      ++years;
    } else {
      months += precip;
    }
  }
  EXPECT_EQ(years, 9);
  EXPECT_EQ(std_lines[0], "1");
  EXPECT_EQ(std_lines[6], "         Number of years in run:   10");
  EXPECT_EQ(std_lines[7], "         Area of watershed:      110.000 km2");

  // Nine HRUs and three reaches, each with 9 x 12 monthly rows, 9 annual
  // rows and one average-annual row over the 9 printed years.
  const std::vector<std::string> hru = lines_of(dir.read("output.hru"));
  ASSERT_GT(hru.size(), 9u);
  EXPECT_EQ(masked_banner(hru[1]), masked_banner(std_lines[1]));
  EXPECT_EQ(hru[8].substr(0, 54), "LULC  HRU       GIS  SUB  MGT  MON   AREAkm2  PRECIPmm");
  EXPECT_EQ(hru.size(), 9u + 9 * 118);
  for (std::size_t k = 9; k < hru.size(); ++k) EXPECT_EQ(hru[k].size(), 886u) << k;
  EXPECT_EQ(hru.back().substr(4, 5), "    9");
  EXPECT_EQ(hru.back().substr(30, 4), " 9.0");
  const std::vector<std::string> rch = lines_of(dir.read("output.rch"));
  EXPECT_EQ(count_prefix(rch, "REACH "), 3 * 118);

  // Three subbasins with the same periods on "output.sub", in subbasin
  // order: the months of each printed year, its year, and the run.
  const std::vector<std::string> sub = lines_of(dir.read("output.sub"));
  ASSERT_EQ(count_prefix(sub, "BIGSUB"), 3 * 118);
  ASSERT_EQ(sub.size(), 9u + 3 * 118);
  std::size_t k = 9;
  for (int year = 2002; year <= 2010; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int n = 1; n <= 3; ++n, ++k) {
        EXPECT_EQ(sub[k].substr(6, 5), "    " + std::to_string(n)) << k;
        EXPECT_EQ(std::atoi(sub[k].substr(21, 4).c_str()), month) << k;
      }
    }
    for (int n = 1; n <= 3; ++n, ++k) {
      EXPECT_EQ(sub[k].substr(6, 5), "    " + std::to_string(n)) << k;
      EXPECT_EQ(sub[k].substr(21, 4), std::to_string(year)) << k;
    }
  }
  for (int n = 1; n <= 3; ++n, ++k) EXPECT_EQ(sub[k].substr(21, 4), " 9.0") << k;
  for (std::size_t row = 9; row < sub.size(); ++row) EXPECT_EQ(sub[row].size(), 306u) << row;
  // The rows of the first printed month follow in HRU and reach order.
  EXPECT_EQ(hru[9].substr(4, 6), "    1 ");
  EXPECT_EQ(hru[17].substr(4, 6), "    9 ");
  EXPECT_EQ(rch[9].substr(0, 25), "REACH    1        1     1");
  EXPECT_EQ(rch[9 + 3 * 12].substr(0, 25), "REACH    1        1  2002");

  // "input.std" opens with the general section.
  const std::vector<std::string> input = lines_of(dir.read("input.std"));
  EXPECT_NE(std::find(input.begin(), input.end(), "         Precipitation data used in run:"),
            input.end());
}

TEST(OutputFiles, DailyRowsInCalendarForm) {
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  set_cio_value(dir, "print_frequency", 1);
  set_cio_value(dir, "calendar_dates", 1);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // One year of days, months and the year on the watershed file.
  EXPECT_EQ(watershed_line_count(lines_of(dir.read("output.std"))), 365 + 12 + 1);
  const std::vector<std::string> rch = lines_of(dir.read("output.rch"));
  EXPECT_EQ(rch[8].substr(0, 43), "       RCH      GIS  MO DA   YR     AREAkm2");
  ASSERT_EQ(count_prefix(rch, "REACH "), 365);
  EXPECT_EQ(rch[9].substr(19, 13), "   1  1 2001 ");
  EXPECT_EQ(rch[9 + 59].substr(19, 13), "   3  1 2001 ");
  const std::vector<std::string> hru = lines_of(dir.read("output.hru"));
  EXPECT_EQ(hru[8].substr(0, 50), "LULC  HRU       GIS  SUB  MGT MO DA   YR   AREAkm2");
  // The land phase writes one calendar-date row of 893 characters a day.
  int rows = 0;
  for (const std::string& l : hru) rows += l.size() == 893;
  EXPECT_EQ(rows, 365);
  EXPECT_EQ(hru[9].substr(30, 11), " 1  1 2001 ");
  // One subbasin row a day in calendar form, and under print code 1 no
  // month, year or run rows.
  const std::vector<std::string> sub = lines_of(dir.read("output.sub"));
  ASSERT_EQ(count_prefix(sub, "BIGSUB"), 365);
  EXPECT_EQ(sub[9].substr(0, 32), "BIGSUB    1        1  1  1 2001 ");
  EXPECT_EQ(sub.back().substr(0, 32), "BIGSUB    1        1 12 31 2001 ");
}

TEST(OutputFiles, TwoRunModeWritesTheSecondRunFiles) {
  testing::ScratchDir dir;
  testing::copy_fixture("two_runs", dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // Two years a run, print code 0: the first run on "output.std", the
  // second on "output2.std"; both headed before the first run.
  const std::vector<std::string> first = lines_of(dir.read("output.std"));
  const std::vector<std::string> second = lines_of(dir.read("output2.std"));
  EXPECT_EQ(watershed_line_count(first), 2 * 13);
  EXPECT_EQ(watershed_line_count(second), 2 * 13);
  EXPECT_EQ(second[6].substr(0, 33), "         Number of years in run: ");
  // Reach rows of both runs go to "output2.rch"; "output.rch" keeps its header.
  // Each run ends with its average-annual row.
  EXPECT_EQ(count_prefix(lines_of(dir.read("output2.rch")), "REACH "), 2 * (2 * 13 + 1));
  EXPECT_EQ(count_prefix(lines_of(dir.read("output.rch")), "REACH "), 0);
  // HRU rows of both runs, the monthly ones of the second run included.
  int hru_rows = 0;
  for (const std::string& l : lines_of(dir.read("output2.hru"))) hru_rows += l.size() == 886;
  EXPECT_EQ(hru_rows, 2 * (2 * 13 + 1));
  EXPECT_EQ(lines_of(dir.read("output.hru")).size(), 9u);
}

}  // namespace
}  // namespace velk
