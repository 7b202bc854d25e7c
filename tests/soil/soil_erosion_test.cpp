// Erosion of the HRU-day: the erosion index, the cover factor rules and the
// MUSLE yield with its snow rule and particle classes.
#include "soil/soil_erosion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

TEST(RainfallErosivity, TheIndexFollowsTheHalfHourFractionAndIsFlooredAtOneTenThousandth) {
  // 20 mm with r = 0.3: 0.001 x 400 x (8.9 log10(-80 ln 0.7) + 8.2347...).
  const double expected =
      0.001 * 400 * (single(8.9f) * std::log10(-80 * std::log(0.7)) + 8.234730498762133);
  EXPECT_DOUBLE_EQ(rainfall_erosivity_index(20, 0.3), expected);
  EXPECT_EQ(rainfall_erosivity_index(0.01, 0.001), 0);
  EXPECT_DOUBLE_EQ(halfhour_fraction_upper_bound(125), static_cast<double>(1.0f - std::exp(-1.0f)));
}

TEST(UsleCoverFactor, TheTwoRulesAtTheirLimits) {
  EXPECT_DOUBLE_EQ(usle_cover_factor({.method = 1, .residue_cover_coef = 0.1}), 1);
  EXPECT_EQ(usle_cover_factor({.method = 1, .residue_cover_coef = 1, .soil_cover_kg_ha = 1e5}),
            1e-10);
  EXPECT_EQ(usle_cover_factor({.method = 0, .soil_cover_kg_ha = single(1e-4f)}), single(0.8f));
  EXPECT_DOUBLE_EQ(usle_cover_factor({.method = 0, .has_land_cover = true, .ln_min_usle_c = -3}),
                   std::exp(-single(0.2231f)));
  // Under heavy cover the plant's minimum C.
  EXPECT_NEAR(usle_cover_factor({.method = 0,
                                 .soil_cover_kg_ha = 1e5,
                                 .has_land_cover = true,
                                 .ln_min_usle_c = std::log(0.003)}),
              0.003, 1e-9);
}

// Between bare soil and heavy cover: 1000 kg/ha of cover weighs the bare
// soil's ln 0.8 by e^(-0.00115 x 1000) = 0.316637. With a plant of minimum C
// 0.003 (ln -5.809143): e^((-0.2231 + 5.809143) x 0.316637 - 5.809143) =
// e^-4.040396 = 0.0175905; without one: e^(-0.2231 x 0.316637) = 0.931796.
// The residue-and-canopy rule at 5 kg/ha, coefficient 0.3, LAI 2, canopy 1 m:
// canopy 2 / (2 + e^(1.748 - 1.748 x 2)) = 0.919912, height e^-0.01 = 0.990050,
// residue e^-1.5 = 0.223130: (1 - 0.919912 x 0.990050) x 0.223130 = 0.0199125.
TEST(UsleCoverFactor, BetweenTheLimits) {
  EXPECT_NEAR(usle_cover_factor({.method = 0,
                                 .soil_cover_kg_ha = 1000,
                                 .has_land_cover = true,
                                 .ln_min_usle_c = std::log(0.003)}),
              0.0175905, 1e-7);
  EXPECT_NEAR(usle_cover_factor({.method = 0, .soil_cover_kg_ha = 1000}), 0.931796, 1e-6);
  EXPECT_NEAR(usle_cover_factor({.method = 1,
                                 .residue_cover_coef = 0.3,
                                 .soil_cover_kg_ha = 5,
                                 .lai = 2,
                                 .canopy_height_m = 1}),
              0.0199125, 1e-7);
}

