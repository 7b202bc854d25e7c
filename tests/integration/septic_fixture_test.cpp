// A run with one septic system: its biozone writes a row per active day to
// "septic.out" and the run ends with the first-failure table.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/line_edits.h"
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

// The value of a "LABEL =  VALUE (KG/HA)" line of "output.std".
double summary_value(const std::string& text, const std::string& label) {
  const std::regex line(" " + label + R"( = +(-?[0-9.]+))");
  std::smatch m;
  if (!std::regex_search(text, m, line)) {
    ADD_FAILURE() << "no line " << label << " in output.std";
    return 0;
  }
  return std::stod(m[1].str());
}

struct NoEffluent {
  const char* name;
  testing::LineEdit edit;
};

void PrintTo(const NoEffluent& c, std::ostream* os) {
  *os << c.name;
}

class SepticWithoutEffluent : public ::testing::TestWithParam<NoEffluent> {};

// A septic system that releases no effluent adds no phosphorus: the soil's
// mineral P at the end is at most what it started with plus what the year
// added to it, the mineral P of the fertilizer and the P mineralized from
// humus and from fresh organic matter. (A dry biozone once leached with an
// earlier day's percolation and drove its solution P below 0, which grew
// the final mineral P to millions of kg/ha.)
TEST_P(SepticWithoutEffluent, MakesNoSoilPhosphorus) {
  testing::ScratchDir dir;
  testing::copy_fixture("septic", dir.path());
  testing::apply(dir, GetParam().edit);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::string std_text = dir.read("output.std");
  const double initial = summary_value(std_text, "INITIAL MIN P IN SOIL");
  const double fertilizer = summary_value(std_text, "MINERAL P IN FERT");
  const double humus = summary_value(std_text, "HUMUS MIN ON ACTIVE ORG P");
  const double fresh = summary_value(std_text, "MIN FROM FRESH ORG P");
  const double final_p = summary_value(std_text, "FINAL MIN P IN SOIL");
  // The printed values carry 3 decimals: 0.001 per term is rounding.
  EXPECT_LE(final_p, initial + fertilizer + humus + fresh + 0.005)
      << "initial " << initial << ", fertilizer " << fertilizer << ", humus " << humus << ", fresh "
      << fresh;
  EXPECT_GT(final_p, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Septic, SepticWithoutEffluent,
    ::testing::Values(NoEffluent{"PopulationZero", {"hru1.sep", 5, "0"}},
                      // An unreadable population leaves it at 0.
                      NoEffluent{"PopulationUnreadable", {"hru1.sep", 5, "abc"}},
                      NoEffluent{
                          "PerCapitaFlowZero",
                          {"septic.dat", 6,
                           "       0.000 200.000  70.000  60.000  48.000   0.500   0.000  11.500  "
                           "10.000   8.000"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
