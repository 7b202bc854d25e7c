// The soil-temperature profile of an HRU with freezing and thawing.
#include "land/soil_temperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/unit_numbers.h"
#include "model/rules/hru_table_rules.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::BudgetSide;

// Tests the daily soil heat step of one HRU, in which water freezes and thaws. A helper builds a
// layered profile, then the heat grid, then the weights that tie grid nodes to soil layers; the
// tests run the step day after day on that state, so each day starts from the node temperatures,
// water and ice the last one left. The results are held against the water balance of each layer,
// against the same step without packed weight lists, and against a second, plain working of the
// rules that has to agree bit for bit. Further tests cover the weight lists, the thermal formulas
// and the debug rows.
constexpr std::int32_t hru = 1;
// The value starts as a float literal. The double 0.917 differs from it after about seven digits,
// which would be enough to upset the bitwise comparisons below.
constexpr double ice_density = single(0.917f);

// A profile of 12 layers, more than the 10 the layer values once held.
std::unique_ptr<ModelState> frost_state(int layers = 12) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = layers});
  const std::vector<double> all = {10, 50, 100, 150, 200, 300, 400, 500, 700, 900, 1200, 1500};
  // Takes the first entries of the table, so layers may be at most 12; a larger number would read
  // past its end.
  std::vector<double> depth(all.begin(), all.begin() + layers);
  std::vector<double> thickness;
  hru_layer_state& ly = s->hru_layer_state;
  double above = 0;
  for (int l = 1; l <= layers; ++l) {
    // Thickness is the distance to the layer above: the bottoms 10, 50 and 100 mm give 10, 40 and
    // 50 mm.
    const double t = depth[l - 1] - above;
    thickness.push_back(t);
    ly.depth_mm(l, hru) = depth[l - 1];
    ly.thickness_mm(l, hru) = t;
    ly.bulk_density(l, hru) = 1.4;
    ly.porosity(l, hru) = 0.47;
    ly.organic_carbon_pct(l, hru) = 1.5;
    // A fifth of the thickness is water, so the 40 mm layer starts with 8 mm.
    ly.sol_st(l, hru) = 0.2 * t;
    above = depth[l - 1];
  }
  s->hru_state.layer_count(hru) = layers;
  // The grid has to be set first, because the node weights are worked out from it and from the
  // layer depths.
  set_soil_heat_grid(s->soil_heat_grid);
  set_soil_temperature_node_weights(s->hru_soil_temperature_node, s->soil_heat_grid, hru, depth,
                                    thickness);
  freeze_thaw_parameters& ft = s->freeze_thaw_parameters;
  ft.soil_conductivity_factor = 1;
  ft.snow_conductivity_factor = 1;
  ft.node_spacing_base = 0.05;  // frozen-soil reduction per cm
  return s;
}

double layer_water(const ModelState& s, int l) {
  // Ice is stored as mm of ice, so it is scaled to mm of water before it is added: 10 mm of ice
  // count as 9.17 mm.
  return s.hru_layer_state.sol_st(l, hru) + ice_density * s.hru_layer_state.ice_mm(l, hru);
}

// Three weeks of hard frost, then three of thaw, on bare ground and under
// snow: every layer keeps its water, liquid plus ice, every day.
TEST(SoilTemperature, EachLayerKeepsItsTotalWaterThroughFreezeAndThaw) {
  for (const double snow_mm : {0.0, 40.0}) {
    SCOPED_TRACE(snow_mm > 0 ? "under snow" : "bare");
    auto state = frost_state();
    ModelState& s = *state;
    hru_state& h = s.hru_state;
    h.SNO(hru) = snow_mm;
    // Stays true once the top layer has held ice on any day. Without this check the balance would
    // also hold in a run where nothing ever froze.
    bool froze = false;
    for (int day = 1; day <= 42; ++day) {
      h.TMP_AV(hru) = day <= 21 ? -15 : 12;
      // The balance is opened anew every day, so a failure names the day and the layer where water
      // was lost.
      std::vector<double> before;
      for (int l = 1; l <= 12; ++l) before.push_back(layer_water(s, l));
      simulate_soil_temperature_freeze_thaw(s, hru);
      froze = froze || s.hru_layer_state.ice_mm(1, hru) > 0;
      double profile = 0;
      for (int l = 1; l <= 12; ++l) {
        testing::expect_budget_closes(
            {.balance = "water of layer " + std::to_string(l),
             .entity = "HRU",
             .number = hru,
             .day = day,
             .terms = {{"water_and_ice_before_mm", before[l - 1], BudgetSide::storage_before},
                       {"water_and_ice_after_mm", layer_water(s, l), BudgetSide::storage_after}},
             .absolute_tolerance = 1e-9});
        EXPECT_GE(s.hru_layer_state.sol_st(l, hru), 0);
        EXPECT_GE(s.hru_layer_state.ice_mm(l, hru), 0);
        EXPECT_TRUE(std::isfinite(s.hru_layer_state.temperature_c(l, hru)));
        profile += s.hru_layer_state.sol_st(l, hru);
      }
      // Summed in the order of the layers from the top down, so that rounding does not separate
      // the two totals.
      EXPECT_DOUBLE_EQ(h.sol_sw(hru), profile);
      // sol_ice is already in mm of water, so it adds to sol_sw without the ice density.
      EXPECT_NEAR(h.profile_water_with_ice_mm(hru), h.sol_sw(hru) + h.sol_ice(hru), 1e-9);
      EXPECT_LE(h.sno_tmp(hru), 0);
    }
    EXPECT_TRUE(froze);
    // Asked only of bare ground, where the air acts directly on the surface node. Ice that melts
    // out completely is set to exactly 0, so no tolerance is needed.
    if (snow_mm == 0) {
      EXPECT_EQ(s.hru_layer_state.ice_mm(1, hru), 0) << "the top thaws";
    }
  }
}

