// The subbasin's storm-water basins over one day: what they take from and
// give back to the step tables, their rows and the days they rest.
#include "urban/storm_water_basins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "land/subdaily_summation.h"
#include "output/output_state.h"
#include "support/budget.h"
#include "urban/basin_fixture.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::OutputState;

const std::string zero = "       0.000";

std::string zeros(int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += zero;
  return out;
}

// One 100 ha subbasin, four steps of 6 h, on 30 May 2001 (day 150), with
// both result files open. Sed-Fil basin 1 is a pond only (1000 m2, 100 m3,
// no drain or seepage) taking half the device runoff; Sed-Fil basin 2 takes
// none and starts in 2002. RI basin 1 (1000 m2, 500 m3, no losses) takes
// the other half; RI basin 2 takes none.
struct DriverFixture {
  DriverFixture()
      : o(std::make_unique<OutputState>(
            testing::SmallDimensions{.hrus = 2, .subbasins = 1, .steps_per_day = 4})) {
    ModelState& m = *o->s;
    o->open(sedimentation_filter_output_unit, "bmp-sedfil.out");
    o->open(retention_irrigation_output_unit, "bmp-ri.out");
    m.run_control.time_step_minutes = 360;
    m.basin_parameters.rainfall_runoff_routing_option = 1;
    m.watershed_constants.area_ha = 100;
    m.subbasin_state.watershed_fraction(1) = 1;
    m.simulation_clock.calendar_year = 2001;
    m.simulation_clock.month = 5;
    m.simulation_clock.day_of_year = 150;
    m.subbasin_substep.dry_hours(1, 4) = 10;
    m.subbasin_state.sedfil_count(1) = 2;
    m.subbasin_state.ri_count(1) = 2;
    subbasin_bmp& b = m.subbasin_bmp;
    b.sedfil_type(1, 1) = 3;
    b.sedfil_runoff_fraction(1, 1) = 0.5;
    b.sedfil_start_year(1, 1) = 2000;
    b.sedfil_start_month(1, 1) = 1;
    b.sedfil_pond_surface_area_m2(1, 1) = 1000;
    b.sedfil_pond_volume_m3(1, 1) = 100;
    b.sedfil_pond_weir_length(1, 1) = 10;
    b.sedfil_pond_equilibrium_conc(1, 1) = 1e6;
    b.sedfil_type(1, 2) = 1;
    b.sedfil_start_year(1, 2) = 2002;
    b.sedfil_start_month(1, 2) = 1;
    b.ri_runoff_fraction(1, 1) = 0.5;
    b.ri_start_year(1, 1) = 2000;
    b.ri_start_month(1, 1) = 1;
    b.ri_surface_area_m2(1, 1) = 1000;
    b.ri_volume_m3(1, 1) = 500;
    b.ri_depth_m(1, 1) = 0.5;
    b.ri_start_year(1, 2) = 2000;
    // 1200 m3 and 0.6 t drain to the basins in step 1.
    m.subbasin_substep.bmp_runoff(1, 1) = 1.2;
    m.subbasin_substep.bmp_sediment(1, 1) = 0.6;
  }
  ModelState& s() { return *o->s; }
  std::unique_ptr<OutputState> o;
};

