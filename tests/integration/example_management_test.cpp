// The example's rotation year after year, as its management lines show it:
// maize and soybean alternate on the two cropped HRUs, each is planted and
// harvested every year with a grain yield in the range such fields give, the
// fields are fertilized and tilled, and the perennials' dormancy starts and
// ends once a year.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

struct ManagementLine {
  int subbasin = 0, hru = 0, year = 0;
  std::string name, operation;
  double yield_kg_ha = 0;
};

// The whitespace-separated fields of a line: subbasin, HRU, year, month, day,
// area, name, operation, then the state columns, of which the eighth after
// the operation is the yield. Lines without a name (grazing) are skipped.
std::vector<ManagementLine> read_management_lines(const std::string& text) {
  std::vector<ManagementLine> lines;
  std::istringstream in(text);
  std::string row;
  for (int header = 0; header < 4 && std::getline(in, row); ++header) {
  }
  while (std::getline(in, row)) {
    std::istringstream fields(row);
    ManagementLine m;
    std::string month, day, area;
    if (!(fields >> m.subbasin >> m.hru >> m.year >> month >> day >> area >> m.name >>
          m.operation)) {
      continue;
    }
    std::vector<double> values;
    double x = 0;
    while (fields >> x) values.push_back(x);
    if (values.size() >= 8) m.yield_kg_ha = values[7];
    lines.push_back(m);
  }
  return lines;
}

TEST(ExampleManagement, TheRotationPlantsGrowsAndHarvestsEveryYear) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<ManagementLine> lines = read_management_lines(dir.read("output.mgt"));
  ASSERT_FALSE(lines.empty());

  // Harvests by year and crop, and the operations seen.
  std::map<std::pair<int, std::string>, std::vector<double>> harvests;
  std::map<std::string, int> operations;
  std::map<std::pair<int, int>, std::string> last_dormancy;  // (subbasin, HRU)
  for (const ManagementLine& m : lines) {
    ++operations[m.operation];
    if (m.operation == "HARV/KILL") harvests[{m.year, m.name}].push_back(m.yield_kg_ha);
    if (m.operation == "START-DORM" || m.operation == "END-DORM") {
      std::string& last = last_dormancy[{m.subbasin, m.hru}];
      EXPECT_NE(last, m.operation) << "dormancy written twice without a change, HRU " << m.hru
                                   << " of subbasin " << m.subbasin << " in " << m.year;
      last = m.operation;
    }
  }
  for (int year = 2001; year <= 2010; ++year) {
    // Grain maize of a fertilized Midwest field yields some 8 to 14 t/ha,
    // soybean some 2 to 4.5 t/ha.
    const auto& maize = harvests[{year, "MAIZ"}];
    const auto& soybean = harvests[{year, "SOYA"}];
    ASSERT_EQ(maize.size(), 1U) << year;
    ASSERT_EQ(soybean.size(), 1U) << year;
    EXPECT_GT(maize[0], 8000) << year;
    EXPECT_LT(maize[0], 14000) << year;
    EXPECT_GT(soybean[0], 2000) << year;
    EXPECT_LT(soybean[0], 4500) << year;
  }
  EXPECT_EQ(operations["PLANT"], 20);
  EXPECT_GT(operations["FERT"], 20);
  EXPECT_GT(operations["TILLAGE"], 10);
  EXPECT_GT(operations["PEST"], 10);
  EXPECT_GT(operations["START-DORM"], 60);  // seven perennial HRUs, ten years
  EXPECT_GT(operations["END-DORM"], 60);
}

}  // namespace
}  // namespace velk
