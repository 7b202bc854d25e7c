// HRU parameter rules, with values worked by hand from their formulas.
#include "model/rules/hru_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/table/table.h"

namespace velk {
namespace {

TEST(CurveNumbers, DryWetAndRetention) {
  struct Case {
    double cn2, cn1, cn3, max_retention;
  };
  const Case cases[] = {
      {75, 56.8628, 88.7402, 192.689},
      {35, 15.0619, 35 * std::exp(0.006729 * 65), 25400 / 15.0619 - 254},
      // The formula gives about 0.02; the floor 0.4 (single) x CN2 applies.
      {20, single(0.4f) * 20, 20 * std::exp(0.006729 * 80), 25400 / (single(0.4f) * 20) - 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cn2);
    const CurveNumbers cn = curve_numbers_from_cn2(c.cn2);
    EXPECT_NEAR(cn.cn1, c.cn1, 1e-3);
    EXPECT_NEAR(cn.cn3, c.cn3, 1e-3);
    EXPECT_NEAR(cn.max_retention_mm, c.max_retention, 2e-2);
  }
  const CurveNumbers cn = curve_numbers_from_cn2(75);
  EXPECT_NEAR(cn.curve_y_field_capacity, 0.832742, 1e-5);  // 1 - S(CN3) / Smax
  EXPECT_NEAR(cn.curve_y_saturation, 0.986818, 1e-5);      // 1 - 2.54 / Smax
}

TEST(CurveNumbers, RetentionKeepsItsShareOfTheMaximum) {
  const CurveNumbers cn = curve_numbers_from_cn2(75);
  // Before the simulation: 0.9 (single) of the maximum.
  EXPECT_DOUBLE_EQ(retention_after_new_curve_number(false, cn.max_retention_mm, 5, cn.cn1),
                   single(0.9f) * cn.max_retention_mm);
  // The same curve number again leaves the retention as it was.
  EXPECT_NEAR(retention_after_new_curve_number(true, cn.max_retention_mm, 120, cn.cn1), 120, 1e-4);
  // A maximum half as large halves the retention.
  EXPECT_NEAR(retention_after_new_curve_number(true, cn.max_retention_mm / 2, 120, cn.cn1), 60,
              1e-4);
}

TEST(SedimentClasses, FractionsFromTopLayerTexture) {
  struct Case {
    double sand_pct, silt_pct, clay_pct;
    SedimentClassFractions want;
  };
  const Case cases[] = {
      // clay 0.3: small aggregates 0.28 c + 0.43; the rest is large aggregates
      {10, 60, 30, {0.1743, 0.078, 0.06, 0.514, 0.1737}},
      // clay above 0.5: small aggregates 0.57
      {20, 20, 60, {0.1992, 0.026, 0.12, 0.57, 0.0848}},
      // clay 0.2: small aggregates 2c; the four sum to 1.2888 and are rescaled
      {40, 40, 20, {0.7968 / 1.2888, 0.052 / 1.2888, 0.04 / 1.2888, 0.4 / 1.2888, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clay_pct);
    const SedimentClassFractions f = sediment_class_fractions(c.sand_pct, c.silt_pct, c.clay_pct);
    EXPECT_NEAR(f.sand, c.want.sand, 1e-6);
    EXPECT_NEAR(f.silt, c.want.silt, 1e-6);
    EXPECT_NEAR(f.clay, c.want.clay, 1e-6);
    EXPECT_NEAR(f.small_aggregate, c.want.small_aggregate, 1e-6);
    EXPECT_NEAR(f.large_aggregate, c.want.large_aggregate, 1e-6);
    EXPECT_NEAR(f.sand + f.silt + f.clay + f.small_aggregate + f.large_aggregate, 1, 1e-6);
  }
}

TEST(Erosion, SlopeFactorAndMusleFactor) {
  EXPECT_NEAR(usle_ls_factor(0.05, 50), 0.685203, 1e-5);
  EXPECT_NEAR(usle_ls_factor(0.2, 30), 4.170695, 1e-5);
  // A 22.128 m plot length makes the length term 1 whatever the exponent.
  EXPECT_NEAR(usle_ls_factor(0.09, 22.128),
              single(65.41f) * std::pow(std::sin(std::atan(0.09)), 2) +
                  single(4.56f) * std::sin(std::atan(0.09)) + single(0.065f),
              1e-6);
  EXPECT_NEAR(musle_factor(0.3, 0.5, 1.2, std::exp(-0.053 * 10)), 1.250197, 1e-5);
}

TEST(GeneralFileDefaults, BoundsAndReplacements) {
  EXPECT_EQ(bounded_hru_slope(0), single(0.0001f));
  EXPECT_EQ(bounded_hru_slope(1.5), 1);
  EXPECT_EQ(bounded_hru_slope(0.05), 0.05);
  EXPECT_EQ(hru_slope_length_m(0), 50);
  EXPECT_EQ(hru_slope_length_m(35), 35);
  EXPECT_EQ(hru_subbasin_fraction(0), single(0.0000001f));
  EXPECT_EQ(hru_subbasin_fraction(0.25), 0.25);
  EXPECT_EQ(lateral_no3_reduction_param(-2), 35);

  // ESCO / EPCO: the file value counts only above 0.0001.
  EXPECT_EQ(hru_esco(0.8, 0.00005), 0.8);
  EXPECT_EQ(hru_esco(0.8, 1.2), 1.2);
  EXPECT_EQ(hru_esco(0, 0), single(0.95f));
  EXPECT_EQ(hru_epco(0.7, 1.2), 1);
  EXPECT_EQ(hru_epco(0, 0), 1);
  EXPECT_EQ(hru_epco(0.7, 0.5), 0.5);

  // Nitrate removed from lateral flow: 0.0218 x - 0.0863, within [0, 1].
  EXPECT_NEAR(lateral_no3_removed_fraction(35), 0.6767, 1e-12);
  EXPECT_EQ(lateral_no3_removed_fraction(2), 0);
  EXPECT_EQ(lateral_no3_removed_fraction(100), 1);
}

TEST(Groundwater, DefaultsAndDailyFactors) {
  EXPECT_EQ(deep_aquifer_start_mm(0), 1000);
  EXPECT_EQ(deep_aquifer_start_mm(250), 250);
  EXPECT_EQ(bounded_gw_delay_days(0.05), single(0.1f));
  EXPECT_EQ(bounded_gw_delay_days(31), 31);
  EXPECT_NEAR(gw_delay_factor(1), 0.3678798, 1e-7);
  EXPECT_NEAR(recession_factor(0.048), std::exp(-0.048), 1e-15);
  // Half-life: the file value, else the basin value, else 365 days.
  EXPECT_NEAR(gw_no3_decay_factor(0, 0), 0.9981032, 1e-7);
  EXPECT_NEAR(gw_no3_decay_factor(0, 10), 0.9330467, 1e-7);
  EXPECT_NEAR(gw_no3_decay_factor(20, 10), 0.9659434, 1e-7);
}

TEST(TileDrains, DefaultsAndDrainLayer) {
  // A drain depth of 0 takes the basin depth; with drains, times of 0 become 24 h and 96 h.
  const double depth = hru_drain_depth_mm(0, 1200);
  EXPECT_EQ(depth, 1200);
  EXPECT_EQ(tile_drain_time_h(depth, 0), 24);
  EXPECT_EQ(drain_lag_h(depth, 0), 96);
  EXPECT_EQ(drain_lag_h(depth, 48), 48);
  // Without drains the times stay as given.
  EXPECT_EQ(tile_drain_time_h(0, 0), 0);
  EXPECT_EQ(drain_lag_h(0, 0), 0);

  const double bottoms[] = {10, 300, 1000};
  struct Case {
    double drain_depth;
    std::int32_t current, want;
  };
  const Case cases[] = {
      {5, 0, 1}, {500, 0, 3}, {300, 0, 3}, {1000, 2, 2},  // at or below the bottom: unchanged
      {0, 2, 0},                                          // no drains
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drain_layer(bottoms, 3, c.drain_depth, c.current), c.want) << c.drain_depth;
  }
}

TEST(LagFactors, ShareReleasedPerDay) {
  const double one_minus_inv_e = 1 - std::exp(-1.0);
  EXPECT_NEAR(lateral_flow_lag_factor(1, 0, 50), one_minus_inv_e, 1e-12);
  EXPECT_EQ(lateral_flow_lag_factor(0, 0, 50), 0);
  EXPECT_NEAR(lateral_flow_lag_factor(0, 10.4, 1), one_minus_inv_e, 1e-6);
  EXPECT_NEAR(tile_flow_lag_factor(2, 24), one_minus_inv_e, 1e-12);
  EXPECT_EQ(tile_flow_lag_factor(0, 24), 0);
  EXPECT_EQ(tile_flow_lag_factor(2, 0.005), 0);
  EXPECT_NEAR(surface_runoff_lag_factor(4, 2, false, 0, false), 1 - std::exp(-2.0), 1e-12);
  EXPECT_NEAR(surface_runoff_lag_factor(4, 2, true, 60, false), 1 - std::exp(-2.0), 1e-12);
  EXPECT_NEAR(surface_runoff_lag_factor(4, 2, true, 30, false), 1 - std::exp(-1.0), 1e-12);
  EXPECT_EQ(surface_runoff_lag_factor(4, 2, false, 0, true), 1);
}

TEST(ConcentrationTimes, OverlandChannelAndMusleShare) {
  EXPECT_NEAR(overland_flow_time_h(50, 0.1, 0.05), 0.358728, 1e-5);
  EXPECT_NEAR(channel_flow_time_h(2, 0.05, 4, 0.01), 0.62, 1e-6);
  EXPECT_DOUBLE_EQ(musle_tconc_factor(4, 16), 0.5);
  EXPECT_DOUBLE_EQ(musle_tconc_factor(16, 16), 0.95);
}

TEST(WeatherStatistics, InitialSoilWaterAndDormancy) {
  EXPECT_EQ(initial_soil_water_fraction(0.5, 800), 0.5);
  EXPECT_NEAR(initial_soil_water_fraction(0, 800), 0.342902, 1e-5);
  struct Case {
    double basin, latitude, want;
  };
  const Case cases[] = {
      {2, 10, 2},  // basin value given
      {-0.0000005, 10, -0.0000005},
      {-1, 45, 1},
      {-1, -10, -1},
      {-1, -30, 0.5},  // 0.05 |L| - 1
      {-1, 20, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(dormancy_threshold_h(c.basin, c.latitude), c.want, 1e-12) << c.latitude;
  }
}

TEST(AutoFertilization, NitrogenTargets) {
  EXPECT_NEAR(initial_auto_fert_n_target(0.015, 30, 0.5), 157.5, 1e-9);
  EXPECT_NEAR(initial_auto_fert_n_target(0.015, 30, 1.2), 450, 1e-9);
  // Target 100, harvest target 160, year 1, three repeats: 130, 145, 152.5.
  EXPECT_DOUBLE_EQ(year_end_auto_fert_n_target(100, 160, 1, 1), 130);
  EXPECT_DOUBLE_EQ(year_end_auto_fert_n_target(100, 160, 1, 3), 152.5);
}

TEST(ScheduledPractices, ReaderDefaults) {
  EXPECT_EQ(waterway_manning_n(0), single(0.35f));
  EXPECT_EQ(waterway_manning_n(0.2), 0.2);
  EXPECT_EQ(waterway_sediment_coef(-1), single(0.005f));
  EXPECT_DOUBLE_EQ(waterway_length_km(0, 4), 2);
  EXPECT_DOUBLE_EQ(waterway_depth_m(0, 8), 0.375);
  EXPECT_DOUBLE_EQ(waterway_slope(0, 0.04), 0.03);
  EXPECT_EQ(practice_impervious_depth_mm(0), 6000);
  EXPECT_EQ(practice_impervious_depth_mm(1500), 1500);
  EXPECT_DOUBLE_EQ(generic_practice_factor(25), 0.75);
}

}  // namespace
}  // namespace velk
