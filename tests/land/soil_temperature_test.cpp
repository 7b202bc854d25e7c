// The soil-temperature profile of an HRU with freezing and thawing.
#include "land/soil_temperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/unit_numbers.h"
#include "model/hru_table_rules.h"
#include "model/model_state.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::BudgetSide;

constexpr std::int32_t hru = 1;
constexpr double ice_density = single(0.917f);

// A profile of 12 layers, more than the 10 the layer values once held.
std::unique_ptr<ModelState> frost_state(int layers = 12) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = layers});
  const std::vector<double> all = {10, 50, 100, 150, 200, 300, 400, 500, 700, 900, 1200, 1500};
  std::vector<double> depth(all.begin(), all.begin() + layers);
  std::vector<double> thickness;
  hru_layer_state& ly = s->hru_layer_state;
  double above = 0;
  for (int l = 1; l <= layers; ++l) {
    const double t = depth[l - 1] - above;
    thickness.push_back(t);
    ly.depth_mm(l, hru) = depth[l - 1];
    ly.thickness_mm(l, hru) = t;
    ly.bulk_density(l, hru) = 1.4;
    ly.porosity(l, hru) = 0.47;
    ly.organic_carbon_pct(l, hru) = 1.5;
    ly.sol_st(l, hru) = 0.2 * t;
    above = depth[l - 1];
  }
  s->hru_state.layer_count(hru) = layers;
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
    bool froze = false;
    for (int day = 1; day <= 42; ++day) {
      h.TMP_AV(hru) = day <= 21 ? -15 : 12;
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
      EXPECT_DOUBLE_EQ(h.sol_sw(hru), profile);
      EXPECT_NEAR(h.profile_water_with_ice_mm(hru), h.sol_sw(hru) + h.sol_ice(hru), 1e-9);
      EXPECT_LE(h.sno_tmp(hru), 0);
    }
    EXPECT_TRUE(froze);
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
      EXPECT_EQ(nd.node_list_start(soil_temperature_node_count + 1, hru), e - 1);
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
      full->hru_soil_temperature_node.packed_layer_count.allocate({0});
      for (ModelState* s : {ranged.get(), full.get()}) {
        s->hru_state.SNO(hru) = snow_mm;
        for (int day = 1; day <= 42; ++day) {
          s->hru_state.TMP_AV(hru) = day <= 21 ? -15 : 12;
          simulate_soil_temperature_freeze_thaw(*s, hru);
        }
      }
      for (int l = 1; l <= layers; ++l) {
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
        if (nd.node_share(m, l, hru) == 0) nd.node_share(m, l, hru) = 0.01;
        if (nd.layer_share(m, l, hru) == 0) nd.layer_share(m, l, hru) = 0.01;
      }
    }
  }
  pack_soil_temperature_weights(crowded->hru_soil_temperature_node, hru, 12);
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
    EXPECT_EQ(s.hru_state.sno_tmp(hru), std::min(air, 0.0));
  }
  // Under snow node 1 is solved and the pack takes the mean of node 1 and the air.
  auto state = frost_state(3);
  ModelState& s = *state;
  s.hru_state.TMP_AV(hru) = -10;
  s.hru_state.SNO(hru) = 30;
  simulate_soil_temperature_freeze_thaw(s, hru);
  const double node1 = s.hru_soil_temperature_node.vsol_tmp(1, hru);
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
    for (int m = 1; m <= 17; ++m) {
      if (s.hru_soil_temperature_node.ice_mm(m, hru) > 0) {
        expected *= std::pow(1 - reduction, s.soil_heat_grid.node_width(m));
      }
    }
    EXPECT_DOUBLE_EQ(s.hru_state.IR(hru), expected);
    if (reduction == 0) {
      EXPECT_EQ(s.hru_state.IR(hru), 1);
    } else {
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
  const double ts = 1.4 * (1.0 / single(2.65f));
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
  const double saturated =
      std::pow(single(2505.6f), 1 - porosity) * std::pow(single(492.48f), porosity);
  for (const double filled : {1e-9, 0.05, 0.0998, 0.0999, 0.09999, 0.1, 0.1000001, 0.5, 1.0}) {
    SCOPED_TRACE(filled);
    const SoilThermalProperties p = soil_thermal_properties({.thickness_mm = 1,
                                                             .water_mm = filled / 2,
                                                             .bulk_density = density,
                                                             .organic_carbon_pct = 1,
                                                             .porosity = porosity,
                                                             .conductivity_factor = 1.5});
    const double kersten = std::max(0.0, 1 + std::log10(filled));
    EXPECT_EQ(p.conductivity, (dry + (saturated - dry) * kersten) * 1.5);
    if (filled < 0.1) {
      EXPECT_EQ(p.conductivity, dry * 1.5);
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
  for (int m = 1; m <= 20; ++m) s.hru_soil_temperature_node.vsol_tmp(m, hru) = m;
  s.hru_day.sol_ram1 = 1234.5;
  s.hru_day.vch1 = 2.5;
  s.hru_state.IR(hru) = 0.5;
  s.hru_state.sol_ice(hru) = 12.25;
  write_soil_temperature_csv(s, hru);
  s.units.close_all();
  std::string row = "2001,  32,   1,  -2.5";
  for (int m = 1; m <= 20; ++m) row += (m < 10 ? ",   " : ",  ") + std::to_string(m) + ".0";
  EXPECT_EQ(dir.read("temperature.csv"), row + "\n");
  EXPECT_EQ(dir.read("intermediate.csv"),
            "2001,  32,   1, 0.123E+04, 0.000E+00,   0.5000000, 0.250E+01,  12.25000\n");
}

}  // namespace
}  // namespace velk
