// Mistakes a user makes in an input file that once gave a result without a
// word: each made on a copy of a fixture that has run once, so that the
// directory holds the results of that earlier run. A refused run ends with
// status 2 and its error, leaving every input and every earlier result as it
// was; a run that takes the mistake as the files read ends with status 0 and
// a warning naming the file, the line and what was taken, and leaves every
// input as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::read_lines;
using testing::write_lines;

// One change to a file of the copy: a line replaced, lines removed, a line
// put before another, or a line added at the end.
struct Change {
  enum Kind { replace, erase, insert, append };
  Kind kind;
  std::string file;
  int line = 0;      // replace, erase: the (first) line; insert: the line it goes before
  std::string text;  // replace, insert, append
  int count = 1;     // erase: lines removed
};

Change replace_line(std::string file, int line, std::string text) {
  return {Change::replace, std::move(file), line, std::move(text)};
}
Change erase_lines(std::string file, int first, int count) {
  return {Change::erase, std::move(file), first, "", count};
}
Change insert_line(std::string file, int before, std::string text) {
  return {Change::insert, std::move(file), before, std::move(text)};
}
Change append_line(std::string file, std::string text) {
  return {Change::append, std::move(file), 0, std::move(text)};
}

void make(const testing::ScratchDir& dir, const Change& c) {
  std::vector<std::string> lines = read_lines(dir / c.file);
  switch (c.kind) {
    case Change::replace:
      ASSERT_GE(static_cast<int>(lines.size()), c.line) << c.file;
      lines[static_cast<std::size_t>(c.line - 1)] = c.text;
      break;
    case Change::erase:
      ASSERT_GE(static_cast<int>(lines.size()), c.line + c.count - 1) << c.file;
      lines.erase(lines.begin() + (c.line - 1), lines.begin() + (c.line - 1 + c.count));
      break;
    case Change::insert:
      ASSERT_GE(static_cast<int>(lines.size()), c.line) << c.file;
      lines.insert(lines.begin() + (c.line - 1), c.text);
      break;
    case Change::append:
      lines.push_back(c.text);
      break;
  }
  write_lines(dir / c.file, lines);
}

// Every regular file of dir, by name, byte for byte.
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = testing::read_file(e.path());
  }
  return files;
}

struct Mistake {
  const char* name;
  const char* fixture;
  std::vector<Change> changes;
  int exit_status;
  std::string err;  // the whole of standard error
};

void PrintTo(const Mistake& c, std::ostream* os) {
  *os << c.name;
}

class InputMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(InputMistake, IsNamedAndChangesNoInputNorEarlierResult) {
  const Mistake& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture(c.fixture, dir.path());
  const std::map<std::string, std::string> inputs = files_of(dir.path());
  const testing::RunResult first = testing::run_velk_in(dir.path());
  ASSERT_EQ(first.exit_status, 0) << first.err;
  ASSERT_EQ(first.err, "");
  for (const Change& change : c.changes) make(dir, change);
  std::map<std::string, std::string> before = files_of(dir.path());
  before.erase("fin.fin");  // removed at the start of every run

  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, c.exit_status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(dir.exists("fin.fin"), c.exit_status == 0);
  const std::map<std::string, std::string> after = files_of(dir.path());
  for (const auto& [name, bytes] : before) {
    // A run that ends well rewrites its results; its inputs stay as they are.
    if (c.exit_status == 0 && !inputs.contains(name)) continue;
    ASSERT_TRUE(after.contains(name)) << name << " is gone";
    EXPECT_TRUE(after.at(name) == bytes) << name << " was changed";
  }
}

// The fixed-column error of a tab, as the file layer words it.
std::string tab_error(const std::string& file, int line, int column) {
  return "velk: error: " + file + " line " + std::to_string(line) + ": column " +
         std::to_string(column) +
         " holds a tab: a fixed-column line needs blanks (a tab counts as one column and shifts "
         "the fields after it)\n";
}

std::string warning(const std::string& file, int line, const std::string& what) {
  return "velk: warning: " + file + " line " + std::to_string(line) + ": " + what + "\n";
}

