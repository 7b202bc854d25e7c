// Dated conservation practices change the HRU's parameters on their day; the
// grassed waterway gets its channel table.
#include "crop/conservation_practices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/single.h"
#include "model/rules/hru_rules.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "support/small_state.h"

namespace velk {
namespace {

struct Dated {
  std::int32_t year, day, code;
};

// One HRU whose practice list holds the records given; the erosion factor
// starts from K 0.3, P 0.8, LS 2 and a coarse-fragment factor of 0.9.
std::unique_ptr<ModelState> practices(const std::vector<Dated>& records) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .operation_slots = 6});
  hru_state& h = s->hru_state;
  hru_scheduled_practice& p = s->hru_scheduled_practice;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto k = static_cast<std::int32_t>(i) + 1;
    p.year(k, 1) = records[i].year;
    p.day_of_year(k, 1) = records[i].day;
    p.practice_code(k, 1) = records[i].code;
  }
  h.USLE_K(1) = 0.3;
  h.USLE_P(1) = 0.8;
  h.USLE_LS(1) = 2;
  s->hru_layer_state.rock_pct(1, 1) = 0.9;
  h.musle_factor(1) = musle_factor(0.3, 0.8, 2, 0.9);
  h.ProfileAWC(1) = 100;
  h.profile_saturation_mm(1) = 200;
  h.layer_count(1) = 3;
  s->hru_layer_state.depth_mm(1, 1) = 300;
  s->hru_layer_state.depth_mm(2, 1) = 900;
  s->hru_layer_state.depth_mm(3, 1) = 1500;
  s->simulation_clock.calendar_year = 2001;
  return s;
}

void run_day(ModelState& s, std::int32_t day) {
  s.simulation_clock.day_of_year = day;
  apply_scheduled_conservation_practices(s, 1);
}

// A record dated before the run never applies and holds back every record
// after it; records of one day apply in list order, and a blank slot after
// the last record ends the list.
TEST(PracticeDates, ARecordNotDatedTodayHoldsBackTheLaterOnes) {
  auto held = practices({{1990, 50, 4}, {2001, 100, 4}});
  held->hru_scheduled_practice.filter_strip_flag(2, 1) = 1;
  for (std::int32_t day : {50, 99, 100, 101}) {
    run_day(*held, day);
    EXPECT_EQ(held->hru_state.next_practice(1), 1) << "day " << day;
    EXPECT_EQ(held->hru_state.filter_strip_switch(1), 0) << "day " << day;
  }

  auto s = practices({{2001, 100, 4}, {2001, 100, 4}, {2001, 100, 6}, {2001, 200, 10}});
  hru_scheduled_practice& p = s->hru_scheduled_practice;
  p.filter_strip_flag(1, 1) = 1;
  p.filter_area_ratio(1, 1) = 10;
  p.filter_strip_flag(2, 1) = 2;
  p.filter_area_ratio(2, 1) = 50;
  p.fire_cn2(3, 1) = 83;
  p.generic_flag(4, 1) = 1;
  p.generic_reduction_pct_01(4, 1) = 25;
  const hru_state& h = s->hru_state;
  run_day(*s, 99);
  EXPECT_EQ(h.next_practice(1), 1);
  run_day(*s, 100);
  EXPECT_EQ(h.filter_strip_switch(1), 2);
  EXPECT_DOUBLE_EQ(h.filter_strip_area_ratio(1), 50);
  EXPECT_DOUBLE_EQ(h.CN2(1), 83);
  EXPECT_EQ(h.next_practice(1), 4);
  run_day(*s, 150);
  EXPECT_EQ(h.next_practice(1), 4);
  EXPECT_FLOAT_EQ(h.practice_runoff_factor(1), 1.0f);
  run_day(*s, 200);
  EXPECT_FLOAT_EQ(h.practice_runoff_factor(1), 0.75f);
  EXPECT_EQ(h.next_practice(1), 5);
  run_day(*s, 201);
  EXPECT_EQ(h.next_practice(1), 5);
}