// The daily step walks only the packed lists of the weights that carry
// weight: they hold every nonzero weight, in the order of the walk, and six
// weeks of frost and thaw end bit for bit where the walk over every weight
// (weights not packed) ends.
TEST(SoilTemperature, WalkingThePackedWeightsGivesTheFullWalksValues) {
  for (const int layers : {1, 3, 12}) {
    for (const double snow_mm : {0.0, 40.0}) {
      SCOPED_TRACE(std::to_string(layers) + " layers, snow " + std::to_string(snow_mm));
      auto ranged = frost_state(layers);
      auto full = frost_state(layers);
      const hru_soil_temperature_node& nd = ranged->hru_soil_temperature_node;
      ASSERT_EQ(nd.packed_layer_count(hru), layers);
      // e counts the list entries from 1, while the start tables hold the number of entries before
      // a node. The entries of node m are therefore start(m) + 1 to start(m + 1).
      std::int32_t e = 1;
      for (int m = 1; m <= soil_temperature_node_count; ++m) {
        EXPECT_EQ(nd.node_list_start(m, hru), e - 1) << "node " << m;
        for (int l = 1; l <= layers; ++l) {
          if (nd.node_share(m, l, hru) == 0) continue;
          EXPECT_EQ(nd.node_list_layer(e, hru), l) << "node " << m;
          EXPECT_EQ(nd.node_list_share(e, hru), nd.node_share(m, l, hru)) << "node " << m;
          ++e;
        }
      }
      // One start beyond the last node closes its range and also gives the length of the whole
      // list.
      EXPECT_EQ(nd.node_list_start(soil_temperature_node_count + 1, hru), e - 1);
      // The second pair of lists is ordered the other way round, by layer and then by node, and is
      // checked with a fresh count.
      e = 1;
      for (int l = 1; l <= layers; ++l) {
        EXPECT_EQ(nd.layer_list_start(l, hru), e - 1) << "layer " << l;
        for (int m = 1; m <= soil_temperature_node_count; ++m) {
          if (nd.layer_share(m, l, hru) == 0) continue;
          EXPECT_EQ(nd.layer_list_node(e, hru), m) << "layer " << l;
          EXPECT_EQ(nd.layer_list_share(e, hru), nd.layer_share(m, l, hru)) << "layer " << l;
          ++e;
        }
      }
      EXPECT_EQ(nd.layer_list_start(layers + 1, hru), e - 1);
      // An empty count table leaves no HRU marked as packed, which sends the step over the full
      // weight tables. The weights themselves stay the same in both states.
      full->hru_soil_temperature_node.packed_layer_count.allocate({0});
      for (ModelState* s : {ranged.get(), full.get()}) {
        s->hru_state.SNO(hru) = snow_mm;
        for (int day = 1; day <= 42; ++day) {
          s->hru_state.TMP_AV(hru) = day <= 21 ? -15 : 12;
          simulate_soil_temperature_freeze_thaw(*s, hru);
        }
      }
      for (int l = 1; l <= layers; ++l) {
        // Exact equality, not a tolerance: leaving out zero weights must not change a sum, and
        // both walks must add the rest in the same order.
        EXPECT_EQ(ranged->hru_layer_state.sol_st(l, hru), full->hru_layer_state.sol_st(l, hru));
        EXPECT_EQ(ranged->hru_layer_state.ice_mm(l, hru), full->hru_layer_state.ice_mm(l, hru));
        EXPECT_EQ(ranged->hru_layer_state.temperature_c(l, hru),
                  full->hru_layer_state.temperature_c(l, hru));
      }
      for (int m = 1; m <= soil_temperature_node_count; ++m) {
        EXPECT_EQ(nd.vsol_tmp(m, hru), full->hru_soil_temperature_node.vsol_tmp(m, hru));
        EXPECT_EQ(nd.ice_mm(m, hru), full->hru_soil_temperature_node.ice_mm(m, hru));
      }
      EXPECT_EQ(ranged->hru_state.IR(hru), full->hru_state.IR(hru));
    }
  }
}

