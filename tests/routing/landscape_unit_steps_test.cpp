// Landscape units in a sub-daily run of four steps: the aggregation puts
// each HRU's runoff into the steps it reached the channel and the rest of its
// yield in equal shares, and the routing across a unit keeps the timing of
// its inflow; every day is the sum of its steps.
#include <gtest/gtest.h>

#include <array>

#include "../support/small_state.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "routing/landscape_unit_routing.h"
#include "support/two_unit_subbasin.h"

namespace velk {
namespace {

namespace v = routed_vars;
using Steps = std::array<double, 4>;

// The two-unit subbasin of two_unit_subbasin.h, in steps.
class LandscapeUnitSteps : public ::testing::Test {
 protected:
  static constexpr std::int32_t subbasin = 2;
  static constexpr std::int32_t n = 4;
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 4,
                                                            .subbasins = 2,
                                                            .steps_per_day = n,
                                                            .command_lines = 6,
                                                            .landscape_units = 2,
                                                            .layers = 2});
  ModelState& s = *state;

  LandscapeUnitSteps() {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    testing::lay_out_two_unit_subbasin(s);
  }
  double step(int column, std::int32_t location, std::int32_t k) const {
    return s.hydrograph_store.step_loads(column, location, k);
  }
  void expect_day_is_sum_of_steps(std::int32_t location) const {
    for (int c : {v::water_m3, v::sediment_t, v::org_n_kg, v::org_p_kg, v::no3_kg, v::min_p_kg}) {
      double sum = 0;
      for (std::int32_t k = 1; k <= n; ++k) sum += step(c, location, k);
      EXPECT_NEAR(s.hydrograph_store.loads(c, location), sum, 1e-9) << "routed value " << c;
    }
  }
};

