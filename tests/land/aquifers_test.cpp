// The shallow and deep aquifers of an HRU and the lag of its flow components.
#include "land/aquifers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/single.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::BudgetSide;

constexpr std::int32_t hru = 1;

struct AquiferCase {
  std::string name;
  double delay_factor, deep_fraction, recession, deep_recession;
  double gwqmin, revap_coefficient, revapmin;
  double shallow_mm, deep_mm;
  std::vector<double> percolation_mm;  // one per day
};

// Recharge = revap + return flow + deep release + change in shallow and deep
// storage, every day, for aquifers that cover each threshold and a deep
// aquifer that would run dry.
TEST(Aquifers, TheAquiferBalanceClosesEveryDay) {
  const std::vector<AquiferCase> cases = {
      {"plain",
       0.5,
       0.1,
       std::exp(-0.048),
       std::exp(-0.01),
       10,
       0.02,
       5,
       100,
       50,
       {20, 0, 5, 30, 0, 0, 0}},
      {"no delay", 0, 0.2, std::exp(-0.5), std::exp(-0.1), 0, 0.2, 0, 0, 0, {10, 10, 0, 0, 0, 2}},
      {"below thresholds",
       0.8,
       0.05,
       std::exp(-0.1),
       std::exp(-0.05),
       500,
       0.1,
       400,
       20,
       0,
       {50, 50, 0, 0}},
      {"deep runs dry", 0, 1, std::exp(-0.2), 0.9, 0, 0, 0, 0, 0.5, {1, 0, 0, 0}},
  };
  for (const AquiferCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::small_state({.hrus = 1, .subbasins = 1});
    ModelState& s = *state;
    hru_state& h = s.hru_state;
    h.gw_delay_factor(hru) = c.delay_factor;
    h.Deepfr(hru) = c.deep_fraction;
    h.gw_recession_factor(hru) = c.recession;
    h.deep_aquifer_recession_factor(hru) = c.deep_recession;
    h.GWQmin(hru) = c.gwqmin;
    h.GWrevap(hru) = c.revap_coefficient;
    h.Revapmin(hru) = c.revapmin;
    h.SA_ST(hru) = c.shallow_mm;
    h.DA_ST(hru) = c.deep_mm;
    h.GW_Q_D(hru) = 3;  // more than a dry deep aquifer holds
    h.practice_subsurface_flow_factor(hru) = 1;
    for (std::size_t d = 0; d < c.percolation_mm.size(); ++d) {
      clear_hru_day(s);
      h.PERC(hru) = c.percolation_mm[d];
      s.hru_day.pet_mm = 5;
      const double shallow = h.SA_ST(hru), deep = h.DA_ST(hru);
      balance_shallow_aquifer(s, hru);
      release_deep_aquifer_flow(s, hru);
      testing::expect_budget_closes(
          {.balance = "aquifers, " + c.name,
           .entity = "HRU",
           .number = hru,
           .day = static_cast<std::int32_t>(d + 1),
           .terms = {{"recharge_mm", h.GW_RCHG(hru), BudgetSide::in},
                     {"revap_mm", s.hru_day.revap_mm, BudgetSide::out},
                     {"return_flow_mm", h.GW_Q(hru), BudgetSide::out},
                     {"deep_release_mm", h.GW_Q_D(hru), BudgetSide::out},
                     {"shallow_before_mm", shallow, BudgetSide::storage_before},
                     {"shallow_after_mm", h.SA_ST(hru), BudgetSide::storage_after},
                     {"deep_before_mm", deep, BudgetSide::storage_before},
                     {"deep_after_mm", h.DA_ST(hru), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-9});
      EXPECT_GE(h.DA_ST(hru), 0) << "day " << d + 1;
      EXPECT_GE(h.GW_Q_D(hru), 0) << "day " << d + 1;
      EXPECT_GE(h.SA_ST(hru), std::min(c.shallow_mm, c.gwqmin) - 1e-12);
    }
  }
}

// With no recharge the return flow falls by exp(-alpha) each day exactly:
// Q = (Q_yesterday - 0) x r + 0. Alpha 0.1 from 10 mm: 10 r, 10 r^2, ...
TEST(Aquifers, WithoutRechargeTheReturnFlowRecedesByTheRecessionFactor) {
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  const double r = std::exp(-0.1);
  const double rd = std::exp(-0.02);
  h.gw_recession_factor(hru) = r;
  h.deep_aquifer_recession_factor(hru) = rd;
  h.practice_subsurface_flow_factor(hru) = 1;
  h.SA_ST(hru) = 1000;
  h.DA_ST(hru) = 1000;
  h.GW_Q(hru) = 10;
  h.GW_Q_D(hru) = 2;
  double expected = 10, expected_deep = 2, shallow = 1000;
  for (int d = 1; d <= 10; ++d) {
    clear_hru_day(s);
    balance_shallow_aquifer(s, hru);
    release_deep_aquifer_flow(s, hru);
    expected *= r;
    expected_deep *= rd;
    shallow -= expected;
    EXPECT_DOUBLE_EQ(h.GW_Q(hru), expected) << "day " << d;
    EXPECT_DOUBLE_EQ(h.GW_Q_D(hru), expected_deep) << "day " << d;
    EXPECT_DOUBLE_EQ(h.SA_ST(hru), shallow) << "day " << d;
  }
}

TEST(Aquifers, ThresholdsLimitRevapAndReturnFlow) {
  struct Case {
    const char* what;
    double storage, gwqmin, revapmin, pet;
    double revap, storage_after;
  };
  // Revap coefficient 0.5, no recharge, return flow of yesterday 0.
  for (const Case c : {
           Case{"revap cut to the storage above its threshold", 12, 0, 10, 10, 2, 10},
           Case{"storage below the revap threshold", 8, 0, 10, 10, 0, 8},
           Case{"full revap", 30, 0, 10, 10, 5, 25},
       }) {
    auto state = testing::small_state({.hrus = 1, .subbasins = 1});
    ModelState& s = *state;
    hru_state& h = s.hru_state;
    h.GWrevap(hru) = 0.5;
    h.SA_ST(hru) = c.storage;
    h.GWQmin(hru) = c.gwqmin;
    h.Revapmin(hru) = c.revapmin;
    h.practice_subsurface_flow_factor(hru) = 1;
    s.hru_day.pet_mm = c.pet;
    balance_shallow_aquifer(s, hru);
    EXPECT_DOUBLE_EQ(s.hru_day.revap_mm, c.revap) << c.what;
    EXPECT_DOUBLE_EQ(h.SA_ST(hru), c.storage_after) << c.what;
  }
  // A storage exactly at GWQmin gives no return flow.
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  s.hru_state.SA_ST(hru) = 20;
  s.hru_state.GWQmin(hru) = 20;
  s.hru_state.GW_Q(hru) = 4;
  s.hru_state.gw_recession_factor(hru) = 0.9;
  s.hru_state.practice_subsurface_flow_factor(hru) = 1;
  balance_shallow_aquifer(s, hru);
  EXPECT_EQ(s.hru_state.GW_Q(hru), 0);
}

// The deep release takes at most what the deep aquifer holds.
TEST(Aquifers, TheDeepAquiferNeverGoesBelowEmpty) {
  const DeepAquiferDay out = step_deep_aquifer(
      {.storage_mm = 1, .previous_release_mm = 5, .deep_recharge_mm = 0, .recession_factor = 1});
  EXPECT_EQ(out.release_mm, 1);
  EXPECT_EQ(out.storage_mm, 0);
  const DeepAquiferDay normal = step_deep_aquifer({.storage_mm = 100,
                                                   .previous_release_mm = 5,
                                                   .deep_recharge_mm = 1,
                                                   .recession_factor = 0.5});
  EXPECT_DOUBLE_EQ(normal.release_mm, (5 - 1) * 0.5 + 1);
  EXPECT_DOUBLE_EQ(normal.storage_mm, 100 - 3);
}

// Seepage waiting at the recharge step joins the recharge once and is
// cleared; the pond's seepage, which the pond puts in the aquifer itself, is
// not taken again.
TEST(Aquifers, SeepageReachesTheRechargeOnce) {
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  h.wetland_seepage_mm(hru) = 3;
  h.pond_seepage_mm(hru) = 7;
  h.PERC(hru) = 1;
  h.landscape_recharge_in_mm(hru) = 0.5;
  s.hru_day.tloss_mm = 0.25;
  h.practice_subsurface_flow_factor(hru) = 1;
  h.gw_recession_factor(hru) = 1;  // no return flow from a start at 0
  balance_shallow_aquifer(s, hru);
  EXPECT_DOUBLE_EQ(h.GW_RCHG(hru), 3 + 1 + 0.5 + 0.25);
  EXPECT_EQ(h.wetland_seepage_mm(hru), 0);
  EXPECT_EQ(h.landscape_recharge_in_mm(hru), 0);
  EXPECT_DOUBLE_EQ(h.SA_ST(hru), 4.75);
}

TEST(Aquifers, TheFlowLagsReleaseAShareOfEachStore) {
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  h.lateral_flow_lag_factor(hru) = 0.25;
  h.tile_flow_lag_factor(hru) = 0;  // no drains: all tile flow stays in store
  h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru) = 4;
  h.LATQGEN(hru) = 4;
  h.NLATQ(hru) = 2;
  s.hru_day.qtile_mm = 3;
  h.TNO3(hru) = 1;
  lag_flow_components(s, hru);
  EXPECT_EQ(h.LATQGEN(hru), 2);
  EXPECT_EQ(h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru), 6);
  EXPECT_EQ(h.NLATQ(hru), 0.5);
  EXPECT_EQ(h.flow_lag_store_mm(flow_lag::lateral_no3_kg_ha, hru), 1.5);
  EXPECT_EQ(s.hru_day.qtile_mm, 0);
  EXPECT_EQ(h.flow_lag_store_mm(flow_lag::tile_flow_mm, hru), 3);
  EXPECT_EQ(h.flow_lag_store_mm(flow_lag::tile_no3_kg_ha, hru), 1);
  // A total below 1e-6 mm stays in the store: its release, 1.25e-7 mm, is
  // below the floor and nothing leaves.
  h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru) = 0;
  h.LATQGEN(hru) = 5e-7;
  lag_flow_components(s, hru);
  EXPECT_EQ(h.LATQGEN(hru), 0);
  EXPECT_EQ(h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru), 5e-7);
}

