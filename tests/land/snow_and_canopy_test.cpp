// Canopy interception and snowfall and melt with and without elevation bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/single.h"
#include "fileio/unit_numbers.h"
#include "land/canopy_interception.h"
#include "land/snow.h"
#include "land/surface_hydrology.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// Checks the canopy store and the snow store against results worked out by hand. The first tests
// pass plain numbers straight to the canopy and melt functions. The later ones share a fixture
// that fills a one-HRU state with ten elevation bands; a test changes the few values it needs,
// runs a day on that state and reads the results back from it. The last test compares the rows
// that a day writes to two output files.
TEST(CanopyInterception, FillsToCapacityAndReleasesWhatLeafAreaNoLongerHolds) {
  struct Case {
    const char* what;
    double storage, capacity, water, storage_after, water_after;
  };
  const Case cases[] = {
      {"fills", 0.5, 3, 10, 3, 7.5},
      {"takes all of a small shower", 0.5, 3, 1, 1.5, 0},
      {"leaf area fell", 4, 1, 2, 1, 5},
      {"leaf area fell on a dry day", 4, 1, 0, 1, 3},
  };
  for (const Case& c : cases) {
    const CanopyDay day = intercept_water(c.storage, c.capacity, c.water);
    EXPECT_DOUBLE_EQ(day.storage_mm, c.storage_after) << c.what;
    EXPECT_DOUBLE_EQ(day.water_mm, c.water_after) << c.what;
  }
}

// The store has room for 2 - 0.5 = 1.5 mm and takes it from the steps in order: all of 0.4, all of
// 1.0, then 0.1 of 2.0, which leaves 1.9. The last step comes after the store is full and passes
// unchanged.
TEST(CanopyInterception, StepsLoseExactlyTheGrowthOfTheStore) {
  std::vector<double> steps{0.4, 1.0, 2.0, 0.3};
  const double storage = intercept_steps(0.5, 2, steps);
  EXPECT_DOUBLE_EQ(storage, 2);
  EXPECT_EQ(steps, (std::vector<double>{0, 0, 1.9, 0.3}));
}

TEST(SnowMelt, MeltFactorFollowsTheDayOfTheYear) {
  // Day 81 sits midway between the largest factor 6 and the smallest 2, so it gives (6 + 2) / 2 =
  // 4. Days 172 and 355 lie close to the two extremes but not exactly on them, hence the
  // tolerances.
  EXPECT_DOUBLE_EQ(seasonal_melt_factor(81, 6, 2), 4);
  EXPECT_NEAR(seasonal_melt_factor(172, 6, 2), 6, 0.001);
  EXPECT_NEAR(seasonal_melt_factor(355, 6, 2), 2, 0.01);
}

TEST(SnowMelt, CoverCurveAndMeltBounds) {
  // 30 mm is more than the 25 mm that count as full cover, so the fraction is exactly 1 and the
  // curve plays no part.
  EXPECT_EQ(snow_cover_fraction(30, 25, 5, 10), 1);
  // r = 0.5: 0.5 / (0.5 + exp(5 - 5)).
  EXPECT_DOUBLE_EQ(snow_cover_fraction(12.5, 25, 5, 10), 0.5 / 1.5);
  const SnowMeltInputs base{.snow_mm = 10,
                            .tmax_c = 6,
                            .snowpack_temp_c = -2,
                            .base_temp_c = 0,
                            .melt_factor = 4,
                            .cover_fraction = 0.5};
  // 0.5 x ((6 - 2) / 2 - 0) x 4 = 4 mm.
  EXPECT_DOUBLE_EQ(melt_snow(base), 4);
  // With the maximum at 0 the mean of air and pack is (0 - 2) / 2 = -1, below the base
  // temperature; the melt stops at 0 and does not turn negative.
  SnowMeltInputs at_base = base;
  at_base.tmax_c = 0;
  EXPECT_EQ(melt_snow(at_base), 0);
  // The formula still asks for 4 mm, but a pack cannot lose more than the 1.5 mm it holds.
  SnowMeltInputs little = base;
  little.snow_mm = 1.5;
  EXPECT_EQ(melt_snow(little), 1.5);
  // A warm day alone is not enough: (6 - 20) / 2 = -7 keeps the melt at 0 although the maximum is
  // above the base temperature.
  SnowMeltInputs cold_pack = base;
  cold_pack.snowpack_temp_c = -20;
  EXPECT_EQ(melt_snow(cold_pack), 0);
}

