// The worker copy of the state that runs a subbasin beside others, and the
// log its watershed-wide additions go to.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/state/model_state.h"
#include "model/state/shared_sums.h"
#include "support/small_state.h"

namespace velk {
namespace {

// 2^53: above it the doubles are 2 apart, so adding 1 is a tie that rounds to
// the even neighbour, 2^53 itself.
constexpr double two_53 = 9007199254740992.0;

struct ReplayCase {
  const char* name;
  double start;
  std::vector<double> addends;
  double expected;  // worked by hand, adding one addend at a time
};

// The log adds its addends one at a time in the order logged; any other
// grouping (summing the addends first, or reversing them) gives a different
// double in each case.
TEST(SharedSumLog, ReplaysEachAddendInTheOrderLogged) {
  const std::vector<ReplayCase> cases = {
      // (2^53 + 1) + 1: each + 1 rounds back to 2^53; (1 + 1) + 2^53 would be 2^53 + 2.
      {"large first", 0.0, {two_53, 1.0, 1.0}, two_53},
      // 2^53 + (1 + 1) would be the same as the sum first; in order: 1, 2, 2^53 + 2.
      {"small first", 0.0, {1.0, 1.0, two_53}, two_53 + 2.0},
      // From a start of 2^53: each 1 is lost, then 4 is exact.
      {"on a large start", two_53, {1.0, 1.0, 4.0}, two_53 + 4.0},
      {"no addend", 5.5, {}, 5.5},
  };
  for (const ReplayCase& c : cases) {
    double target = c.start;
    SharedSumLog log;
    for (double a : c.addends) log.add(&target, a);
    EXPECT_EQ(target, c.start) << c.name << ": the log changed its target before the replay";
    log.replay();
    EXPECT_EQ(target, c.expected) << c.name;
  }
}

TEST(SharedSumLog, KeepsTargetsApartAndZeroesNaNsAtTheirTurn) {
  double a = 0, b = 10;
  std::int32_t days = 3;
  double table[3] = {1, 2, 3};
  SharedSumLog log;
  log.add(&a, 1.5);
  log.add(&b, -4);
  log.add(&days, 1);
  log.add(&table[1], std::numeric_limits<double>::quiet_NaN());
  // The NaN made before this point becomes 0; the 7 added after it stays.
  log.zero_nans(table, 3);
  log.add(&table[1], 7);
  log.add(&a, 2.25);
  log.replay();
  EXPECT_EQ(a, 3.75);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(days, 4);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[1], 7);
  EXPECT_EQ(table[2], 3);
}

// A range is cleaned of NaNs at each of its turns in the log, whether the NaN
// was there before the replay or an addition made it between two turns.
TEST(SharedSumLog, EveryTurnOfARangeZeroesTheNaNsMadeBeforeIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double table[3] = {nan, 2, 3};
  double other[2] = {nan, 5};
  SharedSumLog log;
  log.zero_nans(table, 3);  // the NaN held before the replay
  log.add(&table[2], 1);
  log.zero_nans(table, 3);  // nothing to clean
  log.add(&table[1], inf);
  log.add(&table[1], -inf);  // inf - inf is NaN
  log.zero_nans(table, 3);
  log.add(&table[1], 4);
  log.zero_nans(other, 2);  // another range, searched at its first turn
  log.add(&table[0], nan);  // NaN after the last turn of the range stays
  log.replay();
  EXPECT_EQ(table[1], 4);
  EXPECT_EQ(table[2], 4);
  EXPECT_TRUE(std::isnan(table[0]));
  EXPECT_EQ(other[0], 0);
  EXPECT_EQ(other[1], 5);
}

// With only finite addends no addition can make a NaN: each range is
// searched at its first turn (a NaN held before the replay becomes 0) and an
// infinity held in it stays.
TEST(SharedSumLog, FiniteAddendsSearchEachRangeAtItsFirstTurn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double table[3] = {nan, inf, 1};
  std::int32_t days = 0;
  SharedSumLog log;
  log.add(&table[2], 2);
  log.zero_nans(table, 3);
  log.add(&table[1], -5);  // inf - 5 is inf
  log.add(&days, 1);
  log.zero_nans(table, 3);
  log.add(&table[0], 0.5);
  log.replay();
  EXPECT_EQ(table[0], 0.5);
  EXPECT_EQ(table[1], inf);
  EXPECT_EQ(table[2], 3);
  EXPECT_EQ(days, 1);

  // The same log after clear() and a new infinite addend goes back to
  // looking for the NaNs the additions make.
  double again[2] = {inf, 0};
  log.clear();
  log.zero_nans(again, 2);
  log.add(&again[0], -inf);
  log.zero_nans(again, 2);
  log.replay();
  EXPECT_EQ(again[0], 0);
  EXPECT_EQ(again[1], 0);
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Only a target's first +0 is kept in the log; the result is still that of
// every addition in order, to the sign of a zero.
TEST(SharedSumLog, ZeroAddendsGiveTheSignedZeroOfEveryAdditionInOrder) {
  const std::vector<ReplayCase> cases = {
      {"+0 turns -0 into +0", -0.0, {0.0}, 0.0},
      {"-0 keeps -0", -0.0, {-0.0, -0.0}, -0.0},
      {"a later -0 keeps the +0", -0.0, {0.0, 0.0, -0.0}, 0.0},
      {"+0 after -0", -0.0, {-0.0, 0.0}, 0.0},
      // -1 + 0 is -1, -1 + 1 is +0, and +0 + 0 stays +0.
      {"a sum of opposites is +0", -1.0, {0.0, 1.0, 0.0}, 0.0},
      {"+0 leaves a NaN",
       std::numeric_limits<double>::quiet_NaN(),
       {0.0, 0.0},
       std::numeric_limits<double>::quiet_NaN()},
  };
  for (const ReplayCase& c : cases) {
    double target = c.start;
    SharedSumLog log;
    for (double a : c.addends) log.add(&target, a);
    log.replay();
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(target)) << c.name;
    } else {
      EXPECT_EQ(bits(target), bits(c.expected)) << c.name << ": " << target;
    }
  }