// A node inside one layer takes all its weight from that layer, so the nodes
// of a thick layer repeat the weights of the node above, and so do the
// nodes below the profile (all from the last layer); the daily step reuses
// the sums of such a node. Layer bottoms 10, 50, 100, ... mm against node
// bottoms 10, 20, 30, 40, 60, 80, 120, 160, 200, 240, 290, ... mm: node 2
// is the first inside layer 2, node 5 straddles layers 2 and 3, and with 3
// layers every node from node 8 (120 mm) down lies below the profile. One
// layer feeds node 1 alone: nodes 2 .. 20 carry no weight, alike.
TEST(SoilTemperature, NodesInsideOneLayerRepeatTheWeightsOfTheNodeAbove) {
  const auto range = [](int from, int to) {
    std::vector<int> nodes;
    for (int m = from; m <= to; ++m) nodes.push_back(m);
    return nodes;
  };
  // Nodes 2 to 4 lie inside layer 2, so 3 and 4 repeat 2. Node 8 is the first one wholly below the
  // profile, so 9 to 20 repeat it.
  std::vector<int> three = {3, 4};
  for (int m = 9; m <= 20; ++m) three.push_back(m);
  const struct {
    int layers;
    std::vector<int> repeating;
  } cases[] = {
      {1, range(3, 20)},
      {3, three},
      {12, {3, 4, 11, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layers) + " layers");
    auto state = frost_state(c.layers);
    const hru_soil_temperature_node& nd = state->hru_soil_temperature_node;
    ASSERT_EQ(nd.packed_layer_count(hru), c.layers);
    std::vector<int> repeating;
    for (int m = 1; m <= soil_temperature_node_count; ++m) {
      // The flag compares a node with the one directly above it, so the first node of a run is not
      // marked. With 12 layers, node 10 (200 to 240 mm) opens layer 6 and node 11 (240 to 290 mm)
      // repeats it.
      if (nd.node_list_repeats(m, hru) != 0) repeating.push_back(m);
    }
    EXPECT_EQ(repeating, c.repeating);
  }
}

// Weights set by hand that do not fit the lists leave the HRU unpacked: the
// step walks every weight, as it does without lists, and never a cut list.
TEST(SoilTemperature, WeightsThatDoNotFitTheListsAreWalkedInFull) {
  auto crowded = frost_state(12);
  auto unlisted = frost_state(12);
  for (ModelState* s : {crowded.get(), unlisted.get()}) {
    hru_soil_temperature_node& nd = s->hru_soil_temperature_node;
    for (int l = 1; l <= 12; ++l) {
      for (int m = 1; m <= soil_temperature_node_count; ++m) {
        // Every zero weight becomes 0.01, so each table carries 12 x 20 = 240 nonzero weights,
        // more than the lists hold.
        if (nd.node_share(m, l, hru) == 0) nd.node_share(m, l, hru) = 0.01;
        if (nd.layer_share(m, l, hru) == 0) nd.layer_share(m, l, hru) = 0.01;
      }
    }
  }
  // Packing has to be repeated after weights are changed by hand; the lists made in frost_state
  // still describe the old ones.
  pack_soil_temperature_weights(crowded->hru_soil_temperature_node, hru, 12);
  // -1 can never equal a layer count, so the step does not take the lists for valid.
  EXPECT_EQ(crowded->hru_soil_temperature_node.packed_layer_count(hru), -1);
  unlisted->hru_soil_temperature_node.packed_layer_count.allocate({0});
  for (ModelState* s : {crowded.get(), unlisted.get()}) {
    for (int day = 1; day <= 10; ++day) {
      s->hru_state.TMP_AV(hru) = day <= 5 ? -15 : 12;
      simulate_soil_temperature_freeze_thaw(*s, hru);
    }
  }
  for (int l = 1; l <= 12; ++l) {
    EXPECT_EQ(crowded->hru_layer_state.temperature_c(l, hru),
              unlisted->hru_layer_state.temperature_c(l, hru))
        << "layer " << l;
    EXPECT_EQ(crowded->hru_layer_state.ice_mm(l, hru), unlisted->hru_layer_state.ice_mm(l, hru))
        << "layer " << l;
  }
}

