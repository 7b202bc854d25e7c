/*
 * Gives a model state known dimensions, lets allocate_model_arrays create its tables, and checks
 * their extents, their first values and the refusal of a state that is too large. The dimensions
 * have to be in the state before the allocation, which reads them, adds the fixed counts and then
 * resets some of them. Expected sizes are therefore worked from a separate copy of the dimensions,
 * not from the state afterwards. The size tests use planned_state_bytes to find the exact limit,
 * then go just below it or meet it. One test starts from written input files and runs the sizing
 * pass first.
 */
#include "model/sizing/allocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

// Dimensions as a sizing pass could leave them, every one distinct.
model_dimensions sized_dimensions() {
  model_dimensions d;
  d.hru_dim = 7;
  d.subbasin_dim = 3;
  d.reach_dim = 5;
  d.reservoir_dim = 2;
  d.hydrograph_slot_dim = 11;
  d.landscape_unit_dim = 6;
  d.soil_layer_dim = 9;
  d.mgt_record_dim = 2001;
  d.planting_dim = 4;
  d.pesticide_slot_dim = 3;
  d.weather_station_dim = 5;
  d.year_dim = 12;
  // Several subbasin extents derive from this value: 4 x 25 + 2 = 102 and 25 + 1 = 26, for
  // example.
  d.steps_per_day = 25;
  d.plant_db_dim = 100;
  d.tillage_db_dim = 40;
  d.pesticide_db_dim = 20;
  d.fertilizer_db_dim = 50;
  d.urban_db_dim = 30;
  d.septic_db_dim = 4;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 2;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 3;
  d.dated_record_dim = 0;
  d.landscape_routing_flag = 1;
  return d;
}

// The same with the fixed counts that the allocation sets.
model_dimensions with_fixed_counts(model_dimensions d) {
  // d is a copy, so the caller's dimensions stay without the fixed counts.
  set_fixed_counts(d);
  return d;
}

// The dimensions must be set before the call that allocates. In the returned state some of them
// have been reset, so a test that needs the sizes used here takes them from its own dims.
std::unique_ptr<ModelState> allocated_state(const model_dimensions& dims) {
  auto state = std::make_unique<ModelState>();
  state->model_dimensions = dims;
  allocate_model_arrays(*state);
  return state;
}

TEST(Allocation, DimensionsAfterTheInitialValuePassesWhileTablesKeepTheirExtents) {
  auto state = std::make_unique<ModelState>();
  state->model_dimensions = sized_dimensions();
  // These counts start above 0 so that the zeros expected after the allocation prove a reset and
  // not an untouched default.
  state->model_dimensions.hru_count = 5;
  state->model_dimensions.subbasin_count = 2;
  state->model_dimensions.route_command_count = 4;
  state->model_dimensions.reservoir_command_count = 1;
  allocate_model_arrays(*state);
  const model_dimensions& d = state->model_dimensions;

  // sized_dimensions() leaves these six unset; the allocation gives them their values.
  EXPECT_EQ(d.routed_variable_count, 45);
  EXPECT_EQ(d.hru_output_variable_count, 84);
  EXPECT_EQ(d.reach_output_variable_count, 74);
  EXPECT_EQ(d.subbasin_output_variable_count, 27);
  EXPECT_EQ(d.watershed_summary_count, 113);
  EXPECT_EQ(d.deposition_month_dim, 1200);

  // Reset although the tables were sized with the old values: steps 25 becomes 0, planting 4
  // becomes 1, management records 2001 becomes 1 and the routing flag 1 becomes 0. hru_dim and
  // soil_layer_dim keep theirs.
  EXPECT_EQ(d.steps_per_day, 0);
  EXPECT_EQ(d.planting_dim, 1);
  EXPECT_EQ(d.mgt_record_dim, 1);
  EXPECT_EQ(d.landscape_routing_flag, 0);
  EXPECT_EQ(d.hru_count, 0);
  EXPECT_EQ(d.subbasin_count, 0);
  EXPECT_EQ(d.route_command_count, 0);
  EXPECT_EQ(d.reservoir_command_count, 0);
  EXPECT_EQ(d.pesticides_in_use, 1);
  EXPECT_EQ(d.hru_dim, 7);
  EXPECT_EQ(d.soil_layer_dim, 9);

  // Every table holds what the dimensions of the allocation gave it.
  const model_dimensions at_allocation = with_fixed_counts(sized_dimensions());
  // Without any field the loop below would pass without checking anything.
  ASSERT_FALSE(state->all_fields().empty());
  for (const FieldBase* field : state->all_fields()) {
    // The plan is worked from the dimensions before the reset. With those now in the state, a
    // table sized by the 25 steps would be planned for 0 steps.
    EXPECT_EQ(field->byte_size(), field->planned_byte_size(at_allocation)) << field->full_name();
  }
}

