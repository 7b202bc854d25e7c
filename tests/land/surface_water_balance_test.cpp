// The surface water of an HRU-day through the land-phase driver: the day's
// precipitation ends on the canopy, in the snow, as runoff, as infiltration
// or evaporated from the canopy and the snow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "land/land_phase_driver.h"
#include "land/land_phase_fixture.h"
#include "model/state/model_state.h"
#include "support/budget.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// Runs one HRU-day per case through the whole subbasin land phase and closes a single budget over
// canopy, snow, runoff and infiltration. A case first changes the fixture's common state;
// check_day then notes the storages, runs the driver, balances the day and hands over to the
// case's own expectations. One table feeds both a daily suite and a subdaily suite, so a case's
// expectations have to hold for either way of computing runoff.
struct HruCase {
  std::string what;
  std::function<void(ModelState&)> set;
  // Expectations beside the balance.
  std::function<void(const ModelState&, double snow_before)> check = nullptr;
};

class SurfaceWaterBalance : public testing::LandPhaseTest,
                            public ::testing::WithParamInterface<HruCase> {
 protected:
  // The step count is an argument because it has to reach the base fixture's constructor; the
  // subdaily class passes 24 through here.
  explicit SurfaceWaterBalance(int steps_per_day = 0) : LandPhaseTest(steps_per_day) {
    // The later soil-water steps leave the day's infiltration alone here.
    stand_ins["percolate_soil_water"] = [] {};
    testing::set_two_layer_runoff_hru(s, 3);
    hru_state& h = s.hru_state;
    h.ESCO(3) = 0.95;
    h.Albedo(3) = 0.15;
    s.subbasin_month.halfhour_rain_fraction(1, 2) = 0.3;
    s.basin_parameters.halfhour_rain_method = 1;
    s.basin_parameters.pet_method = 0;
    // Cases without bands straddle this value: the snow day's mean of -3 lies below it, and the
    // rain on melting snow, at 2, above it.
    s.basin_parameters.snowfall_temp = 1;
    s.basin_parameters.snow_cover_full_depth = 1;
    h.TMP_AV(3) = 15;
    h.TMP_MX(3) = 20;
    h.TMP_MN(3) = 10;
    h.SOLAR(3) = 15;
    h.max_solar_radiation_mj_m2(3) = 25;
    h.relative_humidity(3) = 0.6;
    // Band parameters are indexed by band and subbasin, the bands' weather and snow by band and
    // HRU: hence 2 here and 3 in two_bands.
    elevation_band& band = s.elevation_band;
    band.snowmelt_base_temp_c(1, 2) = 0;
    band.melt_factor_max(1, 2) = 4.5;
    band.melt_factor_min(1, 2) = 1.5;
    s.plant_db_record.max_lai(1) = 5;
  }

  // The order matters: after_set may read what the case has set, and the storages before the day
  // are read only once both have run.
  void check_day(const std::function<void(ModelState&)>& after_set = nullptr) {
    const HruCase& c = GetParam();
    c.set(s);
    // Calling an empty std::function throws, so the daily run, which passes none, needs this test.
    if (after_set) after_set(s);
    const hru_state& h = s.hru_state;
    // Copied as plain numbers, since h refers to the live state and shows the values after the day
    // once the driver has run.
    const double canopy_before = h.canopy_storage_mm(3);
    const double snow_before = h.SNO(3);
    s.current_command.inum1 = 2;
    s.current_command.ic = 2;
    simulate_subbasin_land_phase(s);
    const hru_day& day = s.hru_day;
    // Snowfall and snowmelt have no terms: they move water between the stores and flows listed,
    // and the change in SNO already holds them.
    testing::expect_budget_closes(Budget{
        .balance = "surface water (" + c.what + ")",
        .entity = "HRU",
        .number = 3,
        .day = s.simulation_clock.day_of_year,
        .terms = {{"precipitation_mm", h.PRECIP(3), BudgetSide::in},
                  {"canopy_before_mm", canopy_before, BudgetSide::storage_before},
                  {"canopy_after_mm", h.canopy_storage_mm(3), BudgetSide::storage_after},
                  {"snow_before_mm", snow_before, BudgetSide::storage_before},
                  {"snow_after_mm", h.SNO(3), BudgetSide::storage_after},
                  {"canopy_evaporation_mm", day.canopy_evap_mm, BudgetSide::out},
                  {"sublimation_mm", day.sublimation_mm, BudgetSide::out},
                  {"surface_runoff_mm", h.SURQ_GEN(3), BudgetSide::out},
                  {"infiltration_mm", day.infiltration_mm, BudgetSide::out}},
        .absolute_tolerance = 1e-9,
    });
    if (c.check) c.check(s, snow_before);
  }
};