TEST(SoilTemperature, ASnowFreeDaySetsTheSurfaceNodeToTheAirTemperature) {
  for (const double air : {-4.5, 0.0, 7.25}) {
    auto state = frost_state(3);
    ModelState& s = *state;
    s.hru_state.TMP_AV(hru) = air;
    simulate_soil_temperature_freeze_thaw(s, hru);
    EXPECT_EQ(s.hru_soil_temperature_node.vsol_tmp(1, hru), air);
    // The pack temperature is capped at 0: air at -4.5 gives -4.5, air at 7.25 gives 0.
    EXPECT_EQ(s.hru_state.sno_tmp(hru), std::min(air, 0.0));
  }
  // Under snow node 1 is solved and the pack takes the mean of node 1 and the air.
  auto state = frost_state(3);
  ModelState& s = *state;
  s.hru_state.TMP_AV(hru) = -10;
  s.hru_state.SNO(hru) = 30;
  simulate_soil_temperature_freeze_thaw(s, hru);
  const double node1 = s.hru_soil_temperature_node.vsol_tmp(1, hru);
  // The snow lies between node 1 and the air, so after one day the node is still warmer than the
  // air above the pack.
  EXPECT_GT(node1, -10);
  EXPECT_DOUBLE_EQ(s.hru_state.sno_tmp(hru), std::min(0.0, (node1 - 10) * 0.5));
}

TEST(SoilTemperature, TheFrozenSoilFactorCountsTheFrozenIntervalsOfTheTopMetre) {
  for (const double reduction : {0.0, 0.05}) {
    auto state = frost_state();
    ModelState& s = *state;
    s.freeze_thaw_parameters.node_spacing_base = reduction;
    s.hru_state.TMP_AV(hru) = -20;
    for (int day = 1; day <= 5; ++day) simulate_soil_temperature_freeze_thaw(s, hru);
    double expected = 1;
    // Interval 17 is the last one that counts; ice below it leaves the factor alone.
    for (int m = 1; m <= 17; ++m) {
      if (s.hru_soil_temperature_node.ice_mm(m, hru) > 0) {
        // The reduction applies per cm of frozen depth: at 0.05 a frozen interval of 1 cm
        // multiplies the factor by 0.95, one of 2 cm by 0.9025.
        expected *= std::pow(1 - reduction, s.soil_heat_grid.node_width(m));
      }
    }
    EXPECT_DOUBLE_EQ(s.hru_state.IR(hru), expected);
    if (reduction == 0) {
      EXPECT_EQ(s.hru_state.IR(hru), 1);
    } else {
      // Also shows that something froze in these five days; otherwise the expected factor would be
      // 1 and the comparison above would say little.
      EXPECT_LT(s.hru_state.IR(hru), 1);
    }
  }
}

// A dry unfrozen layer takes the dry conductivity (its Kersten number is
// clipped to 0): (116640 x 1.4 + 64.7 x 864) / (2700 - 947 x 1.4).
TEST(SoilTemperature, LayerPropertiesFollowTheirFormulas) {
  const SoilThermalProperties dry = soil_thermal_properties({.thickness_mm = 100,
                                                             .bulk_density = 1.4,
                                                             .organic_carbon_pct = 2,
                                                             .porosity = 0.47,
                                                             .conductivity_factor = 1});
  EXPECT_DOUBLE_EQ(dry.conductivity, (116640 * 1.4 + single(64.7f) * 864) / (2700 - 947 * 1.4));
  // Bulk density over the density of the solids gives their share of the volume, about 0.528.
  const double ts = 1.4 * (1.0 / single(2.65f));
  // Without water or ice only the solids store heat: the organic 2 percent and the mineral rest
  // add up to 2.01 x 0.528, about 1.06.
  EXPECT_DOUBLE_EQ(dry.heat_capacity, 0.025 * 2 * ts + 2.0 * (ts - 0.01 * 2 * ts));
  // A layer without pores or thickness gives finite values.
  const SoilThermalProperties none = soil_thermal_properties({});
  EXPECT_TRUE(std::isfinite(none.conductivity));
  EXPECT_TRUE(std::isfinite(none.heat_capacity));
}

