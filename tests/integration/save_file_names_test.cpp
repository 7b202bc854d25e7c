// A save file of the routing file may not carry the name of a file the run
// reads (opened before or after the save command), of an output, of another
// save file, or "fin.fin": the run stops at the routing line that names it,
// before any file is emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> file_bytes(const fs::path& dir) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes[entry.path().filename().string()] = s.str();
  }
  return bytes;
}

// The minimal fixture's routing file with save commands (code 9, storage
// location 1) in front: their names stand on lines 3, 5, ...
std::string routing_with_saves(const std::vector<std::string>& names, int code = 9) {
  std::string text = "* One subbasin drained by one reach\n";
  int n = 1;
  for (const std::string& name : names) {
    const std::string number = std::to_string(n++);
    text += " save     " + std::string(6 - std::to_string(code).size(), ' ') +
            std::to_string(code) + "     1" + std::string(6 - number.size(), ' ') + number +
            "     0     0\n";
    text += "          " + name + "\n";
  }
  return text +
         " subbasin      1     1     1     0     0              1\n"
         "          sub1.sub\n"
         " route         2     2     1     1     0\n"
         "          rch1.rte     rch1.swq\n"
         " finish        0     0     0     0     0\n";
}

struct SaveNameCase {
  const char* name;
  std::vector<std::string> saves;
  int code;
  std::string error_start;  // empty: the run succeeds
};

void PrintTo(const SaveNameCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFileNames : public ::testing::TestWithParam<SaveNameCase> {};

TEST_P(SaveFileNames, RefusedBeforeAnyInputIsTouched) {
  const SaveNameCase& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  dir.write("fig.fig", routing_with_saves(c.saves, c.code));
  const auto before = file_bytes(dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  if (c.error_start.empty()) {
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(dir.exists("fin.fin"));
    EXPECT_NE(dir.read(c.saves[0]).find(" DAY YEAR HR   WATER m^3 "), std::string::npos);
    return;
  }
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.rfind(c.error_start, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("is already a file of this run"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("fin.fin"));
  const auto after = file_bytes(dir.path());
  for (const auto& [file, bytes] : before) {
    ASSERT_TRUE(after.contains(file)) << file << " was removed";
    EXPECT_EQ(after.at(file), bytes) << file << " was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveFileNames,
    ::testing::Values(
        SaveNameCase{"PlainNameIsWritten", {"save1.out"}, 9, ""},
        // Opened only in the set-up after the reading stage.
        SaveNameCase{"DailyPrecipitationFile",
                     {"pcp1.pcp"},
                     9,
                     "velk: error: fig.fig line 3: save file 'pcp1.pcp'"},
        // Named by the subbasin file, read after the save command.
        SaveNameCase{"HruFileReadLater",
                     {"HRU1.HRU"},
                     9,
                     "velk: error: fig.fig line 3: save file 'hru1.hru'"},
        SaveNameCase{"RoutingFileItself",
                     {"fig.fig"},
                     9,
                     "velk: error: fig.fig line 3: save file 'fig.fig'"},
        SaveNameCase{
            "MasterFile", {"file.cio"}, 9, "velk: error: fig.fig line 3: save file 'file.cio'"},
        SaveNameCase{
            "CompletionMarker", {"fin.fin"}, 9, "velk: error: fig.fig line 3: save file 'fin.fin'"},
        SaveNameCase{
            "OutputFile", {"output.rch"}, 9, "velk: error: fig.fig line 3: save file 'output.rch'"},
        SaveNameCase{"TwoSavesOfOneName",
                     {"s.out", "S.OUT"},
                     9,
                     "velk: error: fig.fig line 5: save file 's.out'"},
        SaveNameCase{"ConcentrationSaveOnAnInput",
                     {"tmp1.tmp"},
                     14,
                     "velk: error: fig.fig line 3: save file 'tmp1.tmp'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The storm-water device files are read without a unit of their own; a save
// file may not take their names either.
TEST(SaveFileNamesOfDevices, AStormWaterDeviceFileIsAFileOfTheRun) {
  for (const std::string device : {"s3.ri", "urbmp.ubt"}) {
    testing::ScratchDir dir;
    testing::copy_fixture("stormwater", dir.path());
    std::string fig = dir.read("fig.fig");
    const std::size_t finish = fig.find(" finish");
    ASSERT_NE(finish, std::string::npos);
    fig.insert(finish, " save         9     1     1     0     0\n          " + device + "\n");
    dir.write("fig.fig", fig);
    const auto before = file_bytes(dir.path());
    const testing::RunResult r = testing::run_velk_in(dir.path());
    EXPECT_EQ(r.exit_status, 2) << device;
    EXPECT_EQ(r.err.rfind("velk: error: fig.fig line 18: save file '" + device +
                              "' is already a file of this run",
                          0),
              0u)
        << r.err;
    EXPECT_FALSE(dir.exists("fin.fin"));
    EXPECT_EQ(file_bytes(dir.path()).at(device), before.at(device)) << device << " was changed";
  }
}

}  // namespace
}  // namespace velk
