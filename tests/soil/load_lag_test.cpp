// The lag of runoff-borne loads: what a store holds back today is released on
// later days by the lag factor, and nothing is lost on the way.
#include "soil/load_lag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// Shared fixture: one small model state, with HRU 1 as the HRU under test and a lag factor of 0.5,
// so that a store releases as much as it holds.
class RunoffLoadLag : public ::testing::Test {
 protected:
  // Must stay declared before s: members are initialised in the order of their declaration, and s
  // binds to what this pointer owns.
  std::unique_ptr<ModelState> state = testing::small_state();
  ModelState& s = *state;
  static constexpr std::int32_t j = 1;
  RunoffLoadLag() {
    // At 0.5 a swap of the released and held shares would not show; tests that must tell them
    // apart set another factor.
    s.hru_state.surface_runoff_lag_factor(j) = 0.5;
    s.current_command.inum1 = 1;
  }
  // Sets fresh yields and leaves the stores as the last call left them. This is needed before each
  // new day because the lag overwrites the yields with the released loads, which would otherwise
  // count as new yield.
  void new_day(double sediment_t, double orgn_kg_ha) {
    hru_state& h = s.hru_state;
    h.sediment_yield_t(j) = sediment_t;
    h.ORGN(j) = orgn_kg_ha;
  }
};

TEST_F(RunoffLoadLag, DailySedimentAndOrganicNitrogenOverThreeDays) {
  // Lag factor 0.5. Sediment: day 1 X = 10, 5 released, 5 held; day 2 X = 5,
  // 2.5 released; day 3 X = 4 + 2.5 = 6.5, 3.25 released, 3.25 held.
  // Organic N 2, 0, 0: released 1, 0.5, 0.25.
  struct Day {
    double sediment_in, orgn_in, sediment_out, sediment_held, orgn_out;
  };
  const Day days[] = {{10, 2, 5, 5, 1}, {0, 0, 2.5, 2.5, 0.5}, {4, 0, 3.25, 3.25, 0.25}};
  double sediment_in = 0, sediment_out = 0;
  int day_number = 0;
  for (const Day& d : days) {
    ++day_number;
    // Read before the call, which overwrites the store; the budget below needs the opening value.
    const double held_before = s.hru_state.runoff_lag_store(runoff_lag::sediment_t, j);
    new_day(d.sediment_in, d.orgn_in);
    lag_runoff_borne_loads(s, j);
    const hru_state& h = s.hru_state;
    EXPECT_DOUBLE_EQ(h.sediment_yield_t(j), d.sediment_out) << "day " << day_number;
    EXPECT_DOUBLE_EQ(h.runoff_lag_store(runoff_lag::sediment_t, j), d.sediment_held)
        << "day " << day_number;
    EXPECT_DOUBLE_EQ(h.ORGN(j), d.orgn_out) << "day " << day_number;
    // Yield plus opening store must equal release plus closing store. On day 3 that is 4 + 2.5 =
    // 3.25 + 3.25.
    testing::expect_budget_closes(Budget{
        .balance = "lagged sediment",
        .entity = "HRU",
        .number = j,
        .day = day_number,
        .terms = {{"yield_t", d.sediment_in, BudgetSide::in},
                  {"released_t", h.sediment_yield_t(j), BudgetSide::out},
                  {"store_before_t", held_before, BudgetSide::storage_before},
                  {"store_after_t", h.runoff_lag_store(runoff_lag::sediment_t, j),
                   BudgetSide::storage_after}},
    });
    sediment_in += d.sediment_in;
    sediment_out += h.sediment_yield_t(j);
  }
  // Over the run 10 + 0 + 4 = 14 t enter, 5 + 2.5 + 3.25 = 10.75 t leave and 3.25 t are still
  // held. The sum closes because the store starts empty, as the figures of day 1 show.
  EXPECT_DOUBLE_EQ(sediment_in,
                   sediment_out + s.hru_state.runoff_lag_store(runoff_lag::sediment_t, j));
}

