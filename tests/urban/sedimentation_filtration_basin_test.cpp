// The sedimentation pond and the sand filter of a sedimentation-filtration
// basin over one day of steps.
#include "urban/sedimentation_filtration_basin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/budget.h"
#include "urban/basin_fixture.h"

namespace velk {
namespace {

using testing::BasinFixture;
using testing::Budget;
using testing::BudgetSide;
using testing::day_sum;
using testing::day_volume_m3;

// A 1000 m2 pond of 2000 m3 (2 m deep) with a 100 mm drain, a 10 m weir,
// seepage of 1 mm/h and an equilibrium concentration of 50 mg/L; two steps
// of 720 minutes.
BasinFixture pond_fixture() {
  BasinFixture f(2);
  subbasin_bmp& b = f.s->subbasin_bmp;
  b.sedfil_pond_surface_area_m2(1, 1) = 1000;
  b.sedfil_pond_volume_m3(1, 1) = 2000;
  b.sedfil_pond_drain_diameter_mm(1, 1) = 100;
  b.sedfil_pond_weir_length(1, 1) = 10;
  b.sedfil_pond_seepage_mm_hr(1, 1) = 1;
  b.sedfil_pond_equilibrium_conc(1, 1) = 50;
  return f;
}

TEST(SedimentationPond, DayWorkedByHand) {
  BasinFixture f = pond_fixture();
  f.inflow(1, 999, 1000, 0.5);
  settle_sedfil_sediment(*f.s, 1, 1, f.records);
  const BasinStepRecords& r = f.records;
  // Step 1: 999 m3 in, 12 m3 seep (1 mm/h x 1000 m2 x 12 h), 987 m3 stand
  // 0.987 m deep, 937 mm over the pipe centre: the drain passes
  // 100^2 x 2.8274e-5 x 720 x sqrt(0.0196 x 937) = 872.4135 m3, leaving
  // 114.5865 m3. The concentration 0.5 t / 999 m3 = 500.5 mg/L settles
  // toward 50 mg/L: k = 41.1 x 0.987^-0.999 per day over 114.59 / (872.41 x 2)
  // days gives 79.2453 mg/L.
  EXPECT_NEAR(r.outflow[1], 872.413506706606 * 0.1 / 99.9, 1e-12);
  EXPECT_DOUBLE_EQ(r.seepage[1], 12 * 1000 / 999000.0);
  EXPECT_NEAR(r.sed_outflow[1], 0.0691347003634093, 1e-12);
  EXPECT_DOUBLE_EQ(r.overflow[1], 0);
  // Step 2: the remaining 114.5865 m3 less 12 m3 of seepage stand 0.1026 m
  // deep; the pipe could pass 206.7 m3 but takes only the 102.5865 m3 there.
  EXPECT_NEAR(r.outflow[2], 102.58649329339403 * 0.1 / 99.9, 1e-12);
  EXPECT_NEAR(r.sed_outflow[2], 0.008129500999984907, 1e-12);
  EXPECT_DOUBLE_EQ(f.s->subbasin_bmp.sedfil_pond_water_m3(1, 1), 0);
  EXPECT_NEAR(f.s->subbasin_bmp.sedfil_pond_sed_conc(1, 1), 79.24533473168636, 1e-9);
  // Both steps' seepage, 24 m3, recharges the 100 ha subbasin by 0.024 mm.
  EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), 0.024, 1e-15);
}

