// Nitrification and volatilisation of the soil ammonium: the factor tables,
// the share of one layer's conversion and the sums of an HRU.
#include "soil/nitrification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

TEST(NitrificationFactors, TemperatureWaterAndDepth) {
  struct TemperatureCase {
    double t, expected;
  };
  // The factor is 0.41 (t - 5) / 10 at these points and is not held at 0 below 5 deg C: 0 deg C
  // gives -0.205. A caller has to rule out the negative values itself.
  for (const TemperatureCase c :
       {TemperatureCase{5, 0}, TemperatureCase{15, single(0.41f)},
        TemperatureCase{25, 2 * single(0.41f)}, TemperatureCase{0, -0.5 * single(0.41f)}}) {
    EXPECT_DOUBLE_EQ(nitrification_temperature_factor(c.t), c.expected) << c.t << " deg C";
  }

  struct WaterCase {
    double soil_water, pore_volume, expected;
  };
  // The factor rises to 1 at half the pore volume (25 / 50 = 0.5), stays there up to six tenths,
  // then falls to 0 at full pores: at 80 of 100 it is 2.5 - 80 / 40 = 0.5.
  for (const WaterCase c : {
           WaterCase{0, 100, 0}, WaterCase{25, 100, 0.5}, WaterCase{55, 100, 1},
           WaterCase{80, 100, 2.5 - 80 / (single(0.4f) * 100)},  // 0.5
           WaterCase{100, 100, 0},                               // full pores
           WaterCase{120, 100, 0},  // beyond the pore volume: not negative
           WaterCase{-3, 100, 0},   // negative water: not negative
           WaterCase{10, 0, 0},     // no pore space: no division by 0
       }) {
    // The tolerance allows for 0.4 as a float: at full pores 2.5 - 100 / (0.4 x 100) then comes to
    // about 4e-8 instead of 0.
    EXPECT_NEAR(nitrification_water_factor(c.soil_water, c.pore_volume), c.expected, 1e-7)
        << c.soil_water << " mm in " << c.pore_volume;
  }

  // The depth sum D is that of the layer's upper and lower boundaries, so z = D / 2 is its middle.
  // For D = 100, z = 50 and the exponential is 24.07, which gives 1 - 50 / 74.07 = 0.325.
  struct DepthCase {
    double depth_sum, expected, tolerance;
  };
  // 1 - z / (z + exp(4.706 - 0.01525 D)), z = D / 2.
  for (const DepthCase c :
       {DepthCase{0, 1, 0}, DepthCase{100, 0.3249702397, 1e-9}, DepthCase{2000, 0, 1e-12}}) {
    EXPECT_NEAR(volatilization_depth_factor(c.depth_sum), c.expected, c.tolerance)
        << c.depth_sum << " mm";
  }
}

// The common starting point of the one-layer tests, each of which changes the fields it is about.
// The volatilisation factor of 0 makes Kv = 0, so nitrification acts alone unless a test sets it.
AmmoniumLayerInputs warm_moist_layer() {
  // 15 deg C and soil water between half and six tenths of the pores: Kn = 0.41.
  return {.ammonium = 10,
          .temperature_c = 15,
          .soil_water_mm = 55,
          .pore_volume_mm = 100,
          .depth_sum_mm = 100,
          .volatilization_factor = 0};
}

TEST(AmmoniumConversion, TheCasesOfOneLayer) {
  struct Case {
    const char* what;
    AmmoniumLayerInputs in;
    double nitrified, volatilized, ammonium_left;
  };
  const double kn = single(0.41f);
  // At 5 deg C the temperature factor is 0 and the layer is left before the floor of 1e-6 is
  // applied. An ammonium below that floor is what makes this visible.
  AmmoniumLayerInputs cold = warm_moist_layer();
  cold.temperature_c = 5;
  cold.ammonium = 5e-7;
  // Warm but without water, so both rates are 0 and yet the layer goes through to the floor: 5e-7
  // is raised to 1e-6, unlike in the cold case.
  AmmoniumLayerInputs dry = warm_moist_layer();
  dry.soil_water_mm = 0;
  dry.ammonium = 5e-7;
  AmmoniumLayerInputs biozone = warm_moist_layer();
  biozone.septic_biozone = true;
  // A layer with no ammonium must stay at 0 and not be raised to the floor.
  AmmoniumLayerInputs empty = warm_moist_layer();
  empty.ammonium = 0;
  for (const Case& c : {
           Case{"no volatilisation factor", warm_moist_layer(), 10 * (1 - std::exp(-kn)), 0,
                10 * std::exp(-kn)},
           Case{"cold: untouched, not floored", cold, 0, 0, 5e-7},
           Case{"dry: only floored", dry, 0, 0, 1e-6},
           Case{"active septic biozone", biozone, 0, 0, 10},
           Case{"no ammonium", empty, 0, 0, 0},
       }) {
    const AmmoniumLayerDay d = convert_layer_ammonium(c.in);
    EXPECT_NEAR(d.nitrified, c.nitrified, 1e-12) << c.what;
    EXPECT_NEAR(d.volatilized, c.volatilized, 1e-12) << c.what;
    EXPECT_NEAR(d.ammonium, c.ammonium_left, 1e-12) << c.what;
  }
}

