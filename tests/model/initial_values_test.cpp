/*
 * Checks what a model state holds once its tables are allocated and before any input is read.
 * Three tests take a ready state from small_state() and look at tables, by registered name or
 * directly, and at scalars. The last one plays the caller itself: it sets dimensions and run
 * scalars on a new ModelState, calls allocate_model_arrays, and then tells apart what is cleared,
 * what returns to a start value and what survives. Each test builds its own state, so none depends
 * on another having run.
 */
#include "model/sizing/initial_values.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/record_field_checks.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::all_elements_equal;
using testing::small_state;

// Every table that starts at something other than 0, with that value in every
// element.
TEST(InitialValues, TablesThatStartAtAValueOtherThanZero) {
  // The name is the record and the field joined by a dot, the form find_field looks up. The value
  // is held as double, so integer tables are listed with whole numbers.
  struct Case {
    const char* field;
    double value;
  };
  // Values such as 0.10000000149011612 and 8.050000190734863 are 0.1 and 8.05 rounded to single
  // precision and then widened. Writing the short decimal here would give a different double and
  // fail an exact comparison.
  const Case cases[] = {
      {"hru_state.lagged_nitrate_concentration", 0.10000000149011612},
      {"hru_state.WTAB_CLI", 0.800000011920929},
      {"hru_state.random_roughness_mm", 20},
      {"hru_state.auto_fert_n_stress_trigger", -1},
      {"hru_state.irrigation_efficiency", 1},
      {"hru_state.water_stress_factor", 1},
      {"hru_state.pothole_seepage_conductivity_mm_h", -1},
      {"hru_state.harvest_count", 1},
      {"hru_state.tillage_count", 1},
      {"hru_state.wet_dry_state", 1},
      {"hru_state.next_operation", 1},
      {"hru_state.next_practice", 1},
      {"hru_state.pothole_impound_flag", 1},
      {"hru_state.practice_runoff_factor", 1},
      {"hru_state.practice_sediment_factor", 1},
      {"hru_state.practice_particulate_p_factor", 1},
      {"hru_state.practice_soluble_p_factor", 1},
      {"hru_state.practice_organic_n_factor", 1},
      {"hru_state.practice_nitrate_factor", 1},
      {"hru_state.practice_bacteria_factor", 1},
      {"hru_state.practice_subsurface_flow_factor", 1},
      {"hru_state.practice_subsurface_sediment_factor", 1},
      {"hru_state.practice_subsurface_organic_p_factor", 1},
      {"hru_state.practice_groundwater_soluble_p_factor", 1},
      {"hru_state.practice_subsurface_organic_n_factor", 1},
      {"hru_state.practice_subsurface_nitrate_factor", 1},
      {"hru_state.practice_tile_nitrate_factor", 1},
      {"hru_planting.plant_number", 1},
      {"hru_soil_temperature_node.vsol_tmp", 8.050000190734863},
      {"subbasin_state.humidity_is_fraction", 1},
      {"subbasin_state.urban_load_region", 1},
      {"subbasin_state.max_lag_steps", 1},
      {"subbasin_month.precip_amount_factor", 1},
      {"subbasin_substep.dry_hours", 100},
      {"subbasin_bmp.sedfil_filter_porosity", 0.4000000059604645},
      // The discharge multiplier of each staged outlet.
      {"reach_storage_structure.stage_discharge_coef", 1},
      {"routing_command.flag_3", 1},
      {"weather_gage.precip_file_unread", 1},
      {"weather_gage.temp_file_unread", 1},
      {"point_source_record.daily_first_read", 1},
      {"point_source_record.subdaily_first_read", 1},
      {"point_source_record.dated_first_read", 1},
  };
  auto s = small_state();
  for (const Case& c : cases) {
    const FieldBase* f = s->find_field(c.field);
    // A wrong name ends the test here, because the next checks dereference the pointer.
    ASSERT_NE(f, nullptr) << c.field;
    // A table without elements has nothing that could show its start value, so small_state() must
    // give every listed table a nonzero size.
    EXPECT_GT(f->element_count(), 0u) << c.field;
    EXPECT_TRUE(all_elements_equal(f, c.value)) << c.field << " should start at " << c.value;
  }
  // Equal addresses show that the two names are one table, so a write through either is seen
  // through the other and the start value needs setting once.
  EXPECT_EQ(&s->reach_storage_structure.outlet_discharge_factor,
            &s->reach_storage_structure.stage_discharge_coef);
  // The stress factors of the day start at 1 only with the first daily reset.
  EXPECT_TRUE(all_elements_equal(s->find_field("hru_state.n_stress_factor"), 0));
}

