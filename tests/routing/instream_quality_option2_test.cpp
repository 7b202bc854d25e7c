// The second in-stream water quality option: the held water transformed by
// every daily rate in full (worked by hand at 20 deg C, where no rate is
// corrected), then the day's inflow mixed in untransformed; the reach keeps
// its own water temperature.
#include "routing/instream_quality_option2.h"

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

// Rates of a reach without algal growth (growth option 0).
ReachQualityRates slow_reach() {
  return {.algae_settling = 0.5,
          .benthic_p_source = 2,
          .benthic_nh4_source = 4,
          .organic_n_settling = 0.05,
          .organic_p_settling = 0.05,
          .ammonium_oxidation = 0.1,
          .nitrite_oxidation = 0.3,
          .organic_n_hydrolysis = 0.2,
          .organic_p_mineralization = 0.1,
          .cbod_decay = 0.2,
          .reaeration = 0.5,
          .cbod_settling = 0.05,
          .benthic_oxygen_demand = 2,
          .chla_to_algae = 50,
          .algal_n_fraction = 0.08,
          .algal_p_fraction = 0.015,
          .o2_per_growth = 1.6,
          .o2_per_respiration = 2,
          .o2_per_nh4_oxidation = 3.5,
          .o2_per_no2_oxidation = 1.14,
          .max_growth = 2,
          .respiration = 0.1,
          .light_fraction = 0.5,
          .light_half_saturation = 1,
          .n_half_saturation = 0.02,
          .p_half_saturation = 0.025,
          .extinction_nonalgal = 1,
          .n_preference = 0.5,
          .growth_option = 0};
}

const ReachWaterQuality held_water{.algae = 2,
                                   .organic_n = 1,
                                   .ammonium = 0.5,
                                   .nitrite = 0.0005,
                                   .nitrate = 1.5,
                                   .organic_p = 0.2,
                                   .soluble_p = 0.1,
                                   .cbod = 4,
                                   .oxygen = 6};

TEST(ReachQualityOption2, HeldWaterWorkedByHandAtTwentyDegrees) {
  const ReachQualityTransform t = transform_held_water_option2(
      held_water, slow_reach(), {.water_temperature_c = 20, .depth_m = 2});
  // Saturation at 20 deg C: 9.0922 mg/L.
  EXPECT_NEAR(t.do_saturation, 9.0922, 1e-4);
  const ReachWaterQuality& w = t.water;
  // Algae: settling 0.5 / 2 = 0.25 and respiration 0.1 of 2 mg/L.
  EXPECT_NEAR(w.algae, 2 - 0.35 * 2, 1e-12);
  EXPECT_NEAR(w.cbod, 4 - 0.25 * 4, 1e-12);
  // Inhibition F = 1 - exp(-0.6 x 6) = 0.972676. Oxygen: 6 + 0.5 (9.0922 - 6)
  // - respiration 2 x 0.1 x 2 - (bed 2 / 2000 + 3.5 x 0.5 x 0.1 F + CBOD 0.2 x 4);
  // nitrite below 0.001 takes no oxygen.
  EXPECT_NEAR(w.oxygen, 6.174875, 1e-5);
  // Organic N: 1 + 0.08 x 0.1 x 2 - (0.2 + 0.05) x 1.
  EXPECT_NEAR(w.organic_n, 0.766, 1e-12);
  // Ammonium: 0.5 + 0.2 x 1 + 4 / 2000 - 0.1 F x 0.5.
  EXPECT_NEAR(w.ammonium, 0.653366, 1e-6);
  // Nitrite counts as 0.001: 0.001 + 0.1 F x 0.5 - 0.3 F x 0.001.
  EXPECT_NEAR(w.nitrite, 0.049342, 1e-6);
  EXPECT_NEAR(w.nitrate, 1.500292, 1e-6);
  // Organic P: 0.2 + 0.015 x 0.1 x 2 - (0.1 + 0.05) x 0.2; dissolved P:
  // 0.1 + 0.1 x 0.2 + 2 / 2000.
  EXPECT_NEAR(w.organic_p, 0.173, 1e-12);
  EXPECT_NEAR(w.soluble_p, 0.121, 1e-12);
}

TEST(ReachQualityOption2, LightLimitedGrowth) {
  ReachQualityRates k = slow_reach();
  k.growth_option = 2;
  k.respiration = 0;
  k.algae_settling = 0;
  k.chla_to_algae = 0;  // no self-shading: extinction 1 per m
  k.n_half_saturation = 0;
  k.p_half_saturation = 0;
  // 24 MJ/m2 over 12 h at half active: I = 1 = kL. Over 1 m the light factor
  // is 12 x 0.92 / 24 x ln(2 / (1 + e^-1)) = 0.174747, growth 2 x that.
  const ReachQualityTransform t = transform_held_water_option2(
      {.algae = 1, .nitrate = 1, .soluble_p = 1, .oxygen = 8}, k,
      {.water_temperature_c = 20, .depth_m = 1, .day_length_h = 12, .solar_mj_m2 = 24});
  EXPECT_NEAR(t.water.algae, 1.349495, 1e-6);
}