// Below a tenth of the pores filled the Kersten number 1 + log10(filled) is
// negative and clipped to 0, so the layer takes the dry conductivity without
// a logarithm; around that edge the conductivity is the formula's to the bit.
// Pores 0.5 and a thickness of 1 mm make the filled share twice the water.
TEST(SoilTemperature, ThinlyFilledLayersTakeTheDryConductivityOfTheFormula) {
  const double density = 1.3;
  const double porosity = 0.5;
  const double dry = (116640 * density + single(64.7f) * 864) / (2700 - 947 * density);
  // The two conductivities are weighted by powers of the solid and the pore share; with pores of
  // 0.5 this is the square root of their product, about 1111.
  const double saturated =
      std::pow(single(2505.6f), 1 - porosity) * std::pow(single(492.48f), porosity);
  // The values crowd around 0.1, where 1 + log10(0.1) reaches 0, so a cutoff placed slightly too
  // high or too low would show.
  for (const double filled : {1e-9, 0.05, 0.0998, 0.0999, 0.09999, 0.1, 0.1000001, 0.5, 1.0}) {
    SCOPED_TRACE(filled);
    const SoilThermalProperties p = soil_thermal_properties({.thickness_mm = 1,
                                                             .water_mm = filled / 2,
                                                             .bulk_density = density,
                                                             .organic_carbon_pct = 1,
                                                             .porosity = porosity,
                                                             .conductivity_factor = 1.5});
    // Half filled pores give 1 + log10(0.5), about 0.699, so the conductivity lies some 70 percent
    // of the way from dry to saturated.
    const double kersten = std::max(0.0, 1 + std::log10(filled));
    EXPECT_EQ(p.conductivity, (dry + (saturated - dry) * kersten) * 1.5);
    if (filled < 0.1) {
      EXPECT_EQ(p.conductivity, dry * 1.5);
    }
  }
}

