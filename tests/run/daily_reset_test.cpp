/*
 * Checks what the daily reset changes in the model state and what it leaves alone. Numeric tables
 * are filled with a marker value, the reset runs once, and the tables are then compared in two
 * passes: first by name against the three lists below, then by the lifecycle that each field
 * declares. The lists and the declared lifecycles have to agree, because a table listed as cleared
 * but not declared daily would be expected to hold both 0 and 7. A few scalars are set and checked
 * by hand.
 */
#include "run/daily_reset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/record_field_checks.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::all_elements_equal;
using testing::fill_field;
using testing::small_state;

// A numeric table (the scalars of the day are checked by name below).
bool is_numeric(FieldBase* f) {
  // Used both for filling and for the carry-over pass, so that pass never expects the marker in a
  // field that was not given it. Text fields cannot hold the number, and scalars keep the values
  // the state was built with.
  return !f->is_scalar() && f->kind() != ElementKind::text;
}

// The values of the day that the reset clears, group by group.
const std::set<std::string> cleared = {
    // HRU weather of the day.
    "hru_state.PRECIP", "hru_state.TMP_MX", "hru_state.TMP_MN", "hru_state.TMP_AV",
    "hru_state.SOLAR", "hru_state.max_solar_radiation_mj_m2", "hru_state.relative_humidity",
    "hru_state.wind_speed_m_s", "hru_state.day_length_h", "hru_elevation_band.precip_mm",
    "hru_elevation_band.tmean_c", "hru_elevation_band.tmax_c", "hru_elevation_band.tmin_c",
    "hru_substep.precip_mm", "hru_substep.radiation_fraction",
    // HRU water of the day.
    "hru_state.SURQ_GEN", "hru_state.LATQGEN", "hru_state.PERC", "hru_state.WYLD",
    "hru_state.SW_INIT", "hru_state.DAILYCN", "hru_state.water_use_aquifer_addition_mm",
    "hru_state.irrigation_type_today", "hru_layer_state.lateral_flow_mm",
    "hru_layer_state.percolation_mm",
    // HRU nutrients, sediment and runoff quality.
    "hru_state.NSURQ", "hru_state.NLATQ", "hru_state.NO3L", "hru_state.NO3GW", "hru_state.TNO3",
    "hru_state.SOLP", "hru_state.P_GW", "hru_state.tile_soluble_p_kg_ha", "hru_state.ORGN",
    "hru_state.ORGP", "hru_state.sediment_active_mineral_p_kg_ha",
    "hru_state.sediment_stable_mineral_p_kg_ha", "hru_state.NUP", "hru_state.PUP", "hru_state.NIT",
    "hru_state.VOL", "hru_state.sediment_yield_t", "hru_state.sediment_yield_sand_t",
    "hru_state.sediment_yield_silt_t", "hru_state.sediment_yield_clay_t",
    "hru_state.sediment_yield_small_aggregate_t", "hru_state.sediment_yield_large_aggregate_t",
    "hru_state.runoff_cbod_mg_l", "hru_state.runoff_chla_ug_l",
    "hru_state.runoff_dissolved_oxygen_mg_l",
    // HRU carbon.
    "hru_state.sedc", "hru_state.surfq_c", "hru_state.latc", "hru_state.percc", "hru_state.foc",
    "hru_state.NPPC", "hru_state.rsdc", "hru_state.grainc", "hru_state.stoverc", "hru_state.emitc",
    "hru_state.rspc",
    // HRU pesticide losses.
    "hru_pesticide_state.dissolved_runoff_loss", "hru_pesticide_state.sorbed_runoff_loss",
    "hru_pesticide_state.daily_output",
    // Urban and storm-water work values.
    "hru_work.impervious_runoff_by_step_mm", "hru_work.washoff_solids_by_step",
    "hru_urban_bmp.retained_water",
    // Subbasin sums of the day.
    "subbasin_state.precip_mm", "subbasin_state.liquid_precip_mm", "subbasin_state.snowmelt_mm",
    "subbasin_state.snow_water_mm", "subbasin_state.pet_mm", "subbasin_state.et_mm",
    "subbasin_state.soil_water_mm", "subbasin_state.field_capacity_water_mm",
    "subbasin_state.surface_runoff_generated_mm", "subbasin_state.surface_runoff_mm",
    "subbasin_state.lateral_flow_mm", "subbasin_state.tile_flow_mm",
    "subbasin_state.percolation_mm", "subbasin_state.groundwater_flow_mm",
    "subbasin_state.deep_aquifer_flow_mm", "subbasin_state.transmission_loss_mm",
    "subbasin_state.water_yield_mm", "subbasin_state.si_mm", "subbasin_state.ir_mm",
    "subbasin_state.water_temperature_c", "subbasin_state.sediment_yield_t",
    "subbasin_state.sediment_class_1_t", "subbasin_state.sediment_class_2_t",
    "subbasin_state.sediment_class_3_t", "subbasin_state.sediment_class_4_t",
    "subbasin_state.sediment_class_5_t", "subbasin_state.usle_factor_product",
    "subbasin_state.organic_n_kg_ha", "subbasin_state.organic_p_kg_ha",
    "subbasin_state.surface_runoff_no3_kg_ha", "subbasin_state.lateral_flow_no3_kg_ha",
    "subbasin_state.groundwater_no3_kg_ha", "subbasin_state.tile_no3_kg_ha",
    "subbasin_state.soluble_p_kg_ha", "subbasin_state.groundwater_soluble_p_kg_ha",
    "subbasin_state.tile_soluble_p_kg_ha", "subbasin_state.tile_soluble_p_sum_kg_ha",
    "subbasin_state.sediment_mineral_p_a_kg_ha", "subbasin_state.sediment_mineral_p_b_kg_ha",
    "subbasin_state.top_layer_mineral_p_a", "subbasin_state.top_layer_mineral_p_b",
    "subbasin_state.top_layer_organic_n", "subbasin_state.top_layer_organic_p",
    "subbasin_state.top_layer_bulk_density", "subbasin_state.bacteria_persistent",
    "subbasin_state.bacteria_less_persistent", "subbasin_state.cbod_load",
    "subbasin_state.chlorophyll_a_load", "subbasin_state.dissolved_oxygen_load",
    "subbasin_state.routed_pesticide_soluble", "subbasin_state.routed_pesticide_sorbed",
    "subbasin_state.surface_pesticide", "subbasin_state.salt_load",
    // Sub-daily subbasin sums (the outflow table holds the step water temperature).
    "subbasin_substep.precip_mm", "subbasin_substep.air_temp_c", "subbasin_substep.runoff",
    "subbasin_substep.sediment", "subbasin_substep.outflow", "subbasin_substep.bmp_runoff",
    "subbasin_substep.bmp_sediment",
    // Reach and watershed vectors of the day.
    "reach_output_sums.daily", "reach_output_sums.step_values", "watershed_sums.daily",
    "watershed_sums.pesticide_daily"};