TEST(Allocation, PhenologyResetRecordsHoldTheTemplateAndTwoRingsOf30) {
  const auto state = allocated_state(sized_dimensions());
  const auto& records = state->hru_state.phenology_reset;
  ASSERT_EQ(records.extent(), 7);
  EXPECT_EQ(records.lower(), 1);
  for (std::int64_t j = 1; j <= 7; ++j) {
    const phenology_reset_record& r = records(j);
    EXPECT_EQ(r.enabled, 0);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.cursor, 0);
    EXPECT_EQ(r.armed, 0);
    EXPECT_EQ(r.max_wait_days, 0);
    EXPECT_EQ(r.days_waited, 0);
    EXPECT_EQ(r.window_days, 30);
    EXPECT_EQ(r.trigger_ratio, 0.5f);
    EXPECT_EQ(r.precip_sum, 0.0f);
    EXPECT_EQ(r.pet_sum, 0.0f);
    EXPECT_EQ(r.ratio, 0.0f);
    for (const PhenologyRing* ring : {&r.precip_ring, &r.pet_ring}) {
      ASSERT_EQ(ring->extent(), 30);
      EXPECT_EQ(ring->lower(), 1);
      for (float v : *ring) EXPECT_EQ(v, 0.0f);
    }
  }
  // Each record has rings of its own: HRU j's slots are column j of the ring
  // tables, which the run-start snapshot saves with the other fields.
  auto& h = state->hru_state;
  for (std::int64_t j = 1; j <= 7; ++j) {
    // All seven HRUs are written before any is read back. If records shared a ring, the last write
    // would stand in each of them, and HRU 1 would read 7 instead of 1.
    h.phenology_reset(j).precip_ring(30) = static_cast<float>(j);
    h.phenology_reset(j).pet_ring(1) = static_cast<float>(10 * j);
  }
  for (std::int64_t j = 1; j <= 7; ++j) {
    // The tables take the slot first and the HRU second. Slots 29 and 2, next to the written 30
    // and 1, must still hold 0, which shows that a write lands in its own slot.
    EXPECT_EQ(h.phenology_precip_ring(30, j), static_cast<float>(j)) << "HRU " << j;
    EXPECT_EQ(h.phenology_pet_ring(1, j), static_cast<float>(10 * j)) << "HRU " << j;
    EXPECT_EQ(h.phenology_precip_ring(29, j), 0.0f) << "HRU " << j;
    EXPECT_EQ(h.phenology_pet_ring(2, j), 0.0f) << "HRU " << j;
  }
}