TEST(InitialValues, SoilHeatGridAndMonthTables) {
  auto s = small_state();
  const std::array<double, 20> depth{1,  2,  3,  4,  6,  8,  12,  16,  20,  24,
                                     29, 34, 40, 47, 60, 75, 100, 200, 500, 1000};
  const std::array<double, 20> width{1, 1, 1, 1, 2,  2,  4,  4,   4,   4,
                                     5, 5, 6, 7, 13, 15, 25, 100, 300, 500};
  const soil_heat_grid& grid = s->soil_heat_grid;
  // The node loop below reads boundaries 2 to 21, which leaves the surface boundary to be checked
  // by itself.
  EXPECT_EQ(grid.node_boundary(1), 0);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(grid.node_depth(j), depth[j - 1]) << j;
    EXPECT_EQ(grid.node_width(j), width[j - 1]) << j;
    EXPECT_EQ(grid.node_boundary(j + 1), depth[j - 1]) << j;
  }
  const simulation_clock& clock = s->simulation_clock;
  // Entry m is the number of days before month m, and entry 13 is the length of the year. The
  // tables part at entry 3: 31 + 29 = 60 in a leap year and 31 + 28 = 59 in a common one.
  const std::array<int, 13> leap{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
  const std::array<int, 13> common{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  for (int m = 1; m <= 13; ++m) {
    // Until the first simulated year the current table is the leap-year one.
    EXPECT_EQ(clock.month_start_days(m), leap[m - 1]) << m;
    EXPECT_EQ(clock.month_start_days_leap(m), leap[m - 1]) << m;
    EXPECT_EQ(clock.month_start_days_common(m), common[m - 1]) << m;
  }
  // The four ring slots start as the identity, slot k holding k.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(clock.step_ring_day_slots(k), k);
}

TEST(InitialValues, ScalarsOfTheWatershedRecords) {
  auto s = small_state();
  const freeze_thaw_parameters& frost = s->freeze_thaw_parameters;
  EXPECT_EQ(frost.bottom_boundary_temp, 8.050000190734863);
  EXPECT_EQ(frost.solver_step_scale, 1.0);
  // The new weight is 0.6 in single precision and the old weight is 1 minus it, so the two add up
  // to exactly 1. The old weight is therefore not 0.4 in single precision, which would be
  // 0.4000000059604645.
  EXPECT_EQ(frost.new_step_weight, 0.6000000238418579);
  EXPECT_EQ(frost.old_step_weight, 0.3999999761581421);
  EXPECT_EQ(s->basin_parameters.dormancy_threshold_hours, -1.0);
  EXPECT_EQ(s->basin_parameters.unit_hydrograph_type, 1);
  EXPECT_EQ(s->basin_parameters.gamma_uh_alpha, 1.0);
  EXPECT_EQ(s->simulation_clock.next_land_use_update, 1);
  EXPECT_EQ(s->simulation_clock.deposition_start_pending, 1);
  // Two names for one flag: clearing it under one name clears it under the other.
  EXPECT_EQ(&s->simulation_clock.deposition_start_pending,
            &s->simulation_clock.deposition_search_pending);
  const weather_file_state& w = s->weather_file_state;
  // Comparing the four flags as one array reports them together when one differs. The doubled
  // parentheses keep the commas of the braces from splitting the macro arguments.
  EXPECT_EQ((std::array<int, 4>{w.solar_first_read, w.humidity_first_read, w.wind_first_read,
                                w.pet_first_read}),
            (std::array<int, 4>{1, 1, 1, 1}));
  EXPECT_EQ(s->model_dimensions.planting_dim, 1);
  EXPECT_EQ(s->model_dimensions.pesticides_in_use, 1);
  EXPECT_TRUE(s->run_control.title.is_blank());
  EXPECT_TRUE(s->run_control.septic_db_file_name.is_blank());
}

// Dimensions serve twice: as extents while the tables are made, and afterwards as run counts that
// input raises again. The allocation must therefore use them before it resets them.
TEST(InitialValues, RunScalarsLeftByTheSizingPassAreClearedButTheStepLength) {
  auto s = std::make_unique<ModelState>();
  model_dimensions& dims = s->model_dimensions;
  // Each value set from here on differs from what the call should leave, apart from hru_dim,
  // subbasin_dim and the step length, so an untouched member would show.
  dims.hru_dim = 4;
  dims.subbasin_dim = 2;
  dims.planting_dim = 3;
  dims.mgt_record_dim = 5;
  dims.pesticides_in_use = 2;
  dims.steps_per_day = 24;
  dims.landscape_routing_flag = 1;
  s->run_control.time_step_hours = 1;
  s->run_control.title.assign("Watershed title from the sizing pass");
  s->run_control.precip_gage_total = 12;
  s->run_control.septic_db_file_name.assign("septwq.dat");
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  allocate_model_arrays(*s);

  // The step length was 1 before the call and still is, unlike the other run_control members set
  // above.
  EXPECT_EQ(s->run_control.time_step_hours, 1);
  EXPECT_TRUE(s->run_control.title.is_blank());
  EXPECT_EQ(s->run_control.precip_gage_total, 0);
  EXPECT_TRUE(s->run_control.septic_db_file_name.is_blank());
  EXPECT_EQ(s->basin_parameters.rainfall_runoff_routing_option, 0);
  // The counts drop, the extents made from them stay.
  EXPECT_EQ(dims.planting_dim, 1);
  EXPECT_EQ(dims.steps_per_day, 0);
  EXPECT_EQ(dims.landscape_routing_flag, 0);
  EXPECT_EQ(dims.mgt_record_dim, 1);
  EXPECT_EQ(dims.pesticides_in_use, 1);
  EXPECT_EQ(dims.hru_dim, 4);
  // The extents 3, 24 and 5 are the values the dimensions had before the call. Code that loops
  // over these tables afterwards must take the bound from the extent, as the counts now read 1, 0
  // and 1.
  EXPECT_EQ(s->hru_planting.plant_number.extent(0), 3);
  EXPECT_EQ(s->hru_substep.precip_mm.extent(1), 24);
  EXPECT_EQ(s->hru_operation.op_code.extent(0), 5);
}

}  // namespace
}  // namespace velk