TEST(SedimentationPond, OverflowOnlyFromWaterAboveTheFullPond) {
  // A 1000 m2 pond of 100 m3 (0.1 m deep) without drain or seepage; inflow
  // in the first of two steps.
  struct Case {
    std::string what;
    double stored_m3, inflow_m3, weir_m, first_overflow_m3, second_overflow_m3;
  };
  // A 0.0001 m weir under 0.5 m of head passes
  // 0.0001 x 199.8 x 0.5^1.5 x 720 = 5.0861 m3 in the first step; the
  // second starts 0.6 - 0.0050861 - 0.1 = 0.4949139 m over the crest.
  const double weir_step = 0.0001 * 199.79999542236328 * 720;
  const double first = weir_step * 0.5 * std::sqrt(0.5);
  const double h2 = 0.4949139224608090;
  for (const Case& c :
       {Case{"below full", 0, 50, 10, 0, 0}, Case{"exactly full", 0, 100, 10, 0, 0},
        Case{"above full", 0, 600, 10, 500, 0}, Case{"full with storage", 80, 50, 10, 30, 0},
        Case{"weir capacity", 0, 600, 0.0001, first, weir_step * h2 * std::sqrt(h2)}}) {
    BasinFixture f(2);
    subbasin_bmp& b = f.s->subbasin_bmp;
    b.sedfil_pond_surface_area_m2(1, 1) = 1000;
    b.sedfil_pond_volume_m3(1, 1) = 100;
    b.sedfil_pond_weir_length(1, 1) = c.weir_m;
    b.sedfil_pond_water_m3(1, 1) = c.stored_m3;
    f.inflow(1, c.inflow_m3, 1000, 0.3);
    settle_sedfil_sediment(*f.s, 1, 1, f.records);
    EXPECT_NEAR(f.records.overflow[1] * 999, c.first_overflow_m3, 1e-9) << c.what;
    EXPECT_NEAR(f.records.overflow[2] * 999, c.second_overflow_m3, 1e-9) << c.what;
    EXPECT_NEAR(b.sedfil_pond_water_m3(1, 1),
                c.stored_m3 + c.inflow_m3 - c.first_overflow_m3 - c.second_overflow_m3, 1e-9)
        << c.what;
    EXPECT_DOUBLE_EQ(day_sum(f.records.outflow), 0) << c.what;
  }
}

TEST(SedimentationPond, DrainAndSeepageTakeAtMostTheWaterThere) {
  // Seepage of 1 mm/h over 1000 m2 would take 12 m3 in a step; a 200 mm pipe
  // drains nothing of water that does not reach its centre (0.1 m).
  struct Case {
    std::string what;
    double stored_m3, inflow_m3, seepage_m3, drained_m3, left_m3;
  };
  for (const Case& c : {Case{"seepage beyond the water", 0, 5, 5, 0, 0},
                        Case{"below the pipe centre", 90, 0, 24, 0, 66},
                        Case{"seepage then nothing", 20, 0, 20, 0, 0}}) {
    BasinFixture f = pond_fixture();
    subbasin_bmp& b = f.s->subbasin_bmp;
    b.sedfil_pond_drain_diameter_mm(1, 1) = 200;
    b.sedfil_pond_water_m3(1, 1) = c.stored_m3;
    f.inflow(1, c.inflow_m3, 1000, 0);
    settle_sedfil_sediment(*f.s, 1, 1, f.records);
    EXPECT_NEAR(day_volume_m3(f.records.seepage, 1000), c.seepage_m3, 1e-9) << c.what;
    EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), c.seepage_m3 * 0.1 / 100, 1e-12) << c.what;
    EXPECT_NEAR(day_volume_m3(f.records.outflow, 1000), c.drained_m3, 1e-9) << c.what;
    EXPECT_NEAR(b.sedfil_pond_water_m3(1, 1), c.left_m3, 1e-9) << c.what;
  }
}

// A 100 m2 sand filter, fully active, 100 mm deep with porosity 0.4 (4 m3 of
// pores), 2 mm/h conductivity and 5000 mm of ponding room; fine particles.
void set_filter(subbasin_bmp& b) {
  b.sedfil_filter_surface_area_m2(1, 1) = 100;
  b.sedfil_filter_area_fraction(1, 1) = 1;
  b.sedfil_filter_depth_mm(1, 1) = 100;
  b.sedfil_filter_porosity(1, 1) = 0.4;
  b.sedfil_max_ponding_mm(1, 1) = 5000;
  b.sedfil_filter_drain_diameter_mm(1, 1) = 100;
  b.sedfil_filter_ksat_mm_hr(1, 1) = 2;
  b.sedfil_particle_size_mm(1, 1) = 0.002;
  b.sedfil_media_grain_size_mm(1, 1) = 0.762;
  b.sedfil_particle_density(1, 1) = 2.65;
  b.sedfil_attachment_coef(1, 1) = 0.1;
}