// Contouring and strip cropping scale the factor in force by P_new / P, the
// HRU's P of 0.8 keeping its value, so practices compound: the factor carries
// the support factor given as "carried".
TEST(PracticeFactors, SupportPracticesScaleTheFactorInForce) {
  struct Step {
    std::int32_t code;
    double p;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double carried;
  };
  const Case cases[] = {
      {"one contouring", {{3, 0.5}}, 0.5},
      {"two contourings", {{3, 0.5}, {3, 0.6}}, 0.5 * 0.6 / 0.8},
      {"contouring then strips", {{3, 0.5}, {5, 0.4}}, 0.5 * 0.4 / 0.8},
      {"the same contouring twice", {{3, 0.5}, {3, 0.5}}, 0.5 * 0.5 / 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Dated> records;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      records.push_back({2001, 100 + static_cast<std::int32_t>(i), c.steps[i].code});
    }
    auto s = practices(records);
    hru_scheduled_practice& p = s->hru_scheduled_practice;
    s->hru_state.Slope(1) = 0.05;
    s->hru_state.SlpLgth(1) = 50;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto k = static_cast<std::int32_t>(i) + 1;
      p.contour_usle_p(k, 1) = c.steps[i].p;
      p.contour_cn2(k, 1) = 70;
      p.strip_usle_p(k, 1) = c.steps[i].p;
      p.strip_cn2(k, 1) = 70;
      p.strip_manning_n(k, 1) = 0.2;
      run_day(*s, 100 + static_cast<std::int32_t>(i));
    }
    // 11.8 (single) x K x P x LS x coarse-fragment factor.
    EXPECT_NEAR(s->hru_state.musle_factor(1), single(11.8f) * 0.3 * c.carried * 2 * 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(s->hru_state.USLE_P(1), 0.8);
  }
}

// A terrace of P 0.5, then contouring of P 0.6 on an HRU of P 1: the factor
// carries 0.5 x 0.6 / 1 = 0.3. An HRU of P 0 has a factor of 0 that the ratio
// cannot scale (0 / 0): contouring builds it anew with its own P.
TEST(PracticeFactors, TerraceThenContouringCompound) {
  for (const double hru_p : {1.0, 0.0}) {
    auto s = practices({{2001, 100, 1}, {2001, 101, 3}});
    hru_state& h = s->hru_state;
    hru_scheduled_practice& p = s->hru_scheduled_practice;
    h.USLE_P(1) = hru_p;
    h.musle_factor(1) = musle_factor(0.3, hru_p, 2, 0.9);
    h.Slope(1) = 0.05;
    p.terrace_slope_length(1, 1) = 30;
    p.terrace_usle_p(1, 1) = 0.5;
    p.contour_usle_p(2, 1) = 0.6;
    p.contour_cn2(2, 1) = 70;
    run_day(*s, 100);
    const double ls = h.USLE_LS(1);
    EXPECT_NEAR(ls, 0.530756, 1e-6);  // worked in TerraceShortensTheSlopeLength
    run_day(*s, 101);
    const double carried = hru_p > 0 ? 0.3 : 0.6;
    EXPECT_NEAR(h.musle_factor(1), single(11.8f) * 0.3 * carried * ls * 0.9, 1e-12) << hru_p;
  }
}