class BandSnow : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 2});
  // The reference is bound to *state_, so state_ has to stay declared above it: members are
  // initialized in the order of their declaration.
  ModelState& s = *state_;
  BandSnow() {
    s.hru_state.subbasin(1) = 1;
    s.simulation_clock.day_of_year = 81;
    // Full cover from 1 mm on keeps the cover fraction at 1 for the packs used here, so the melts
    // below follow from temperature and factor alone.
    s.basin_parameters.snow_cover_full_depth = 1;
    elevation_band& band = s.elevation_band;
    hru_elevation_band& hb = s.hru_elevation_band;
    for (int b = 1; b <= 10; ++b) {
      band.elevation_m(b, 1) = 1000 + 100 * b;
      band.area_fraction(b, 1) = 0.25;
      band.snowfall_temp_c(b, 1) = 0;
      band.snowmelt_base_temp_c(b, 1) = 0;
      // Equal maximum and minimum make the melt factor 3 on any day; the seasonal test sets them
      // apart again.
      band.melt_factor_max(b, 1) = 3;
      band.melt_factor_min(b, 1) = 3;
      // A lag of 1 gives the pack the day's mean temperature at once, with nothing left of the day
      // before.
      band.snowpack_temp_lag(b, 1) = 1;
      hb.precip_mm(b, 1) = 4;
      hb.snow_mm(b, 1) = 10;
    }
    // Only bands 1 and 2 count from here on, together half of the HRU.
    band.area_fraction(3, 1) = -1;
    hb.tmean_c(1, 1) = 0;  // at the snowfall temperature: rain, and no melt
    hb.tmax_c(1, 1) = 0;
    hb.tmean_c(2, 1) = -4;  // snow
    s.hru_state.PRECIP(1) = 4;
    // The HRU's snow agrees with its bands at the start: 0.25 x 10 + 0.25 x 10 = 5 mm.
    s.hru_state.SNO(1) = 5;
    s.hru_day.effective_precip_mm = 4;
    // The two steps of the day sit at positions 2 and 3, and their sum matches the 4 mm of the
    // day.
    s.hru_work.precip_by_step_mm(2) = 2;
    s.hru_work.precip_by_step_mm(3) = 2;
  }
};

TEST_F(BandSnow, ANegativeFractionEndsTheBandsAndTheBalanceCloses) {
  simulate_snowfall_and_snowmelt(s, 1);
  const hru_day& d = s.hru_day;
  EXPECT_DOUBLE_EQ(d.snofall_mm, 0.25 * 4);
  EXPECT_EQ(d.snomelt_mm, 0);
  EXPECT_DOUBLE_EQ(s.hru_elevation_band.snow_mm(2, 1), 14);
  // Bands from the negative fraction on add nothing, but band 3's rain is scaled.
  EXPECT_DOUBLE_EQ(s.hru_elevation_band.snow_mm(4, 1), 10);
  // The HRU value is rebuilt from the two bands in use: 2.5 + 3.5 = 6 mm.
  EXPECT_DOUBLE_EQ(s.hru_state.SNO(1), 0.25 * 10 + 0.25 * 14);
  EXPECT_DOUBLE_EQ(d.effective_precip_mm, 0.25 * 4);
  EXPECT_DOUBLE_EQ(s.hru_work.precip_by_step_mm(2), 1.5);
  // 2 mm fall on the two bands and 5 mm lie there before; 6 mm lie there after and 1 mm of rain
  // reaches the surface, so 7 mm stand on both sides.
  testing::expect_budget_closes(Budget{
      .balance = "band snow",
      .entity = "HRU",
      .number = 1,
      .day = 81,
      .terms = {{"band_precipitation_mm", 0.5 * 4, BudgetSide::in},
                {"snow_before_mm", 0.25 * 10 + 0.25 * 10, BudgetSide::storage_before},
                {"snow_after_mm", s.hru_state.SNO(1), BudgetSide::storage_after},
                {"water_to_surface_mm", d.effective_precip_mm, BudgetSide::out}},
  });
}

TEST_F(BandSnow, WarmBandsMeltTheirOwnStore) {
  hru_elevation_band& hb = s.hru_elevation_band;
  hb.tmean_c(1, 1) = 10;
  hb.tmax_c(1, 1) = 14;
  hb.tmean_c(2, 1) = 4;
  hb.tmax_c(2, 1) = 8;
  hb.snow_mm(2, 1) = 2;
  simulate_snowfall_and_snowmelt(s, 1);
  // Band 1: pack 10, ((14 + 10) / 2) x 3 = 36 bounded by its 10 mm; band 2 by its 2 mm.
  EXPECT_EQ(hb.snow_mm(1, 1), 0);
  EXPECT_EQ(hb.snow_mm(2, 1), 0);
  EXPECT_DOUBLE_EQ(s.hru_day.snomelt_mm, 0.25 * 10 + 0.25 * 2);
  // Both bands are above the snowfall temperature, so their 2 mm of rain and the 3 mm of melt all
  // reach the surface.
  EXPECT_DOUBLE_EQ(s.hru_day.effective_precip_mm, 0.5 * 4 + 3);
}

