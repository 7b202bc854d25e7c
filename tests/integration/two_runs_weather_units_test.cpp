// Two runs from one start state with several measured weather files and the
// outputs that once shared their units on: the restore between the runs rewinds the weather
// files on the units their reader opened them on and leaves the outputs whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/velk_run.h"

namespace velk {
namespace {

using testing::RunResult;
using testing::ScratchDir;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the first line of "file.cio" that ends with "| key" by value in
// the fixture's right-adjusted layout.
void set_value(std::string& cio, const std::string& key, const std::string& value) {
  const std::size_t at = cio.find("| " + key + "\n");
  ASSERT_NE(at, std::string::npos) << key;
  const std::size_t start = cio.rfind('\n', at) + 1;
  std::string field(20, ' ');
  field += "| ";
  field.replace(16 - value.size(), value.size(), value);
  cio.replace(start, at + 2 - start, field);
}

// Replaces the text that follows a line end and ends with one.
void replace_line(std::string& cio, const std::string& line, const std::string& by) {
  const std::string whole = line.back() == '\n' ? line : line + "\n";
  const std::size_t at = cio.find("\n" + whole);
  ASSERT_NE(at, std::string::npos) << line;
  cio.replace(at + 1, whole.size(), by + "\n");
}

std::string names(const char* stem, const char* ext, int first, int last) {
  std::string line;
  for (int k = first; k <= last; ++k) {
    std::string name = stem + std::to_string(k) + ext;
    name.resize(13, ' ');
    line += name;
  }
  return line;
}

// The outputs that stand where temperature files 3, 7 and 11 stood in the
// old numbering, with the "file.cio" line that switches each on.
struct SwitchedOutput {
  const char* key;
  const char* file;
};
const SwitchedOutput switched_outputs[] = {{"soil_nutrient_output", "output.snu"},
                                           {"impoundment_output", "output.pot"},
                                           {"soil_storage_output", "output.swr"}};

// The "two_runs" fixture with 3 precipitation and 11 temperature files (the
// copies of its one file of each kind) and the outputs above switched on or
// off; special_project_mode 0 makes it a single run.
void write_inputs(const ScratchDir& dir, bool outputs_on, bool two_runs) {
  testing::copy_fixture("two_runs", dir.path());
  std::string cio = dir.read("file.cio");
  set_value(cio, "precip_file_count", "3");
  set_value(cio, "precip_gage_total", "3");
  set_value(cio, "temp_file_count", "11");
  set_value(cio, "temp_gage_total", "11");
  for (const SwitchedOutput& o : switched_outputs) set_value(cio, o.key, outputs_on ? "1" : "0");
  set_value(cio, "special_project_mode", two_runs ? "1" : "0");
  replace_line(cio, "pcp1.pcp", names("pcp", ".pcp", 1, 3));
  replace_line(cio, "tmp1.tmp\n\n",
               names("tmp", ".tmp", 1, 6) + "\n" + names("tmp", ".tmp", 7, 11));
  dir.write("file.cio", cio);
  for (int k = 2; k <= 3; ++k) dir.write("pcp" + std::to_string(k) + ".pcp", dir.read("pcp1.pcp"));
  for (int k = 2; k <= 11; ++k) dir.write("tmp" + std::to_string(k) + ".tmp", dir.read("tmp1.tmp"));
}

TEST(TwoRunsWeatherUnits, SecondRunCompletesAndLeavesTheOutputsWhole) {
  for (const bool outputs_on : {true, false}) {
    SCOPED_TRACE(outputs_on ? "outputs on" : "outputs off");
    ScratchDir once;
    write_inputs(once, outputs_on, false);
    const RunResult one = testing::run_velk_in(once.path());
    ASSERT_EQ(one.exit_status, 0) << one.err;

    ScratchDir twice;
    write_inputs(twice, outputs_on, true);
    const RunResult two = testing::run_velk_in(twice.path());
    ASSERT_EQ(two.exit_status, 0) << two.err;
    EXPECT_EQ(two.err, "");
    EXPECT_TRUE(twice.exists("fin.fin"));
    EXPECT_NE(two.out.find(" Executing year    2"), std::string::npos) << two.out;
    for (const SwitchedOutput& o : switched_outputs) {
      if (!outputs_on) {
        EXPECT_FALSE(twice.exists(o.file)) << o.file;
        continue;
      }
      // Both runs write after the header the single run writes.
      const std::string header = read_file(once.path() / o.file);
      EXPECT_FALSE(header.empty()) << o.file;
      EXPECT_EQ(read_file(twice.path() / o.file).substr(0, header.size()), header) << o.file;
    }
  }
}

}  // namespace
}  // namespace velk
