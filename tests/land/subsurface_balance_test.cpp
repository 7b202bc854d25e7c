// Soil temperature, the soil-water step and the aquifers of one HRU run day
// after day in their land-phase order: the water entering the soil is the
// water leaving it plus what the soil and the aquifers store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/single.h"
#include "land/aquifers.h"
#include "land/soil_temperature.h"
#include "land/soil_water.h"
#include "model/rules/hru_table_rules.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::BudgetSide;

// Builds a fresh five-layer HRU for each row of a case table, runs it through the row's weather
// and closes two water budgets a day. The day runs freeze and thaw first, then the soil-water
// step, then the shallow and the deep aquifer, and the storages one day leaves are where the next
// begins. Percolation ties the two budgets together: it leaves the soil and must reappear as the
// day's recharge. Maxima kept over the days show at the end that the row reached the process it is
// named for.
constexpr std::int32_t hru = 1;
// Ice is held as a depth of ice, so its water is that depth times the density: 10 mm of ice counts
// as 9.17 mm of water.
constexpr double ice_density = single(0.917f);

// Five layers down to 1500 mm on a slope, with tiles at 1 m and aquifers
// without recharge delay.
std::unique_ptr<ModelState> hru_state_with_aquifers() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 5});
  hru_state& h = s->hru_state;
  hru_layer_state& ly = s->hru_layer_state;
  const std::vector<double> depth = {10, 200, 500, 1000, 1500};
  std::vector<double> thickness;
  double above = 0, fc = 0, ul = 0;
  // Layers count from 1 and the vectors from 0. A thickness is the layer's depth less the depth
  // above it, so layer 3 gets 500 - 200 = 300 mm.
  for (int l = 1; l <= 5; ++l) {
    const double t = depth[l - 1] - above;
    thickness.push_back(t);
    ly.depth_mm(l, hru) = depth[l - 1];
    ly.thickness_mm(l, hru) = t;
    ly.sol_fc(l, hru) = 0.14 * t;
    ly.sol_ul(l, hru) = 0.3 * t;
    // Over the profile this starts the soil at 0.16 x 1500 = 240 mm, above the 210 mm of sol_fc
    // and below the 450 mm of sol_ul.
    ly.sol_st(l, hru) = 0.16 * t;
    ly.pore_volume_mm(l, hru) = 0.45 * t;
    ly.ksat_mm_h(l, hru) = 12.0 / l;
    ly.bulk_density(l, hru) = 1.45;
    ly.porosity(l, hru) = 0.45;
    ly.organic_carbon_pct(l, hru) = 1.2;
    ly.drainable_porosity_factor(l, hru) = 0.1;
    fc += 0.14 * t;
    ul += 0.3 * t;
    above = depth[l - 1];
  }
  h.layer_count(hru) = 5;
  h.subbasin(hru) = 1;
  h.area_ha(hru) = 3;
  h.Slope(hru) = 0.08;
  h.lateral_flow_slope_length_m(hru) = 30;
  h.surface_runoff_lag_factor(hru) = 1;
  h.impervious_layer_depth_mm(hru) = 2500;
  // Both profile totals are summed from the layers, so they follow when the layer fractions or
  // depths change.
  h.ProfileAWC(hru) = fc;
  h.profile_saturation_mm(hru) = ul;
  h.drain_depth_mm(hru) = 1000;
  h.tile_drain_time_h(hru) = 48;
  s->basin_parameters.drainage_coefficient = 15;
  h.Deepfr(hru) = 0.15;
  h.gw_recession_factor(hru) = std::exp(-0.048);
  h.deep_aquifer_recession_factor(hru) = std::exp(-0.01);
  h.GWQmin(hru) = 20;
  h.GWrevap(hru) = 0.05;
  h.Revapmin(hru) = 10;
  // The shallow store starts above both GWQmin (20) and Revapmin (10).
  h.SA_ST(hru) = 40;
  h.DA_ST(hru) = 5;
  // The grid must be set first, because the node weights are worked out on it.
  set_soil_heat_grid(s->soil_heat_grid);
  set_soil_temperature_node_weights(s->hru_soil_temperature_node, s->soil_heat_grid, hru, depth,
                                    thickness);
  s->freeze_thaw_parameters.soil_conductivity_factor = 1;
  s->freeze_thaw_parameters.snow_conductivity_factor = 1;
  s->freeze_thaw_parameters.node_spacing_base = 0.02;
  return s;
}

// Counts ice as water, so that freezing or thawing alone leaves the sum unchanged; the liquid
// alone would seem to lose water on a freezing day.
double soil_water(const ModelState& s) {
  double sum = 0;
  for (int l = 1; l <= 5; ++l) {
    sum += s.hru_layer_state.sol_st(l, hru) + ice_density * s.hru_layer_state.ice_mm(l, hru);
  }
  return sum;
}

struct Weather {
  double air_c, infiltration_mm;
};

struct HruCase {
  std::string name;
  // A plain function pointer, so a row's lambda cannot capture; it changes the common state after
  // that has been built.
  void (*set)(ModelState&);
  std::vector<Weather> days;
};