// Kn = 0.41 and Kv = 0.0666 give an = 0.336 and av = 0.064. Together they convert 10 (1 -
// exp(-0.4766)) = 3.79, less than 10 (an + av) = 4.01, so the total is split in the ratio an : av,
// with 3.18 nitrified and 0.61 volatilised.
TEST(AmmoniumConversion, TheTwoLossesShareTheConvertedAmmonium) {
  AmmoniumLayerInputs in = warm_moist_layer();
  in.volatilization_factor = 0.5;
  const double kn = single(0.41f);
  const double kv = single(0.41f) * 0.5 * 0.3249702397;
  const double an = 1 - std::exp(-kn);
  const double av = 1 - std::exp(-kv);
  const double converted = 10 * (1 - std::exp(-kn - kv));
  const AmmoniumLayerDay d = convert_layer_ammonium(in);
  EXPECT_NEAR(d.nitrified + d.volatilized, converted, 1e-9);
  EXPECT_NEAR(d.volatilized, converted * av / (an + av), 1e-9);
  EXPECT_NEAR(d.nitrified / d.volatilized, an / av, 1e-9);
  EXPECT_NEAR(d.ammonium, 10 - converted, 1e-9);
}

TEST(AmmoniumConversion, ADryLayerOnlyVolatilises) {
  // Kn = 0: an = 0, so the whole conversion 10 (1 - exp(-Kv)) volatilises,
  // Kv = 0.41 x 0.5 x the depth factor of D = 100.
  AmmoniumLayerInputs in = warm_moist_layer();
  in.soil_water_mm = 0;
  in.volatilization_factor = 0.5;
  const double kv = single(0.41f) * 0.5 * 0.3249702397;
  const AmmoniumLayerDay d = convert_layer_ammonium(in);
  // Compared exactly, because 1 - exp(0) is 0 without rounding.
  EXPECT_EQ(d.nitrified, 0);
  EXPECT_NEAR(d.volatilized, 10 * (1 - std::exp(-kv)), 1e-9);
  EXPECT_NEAR(d.ammonium, 10 * std::exp(-kv), 1e-9);
}

// The conversion with every exponential taken and the depth factor computed
// each time, as the rules state it.
AmmoniumLayerDay conversion_in_full(const AmmoniumLayerInputs& in) {
  // The reference for the bit-for-bit test below. The order of its operations matters: a product
  // regrouped here can round differently and fail the comparison.
  AmmoniumLayerDay d{.ammonium = in.ammonium};
  const double ft = nitrification_temperature_factor(in.temperature_c);
  // Written as a negated comparison so that a NaN ammonium also returns unchanged. The temperature
  // test keeps negative factors out of the rates.
  if (!(in.ammonium > 0) || ft < single(0.001f) || in.septic_biozone) return d;
  const double kn = ft * nitrification_water_factor(in.soil_water_mm, in.pore_volume_mm);
  const double kv = ft * in.volatilization_factor * volatilization_depth_factor(in.depth_sum_mm);
  const double an = 1 - std::exp(-kn);
  const double av = 1 - std::exp(-kv);
  // With both rates at 0 the shares would be 0 / 0; below this limit both losses stay at 0.
  if (an + av > single(1e-6f)) {
    const double converted = in.ammonium * (1 - std::exp(-kn - kv));
    d.volatilized = converted * av / (an + av);
    d.nitrified = std::max(0.0, converted * an / (an + av));
  }
  // The floor is applied after each loss, nitrification first, and also when nothing was
  // converted.
  d.ammonium = std::max(1e-6, std::max(1e-6, in.ammonium - d.nitrified) - d.volatilized);
  return d;
}

TEST(AmmoniumConversion, KeptFactorsAndKnownExponentialsGiveTheSameBits) {
  // Rates of 0 on either side or both (dry, full or over-full pores; no
  // volatilisation factor, or one of -0), and more depth sums than the kept
  // values hold, each met twice: the conversion must match the full form bit
  // for bit.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  // The second pass repeats the same inputs, so results that draw on kept values are compared as
  // well as first-time ones. Comparing bits also tells 0 from -0, which == does not.
  for (int pass = 0; pass < 2; ++pass) {
    for (int depth = 0; depth < 600; ++depth) {
      for (const double soil_water : {0.0, -3.0, 30.0, 55.0, 90.0, 100.0}) {
        for (const double factor : {0.0, -0.0, 0.5, 2.0}) {
          AmmoniumLayerInputs in = warm_moist_layer();
          // Neighbouring depths alternate between two temperatures, so the rates change from one
          // depth to the next as well as with water and factor.
          in.temperature_c = depth % 2 == 0 ? 15 : 31;
          in.soil_water_mm = soil_water;
          in.depth_sum_mm = 3.7 * depth;
          in.volatilization_factor = factor;
          const AmmoniumLayerDay d = convert_layer_ammonium(in);
          const AmmoniumLayerDay full = conversion_in_full(in);
          ASSERT_EQ(bits(d.nitrified), bits(full.nitrified))
              << in.depth_sum_mm << " mm, " << soil_water << " mm water, factor " << factor;
          ASSERT_EQ(bits(d.volatilized), bits(full.volatilized))
              << in.depth_sum_mm << " mm, " << soil_water << " mm water, factor " << factor;
          ASSERT_EQ(bits(d.ammonium), bits(full.ammonium))
              << in.depth_sum_mm << " mm, " << soil_water << " mm water, factor " << factor;
        }
      }
    }
  }
}