BasinFixture filter_fixture() {
  BasinFixture f(2);
  set_filter(f.s->subbasin_bmp);
  return f;
}

TEST(SandFilter, SaturatedStepWorkedByHand) {
  // 400 m3 arrive on a saturated medium (4 m3): 4000 mm ponded; Darcy flow
  // 2.4 m3 per step at unit gradient times (4000 + 100) / 100 = 98.4 m3; the
  // held water is 404 m3 with 0.404 t, 0.001 t/m3. The approach velocity
  // 98.4 m3 / (100 m2 x 12 h) = 0.082 m/h is 0.0022778 cm/s.
  struct Case {
    std::int32_t drain;
    double water_temp_c;
    double outflow_m3, recharge_m3, sediment_out_t;
  };
  // At 20 deg C the viscosity is 0.010297 g/(cm s): settling 0.15336,
  // diffusion 0.0021161, interception 1.0333e-5, eta 0.15549, lam -1.83648:
  // the outflow carries the share 1 - e^-1.83648 of the sediment in its
  // water, 98.4 x 0.001 x 0.840623 = 0.0827173 t. At 0 deg C, 0.017517
  // g/(cm s): eta 0.091578, lam -1.08163 -> 0.0984 x 0.660958 = 0.0650381 t.
  for (const Case& c : {Case{2, 20, 98.4, 0, 0.08271726659591887},
                        Case{2, 0, 98.4, 0, 0.06503807830983815}, Case{0, 20, 0, 98.4, 0}}) {
    BasinFixture f = filter_fixture();
    subbasin_bmp& b = f.s->subbasin_bmp;
    b.sedfil_filter_drain_on(1, 1) = c.drain;
    b.sedfil_filter_water_m3(1, 1) = 4;
    f.s->subbasin_substep.water_temp_c(1, 1) = c.water_temp_c;
    f.inflow(1, 400, 100, 0.404);
    route_sedfil_filtration_and_outflow(*f.s, 1, 1, f.records);
    const BasinStepRecords& r = f.records;
    const std::string what =
        "drain " + std::to_string(c.drain) + " at " + std::to_string(c.water_temp_c);
    EXPECT_NEAR(r.outflow[1], c.outflow_m3 * 1000 / 999900, 1e-12) << what;
    EXPECT_NEAR(r.seepage[1], c.recharge_m3 * 1000 / 999900, 1e-12) << what;
    EXPECT_NEAR(r.sed_outflow[1], c.sediment_out_t, 1e-12) << what;
    EXPECT_DOUBLE_EQ(r.overflow[1], 0) << what;
    // Step 2 drains 2.4 x (3016 + 100) / 100 = 74.784 m3 of the 301.6 m3
    // still ponded; the medium stays saturated.
    EXPECT_NEAR(b.sedfil_filter_ponded_m3(1, 1), 301.6 - 74.784, 1e-9) << what;
    EXPECT_NEAR(b.sedfil_filter_water_m3(1, 1), 4, 1e-12) << what;
    const double to_soil = c.drain == 0 ? (98.4 + 74.784) * 0.1 / 100 : 0;
    EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), to_soil, 1e-12) << what;
  }
}