TEST(StormWaterBasinDriver, RowsOfEveryBasinAndWhatReturnsToTheSteps) {
  DriverFixture f;
  route_subbasin_urban_bmps(f.s(), 1);
  // The pond holds 100 m3 of its 600 m3; 500 m3 spill with 500 / 600 of
  // its 0.3 t. The RI basin holds 500 m3; 100 m3 bypass with 0.05 t.
  const std::vector<std::string> sedfil = f.o->lines("bmp-sedfil.out");
  ASSERT_EQ(sedfil.size(), 2u);
  EXPECT_EQ(sedfil[0],
            "  2001   150     5     1     1     600.000       0.000     500.000       0.000"
            "     300.000       0.000     250.000" +
                zeros(7));
  // A basin before its start date prints zeros.
  EXPECT_EQ(sedfil[1], "  2001   150     5     1     2" + zeros(14));
  // An RI basin without runoff share has no row.
  const std::vector<std::string> ri = f.o->lines("bmp-ri.out");
  ASSERT_EQ(ri.size(), 1u);
  EXPECT_EQ(ri[0],
            "  2001   150     5     1     1     600.000     100.000       0.000       0.000"
            "     300.000      50.000       0.000");
  const subbasin_substep& sub = f.s().subbasin_substep;
  EXPECT_NEAR(sub.bmp_runoff(1, 1), 0.6, 1e-12);
  EXPECT_NEAR(sub.bmp_sediment(1, 1), 0.3, 1e-12);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(sub.bmp_runoff(1, i), 0) << "step " << i;
  EXPECT_NEAR(f.s().subbasin_bmp.sedfil_pond_water_m3(1, 1), 100, 1e-9);
  EXPECT_NEAR(f.s().subbasin_bmp.ri_water_m3(1, 1), 500, 1e-9);
}

TEST(StormWaterBasinDriver, NothingRunsFromNinetySixDryHours) {
  struct Case {
    double dry_hours;
    bool runs;
  };
  for (const Case& c : {Case{95.9, true}, Case{96, false}, Case{120, false}}) {
    DriverFixture f;
    f.s().subbasin_substep.dry_hours(1, 4) = c.dry_hours;
    f.s().subbasin_state.bmp_recharge(1) = 7;
    route_subbasin_urban_bmps(f.s(), 1);
    const std::string what = "dry hours " + std::to_string(c.dry_hours);
    EXPECT_EQ(f.o->lines("bmp-sedfil.out").size(), c.runs ? 2u : 0u) << what;
    EXPECT_EQ(f.o->lines("bmp-ri.out").size(), c.runs ? 1u : 0u) << what;
    EXPECT_EQ(f.s().subbasin_substep.bmp_runoff(1, 1) == 1.2, !c.runs) << what;
    EXPECT_EQ(f.s().subbasin_bmp.ri_water_m3(1, 1) == 0, !c.runs) << what;
    // Yesterday's recharge has been given to the soil: today starts from 0.
    EXPECT_EQ(f.s().subbasin_state.bmp_recharge(1), 0) << what;
  }
}

TEST(StormWaterBasinDriver, BeforeTheStartDateWaterPassesUntreatedAndRowsAreZero) {
  // The clock stands in May 2001.
  struct Case {
    double year, month;
    bool operating;
  };
  for (const Case& c :
       {Case{2001, 5, true}, Case{2001, 6, false}, Case{2000, 12, true}, Case{2002, 1, false}}) {
    DriverFixture f;
    subbasin_bmp& b = f.s().subbasin_bmp;
    b.sedfil_start_year(1, 1) = b.ri_start_year(1, 1) = c.year;
    b.sedfil_start_month(1, 1) = b.ri_start_month(1, 1) = c.month;
    b.sedfil_pond_water_m3(1, 1) = 3;
    b.ri_water_m3(1, 1) = 4;
    route_subbasin_urban_bmps(f.s(), 1);
    const std::string what = std::to_string(c.year) + "/" + std::to_string(c.month);
    const std::vector<std::string> sedfil = f.o->lines("bmp-sedfil.out");
    const std::vector<std::string> ri = f.o->lines("bmp-ri.out");
    ASSERT_EQ(sedfil.size(), 2u) << what;
    ASSERT_EQ(ri.size(), 1u) << what;
    EXPECT_EQ(sedfil[0] == "  2001   150     5     1     1" + zeros(14), !c.operating) << what;
    EXPECT_EQ(ri[0] == "  2001   150     5     1     1" + zeros(7), !c.operating) << what;
    EXPECT_EQ(f.s().subbasin_substep.bmp_runoff(1, 1) == 1.2, !c.operating) << what;
    EXPECT_EQ(f.s().subbasin_substep.bmp_sediment(1, 1) == 0.6, !c.operating) << what;
    EXPECT_EQ(b.sedfil_pond_water_m3(1, 1) == 3, !c.operating) << what;
    EXPECT_EQ(b.ri_water_m3(1, 1) == 4, !c.operating) << what;
  }
}