TEST(MusleYield, SnowCoverReducesOrStopsTheYield) {
  const MusleInputs base{.musle_factor = 2,
                         .usle_c_factor = 0.5,
                         .runoff_mm = 10,
                         .peak_runoff_cms = 0.5,
                         .area_km2 = 0.2};
  // (10 x 1000 x 0.5 x 0.2)^0.56 x 2 x 0.5.
  const double bare = std::pow(1000.0, single(0.56f));
  EXPECT_DOUBLE_EQ(musle_sediment_yield(base), bare);
  MusleInputs snow = base;
  snow.snow_mm = 50;
  EXPECT_DOUBLE_EQ(musle_sediment_yield(snow), bare * std::exp(-0.11811023799431025 * 50));
  snow.snow_mm = 100.5;
  EXPECT_EQ(musle_sediment_yield(snow), 0);
  MusleInputs tconc = base;
  tconc.apply_tconc_factor = true;
  tconc.tconc_factor = 0.5;
  EXPECT_DOUBLE_EQ(musle_sediment_yield(tconc), bare * 0.5);
  MusleInputs tiny = base;
  tiny.musle_factor = 1e-9;
  EXPECT_EQ(musle_sediment_yield(tiny), 0);
}

class HruErosion : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state();
  ModelState& s = *state;
  HruErosion() {
    hru_state& h = s.hru_state;
    s.simulation_clock.month = 5;
    h.subbasin(1) = 1;
    s.subbasin_month.halfhour_rain_fraction(5, 1) = 0.2;
    s.run_control.seed_stream_order(seed_role::half_hour_intensity) = 4;
    h.random_seeds(4, 1) = 12345;
    h.musle_factor(1) = 2;
    h.area_km2(1) = 0.2;
    h.sed_frac_sand(1) = 0.1;
    h.sed_frac_silt(1) = 0.2;
    h.sed_frac_clay(1) = 0.3;
    h.sed_frac_small_agg(1) = 0.25;
    h.sed_frac_large_agg(1) = 0.15;
  }
};

// MUSLE runs on runoff days only; the classes sum to the total.
TEST_F(HruErosion, SedimentOnRunoffDaysOnlyAndItsClassesSumToTheTotal) {
  hru_state& h = s.hru_state;
  struct Day {
    double runoff_mm, peak_cms, precip_mm;
    bool sediment;
  } days[] = {{0, 0, 0, false},
              {12, 0.8, 30, true},
              {0, 0.8, 5, false},
              {3, 0, 5, false},
              {2, 0.1, 0, true}};
  for (const Day& d : days) {
    SCOPED_TRACE(d.runoff_mm);
    for (Table<double, 1>* y :
         {&h.sediment_yield_t, &h.sediment_yield_sand_t, &h.sediment_yield_silt_t,
          &h.sediment_yield_clay_t, &h.sediment_yield_small_aggregate_t,
          &h.sediment_yield_large_aggregate_t}) {
      y->fill(0);  // the daily reset
    }
    s.hru_day.usle_erosion_index = 0;
    s.hru_day.usle_t_ha = 0;
    h.SURQ_GEN(1) = d.runoff_mm;
    s.hru_day.surq_cnt_mm = d.runoff_mm;
    s.hru_day.peak_runoff_rate = d.peak_cms;
    s.hru_day.effective_precip_mm = d.precip_mm;
    // The three steps under their conditions, as the surface step runs them.
    if (s.hru_day.surq_cnt_mm > single(1e-4f) && s.hru_day.peak_runoff_rate > 0) {
      compute_rainfall_erosivity_index(s, 1);
    }
    compute_usle_cover_factor(s, 1);
    if (h.SURQ_GEN(1) > single(1e-6f) && s.hru_day.peak_runoff_rate > single(1e-6f)) {
      compute_musle_sediment_yield(s, 1);
    }
    EXPECT_EQ(h.sediment_yield_t(1) > 0, d.sediment);
    const double classes = h.sediment_yield_sand_t(1) + h.sediment_yield_silt_t(1) +
                           h.sediment_yield_clay_t(1) + h.sediment_yield_small_aggregate_t(1) +
                           h.sediment_yield_large_aggregate_t(1);
    EXPECT_NEAR(classes, h.sediment_yield_t(1), 1e-12 * h.sediment_yield_t(1));
    EXPECT_DOUBLE_EQ(h.usle_c_factor(1), single(0.8f));
  }
  // The last day had runoff without rain: no index, so no USLE loss, and the
  // HRU keeps the index of the rainy day.
  EXPECT_EQ(s.hru_day.usle_t_ha, 0);
  EXPECT_GT(h.usle_erosion_index(1), 0);
}

}  // namespace
}  // namespace velk
