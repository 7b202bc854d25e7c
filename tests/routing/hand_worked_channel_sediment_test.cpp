// Channel sediment terms worked by hand: the transport capacity of equations
// 1 to 4 on a clear-water day that takes its difference from the deposit, the
// settling of sand and the banks' share of the shear force.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "routing/channel_sediment.h"

namespace velk {
namespace {

constexpr int sand = 0, clay = 2;

// A rectangular channel (side slope 0) 10 m wide and 2 m deep at bankfull,
// slope 0.001, 1 km long; 80,000 m3 leave and 20,000 m3 stay, so the water of
// the day is V = 100,000 m3 and four fifths of what is suspended leaves.
ClassRoutingInputs clear_water_day(int code) {
  return {.code = code,
          .outflow_m3 = 8e4,
          .depth_m = 1,
          .flow_rate_cms = 10,
          .area_m2 = 10,
          .storage_m3 = 2e4,
          .peak_rate_factor = 1,
          .side_slope = 0,
          .bottom_width_m = 10,
          .bankfull_area_m2 = 20,
          .bankfull_depth_m = 2,
          .width_m = 10,
          .slope = 0.001,
          .length_km = 1,
          .bank_bulk_density = 1,
          .bed_bulk_density = 1,
          .bank_fractions = {0.25, 0.25, 0.25, 0.25},
          .bed_fractions = {0.25, 0.25, 0.25, 0.25}};
}

// Clear water under a clay deposit larger than the capacity: the flow takes
// exactly its capacity back from the deposit and four fifths of it leave.
TEST(HandWorkedChannelSediment, CapacityOfEachEquationIsTakenFromTheDeposit) {
  struct Case {
    const char* name;
    int code;
    double flow_rate_cms;  // over 10 m2: the velocity x 10
    double depth_m;
    double d50_um;
    double capacity_t;
  };
  const Case cases[] = {
      // 0.001 t/m3 x 0.5^2 (m/s) = 0.00025 t/m3 over 100,000 m3.
      {"equation 1", 1, 5, 1, 0, 25},
      // Load per metre 281.4 x 2^2.622 x 0.5^0.182 = 281.4 x 6.15603 x 0.88148
      // = 1526.99, over the mean of bottom and top width, 10 m.
      {"equation 2, d50 0.04 mm", 2, 20, 0.5, 40, 15269.94},
      // 2829.6 x 2^3.646 x 0.5^0.406 x 0.001^0.412 = 2829.6 x 12.5186 x 0.75471
      // x 0.058076 = 1552.61 per metre.
      {"equation 2, d50 0.1 mm", 2, 20, 0.5, 100, 15526.09},
      // 2123.4 x 2^3.3 x 0.5^0.468 x 0.001^0.613 = 2123.4 x 9.84916 x 0.72297
      // x 0.014488 = 219.053 per metre.
      {"equation 2, d50 1 mm", 2, 20, 0.5, 1000, 2190.53},
      // 431884.8 x 2 x 0.5 x 0.001^2 = 0.4318848 per metre.
      {"equation 2, d50 3 mm", 2, 20, 0.5, 3000, 4.318848},
      // Settling velocity 100^2 x 1.14167e-7 = 0.00114167 m/s; log10(1 m / 100
      // um) = 4; unit stream power 0.5^3 / (16 x 0.00114167 x 16.1865 x 1) =
      // 0.422764; 0.422764^1.5 x (1430 x 0.650203 + 1229.8) / 0.438764 =
      // 1352.97 ppm; 2.65e-6 x 1352.97 / (2.65 - 0.0022324) = 0.00135411 t/m3.
      {"equation 3", 3, 5, 1, 100, 135.411},
      // Hydraulic radius 10 / 12 m; shear velocity sqrt(9.81 x 0.83333 x
      // 0.001) = 0.090416 m/s; Re = 0.090416 x 500 / 1.16 = 38.972, so Vr =
      // 2.5 / (1.59075 - 0.06) + 0.66 = 2.29318; fall velocity 0.0285417 m/s;
      // ws d / nu = 12.3024; U / ws = 3.16785; excess stream power 0.001 /
      // 0.0285417 - 0.0022932 = 0.0327433; log10 Ct = 5.435 - 0.311740 -
      // 0.228847 + (1.799 - 0.445812 - 0.157239) x (-1.48487) = 3.11857, Ct =
      // 1313.92 ppm, 0.00131500 t/m3.
      {"equation 4 (sand)", 4, 10, 1, 500, 131.500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassRoutingInputs in = clear_water_day(c.code);
    in.flow_rate_cms = c.flow_rate_cms;
    in.depth_m = c.depth_m;
    in.bed_d50_um = c.d50_um;
    in.capacity_coef = 0.001;
    in.capacity_exp = 2;
    in.channel_deposit_t = 20000;
    in.deposit[clay] = 20000;
    const ClassRoutingDay d = route_sediment_classes_day(in);
    ASSERT_TRUE(d.routed);
    EXPECT_NEAR(20000 - d.channel_deposit_t, c.capacity_t, 2e-5 * c.capacity_t);
    EXPECT_NEAR(20000 - d.deposit[clay], c.capacity_t, 2e-5 * c.capacity_t);
    EXPECT_NEAR(d.out_t, 0.8 * c.capacity_t, 2e-5 * c.capacity_t);
    EXPECT_NEAR(d.class_out_t[clay], 0.8 * c.capacity_t, 2e-5 * c.capacity_t);
    EXPECT_EQ(d.bank_t, 0);
    EXPECT_EQ(d.bed_t, 0);
  }
}

// Suspended sand in a reach without capacity settles by the share
// 1 - exp(-4.81783 x L / (v h)), at most all of it.
TEST(HandWorkedChannelSediment, SandSettlesByItsCoefficient) {
  struct Case {
    double length_km;
    double settled_share;
  };
  const Case cases[] = {
      {0.1, 0.382319},  // 1 - exp(-0.481783)
      {0.3, 0.764336},  // 1 - exp(-1.445350)
      {10, 1.0},        // exponent 48, capped at 20: 1 - 2e-9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length_km) + " km");
    ClassRoutingInputs in = clear_water_day(1);  // v = 10 / 10 = 1 m/s, h = 1 m
    in.length_km = c.length_km;
    in.suspended_total_t = 10;
    in.suspended[sand] = 10;
    const ClassRoutingDay d = route_sediment_classes_day(in);
    EXPECT_NEAR(d.deposit[sand], 10 * c.settled_share, 1e-5);
    EXPECT_NEAR(d.channel_deposit_t, 10 * c.settled_share, 1e-5);
    EXPECT_NEAR(d.out_t, 0.8 * 10 * (1 - c.settled_share), 1e-5);
  }
}

// A capacity of 1 t/m3 over 100,000 m3 of clear water asks far more than the
// channel can give: bank and bed erode their whole potentials. With bottom 10 m
// and both banks 2 m wet, the banks take 10^(-1.4026 log10(10 / 2 + 1.5) +
// 2.247) = 12.7881 percent of the shear force. Bed shear 9800 x 1 x 0.001 =
// 9.8 N/m2; bank shear (10 + 10) x 9.8 x 0.127881 / 4 = 6.26619 N/m2; bed
// shear (10 / 20 + 0.5) x 9.8 x 0.872119 = 8.54676 N/m2. With erodibility 1
// cm3/(N s), no critical shear, density 1 t/m3 and 1 km: bank 6.26619e-6 m/s
// x 1 m x 8.64e7 = 541.399 t; bed 8.54676e-6 x 10 m x 8.64e7 = 7384.40 t.
TEST(HandWorkedChannelSediment, BanksTakeTheirShareOfTheShear) {
  ClassRoutingInputs in = clear_water_day(1);
  in.capacity_coef = 1;
  in.capacity_exp = 0;
  in.bank_erodibility = 1;
  in.bed_erodibility = 1;
  const ClassRoutingDay d = route_sediment_classes_day(in);
  EXPECT_NEAR(d.bank_t, 541.399, 2e-3);
  EXPECT_NEAR(d.bed_t, 7384.40, 2e-2);
  // A quarter of each is sand, the rest silt, clay and gravel; all of it is
  // suspended before settling.
  EXPECT_GT(d.out_t, 0);
}

}  // namespace
}  // namespace velk