TEST(StormWaterBasinDriver, SubbasinWaterClosesThroughEveryBasinKind) {
  // Every kind at once: a pond and filter, a filter only, a pond with drain
  // and seepage, and an RI basin with seepage that pumps 50 m3 in steps 3
  // and 4; rain of 10 mm in step 2 falls on all of them. Each day:
  // step-table water taken + rain on the devices = recharge + pumped +
  // change in the devices' storage.
  DriverFixture f;
  ModelState& m = f.s();
  subbasin_bmp& b = m.subbasin_bmp;
  m.subbasin_state.sedfil_count(1) = 3;
  for (int k = 1; k <= 3; ++k) {
    b.sedfil_type(1, k) = k;
    b.sedfil_runoff_fraction(1, k) = 0.2;
    b.sedfil_start_year(1, k) = 2000;
    b.sedfil_start_month(1, k) = 1;
    b.sedfil_pond_surface_area_m2(1, k) = 800;
    b.sedfil_pond_volume_m3(1, k) = 600;
    b.sedfil_pond_drain_diameter_mm(1, k) = 80;
    b.sedfil_pond_weir_length(1, k) = 3;
    b.sedfil_pond_seepage_mm_hr(1, k) = 0.5;
    b.sedfil_pond_equilibrium_conc(1, k) = 20;
    b.sedfil_filter_surface_area_m2(1, k) = 300;
    b.sedfil_filter_area_fraction(1, k) = 0.85;
    b.sedfil_filter_depth_mm(1, k) = 420;
    b.sedfil_max_ponding_mm(1, k) = 1200;
    b.sedfil_filter_drain_diameter_mm(1, k) = 150;
    b.sedfil_filter_ksat_mm_hr(1, k) = 30;
    b.sedfil_particle_size_mm(1, k) = 0.02;
    b.sedfil_media_grain_size_mm(1, k) = 0.762;
    b.sedfil_particle_density(1, k) = 2.65;
    b.sedfil_attachment_coef(1, k) = 0.1;
    b.sedfil_filter_drain_on(1, k) = k - 1;
  }
  b.ri_runoff_fraction(1, 1) = 0.4;
  b.ri_seepage_mm_hr(1, 1) = 2.5;
  b.ri_water_m3(1, 1) = 300;
  const double devices_m2 = 800 + 300 + 300 + 800 + 1000;
  auto stored = [&] {
    double v = b.ri_water_m3(1, 1);
    for (int k = 1; k <= 3; ++k) {
      v += b.sedfil_pond_water_m3(1, k) + b.sedfil_filter_ponded_m3(1, k) +
           b.sedfil_filter_water_m3(1, k);
    }
    return v;
  };
  const double runoff_mm[] = {1.5, 0.8, 0, 0, 0.3, 0, 0, 0};
  for (int day = 1; day <= 2; ++day) {
    double taken_m3 = 0;
    for (int i = 1; i <= 4; ++i) {
      m.subbasin_substep.bmp_runoff(1, i) = runoff_mm[(day - 1) * 4 + i - 1];
      m.subbasin_substep.bmp_sediment(1, i) = runoff_mm[(day - 1) * 4 + i - 1] * 0.1;
      taken_m3 += m.subbasin_substep.bmp_runoff(1, i) * 1000;
    }
    m.hru_work.precip_by_step_mm(2) = 10;
    m.bmp_substep.ri_basin_pumped_m3(1, 3) = m.bmp_substep.ri_basin_pumped_m3(1, 4) = 50;
    const double before = stored();
    route_subbasin_urban_bmps(m, 1);
    for (int i = 1; i <= 4; ++i) taken_m3 -= m.subbasin_substep.bmp_runoff(1, i) * 1000;
    testing::expect_budget_closes(Budget{
        .balance = "storm-water basin water, m3",
        .entity = "subbasin",
        .number = 1,
        .day = day,
        .terms = {{"taken_from_steps_m3", taken_m3, BudgetSide::in},
                  {"rain_on_devices_m3", 10 * 0.001 * devices_m2, BudgetSide::in},
                  {"recharge_m3", m.subbasin_state.bmp_recharge(1) * 1000, BudgetSide::out},
                  {"pumped_m3", 100, BudgetSide::out},
                  {"stored_before_m3", before, BudgetSide::storage_before},
                  {"stored_after_m3", stored(), BudgetSide::storage_after}},
        .absolute_tolerance = 1e-8,
    });
    for (int i = 1; i <= 4; ++i) {
      EXPECT_GE(m.subbasin_substep.bmp_runoff(1, i), 0) << "day " << day << " step " << i;
      EXPECT_GE(m.subbasin_substep.bmp_sediment(1, i), 0) << "day " << day << " step " << i;
    }
  }
}

