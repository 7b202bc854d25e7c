// The whole watershed's water over the six-subbasin fixture of the processes
// that act on an HRU's day, run daily and sub-daily: besides the soil, snow,
// aquifers and lag stores, its water passes through the ponds and wetlands of
// subbasin 3 (rain on their surfaces, evaporation from them), the potholes of
// s6h1 (evaporation) and, in the sub-daily run, the in-HRU urban devices of
// s1h2 and its copy in subbasin 4 (water held in their soils, basin and tank,
// evaporation from them). Each of these is a term of the balance; without
// the potholes' evaporation the daily run misses 0.08 % of the precipitation,
// without the devices the sub-daily run 0.42 %.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/state/model_state.h"
#include "support/daily_variant.h"
#include "support/line_edits.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "support/watershed_water_balance.h"

namespace velk {
namespace {

// Reach 3 receives the land of subbasins 3 to 6 alone; the outflows of
// reaches 1 and 2 are added apart and go no further.
const std::vector<testing::LineEdit> reaches_take_land_alone{
    {"fig.fig", 18, " add           5     9     3     4     0"},
    {"fig.fig", 19, " add           5    10     9     5     0"},
    {"fig.fig", 20, " add           5    11    10     6     0"},
    {"fig.fig", 21, " add           5    12     7     8     0"},
    {"fig.fig", 22, " add           5    13    12    11     0"},
    {"fig.fig", 23, " route         2    14     3    11     0"},
};

struct Case {
  const char* name;
  bool subdaily;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LandProcessesWatershedWater : public ::testing::TestWithParam<Case> {};

TEST_P(LandProcessesWatershedWater, ClosesWithImpoundmentsAndUrbanDevices) {
  const Case& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily_land_processes", dir.path());
  if (!c.subdaily) testing::make_daily_run(dir.path());
  for (const testing::LineEdit& e : reaches_take_land_alone) testing::apply(dir, e);
  if (HasFatalFailure()) return;
  testing::WatershedWaterBalance w;
  {
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    w = testing::run_watershed_water_balance(*s);
    ASSERT_EQ(s->basin_parameters.rainfall_runoff_routing_option > 0, c.subdaily);
  }
  EXPECT_TRUE(w.problems.empty()) << w.problems.front();
  EXPECT_EQ(w.days, 61);
  ASSERT_GT(w.precipitation_m3, 0);
  // Every store the fixture sets up takes part: the wetlands' rain (and the
  // daily ponds'), the potholes' and wetlands' evaporation, the sub-daily
  // ponds' rain less evaporation, the devices' evaporation.
  EXPECT_GT(w.impoundment_rain_m3, 0);
  EXPECT_GT(w.impoundment_evaporation_m3, 0);
  if (c.subdaily) {
    EXPECT_NE(w.subdaily_pond_rain_less_evaporation_m3, 0);
    EXPECT_GT(w.urban_device_evaporation_m3, 0);
  } else {
    EXPECT_EQ(w.subdaily_pond_rain_less_evaporation_m3, 0);
    EXPECT_EQ(w.urban_device_evaporation_m3, 0);
  }
  testing::expect_budget_closes(testing::watershed_water_budget(w, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Runs, LandProcessesWatershedWater,
                         ::testing::Values(Case{"subdaily", true}, Case{"daily", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace velk
