// The sediment transport capacity of a receiving landscape unit worked by
// hand: 100 x area x coefficient x run-on depth x cover x erodibility x (area
// per slope length)^1.4 x slope^1.4.
#include <gtest/gtest.h>

#include <string>

#include "../support/small_state.h"
#include "model/state/model_state.h"
#include "routing/landscape_unit_routing.h"

namespace velk {
namespace {

namespace v = routed_vars;

// One subbasin of one HRU, its unit 1 km2 with capacity coefficient 50, cover
// 0.1 and erodibility 0.1. The HRU holds a pothole, so the run-on is stored
// there and the soil is left alone. 1,000 m3 of run-on over 1 km2 is 1 mm.
TEST(HandWorkedLandscapeUnit, TransportCapacityGrowsWithThePowers1Point4) {
  struct Case {
    const char* name;
    double area_per_slope_length, slope, sediment_in_t;
    double sediment_out_t;
  };
  const Case cases[] = {
      // 1024^1.4 = 2^14 = 16384, (1/32)^1.4 = 2^-7: 100 x 50 x 1 x 0.1 x 0.1 x
      // 128 = 6400 t of the 10,000 t pass.
      {"steep unit", 1024, 1.0 / 32, 10000, 6400},
      // 32^1.4 = 2^7, (1/1024)^1.4 = 2^-14: 100 x 0.5 / 128 = 0.390625 t of 1 t.
      {"flat unit", 32, 1.0 / 1024, 1, 0.390625},
      // Below the capacity all the sediment passes.
      {"light load", 1024, 1.0 / 32, 5000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::small_state({.hrus = 1, .subbasins = 1, .command_lines = 3});
    ModelState& s = *state;
    s.subbasin_state.first_hru(1) = 1;
    s.subbasin_state.hru_count(1) = 1;
    s.hru_state.pothole_max_volume_mm(1) = 100;
    landscape_unit& lu = s.landscape_unit;
    lu.area_km2(1, 1) = 1;
    lu.hru_fraction(1, 1) = 1;
    lu.capacity_coefficient(1, 1) = 50;
    lu.cover_factor(1, 1) = 0.1;
    lu.erodibility(1, 1) = 0.1;
    lu.area_per_slope_length(1, 1) = c.area_per_slope_length;
    lu.mean_slope(1, 1) = c.slope;
    s.hydrograph_store.loads(v::water_m3, 1) = 1000;
    s.hydrograph_store.loads(v::surq_m3, 1) = 1000;
    s.hydrograph_store.loads(v::sediment_t, 1) = c.sediment_in_t;
    current_command& cmd = s.current_command;
    cmd.ic = 2;
    cmd.inum1 = 1;
    cmd.inum2 = 1;
    cmd.inum3 = 1;
    cmd.real_value = 1;
    cmd.window_slot = 0;
    cmd.flag_1 = 1;
    cmd.flag_2 = 1;
    cmd.flag_3 = 1;
    route_landscape_unit(s, 1);
    EXPECT_NEAR(s.hydrograph_store.loads(v::sediment_t, 2), c.sediment_out_t,
                2e-6 * c.sediment_out_t);
    EXPECT_NEAR(s.hru_state.pothole_volume_mm(1), 1, 1e-6);
  }
}

}  // namespace
}  // namespace velk