// The plain step: the rules worked row by row over the grid tables and the
// full weight tables, without the pairs, the packed lists or the kept
// values.
void plain_soil_temperature_step(ModelState& s, std::int32_t j) {
  constexpr int nodes = soil_temperature_node_count;
  const freeze_thaw_parameters& ft = s.freeze_thaw_parameters;
  const double tb = single(8.05f);
  // w1 weighs the temperatures being solved for and w0 those of the start of the step; both appear
  // in each conduction term below.
  const double w1 = ft.new_step_weight;
  const double w0 = ft.old_step_weight;
  const double dt = ft.solver_step_scale;
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  hru_soil_temperature_node& nd = s.hru_soil_temperature_node;
  const soil_heat_grid& grid = s.soil_heat_grid;
  const int n = h.layer_count(j);
  const double air = h.TMP_AV(j);
  const double snow_mm = h.SNO(j);
  const bool snowy = snow_mm > 0;
  double snow_depth = 0, snow_heat = 0, snow_conductance = 0;
  if (snowy) {
    // Depth grows in proportion to the snow, so the density comes out near 0.251 for any amount.
    // 40 mm make a depth of about 15.9, and only the conductance falls as the pack gets deeper.
    snow_depth = single(0.3982f) * snow_mm;
    const double density = 0.1 * snow_mm / snow_depth;
    const double k = ((single(3.233f) * density - single(1.01f)) * density * 864 +
                      single(0.138f) * 864) *
                     ft.snow_conductivity_factor;
    snow_conductance = k / snow_depth;
    snow_heat = single(2.085f) * density;
  }
  std::vector<double> k(n + 1), c(n + 1), total(n + 1);
  for (int l = 1; l <= n; ++l) {
    const SoilThermalProperties p = soil_thermal_properties({
        .thickness_mm = ly.thickness_mm(l, j),
        .water_mm = ly.sol_st(l, j),
        .ice_mm = ly.ice_mm(l, j),
        .bulk_density = ly.bulk_density(l, j),
        .organic_carbon_pct = ly.organic_carbon_pct(l, j),
        .porosity = ly.porosity(l, j),
        .conductivity_factor = ft.soil_conductivity_factor,
    });
    k[l] = p.conductivity;
    c[l] = p.heat_capacity;
    // Taken before anything is frozen or thawed. The layer loop at the end divides this total into
    // liquid and ice, which is what keeps the water of each layer constant.
    total[l] = ly.sol_st(l, j) + ice_density * ly.ice_mm(l, j);
  }
  std::vector<double> kn(nodes + 1), heat(nodes + 1), water(nodes + 1), ice(nodes + 1);
  for (int m = 1; m <= nodes; ++m) {
    double shares = 0, resistance = 0, cn = 0;
    bool insulating = false;
    for (int l = 1; l <= n; ++l) {
      const double share = nd.node_share(m, l, j);
      if (share == 0) continue;
      if (share > 0) {
        // Layers within a node conduct in series, so their resistances add up: equal shares of
        // conductivities 100 and 300 give 1 / (0.005 + 0.00167) = 150, not 200. Negative shares
        // are left out here but still count in the sums below.
        shares += share;
        if (k[l] > 0) {
          resistance += share / k[l];
        } else {
          // One layer that does not conduct blocks the whole node, and the flag avoids a division
          // by zero.
          insulating = true;
        }
      }
      cn += share * c[l];
      water[m] += share * ly.sol_st(l, j);
      ice[m] += share * ly.ice_mm(l, j);
    }
    // A node without any weight has no resistance and would divide 0 by 0; it gets a conductance
    // of 0 instead.
    const double kn_m = insulating || !(resistance > 0) ? 0 : shares / resistance;
    kn[m] = kn_m / grid.node_width(m);
    heat[m] = cn * grid.node_width(m);
    if (m == 1) heat[0] = cn;  // the heat capacity of interval 1, for the snow row
  }
  std::vector<double> t(nodes + 2), diag(nodes + 1), super(nodes + 1), rhs(nodes + 1);
  for (int m = 1; m <= nodes; ++m) t[m] = nd.vsol_tmp(m, j);
  // On bare ground node 1 is not solved but set to the air temperature, so its equation is left
  // out and the elimination starts at node 2.
  if (!snowy) t[1] = air;
  if (snowy) {
    const double dz = grid.node_width(1);
    // Heat taken up around node 1 per degree: the heat capacity of snow and first interval,
    // averaged by their depths, times half the distance from the top of the pack to node 2, over
    // the time step.
    const double a = (snow_depth + grid.node_boundary(2)) * (dz * heat[0] + snow_depth * snow_heat) /
                     ((dz + snow_depth) * 2 * dt);
    diag[1] = w1 * (snow_conductance + kn[1]) + a;
    super[1] = -w1 * kn[1];
    // The air temperature is known for both the old and the new part of the step, so both of its
    // terms belong on the right-hand side.
    rhs[1] = w1 * snow_conductance * air + w0 * (kn[1] * t[2] + snow_conductance * air) +
             (a - w0 * (snow_conductance + kn[1])) * t[1];
  }
  // Each row is built and at once freed of its link to the row above. t must not be changed in
  // this loop, since the right-hand sides need the old temperatures.
  for (int m = 2; m <= nodes; ++m) {
    const double cm = (heat[m - 1] + heat[m]) / (grid.node_width(m - 1) + grid.node_width(m));
    const double a = cm * (grid.node_boundary(m + 1) - grid.node_boundary(m - 1)) / (2 * dt);
    const bool last = m == nodes;
    diag[m] = w1 * (kn[m - 1] + kn[m]) + a;
    // For the last node t[m + 1] is not filled in yet. The fixed temperature below enters two
    // lines further down instead, with both weights at once because it does not change during the
    // step.
    const double below = last ? 0 : kn[m] * t[m + 1];
    rhs[m] = w0 * (kn[m - 1] * t[m - 1] + below) + (a - w0 * (kn[m - 1] + kn[m])) * t[m];
    if (last) rhs[m] += (w0 + w1) * kn[m] * tb;
    // The new temperature of node 1 is already known on bare ground, so its term moves to the
    // right-hand side of row 2.
    if (m == 2 && !snowy) rhs[m] += w1 * kn[m - 1] * air;
    super[m] = last ? 0 : -w1 * kn[m];
    // Row 1 exists only under snow. A zero diagonal marks a row that has vanished, with neither
    // conduction nor heat capacity, and it must not be divided by.
    if ((m > 2 || snowy) && diag[m - 1] != 0) {
      const double f = -w1 * kn[m - 1] / diag[m - 1];
      diag[m] -= f * super[m - 1];
      rhs[m] -= f * rhs[m - 1];
    }
  }
  t[nodes + 1] = tb;
  // Solves from the bottom up, so t[m + 1] is already the new value. On bare ground node 1 keeps
  // the air temperature, and a node with a zero diagonal keeps the one it had.
  for (int m = nodes; m >= 1; --m) {
    if (m == 1 && !snowy) break;
    if (diag[m] != 0) t[m] = (rhs[m] - super[m] * t[m + 1]) / diag[m];
  }
  std::vector<double> tm(nodes + 1);
  double factor = 1;
  for (int m = 1; m <= nodes; ++m) {
    // Water and ice belong to the interval between two nodes, so its temperature is the mean of
    // both; for the last one the fixed temperature below serves as the lower end.
    double temperature = (t[m] + t[m + 1]) * 0.5;
    if (water[m] > 0 && !(temperature > 0)) {
      const double deficit = heat[m] * -temperature;
      const double latent = 33.4 * water[m];
      // Heat 2 at -10 gives a deficit of 20. With 0.5 mm of water, 16.7 freezes all of it and the
      // interval warms to -1.65. With 1 mm, 33.4 is too much: 0.653 mm of ice form and the
      // temperature stops at 0.
      if (deficit >= latent) {
        // Multiplying by the reciprocal can round differently from dividing by the density, so the
        // form of the expression matters for the bitwise comparison.
        ice[m] += water[m] * (1.0 / ice_density);
        temperature += latent / heat[m];
      } else {
        ice[m] += deficit * (1.0 / (33.4 * ice_density));
        temperature += -temperature;
      }
    } else if (ice[m] > 0 && temperature > 0) {
      // The reverse case: surplus heat melts ice first, and only what remains after all the ice is
      // gone keeps the interval above 0.
      const double surplus = heat[m] * temperature;
      const double latent = ice[m] * (33.4 * ice_density);
      if (surplus >= latent) {
        temperature += -latent / heat[m];
        ice[m] += -ice[m];
      } else {
        ice[m] += -surplus * (1.0 / (33.4 * ice_density));
        temperature += -temperature;
      }
    }
    tm[m] = temperature;
    if (m <= 17 && ice[m] > 0) {
      factor *= std::min(std::pow(1 - ft.node_spacing_base, grid.node_width(m)), 1.0);
    }
  }
  for (int m = 1; m <= nodes; ++m) {
    // The node temperatures are read back on the next day. The node ice is only a result here,
    // since each step gathers it again from the layers.
    nd.vsol_tmp(m, j) = t[m];
    nd.ice_mm(m, j) = ice[m];
  }
  double profile_liquid = 0, profile_ice = 0;
  for (int l = 1; l <= n; ++l) {
    double temperature = 0, layer_ice = 0;
    for (int m = 1; m <= nodes; ++m) {
      const double share = nd.layer_share(m, l, j);
      if (share == 0) continue;
      temperature += share * tm[m];
      layer_ice += share * ice[m];
    }
    ly.temperature_c(l, j) = temperature;
    // Liquid is whatever the ice leaves of the saved total, so averaging over nodes cannot create
    // or lose water.
    double w = total[l] - ice_density * layer_ice;
    // The averaged ice can exceed what the layer holds. With a total of 8 mm, 10 mm of ice would
    // need 9.17, so the layer becomes all ice at 8 / 0.917 = 8.72 mm.
    if (w < 0) {
      w = 0;
      layer_ice = total[l] * (1.0 / ice_density);
    }
    // Ice below zero is the opposite case: the layer becomes all liquid and keeps its total.
    if (layer_ice < 0) {
      layer_ice = 0;
      w = total[l];
    }
    ly.sol_st(l, j) = w;
    ly.ice_mm(l, j) = layer_ice;
    profile_liquid += w;
    profile_ice += ice_density * layer_ice;
  }
  h.sno_tmp(j) = std::min(snowy ? (t[1] + air) * 0.5 : air, 0.0);
  h.IR(j) = std::min(1.0, factor);
  h.sol_sw(j) = profile_liquid;
  h.sol_ice(j) = profile_ice;
  h.profile_water_with_ice_mm(j) = profile_liquid + profile_ice;
}

