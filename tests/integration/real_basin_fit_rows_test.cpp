// bench/real_basin_fit.py reads the reach rows of "output.rch" by column
// positions (the values touch) and dates them from the first printed year:
// the first year of "file.cio" (line 9) plus the years not printed (line 60),
// with FLOW_OUTcms where the reach print list (line 65) puts it. Checked on a
// hand-written run directory, so it needs neither the catchment's data nor a
// run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;

std::string python_interpreter() {
#ifdef VELK_PYTHON
  const std::string configured = VELK_PYTHON;
#else
  const std::string configured;
#endif
  for (const std::string& python : {configured, std::string("python3")}) {
    if (python.empty()) continue;
    if (std::system(("'" + python + "' -c '' >/dev/null 2>&1").c_str()) == 0) return python;
  }
  return "";
}

// A "file.cio" of 85 lines of which the script reads 8, 9, 60, 65 and 85.
std::string master_file(int years, int first_year, int skip, const std::string& reach_list) {
  std::string text;
  for (int line = 1; line <= 85; ++line) {
    if (line == 3) {
      text += "fit rows\n";
    } else if (line == 8) {
      text += "               " + std::to_string(years) + "    | simulation_years\n";
    } else if (line == 9) {
      text += "            " + std::to_string(first_year) + "    | first calendar year\n";
    } else if (line == 60) {
      text += "               " + std::to_string(skip) + "    | skip_years\n";
    } else if (line == 65) {
      text += reach_list + "\n";
    } else if (line == 85) {
      text += "               0    | calendar_dates\n";
    } else {
      text += "               0\n";
    }
  }
  return text;
}

struct Row {
  int reach;
  int mon;
  double flow_out;
};

// Rows as VELK writes them: "REACH", RCH in 7-10, GIS in 12-19, MON in 21-25,
// AREAkm2 in 26-37, then the values of `codes` in 12 columns each. Every
// value but FLOW_OUTcms (code 2) is 0.9999E+01 written to the full width, so
// that the fields touch.
std::string reach_rows(const std::vector<int>& codes, const std::vector<Row>& rows) {
  std::string text = "header lines the script passes over\n\n";
  for (const Row& r : rows) {
    char head[64];
    std::snprintf(head, sizeof head, "REACH%4d %8d %5d%12.4E", r.reach, 0, r.mon, 100.0);
    std::string line = head;
    for (int code : codes) {
      char value[16];
      if (code == 2) {
        std::snprintf(value, sizeof value, "%12.4E", r.flow_out);
      } else {
        std::snprintf(value, sizeof value, "%s", "0.999900E+01");
      }
      line += value;
    }
    text += line + "\n";
  }
  return text;
}

struct FitRowsCase {
  const char* name;
  int years, first_year, skip;
  std::string reach_list;
  std::vector<int> printed_codes;
  std::string expected;  // "date flow" lines of reach 1
};

void PrintTo(const FitRowsCase& c, std::ostream* os) {
  *os << c.name;
}

class FitScriptRows : public ::testing::TestWithParam<FitRowsCase> {};

// Days 364 and 365 of the first printed year, its year row (MON = the year)
// and day 1 of the next, for reaches 1 and 2. 2002 and 2003 have 365 days:
// day 364 is 30 December.
TEST_P(FitScriptRows, AreDatedFromTheFirstPrintedYear) {
  const FitRowsCase& c = GetParam();
  const std::string python = python_interpreter();
  if (python.empty()) GTEST_SKIP() << "no python3: bench/real_basin_fit.py is not checked";
  ScratchDir dir;
  dir.write("file.cio", master_file(c.years, c.first_year, c.skip, c.reach_list));
  const int printed = c.first_year + std::min(c.skip, c.years - 1);
  dir.write("output.rch", reach_rows(c.printed_codes, {{1, 364, 1.5},
                                                       {2, 364, 7.0},
                                                       {1, 365, 2.5},
                                                       {2, 365, 7.0},
                                                       {1, printed, 2.0},
                                                       {1, 1, 3.5},
                                                       {2, 1, 7.0}}));
  const std::string script =
      "import sys; sys.path.insert(0, '" VELK_SOURCE_DIR
      "/bench'); import real_basin_fit as f; "
      "d = sys.argv[1]; "
      "rows = f.read_simulated(d, 1, f.read_first_printed_year(d), f.read_flow_out_columns(d)); "
      "print(''.join(f'{k} {v}\\n' for k, v in sorted(rows.items())), end='')";
  const std::string out = (dir.path() / "rows.out").string();
  const std::string command =
      "'" + python + "' -c \"" + script + "\" '" + dir.path().string() + "' >'" + out + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("rows.out");
  EXPECT_EQ(dir.read("rows.out"), c.expected);
}

std::vector<int> every_code() {
  std::vector<int> codes;
  for (int code = 1; code <= 58; ++code) codes.push_back(code);
  return codes;
}

INSTANTIATE_TEST_SUITE_P(Cases, FitScriptRows,
                         ::testing::Values(
                             // Every column printed: FLOW_OUTcms in 50-61; one year not printed.
                             FitRowsCase{"EveryColumnSkipOne", 3, 2001, 1, "   0   0   0",
                                         every_code(),
                                         "2002-12-30 1.5\n2002-12-31 2.5\n2003-01-01 3.5\n"},
                             // A print list of EVAPcms, TLOSScms, FLOW_OUTcms: FLOW_OUTcms third,
                             // in 62-73.
                             FitRowsCase{"PrintListSkipOne",
                                         3,
                                         2001,
                                         1,
                                         "   3   4   2   0",
                                         {3, 4, 2},
                                         "2002-12-30 1.5\n2002-12-31 2.5\n2003-01-01 3.5\n"},
                             // A skip of 5 in a 3-year run prints the last year only: 2001 + 2.
                             FitRowsCase{"SkipBeyondTheRun",
                                         3,
                                         2001,
                                         5,
                                         "   2   0",
                                         {2},
                                         "2003-12-30 1.5\n2003-12-31 2.5\n2004-01-01 3.5\n"},
                             FitRowsCase{"NoSkip",
                                         3,
                                         2001,
                                         0,
                                         "   2   0",
                                         {2},
                                         "2001-12-30 1.5\n2001-12-31 2.5\n2002-01-01 3.5\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
