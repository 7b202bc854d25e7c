#include "routing/landscape_unit_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk {
namespace {

namespace rv = routed_vars;

// The fields of current_command as a routing operation found them.
struct CommandSeen {
  std::string process;
  std::int32_t ic, inum1, inum2, inum3;
  double real_value;
  double lowland_area_km2;
  double lowland_area_per_slope_length;
};

// Subbasin 1 holds HRU 1, subbasin 2 HRUs 2 and 3; the routing configuration
// has 3 lines, so subbasin 2's four locations are 7 to 10. The routing
// operations of the units are stood in for: each aggregation puts a known
// volume into its location, the routing across the lowland passes on 90 % of
// its inflow.
class LandscapeUnits : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state =
      testing::small_state({.hrus = 3, .subbasins = 2, .command_lines = 12, .landscape_units = 4});
  ModelState& s = *state;
  std::vector<CommandSeen> seen;

  LandscapeUnits() {
    s.model_dimensions.command_line_count = 3;
    subbasin_state& sub = s.subbasin_state;
    sub.first_hru(1) = 1;
    sub.hru_count(1) = 1;
    sub.first_hru(2) = 2;
    sub.hru_count(2) = 2;
    sub.landscape_routing_option(2) = 1;
    hru_state& h = s.hru_state;
    h.area_km2(2) = 0.8;
    h.area_km2(3) = 0.4;
    h.USLE_K(2) = 0.2;
    h.USLE_K(3) = 0.3;
    h.SlpLgth(2) = 40;
    h.SlpLgth(3) = 60;
    h.Slope(2) = 0.02;
    h.Slope(3) = 0.04;
    // A quarter of HRU 2 and all of HRU 3 lie in the lowland unit.
    s.landscape_unit.hru_fraction(2, 2) = 0.25;
    s.landscape_unit.hru_fraction(2, 3) = 1;
    s.landscape_unit.area_km2(2, 1) = 0.9;
  }

  void SetUp() override { land_phase_trace = {&record, this, &replaces}; }
  void TearDown() override { land_phase_trace = {}; }

  static bool replaces(void*, std::string_view process) {
    return process == "aggregate_landscape_unit" || process == "route_landscape_unit";
  }

  static void record(void* context, std::string_view process) {
    auto* self = static_cast<LandscapeUnits*>(context);
    ModelState& s = self->s;
    const current_command& c = s.current_command;
    self->seen.push_back({std::string(process), c.ic, c.inum1, c.inum2, c.inum3, c.real_value,
                          s.landscape_unit.area_km2(2, 2),
                          s.landscape_unit.area_per_slope_length(2, 2)});
    Table<double, 2>& loads = s.hydrograph_store.loads;
    if (process == "aggregate_landscape_unit") {
      loads(rv::water_m3, c.ic) = c.inum1 == 1 ? 100 : 30;
    } else if (process == "route_landscape_unit") {
      loads(rv::water_m3, c.ic) = 0.9 * loads(rv::water_m3, c.inum2);
    }
  }

  void run_subbasin_2(std::int32_t command_location) {
    s.current_command.inum1 = 2;
    s.current_command.ic = command_location;
    run_landscape_unit_commands(s, 2);
  }
};

TEST_F(LandscapeUnits, FourCommandsOnTheSubbasinsLocationsInTheirOrder) {
  run_subbasin_2(11);
  ASSERT_EQ(seen.size(), 3U);
  // Unit 1 into 7, unit 2 into 8 (its area set before), unit 1's aggregate
  // across unit 2 into 9.
  EXPECT_EQ(seen[0].process, "aggregate_landscape_unit");
  EXPECT_EQ(seen[0].ic, 7);
  EXPECT_EQ(seen[0].inum1, 1);
  EXPECT_EQ(seen[0].inum2, 2);
  EXPECT_EQ(seen[1].ic, 8);
  EXPECT_EQ(seen[1].inum1, 2);
  EXPECT_EQ(seen[1].inum2, 2);
  EXPECT_NEAR(seen[1].lowland_area_km2, 0.6, 1e-7);
  EXPECT_EQ(seen[2].process, "route_landscape_unit");
  EXPECT_EQ(seen[2].ic, 9);
  EXPECT_EQ(seen[2].inum1, 2);
  EXPECT_EQ(seen[2].inum2, 7);
  EXPECT_EQ(seen[2].inum3, 2);
  EXPECT_EQ(seen[2].real_value, 1.0);
  // The lowland parameters are ready when the water crosses it.
  EXPECT_NEAR(seen[2].lowland_area_per_slope_length, 0.9 / 50, 1e-8);

  const routing_command& row = s.routing_command;
  struct Row {
    std::int32_t location, inum1, inum2;
  };
  for (const Row& r : {Row{7, 1, 2}, Row{8, 2, 2}, Row{9, 2, 7}, Row{10, 9, 8}}) {
    EXPECT_EQ(row.ic(r.location), r.location);
    EXPECT_EQ(row.inum1(r.location), r.inum1) << "row " << r.location;
    EXPECT_EQ(row.inum2(r.location), r.inum2) << "row " << r.location;
  }
  EXPECT_EQ(row.inum3(9), 2);
  // The interpreter's next step refers to the sum's location.
  EXPECT_EQ(s.current_command.ic, 10);
  EXPECT_EQ(s.current_command.inum1, 9);
  EXPECT_EQ(s.current_command.inum2, 8);
}