// The refusal of a command code below 0 at line `line` of "fig.fig".
std::string negative_code_error(int line, int code) {
  return "velk: error: fig.fig line " + std::to_string(line) + ": command code " +
         std::to_string(code) +
         " (columns 11-16) names no command: the codes are 0 (end) and 1 to 18, and a code above "
         "18 is passed over\n";
}

// The route command of "minimal" (line 4) has its code 2 in column 16; one
// column to the right, columns 11-16 are blank and read as code 0, the end.
const std::string shifted_route = "  route         2     2     1     1     0";
const std::string shifted_subbasin = "  subbasin      1     1     1     0     0              1";

INSTANTIATE_TEST_SUITE_P(
    RoutingFile, InputMistake,
    ::testing::Values(
        Mistake{"RouteShiftedOneColumn",
                "minimal",
                {replace_line("fig.fig", 4, shifted_route)},
                0,
                warning("fig.fig", 5,
                        "this command line and 1 more after it are never read: the routing "
                        "commands end at line 4, whose columns 11-16 ('      ') read as code 0 "
                        "(end)")},
        // Lines 3 (the subbasin file's name), 4, 5 and 6 are never read.
        Mistake{"SubbasinShiftedOneColumn",
                "minimal",
                {replace_line("fig.fig", 2, shifted_subbasin)},
                0,
                warning("fig.fig", 3,
                        "this command line and 3 more after it are never read: the routing "
                        "commands end at line 2, whose columns 11-16 ('      ') read as code 0 "
                        "(end)")},
        Mistake{"BlankLineBeforeTheRoute",
                "minimal",
                {replace_line("fig.fig", 4, "")},
                0,
                warning("fig.fig", 5,
                        "this command line and 1 more after it are never read: the routing "
                        "commands end at line 4, which is blank and so reads as code 0 (end)")},
        // Comments and blank lines after the end hold no command.
        Mistake{"CommentAndBlankAfterTheEnd",
                "minimal",
                {append_line("fig.fig", ""), append_line("fig.fig", "* route 2 2 1 1 0")},
                0,
                ""},
        // A code below 0 names no command. The count of the commands once
        // ended at it while the reading went on: refused where it stands.
        Mistake{"NegativeCodeInPlaceOfTheRoute",
                "minimal",
                {replace_line("fig.fig", 4, " route        -2     2     1     1     0")},
                2,
                negative_code_error(4, -2)},
        // The reader takes the end of the file for the end line; the count
        // of the commands needs the line.
        Mistake{"EndLineMissing",
                "minimal",
                {erase_lines("fig.fig", 6, 1)},
                2,
                "velk: error: fig.fig line 6: unexpected end of file; expected a line (the "
                "routing commands end at a command line of code 0, which the file must hold)\n"},
        // Once run as if the end line closed the commands.
        Mistake{"NegativeCodeOnTheEndLine",
                "minimal",
                {replace_line("fig.fig", 6, " finish       -1     0     0     0     0")},
                2,
                negative_code_error(6, -1)}));