  // A thousand +0s to one target take one entry.
  double one = -0.0;
  SharedSumLog log;
  for (int k = 0; k < 1000; ++k) log.add(&one, 0.0);
  EXPECT_EQ(log.size(), 1u);
  log.replay();
  EXPECT_EQ(bits(one), bits(0.0));

  // After clear() a target's first +0 is kept again.
  log.clear();
  one = -0.0;
  log.add(&one, 0.0);
  log.replay();
  EXPECT_EQ(bits(one), bits(0.0));
}

// Random additions (zeros of both signs among them) and NaN searches over
// targets that start at -0, +0, NaN, an infinity, a subnormal and 1, some of
// them sharing a place in the log's record of +0s: the replay gives every
// target the bits of the same changes made at once, in order.
TEST(SharedSumLog, ReplayMatchesTheChangesMadeAtOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<double> starts = {-0.0, 0.0, nan, inf, tiny, 1.0};
  // Zeros weigh most, so that many targets see only zeros in a round.
  const std::vector<double> addends = {0.0,  0.0,  0.0,   0.0, 0.0,  -0.0, -0.0,   1.0,
                                       -1.0, tiny, -tiny, inf, -inf, nan,  two_53, 0.5};
  // Places 0, z and 2z share a place in the log's record of +0s.
  constexpr std::size_t z = SharedSumLog::zero_places;
  const std::vector<std::size_t> places = {0, 1, 2, z, z + 1, 2 * z};
  constexpr std::size_t size = 2 * z + 2;
  std::uint64_t seed = 12345;
  const auto next = [&](std::size_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((seed >> 33) % n);
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<double> direct(size, 0.0), logged(size, 0.0);
    for (std::size_t p : places) direct[p] = logged[p] = starts[next(starts.size())];
    SharedSumLog log;
    for (int step = 0; step < 16; ++step) {
      if (next(10) == 0) {
        for (double& x : direct) {
          if (std::isnan(x)) x = 0;
        }
        log.zero_nans(logged.data(), size);
        continue;
      }
      const std::size_t p = places[next(places.size())];
      const double a = addends[next(addends.size())];
      direct[p] += a;
      log.add(&logged[p], a);
    }
    log.replay();
    for (std::size_t p : places) {
      if (std::isnan(direct[p])) {
        EXPECT_TRUE(std::isnan(logged[p])) << "round " << round << ", place " << p;
      } else {
        EXPECT_EQ(bits(logged[p]), bits(direct[p])) << "round " << round << ", place " << p << ": "
                                                    << logged[p] << " against " << direct[p];
      }
    }
  }
}

TEST(SharedSumLog, ClearKeepsItsStorage) {
  double a = 0;
  SharedSumLog log;
  log.reserve(16);
  for (int k = 0; k < 16; ++k) log.add(&a, 1);
  const std::size_t capacity = log.capacity();
  log.clear();
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(log.capacity(), capacity);
  log.replay();
  EXPECT_EQ(a, 0);
}

