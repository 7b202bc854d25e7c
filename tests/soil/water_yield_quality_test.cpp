// Chlorophyll a, CBOD and dissolved oxygen of an HRU's water yield.
#include "soil/water_yield_quality.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

TEST(OxygenSaturation, MatchesThePublishedFreshWaterTable) {
  struct Case {
    double temperature_c, saturation_mg_l;
  };
  // Oxygen solubility in fresh water at one atmosphere.
  const Case cases[] = {{0, 14.621}, {5, 12.770}, {10, 11.288}, {15, 10.084},
                        {20, 9.092}, {25, 8.263}, {30, 7.559}};
  // The function takes kelvin. The 2e-3 mg/L tolerance leaves room for the table's three decimals
  // and for small differences from the fitted curve.
  for (const Case& c : cases) {
    EXPECT_NEAR(water_yield_oxygen_saturation_mg_l(c.temperature_c + 273.15), c.saturation_mg_l,
                2e-3)
        << c.temperature_c << " deg C";
  }
}

TEST(WaterYieldTemperature, ColdWaterIsTakenAtOneTenthOfADegree) {
  // The offset is the single-precision 273.15, so the expected sums are formed from widened
  // singles: -3 degrees gives about 273.25 K, while 12 degrees passes through unraised.
  EXPECT_DOUBLE_EQ(water_yield_temperature_k(-3), single(0.1f) + single(273.15f));
  EXPECT_DOUBLE_EQ(water_yield_temperature_k(12), 12 + single(273.15f));
}

TEST(WaterYieldQuality, ConcentrationsWorkedByHand) {
  const double t20 = 20 + single(273.15f);
  // area_ha and area_km2 describe the same area and must agree, since the carbon option 2 case
  // uses the first for the load and the second for the water volume.
  const WaterYieldInputs base{.water_yield_mm = 10,
                              .no3_kg_ha = 0.5,
                              .organic_n_kg_ha = 1.5,
                              .chla_coef = 40,
                              .carbon_model = 0,
                              .sediment_carbon_kg_ha = 0.2,
                              .area_ha = 50,
                              .area_km2 = 0.5,
                              .organic_carbon_pct = 2,
                              .enrichment_ratio = 1.5,
                              .sediment_yield_t = 3,
                              .cbod_before_mg_l = 1,
                              .temperature_k = t20};
  struct Case {
    const char* what;
    std::int32_t carbon_model;
    double enrichment_ratio, cbod;
  };
  // Chlorophyll a (0.5 + 1.5) x 100 x 40 / 10 = 800 ug/L in every case.
  // Soil carbon: 2 % x 10 x 1.5 x 3 t = 90 kg -> 90 x 2.7 / (10 x 0.5) = 48.6
  // mg/L added (18 x 2.7); carbon option 2: 50 ha x 0.2 = 10 kg -> 5.4.
  const Case cases[] = {{"soil carbon", 0, 1.5, 1 + 18 * single(2.7f)},
                        {"no enrichment", 1, 0, 1},
                        {"carbon option 2", 2, 1.5, 1 + 2 * single(2.7f)}};
  // Taken from the function under test, so the oxygen check below covers only the decay with CBOD;
  // the 9.092 check covers the saturation itself.
  const double saturation = water_yield_oxygen_saturation_mg_l(t20);
  for (const Case& c : cases) {
    WaterYieldInputs in = base;
    in.carbon_model = c.carbon_model;
    in.enrichment_ratio = c.enrichment_ratio;
    const WaterYieldQuality q = water_yield_quality(in);
    EXPECT_TRUE(q.applies) << c.what;
    EXPECT_DOUBLE_EQ(q.chla_ug_l, 800) << c.what;
    EXPECT_NEAR(q.cbod_mg_l, c.cbod, 1e-9) << c.what;
    EXPECT_NEAR(q.do_saturation_mg_l, 9.092, 2e-3) << c.what;
    // The decay uses the total CBOD, including the 1 mg/L present beforehand. At 49.6 mg/L about
    // 0.064 mg/L of oxygen is left, at 1 mg/L 8.23 and at 6.4 mg/L 4.79.
    EXPECT_NEAR(q.dissolved_oxygen_mg_l, saturation * std::exp(-single(0.1f) * c.cbod), 1e-9)
        << c.what;
  }
}

TEST(WaterYieldQuality, WithoutCbodTheWaterIsSaturated) {
  // The fields left out bring no carbon and no earlier CBOD, so the decay factor is exp(0) = 1 and
  // oxygen equals saturation.
  const WaterYieldQuality q = water_yield_quality(
      {.water_yield_mm = 5, .area_km2 = 1, .temperature_k = 10 + single(273.15f)});
  EXPECT_DOUBLE_EQ(q.dissolved_oxygen_mg_l, q.do_saturation_mg_l);
  EXPECT_NEAR(q.dissolved_oxygen_mg_l, 11.288, 2e-3);
}

class HruWaterYieldQuality : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state();
  ModelState& s = *state;
  static constexpr std::int32_t j = 1;
  HruWaterYieldQuality() {
    // Outside the months the water temperature is left as it was.
    s.simulation_clock.month = 0;
    s.current_command.inum1 = 1;
    s.reach_day.water_temperature = 15;
    // Not the saturation at 15 degrees, which is 10.084, so a test can tell whether the value was
    // recomputed.
    s.reach_day.do_saturation = 7;
    s.hru_state.runoff_cbod_mg_l(j) = 3;  // from surfacing septic effluent
    s.hru_state.area_km2(j) = 0.5;
  }
};

TEST_F(HruWaterYieldQuality, NoWaterYieldWipesTheConcentrations) {
  // The bound itself still counts as no water yield.
  s.hru_state.WYLD(j) = single(1e-4f);
  s.hru_state.runoff_chla_ug_l(j) = 4;
  compute_water_yield_quality(s, j);
  EXPECT_EQ(s.hru_state.runoff_cbod_mg_l(j), 0);
  EXPECT_EQ(s.hru_state.runoff_chla_ug_l(j), 0);
  EXPECT_EQ(s.hru_state.runoff_dissolved_oxygen_mg_l(j), 0);
  // Saturation keeps its old value, yet the temperature below has been converted to kelvin: that
  // conversion happens even when there is no water to assess.
  EXPECT_EQ(s.reach_day.do_saturation, 7);
  EXPECT_DOUBLE_EQ(s.reach_day.water_temperature, 15 + single(273.15f));
}

TEST_F(HruWaterYieldQuality, SepticCbodIsKeptAndLowersTheOxygen) {
  s.hru_state.WYLD(j) = 2;
  compute_water_yield_quality(s, j);
  // No soil carbon is set up, so nothing is added to the septic 3 mg/L. Oxygen then falls from
  // 10.084 to about 10.084 x exp(-0.3) = 7.47 mg/L.
  EXPECT_EQ(s.hru_state.runoff_cbod_mg_l(j), 3);
  EXPECT_NEAR(s.reach_day.do_saturation, 10.084, 2e-3);
  EXPECT_DOUBLE_EQ(s.hru_state.runoff_dissolved_oxygen_mg_l(j),
                   s.reach_day.do_saturation * std::exp(-single(0.1f) * 3));
}

}  // namespace
}  // namespace velk