INSTANTIATE_TEST_SUITE_P(
    Tabs, InputMistake,
    ::testing::Values(
        // "  4 10<TAB><TAB>3    3 ...": the tab in column 7.
        Mistake{"InAManagementRecord",
                "minimal",
                {replace_line("hru1.mgt", 31, "  4 10\t\t3    3          2000.00000   0.50")},
                2,
                tab_error("hru1.mgt", 31, 7)},
        Mistake{"InARoutingCommand",
                "minimal",
                {replace_line("fig.fig", 4, " route\t2     2     1     1     0")},
                2,
                tab_error("fig.fig", 4, 7)},
        Mistake{"InAFileNameLineOfTheRoutingFile",
                "minimal",
                {replace_line("fig.fig", 5, "\trch1.rte     rch1.swq")},
                2,
                tab_error("fig.fig", 5, 1)},
        Mistake{"InAnHruLine",
                "minimal",
                {replace_line("sub1.sub", 62,
                              "hru1.hru\thru1.mgt     hru1.sol     hru1.chm     hru1.gw")},
                2,
                tab_error("sub1.sub", 62, 9)},
        // Lines that their readers take apart themselves: a marker, the
        // name of a device file, a list of land-use codes counted by its
        // separators. A tab between two codes once hid the second one from
        // the count, and the code was dropped without a word.
        Mistake{"InTheClimateChangeMarker",
                "minimal",
                {replace_line("sub1.sub", 34, "Climate\tChange")},
                2,
                tab_error("sub1.sub", 34, 8)},
        Mistake{"InAPondSettlingLine",
                "stormwater",
                {replace_line("p1.pnd", 25, "Inputs\tused in")},
                2,
                tab_error("p1.pnd", 25, 7)},
        Mistake{"InAStormWaterDeviceFileName",
                "stormwater",
                {replace_line("p1.pnd", 51, "s1.str\t| staged structure file")},
                2,
                tab_error("p1.pnd", 51, 7)},
        Mistake{"BetweenTwoLandUseCodesOfADevice",
                "stormwater",
                {replace_line("s1.ri", 3, "UCOM\tUIDU")},
                2,
                tab_error("s1.ri", 3, 5)},
        Mistake{"BetweenTwoLandUsesExcludedFromTheDevices",
                "stormwater",
                {replace_line("basin.bsn", 109, "UCOM\tUIDU")},
                2,
                tab_error("basin.bsn", 109, 5)},
        // After the last code the tab shifts nothing.
        Mistake{
            "AfterTheLastLandUseCode", "stormwater", {replace_line("s1.ri", 3, "UCOM\t")}, 0, ""},
        Mistake{"InTheMonthlyRowOfAReachFile",
                "minimal",
                {replace_line(
                    "rch1.rte", 24,
                    "  0.00\t0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00")},
                2,
                tab_error("rch1.rte", 24, 7)},
        // Where a tab reads as the user meant it, it stays: between a free-format
        // value and its note, among the trailing blanks of a fixed-column line,
        // and in the free text of the title.
        Mistake{"AfterAFreeFormatValue",
                "minimal",
                {replace_line("hru1.gw", 17, "           0.005\t| deep_aquifer_alpha")},
                0,
                ""},
        Mistake{"TrailingAFixedColumnLine",
                "minimal",
                {replace_line("fig.fig", 6, " finish        0     0     0     0     0\t")},
                0,
                ""},
        Mistake{
            "InTheTitle",
            "minimal",
            {replace_line("file.cio", 3, "Minimal watershed:\tone subbasin, one HRU, one year")},
            0,
            ""}));

INSTANTIATE_TEST_SUITE_P(
    ManagementHeadings, InputMistake,
    ::testing::Values(
        // Without the blank line 30 the first record (a fertilization) is line 30.
        Mistake{"BlankLine30Deleted",
                "minimal",
                {erase_lines("hru1.mgt", 30, 1)},
                0,
                warning("hru1.mgt", 30,
                        "this heading line reads as an operation record and is passed over: the "
                        "operation records start on line 31 (is a line missing above it?)")},
        // Without lines 29 and 30 both records move up: two warnings.
        Mistake{"TwoHeadingLinesDeleted",
                "minimal",
                {erase_lines("hru1.mgt", 29, 2)},
                0,
                warning("hru1.mgt", 29,
                        "this heading line reads as an operation record and is passed over: the "
                        "operation records start on line 31 (is a line missing above it?)") +
                    warning("hru1.mgt", 30,
                            "this heading line reads as an operation record and is passed "
                            "over: the operation records start on line 31 (is a line missing "
                            "above it?)")},
        // A heading line that holds text, numbers or a year-end (code 0) is no
        // operation record.
        Mistake{"HeadingsOfTextAndBlanks",
                "minimal",
                {replace_line("hru1.mgt", 28, "  4 10  schedule"),
                 replace_line("hru1.mgt", 29, "  0  0           0")},
                0,
                ""}));

