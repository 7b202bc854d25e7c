// In-stream terms worked by hand: the oxygen demand of the daily kinetics and
// the diffusion of pesticide between a reach's water and its bed.
#include <gtest/gtest.h>

#include <cmath>

#include "routing/instream_kinetics.h"
#include "routing/reach_pesticide.h"

namespace velk {
namespace {

// A day at 20 deg C (every rate at its own value) with the water passing in
// a full day, no algae, 30 mg/L of oxygen (nitrification uninhibited) and a
// reaeration rate of 1 per day. The saturation at 20 deg C is 9.09219 mg/L.
// The demands reduce the saturation by the factors exp(-0.1 k1 CBOD),
// exp(-0.05 a5 b1 NH4), exp(-0.05 a6 b2 NO2) and (1 - 0.01 k4); reaeration
// then restores 1 percent of the deficit.
TEST(HandWorkedInstreamKinetics, OxygenDemandOfTheDay) {
  struct Case {
    const char* name;
    double cbod, ammonium, nitrite, benthic;
    double share_of_saturation;
  };
  const Case cases[] = {
      // exp(-0.1 x 0.5 x 4) = 0.818731; + 0.01 x 0.181269
      {"CBOD 4 mg/L decaying at 0.5 per day", 4, 0, 0, 0, 0.820543},
      // exp(-0.05 x 3.5 x 0.4 x 1) = 0.932394; + 0.01 x 0.067606
      {"ammonium 1 mg/L", 0, 1, 0, 0, 0.933070},
      // exp(-0.05 x 1.2 x 1.0 x 2) = 0.886920; + 0.01 x 0.113080
      {"nitrite 2 mg/L", 0, 0, 2, 0, 0.888051},
      // 1 - 0.01 x 20 = 0.8; + 0.01 x 0.2
      {"bed demand 20", 0, 0, 0, 20, 0.802},
      // 0.818731 x 0.932394 x 0.886920 x 0.8 = 0.541645; + 0.01 x 0.458355
      {"all four", 4, 1, 2, 20, 0.546229},
  };
  const double saturation = 9.092186;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KineticsResult r = qual2e_day_kinetics(
        {.mixed = {.ammonium = c.ammonium, .nitrite = c.nitrite, .cbod = c.cbod, .oxygen = 30},
         .rates = {.ammonium_oxidation = 0.4,
                   .nitrite_oxidation = 1.0,
                   .cbod_decay = 0.5,
                   .reaeration = 1,
                   .benthic_oxygen_demand = c.benthic},
         .constants = {.o2_uptake_per_nh3_oxidation = 3.5,
                       .o2_per_no2_oxidized = 1.2,
                       .light_extinction_nonalgal = 1},
         .water_temperature_c = 20,
         .depth_m = 1,
         .time = 1});
    EXPECT_NEAR(r.oxygen_saturation, saturation, 1e-5);
    EXPECT_NEAR(r.after.oxygen, c.share_of_saturation * saturation, 2e-5);
  }
}

// A reach of 1,000 m3 over a bed of 1,000 m3, 1 m deep, flowing, with no
// other process: diffusion moves vm x (bed / (Kd + 0.5) - dissolved water) /
// depth, never more than the side it leaves holds.
TEST(HandWorkedReachPesticide, DiffusionBetweenWaterAndBed) {
  struct Case {
    const char* name;
    double water_mg, bed_mg, partition, mixing, depth;
    double diffused_mg;  // positive from bed to water
  };
  const Case cases[] = {
      {"bed richer", 1000, 2000, 0, 0.1, 1, 300},          // 0.1 x (4000 - 1000)
      {"sorbing bed", 1000, 2000, 0.5, 0.1, 1, 100},       // 0.1 x (2000 - 1000)
      {"water richer", 5000, 1000, 0, 0.1, 1, -300},       // 0.1 x (2000 - 5000)
      {"twice as deep", 1000, 2000, 0, 0.1, 2, 150},       // 0.1 x 3000 / 2
      {"more than the bed holds", 0, 2000, 0, 1, 1, 2000}  // 1 x 4000, capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReachPesticideInputs in{
        .water_mg_m3 = c.water_mg / 1000,
        .bed_mg_m3 = c.bed_mg / 1000,
        .stored_m3 = 1000,
        .outflow_m3 = 500,
        .flowing = true,
        .depth_m = c.depth,
        .bed_m3 = 1000,
        .bed_depth_m = 0.1,
        .rates = {.partition_m3_g = c.partition, .mixing = c.mixing, .solubility_mg_m3 = 1e9}};
    const ReachPesticideResult r = route_pesticide_through_reach(in);
    EXPECT_NEAR(r.diffused, c.diffused_mg, 1e-9);
    EXPECT_NEAR(r.water_mg_m3 * 1000, c.water_mg + c.diffused_mg, 1e-9);
    EXPECT_NEAR(r.bed_mg_m3 * 1000, c.bed_mg - c.diffused_mg, 1e-9);
  }
}

}  // namespace
}  // namespace velk