TEST_F(LandscapeUnitSteps, AggregationPutsEachHrusRunoffInItsStepsAndTheRestEvenly) {
  struct Case {
    const char* name;
    Steps runoff_3_mm;
    double yield_3_mm;
    double yield_4_mm;
    Steps water_m3;
  };
  const Case cases[] = {
      // HRU 3: (0, 2, 1, 0) mm + (5 - 3) / 4 each = (0.5, 2.5, 1.5, 0.5) mm x 450 m3;
      // HRU 4 runs nothing off: 4 / 4 = 1 mm a step x 150 m3.
      {"runoff and an even rest",
       {0, 2, 1, 0},
       5,
       4,
       {225 + 150, 1125 + 150, 675 + 150, 225 + 150}},
      // A day yield of 2 mm below 4 mm of step runoff (a pond took some):
      // each step keeps half of its runoff, nothing is spread.
      {"yield below the runoff", {0, 2, 2, 0}, 2, 0, {0, 450, 450, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hru_state& h = s.hru_state;
    h.WYLD(3) = c.yield_3_mm;
    h.WYLD(4) = c.yield_4_mm;
    h.ORGN(3) = 1;              // 45 kg over HRU 3's part of the unit
    h.ORGN(4) = 2;              // 30 kg over HRU 4's
    h.sediment_yield_t(3) = 6;  // 4.5 t in the unit (45 of 60 ha)
    h.sediment_yield_t(4) = 3;  // 1.5 t in the unit (15 of 30 ha)
    for (std::int32_t k = 1; k <= n; ++k) {
      s.hru_substep.surface_runoff_mm(3, k) = c.runoff_3_mm[k - 1];
      s.hru_substep.surface_runoff_mm(4, k) = 0;
      // HRU 3 eroded in steps 2 and 3, HRU 4 in none.
      s.hru_substep.sediment_t(3, k) = k == 2 ? 3 : k == 3 ? 1 : 0;
      s.hru_substep.sediment_t(4, k) = 0;
    }
    s.current_command.ic = 1;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = subbasin;
    aggregate_landscape_unit(s);
    double water = 0;
    for (double w : c.water_m3) water += w;
    for (std::int32_t k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(step(v::water_m3, 1, k), c.water_m3[k - 1], 1e-9);
      // Organic N follows the step water: 75 kg in its shares.
      EXPECT_NEAR(step(v::org_n_kg, 1, k), 75 * c.water_m3[k - 1] / water, 1e-9);
    }
    // HRU 3's 4.5 t in the shape of its step sediment (3/4, 1/4); HRU 4's
    // 1.5 t, without step sediment, in the shape of its step water, which is
    // even (or, without water, in equal shares).
    const Steps sediment_t = {0.375, 4.5 * 0.75 + 0.375, 4.5 * 0.25 + 0.375, 0.375};
    for (std::int32_t k = 1; k <= n; ++k) {
      EXPECT_NEAR(step(v::sediment_t, 1, k), sediment_t[k - 1], 1e-9) << "step " << k;
    }
    EXPECT_NEAR(s.hydrograph_store.loads(v::sediment_t, 1), 6, 1e-9);
    expect_day_is_sum_of_steps(1);
  }
}

TEST_F(LandscapeUnitSteps, TheRoutingAcrossAUnitKeepsTheTimingOfItsInflow) {
  struct Case {
    const char* name;
    std::int32_t output;  // the inflow is location 1
    Steps inflow_water_m3;
    Steps out_shares;
  };
  const Case cases[] = {
      {"into another location", 2, {0, 3000, 1000, 0}, {0, 0.75, 0.25, 0}},
      {"into the inflow location", 1, {0, 3000, 1000, 0}, {0, 0.75, 0.25, 0}},
      {"an inflow without step water", 2, {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hru_state& h = s.hru_state;
    hru_layer_state& ly = s.hru_layer_state;
    // The run-on goes into the HRUs' potholes; HRU 4's bottom layer is full.
    for (int j : {3, 4}) {
      h.pothole_max_volume_mm(j) = 100;
      h.pothole_volume_mm(j) = 0;
      ly.sol_st(1, j) = 20;
      ly.sol_st(2, j) = 40;
    }
    ly.sol_st(2, 4) = 100;
    // Sediment passes whole: a capacity far above the inflow's.
    landscape_unit& lu = s.landscape_unit;
    lu.capacity_coefficient(subbasin, 2) = 1e6;
    lu.cover_factor(subbasin, 2) = 1;
    lu.erodibility(subbasin, 2) = 1;
    lu.area_per_slope_length(subbasin, 2) = 1;
    lu.mean_slope(subbasin, 2) = 1;
    Table<double, 2>& day = s.hydrograph_store.loads;
    day(v::water_m3, 1) = 4000;
    day(v::sediment_t, 1) = 8;
    day(v::surq_m3, 1) = 2000;
    day(v::latq_m3, 1) = 300;
    day(v::no3_kg, 1) = 12;
    for (std::int32_t k = 1; k <= n; ++k) {
      s.hydrograph_store.step_loads(v::water_m3, 1, k) = c.inflow_water_m3[k - 1];
      s.hydrograph_store.step_loads(v::sediment_t, 1, k) = c.inflow_water_m3[k - 1] / 500;
      s.hydrograph_store.step_loads(v::no3_kg, 1, k) = c.inflow_water_m3[k - 1] * 0.003;
    }
    current_command& cmd = s.current_command;
    cmd.window_slot = 0;
    cmd.flag_1 = 0;
    cmd.flag_2 = 0;
    cmd.ic = c.output;
    cmd.inum1 = 2;
    cmd.inum2 = 1;
    cmd.inum3 = subbasin;
    cmd.real_value = 1;
    cmd.flag_3 = 1;
    route_landscape_unit(s, 2);
    // HRU 4 takes 40 % of the 300 m3 of lateral inflow over its 200 m3/mm:
    // 0.6 mm, 0.4 mm of it into its full bottom layer (200 of 300 mm of
    // depth), which passes 0.4 mm x 200 = 80 m3 on. The 1700 m3 of the
    // inflow outside its surface and lateral flow pass on as they came.
    EXPECT_NEAR(day(v::water_m3, c.output), 80 + 1700, 1e-4);
    for (std::int32_t k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(step(v::water_m3, c.output, k), 1780 * c.out_shares[k - 1], 1e-4);
      // The nitrate passes whole in the inflow's steps of it.
      EXPECT_NEAR(step(v::no3_kg, c.output, k), 12 * c.out_shares[k - 1], 1e-9);
      // The sediment passes in the inflow's step sediment, or in equal shares
      // when the steps hold none.
      EXPECT_NEAR(step(v::sediment_t, c.output, k), 8 * c.out_shares[k - 1], 1e-5);
    }
    expect_day_is_sum_of_steps(c.output);
  }
}

}  // namespace
}  // namespace velk