TEST(PracticeRecords, TerraceShortensTheSlopeLength) {
  struct Case {
    double cn2, cn2_after;
  };
  // A blank curve number keeps the HRU's.
  for (const Case& c : {Case{0, 78}, Case{72, 72}}) {
    auto s = practices({{2001, 100, 1}});
    hru_scheduled_practice& p = s->hru_scheduled_practice;
    p.terrace_slope_length(1, 1) = 30;
    p.terrace_usle_p(1, 1) = 0.5;
    p.terrace_cn2(1, 1) = c.cn2;
    s->hru_state.Slope(1) = 0.05;
    s->hru_state.CN2(1) = 78;
    run_day(*s, 100);
    // m = 0.6 - 0.6 e^(-35.835 x 0.05) = 0.5; sin(atan 0.05) = 0.049938;
    // (65.41 x 0.049938^2 + 4.56 x 0.049938 + 0.065) x (30 x 0.0451916)^0.5
    // = 0.455838 x 1.164366.
    const double ls = 0.530756;
    EXPECT_NEAR(s->hru_state.USLE_LS(1), ls, 1e-6);
    EXPECT_NEAR(s->hru_state.musle_factor(1), ls * single(11.8f) * 0.9 * 0.3 * 0.5, 1e-5);
    EXPECT_DOUBLE_EQ(s->hru_state.CN2(1), c.cn2_after);
  }
}

TEST(PracticeFactors, GenericRecordWithFlagZeroResetsEveryFactor) {
  auto s = practices({{2001, 100, 10}, {2001, 101, 10}});
  hru_scheduled_practice& p = s->hru_scheduled_practice;
  p.generic_flag(1, 1) = 1;
  p.generic_reduction_pct_02(1, 1) = 40;
  p.generic_reduction_pct_13(1, 1) = 10;
  p.generic_reduction_pct_20(1, 1) = 30;
  run_day(*s, 100);
  const hru_state& h = s->hru_state;
  EXPECT_FLOAT_EQ(h.practice_sediment_factor(1), 0.6f);
  EXPECT_DOUBLE_EQ(h.practice_subsurface_nitrate_factor(1), 0.9);
  EXPECT_DOUBLE_EQ(h.practice_tile_nitrate_factor(1), 0.7);
  run_day(*s, 101);
  EXPECT_FLOAT_EQ(h.practice_sediment_factor(1), 1.0f);
  EXPECT_DOUBLE_EQ(h.practice_subsurface_nitrate_factor(1), 1);
  EXPECT_DOUBLE_EQ(h.practice_tile_nitrate_factor(1), 1);
}

TEST(PracticeFactors, ReductionsScaleTheDaysLoads) {
  auto s = practices({});
  hru_state& h = s->hru_state;
  h.practice_sediment_factor(1) = 0.5f;
  h.practice_particulate_p_factor(1) = 0.25f;
  h.practice_soluble_p_factor(1) = 0.75f;
  h.practice_subsurface_nitrate_factor(1) = 0.9;
  h.practice_bacteria_factor(1) = 0.5f;
  h.practice_groundwater_soluble_p_factor(1) = 0.5;
  h.P_GW(1) = 0.2;
  h.sediment_yield_t(1) = 8;
  h.sediment_yield_silt_t(1) = 6;
  h.ORGP(1) = 4;
  h.sediment_active_mineral_p_kg_ha(1) = 2;
  h.SOLP(1) = 0.4;
  h.NLATQ(1) = 10;
  h.NO3GW(1) = 20;
  h.ORGN(1) = 3;
  h.NSURQ(1) = 1;
  s->hru_day.bactp_runoff = 100;
  apply_hru_bmp_reduction_factors(*s, 1);
  EXPECT_DOUBLE_EQ(h.sediment_yield_t(1), 4);
  EXPECT_DOUBLE_EQ(h.sediment_yield_silt_t(1), 3);
  EXPECT_DOUBLE_EQ(h.ORGP(1), 1);
  EXPECT_DOUBLE_EQ(h.sediment_active_mineral_p_kg_ha(1), 0.5);
  EXPECT_DOUBLE_EQ(h.SOLP(1), 0.30000000000000004);
  EXPECT_DOUBLE_EQ(h.NLATQ(1), 9);
  EXPECT_DOUBLE_EQ(h.NO3GW(1), 18);
  EXPECT_DOUBLE_EQ(h.P_GW(1), 0.1);
  EXPECT_DOUBLE_EQ(s->hru_day.bactp_runoff, 50);
  // Organic N and runoff nitrate carry their factors from where they are made.
  EXPECT_DOUBLE_EQ(h.ORGN(1), 3);
  EXPECT_DOUBLE_EQ(h.NSURQ(1), 1);
}