TEST(ReachQualityOption2, ThresholdsOfTheHeldWater) {
  // Algae of 0.0005 mg/L: no algal oxygen term, but uptake and release at
  // 0.001; ammonium of 0 still nitrifies as 0.001.
  ReachQualityRates k = slow_reach();
  k.algal_n_fraction = 1;
  const ReachWaterQuality held{.algae = 0.0005, .nitrate = 1, .cbod = 0, .oxygen = 6};
  const ReachQualityTransform t =
      transform_held_water_option2(held, k, {.water_temperature_c = 20, .depth_m = 2});
  // Organic N from 0: 1 x 0.1 x 0.001 released by respiration.
  EXPECT_NEAR(t.water.organic_n, 1e-4, 1e-10);
  // The algae themselves settle and respire from 0.0005.
  EXPECT_NEAR(t.water.algae, 0.0005 * 0.65, 1e-12);
  // Oxygen: reaeration 0.5 x (9.0922 - 6) less the bed's 0.001 only.
  EXPECT_NEAR(t.water.oxygen, 7.545093, 1e-5);
  // A very shallow reach loses at most all its algae to settling: 1 - 1 - 0.1 < floor.
  const ReachQualityTransform shallow =
      transform_held_water_option2(held_water, k, {.water_temperature_c = 20, .depth_m = 0.1});
  EXPECT_NEAR(shallow.water.algae, 1e-5, 1e-9);
  // A reach without depth: no settling and no bed terms, and no division.
  const ReachQualityTransform dry =
      transform_held_water_option2(held_water, k, {.water_temperature_c = 20, .depth_m = 0});
  EXPECT_NEAR(dry.water.algae, 2 - 0.1 * 2, 1e-12);
  EXPECT_NEAR(dry.water.soluble_p, 0.12, 1e-12);
}

class ReachOption2Command : public testing::RoutingTest {
 protected:
  ReachOption2Command() {
    current(command(2, 3, 1, 2));
    s.reach_day.outflow_m3 = 2000;
    s.reach_day.storage_start_m3 = 1000;
    s.reach_day.flow_depth_m = 1;
    load(v::water_m3, 2) = 1000;
    load(v::water_temp_degc, 2) = 10;
    load(v::no3_kg, 2) = 2;
    load(v::chla_kg, 2) = 0.05;
    s.stream_quality_parameters.chla_to_algae_ratio = 50;
  }
};

TEST_F(ReachOption2Command, InflowMixesUntransformedAndTheTemperatureFollowsIt) {
  reach_state& rs = s.reach_state;
  rs.water_temperature_c(1) = 20;
  rs.nitrate_mg_l(1) = 3;
  simulate_reach_quality_option2_daily(s);
  // No rates: the held 3 mg/L and the inflow's 2 kg in 1000 m3 mix half and half.
  EXPECT_NEAR(rs.nitrate_mg_l(1), (3 * 1000 + 2000) / 2000.0, 1e-12);
  // Algae: 0.05 kg chlorophyll-a = 1e6 x 0.05 / 50 = 1000 g of algae in 2000 m3,
  // with the held water's floor of 1e-5.
  EXPECT_NEAR(rs.algae_mg_l(1), (1e-5 * 1000 + 1000) / 2000.0, 1e-9);
  EXPECT_NEAR(rs.chlorophyll_a(1), 50 * 0.001 * rs.algae_mg_l(1), 1e-12);
  EXPECT_NEAR(rs.water_temperature_c(1), 15, 1e-12);
  EXPECT_NEAR(s.reach_day.water_temperature, 20, 1e-12);

  // A reach that starts at 0 deg C runs at 0.1.
  rs.water_temperature_c(1) = 0;
  simulate_reach_quality_option2_daily(s);
  EXPECT_NEAR(s.reach_day.water_temperature, 0.1, 1e-7);
  EXPECT_NEAR(rs.water_temperature_c(1), (0.1 * 1000 + 10 * 1000) / 2000.0, 1e-7);
}

TEST_F(ReachOption2Command, LowOutflowZeroesTheWaterButKeepsItsTemperature) {
  reach_state& rs = s.reach_state;
  rs.water_temperature_c(1) = 12;
  rs.nitrate_mg_l(1) = 3;
  rs.dissolved_oxygen_mg_l(1) = 8;
  s.reach_day.do_saturation = 9;
  s.reach_day.outflow_m3 = 0.009 * 86400;
  simulate_reach_quality_option2_daily(s);
  EXPECT_EQ(rs.nitrate_mg_l(1), 0);
  EXPECT_EQ(rs.dissolved_oxygen_mg_l(1), 0);
  EXPECT_EQ(s.reach_day.do_saturation, 0);
  EXPECT_EQ(rs.water_temperature_c(1), 12);
}

}  // namespace
}  // namespace velk
