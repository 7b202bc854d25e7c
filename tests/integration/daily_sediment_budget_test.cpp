// Every daily channel sediment equation closes the sediment of every reach
// of the example watershed each day: what the inflow location brings and the
// banks and bed give up leaves at the outflow location, is withdrawn, settles
// on the flood plain or stays suspended or deposited in the channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/state/model_state.h"
#include "support/network_budget.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Gives the value to the line of every reach file of dir whose description
// starts with name; the count of lines changed.
int set_reach_value(const fs::path& dir, const std::string& name, int value) {
  int lines = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".rte") continue;
    std::ifstream in(entry.path());
    std::string text;
    for (std::string line; std::getline(in, line);) {
      if (line.find("| " + name) != std::string::npos) {
        line = "               " + std::to_string(value) + line.substr(line.find(" | "));
        ++lines;
      }
      text += line + "\n";
    }
    in.close();
    std::ofstream(entry.path()) << text;
  }
  return lines;
}

class DailySedimentBudget : public ::testing::TestWithParam<int> {};

TEST_P(DailySedimentBudget, EveryReachDayOfTheExampleCloses) {
  const int code = GetParam();
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive);
  ASSERT_GT(set_reach_value(dir.path(), "sediment_equation", code), 0)
      << "the example has reach files";
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  testing::NetworkBudgetWatch watch;
  watch.run(*s);
  ASSERT_EQ(s->basin_parameters.rainfall_runoff_routing_option, 0) << "a daily run";
  for (std::int32_t r = 1; r <= 3; ++r) ASSERT_EQ(s->reach_state.sediment_equation(r), code);
  const testing::NetworkTotals& t = watch.totals();
  EXPECT_GT(t.daily_sediment_reach_days, 0);
  EXPECT_GT(t.daily_reach_sediment_in_t, 0) << "sediment enters the reaches";
  // The example's Bagnold coefficient lets code 1 take up no more than its
  // deposit; the other capacities erode.
  if (code >= 2) {
    EXPECT_GT(t.daily_reach_eroded_t, 0) << "banks or beds erode";
  }
}

INSTANTIATE_TEST_SUITE_P(Equations, DailySedimentBudget, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "code_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace velk