// Tiny flows of a hand-made HRU over days: what has left the soil is kept
// until it is released. Lateral lag factor 0.25, tile factor 0.5, stores
// empty at the start; each day's release below 1e-6 mm stays in its store.
//   day 1: lateral 5e-7 -> total 5e-7, release 1.25e-7 < 1e-6: kept;
//          tile 1e-6 -> release 5e-7: kept.
//   day 2: lateral 6e-7 -> total 1.1e-6, release 2.75e-7: kept;
//          tile 1.5e-6 -> total 2.5e-6, release 1.25e-6 leaves, 1.25e-6 kept.
//   day 3: lateral 4e-6 -> total 5.1e-6, release 1.275e-6 leaves,
//          3.825e-6 kept; no tile flow: total 1.25e-6, release 6.25e-7 kept.
TEST(Aquifers, TinyLagTotalsStayInTheirStoresUntilReleased) {
  struct Day {
    double lateral_in, tile_in;
    double lateral_out, lateral_store, tile_out, tile_store;
  };
  const Day days[] = {
      {5e-7, 1e-6, 0, 5e-7, 0, 1e-6},
      {6e-7, 1.5e-6, 0, 1.1e-6, 1.25e-6, 1.25e-6},
      {4e-6, 0, 1.275e-6, 3.825e-6, 0, 1.25e-6},
  };
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  hru_state& h = s.hru_state;
  h.lateral_flow_lag_factor(hru) = 0.25;
  h.tile_flow_lag_factor(hru) = 0.5;
  double lateral_in = 0, lateral_out = 0, tile_in = 0, tile_out = 0;
  int d = 0;
  for (const Day& day : days) {
    ++d;
    h.LATQGEN(hru) = day.lateral_in;
    s.hru_day.qtile_mm = day.tile_in;
    lag_flow_components(s, hru);
    EXPECT_NEAR(h.LATQGEN(hru), day.lateral_out, 1e-18) << "day " << d;
    EXPECT_NEAR(h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru), day.lateral_store, 1e-18)
        << "day " << d;
    EXPECT_NEAR(s.hru_day.qtile_mm, day.tile_out, 1e-18) << "day " << d;
    EXPECT_NEAR(h.flow_lag_store_mm(flow_lag::tile_flow_mm, hru), day.tile_store, 1e-18)
        << "day " << d;
    lateral_in += day.lateral_in;
    lateral_out += h.LATQGEN(hru);
    tile_in += day.tile_in;
    tile_out += s.hru_day.qtile_mm;
  }
  // What entered the stores is what left them and what they still hold.
  EXPECT_NEAR(lateral_in, lateral_out + h.flow_lag_store_mm(flow_lag::lateral_flow_mm, hru), 1e-18);
  EXPECT_NEAR(tile_in, tile_out + h.flow_lag_store_mm(flow_lag::tile_flow_mm, hru), 1e-18);
}

