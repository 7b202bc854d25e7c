// The dry-hours counter, the pumping schedule and the day's balance of the
// retention-irrigation basins.
#include "urban/retention_irrigation_basins.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/single.h"
#include "support/budget.h"
#include "urban/basin_fixture.h"

namespace velk {
namespace {

using testing::BasinFixture;
using testing::Budget;
using testing::BudgetSide;
using testing::day_sum;
using testing::day_volume_m3;

// Four steps of 6 h; one basin of 1000 m2 and 500 m3, 0.5 m deep, pumping at
// most 300 m3 a step, operating since 2000.
BasinFixture ri_fixture() {
  BasinFixture f(4);
  f.s->subbasin_state.ri_count(1) = 1;
  subbasin_bmp& b = f.s->subbasin_bmp;
  b.ri_runoff_fraction(1, 1) = 1;
  b.ri_start_year(1, 1) = 2000;
  b.ri_start_month(1, 1) = 1;
  b.ri_surface_area_m2(1, 1) = 1000;
  b.ri_volume_m3(1, 1) = 500;
  b.ri_depth_m(1, 1) = 0.5;
  b.ri_pump_volume_per_step_m3(1, 1) = 300;
  return f;
}

// A step of 360 minutes in hours, formed in single precision: 6.0000005.
const double step_h = static_cast<float>(360.0f * 0.016666668f);

TEST(DryHours, CountFromTheLastStepWithRainAboveTheIntensity) {
  // Rain above 0.017 mm per minute restarts the counter; exactly that does not.
  const double at_threshold = single(0.017f) * 360;
  ASSERT_EQ(at_threshold / 360, single(0.017f));
  struct Case {
    std::string what;
    double yesterday_h;
    std::array<double, 4> rain_mm;
    std::array<double, 4> dry_h;
  };
  const double h = step_h;
  for (const Case& c :
       {Case{"dry day", 10, {0, 0, 0, 0}, {10 + h, 10 + 2 * h, 10 + 3 * h, 10 + 4 * h}},
        Case{"rain in step 2", 10, {0, 7, 0, 0}, {10 + h, 0, h, 2 * h}},
        Case{"rain at the intensity", 0, {at_threshold, 0, 0, 0}, {h, 2 * h, 3 * h, 4 * h}},
        Case{"rain just above", 0, {at_threshold + 0.001, 0, 0, 0}, {0, h, 2 * h, 3 * h}}}) {
    BasinFixture f = ri_fixture();
    f.s->subbasin_substep.dry_hours(1, 4) = c.yesterday_h;
    for (int i = 1; i <= 4; ++i) f.s->hru_substep.precip_mm(1, i) = c.rain_mm[i - 1];
    pump_retention_irrigation_basins(*f.s, 1);
    EXPECT_EQ(f.s->subbasin_substep.dry_hours(1, 0), c.yesterday_h) << c.what;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_DOUBLE_EQ(f.s->subbasin_substep.dry_hours(1, i), c.dry_h[i - 1])
          << c.what << " step " << i;
    }
  }
}

TEST(PumpingSchedule, StartsAfterTwelveDryHoursFromYesterdaysWater) {
  // 1000 m3 stored; yesterday's losses 10 m3 evaporation and 20 m3 seepage a
  // step. The counter stands at exactly 12 h in step 1 (no pumping; the
  // forecast falls to 970 m3), then pumps 300 m3 a step: 970 - 330 = 640,
  // 640 - 330 = 310, and 300 of the 310 in step 4.
  struct Case {
    std::string what;
    double start_year;
    double fraction;
    double yesterday_h;  // dry hours at yesterday's last step
    std::array<double, 4> pumped_m3;
  };
  const std::array<double, 4> none{0, 0, 0, 0};
  for (const Case& c : {Case{"operating", 2000, 1, 12 - step_h, {0, 300, 300, 300}},
                        Case{"before its start", 2002, 1, 12 - step_h, none},
                        Case{"no runoff share", 2000, 0, 12 - step_h, none},
                        Case{"resting after 96 dry hours", 2000, 1, 80, none}}) {
    BasinFixture f = ri_fixture();
    subbasin_bmp& b = f.s->subbasin_bmp;
    b.ri_water_m3(1, 1) = 1000;
    b.ri_start_year(1, 1) = c.start_year;
    b.ri_runoff_fraction(1, 1) = c.fraction;
    f.s->bmp_substep.ri_basin_losses_m3(1, 1) = 10;
    f.s->bmp_substep.ri_basin_losses_m3(1, 2) = 20;
    f.s->subbasin_substep.dry_hours(1, 4) = c.yesterday_h;
    pump_retention_irrigation_basins(*f.s, 1);
    ASSERT_EQ(f.s->subbasin_substep.dry_hours(1, 1), c.yesterday_h + step_h);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_pumped_m3(i), c.pumped_m3[i - 1])
          << c.what << " step " << i;
      EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_basin_pumped_m3(1, i), c.pumped_m3[i - 1]) << c.what;
    }
    // The forecast does not touch the stored water.
    EXPECT_EQ(b.ri_water_m3(1, 1), 1000) << c.what;
  }
}

