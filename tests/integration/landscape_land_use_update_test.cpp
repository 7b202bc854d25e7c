// A land-use update in a watershed whose subbasins the land phase routes by
// landscape units: the units follow their HRUs' new areas, so each subbasin
// hands its reach the water of its HRUs as they now are.
#include <gtest/gtest.h>

#include <memory>

#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "support/watershed_water_balance.h"

namespace velk {
namespace {

// The update on the run's first day, before any water moves (the balance's
// start storage is taken at the first routing command, after it). Subbasin 1
// (12 km2): hru1 (upland) 0.6 -> 0.3, hru2 (lowland) 0.4 -> 0.7, so the
// upland unit shrinks from 7.2 to 3.6 km2 and the lowland grows from 4.8 to
// 8.4 km2. Subbasin 2 (20 km2): hru3 0.3 -> 0.5 and hru4 0.5 -> 0.2 (upland,
// 16 -> 14 km2, shares 0.375/0.625 -> 10/14 and 4/14), hru5 (lowland) 0.2 ->
// 0.3 (4 -> 6 km2). With the units' areas and shares of the input left in
// place, subbasin 1's upland would carry hru1's water over 7.2 km2 rather
// than 3.6, and subbasin 2's over 6 and 10 km2 rather than 10 and 4.
TEST(LandscapeLandUseUpdate, EachSubbasinsWaterClosesAfterTheUpdate) {
  testing::ScratchDir dir;
  testing::copy_fixture("landscape_two_subbasins", dir.path());
  dir.write("lup.dat", "    1    1    1 2001 lup1.dat\n");
  dir.write("lup1.dat", "New land use\n1 0.3\n2 0.7\n3 0.5\n4 0.2\n5 0.3\n");
  if (HasFatalFailure()) return;
  testing::WatershedWaterBalance w;
  double upland_1_km2 = 0;
  double upland_2_km2 = 0;
  double share_hru3 = 0;
  double share_hru4 = 0;
  {
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    w = testing::run_watershed_water_balance(*s);
    ASSERT_EQ(s->hru_state.subbasin_fraction(1), 0.3) << "the update was applied";
    upland_1_km2 = s->landscape_unit.area_km2(1, 1);
    upland_2_km2 = s->landscape_unit.area_km2(2, 1);
    share_hru3 = s->landscape_unit.hru_fraction(1, 3);
    share_hru4 = s->landscape_unit.hru_fraction(1, 4);
  }
  EXPECT_DOUBLE_EQ(upland_1_km2, 12 * 0.3);
  EXPECT_DOUBLE_EQ(upland_2_km2, 20 * 0.5 + 20 * 0.2);
  EXPECT_DOUBLE_EQ(share_hru3, 10.0 / 14);
  EXPECT_DOUBLE_EQ(share_hru4, 4.0 / 14);
  EXPECT_TRUE(w.problems.empty()) << w.problems.front();
  ASSERT_GT(w.precipitation_m3, 0);
  testing::expect_budget_closes(testing::watershed_water_budget(w, 1e-6));
  EXPECT_EQ(w.to_network_unattributed_m3, 0);
  for (const std::int32_t n : {1, 2}) {
    testing::expect_budget_closes(testing::subbasin_water_budget(w, n, 1e-5));
  }
}

}  // namespace
}  // namespace velk