TEST(StormWaterBasinDriver, TheFilterReadsTheWaterTemperatureAsTheDailyResetLeftIt) {
  // A filter-only basin takes all 400 m3 and 0.404 t of step 1 onto its
  // saturated 100 m2 medium (as in the sand filter's worked step, with steps
  // of 6 h): 1.2 x (4000 + 100) / 100 = 49.2 m3 leave by the underdrain at
  // the same approach velocity. The steps' water temperature is formed only
  // after the basins, so the filter works at 0 deg C whatever the air
  // temperature: viscosity 0.017517 g/(cm s), eta 0.091578, lam -1.08163,
  // and the outflow carries 49.2 x 0.001 x (1 - e^-1.08163) = 0.0325190 t
  // (at the 20 deg C of 0.75 x 20 + 5 it would be 0.0413586 t).
  DriverFixture f;
  ModelState& m = f.s();
  m.subbasin_state.sedfil_count(1) = 1;
  m.subbasin_state.ri_count(1) = 0;
  subbasin_bmp& b = m.subbasin_bmp;
  b.sedfil_type(1, 1) = 2;
  b.sedfil_runoff_fraction(1, 1) = 1;
  b.sedfil_filter_surface_area_m2(1, 1) = 100;
  b.sedfil_filter_area_fraction(1, 1) = 1;
  b.sedfil_filter_depth_mm(1, 1) = 100;
  b.sedfil_filter_porosity(1, 1) = 0.4;
  b.sedfil_max_ponding_mm(1, 1) = 5000;
  b.sedfil_filter_ksat_mm_hr(1, 1) = 2;
  b.sedfil_particle_size_mm(1, 1) = 0.002;
  b.sedfil_media_grain_size_mm(1, 1) = 0.762;
  b.sedfil_particle_density(1, 1) = 2.65;
  b.sedfil_attachment_coef(1, 1) = 0.1;
  b.sedfil_filter_drain_on(1, 1) = 2;
  b.sedfil_filter_water_m3(1, 1) = 4;
  m.subbasin_substep.bmp_runoff(1, 1) = 0.4;
  m.subbasin_substep.bmp_sediment(1, 1) = 0.404;
  for (int i = 1; i <= 4; ++i) m.subbasin_substep.air_temp_c(1, i) = 20;
  m.subbasin_substep.unit_hydrograph(1, 1) = 1;
  m.subbasin_state.unit_hydrograph_steps(1) = 1;
  route_subbasin_step_runoff(m, 1);
  EXPECT_NEAR(m.subbasin_substep.sediment(1, 1), 0.06503807830983815 / 2, 1e-12);
  EXPECT_NEAR(m.subbasin_substep.runoff(1, 1), 49.2 / 1000, 1e-12);
}

}  // namespace
}  // namespace velk
