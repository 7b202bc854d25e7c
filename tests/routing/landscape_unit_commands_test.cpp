#include "routing/landscape_unit_commands.h"

#include <gtest/gtest.h>

#include <array>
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
    // HRU 3 carries the landscape flag: the lowland unit is its 0.4 km2. The
    // unit's shares, as a unit file could give them, are 0.25 on HRU 2 and 1
    // on HRU 3.
    h.landscape_routing_flag(3) = 1;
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
  EXPECT_NEAR(seen[1].lowland_area_km2, 0.4, 1e-7);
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
  // The area of the flagged HRU 3, 0.4 km2; the erodibility weighted by the
  // shares and not divided by their total of 1.25: 0.25 x 0.2 + 1 x 0.3;
  // slope length and slope are the plain means over both HRUs.
  EXPECT_EQ(lu.area_km2(2, 2), static_cast<double>(0.4f));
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

// The units formed by the land phase of a 10 km2 subbasin of three HRUs:
// unflagged HRUs form the upland unit, flagged ones the lowland unit, each
// HRU's share its part of its unit's area (as the subbasin reader forms
// them). No HRU sends runoff, lateral flow or groundwater across the lowland,
// so the subbasin hands on what its HRUs yield over their own areas, and the
// lowland's location holds its own HRUs' yields.
struct LowlandCase {
  const char* name;
  std::array<double, 3> subbasin_fraction;
  std::array<std::int32_t, 3> flag;
  double lowland_area_km2;
  double lowland_m3;
};

TEST(LowlandUnit, HoldsTheYieldsOfItsHrusOverTheirOwnAreas) {
  // Yields of 4, 1 and 2 mm; 1 mm over 1 ha is 10 m3. Over the subbasin:
  // 10 x (4 x 100 x 10 x f1 + 1 x 1000 x f2 + 2 x 1000 x f3) m3, with the
  // fractions 0.5, 0.2, 0.3 of every case: 20000 + 2000 + 6000 = 28000 m3.
  const std::array<double, 3> yield_mm = {4, 1, 2};
  const double subbasin_m3 = 28000;
  const std::vector<LowlandCase> cases = {
      // HRUs 2 and 3 (2 and 3 km2) form the lowland: shares 0.4 and 0.6 of
      // its 5 km2; 1 x 10 x 200 + 2 x 10 x 300 = 8000 m3. The area of all
      // three HRUs (10 km2) would give 16000 m3, a share-weighted one
      // (0.4 x 2 + 0.6 x 3 = 2.6 km2) 4160 m3.
      {"two lowland HRUs", {0.5, 0.2, 0.3}, {0, 1, 1}, 5, 8000},
      // HRU 3 alone: share 1 of 3 km2, 2 x 10 x 300 = 6000 m3.
      {"one lowland HRU", {0.5, 0.2, 0.3}, {0, 0, 1}, 3, 6000},
      // Every HRU: shares 0.5, 0.2 and 0.3 of 10 km2, the subbasin's 28000 m3.
      {"no upland", {0.5, 0.2, 0.3}, {1, 1, 1}, 10, 28000},
  };
  for (const LowlandCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto state =
        testing::small_state({.hrus = 3, .subbasins = 1, .command_lines = 6, .landscape_units = 2});
    ModelState& s = *state;
    s.model_dimensions.command_line_count = 1;  // locations 1 to 4
    s.subbasin_state.first_hru(1) = 1;
    s.subbasin_state.hru_count(1) = 3;
    s.subbasin_state.area_km2(1) = 10;
    s.subbasin_state.landscape_routing_option(1) = 1;
    hru_state& h = s.hru_state;
    landscape_unit& lu = s.landscape_unit;
    for (std::int32_t j = 1; j <= 3; ++j) {
      const std::size_t i = static_cast<std::size_t>(j - 1);
      h.subbasin(j) = 1;
      h.landscape_routing_flag(j) = c.flag[i];
      h.area_km2(j) = 10 * c.subbasin_fraction[i];
      h.area_ha(j) = 100 * h.area_km2(j);
      h.WYLD(j) = yield_mm[i];
      h.SlpLgth(j) = 50;
      h.Slope(j) = 0.02;
      lu.area_km2(1, c.flag[i] == 0 ? 1 : 2) += h.area_km2(j);
    }
    for (std::int32_t j = 1; j <= 3; ++j) {
      const std::int32_t unit = h.landscape_routing_flag(j) == 0 ? 1 : 2;
      lu.hru_fraction(unit, j) = h.area_km2(j) / lu.area_km2(1, unit);
    }
    s.current_command.inum1 = 1;
    s.current_command.ic = 5;
    run_landscape_unit_commands(s, 1);
    const Table<double, 2>& loads = s.hydrograph_store.loads;
    EXPECT_NEAR(lu.area_km2(1, 2), c.lowland_area_km2, 1e-6);
    EXPECT_NEAR(loads(rv::water_m3, 2), c.lowland_m3, 1e-3);
    EXPECT_NEAR(loads(rv::water_m3, 5), subbasin_m3, 1e-3);
  }
}

}  // namespace
}  // namespace velk