TEST_F(BandSnow, WithoutBandsTheMeltGoesToEveryStep) {
  // An elevation of 0 in the first band turns the bands off; the snow then comes from SNO and the
  // pack temperature from sno_tmp.
  s.elevation_band.elevation_m(1, 1) = 0;
  s.hru_state.TMP_MX(1) = 6;
  s.hru_state.sno_tmp(1) = 2;
  s.hru_state.SNO(1) = 20;
  simulate_snowfall_and_snowmelt(s, 1);
  // ((6 + 2) / 2 - 0) x 3 = 12 mm, full cover.
  EXPECT_DOUBLE_EQ(s.hru_day.snomelt_mm, 12);
  EXPECT_DOUBLE_EQ(s.hru_state.SNO(1), 8);
  EXPECT_DOUBLE_EQ(s.hru_day.effective_precip_mm, 16);
  // The 12 mm of melt are split evenly over the two steps: 2 + 12 / 2 = 8.
  EXPECT_DOUBLE_EQ(s.hru_work.precip_by_step_mm(3), 8);
}

// The melt season's sine is kept from one HRU to the next of a day: days
// asked for in turn, and again, each melt with their own factor.
TEST_F(BandSnow, EachDayMeltsWithItsOwnSeasonalFactorWhateverDayCameBefore) {
  s.elevation_band.elevation_m(1, 1) = 0;
  s.elevation_band.melt_factor_max(1, 1) = 6;
  s.elevation_band.melt_factor_min(1, 1) = 2;
  // The order mixes repeats, which can reuse the kept sine, with changes of day and returns to an
  // earlier day, which must not. Day 366 covers the end of a leap year.
  for (const std::int32_t day : {81, 81, 200, 355, 81, 1, 1, 366, 200}) {
    s.simulation_clock.day_of_year = day;
    s.hru_state.TMP_MX(1) = 6;
    s.hru_state.sno_tmp(1) = 2;
    // The largest possible melt is 4 x 6 = 24 mm, so a fresh 200 mm pack never limits it and the
    // factor alone decides the result.
    s.hru_state.SNO(1) = 200;
    s.hru_day.effective_precip_mm = 0;
    simulate_snowfall_and_snowmelt(s, 1);
    // Full cover: ((6 + 2) / 2 - 0) x the day's factor.
    const double expected = std::min(
        std::max(((6 + 2) * 0.5 - 0) * seasonal_melt_factor(day, 6, 2), 0.0), 200.0);
    EXPECT_EQ(s.hru_day.snomelt_mm, expected) << "day " << day;
  }
}

TEST_F(BandSnow, TheSwitchWritesOneRowOfBandSnowAndTemperaturePerHruDay) {
  testing::ScratchDir dir;
  // Declared after dir, so it is destroyed before it. The relative file names below then resolve
  // inside the scratch directory.
  testing::WorkingDirectory cd(dir.path());
  s.units.open_output(snow_band_output_unit, "output.snw");
  s.units.open_output(band_temperature_output_unit, "ebandtemp.out");
  s.run_control.snow_band_output = 1;
  s.simulation_clock.day = 81;
  s.simulation_clock.calendar_year = 2001;
  s.simulation_clock.month = 3;
  s.basin_parameters.halfhour_rain_method = 1;
  s.hru_state.gis_label_subbasin(1) = FixedText<5>("00001");
  s.hru_state.gis_label_hru(1) = FixedText<4>("0002");
  s.hru_state.TimeConc(1) = 1;
  simulate_hru_surface_hydrology(s, 1);
  // The files are closed before they are read, so that no text is still waiting in a buffer.
  s.units.output(snow_band_output_unit).close();
  s.units.output(band_temperature_output_unit).close();
  // Day, year and the two labels run together, then one value for each of the ten bands, also for
  // those behind the negative fraction. Band 2 shows 14.0 because its 4 mm fell as snow on 10.
  EXPECT_EQ(dir.read("output.snw"),
            "  81 2001 000010002     10.0    14.0    10.0    10.0    10.0    10.0    10.0    10.0"
            "    10.0    10.0\n");
  EXPECT_EQ(dir.read("ebandtemp.out"),
            "  81 2001 000010002      0.0    -4.0     0.0     0.0     0.0     0.0     0.0     0.0"
            "     0.0     0.0\n");
}

}  // namespace
}  // namespace velk
