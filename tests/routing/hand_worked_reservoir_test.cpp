// Reservoir terms worked by hand: evaporation and seepage of the day and of a
// sub-daily step, and the share of the entering sediment that the overflow rate keeps
// in suspension.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "routing/reservoir_routing.h"

namespace velk {
namespace {

// A reservoir of 1,000,000 m3 whose surface is 0.002 x volume^0.5 = 2 ha,
// releasing its measured 86,400 m3 a day (1 m3/s) and taking in as much; no
// seepage, rain, spill or water use.
ReservoirDayInputs measured_release_day() {
  return {.outflow_method = 1,
          .volume_m3 = 1e6,
          .inflow_m3 = 86400,
          .pet_mm = 5,
          .principal_volume_m3 = 5e5,
          .emergency_volume_m3 = 2e6,
          .area_coef = 0.002,
          .area_exp = 0.5,
          .measured_monthly_m3_day = 86400,
          .target_days = 1,
          .equilibrium_sediment_t_m3 = 1};
}

TEST(HandWorkedReservoir, EvaporationOfTheDayAndOfAStep) {
  ReservoirDayInputs in = measured_release_day();
  in.evaporation_coef = 0.6;
  // 0.6 x 10 x 5 mm x 2 ha = 60 m3.
  const ReservoirDay d = release_reservoir_day(in);
  EXPECT_NEAR(d.evaporation_m3, 60, 1e-9);
  EXPECT_NEAR(d.volume_m3, 1e6 - 60, 1e-6);
  // A step of four: 5 mm x 6 x 2 ha / 4 = 15 m3, whatever the coefficient.
  const ReservoirStep k =
      release_reservoir_step(in, {.steps = 4, .volume_m3 = 1e6, .inflow_m3 = 21600});
  EXPECT_NEAR(k.evaporation_m3, 15, 1e-9);
  EXPECT_NEAR(k.volume_m3, 1e6 + 21600 - 15 - 21600, 1e-6);
}

// Seepage through a bottom of 0.5 mm/h over the 2 ha: 0.5 x 24 h x 10 m3 per
// ha and mm = 0.5 x 240 x 2 = 240 m3 a day, and a quarter of that, 60 m3, in
// a step of four.
TEST(HandWorkedReservoir, SeepageOfTheDayAndOfAStep) {
  ReservoirDayInputs in = measured_release_day();
  in.pet_mm = 0;
  in.bottom_conductivity = 0.5;
  const ReservoirDay d = release_reservoir_day(in);
  EXPECT_NEAR(d.seepage_m3, 240, 1e-9);
  EXPECT_NEAR(d.volume_m3, 1e6 - 240, 1e-6);
  const ReservoirStep k =
      release_reservoir_step(in, {.steps = 4, .volume_m3 = 1e6, .inflow_m3 = 21600});
  EXPECT_NEAR(k.seepage_m3, 60, 1e-9);
  EXPECT_NEAR(k.volume_m3, 1e6 + 21600 - 60 - 21600, 1e-6);
}

// 86,400 m3 leaving over 2 ha is an overflow rate of 86,400 x 0.0001 / 2 =
// 4.32 m/day. A particle settling at vs m/day leaves the share 1 - vs / 4.32
// of the 100 t entering in suspension, mixed into the 1,000,000 m3 that stay;
// the outflow carries that concentration and the rest is deposited. Where the
// 86,400 m3 released would carry more than was trapped (vs = 0: 100 t /
// 1e6 m3 x 1,086,400 m3 = 108.64 t), the 100 t spread over the 1,086,400 m3
// that stay and leave instead, and nothing is deposited.
TEST(HandWorkedReservoir, OverflowRateTrapsTheEnteringSediment) {
  struct Case {
    double settling_m_day;
    double conc_t_m3;
    double out_t;
    double deposited_t;
  };
  const Case cases[] = {
      // 75 / 1e6 t/m3 x 86,400 m3 = 6.48 t out; 100 - 75e-6 x 1,086,400 = 18.52 t settle.
      {1.08, 75e-6, 6.48, 18.52},
      {2.16, 50e-6, 4.32, 45.68},
      // Faster than the overflow: nothing stays up, and the concentration
      // floor of 1e-6 t/m3 holds 1 t in the water and 0.0864 t in the outflow.
      {8.64, 1e-6, 0.0864, 98.9136},
      {0, 100 / 1086400.0, 100 * 86400 / 1086400.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settling_m_day);
    ReservoirDayInputs in = measured_release_day();
    in.sediment_in_t = 100;
    in.settling_velocity_m_day = c.settling_m_day;
    const ReservoirDay d = release_reservoir_day(in);
    ASSERT_NEAR(d.volume_m3, 1e6, 1e-6);
    ASSERT_NEAR(d.outflow_m3, 86400, 1e-6);
    EXPECT_NEAR(d.sediment_t_m3, c.conc_t_m3, 1e-12);
    EXPECT_NEAR(d.sediment_out_t, c.out_t, 1e-5);
    EXPECT_NEAR(d.sediment_deposited_t, c.deposited_t, 1e-5);
    // Sediment entering = sediment leaving + sediment kept + deposit >= 0.
    EXPECT_NEAR(100, d.sediment_out_t + d.sediment_t_m3 * d.volume_m3 + d.sediment_deposited_t,
                1e-9);
    EXPECT_GE(d.sediment_deposited_t, -1e-12);
  }
}

// Settling of a concentration above equilibrium: 60 t kept over 1e6 m3 is
// 60e-6 t/m3; with equilibrium 20e-6 and decay 0.5 it settles to
// (60 - 20) x 0.5 + 20 = 40e-6 t/m3, i.e. 40 t stay and 3.456 t leave, below
// the 60 t the day has, so the settled concentration stands and
// 60 - 40 - 3.456 = 16.544 t are deposited. With decay 1 the 60e-6 t/m3 over
// 1,086,400 m3 would hold 65.184 t, more than the 60 t: the 60 t spread over
// both instead.
TEST(HandWorkedReservoir, SettlingBelowTheMixKeepsTheSettledConcentration) {
  struct Case {
    double decay;
    double conc_t_m3;
    double deposited_t;
  };
  const Case cases[] = {{0.5, 40e-6, 16.544}, {1, 60 / 1086400.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decay);
    ReservoirDayInputs in = measured_release_day();
    in.sediment_t_m3 = 60e-6;
    in.equilibrium_sediment_t_m3 = 20e-6;
    in.settling_decay = c.decay;
    const ReservoirDay d = release_reservoir_day(in);
    EXPECT_NEAR(d.sediment_t_m3, c.conc_t_m3, 1e-15);
    EXPECT_NEAR(d.sediment_deposited_t, c.deposited_t, 1e-6);
    EXPECT_NEAR(60, d.sediment_out_t + d.sediment_t_m3 * d.volume_m3 + d.sediment_deposited_t,
                1e-9);
  }
}

// Clear water: no sediment enters and none is held, so the floor
// concentration has nothing to draw on and nothing leaves. With 0.5 t held
// (5e-7 t/m3 over the 1,000,000 m3) the floor can lift the day's mix only to
// what the day has: 0.5 t over the 1,086,400 m3 that stay and leave.
TEST(HandWorkedReservoir, TheFloorConcentrationMakesNoSediment) {
  for (const double held_t : {0.0, 0.5}) {
    SCOPED_TRACE(held_t);
    ReservoirDayInputs in = measured_release_day();
    in.sediment_t_m3 = held_t / 1e6;
    const ReservoirDay d = release_reservoir_day(in);
    EXPECT_NEAR(d.sediment_t_m3, held_t / 1086400, 1e-18);
    EXPECT_NEAR(d.sediment_out_t, held_t * 86400 / 1086400, 1e-12);
    EXPECT_NEAR(d.sediment_deposited_t, 0, 1e-12);
  }
}

}  // namespace
}  // namespace velk
