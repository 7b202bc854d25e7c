// Mistakes a user makes with a watershed directory or the command line: each
// is refused before anything is simulated, and no input file is changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::ScratchDir;

void copy_example(const ScratchDir& dir) {
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Renames an input file of the example and names it so on the line that
// named it.
struct RenamedInput {
  const char* name;
  std::string from, to;
  testing::LineEdit edit;
  std::string error;
};

void PrintTo(const RenamedInput& c, std::ostream* os) {
  *os << c.name;
}

class InputNamedAsResult : public ::testing::TestWithParam<RenamedInput> {};

// An input that bears the name of a result file is refused at the line that
// named it, and the run changes no file: the input keeps its bytes and no
// result file is written, whether the input is read before the result files
// are known ("file.cio" names the basin file) or after (a subbasin file).
TEST_P(InputNamedAsResult, IsRefusedWithItsBytesUnchanged) {
  const RenamedInput& c = GetParam();
  ScratchDir dir;
  copy_example(dir);
  fs::rename(dir / c.from, dir / c.to);
  testing::apply(dir, c.edit);
  const std::string bytes = dir.read(c.to);
  ASSERT_FALSE(bytes.empty());

  const RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, c.error + "\n");
  EXPECT_EQ(dir.read(c.to), bytes) << c.to << " was changed by the refused run";
  for (const char* result : {"output.std", "output.rch", "input.std", "hyd.out", "fin.fin"}) {
    if (c.to != result) {
      EXPECT_FALSE(dir.exists(result)) << result;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Example, InputNamedAsResult,
    ::testing::Values(
        RenamedInput{"SubbasinFileSubDat",
                     "s1.sub",
                     "sub.dat",
                     {"fig.fig", 2, "          sub.dat"},
                     "velk: error: fig.fig line 2: file 'sub.dat' is an output file of this run "
                     "and cannot be read"},
        RenamedInput{"BasinFileOutputStd",
                     "basin.bsn",
                     "output.std",
                     {"file.cio", 47, "output.std       | basin parameter file"},
                     "velk: error: file.cio line 47: file 'output.std' is an output file of this "
                     "run and cannot be read"},
        RenamedInput{"ReachFileHydOut",
                     "r1.rte",
                     "hyd.out",
                     {"fig.fig", 8, "          hyd.out      r1.swq"},
                     "velk: error: fig.fig line 8: file 'hyd.out' is an output file of this run "
                     "and cannot be read"},
        // The names of "file.cio" and of an HRU line, whether or not the run
        // writes that result: each is refused where it is named, before the
        // file is read as an input.
        RenamedInput{"RoutingFileHydOut",
                     "fig.fig",
                     "hyd.out",
                     {"file.cio", 7, "hyd.out          | routing configuration"},
                     "velk: error: file.cio line 7: file 'hyd.out' is an output file of this run "
                     "and cannot be read"},
        RenamedInput{"PrecipitationFileOutputRch",
                     "pcp1.pcp",
                     "output.rch",
                     {"file.cio", 35, "output.rch"},
                     "velk: error: file.cio line 35: file 'output.rch' is an output file of this "
                     "run and cannot be read"},
        RenamedInput{"TemperatureFileSubDat",
                     "tmp1.tmp",
                     "sub.dat",
                     {"file.cio", 39, "sub.dat"},
                     "velk: error: file.cio line 39: file 'sub.dat' is an output file of this run "
                     "and cannot be read"},
        RenamedInput{"PlantDatabaseOutputSub",
                     "plant.dat",
                     "output.sub",
                     {"file.cio", 49, "output.sub       | plant database"},
                     "velk: error: file.cio line 49: file 'output.sub' is an output file of this "
                     "run and cannot be read"},
        RenamedInput{"SoilColumnOutputStd",
                     "siltloam.sol",
                     "output.std",
                     {"s1.sub", 62,
                      "s1h1.hru     s1h1.mgt     output.std   crop.chm     s1.gw        s1h1.ops"},
                     "velk: error: s1.sub line 62: file 'output.std' is an output file of this "
                     "run and cannot be read"}),
    [](const ::testing::TestParamInfo<RenamedInput>& info) { return info.param.name; });

// A missing file the run cannot do without gives one error, at the line that
// named it, and no warning; a missing optional file gives its warning and the
// run goes on.
struct MissingInput {
  const char* name;
  std::vector<std::string> removed;
  int exit_status;
  std::string err;
};

void PrintTo(const MissingInput& c, std::ostream* os) {
  *os << c.name;
}

class MissingFile : public ::testing::TestWithParam<MissingInput> {};

TEST_P(MissingFile, GivesOneMessage) {
  const MissingInput& c = GetParam();
  ScratchDir dir;
  copy_example(dir);
  for (const std::string& name : c.removed) fs::remove(dir / name);
  const RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, c.exit_status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(dir.exists("fin.fin"), c.exit_status == 0);
}

const char* const optional_chm_warning =
    "velk: warning: crop.chm is missing (named in s1.sub line 62); read as an empty file\n";

INSTANTIATE_TEST_SUITE_P(
    Example, MissingFile,
    ::testing::Values(
        // "file.cio": line 7 names the routing file, line 35 the precipitation
        // file, line 39 the temperature file, line 47 the basin file.
        MissingInput{"RoutingFile",
                     {"fig.fig"},
                     2,
                     "velk: error: file.cio line 7: fig.fig does not exist\n"},
        MissingInput{"PrecipitationFile",
                     {"pcp1.pcp"},
                     2,
                     "velk: error: file.cio line 35: pcp1.pcp does not exist\n"},
        MissingInput{"TemperatureFile",
                     {"tmp1.tmp"},
                     2,
                     "velk: error: file.cio line 39: tmp1.tmp does not exist\n"},
        MissingInput{"BasinFile",
                     {"basin.bsn"},
                     2,
                     "velk: error: file.cio line 47: basin.bsn does not exist\n"},
        // The routing file names reach 1's file on line 8, subbasin 1's on line
        // 2; the subbasin file names its HRUs' files on lines 62 to 64.
        MissingInput{
            "ReachFile", {"r1.rte"}, 2, "velk: error: fig.fig line 8: r1.rte does not exist\n"},
        MissingInput{
            "SubbasinFile", {"s1.sub"}, 2, "velk: error: fig.fig line 2: s1.sub does not exist\n"},
        MissingInput{
            "GroundwaterFile", {"s1.gw"}, 2, "velk: error: s1.sub line 62: s1.gw does not exist\n"},
        MissingInput{"OptionalChemistryFile", {"crop.chm"}, 0, optional_chm_warning},
        MissingInput{"OptionalAndRequired",
                     {"crop.chm", "r1.rte"},
                     2,
                     std::string(optional_chm_warning) +
                         "velk: error: fig.fig line 8: r1.rte does not exist\n"}),
    [](const ::testing::TestParamInfo<MissingInput>& info) { return info.param.name; });

// The example's weather files hold 2001-2010: 3 title lines, the elevation
// line and 3652 daily records (ten years of 365 days and the leap days of
// 2004 and 2008), 3656 lines. A period beyond them is refused before the
// first day, with the error the day's read would give.
struct ShortWeather {
  const char* name;
  std::vector<testing::LineEdit> edits;
  int kept_temperature_lines;  // 0: the file is kept whole
  std::string error;
};

void PrintTo(const ShortWeather& c, std::ostream* os) {
  *os << c.name;
}

class ShortWeatherFile : public ::testing::TestWithParam<ShortWeather> {};

TEST_P(ShortWeatherFile, IsRefusedBeforeTheFirstDay) {
  const ShortWeather& c = GetParam();
  ScratchDir dir;
  copy_example(dir);
  for (const testing::LineEdit& edit : c.edits) testing::apply(dir, edit);
  if (c.kept_temperature_lines > 0) {
    std::vector<std::string> lines = testing::read_lines(dir / "tmp1.tmp");
    ASSERT_EQ(lines.size(), 3656u);
    lines.resize(static_cast<std::size_t>(c.kept_temperature_lines));
    testing::write_lines(dir / "tmp1.tmp", lines);
  }
  const RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, c.error + "\n");
  EXPECT_EQ(r.out.find(" Executing year"), std::string::npos) << "a day was simulated:\n" << r.out;
  EXPECT_FALSE(dir.exists("output.std"));
}

INSTANTIATE_TEST_SUITE_P(
    Example, ShortWeatherFile,
    ::testing::Values(
        // Twelve years from 2001 need 2011 day 1 first, after the last record.
        ShortWeather{"TwelveYearsOnTen",
                     {{"file.cio", 8, "              12    | simulation_years"}},
                     0,
                     "velk: error: pcp1.pcp line 3656: the file ends before the record of year "
                     "2011 day 1"},
        // Ten years from 2002 end in 2011 as well.
        ShortWeather{"TenYearsFrom2002",
                     {{"file.cio", 9, "            2002    | first calendar year"}},
                     0,
                     "velk: error: pcp1.pcp line 3656: the file ends before the record of year "
                     "2011 day 1"},
        // Without its last 31 lines the temperature file ends on 30 November
        // 2010 (line 3625); 1 December of 2010, not a leap year, is day 335.
        ShortWeather{"TemperatureEndsInNovember",
                     {},
                     3625,
                     "velk: error: tmp1.tmp line 3625: the file ends before the record of year "
                     "2010 day 335"}),
    [](const ::testing::TestParamInfo<ShortWeather>& info) { return info.param.name; });

// A period whose last day is the file's last record runs: ending on day 334
// of 2010, the run needs no record after the shortened file's last line.
TEST(ShortWeatherFile, APeriodEndingWithTheFileRuns) {
  ScratchDir dir;
  copy_example(dir);
  testing::apply(dir, {"file.cio", 11, "             334    | last_day (julian day)"});
  std::vector<std::string> lines = testing::read_lines(dir / "tmp1.tmp");
  lines.resize(3625);
  testing::write_lines(dir / "tmp1.tmp", lines);
  const RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(dir.exists("fin.fin"));
}

// The year lines reach a pipe as each year starts, not at the end of the
// run: the text read up to the first year line holds no completion line.
TEST(Progress, YearLinesReachAPipeWhileTheRunGoesOn) {
  ScratchDir dir;
  copy_example(dir);
  const std::string command = "cd '" + dir.path().string() + "' && '" VELK_BINARY "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  const int fd = ::fileno(pipe);
  std::string seen;
  char chunk[4096];
  while (seen.find(" Executing year    1\n") == std::string::npos) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    seen.append(chunk, static_cast<std::size_t>(n));
  }
  EXPECT_NE(seen.find(" Executing year    1\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Execution successfully completed"), std::string::npos)
      << "the first year line came only with the end of the run:\n"
      << seen;
  for (ssize_t n = 0; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
    seen.append(chunk, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(seen.find(" Executing year   10\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Execution successfully completed"), std::string::npos) << seen;
}

// "--help" and "--version" answer and leave the directory alone; any other
// argument is refused before anything is read or written, and a completion
// marker of an earlier run stays.
TEST(Arguments, HelpAndVersionAnswerWithoutRunning) {
  ScratchDir dir;
  copy_example(dir);
  const RunResult help = testing::run_velk_with_arguments(dir.path(), "--help");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: velk", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\"file.cio\""), std::string::npos) << help.out;
  const RunResult version = testing::run_velk_with_arguments(dir.path(), "--version");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.err, "");
  // One line of the name and revision that the console banner shows.
  EXPECT_EQ(version.out, "VELK2022 Rev. 692\n");
  EXPECT_FALSE(dir.exists("output.std"));
  EXPECT_FALSE(dir.exists("fin.fin"));
}

TEST(Arguments, AnyOtherArgumentIsRefused) {
  ScratchDir dir;
  copy_example(dir);
  dir.write("fin.fin", " Execution successful\n");
  for (const std::string arguments : {"some_dir", "--help extra", "-h", "--threads 4", "''"}) {
    const RunResult r = testing::run_velk_with_arguments(dir.path(), arguments);
    EXPECT_EQ(r.exit_status, 2) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_EQ(r.err.rfind("velk: error: unexpected argument \"", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("runs in the directory that holds \"file.cio\""), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  EXPECT_FALSE(dir.exists("output.std"));
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

}  // namespace
}  // namespace velk