TEST(PumpingSchedule, PumpsAtMostTheForecastWater) {
  // A whole dry day from 20 stored hours: every step pumps; 400 m3 without
  // losses give 300 and 100.
  BasinFixture f = ri_fixture();
  f.s->subbasin_bmp.ri_water_m3(1, 1) = 400;
  f.s->subbasin_substep.dry_hours(1, 4) = 20;
  pump_retention_irrigation_basins(*f.s, 1);
  EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_pumped_m3(1), 300);
  EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_pumped_m3(2), 100);
  EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_pumped_m3(3), 0);
}

TEST(RetentionIrrigationBasin, DayWorkedByHand) {
  // Seepage 1 mm/h over 1000 m2: 6 m3 a step; evaporation 0.5 x 4.8 mm/day
  // over 1000 m2 for 6 h: 0.6 m3 a step. 100 m3 and 0.001 t stored.
  BasinFixture f = ri_fixture();
  subbasin_bmp& b = f.s->subbasin_bmp;
  b.ri_seepage_mm_hr(1, 1) = 1;
  b.ri_evaporation_coef(1, 1) = 0.5;
  f.s->hru_day.pet_mm = 4.8;
  b.ri_water_m3(1, 1) = 100;
  b.ri_sediment_t(1, 1) = 0.001;
  f.s->bmp_substep.ri_basin_pumped_m3(1, 3) = 50;
  f.s->bmp_substep.ri_basin_pumped_m3(1, 4) = 1000;
  f.inflow(1, 600, 1000, 0.3);
  const DeviceDayLosses losses = balance_retention_irrigation_basin(*f.s, 1, 1, f.records);
  const BasinStepRecords& r = f.records;
  const double mm = 1000 / 999000.0;
  // Step 1: 700 m3 exceed 500: 200 m3 bypass with 200 / 600 of the 0.3 t.
  EXPECT_NEAR(r.outflow[1], 200 * mm, 1e-12);
  EXPECT_NEAR(r.sed_outflow[1], 0.1, 1e-15);
  // Steps 1-3 lose 6.6 m3 each and step 3 pumps 50 m3: 430.2 m3 are left for
  // step 4, which was to pump 1000 m3 and pumps what there is.
  EXPECT_NEAR(r.overflow[3], 50 * mm, 1e-12);
  EXPECT_NEAR(r.overflow[4], 430.2 * mm, 1e-9);
  EXPECT_DOUBLE_EQ(r.seepage[4], 0);
  // The 0.201 t in 500 m3 (402 mg/L) settle to 12 mg/L at 0.49 m depth
  // within the step (41.1 / 0.4934 per day over a quarter day); pumped water
  // carries 12 mg/L.
  EXPECT_NEAR(r.sed_overflow[3], 50 * 12e-6, 1e-12);
  EXPECT_NEAR(r.sed_overflow[4], 430.2 * 12e-6, 1e-10);
  EXPECT_DOUBLE_EQ(b.ri_water_m3(1, 1), 0);
  EXPECT_DOUBLE_EQ(b.ri_sediment_t(1, 1), 0);
  EXPECT_NEAR(losses.evaporated_m3, 1.8, 1e-12);
  // Three steps of 6 m3 seepage recharge the 100 ha subbasin by 0.018 mm.
  EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), 0.018, 1e-15);
  EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_basin_losses_m3(1, 1), 0.6);
  EXPECT_DOUBLE_EQ(f.s->bmp_substep.ri_basin_losses_m3(1, 2), 6);
}