// A worker shares the owner's tables (a write through it is the owner's),
// holds its own scratch and scalars, and its additions to watershed-wide
// values, scalar or table element, reach the owner only through the log.
TEST(WorkerState, SharesTablesKeepsScratchAndLogsSums) {
  auto owner = testing::small_state({.hrus = 3});
  ModelState worker;
  owner->watershed_sums.n_fixation = 1;
  owner->watershed_sums.daily(1) = 10;
  owner->hru_day.et_mm = 4;
  worker.become_worker_of(*owner);

  worker.hru_state.SNO(2) = 7;
  EXPECT_EQ(owner->hru_state.SNO(2), 7) << "an HRU table of the worker is the owner's";
  EXPECT_EQ(worker.hru_day.et_mm, 4) << "the worker starts from the owner's scratch";
  worker.hru_day.et_mm = 9;
  worker.hru_work.precip_by_step_mm.fill(3);
  EXPECT_EQ(owner->hru_day.et_mm, 4);
  if (!owner->hru_work.precip_by_step_mm.empty()) {
    EXPECT_EQ(owner->hru_work.precip_by_step_mm(1), 0) << "a scratch table is the worker's own";
  }

  SharedSumLog log;
  worker.shared_sums = &log;
  add_to_shared_sum(worker, worker.watershed_sums.n_fixation, 2);
  add_to_shared_sum(worker, worker.watershed_sums.daily(1), 0.5);
  worker.shared_sums = nullptr;
  EXPECT_EQ(owner->watershed_sums.n_fixation, 1);
  EXPECT_EQ(worker.watershed_sums.n_fixation, 1);
  EXPECT_EQ(owner->watershed_sums.daily(1), 10);
  EXPECT_TRUE(worker.unlogged_scalar_changes(*owner).empty());
  log.replay();
  EXPECT_EQ(owner->watershed_sums.n_fixation, 3);
  EXPECT_EQ(owner->watershed_sums.daily(1), 10.5);

  // Without a log the addition is made at once, as on one thread.
  add_to_shared_sum(*owner, owner->watershed_sums.n_fixation, 4);
  EXPECT_EQ(owner->watershed_sums.n_fixation, 7);
}

// The work tables a subbasin's land phase fills and reads within one call,
// which are neither per HRU nor per subbasin, are each worker's own: two
// subbasins routed at once on two threads never add into one table.
TEST(WorkerState, HoldsItsOwnWorkTablesOfTheLandPhase) {
  auto owner = testing::small_state({.hrus = 2, .steps_per_day = 4});
  ModelState first, second;
  first.become_worker_of(*owner);
  second.become_worker_of(*owner);
  // 4 steps: the unit-hydrograph routing works on 5 x 4 + 2 steps.
  ASSERT_EQ(owner->subbasin_substep.routed_step_work.size(), 22);
  for (const char* name :
       {"subbasin_substep.routed_step_work", "hru_work.precip_by_step_mm",
        "hru_work.surface_runoff_by_step_mm", "pesticide_in_use.lateral_load_today"}) {
    const FieldBase* shared = owner->find_field(name);
    const FieldBase* mine = first.find_field(name);
    const FieldBase* theirs = second.find_field(name);
    ASSERT_NE(shared, nullptr) << name;
    EXPECT_TRUE(ModelState::is_worker_scratch(*shared)) << name;
    EXPECT_NE(mine->element_data(), shared->element_data()) << name;
    EXPECT_NE(mine->element_data(), theirs->element_data()) << name;
    EXPECT_EQ(mine->element_count(), shared->element_count()) << name;
  }
  first.subbasin_substep.routed_step_work(3) = 5;
  EXPECT_EQ(second.subbasin_substep.routed_step_work(3), 0);
  EXPECT_EQ(owner->subbasin_substep.routed_step_work(3), 0);
  // The carry-over the routing leaves is the subbasin's, shared by all.
  first.subbasin_substep.runoff_carryover(2, 1) = 7;
  EXPECT_EQ(second.subbasin_substep.runoff_carryover(2, 1), 7);
}

TEST(WorkerState, NamesAScalarChangedWithoutTheLog) {
  auto owner = testing::small_state();
  ModelState worker;
  worker.become_worker_of(*owner);
  worker.watershed_sums.p_uptake += 1;  // a shared value, written past the log
  worker.current_objects.hru = 2;       // scratch: the worker's own
  const auto changed = worker.unlogged_scalar_changes(*owner);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed.front()->full_name(), "watershed_sums.p_uptake");
  worker.copy_scalars_from(*owner);
  EXPECT_TRUE(worker.unlogged_scalar_changes(*owner).empty());
}

}  // namespace
}  // namespace velk
