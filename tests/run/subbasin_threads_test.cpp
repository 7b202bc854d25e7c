// Which subbasins run alone rather than beside the others of their block.
#include "run/subbasin_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "model/hru_operation_slots.h"
#include "model/model_state.h"
#include "model/operation_code.h"
#include "support/small_state.h"

namespace velk {
namespace {

constexpr auto reach = code_value(IrrigationSource::reach);
constexpr auto reservoir = code_value(IrrigationSource::reservoir);
constexpr auto shallow = code_value(IrrigationSource::shallow_aquifer);
constexpr auto deep = code_value(IrrigationSource::deep_aquifer);
constexpr auto outside = code_value(IrrigationSource::outside_watershed);
constexpr auto irrigate = code_value(OperationCode::irrigate);
constexpr auto auto_irrigation = code_value(OperationCode::auto_irrigation);
constexpr auto fertilize = code_value(OperationCode::fertilize);

struct AloneCase {
  const char* name;
  // Changes HRU 3 (the first of subbasin 2) or subbasin 2.
  std::function<void(ModelState&)> change;
  bool expected;  // subbasin 2 runs alone
};

// Two subbasins of two HRUs each; every case changes subbasin 2 only, so
// subbasin 1 never runs alone.
TEST(SubbasinRunsAlone, WhenItMayTakeWaterFromOutsideOrShareAStream) {
  const std::vector<AloneCase> cases = {
      {"no irrigation", [](ModelState&) {}, false},
      {"from outside the watershed", [](ModelState& s) { s.hru_state.irrsc(3) = outside; }, false},
      {"from a reach", [](ModelState& s) { s.hru_state.irrsc(3) = reach; }, true},
      {"from a reservoir", [](ModelState& s) { s.hru_state.irrsc(3) = reservoir; }, true},
      {"from its own shallow aquifer",
       [](ModelState& s) {
         s.hru_state.irrsc(3) = shallow;
         s.hru_state.irrno(3) = 2;
       },
       false},
      {"from the deep aquifer, no number (its own)",
       [](ModelState& s) { s.hru_state.irrsc(3) = deep; }, false},
      {"from another subbasin's aquifer",
       [](ModelState& s) {
         s.hru_state.irrsc(3) = shallow;
         s.hru_state.irrno(3) = 1;
       },
       true},
      {"scheduled source code of a reach",
       [](ModelState& s) { s.hru_state.irrigation_source_code(3) = reach; }, true},
      {"automatic source code of a reservoir",
       [](ModelState& s) { s.hru_state.auto_irrigation_source_code(3) = reservoir; }, true},
      {"auto-irrigation operation naming a reach",
       [](ModelState& s) {
         s.hru_operation.op_code(1, 3) = auto_irrigation;
         s.hru_operation.int_2(1, 3) = reach;
       },
       true},
      {"irrigation operation from subbasin 1's aquifer",
       [](ModelState& s) {
         s.hru_operation.op_code(2, 3) = irrigate;
         s.hru_operation.int_2(2, 3) = shallow;
         s.hru_operation.int_4(2, 3) = 1;
       },
       true},
      {"irrigation operation taking the HRU's own source",
       [](ModelState& s) { s.hru_operation.op_code(2, 4) = irrigate; }, false},
      {"a fertilizer operation whose second integer is 1",
       [](ModelState& s) {
         s.hru_operation.op_code(1, 3) = fertilize;
         s.hru_operation.int_2(1, 3) = reach;
       },
       false},
      {"an unknown source code", [](ModelState& s) { s.hru_state.irrsc(4) = 9; }, true},
      {"landscape units", [](ModelState& s) { s.subbasin_state.landscape_routing_option(2) = 1; },
       true},
      {"a sedimentation-filtration basin",
       [](ModelState& s) { s.subbasin_state.sedfil_count(2) = 1; }, true},
      {"a retention-irrigation basin", [](ModelState& s) { s.subbasin_state.ri_count(2) = 1; },
       true},
      {"HRUs past the last one", [](ModelState& s) { s.subbasin_state.hru_count(2) = 3; }, true},
  };
  for (const AloneCase& c : cases) {
    auto s = testing::small_state({.hrus = 4, .subbasins = 2});
    for (std::int32_t n : {1, 2}) {
      s->subbasin_state.first_hru(n) = 2 * n - 1;
      s->subbasin_state.hru_count(n) = 2;
      for (std::int32_t j = 2 * n - 1; j <= 2 * n; ++j) s->hru_state.subbasin(j) = n;
    }
    c.change(*s);
    EXPECT_FALSE(subbasin_runs_alone(*s, 1)) << c.name;
    EXPECT_EQ(subbasin_runs_alone(*s, 2), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

struct PartCalls {
  std::mutex mutex;
  std::vector<std::pair<int, int>> calls;  // (part, parts)
  void clear() {
    std::lock_guard lock(mutex);
    calls.clear();
  }
  std::size_t parts_seen() {
    std::lock_guard lock(mutex);
    return calls.empty() ? 0 : static_cast<std::size_t>(calls.front().second);
  }
};

void note_part(void* context, int part, int parts) {
  auto& c = *static_cast<PartCalls*>(context);
  std::lock_guard lock(c.mutex);
  c.calls.emplace_back(part, parts);
}

void nothing(void*, int, int) {}

// Work too small to be worth a wake-up runs as one part on the calling thread
// while the threads sleep; threads awake, or work worth waking them for, take
// a part each.
TEST(RunInParts, WakesSleepingThreadsOnlyForWorkWorthIt) {
  auto s = testing::small_state({.hrus = 4, .subbasins = 2});
  s->thread_count = 4;
  s->run_parts = &run_parts_on_threads;
  PartCalls c;

  // Work below the sharing size: one part.
  run_in_parts(*s, 5, 10, &note_part, &c, 1000);
  EXPECT_EQ(c.calls.size(), 1u);
  EXPECT_EQ(c.parts_seen(), 1u);

  // Work worth waking the threads for: four parts, each once.
  c.clear();
  run_in_parts(*s, 1000, 10, &note_part, &c, 1000);
  ASSERT_EQ(c.calls.size(), 4u);
  std::vector<int> parts;
  for (const auto& [part, n] : c.calls) {
    parts.push_back(part);
    EXPECT_EQ(n, 4);
  }
  std::sort(parts.begin(), parts.end());
  EXPECT_EQ(parts, (std::vector<int>{0, 1, 2, 3}));

  // Right after, the threads are still looking for work: small work takes
  // them too (a thread held off its core past its look may have gone to
  // sleep, so a few tries).
  bool shared = false;
  for (int attempt = 0; attempt < 50 && !shared; ++attempt) {
    run_in_parts(*s, 1000, 10, &nothing, nullptr, 1000);
    c.clear();
    run_in_parts(*s, 100, 10, &note_part, &c, 1000);
    ASSERT_TRUE(c.calls.size() == 1 || c.calls.size() == 4) << c.calls.size();
    shared = c.calls.size() == 4;
  }
  EXPECT_TRUE(shared);

  // Once they sleep, the same work runs as one part...
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (run_parts_on_threads(*s, &nothing, nullptr, false)) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the threads never went to sleep";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  c.clear();
  run_in_parts(*s, 100, 10, &note_part, &c, 1000);
  EXPECT_EQ(c.calls.size(), 1u);
  EXPECT_EQ(c.parts_seen(), 1u);

  // ...and work worth the wake-up wakes them.
  c.clear();
  run_in_parts(*s, 1000, 10, &note_part, &c, 1000);
  EXPECT_EQ(c.calls.size(), 4u);
  EXPECT_EQ(c.parts_seen(), 4u);
}

}  // namespace
}  // namespace velk