INSTANTIATE_TEST_SUITE_P(
    OptionalTailLines, InputMistake,
    ::testing::Values(
        Mistake{"GroundwaterAlphaLineMissing",
                "minimal",
                {erase_lines("hru1.gw", 17, 1)},
                0,
                warning("hru1.gw", 17,
                        "the file ends before this line: the deep-aquifer recession constant "
                        "(alpha, 1/day) takes its default 0")},
        Mistake{"GroundwaterLastThreeLinesMissing",
                "minimal",
                {erase_lines("hru1.gw", 15, 3)},
                0,
                warning("hru1.gw", 15,
                        "the file ends before this line: the values of lines 15 to 17, from the "
                        "organic nitrogen concentration to the deep-aquifer recession constant "
                        "(alpha, 1/day), take their defaults")},
        Mistake{"ReachTemperatureLineMissing",
                "minimal",
                {erase_lines("rch1.rte", 31, 1)},
                0,
                warning("rch1.rte", 31,
                        "the file ends before this line: the eight water-temperature "
                        "coefficients take their defaults (intercepts 5 deg C, slopes 0.75)")},
        Mistake{"ReachLastThreeLinesMissing",
                "minimal",
                {erase_lines("rch1.rte", 29, 3)},
                0,
                warning("rch1.rte", 29,
                        "the file ends before this line: the values of lines 29 to 31, from the "
                        "monthly salt factors to the eight water-temperature coefficients, take "
                        "their defaults")},
        Mistake{"ReachTemperatureLineHalfWritten",
                "minimal",
                {replace_line("rch1.rte", 31, "  5.0 0.75  6.0 0.80")},
                0,
                warning("rch1.rte", 31,
                        "the file ends before the eight water-temperature coefficients are read: "
                        "those not given take their defaults (intercepts 5 deg C, slopes 0.75)")}));

INSTANTIATE_TEST_SUITE_P(
    CountedLines, InputMistake,
    ::testing::Values(
        // The HRU count of the subbasin (2, line 53 of sub1.sub) asks the
        // landscape-unit file for one line per HRU after its 10 head lines:
        // lines 11 and 12; cut after line 11, line 12 is the one missing.
        Mistake{"LandscapeUnitFileWithoutItsLastHruLine",
                "landscape",
                {erase_lines("upland.lnd", 12, 1)},
                2,
                "velk: error: upland.lnd line 12: unexpected end of file; expected an integer "
                "value (the HRU count of 2 at sub1.sub line 53 asks for HRU lines 11 to 12)\n"}));

// A record number of 0 ends a database for the sizing of its tables and for
// its reader alike. Once the sizing counted the records after it, which the
// reader never read: a fertilizer or plant of them was applied as all zeros.
INSTANTIATE_TEST_SUITE_P(
    DatabaseEnds, InputMistake,
    ::testing::Values(
        // A blank line 3 before fertilizer 3, which the operation of line 31
        // applies; records 3 and 4 follow it.
        Mistake{"BlankLineInTheFertilizerDatabase",
                "minimal",
                {insert_line("fert.dat", 3, "")},
                2,
                warning("fert.dat", 3,
                        "the records end at this line, whose columns 1-4 read as record number "
                        "0: the 2 lines of text after it are never read") +
                    "velk: error: hru1.mgt line 31: columns 20-23 (I4), found '   3': fert.dat "
                    "holds no fertilizer number 3 (the numbers it holds: 1 to 2)\n"},
        // Plant 3 (line 11) renumbered 0: plant 4, the land cover growing at
        // the start (hru1.mgt line 5), is among the 24 lines after it.
        Mistake{"PlantNumberZeroBeforeTheLandCover",
                "minimal",
                {replace_line("plant.dat", 11, "   0  WHTW    5")},
                2,
                warning("plant.dat", 11,
                        "the records end at this line, whose plant number is not above 0: the 24 "
                        "lines of text after it are never read") +
                    "velk: error: hru1.mgt line 5: plant.dat holds no land cover (plant number) "
                    "4 (the numbers it holds: 1 to 2)\n"}));