TEST_F(RunoffLoadLag, EveryStoreLagsItsOwnYield) {
  hru_state& h = s.hru_state;
  h.surface_runoff_lag_factor(j) = 0.25;
  // Pairs by position with elements below: yields[k] must lag through the store elements[k]. A new
  // entry goes at the same place in both arrays, and the three loop bounds of 11 rise with it.
  Table<double, 1>* yields[] = {&h.ORGN,
                                &h.ORGP,
                                &h.NSURQ,
                                &h.SOLP,
                                &h.sediment_active_mineral_p_kg_ha,
                                &h.sediment_stable_mineral_p_kg_ha,
                                &h.sediment_yield_sand_t,
                                &h.sediment_yield_silt_t,
                                &h.sediment_yield_clay_t,
                                &h.sediment_yield_small_aggregate_t,
                                &h.sediment_yield_large_aggregate_t};
  const int elements[] = {runoff_lag::organic_n_kg_ha,
                          runoff_lag::organic_p_kg_ha,
                          runoff_lag::no3_kg_ha,
                          runoff_lag::soluble_p_kg_ha,
                          runoff_lag::active_mineral_p_kg_ha,
                          runoff_lag::stable_mineral_p_kg_ha,
                          runoff_lag::sand_t,
                          runoff_lag::silt_t,
                          runoff_lag::clay_t,
                          runoff_lag::small_aggregate_t,
                          runoff_lag::large_aggregate_t};
  // Yield k x 4 onto a store of k: 5k held, a quarter (1.25 k) released.
  for (int k = 0; k < 11; ++k) {
    (*yields[k])(j) = 4.0 * (k + 1);
    // A different size for each k makes a yield that uses another's store show up. For k = 0, 4 +
    // 1 = 5 gives 1.25 out and 3.75 held; for k = 10, 44 + 11 = 55 gives 13.75 out and 41.25 held.
    h.runoff_lag_store(elements[k], j) = k + 1;
  }
  lag_runoff_borne_loads(s, j);
  for (int k = 0; k < 11; ++k) {
    EXPECT_DOUBLE_EQ((*yields[k])(j), 1.25 * (k + 1)) << "store " << elements[k];
    EXPECT_DOUBLE_EQ(h.runoff_lag_store(elements[k], j), 3.75 * (k + 1)) << "store " << elements[k];
  }
}

TEST_F(RunoffLoadLag, WithTheWholeStoreReleasedTheFloorsComeOut) {
  // No yields and empty stores: each store is raised to its floor and, with a
  // lag factor of 1, releases it.
  s.hru_state.surface_runoff_lag_factor(j) = 1;
  lag_runoff_borne_loads(s, j);
  const hru_state& h = s.hru_state;
  EXPECT_DOUBLE_EQ(h.sediment_yield_t(j), 1e-9);
  EXPECT_DOUBLE_EQ(h.ORGN(j), 1e-9);
  EXPECT_DOUBLE_EQ(h.SOLP(j), 1e-9);
  // The particle classes have a higher floor, 1e-6, than the total sediment and the nutrients
  // checked above, 1e-9.
  EXPECT_DOUBLE_EQ(h.sediment_yield_sand_t(j), 1e-6);
  EXPECT_DOUBLE_EQ(h.sediment_yield_large_aggregate_t(j), 1e-6);
  // Exactly 0, since a factor of 1 leaves nothing of the floor behind.
  EXPECT_EQ(h.runoff_lag_store(runoff_lag::sediment_t, j), 0);
  EXPECT_EQ(h.runoff_lag_store(runoff_lag::clay_t, j), 0);
}

TEST_F(RunoffLoadLag, NegativeBacteriaAreRaisedToZeroAndPositiveOnesPassUnlagged) {
  hru_day& day = s.hru_day;
  // Each pair mixes a negative with a positive count, so a floor applied to just one of the two
  // media would show. With the lag factor at 0.5, a lagged 7 would come out as 3.5.
  day.bactp_runoff = -3;
  day.bactlp_runoff = 7;
  day.bactp_sediment = 2;
  day.bactlp_sediment = -0.5;
  lag_runoff_borne_loads(s, j);
  EXPECT_EQ(day.bactp_runoff, 0);
  EXPECT_EQ(day.bactlp_runoff, 7);
  EXPECT_EQ(day.bactp_sediment, 2);
  EXPECT_EQ(day.bactlp_sediment, 0);
}