// Comparing the bits is stricter than ==, which takes 0.0 and -0.0 for equal; it also lets two
// identical NaN values match.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The daily step ends every day bit for bit where the plain step does:
// profiles of 1 to 12 layers, bare and under snow, through frost, thaw and
// days that swing across 0; and the edges of the rows: layers that do not
// conduct (every row then rests on its heat capacity alone), and dry
// layers without solids or conduction, whose rows vanish and whose nodes
// keep their temperatures.
TEST(SoilTemperature, TheDailyStepMatchesThePlainStepBitForBit) {
  const struct {
    const char* name;
    int layers;
    double snow_mm;
    double conductivity_factor;
    double bulk_density;
    double water_share;
  } cases[] = {
      {"one layer, bare", 1, 0, 1, 1.4, 0.2},
      {"three layers, bare", 3, 0, 1, 1.4, 0.2},
      {"three layers, snow", 3, 40, 1, 1.4, 0.2},
      {"twelve layers, bare", 12, 0, 1, 1.4, 0.2},
      {"twelve layers, snow", 12, 25, 1, 1.4, 0.35},
      {"twelve layers, thin snow", 12, 0.5, 0.7, 1.2, 0.05},
      {"layers that do not conduct", 5, 0, 0, 1.4, 0.2},
      {"layers that do not conduct, snow", 5, 30, 0, 1.4, 0.2},
      {"dry layers without solids or conduction", 4, 0, 0, 0, 0},
  };
  // The first half cools and then warms steadily, the second changes sign almost daily, and 0
  // itself occurs twice, so the tests on > 0 are met exactly at their edge.
  const std::vector<double> air = {-15, -15, -20, -8, -3, -1, 0, 0.5, 2, 6, 12, 12, 15,
                                   -4,  5,   -6,  7,  -2, 3,  0, -9,  9, 1, 20, 25};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fast = frost_state(c.layers);
    auto plain = frost_state(c.layers);
    for (ModelState* s : {fast.get(), plain.get()}) {
      s->hru_state.SNO(hru) = c.snow_mm;
      // These values may be changed after frost_state has run, because the node weights depend
      // only on the grid and the layer geometry.
      s->freeze_thaw_parameters.soil_conductivity_factor = c.conductivity_factor;
      for (int l = 1; l <= c.layers; ++l) {
        s->hru_layer_state.bulk_density(l, hru) = c.bulk_density;
        s->hru_layer_state.sol_st(l, hru) = c.water_share * s->hru_layer_state.thickness_mm(l, hru);
      }
    }
    for (std::size_t day = 0; day < air.size(); ++day) {
      SCOPED_TRACE("day " + std::to_string(day + 1));
      fast->hru_state.TMP_AV(hru) = air[day];
      plain->hru_state.TMP_AV(hru) = air[day];
      simulate_soil_temperature_freeze_thaw(*fast, hru);
      plain_soil_temperature_step(*plain, hru);
      const hru_soil_temperature_node& a = fast->hru_soil_temperature_node;
      const hru_soil_temperature_node& b = plain->hru_soil_temperature_node;
      for (int m = 1; m <= soil_temperature_node_count; ++m) {
        // ASSERT ends the whole test at the first difference. Both states carry their values on,
        // so later days would only repeat the same error.
        ASSERT_EQ(bits(a.vsol_tmp(m, hru)), bits(b.vsol_tmp(m, hru))) << "node " << m;
        ASSERT_EQ(bits(a.ice_mm(m, hru)), bits(b.ice_mm(m, hru))) << "node " << m;
      }
      for (int l = 1; l <= c.layers; ++l) {
        const hru_layer_state& x = fast->hru_layer_state;
        const hru_layer_state& y = plain->hru_layer_state;
        ASSERT_EQ(bits(x.sol_st(l, hru)), bits(y.sol_st(l, hru))) << "layer " << l;
        ASSERT_EQ(bits(x.ice_mm(l, hru)), bits(y.ice_mm(l, hru))) << "layer " << l;
        ASSERT_EQ(bits(x.temperature_c(l, hru)), bits(y.temperature_c(l, hru))) << "layer " << l;
      }
      const hru_state& x = fast->hru_state;
      const hru_state& y = plain->hru_state;
      ASSERT_EQ(bits(x.sno_tmp(hru)), bits(y.sno_tmp(hru)));
      ASSERT_EQ(bits(x.IR(hru)), bits(y.IR(hru)));
      ASSERT_EQ(bits(x.sol_sw(hru)), bits(y.sol_sw(hru)));
      ASSERT_EQ(bits(x.sol_ice(hru)), bits(y.sol_ice(hru)));
      ASSERT_EQ(bits(x.profile_water_with_ice_mm(hru)), bits(y.profile_water_with_ice_mm(hru)));
    }
  }
}