// The "landscape" subbasin has two HRUs with shares 0.6 and 0.4 (line 2 of
// hru1.hru and hru2.hru); its HRU count is on line 53 of sub1.sub.
std::string share_warning(const std::string& sum) {
  return warning("sub1.sub", 53,
                 "the shares of the subbasin that its 2 HRUs take (line 2 of each HRU file) sum "
                 "to " +
                     sum +
                     ", not 1: their areas, and the watershed's sums of their water, follow the "
                     "shares as given");
}

INSTANTIATE_TEST_SUITE_P(
    HruShares, InputMistake,
    ::testing::Values(
        // 0.6 + 0.3 = 0.9
        Mistake{"SumBelowOne",
                "landscape",
                {replace_line("hru2.hru", 2, "             0.3    | subbasin_fraction")},
                0,
                share_warning("0.9")},
        // 0.6 + 0.7 = 1.3
        Mistake{"SumAboveOne",
                "landscape",
                {replace_line("hru2.hru", 2, "             0.7    | subbasin_fraction")},
                0,
                share_warning("1.3")},
        // 0.6 + 0.398 = 0.998, 0.002 short of 1
        Mistake{"SumJustOutsideTheTolerance",
                "landscape",
                {replace_line("hru2.hru", 2, "           0.398    | subbasin_fraction")},
                0,
                share_warning("0.998")},
        // 0.6 + 0.4005 = 1.0005, within 1e-3 of 1
        Mistake{"SumWithinTheTolerance",
                "landscape",
                {replace_line("hru2.hru", 2, "          0.4005    | subbasin_fraction")},
                0,
                ""}));

// text with the run date and time of the page banners masked.
std::string without_date_and_time(const std::string& text) {
  static const std::regex date_time(R"([ \d]\d/[ \d]\d/[ \d]{3}\d {5}[ \d]\d:[ \d]\d:[ \d]\d)");
  return std::regex_replace(text, date_time, "##/##/#### ##:##:##");
}

// A directory set up as the calibration page does it: every file of a shared
// copy linked in, results included. The run writes its results as files of
// its own and leaves the shared copy as it was.
TEST(ResultLinks, AreReplacedByFilesOfTheRunAndTheirTargetsKept) {
  testing::ScratchDir shared;
  testing::copy_fixture("minimal", shared.path());
  const std::map<std::string, std::string> inputs = files_of(shared.path());
  ASSERT_EQ(testing::run_velk_in(shared.path()).exit_status, 0);
  const std::map<std::string, std::string> shared_files = files_of(shared.path());

  testing::ScratchDir run;
  for (const auto& [name, bytes] : shared_files) {
    fs::create_symlink(shared.path() / name, run / name);
  }
  // A link to nothing where a result goes is replaced too.
  fs::remove(run / "output.hru");
  fs::create_symlink(shared.path() / "no-such-file", run / "output.hru");
  const testing::RunResult r = testing::run_velk_in(run.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  EXPECT_TRUE(files_of(shared.path()) == shared_files) << "the shared copy was changed";
  EXPECT_FALSE(fs::exists(shared.path() / "no-such-file"));
  int results = 0;
  for (const auto& [name, bytes] : shared_files) {
    const fs::path path = run / name;
    if (inputs.contains(name)) {
      EXPECT_TRUE(fs::is_symlink(path)) << name << ", an input, is no longer a link";
      continue;
    }
    ++results;
    EXPECT_FALSE(fs::is_symlink(path)) << name << " is still a link";
    EXPECT_TRUE(fs::is_regular_file(path)) << name;
    // The same inputs give the same results, the run's date and time aside.
    EXPECT_TRUE(without_date_and_time(testing::read_file(path)) == without_date_and_time(bytes))
        << name << " differs from the shared result";
  }
  EXPECT_GT(results, 0);
  EXPECT_TRUE(fs::is_regular_file(run / "output.hru"));
  EXPECT_FALSE(fs::is_symlink(run / "output.hru"));
}

}  // namespace
}  // namespace velk