TEST(PracticeRecords, TileDrainAndFilterStrip) {
  struct Tile {
    double depth_mm, lag_h;
    std::int32_t layer;
    double lag_factor;
  };
  const Tile tiles[] = {
      {1000, 48, 3, 1 - std::exp(-0.5)},
      {0, 48, 0, 0},
      {200, 0.005, 1, 0},
  };
  for (const Tile& t : tiles) {
    auto s = practices({{2001, 100, 2}});
    s->hru_scheduled_practice.tile_depth_mm(1, 1) = t.depth_mm;
    s->hru_scheduled_practice.tile_lag_h(1, 1) = t.lag_h;
    run_day(*s, 100);
    EXPECT_EQ(s->hru_state.drain_layer(1), t.layer) << t.depth_mm;
    EXPECT_DOUBLE_EQ(s->hru_state.tile_flow_lag_factor(1), t.lag_factor) << t.depth_mm;
  }

  struct Strip {
    double ratio, concentrated, channelized;
    double ratio_after, concentrated_after, channelized_after;
  };
  const Strip strips[] = {
      {-1, 0, 0.99, 0, 0.5, single(0.95f)},
      {400, 0.05, 0.3, 300, single(0.1f), 0.3},
      {40, 0.99, -2, 40, single(0.95f), 0},
      {40, 0.3, 0.5, 40, 0.3, 0.5},
  };
  for (const Strip& f : strips) {
    auto s = practices({{2001, 100, 4}});
    hru_scheduled_practice& p = s->hru_scheduled_practice;
    p.filter_strip_flag(1, 1) = 1;
    p.filter_area_ratio(1, 1) = f.ratio;
    p.filter_concentrated_fraction(1, 1) = f.concentrated;
    p.filter_channelized_fraction(1, 1) = f.channelized;
    run_day(*s, 100);
    const hru_state& h = s->hru_state;
    EXPECT_DOUBLE_EQ(h.filter_strip_area_ratio(1), f.ratio_after);
    EXPECT_DOUBLE_EQ(h.filter_strip_concentrated_fraction(1), f.concentrated_after);
    EXPECT_DOUBLE_EQ(h.filter_strip_channelized_fraction(1), f.channelized_after);
  }
}

TEST(GrassedWaterway, ChannelTablesOfASmallAndALargeChannel) {
  struct Case {
    const char* name;
    WaterwayShape channel;
    double bottom_m, side_slope;
    double area_m2, perimeter_m;          // at bankfull depth
    double low_area_m2, low_perimeter_m;  // at a tenth of the depth
  };
  const double root_65 = static_cast<float>(std::sqrt(65.0f));   // side slope 8
  const double root_725 = static_cast<float>(std::sqrt(7.25f));  // side slope 2.5
  const double tenth = single(0.1f);
  const double fifth = single(0.2f);
  // Small: 1.5 m wide, 0.0703125 m deep: bottom 1.5 - 16 x 0.0703125 =
  // 0.375 m, side slope 8, area (0.375 + 8 x 0.0703125) x 0.0703125.
  // Large: 10 m wide, 1 m deep: 10 - 16 is not above 0, so the bottom is
  // 5 m and the side slope 5 / 2 = 2.5; area (5 + 2.5) x 1 = 7.5 m2.
  const Case cases[] = {
      {"small",
       {.top_width_m = 1.5,
        .depth_m = 0.0703125,
        .manning_n = 0.35,
        .slope = 0.01,
        .length_km = 0.5},
       0.375,
       8,
       0.06591796875,
       0.375 + 2 * 0.0703125 * root_65,
       (0.375 + 8 * tenth * 0.0703125) * tenth * 0.0703125,
       0.375 + root_65 * fifth * 0.0703125},
      {"large",
       {.top_width_m = 10, .depth_m = 1, .manning_n = 0.35, .slope = 0.01, .length_km = 0.5},
       5,
       2.5,
       7.5,
       5 + 2 * root_725,
       (5 + 2.5 * tenth) * tenth,
       5 + root_725 * fifth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<double, 13> t = grassed_waterway_table(c.channel);
    const double radius = c.area_m2 / c.perimeter_m;
    // Manning: v = R^(2/3) x sqrt(S) / n, with 2/3 as the single 0.6666.
    const double velocity = std::pow(radius, single(0.6666f)) * 0.1 / 0.35;
    const double low_velocity =
        std::pow(c.low_area_m2 / c.low_perimeter_m, single(0.6666f)) * 0.1 / 0.35;
    EXPECT_DOUBLE_EQ(t[0], c.area_m2);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[3], 0);
    EXPECT_NEAR(t[4], c.area_m2 * velocity, 1e-12);
    EXPECT_DOUBLE_EQ(t[5], c.bottom_m);
    EXPECT_DOUBLE_EQ(t[6], c.channel.depth_m);
    EXPECT_NEAR(t[7], velocity, 1e-12);
    EXPECT_NEAR(t[8], velocity * 1.6666666666666665, 1e-12);
    EXPECT_NEAR(t[9], 0.5 * 0.2777777851363761 / (velocity * 1.6666666666666665), 1e-9);
    EXPECT_NEAR(t[10], low_velocity, 1e-12);
    EXPECT_NEAR(t[11], low_velocity * 1.6666666666666665, 1e-12);
    EXPECT_NEAR(t[12], 0.5 * 0.2777777851363761 / (low_velocity * 1.6666666666666665), 1e-9);
  }
}

