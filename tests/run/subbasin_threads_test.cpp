// Which subbasins run alone rather than beside the others of their block.
#include "run/subbasin_threads.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "model/state/operation_code.h"
#include "support/small_state.h"

namespace velk {
namespace {

// Builds a small model of two subbasins for each row of a table, applies that row's change to
// subbasin 2 and checks what subbasin_runs_alone answers for both. The rows go through the places
// where an HRU can name a water source: its current source, its scheduled and automatic source
// codes, and the operations in its schedule. Other rows set subbasin options, stretch the HRU
// range or add dated practice records. The constants turn enumerators into the code values that
// the state tables hold.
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
         // For an aquifer source the number names a subbasin. Here 2 is HRU 3's own subbasin, so
         // no water crosses a subbasin border and the answer stays false; the later row with 1
         // differs in this number alone.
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
         // In an irrigation operation int_2 carries the source code, and int_4 the subbasin number
         // that goes with an aquifer.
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
         // The value equals the code of a reach, but int_2 names a source only where the operation
         // irrigates. Reading it without looking at op_code first would make this row true.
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
      // Code 8 sets a plant's maximum leaf area index and harvest index in
      // the database every HRU of that plant reads.
      {"a dated update of plant parameters",
       [](ModelState& s) { s.hru_scheduled_practice.practice_code(2, 4) = 8; }, true},
      {"a dated contouring record",
       [](ModelState& s) { s.hru_scheduled_practice.practice_code(1, 3) = 3; }, false},
  };
  for (const AloneCase& c : cases) {
    auto s = testing::small_state({.hrus = 4, .subbasins = 2});
    for (std::int32_t n : {1, 2}) {
      // Subbasin n owns HRUs 2n - 1 and 2n, so subbasin 2 has HRUs 3 and 4. An hru_count of 3
      // would then reach HRU 5 in a model of four.
      s->subbasin_state.first_hru(n) = 2 * n - 1;
      s->subbasin_state.hru_count(n) = 2;
      for (std::int32_t j = 2 * n - 1; j <= 2 * n; ++j) s->hru_state.subbasin(j) = n;
    }
    // The change has to follow the common setup, which would otherwise overwrite a changed
    // hru_count.
    c.change(*s);
    EXPECT_FALSE(subbasin_runs_alone(*s, 1)) << c.name;
    EXPECT_EQ(subbasin_runs_alone(*s, 2), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velk
