// The routing network of every sub-daily fixture closes its water: each
// reach, reservoir and structure day (the structures and reservoirs also
// each step) with its inflow taken from the inflow location's own steps,
// every location's day equal to the sum of its steps, and each day of the
// whole network. The landscape units' aggregations hold their HRUs' steps,
// and their routings close each step with the inflow location's own steps.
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

using testing::read_file;

// Replaces the value before the first "|" of the basin file line whose
// description starts with name.
void set_basin_value(const fs::path& file, const std::string& name, const std::string& value) {
  std::istringstream in(read_file(file));
  std::string out;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t bar = line.find('|');
    if (bar != std::string::npos && line.compare(bar + 1, name.size() + 1, " " + name) == 0) {
      std::string field = line.substr(0, bar);
      field.replace(field.size() - value.size() - 4, value.size(), value);
      line = field + line.substr(bar);
      found = true;
    }
    out += line + "\n";
  }
  ASSERT_TRUE(found) << name << " in " << file;
  std::ofstream(file) << out;
}

struct Case {
  std::string name;
  std::string fixture;
  int routing_method;             // 0 variable storage, 1 Muskingum
  bool runs_off = true;           // false: a cold month whose land yields nothing to route
  bool network = false;           // the fixture with every routing command that moves water
  bool landscape = false;         // the upland unit's runoff is routed across the lowland
  bool land_phase_units = false;  // the land phase forms the units, not routing lines
};

// The landscape fixture with its units formed by the land phase: the lowland
// HRU's line carries the landscape flag and the routing configuration holds
// only the subbasin and the reach.
void form_units_in_land_phase(const fs::path& dir) {
  const std::string lowland_line = "hru2.hru     hru2.mgt     hru2.sol     hru2.chm     hru2.gw";
  std::string sub = read_file(dir / "sub1.sub");
  const std::size_t at = sub.find(lowland_line);
  ASSERT_NE(at, std::string::npos);
  std::string flagged = lowland_line;
  flagged.resize(104, ' ');
  sub.replace(at, lowland_line.size(), flagged + "     1");
  std::ofstream(dir / "sub1.sub") << sub;
  set_basin_value(dir / "basin.bsn", "routing_unit_option", "0");
  std::ofstream(dir / "fig.fig") << "* One subbasin drained by one reach\n"
                                    " subbasin      1     1     1     0     0              1\n"
                                    "          sub1.sub\n"
                                    " route         2     2     1     1     0\n"
                                    "          rch1.rte     rch1.swq\n"
                                    " finish        0     0     0     0     0\n";
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SubdailyNetworkBudget : public ::testing::TestWithParam<Case> {};

TEST_P(SubdailyNetworkBudget, EveryReachReservoirStructureAndDayCloses) {
  const Case& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture(c.fixture, dir.path());
  set_basin_value(dir / "basin.bsn", "routing_method", std::to_string(c.routing_method));
  if (c.land_phase_units) form_units_in_land_phase(dir.path());
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  testing::NetworkBudgetWatch watch;
  watch.run(*s);
  ASSERT_GT(s->basin_parameters.rainfall_runoff_routing_option, 0) << "a sub-daily run";
  ASSERT_EQ(s->basin_parameters.routing_method, c.routing_method);
  const testing::NetworkTotals& t = watch.totals();
  EXPECT_GT(t.reach_days, 0);
  EXPECT_GT(t.channel_step_days, 0) << "reach-days are closed step by step";
  EXPECT_GT(t.network_days, 0);
  if (c.runs_off) {
    EXPECT_GT(t.land_m3, 0) << "the land yields water";
    EXPECT_GT(t.outlet_m3, 0) << "water leaves at the outlet";
  }
  // The landscape units carry the land's water and sediment past the
  // subbasin commands, whose sediment the network's sediment balance follows.
  if (c.runs_off && !c.landscape) {
    EXPECT_GT(t.subbasin_class_days, 0) << "the land yields sediment by particle class";
    EXPECT_GT(t.land_sediment_t, 0);
    EXPECT_GT(t.outlet_sediment_t, 0) << "sediment leaves at the outlet";
  }
  if (c.fixture == "stormwater") {
    EXPECT_GT(t.basin_days, 0) << "the trapezoidal basin of reach 3 operates";
  }
  if (c.network) {
    EXPECT_GT(t.reservoir_days, 0);
    EXPECT_GT(t.reservoir_steps, 0) << "the reservoir's steps are closed one by one";
    EXPECT_GT(t.transfers, 0) << "the transfer moves water";
    EXPECT_GT(t.aerations, 0);
    EXPECT_GT(t.reach_withdrawn_m3, 0) << "water use and irrigation take from the reaches";
    EXPECT_GT(t.reservoir_irrigation_m3, 0) << "the reservoir irrigates";
    EXPECT_GT(t.irrigation_runoff_days, 0) << "irrigation runoff is carried into a later day";
  }
  if (c.landscape) {
    EXPECT_GT(t.landscape_aggregations, 0);
    EXPECT_GT(t.landscape_routings, 0);
    EXPECT_GT(t.landscape_run_on_m3, 0) << "the upland's runoff runs on to the lowland";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SubdailyNetworkBudget,
    ::testing::Values(
        Case{"subdaily", "subdaily", 0, false}, Case{"subdaily_muskingum", "subdaily", 1, false},
        Case{"stormwater", "stormwater", 0}, Case{"stormwater_muskingum", "stormwater", 1},
        Case{"network", "subdaily_network", 0, true, true},
        Case{"network_muskingum", "subdaily_network", 1, true, true},
        Case{"landscape", "subdaily_landscape", 0, true, false, true},
        Case{"landscape_muskingum", "subdaily_landscape", 1, true, false, true},
        Case{"landscape_land_phase", "subdaily_landscape", 0, true, false, true, true},
        Case{"landscape_land_phase_muskingum", "subdaily_landscape", 1, true, false, true, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velk
