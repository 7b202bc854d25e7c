// Refusals that must point at the place to mend: the line a short file was
// to hold (and the count that asked for it), the columns a record number was
// read from, a database that holds no record, a limit in the user's words.
// Each refused run leaves every file of the directory as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Every file of the directory with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = testing::read_file(entry.path());
    }
  }
  return files;
}

struct PlacedRefusal {
  const char* name;
  const char* fixture;
  std::vector<testing::LineEdit> edits;
  // A file cut after this many lines (empty: none).
  std::string cut_file;
  int cut_after = 0;
  std::string err;  // the whole of standard error
};

void PrintTo(const PlacedRefusal& c, std::ostream* os) {
  *os << c.name;
}

class PlacedRefusals : public ::testing::TestWithParam<PlacedRefusal> {};

TEST_P(PlacedRefusals, NameTheLineToMendAndChangeNoFile) {
  const PlacedRefusal& c = GetParam();
  ScratchDir dir;
  testing::copy_fixture(c.fixture, dir.path());
  for (const testing::LineEdit& edit : c.edits) testing::apply(dir, edit);
  if (!c.cut_file.empty()) {
    std::vector<std::string> lines = testing::read_lines(dir / c.cut_file);
    ASSERT_GT(static_cast<int>(lines.size()), c.cut_after);
    lines.resize(static_cast<std::size_t>(c.cut_after));
    testing::write_lines(dir / c.cut_file, lines);
  }
  const auto before = snapshot(dir.path());

  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(snapshot(dir.path()), before) << "the refused run changed or wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Minimal, PlacedRefusals,
    ::testing::Values(
        // 85 lines cut to 70: the reach print list of line 71 is missing.
        PlacedRefusal{"MasterFileCutAfterLine70",
                      "minimal",
                      {},
                      "file.cio",
                      70,
                      "velk: error: file.cio line 71: unexpected end of file; expected an "
                      "integer value\n"},
        // Line 53 asks for two HRUs; their lines follow the 8 heading lines
        // 54-61, at 62 and 63, and the file ends after 62.
        PlacedRefusal{"HruCountAboveTheHruLines",
                      "minimal",
                      {{"sub1.sub", 53, "               2    | hru_count"}},
                      "",
                      0,
                      "velk: error: sub1.sub line 63: unexpected end of file; expected a line "
                      "(the HRU count of 2 at line 53 asks for HRU lines 62 to 63)\n"},
        // The fertilizer number 3 moved one column right, out of 20-23
        // (which then read blank, 0) into the blank column 24.
        PlacedRefusal{"RecordNumberOneColumnRight",
                      "minimal",
                      {{"hru1.mgt", 31, "  4 10           3     3          2000.00000   0.50"}},
                      "",
                      0,
                      "velk: error: hru1.mgt line 31: columns 20-23 (I4), found '    ': fert.dat "
                      "holds no fertilizer number 0 (the numbers it holds: 1 to 4)\n"},
        // A mistyped database name: the file is missing, read as empty, and
        // the land cover 4 growing at the start (line 5) finds no record in it.
        PlacedRefusal{"PlantDatabaseNameMistyped",
                      "minimal",
                      {{"file.cio", 49, "plants.dat       | plant database"}},
                      "",
                      0,
                      "velk: warning: plants.dat is missing (named in file.cio line 49); read "
                      "as an empty file\n"
                      "velk: error: hru1.mgt line 5: plants.dat holds no land cover (plant "
                      "number) 4 (it holds no record)\n"},
        // The same for a planting (code 1) of plant 1 in the schedule, with
        // no land cover at the start.
        PlacedRefusal{"PlantDatabaseNameMistypedPlanting",
                      "minimal",
                      {{"file.cio", 49, "plants.dat       | plant database"},
                       {"hru1.mgt", 4, "               0    | growing_flag"},
                       {"hru1.mgt", 5, "               0    | land_cover (plant number)"},
                       {"hru1.mgt", 31, "  4 10           1    1"}},
                      "",
                      0,
                      "velk: warning: plants.dat is missing (named in file.cio line 49); read "
                      "as an empty file\n"
                      "velk: error: hru1.mgt line 31: columns 20-23 (I4), found '   1': "
                      "plants.dat holds no plant number 1 (it holds no record)\n"},
        PlacedRefusal{"NineteenPrecipitationFiles",
                      "minimal",
                      {{"file.cio", 18, "              19    | precip_file_count"}},
                      "",
                      0,
                      "velk: error: file.cio line 18: precipitation files: 19 is more than VELK "
                      "can take (at most 18 precipitation files)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// "fin.fin" named as an input (here the water-use file of subbasin 1) is
// refused at that line like any result name, although a marker of an earlier
// run is there when the run starts: a refused run leaves no marker, and every
// input keeps its bytes.
TEST(CompletionMarkerAsInput, IsRefusedAtTheLineThatNamesIt) {
  ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::apply(dir, {"s1.sub", 33, "fin.fin          | water-use file"});
  dir.write("fin.fin", " Execution successful\n");
  auto before = snapshot(dir.path());
  before.erase("fin.fin");

  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err,
            "velk: error: s1.sub line 33: file 'fin.fin' is an output file of this run and "
            "cannot be read\n");
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
}  // namespace velk