TEST(SandFilter, UnsaturatedStepInfiltratesByGreenAndAmpt) {
  // One step of a day on a dry 2000 mm medium (80 m3 of pores): 50 m3 pond
  // 500 mm deep. Suction 10 x e^((19.8895 x 0.4 - 20.2993) x 0.4 + 6.5309) =
  // 49.209 mm; G = 48 + 549.209 ln((G + 549.209) / 549.209) gives
  // G = 262.67 mm, a capacity of 4.8 x (1 + 549.209 / 262.67) = 14.836 m3,
  // all taken; the wetting front has not reached the drain: nothing leaves.
  BasinFixture f(1);
  set_filter(f.s->subbasin_bmp);
  subbasin_bmp& b = f.s->subbasin_bmp;
  b.sedfil_filter_depth_mm(1, 1) = 2000;
  b.sedfil_filter_drain_on(1, 1) = 2;
  f.inflow(1, 50, 100, 0.05);
  route_sedfil_filtration_and_outflow(*f.s, 1, 1, f.records);
  EXPECT_NEAR(b.sedfil_filter_water_m3(1, 1), 14.836190138577528, 1e-4);
  EXPECT_NEAR(b.sedfil_filter_ponded_m3(1, 1), 35.16380986142247, 1e-4);
  EXPECT_NEAR(b.sedfil_filter_water_m3(1, 1) + b.sedfil_filter_ponded_m3(1, 1), 50, 1e-12);
  // The day's infiltration depth is carried in whole millimetres.
  EXPECT_EQ(b.sedfil_filter_infiltration_mm(1, 1), 262);
  EXPECT_EQ(f.records.outflow[1], 0);
  EXPECT_EQ(b.sedfil_filter_last_outflow_m3(1, 1), 0);
  EXPECT_NEAR(b.sedfil_filter_sediment_kg(1, 1), 50, 1e-12);
}

TEST(SandFilter, BypassAboveMaximumPondingInTheSameStep) {
  // 1000 mm of ponding room over 100 m2 holds 100 m3: of 400 m3 on an empty
  // medium, 300 m3 bypass with their share of the sediment.
  BasinFixture f = filter_fixture();
  f.s->subbasin_bmp.sedfil_max_ponding_mm(1, 1) = 1000;
  f.inflow(1, 400, 100, 0.4);
  route_sedfil_filtration_and_outflow(*f.s, 1, 1, f.records);
  EXPECT_NEAR(f.records.overflow[1], 300 * 1000 / 999900.0, 1e-12);
  EXPECT_NEAR(f.records.sed_overflow[1], 0.3, 1e-12);
}

TEST(SandFilter, OrificeLimitsTheUnderdrain) {
  // A 5 mm orifice passes far less than the saturated medium would give.
  BasinFixture f = filter_fixture();
  subbasin_bmp& b = f.s->subbasin_bmp;
  b.sedfil_filter_drain_on(1, 1) = 1;
  b.sedfil_filter_drain_diameter_mm(1, 1) = 5;
  b.sedfil_filter_water_m3(1, 1) = 4;
  f.inflow(1, 400, 100, 0.4);
  route_sedfil_filtration_and_outflow(*f.s, 1, 1, f.records);
  // After the first pass 301.6 m3 pond over the full medium: head
  // 1000 x (4 / (100 x 0.4) + 301.6 / 100) = 3116 mm; the orifice passes
  // 25 x 4.7124e-7 x sqrt(0.0196 x 3116) x 43200 s = 3.9927 m3.
  const double orifice_m3 =
      25 * 4.7123853648656676e-7 * std::sqrt(0.019600000381469727 * 3116) * 43200;
  EXPECT_NEAR(f.records.outflow[1], orifice_m3 * 1000 / 999900, 1e-12);
}

// A basin's water over several days: inflow (with rain on the device) =
// outflow + overflow + seepage + evaporation + storage change, and no
// sediment is made.
struct DeviceCase {
  std::string what;
  std::int32_t drain;  // filter underdrain kind
  bool pond;           // the pond, else the filter
  double stored_m3;    // filter medium or pond water at the start
  double et_mm;        // the subbasin's evapotranspiration of the day
};