// The debug rows: comma-separated fixed-width fields without added blanks.
TEST(SoilTemperature, TheDebugRowsWriteTheDayOfTheHru) {
  testing::ScratchDir dir;
  testing::WorkingDirectory cwd(dir.path());
  auto state = frost_state(3);
  ModelState& s = *state;
  s.units.open_output(temperature_csv_unit, "temperature.csv");
  s.units.open_output(intermediate_csv_unit, "intermediate.csv");
  s.simulation_clock.calendar_year = 2001;
  s.simulation_clock.day_of_year = 32;
  s.hru_state.sno_tmp(hru) = -2.5;
  // Each node gets its own number as temperature, so a value written in the wrong column would
  // show.
  for (int m = 1; m <= 20; ++m) s.hru_soil_temperature_node.vsol_tmp(m, hru) = m;
  s.hru_day.sol_ram1 = 1234.5;
  s.hru_day.vch1 = 2.5;
  s.hru_state.IR(hru) = 0.5;
  s.hru_state.sol_ice(hru) = 12.25;
  write_soil_temperature_csv(s, hru);
  // All units are closed before reading, so the rows are complete on disk.
  s.units.close_all();
  std::string row = "2001,  32,   1,  -2.5";
  // Each value fills six characters after its comma; numbers from 10 on take one blank less.
  for (int m = 1; m <= 20; ++m) row += (m < 10 ? ",   " : ",  ") + std::to_string(m) + ".0";
  EXPECT_EQ(dir.read("temperature.csv"), row + "\n");
  // Three significant digits are kept behind a leading zero, so 1234.5 appears as 0.123E+04.
  EXPECT_EQ(dir.read("intermediate.csv"),
            "2001,  32,   1, 0.123E+04, 0.000E+00,   0.5000000, 0.250E+01,  12.25000\n");
}

}  // namespace
}  // namespace velk
