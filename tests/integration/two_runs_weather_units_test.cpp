// Two runs from one start state with several measured weather files and the
// soil nutrient output on: the restore between the runs rewinds the weather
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

void replace_line(std::string& cio, const std::string& line, const std::string& by) {
  const std::size_t at = cio.find("\n" + line + "\n");
  ASSERT_NE(at, std::string::npos) << line;
  cio.replace(at + 1, line.size(), by);
}

// The "two_runs" fixture with 2 precipitation and 3 temperature files (the
// copies of its one file of each kind) and the soil nutrient output switched
// as asked; special_project_mode 0 makes it a single run.
void write_inputs(const ScratchDir& dir, bool soil_nutrient_output, bool two_runs) {
  testing::copy_fixture("two_runs", dir.path());
  std::string cio = dir.read("file.cio");
  set_value(cio, "precip_file_count", "2");
  set_value(cio, "precip_gage_total", "2");
  set_value(cio, "temp_file_count", "3");
  set_value(cio, "temp_gage_total", "3");
  set_value(cio, "soil_nutrient_output", soil_nutrient_output ? "1" : "0");
  set_value(cio, "special_project_mode", two_runs ? "1" : "0");
  replace_line(cio, "pcp1.pcp", "pcp1.pcp     pcp2.pcp");
  replace_line(cio, "tmp1.tmp", "tmp1.tmp     tmp2.tmp     tmp3.tmp");
  dir.write("file.cio", cio);
  dir.write("pcp2.pcp", dir.read("pcp1.pcp"));
  dir.write("tmp2.tmp", dir.read("tmp1.tmp"));
  dir.write("tmp3.tmp", dir.read("tmp1.tmp"));
}

TEST(TwoRunsWeatherUnits, SecondRunCompletesAndLeavesTheSoilNutrientOutputWhole) {
  for (const bool soil_nutrient_output : {true, false}) {
    SCOPED_TRACE(soil_nutrient_output ? "soil nutrient output on" : "soil nutrient output off");
    ScratchDir once;
    write_inputs(once, soil_nutrient_output, false);
    const RunResult one = testing::run_velk_in(once.path());
    ASSERT_EQ(one.exit_status, 0) << one.err;

    ScratchDir twice;
    write_inputs(twice, soil_nutrient_output, true);
    const RunResult two = testing::run_velk_in(twice.path());
    ASSERT_EQ(two.exit_status, 0) << two.err;
    EXPECT_EQ(two.err, "");
    EXPECT_TRUE(twice.exists("fin.fin"));
    EXPECT_NE(two.out.find(" Executing year    2"), std::string::npos) << two.out;
    if (!soil_nutrient_output) {
      EXPECT_FALSE(twice.exists("output.snu"));
      continue;
    }
    // Both runs write after the header the single run writes.
    const std::string header = read_file(once.path() / "output.snu");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(read_file(twice.path() / "output.snu").substr(0, header.size()), header);
  }
}

}  // namespace
}  // namespace velk