// Two bands of 60 % and 40 % of subbasin 2, each with the HRU's precipitation.
void two_bands(ModelState& s, double tmean_1, double tmean_2) {
  elevation_band& band = s.elevation_band;
  hru_elevation_band& hb = s.hru_elevation_band;
  for (int b : {1, 2}) {
    band.elevation_m(b, 2) = 1000 + 300 * b;
    band.area_fraction(b, 2) = b == 1 ? 0.6 : 0.4;
    band.snowfall_temp_c(b, 2) = 0;
    band.snowmelt_base_temp_c(b, 2) = 0;
    band.melt_factor_max(b, 2) = 4.5;
    band.melt_factor_min(b, 2) = 1.5;
    band.snowpack_temp_lag(b, 2) = 0.5;
    // Copies the HRU's precipitation, so a case has to set PRECIP before it calls two_bands.
    hb.precip_mm(b, 3) = s.hru_state.PRECIP(3);
    hb.snow_mm(b, 3) = 10 * b;
  }
  // Only the first two bands carry area, and their shares add up to 1.
  band.area_fraction(3, 2) = -1;
  // Each maximum is 5 above its mean, so means of -5 and -8 give maxima of 0 and -3, neither above
  // the melt base of 0.
  hb.tmean_c(1, 3) = tmean_1;
  hb.tmean_c(2, 3) = tmean_2;
  hb.tmax_c(1, 3) = tmean_1 + 5;
  hb.tmax_c(2, 3) = tmean_2 + 5;
  // The HRU's snow must be the area-weighted snow of its bands, here 14 mm, or the budget would
  // start from a store the bands do not hold.
  s.hru_state.SNO(3) = 0.6 * 10 + 0.4 * 20;
}