TEST(SedimentationFiltrationBudget, WaterClosesEveryDayForEveryDevice) {
  const double inflow_m3[] = {0, 300, 40, 0.0005, 0, 120, 0, 0, 0};
  for (const DeviceCase& c :
       {DeviceCase{"pond", 0, true, 0, 0}, DeviceCase{"pond with storage and et", 0, true, 700, 6},
        DeviceCase{"filter to soil", 0, false, 0, 0}, DeviceCase{"filter orifice", 1, false, 0, 4},
        DeviceCase{"filter free underdrain", 2, false, 3.99, 4},
        DeviceCase{"filter orifice saturated", 1, false, 4, 0}}) {
    BasinFixture f(4);
    subbasin_bmp& b = f.s->subbasin_bmp;
    set_filter(b);
    b.sedfil_pond_surface_area_m2(1, 1) = 1000;
    b.sedfil_pond_volume_m3(1, 1) = 800;
    b.sedfil_pond_drain_diameter_mm(1, 1) = 50;
    b.sedfil_pond_weir_length(1, 1) = 2;
    b.sedfil_pond_seepage_mm_hr(1, 1) = 1;
    b.sedfil_pond_equilibrium_conc(1, 1) = 20;
    b.sedfil_filter_ksat_mm_hr(1, 1) = 20;
    b.sedfil_max_ponding_mm(1, 1) = 1500;
    b.sedfil_filter_drain_on(1, 1) = c.drain;
    const double area = c.pond ? 1000 : 100;
    if (c.pond) {
      b.sedfil_pond_water_m3(1, 1) = c.stored_m3;
    } else {
      b.sedfil_filter_water_m3(1, 1) = c.stored_m3;
    }
    f.s->subbasin_state.et_mm(1) = c.et_mm;
    int k = 0;
    for (int day = 1; day <= 3; ++day) {
      f.records.reset(4);
      for (int i = 1; i <= 4; ++i, ++k)
        f.inflow(i, inflow_m3[k % 9], area, inflow_m3[k % 9] * 1e-4);
      f.s->hru_work.precip_by_step_mm(3) = day == 2 ? 10 : 0;
      const double before = c.pond
                                ? b.sedfil_pond_water_m3(1, 1)
                                : b.sedfil_filter_water_m3(1, 1) + b.sedfil_filter_ponded_m3(1, 1);
      // The pond's sediment is that of its water at its concentration.
      const double sediment_before =
          c.pond ? b.sedfil_pond_water_m3(1, 1) * b.sedfil_pond_sed_conc(1, 1) * 1e-6
                 : b.sedfil_filter_sediment_kg(1, 1) / 1000;
      f.s->subbasin_state.bmp_recharge(1) = 0;
      const DeviceDayLosses losses =
          c.pond ? settle_sedfil_sediment(*f.s, 1, 1, f.records)
                 : route_sedfil_filtration_and_outflow(*f.s, 1, 1, f.records);
      const double after = c.pond
                               ? b.sedfil_pond_water_m3(1, 1)
                               : b.sedfil_filter_water_m3(1, 1) + b.sedfil_filter_ponded_m3(1, 1);
      const BasinStepRecords& r = f.records;
      const double seepage_m3 = day_volume_m3(r.seepage, area);
      testing::expect_budget_closes(Budget{
          .balance = "basin water, m3 (" + c.what + ")",
          .entity = "subbasin",
          .number = 1,
          .day = day,
          .terms = {{"inflow_m3", day_volume_m3(r.inflow, area), BudgetSide::in},
                    {"outflow_m3", day_volume_m3(r.outflow, area), BudgetSide::out},
                    {"overflow_m3", day_volume_m3(r.overflow, area), BudgetSide::out},
                    {"seepage_m3", seepage_m3, BudgetSide::out},
                    {"evaporated_m3", losses.evaporated_m3, BudgetSide::out},
                    {"stored_before_m3", before, BudgetSide::storage_before},
                    {"stored_after_m3", after, BudgetSide::storage_after}},
          .absolute_tolerance = 1e-8,
      });
      // What leaves for the soil reaches the subbasin's recharge.
      EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), seepage_m3 * 0.1 / 100, 1e-12)
          << c.what << " day " << day;
      const double sediment_out = day_sum(r.sed_outflow) + day_sum(r.sed_overflow);
      const double sediment_held =
          c.pond ? b.sedfil_pond_water_m3(1, 1) * b.sedfil_pond_sed_conc(1, 1) * 1e-6
                 : b.sedfil_filter_sediment_kg(1, 1) / 1000;
      EXPECT_LE(sediment_out + sediment_held, day_sum(r.sed_inflow) + sediment_before + 1e-12)
          << c.what << " day " << day;
      for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(r.sed_outflow[i], 0) << c.what;
        EXPECT_GE(r.outflow[i], 0) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace velk
