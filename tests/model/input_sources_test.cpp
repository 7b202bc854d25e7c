/*
 * Checks the register that remembers which input file and line supplied a value, so that a later
 * refusal can point there. Sources are recorded under a field or source name plus an entity
 * number, optionally with a slot before it. find returns an empty result for a key without a
 * record, while source_of falls back to a general location, and refuse throws a FileLayerError
 * carrying the recorded one. Dimension sources are kept in a list of their own, which follows the
 * largest value and not the latest.
 */
#include "model/state/input_sources.h"

#include <gtest/gtest.h>

#include "fileio/file_error.h"
#include "model/table/model_dimensions.h"

namespace velk {
namespace {

TEST(InputSources, ValueSourcesByFieldAndEntity) {
  InputSources sources;
  sources.record("reach_state.main_channel_depth_m", 2, "rch2.rte", 3);
  sources.record("reach_state.main_channel_depth_m", 2, "rch2b.rte", 4);  // the later read holds
  ASSERT_TRUE(sources.find("reach_state.main_channel_depth_m", 2).has_value());
  EXPECT_EQ(sources.find("reach_state.main_channel_depth_m", 2)->file, "rch2b.rte");
  EXPECT_EQ(sources.find("reach_state.main_channel_depth_m", 2)->line, 4);
  // Same field, other entity, and then other field, same entity: both parts of the key must match.
  EXPECT_FALSE(sources.find("reach_state.main_channel_depth_m", 1).has_value());
  EXPECT_FALSE(sources.find("channel_geometry.width_m", 2).has_value());
  EXPECT_EQ(sources.source_of("channel_geometry.width_m", 2).file, "file.cio");
  EXPECT_EQ(sources.source_of("channel_geometry.width_m", 2).line, 0);
}

TEST(InputSources, SourcesOfSlotsOfAnHru) {
  InputSources sources;
  // The slot comes before the HRU in the arguments: this is slot 3 of HRU 2. The misses below pair
  // a slot and an HRU that were each recorded, but not together, and then try an HRU with no
  // records.
  sources.record(operation_line_source, 3, 2, "hru2.mgt", 33);
  sources.record(operation_line_source, 1, 5, "hru5.mgt", 31);
  sources.record(operation_line_source, 2, 2, "hru2.mgt", 32);
  EXPECT_EQ(sources.source_of(operation_line_source, 3, 2).file, "hru2.mgt");
  EXPECT_EQ(sources.source_of(operation_line_source, 3, 2).line, 33);
  EXPECT_EQ(sources.source_of(operation_line_source, 2, 2).line, 32);
  EXPECT_EQ(sources.source_of(operation_line_source, 1, 5).file, "hru5.mgt");
  EXPECT_FALSE(sources.find(operation_line_source, 1, 2).has_value());
  EXPECT_FALSE(sources.find(operation_line_source, 3, 5).has_value());
  EXPECT_FALSE(sources.find(operation_line_source, 3, 9).has_value());
}

// Recorded out of order, the sources stay found by their own keys: a later
// record of a key replaces its source, one of a new key before others is
// put in its place.
TEST(InputSources, RecordsInAnyOrderAreFoundByTheirKey) {
  InputSources sources;
  struct Record {
    std::int64_t k, h;
    long line;
  };
  const Record records[] = {{5, 3, 1}, {2, 3, 2}, {9, 1, 3}, {1, 7, 4}, {2, 3, 5}, {3, 3, 6},
                            {1, 0, 7}, {5, 3, 8}};
  for (const Record& r : records) sources.record(operation_line_source, r.k, r.h, "ops", r.line);
  struct Case {
    std::int64_t k, h;
    long line;  // 0: none recorded
  };
  // The misses sit next to real keys: slot 4 falls between the recorded slots 3 and 5 of HRU 3,
  // and slot 9 exists for HRU 1 but not for HRU 3.
  const Case cases[] = {{5, 3, 8}, {2, 3, 5}, {3, 3, 6}, {9, 1, 3}, {1, 7, 4},
                        {1, 0, 7}, {4, 3, 0}, {9, 3, 0}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    const auto found = sources.find(operation_line_source, c.k, c.h);
    EXPECT_EQ(found ? found->line : 0, c.line) << "slot " << c.k << " of HRU " << c.h;
  }
}

// The measured-weather name lines are recorded by unit, 10,000,001 and up
// for precipitation and 20,000,001 and up for temperature: 36 entries hold
// a few hundred bytes, not a table as long as the largest unit.
TEST(InputSources, TheRecordedSourcesFollowTheEntriesNotTheIndices) {
  InputSources sources;
  for (std::int64_t slot = 1; slot <= 18; ++slot) {
    sources.record(weather_file_name_source, 10'000'000 + slot, "file.cio", 10 + slot);
    sources.record(weather_file_name_source, 20'000'000 + slot, "file.cio", 40 + slot);
  }
  // The bound is 36 * 64 = 2304 bytes, an allowance of 64 per entry. Storage indexed by unit would
  // need room for twenty million positions.
  EXPECT_LT(sources.held_bytes(), 36u * 64u);
  EXPECT_EQ(sources.source_of(weather_file_name_source, 20'000'018).line, 58);
  EXPECT_EQ(sources.source_of(weather_file_name_source, 10'000'001).line, 11);
  // Unit 15,000,000 lies in the gap between the two ranges and must not resolve to a neighbour.
  EXPECT_FALSE(sources.find(weather_file_name_source, 15'000'000).has_value());
}

TEST(InputSources, RefusalAtTheRecordedSource) {
  InputSources sources;
  sources.record("hru_state.CN2", 3, "hru3.mgt", 11);
  try {
    sources.refuse("hru_state.CN2", 3, "curve number too high");
    // Reached if refuse returns, so the test also demands that it throws.
    FAIL();
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "hru3.mgt");
    EXPECT_EQ(e.line(), 11);
    EXPECT_EQ(e.what_expected(), "curve number too high");
  }
}

TEST(InputSources, DimensionKeepsTheFirstLineOfItsLargestValue) {
  InputSources sources;
  sources.record_dimension(&model_dimensions::hydrograph_slot_dim, "storage locations", 3,
                           "fig.fig", 2);
  sources.record_dimension(&model_dimensions::hydrograph_slot_dim, "storage locations", 9,
                           "fig.fig", 4);
  sources.record_dimension(&model_dimensions::hydrograph_slot_dim, "storage locations", 9,
                           "fig.fig", 6);
  sources.record_dimension(&model_dimensions::hydrograph_slot_dim, "storage locations", 5,
                           "fig.fig", 8);
  sources.record_dimension(&model_dimensions::hru_dim, "HRUs", 1, "sub1.sub", 53);
  // Four records of one dimension make one entry, identified by the member pointer, and the HRU
  // record makes the second.
  ASSERT_EQ(sources.dimension_sources().size(), 2u);
  const InputSources::DimensionSource& slots = sources.dimension_sources()[0];
  // The reference points into the register, so its values are read before clear() empties the
  // list.
  EXPECT_EQ(slots.value, 9);
  EXPECT_EQ(slots.where.line, 4);
  sources.clear();
  EXPECT_TRUE(sources.dimension_sources().empty());
}

}  // namespace
}  // namespace velk