// One HRU with two soil layers in tables of three. Layer 3 is filled like the others, so that a
// loop running past layer_count changes it and is noticed.
struct NitrificationHru : ::testing::Test {
  std::unique_ptr<ModelState> s = testing::small_state({.hrus = 1, .layers = 3});
  void SetUp() override {
    ModelState& m = *s;
    m.hru_state.layer_count(1) = 2;
    m.hru_state.watershed_fraction(1) = 0.25;
    // No volatilisation by default, which leaves nitrification alone to be checked; the depth test
    // sets 0.5.
    m.basin_parameters.retention_adjust_coef = 0;
    m.simulation_clock.year_index = 1;
    m.run_control.skip_years = 0;
    hru_layer_state& l = m.hru_layer_state;
    for (std::int32_t k = 1; k <= 3; ++k) {
      l.nh4_kg_ha(k, 1) = 10;
      l.sol_no3(k, 1) = 1;
      l.temperature_c(k, 1) = 15;
      l.sol_st(k, 1) = 55;
      l.pore_volume_mm(k, 1) = 100;
      // Depths are cumulative lower boundaries, 100, 200 and 300 mm, and not thicknesses.
      l.depth_mm(k, 1) = 100.0 * k;
    }
  }
};

TEST_F(NitrificationHru, EveryLayerNitrifiesAndTheSumsFollowTheSkippedYears) {
  struct Case {
    std::int32_t year_index, skip_years;
    bool watershed_summed;
  };
  const double per_layer = 10 * (1 - std::exp(-single(0.41f)));
  for (const Case c : {Case{1, 0, true}, Case{1, 1, false}}) {
    // Called again by hand because the first case has already turned ammonium into nitrate; the
    // second needs full layers. SetUp does not touch the daily and watershed sums, so these are
    // cleared separately below.
    SetUp();
    s->simulation_clock.year_index = c.year_index;
    s->run_control.skip_years = c.skip_years;
    s->hru_state.NIT(1) = 0;
    s->hru_state.VOL(1) = 0;
    s->watershed_sums.ammonia_nitrification = 0;
    nitrify_and_volatilize_ammonium(*s, 1);
    const hru_layer_state& l = s->hru_layer_state;
    for (const std::int32_t k : {1, 2}) {
      // per_layer is 3.364, so nitrate goes from 1 to 4.364 and ammonium from 10 to 6.636; their
      // sum stays 11.
      EXPECT_NEAR(l.sol_no3(k, 1), 1 + per_layer, 1e-12) << "layer " << k;
      EXPECT_NEAR(l.nh4_kg_ha(k, 1) + l.sol_no3(k, 1), 11, 1e-12) << "layer " << k;
    }
    EXPECT_EQ(l.nh4_kg_ha(3, 1), 10);  // below the soil
    EXPECT_NEAR(s->hru_state.NIT(1), 2 * per_layer, 1e-12);
    EXPECT_EQ(s->hru_state.VOL(1), 0);
    // Year 1 counts when no years are skipped, 0.25 x 6.727 = 1.682 by the HRU's share of the
    // watershed. With one year skipped this sum stays 0, though the HRU's own sums are still
    // filled.
    EXPECT_NEAR(s->watershed_sums.ammonia_nitrification,
                c.watershed_summed ? 0.25 * 2 * per_layer : 0, 1e-12);
  }
}

TEST_F(NitrificationHru, ALowerLayerVolatilisesFromItsDepthSum) {
  // Layer 2 (boundaries 100 and 200 mm): D = 300; layer 1: D = 100.
  s->basin_parameters.retention_adjust_coef = 0.5;
  nitrify_and_volatilize_ammonium(*s, 1);
  const double kn = single(0.41f);
  double volatilized = 0;
  // The boundaries add up to 0 + 100 for layer 1 and 100 + 200 for layer 2. The deeper layer gives
  // off far less, about 0.015 against 0.61, because its depth factor is 0.0075 and not 0.325.
  for (const double d : {100.0, 300.0}) {
    const double kv = single(0.41f) * 0.5 * volatilization_depth_factor(d);
    const double an = 1 - std::exp(-kn);
    const double av = 1 - std::exp(-kv);
    volatilized += 10 * (1 - std::exp(-kn - kv)) * av / (an + av);
  }
  EXPECT_NEAR(s->hru_state.VOL(1), volatilized, 1e-12);
  EXPECT_NEAR(s->watershed_sums.ammonia_volatilization, 0.25 * volatilized, 1e-12);
}

}  // namespace
}  // namespace velk