TEST_F(LandscapeUnits, TheSumGoesToTheSubbasinCommandsOwnLocation) {
  s.hydrograph_store.loads(rv::water_m3, 2) = 5;
  run_subbasin_2(11);
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  // 0.9 x 100 m3 routed across the lowland plus its own 30 m3.
  EXPECT_DOUBLE_EQ(loads(rv::water_m3, 10), 120);
  EXPECT_DOUBLE_EQ(loads(rv::water_m3, 11), 120);
  // The location numbered like the subbasin is not the command's.
  EXPECT_EQ(loads(rv::water_m3, 2), 5);
  // Each of the four commands adds its location into the running totals.
  const Table<double, 2>& totals = s.hydrograph_store.run_totals;
  EXPECT_DOUBLE_EQ(totals(1, 7), 100);
  EXPECT_DOUBLE_EQ(totals(1, 8), 30);
  EXPECT_DOUBLE_EQ(totals(1, 9), 90);
  EXPECT_DOUBLE_EQ(totals(1, 10), 120);
}

TEST_F(LandscapeUnits, TheLowlandUnitFromTheSubbasinsHrus) {
  run_subbasin_2(11);
  const landscape_unit& lu = s.landscape_unit;
  // Areas and erodibility weighted by the shares in the unit:
  // 0.25 x 0.8 + 1 x 0.4 km2 and 0.25 x 0.2 + 1 x 0.3; slope length and slope
  // are the plain means over both HRUs.
  EXPECT_EQ(lu.area_km2(2, 2), static_cast<float>(0.25 * 0.8 + 0.4));
  EXPECT_EQ(lu.erodibility(2, 2), static_cast<float>(0.25 * 0.2 + 0.3));
  EXPECT_EQ(lu.mean_slope_length_m(2, 2), 50);
  EXPECT_NEAR(lu.mean_slope(2, 2), 0.03, 1e-8);
  EXPECT_EQ(lu.capacity_coefficient(2, 2), 50);
  // The upland unit, read from its file, keeps its values.
  EXPECT_EQ(lu.area_km2(2, 1), 0.9);
}

TEST_F(LandscapeUnits, ZeroSlopeLengthsGiveNoAreaPerSlopeLength) {
  s.hru_state.SlpLgth(2) = 0;
  s.hru_state.SlpLgth(3) = 0;
  run_subbasin_2(11);
  EXPECT_EQ(s.landscape_unit.area_per_slope_length(2, 2), 0);
}

struct FirstLocationCase {
  std::int32_t subbasin;
  std::int32_t first_location;
};

TEST_F(LandscapeUnits, EachSubbasinHasItsOwnFourLocations) {
  s.subbasin_state.landscape_routing_option(1) = 1;
  for (const FirstLocationCase& c : {FirstLocationCase{1, 3}, FirstLocationCase{2, 7}}) {
    seen.clear();
    s.current_command.inum1 = c.subbasin;
    s.current_command.ic = 12;
    run_landscape_unit_commands(s, c.subbasin);
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].ic, c.first_location) << "subbasin " << c.subbasin;
    EXPECT_EQ(s.current_command.ic, c.first_location + 3) << "subbasin " << c.subbasin;
  }
}

}  // namespace
}  // namespace velk