TEST(RetentionIrrigationBasin, WaterClosesEveryDay) {
  struct Case {
    std::string what;
    double stored_m3, pumped_m3, pet_mm;
  };
  const double inflow_m3[] = {0, 350, 20, 0, 0, 0, 90, 0};
  for (const Case& c : {Case{"empty, no pumping", 0, 0, 0}, Case{"full, pumping", 480, 120, 5},
                        Case{"over full from the file", 900, 40, 2},
                        Case{"pumping more than there is", 10, 700, 8}}) {
    BasinFixture f = ri_fixture();
    subbasin_bmp& b = f.s->subbasin_bmp;
    b.ri_seepage_mm_hr(1, 1) = 2.5;
    b.ri_evaporation_coef(1, 1) = 0.6;
    b.ri_water_m3(1, 1) = c.stored_m3;
    f.s->hru_day.pet_mm = c.pet_mm;
    for (int day = 1; day <= 2; ++day) {
      f.records.reset(4);
      for (int i = 1; i <= 4; ++i) {
        const double v = inflow_m3[(day - 1) * 4 + i - 1];
        f.inflow(i, v, 1000, v * 2e-4);
        f.s->bmp_substep.ri_basin_pumped_m3(1, i) = c.pumped_m3;
      }
      f.s->hru_work.precip_by_step_mm(2) = day == 1 ? 12 : 0;
      f.s->subbasin_state.bmp_recharge(1) = 0;
      const double before = b.ri_water_m3(1, 1);
      const double sediment_before = b.ri_sediment_t(1, 1);
      const DeviceDayLosses losses = balance_retention_irrigation_basin(*f.s, 1, 1, f.records);
      const BasinStepRecords& r = f.records;
      testing::expect_budget_closes(Budget{
          .balance = "retention-irrigation water, m3 (" + c.what + ")",
          .entity = "subbasin",
          .number = 1,
          .day = day,
          .terms = {{"inflow_m3", day_volume_m3(r.inflow, 1000), BudgetSide::in},
                    {"bypass_m3", day_volume_m3(r.outflow, 1000), BudgetSide::out},
                    {"pumped_m3", day_volume_m3(r.overflow, 1000), BudgetSide::out},
                    {"seepage_m3", day_volume_m3(r.seepage, 1000), BudgetSide::out},
                    {"evaporated_m3", losses.evaporated_m3, BudgetSide::out},
                    {"stored_before_m3", before, BudgetSide::storage_before},
                    {"stored_after_m3", b.ri_water_m3(1, 1), BudgetSide::storage_after}},
          .absolute_tolerance = 1e-8,
      });
      EXPECT_NEAR(f.s->subbasin_state.bmp_recharge(1), day_volume_m3(r.seepage, 1000) * 0.1 / 100,
                  1e-12)
          << c.what;
      EXPECT_GE(b.ri_water_m3(1, 1), 0) << c.what;
      EXPECT_LE(day_sum(r.sed_outflow) + day_sum(r.sed_overflow) + b.ri_sediment_t(1, 1),
                day_sum(r.sed_inflow) + sediment_before + 1e-12)
          << c.what << " day " << day;
    }
  }
}

}  // namespace
}  // namespace velk