TEST(GrassedWaterway, RecordOfANarrowChannelIsGivenAShallowerDepth) {
  struct Case {
    double width_m, depth_m, depth_after_m;
  };
  // (8 W - 16) D is not above 0 for 1.5 m: 0.046875 x 1.5 = 0.0703125 m.
  const Case cases[] = {{1.5, 0.3, 0.0703125}, {10, 1, 1}};
  for (const Case& c : cases) {
    auto s = practices({{2001, 100, 7}});
    hru_scheduled_practice& p = s->hru_scheduled_practice;
    p.waterway_flag(1, 1) = 1;
    p.waterway_manning_n(1, 1) = 0.35;
    p.waterway_width(1, 1) = c.width_m;
    p.waterway_depth(1, 1) = c.depth_m;
    p.waterway_slope(1, 1) = 0.01;
    p.waterway_length(1, 1) = 0.5;
    s->hru_state.area_km2(1) = 0.25;
    s->hru_state.overland_flow_time_h(1) = 0.2;
    run_day(*s, 100);
    const hru_state& h = s->hru_state;
    EXPECT_DOUBLE_EQ(h.waterway_flag(1), 1);
    EXPECT_DOUBLE_EQ(h.waterway_depth_m(1), c.depth_after_m);
    EXPECT_DOUBLE_EQ(h.waterway_table(7, 1), c.depth_after_m);
    // 0.62 x L x n^0.6 / (A^0.125 x S^0.375), then the overland time.
    const double channel_h = static_cast<float>(single(0.62f) * 0.5 * std::pow(0.35, single(0.6f)) /
                                                (std::pow(0.25, 0.125) * std::pow(0.01, 0.375)));
    EXPECT_DOUBLE_EQ(h.waterway_concentration_time_h(1), channel_h + 0.2);
  }
}

TEST(GrassedWaterway, ChannelWithoutWidthOrFallCarriesNothing) {
  const WaterwayShape flat{
      .top_width_m = 2, .depth_m = 0.1, .manning_n = 0.35, .slope = 0, .length_km = 1};
  const WaterwayShape empty{
      .top_width_m = 0, .depth_m = 0, .manning_n = 0.35, .slope = 0.01, .length_km = 1};
  for (const WaterwayShape& c : {flat, empty}) {
    for (double v : grassed_waterway_table(c)) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(grassed_waterway_table(c)[4], 0);
  }
}

}  // namespace
}  // namespace velk