// A recharge below 1e-6 mm still reaches the aquifers. Without delay 5e-7
// mm of percolation is the day's recharge: a tenth to the deep aquifer,
// 4.5e-7 mm to the shallow one. With a delay factor of 0.5, 1e-6 mm on day 1
// recharges 5e-7, then 2.5e-7, 1.25e-7, ...: over 40 days 1e-6 x (1 -
// 0.5^40) mm, all that left the soil.
TEST(Aquifers, TinyRechargeReachesTheAquifers) {
  struct Case {
    const char* name;
    double delay_factor;
    std::vector<double> percolation_mm;
    double first_recharge_mm, total_recharge_mm;
  };
  std::vector<double> one_then_dry(40, 0.0);
  one_then_dry[0] = 1e-6;
  const Case cases[] = {
      {"no delay", 0, {5e-7}, 5e-7, 5e-7},
      {"delay factor 0.5", 0.5, one_then_dry, 5e-7, 1e-6 * (1 - std::pow(0.5, 40))},
  };
  for (const Case& c : cases) {
    auto state = testing::small_state({.hrus = 1, .subbasins = 1});
    ModelState& s = *state;
    hru_state& h = s.hru_state;
    h.gw_delay_factor(hru) = c.delay_factor;
    h.Deepfr(hru) = 0.1;
    h.gw_recession_factor(hru) = 1;  // no return flow from a start at 0
    h.practice_subsurface_flow_factor(hru) = 1;
    h.GWQmin(hru) = 1000;
    h.Revapmin(hru) = 1000;
    double total = 0;
    for (std::size_t d = 0; d < c.percolation_mm.size(); ++d) {
      clear_hru_day(s);
      h.PERC(hru) = c.percolation_mm[d];
      balance_shallow_aquifer(s, hru);
      if (d == 0) {
        EXPECT_NEAR(h.GW_RCHG(hru), c.first_recharge_mm, 1e-20) << c.name;
        EXPECT_NEAR(s.hru_day.da_rchg_mm, 0.1 * c.first_recharge_mm, 1e-20) << c.name;
      }
      total += h.GW_RCHG(hru);
    }
    EXPECT_NEAR(total, c.total_recharge_mm, 1e-20) << c.name;
    EXPECT_NEAR(h.SA_ST(hru) + h.DA_ST(hru), c.total_recharge_mm, 1e-20) << c.name;
  }
}

}  // namespace
}  // namespace velk