// Builds its own state because the fixture's has no four-step day, and uses HRU 2 so that a mix-up
// of the HRU and step subscripts is more likely to show.
TEST(RunoffLoadLagSubdaily, StepsAreLaggedThroughTheCarriedStore) {
  auto state = testing::small_state({.steps_per_day = 4});
  ModelState& s = *state;
  const std::int32_t j = 2;
  // Selects the sub-daily path, in which the loads and their stores are kept per step in
  // hru_substep.
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  s.hru_state.surface_runoff_lag_factor(j) = 0.5;
  // Carried from the day before: 2 t, held at the last step.
  s.hru_substep.runoff_lag_store(runoff_lag::sediment_t, j, 4) = 2;
  // Steps 4, 0, -3, 2: C = 6 -> 3 out; 3 -> 1.5 out; max(1.5 - 3, 0) = 0 -> 0
  // out; 2 -> 1 out, 1 carried.
  const double step_in[] = {4, 0, -3, 2};
  // The same figures as carried, because half is released and half is held at each step.
  const double step_out[] = {3, 1.5, 0, 1};
  const double carried[] = {3, 1.5, 0, 1};
  for (int k = 1; k <= 4; ++k) s.hru_substep.sediment_t(j, k) = step_in[k - 1];
  s.hru_state.sediment_yield_t(j) = 99;  // the daily yield is replaced by the steps' sum
  lag_runoff_borne_loads(s, j);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(s.hru_substep.sediment_t(j, k), step_out[k - 1]) << "step " << k;
    EXPECT_DOUBLE_EQ(s.hru_substep.runoff_lag_store(runoff_lag::sediment_t, j, k), carried[k - 1])
        << "step " << k;
  }
  // 3 + 1.5 + 0 + 1 = 5.5; the 99 set above must leave no trace.
  EXPECT_DOUBLE_EQ(s.hru_state.sediment_yield_t(j), 5.5);
  // The daily store stays empty, or the load would be held back twice.
  EXPECT_EQ(s.hru_state.runoff_lag_store(runoff_lag::sediment_t, j), 0);
}

// Adds one pesticide in use to the lag fixture. The base constructor has already run, so the lag
// factor is 0.5 and s is bound before p refers to it.
class PesticideLag : public RunoffLoadLag {
 protected:
  PesticideLag() {
    s.model_dimensions.pesticides_in_use = 1;
    s.hru_state.pesticide_flag(j) = 1;
    s.reach_state.pesticide_reaction_rate(1) = std::log(2.0);  // halves in a day
    // No decay for the sorbed store, while the dissolved one halves, so exchanged rates would
    // change the results.
    s.reach_state.bed_pesticide_reaction_rate(1) = 0;
  }
  hru_pesticide_state& p = s.hru_pesticide_state;
};

// The middle subscript of lag_store is 1 for the dissolved and 2 for the sorbed store. Decay comes
// before the day's loss is added: decaying both would give 0.5 x (4 + 1) = 2.5 instead of 3.
TEST_F(PesticideLag, StoresDecayByTheReachRatesThenReleaseTheLagShare) {
  p.lag_store(1, 1, j) = 4;
  p.lag_store(1, 2, j) = 2;
  p.dissolved_runoff_loss(1, j) = 1;
  p.sorbed_runoff_loss(1, j) = 0.5;
  lag_runoff_borne_loads(s, j);
  // Dissolved 0.5 x 4 + 1 = 3, half released; sorbed 2 + 0.5 = 2.5, half released.
  EXPECT_DOUBLE_EQ(p.dissolved_runoff_loss(1, j), 1.5);
  EXPECT_DOUBLE_EQ(p.lag_store(1, 1, j), 1.5);
  EXPECT_DOUBLE_EQ(p.sorbed_runoff_loss(1, j), 1.25);
  EXPECT_DOUBLE_EQ(p.lag_store(1, 2, j), 1.25);
  // The next day without new pesticide: 0.75 dissolved held, half released.
  p.dissolved_runoff_loss(1, j) = 0;
  // The call left the released loads in both loss tables, so they are cleared to stand for a day
  // without new pesticide. The sorbed store does not decay: 1.25 gives 0.625.
  p.sorbed_runoff_loss(1, j) = 0;
  lag_runoff_borne_loads(s, j);
  EXPECT_DOUBLE_EQ(p.dissolved_runoff_loss(1, j), 0.375);
  EXPECT_DOUBLE_EQ(p.sorbed_runoff_loss(1, j), 0.625);
}

TEST_F(PesticideLag, ATraceBelowTheSinglePrecisionFloorIsCleared) {
  p.lag_store(1, 1, j) = 1.5e-10;  // halves to 7.5e-11, below 1e-10 (single)
  lag_runoff_borne_loads(s, j);
  EXPECT_EQ(p.lag_store(1, 1, j), 0);
  // The trace is dropped before the release, so no half of 7.5e-11 runs off either.
  EXPECT_EQ(p.dissolved_runoff_loss(1, j), 0);
}

TEST_F(PesticideLag, AnHruWithoutPesticideOperationsKeepsItsStores) {
  // Switches off the flag the fixture set. The 4 would otherwise decay to 2 and half of 2 + 1
  // would be released; here neither step may happen.
  s.hru_state.pesticide_flag(j) = 0;
  p.lag_store(1, 1, j) = 4;
  p.dissolved_runoff_loss(1, j) = 1;
  lag_runoff_borne_loads(s, j);
  EXPECT_EQ(p.lag_store(1, 1, j), 4);
  EXPECT_EQ(p.dissolved_runoff_loss(1, j), 1);
}

}  // namespace
}  // namespace velk