const HruCase hru_cases[] = {
    {"bare soil, heavy rain", [](ModelState& s) { s.hru_state.PRECIP(3) = 120; },
     [](const ModelState& s, double) { EXPECT_GT(s.hru_state.SURQ_GEN(3), 0); }},
    {"crop whose canopy fills",
     [](ModelState& s) {
       hru_state& h = s.hru_state;
       h.PRECIP(3) = 12;
       h.land_cover(3) = 1;
       h.LAI(3) = 3;
       h.canopy_storage_max_mm(3) = 5;
       h.canopy_storage_mm(3) = 0.5;
     },
     [](const ModelState& s, double) {
       // Capacity 3 x 5 / 5 = 3 mm; the day's evaporation emptied the store first.
       EXPECT_DOUBLE_EQ(s.hru_state.canopy_storage_mm(3), 3);
     }},
    {"crop whose leaf area fell below its canopy water",
     [](ModelState& s) {
       // The capacity is 0.5 x 5 / 5 = 0.5 mm with 4 mm already on the leaves, so the room is
       // negative. The balance alone judges this case.
       hru_state& h = s.hru_state;
       h.PRECIP(3) = 2;
       h.SOLAR(3) = 0;
       h.land_cover(3) = 1;
       h.LAI(3) = 0.5;
       h.canopy_storage_max_mm(3) = 5;
       h.canopy_storage_mm(3) = 4;
     }},
    {"rain on melting snow",
     [](ModelState& s) {
       hru_state& h = s.hru_state;
       h.PRECIP(3) = 5;
       h.SNO(3) = 40;
       // Under snow the reference net radiation is small: the day's demand is read in.
       s.basin_parameters.pet_method = 3;
       s.watershed_daily.pet_from_file = 4;
       h.TMP_AV(3) = 2;
       h.TMP_MX(3) = 6;
     },
     [](const ModelState& s, double before) {
       EXPECT_GT(s.hru_day.snomelt_mm, 0);
       EXPECT_GT(s.hru_day.sublimation_mm, 0);
       // At a mean of 2 the 5 mm fall as rain and add no snow, while melt and sublimation both
       // draw the pack down.
       EXPECT_LT(s.hru_state.SNO(3), before);
     }},
    {"snow day",
     [](ModelState& s) {
       hru_state& h = s.hru_state;
       h.PRECIP(3) = 8;
       h.TMP_AV(3) = -3;
       h.TMP_MX(3) = -1;
     },
     [](const ModelState& s, double before) { EXPECT_DOUBLE_EQ(s.hru_state.SNO(3), before + 8); }},
    {"banded HRU on a cold day",
     [](ModelState& s) {
       s.hru_state.PRECIP(3) = 8;
       s.hru_state.TMP_AV(3) = -3;
       s.hru_state.TMP_MX(3) = -1;
       two_bands(s, -5, -8);
     },
     [](const ModelState& s, double before) {
       // Every band below its snowfall temperature keeps the day's snow.
       EXPECT_DOUBLE_EQ(s.hru_state.SNO(3), before + 8);
       // Each band gains the full 8 mm, 10 to 18 and 20 to 28. Weighted, that is 0.6 x 18 + 0.4 x
       // 28 = 22 mm, the 14 mm at the start plus 8.
       EXPECT_DOUBLE_EQ(s.hru_elevation_band.snow_mm(1, 3), 18);
       EXPECT_DOUBLE_EQ(s.hru_elevation_band.snow_mm(2, 3), 28);
       EXPECT_DOUBLE_EQ(s.hru_day.snofall_mm, 8);
     }},
    {"banded HRU with rain below and snow above",
     [](ModelState& s) {
       s.hru_state.PRECIP(3) = 6;
       s.hru_state.TMP_AV(3) = 3;
       s.hru_state.TMP_MX(3) = 8;
       two_bands(s, 4, -2);
     },
     [](const ModelState& s, double) {
       EXPECT_GT(s.hru_day.snomelt_mm, 0);
       // Only the upper band, at -2, is below its snowfall temperature of 0, so its 40 % share of
       // the 6 mm counts as snow: 2.4 mm.
       EXPECT_DOUBLE_EQ(s.hru_day.snofall_mm, 0.4 * 6);
     }},
};

TEST_P(SurfaceWaterBalance, ClosesInADailyRun) {
  check_day();
}

INSTANTIATE_TEST_SUITE_P(Hrus, SurfaceWaterBalance, ::testing::ValuesIn(hru_cases));

class SubdailySurfaceWaterBalance : public SurfaceWaterBalance {
 protected:
  // The 24 steps and the 60 minutes describe the same day and must change together.
  SubdailySurfaceWaterBalance() : SurfaceWaterBalance(24) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 60;
  }
};

TEST_P(SubdailySurfaceWaterBalance, ClosesInASubdailyRun) {
  // Passed as after_set because it splits the PRECIP the case has just set. The four parts must
  // add up to PRECIP, the amount the budget counts as inflow; the heavy rain becomes 30 mm in each
  // of four hours.
  check_day([](ModelState& s) {
    // The day's water falls in steps 5 to 8, a quarter in each.
    for (int k = 5; k <= 8; ++k) s.hru_substep.precip_mm(3, k) = s.hru_state.PRECIP(3) / 4;
  });
}

// A derived fixture is a suite of its own in GoogleTest, so it needs its own instantiation to run
// the cases.
INSTANTIATE_TEST_SUITE_P(Hrus, SubdailySurfaceWaterBalance, ::testing::ValuesIn(hru_cases));

}  // namespace
}  // namespace velk