TEST(SubsurfaceBalance, SoilAndAquifersCloseTogetherDayByDay) {
  const std::vector<HruCase> cases = {
      {"tiled", [](ModelState&) {}, {{15, 90}, {14, 60}, {16, 0}, {12, 40}, {10, 0}, {9, 0}}},
      {"cracked",
       [](ModelState& s) {
         s.basin_parameters.crack_flow = 1;
         s.hru_layer_state.crack_volume_mm(5, hru) = 20;
       },
       {{25, 30}, {26, 10}, {24, 45}, {25, 0}}},
      {"perched",
       [](ModelState& s) {
         // The impervious layer now touches the bottom of the profile. The soil has 450 - 240 =
         // 210 mm of room up to sol_ul, less than the first day's 250 mm.
         s.hru_state.impervious_layer_depth_mm(hru) = 1500;
         s.hru_state.drain_depth_mm(hru) = 0;
       },
       {{12, 250}, {12, 250}, {12, 250}, {12, 0}}},
      {"frozen",
       [](ModelState&) {},
       {{-12, 0}, {-15, 0}, {-10, 0}, {-8, 20}, {-2, 30}, {6, 40}, {9, 10}, {10, 0}}},
  };
  for (const HruCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = hru_state_with_aquifers();
    ModelState& s = *state;
    c.set(s);
    hru_state& h = s.hru_state;
    double most_ice = 0, most_tile = 0, most_excess = 0, most_crack = 0;
    for (std::size_t d = 0; d < c.days.size(); ++d) {
      // The budgets read flows as amounts of this day alone, so yesterday's percolation and
      // lateral flow must be gone before the steps run.
      clear_hru_day(s);
      h.PERC(hru) = 0;
      h.LATQGEN(hru) = 0;
      s.hru_layer_state.percolation_mm.fill(0);
      h.TMP_AV(hru) = c.days[d].air_c;
      s.hru_day.pet_mm = 4;
      // No crack-volume step runs in this loop, so the day's total is given by hand.
      s.hru_day.crack_volume_total_mm = s.basin_parameters.crack_flow == 1 ? 15 : 0;
      // Read before the temperature step, so that water lost or gained in freezing and thawing
      // would also upset the soil budget.
      const double soil_before = soil_water(s);
      const double shallow_before = h.SA_ST(hru), deep_before = h.DA_ST(hru);
      // The saturation excess is counted as the rise of SURQ_GEN over this value, whatever it held
      // before.
      const double surface_before = h.SURQ_GEN(hru);
      simulate_soil_temperature_freeze_thaw(s, hru);
      s.hru_day.infiltration_mm = c.days[d].infiltration_mm;
      percolate_soil_water(s, hru);
      // Copied before the aquifers run, so the soil budget and the recharge check both use what
      // the soil step left.
      const double percolation = h.PERC(hru);
      most_ice = std::max(most_ice, h.sol_ice(hru));
      most_tile = std::max(most_tile, s.hru_day.qtile_mm);
      most_excess = std::max(most_excess, h.SURQ_GEN(hru));
      most_crack = std::max(most_crack, s.hru_day.crack_inflow_mm);
      balance_shallow_aquifer(s, hru);
      release_deep_aquifer_flow(s, hru);
      const std::int32_t day = static_cast<std::int32_t>(d + 1);
      testing::expect_budget_closes(
          {.balance = "soil water, " + c.name,
           .entity = "HRU",
           .number = hru,
           .day = day,
           .terms = {{"infiltration_mm", c.days[d].infiltration_mm, BudgetSide::in},
                     {"lateral_flow_mm", h.LATQGEN(hru), BudgetSide::out},
                     {"percolation_mm", percolation, BudgetSide::out},
                     {"tile_flow_mm", s.hru_day.qtile_mm, BudgetSide::out},
                     {"saturation_excess_mm", h.SURQ_GEN(hru) - surface_before, BudgetSide::out},
                     {"soil_before_mm", soil_before, BudgetSide::storage_before},
                     {"soil_after_mm", soil_water(s), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-5});
      // Both aquifers share one budget, so water passing from the shallow to the deep one is
      // internal and needs no term.
      testing::expect_budget_closes(
          {.balance = "aquifers, " + c.name,
           .entity = "HRU",
           .number = hru,
           .day = day,
           .terms = {{"recharge_mm", h.GW_RCHG(hru), BudgetSide::in},
                     {"revap_mm", s.hru_day.revap_mm, BudgetSide::out},
                     {"return_flow_mm", h.GW_Q(hru), BudgetSide::out},
                     {"deep_release_mm", h.GW_Q_D(hru), BudgetSide::out},
                     {"shallow_before_mm", shallow_before, BudgetSide::storage_before},
                     {"shallow_after_mm", h.SA_ST(hru), BudgetSide::storage_after},
                     {"deep_before_mm", deep_before, BudgetSide::storage_before},
                     {"deep_after_mm", h.DA_ST(hru), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-9});
      // Without a recharge delay the day's recharge is its percolation.
      EXPECT_DOUBLE_EQ(h.GW_RCHG(hru), percolation < single(1e-6f) ? 0 : percolation);
    }
    // Each case takes the path it stands in the table for.
    const double shown = c.name == "tiled"     ? most_tile
                         : c.name == "cracked" ? most_crack
                         : c.name == "perched" ? most_excess
                                               : most_ice;
    // A budget also closes when a flow stays zero, so the row must show its own process at least
    // once. A name not listed above is judged by its ice.
    EXPECT_GT(shown, 0);
  }
}

}  // namespace
}  // namespace velk