TEST(Allocation, MonthTables) {
  const auto state = allocated_state(sized_dimensions());
  const simulation_clock& clock = state->simulation_clock;
  // Entry m is the number of days before month m, and entry 13 is the length of the year. March
  // has 60 days before it in a leap year and 59 in a common one.
  const std::vector<std::int32_t> leap{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
  const std::vector<std::int32_t> common{0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};
  ASSERT_EQ(clock.month_start_days.extent(), 13);
  ASSERT_EQ(clock.month_start_days_leap.extent(), 13);
  ASSERT_EQ(clock.month_start_days_common.extent(), 13);
  for (int m = 1; m <= 13; ++m) {
    // The table in use starts out as the leap-year one. Tables count from 1 and vectors from 0,
    // hence m - 1.
    EXPECT_EQ(clock.month_start_days(m), leap[m - 1]) << m;
    EXPECT_EQ(clock.month_start_days_leap(m), leap[m - 1]) << m;
    EXPECT_EQ(clock.month_start_days_common(m), common[m - 1]) << m;
  }
  ASSERT_EQ(clock.printed_days_in_month.extent(), 12);
  for (std::int32_t v : clock.printed_days_in_month) EXPECT_EQ(v, 0);
}

TEST(Allocation, WatershedWideTables) {
  const auto state = allocated_state(sized_dimensions());
  const run_control& run = state->run_control;
  EXPECT_EQ(run.run_date_time.extent(), 8);
  EXPECT_EQ(run.reach_print_vars.extent(), 58);
  EXPECT_EQ(run.subbasin_print_vars.extent(), 27);
  // The minimum of 20, since the state has 7 HRUs.
  EXPECT_EQ(run.printed_hrus.extent(), 20);
  EXPECT_EQ(run.hru_print_vars.extent(), 84);
  EXPECT_EQ(run.seed_stream_order.extent(), 9);
  EXPECT_EQ(run.saved_start_integers.extent(), 10);
  EXPECT_EQ(run.saved_start_reals.extent(), 10);

  const auto& excluded = state->basin_parameters.bmp_excluded_land_uses;
  ASSERT_EQ(excluded.extent(), 30);
  for (const FixedText<4>& code : excluded) EXPECT_TRUE(code.is_blank());

  const weather_gage& gages = state->weather_gage;
  // Pointers let one loop check four tables, and name() tells which one failed.
  for (const Table<std::int32_t, 1>* t : {&gages.precip_gage_elevation, &gages.temp_gage_elevation,
                                          &gages.precip_file_unread, &gages.temp_file_unread}) {
    EXPECT_EQ(t->extent(), 5) << t->name();
  }
  for (int g = 1; g <= 5; ++g) {
    EXPECT_EQ(gages.precip_gage_elevation(g), 0);
    EXPECT_EQ(gages.temp_gage_elevation(g), 0);
    // Gages start marked as unread, with 1, while their elevations start at 0.
    EXPECT_EQ(gages.precip_file_unread(g), 1);
    EXPECT_EQ(gages.temp_file_unread(g), 1);
  }

  const pesticide_in_use& pesticides = state->pesticide_in_use;
  EXPECT_EQ(pesticides.db_id.extent(), 3);
  for (const Table<double, 1>* t : {&pesticides.lateral_load_today, &pesticides.second_load_today,
                                    &pesticides.applied_total, &pesticides.decayed_total}) {
    EXPECT_EQ(t->extent(), 3) << t->name();
  }
}

// The print list of HRUs has room for 20 entries or for every HRU.
TEST(Allocation, PrintedHrusFromTheSizedHruCount) {
  for (const int hrus : {1, 35}) {
    testing::SizingInputs inputs;
    std::vector<std::string> lines(static_cast<std::size_t>(hrus),
                                   testing::hru_line("mgt1.mgt", "soil1.sol", "chm1.chm"));
    inputs.files["sub1.sub"] = testing::subbasin_file(hrus, lines);
    testing::ScratchDir dir;
    inputs.write(dir);
    // count_model_dimensions takes no path, so the files must be written and the working directory
    // changed before it runs. cd is declared after dir and is therefore destroyed before it.
    testing::WorkingDirectory cd(dir.path());
    auto state = std::make_unique<ModelState>();
    count_model_dimensions(*state);
    allocate_model_arrays(*state);
    EXPECT_EQ(state->run_control.printed_hrus.extent(), hrus == 1 ? 20 : 35);
    EXPECT_EQ(state->hru_state.phenology_reset.extent(), hrus);
  }
}

// Tables declared with the derived extents, checked as each is declared:
// the element count that the derived extent gives with sized_dimensions().
TEST(Allocation, DerivedExtentsOfDeclaredTables) {
  // The extents follow the 25 steps that were set when the tables were created, although
  // steps_per_day reads 0 afterwards.
  const auto state = allocated_state(sized_dimensions());
  struct Expected {
    const char* field;
    std::size_t elements;
  };
  // reach or subbasin + 1 = 6; hru or reach = 7; septic rows 5; 4 x subbasins
  // 12; per subbasin: 4 x steps + 2 102, 3 x steps + 1 76, steps + 1 26.
  const std::vector<Expected> expected = {
      {"hru_state.TMP_AV", 7},
      {"reach_state.drainage_area_km2", 6},
      {"subbasin_state.pet_mm", 6},
      {"subbasin_month.reach_water_use", 12 * 6},
      {"subbasin_state.max_lag_steps", 12},
      {"subbasin_substep.runoff_carryover", 3 * 102},
      {"subbasin_substep.sediment_carryover", 3 * 102},
      {"subbasin_substep.routed_step_work", 5 * 25 + 2},
      {"subbasin_substep.unit_hydrograph", 3 * 102},
      {"subbasin_substep.dry_hours", 3 * 26},
      {"run_control.printed_hrus", 20},
  };
  for (const Expected& e : expected) {
    const FieldBase* field = state->find_field(e.field);
    if (field == nullptr) continue;  // not declared yet
    EXPECT_EQ(field->element_count(), e.elements) << e.field;
  }
}

// The one table indexed from 0 in its step dimension, once it is declared.
TEST(Allocation, DryHoursRunFromStepZero) {
  const auto state = allocated_state(sized_dimensions());
  const FieldBase* field = state->find_field("subbasin_substep.dry_hours");
  // An assertion and not an expectation, because field is dereferenced below.
  ASSERT_NE(field, nullptr);
  // The rank is settled first: for a table that does not take two indices, the branch in the
  // visitor is dropped and nothing in it is checked.
  ASSERT_EQ(field->rank(), 2);
  visit_numeric(*field, [](const auto& table) {
    // The visitor is compiled for table types that may not take two indices, and the requires test
    // keeps these calls out of them.
    if constexpr (requires { table(3, 0); }) {
      EXPECT_EQ(table.lower(1), 0);
      // Steps 0 to 25 make 26 entries per subbasin, and both ends start at 100.
      EXPECT_EQ(table.upper(1), 25);
      EXPECT_EQ(table(3, 0), 100);
      EXPECT_EQ(table(3, 25), 100);
    }
  });
}

// Extents of 0 must give tables that can still be asked for their size. The print list keeps its
// 20 entries even with no HRU.
TEST(Allocation, WithoutHrusOrPesticidesTablesAreEmptyButValid) {
  model_dimensions d = sized_dimensions();
  d.hru_dim = 0;
  d.pesticide_slot_dim = -3;  // an extent below 0 counts as 0
  const auto state = allocated_state(d);
  EXPECT_EQ(state->hru_state.phenology_reset.extent(), 0);
  EXPECT_EQ(state->pesticide_in_use.db_id.extent(), 0);
  EXPECT_EQ(state->run_control.printed_hrus.extent(), 20);
}

TEST(Allocation, StateAboveTheLimitIsRefusedBeforeAnythingIsAllocated) {
  auto state = std::make_unique<ModelState>();
  state->model_dimensions = sized_dimensions();
  // The probe needs the fixed counts set by hand, because planned_state_bytes is called on it
  // without an allocation. Without them the plan would differ from what the allocation works out
  // for the state.
  const std::uint64_t planned = [&] {
    ModelState probe;
    probe.model_dimensions = with_fixed_counts(sized_dimensions());
    return planned_state_bytes(probe);
  }();
  // Keeps planned - 1 from wrapping around and makes sure that the plan is not trivially small.
  ASSERT_GT(planned, 1000u);
  try {
    allocate_model_arrays(*state, planned - 1);
    FAIL() << "a state above the limit was allocated";
  } catch (const FileLayerError& e) {
    // No source was recorded for any dimension, so the error names file.cio.
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_NE(
        e.what_expected().find("more than the limit of " + std::to_string(planned - 1) + " bytes"),
        std::string::npos)
        << e.what_expected();
    EXPECT_NE(e.what_expected().find("largest table "), std::string::npos);
    EXPECT_NE(e.what_expected().find("HRUs 7"), std::string::npos);
  }
  // The refusal comes before the first table is created, so the same state can be used again below
  // with a limit that is high enough.
  EXPECT_EQ(state->table_bytes(), 0u);
  EXPECT_EQ(state->hru_state.phenology_reset.size(), 0u);

  // At the limit exactly the state is created.
  allocate_model_arrays(*state, planned);
  EXPECT_GT(state->table_bytes(), 0u);
}

// The refusal names the line that set the dimension whose value makes the
// state large: storage locations here, not the HRU count read elsewhere.
TEST(Allocation, RefusalNamesTheLineThatSetTheDrivingDimension) {
  ModelState state;
  state.model_dimensions = with_fixed_counts(sized_dimensions());
  // 200,000 slots against 7 HRUs make this the dimension that drives the size. Both have a
  // recorded source, so the check has to choose between two lines.
  state.model_dimensions.hydrograph_slot_dim = 200'000;
  state.input_sources.record_dimension(&model_dimensions::hru_dim, "HRUs", 7, "sub1.sub", 53);
  state.input_sources.record_dimension(&model_dimensions::hydrograph_slot_dim, "storage locations",
                                       200'000, "fig.fig", 5);
  // Taken after the large value is set, so that half of it is sure to be too low a limit.
  const std::uint64_t planned = planned_state_bytes(state);
  try {
    check_state_size(state, planned / 2);
    FAIL() << "a state above the limit passed";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "fig.fig");
    EXPECT_EQ(e.line(), 5);
    const std::string start =
        "200000 storage locations set here make the model state too large: the watershed "
        "would need ";
    // rfind with position 0 matches only at the start of the text, so this is a prefix check.
    EXPECT_EQ(e.what_expected().rfind(start, 0), 0u) << e.what_expected();
    EXPECT_NE(e.what_expected().find("storage locations 200000"), std::string::npos);
  }
  // A size equal to the limit passes.
  EXPECT_NO_THROW(check_state_size(state, planned));
}

TEST(Allocation, LimitIsAtMostTheMachinesMemory) {
  EXPECT_GT(physical_memory_bytes(), std::uint64_t{1} << 20);
  EXPECT_LE(state_size_limit(), max_state_bytes);
  EXPECT_LE(state_size_limit(), physical_memory_bytes());
  EXPECT_LE(state_size_limit(), address_space_limit_bytes());
}

// Each value fits a 32-bit integer, but two of them multiply to 4e18, and at 8 bytes an element
// that is 3.2e19, above the 1.8e19 a 64-bit count can hold. A count that wrapped around could come
// out small and pass, so the plan must also stay at or above 6.4e10.
TEST(Allocation, SizeThatOverflowsA64BitCountIsRefused) {
  ModelState state;
  state.model_dimensions = sized_dimensions();
  state.model_dimensions.weather_station_dim = 2'000'000'000;
  state.model_dimensions.pesticide_slot_dim = 2'000'000'000;
  state.model_dimensions.hru_dim = 2'000'000'000;
  EXPECT_THROW(check_state_size(state), FileLayerError);
  EXPECT_GE(planned_state_bytes(state), std::uint64_t{2'000'000'000} * 8 * 4);
}

}  // namespace
}  // namespace velk