// Plant stress factors start each day without stress.
const std::set<std::string> set_to_one = {"hru_state.aeration_stress_factor",
                                          "hru_state.n_stress_factor", "hru_state.p_stress_factor",
                                          "hru_state.temperature_stress_factor"};

// Stores and pools that carry over from day to day.
const std::set<std::string> carried = {"hru_layer_state.sol_no3",
                                       "hru_layer_state.nh4_kg_ha",
                                       "hru_layer_state.solution_p",
                                       "hru_state.SNO",
                                       "hru_state.pothole_surface_area_ha",
                                       "hru_state.sol_sw",
                                       "hru_state.water_stress_factor",
                                       "hru_state.next_operation",
                                       "hru_state.tree_age",
                                       "hru_state.sumno3",
                                       "hru_state.random_seeds",
                                       "hru_state.runoff_lag_store",
                                       "subbasin_state.co2_ppm",
                                       "subbasin_substep.dry_hours",
                                       "hydrograph_store.step_flow_ring",
                                       "simulation_clock.printed_days_in_month",
                                       "subbasin_state.rain_nh4_mg_l_today"};

TEST(DailyReset, ClearsTheDayAndKeepsTheStores) {
  // More than one HRU, subbasin and step, so that a reset which handles only the first element of
  // a table leaves a 7 behind and fails.
  auto s = small_state({.hrus = 3, .subbasins = 2, .steps_per_day = 2});
  for (FieldBase* f : s->all_fields()) {
    if (is_numeric(f)) {
      // The marker must differ from both 0 and 1. Then a cleared table, a table set to one and an
      // untouched table can be told apart after the reset.
      fill_field(f, 7);
    }
  }
  // The two months differ so that the handover shows: the reset must copy 5 over the 4. With equal
  // values the check at the end would pass even if nothing was copied.
  s->simulation_clock.month = 5;
  s->simulation_clock.previous_month = 4;
  // Scalars are skipped by the fill, so this one needs its own nonzero value for its clearing to
  // be seen.
  s->watershed_daily.pet_from_file = 3;

  reset_daily_variables(*s);

  for (const std::set<std::string>* names : {&cleared, &set_to_one, &carried}) {
    // The list is recognised by its address, not its content: cleared expects 0, set_to_one
    // expects 1, and what remains expects the marker 7. A fourth list added to the loop would also
    // be checked against 7 unless it gets a branch here, and a change of the marker has to be made
    // here too.
    const double expected = names == &cleared ? 0 : names == &set_to_one ? 1 : 7;
    for (const std::string& name : *names) {
      // Fields are looked up by their full name as text, so renaming a field is not noticed by the
      // compiler but only when this test runs.
      const FieldBase* f = s->find_field(name);
      // An assertion that ends the test, since the comparison below needs a real field. The
      // comparison itself only records a failure, so one run reports all tables with wrong values.
      ASSERT_NE(f, nullptr) << name << " is not declared";
      EXPECT_TRUE(all_elements_equal(f, expected)) << name << " should be " << expected;
    }
  }
  // Every numeric table not declared daily keeps its value.
  for (FieldBase* f : s->all_fields()) {
    // Daily tables are passed over because the reset may change them. Their expected values come
    // only from the lists above, so a new daily table has to be named there to be checked. A
    // carried table that is not daily is simply checked twice.
    if (!is_numeric(f) || f->lifecycle() == Lifecycle::daily) continue;
    // Catches a reset that reaches too far: a table cleared by mistake shows up here even if
    // nobody put it in the carried list.
    EXPECT_TRUE(all_elements_equal(f, 7)) << f->full_name() << " should carry over";
  }
  EXPECT_EQ(s->watershed_daily.pet_from_file, 0);
  // Yesterday's month is now the current month, 5, in place of the 4 set before the reset.
  EXPECT_EQ(s->simulation_clock.previous_month, 5);
  // The reset reads the month but does not advance it.
  EXPECT_EQ(s->simulation_clock.month, 5);
}

}  // namespace
}  // namespace velk
