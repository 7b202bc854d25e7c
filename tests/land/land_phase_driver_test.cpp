// The land phase of a subbasin: the binding order of the processes of an
// HRU-day for several kinds of HRU, the conditions under which each process
// runs, and the driver's own steps between them.
#include "land/land_phase_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "land/land_phase_fixture.h"
#include "land/surface_runoff.h"
#include "model/state/model_state.h"
#include "run/routing_commands.h"
#include "support/small_state.h"

namespace velk {
namespace {

using Calls = std::vector<std::string>;

// The processes every HRU-day on land runs whatever it holds, in order, with
// the conditional ones that a default HRU meets (schedule not finished, no
// carbon model other than the static one, dynamic phosphorus sorption).
const Calls plain_hru_day = {
    "apply_scheduled_conservation_practices",
    "compute_daily_albedo",
    "simulate_soil_temperature_freeze_thaw",
    "compute_potential_evapotranspiration",
    "compute_actual_evapotranspiration",
    "update_phenology_reset",
    "simulate_hru_surface_hydrology",
    "run_due_management_operations",
    "percolate_soil_water",
    "update_climatic_water_table",
    "update_cover_and_grow_plant",
    "mineralize_nutrients_static_carbon",
    "nitrify_and_volatilize_ammonium",
    "cycle_mineral_phosphorus_dynamic_sorption",
    "balance_shallow_aquifer",
    "release_deep_aquifer_flow",
    "decay_soil_pesticides",
    "move_pesticide_in_soil_water",
    "add_atmospheric_nitrogen_deposition",
    "move_soil_nitrate",
    "move_soluble_phosphorus",
    "wash_off_and_decay_bacteria",
    "add_subsurface_flow_sediment_loads",
    "compute_groundwater_soluble_phosphorus",
    "balance_shallow_aquifer_nitrate",
    "lag_runoff_borne_loads",
    "lag_flow_components",
    "simulate_hru_wetland",
    "simulate_hru_pond_daily",
    "withdraw_hru_water_use",
    "compute_water_yield_quality",
    "accumulate_hru_daily_output",
    "accumulate_hru_into_subbasin_daily",
    "compute_water_temperature",
};

// Runs subbasin-days of the driver on the state s that the base fixture owns. A test sets fields
// of s, runs a subbasin, then reads the recorded process names in calls or the fields left behind.
// An entry in stand_ins, keyed by process name, takes the place of that process, so its effect on
// the day is known exactly.
class LandPhaseDriver : public testing::LandPhaseTest {
 protected:
  // One call is one land-phase day. The clock does not advance, so a test that loops over days
  // repeats the same date while the rest of the state carries over from call to call.
  void run_subbasin(std::int32_t n) {
    // Both command fields get the same number, so subbasin n is simulated whichever of the two the
    // driver reads.
    s.current_command.inum1 = n;
    s.current_command.ic = n;
    simulate_subbasin_land_phase(s);
  }

  // HRU 3 (alone in subbasin 2) with every conditional process switched on.
  void switch_everything_on() {
    hru_state& h = s.hru_state;
    const std::int32_t j = 3;
    // 20 mm is above the 2.54 mm from which rain washes pesticide off foliage, and rain above zero
    // is also one of the conditions of the erosion steps.
    h.PRECIP(j) = 20;
    h.TMP_AV(j) = 10;
    // Source 3 is one of the codes that lead to auto_irrigate_hru. The condition cases below show
    // that 4 does too and that 2 does not.
    h.irrsc(j) = 3;
    h.cont_fert_active(j) = 1;
    h.cont_pest_active(j) = 1;
    h.graze_active(j) = 1;
    // Growth alone is not enough for update_dormancy: the phenology reset must also stay off, as
    // it does here. The condition cases switch each of the two the other way.
    h.growing_flag(j) = 1;
    // Carbon model 2 brings its own cycling and erosion steps, and they replace the static
    // mineralization of a plain HRU-day.
    s.basin_parameters.carbon_model = 2;
    // Phosphorus model 1 selects the fixed sorption cycle in place of the dynamic one.
    s.basin_parameters.soil_p_model = 1;
    // The biozone step needs the status flag, a start year not after the calendar year (2000
    // against 2001) and a septic layer above 0 degrees (layer 2 at 5).
    h.septic_status(j) = 1;
    h.septic_start_year(j) = 2000;
    s.simulation_clock.calendar_year = 2001;
    h.septic_layer(j) = 2;
    s.hru_layer_state.temperature_c(2, j) = 5;
    h.SURQ_GEN(j) = 5;
    // The peak rate lives in the HRU-day record, which is cleared when the day of an HRU begins,
    // so it has to be set from inside the day. Replacing the surface step also keeps SURQ_GEN at
    // the 5 mm set above.
    stand_ins["simulate_hru_surface_hydrology"] = [this] { s.hru_day.peak_runoff_rate = 1; };
    h.sediment_yield_t(j) = 2;
    h.musle_factor(j) = 1;  // the erosion step yields sediment on this runoff day
    h.area_km2(j) = 1;
    h.urban_type(j) = 1;
    // Switch 1 selects the vegetative strip whatever its width. The reduction of the subsurface
    // loads also asks for a width above zero, hence the 5 m.
    h.filter_strip_switch(j) = 1;
    h.filter_strip_width_m(j) = 5;
    h.waterway_flag(j) = 1;
    h.pothole_fraction(j) = 0.1;
    // One cap is enough to start the capping step, because the driver compares the sum of the caps
    // with its small limit.
    h.max_nitrate_concentration_mg_l(j) = 10;
    s.freeze_thaw_parameters.csv_output = 1;
    // Output starts once the year index is above the number of skipped years: 2 is above 1, while
    // index 1 would still be a skipped year.
    s.simulation_clock.year_index = 2;
    s.run_control.skip_years = 1;
    // Print code 1 gives the daily rows of the HRU, the pothole and the subbasin. Code 3 would
    // leave out the subbasin row.
    s.run_control.print_frequency = 1;
  }
};

TEST_F(LandPhaseDriver, APlainSubbasinRunsEachHruThroughTheSameOrder) {
  run_subbasin(1);
  // Subbasin 1 holds HRUs 1 and 2, so the list is one basin pumping followed by the plain day
  // twice: 1 + 2 x 34 = 69 calls. The whole sequence is compared, so an extra, missing or swapped
  // process fails the test.
  Calls expected = {"pump_retention_irrigation_basins"};
  for (int hru = 1; hru <= 2; ++hru)
    expected.insert(expected.end(), plain_hru_day.begin(), plain_hru_day.end());
  EXPECT_EQ(calls, expected);
  // The HRU number ends one past the subbasin's last HRU.
  EXPECT_EQ(s.current_objects.hru, 3);
  // In subbasin 1 the counter within the subbasin and the HRU number coincide, so both are left at
  // 2 + 1 = 3.
  EXPECT_EQ(s.current_objects.subbasin_hru_counter, 3);
}

// The two practice factors of 0.5 would turn 100 into 50 and 8 into 4 if some step applied them.
// The values must reach the load lag unchanged. The second half follows 4 mm of irrigation runoff
// from the automatic irrigation into the surface runoff.
TEST_F(LandPhaseDriver, NoStepScalesTheLoadsByPracticeFactorsAndIrrigationRunoffJoinsTheDay) {
  hru_state& h = s.hru_state;
  h.TMP_AV(3) = 10;
  h.practice_bacteria_factor(3) = 0.5f;
  h.practice_sediment_factor(3) = 0.5f;
  // The day's bacteria and sediment reach the load lag as washed off.
  stand_ins["wash_off_and_decay_bacteria"] = [this] { s.hru_day.bactp_runoff = 100; };
  // This process comes directly before the nitrate balance pair and the load lag, late enough that
  // the erosion steps can no longer overwrite the 8 t.
  stand_ins["add_subsurface_flow_sediment_loads"] = [this] { s.hru_state.sediment_yield_t(3) = 8; };
  stand_ins["lag_runoff_borne_loads"] = [this] {
    EXPECT_EQ(s.hru_day.bactp_runoff, 100);
    EXPECT_EQ(s.hru_state.sediment_yield_t(3), 8);
  };
  h.irrsc(3) = 5;
  h.surface_runoff_lag_factor(3) = 1;
  // The day's automatic irrigation leaves 4 mm of runoff; the lag releases
  // all of it today.
  stand_ins["auto_irrigate_hru"] = [this] { s.hru_state.irrigation_runoff_mm(3) = 4; };
  // Percolation is the next process after the automatic irrigation, so it sees what the driver did
  // in between. The day starts with no surface runoff, which makes the total 0 + 4 = 4 mm, and the
  // irrigation runoff is back at 0 so that it cannot be added a second time.
  stand_ins["percolate_soil_water"] = [this] {
    EXPECT_DOUBLE_EQ(s.hru_state.SURQ_GEN(3), 4);
    EXPECT_DOUBLE_EQ(s.hru_day.surq_cnt_mm, 4);
    EXPECT_EQ(s.hru_state.irrigation_runoff_mm(3), 0);
  };
  run_subbasin(2);
  EXPECT_EQ(calls_between("balance_shallow_aquifer_nitrate", "lag_runoff_borne_loads"),
            (Calls{"balance_shallow_aquifer_nitrate", "lag_runoff_borne_loads"}));
  EXPECT_TRUE(called("percolate_soil_water"));
}

TEST_F(LandPhaseDriver, EveryConditionalProcessRunsInItsPlaceInADailyRun) {
  // The layer temperatures set for the septic system stay as set.
  stand_ins["simulate_soil_temperature_freeze_thaw"] = [] {};
  switch_everything_on();
  run_subbasin(2);
  const Calls expected = {
      "pump_retention_irrigation_basins",
      "apply_scheduled_conservation_practices",
      "compute_daily_albedo",
      "simulate_soil_temperature_freeze_thaw",
      "compute_potential_evapotranspiration",
      "compute_actual_evapotranspiration",
      "update_phenology_reset",
      "simulate_hru_surface_hydrology",
      "run_due_management_operations",
      "auto_irrigate_hru",
      "percolate_soil_water",
      "update_climatic_water_table",
      "apply_continuous_fertilizer",
      "apply_continuous_pesticide",
      "graze_daily",
      "update_cover_and_grow_plant",
      "update_dormancy",
      "cycle_soil_carbon_model2",
      "nitrify_and_volatilize_ammonium",
      "cycle_mineral_phosphorus_fixed_sorption",
      "simulate_septic_biozone",
      "balance_shallow_aquifer",
      "release_deep_aquifer_flow",
      "wash_off_foliar_pesticide",
      "decay_soil_pesticides",
      "move_pesticide_in_soil_water",
      "compute_sediment_enrichment_ratio",
      "erode_sorbed_pesticide",
      "erode_organic_matter_carbon_model2",
      "erode_sediment_phosphorus",
      "add_atmospheric_nitrogen_deposition",
      "move_soil_nitrate",
      "move_soluble_phosphorus",
      "wash_off_and_decay_bacteria",
      "compute_urban_runoff_loads",
      "add_subsurface_flow_sediment_loads",
      "compute_groundwater_soluble_phosphorus",
      "balance_shallow_aquifer_nitrate",
      "lag_runoff_borne_loads",
      "lag_flow_components",
      "apply_vegetative_filter_strip",
      "reduce_subsurface_loads_by_filter_strip",
      "route_runoff_through_grassed_waterway",
      "simulate_hru_wetland",
      "simulate_hru_pond_daily",
      "simulate_pothole",
      "cap_yield_concentrations",
      "withdraw_hru_water_use",
      "compute_water_yield_quality",
      "write_soil_temperature_csv",
      "accumulate_hru_daily_output",
      "accumulate_hru_into_subbasin_daily",
      "write_daily_hru_output",
      "write_daily_pothole_output",
      "compute_water_temperature",
      "write_daily_subbasin_output",
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(LandPhaseDriver, ASubdailyRunTakesTheStepFormsOfUrbanLoadsPondAndSummation) {
  switch_everything_on();
  // This one option swaps the urban loads and the pond for their step forms and adds the step
  // summation, routing and load distribution of the subbasin.
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  run_subbasin(2);
  EXPECT_TRUE(called("simulate_urban_buildup_washoff_subdaily"));
  EXPECT_FALSE(called("compute_urban_runoff_loads"));
  // The subdaily pond takes the exact place of the daily one, between the wetland and the pothole.
  EXPECT_EQ(calls_between("simulate_hru_wetland", "simulate_pothole"),
            (Calls{"simulate_hru_wetland", "simulate_hru_pond_subdaily", "simulate_pothole"}));
  // The daily sums into the subbasin remain in a subdaily run. The HRU's steps are summed after
  // its output rows, while routing and distribution wait until after the water temperature and
  // come before the subbasin row.
  EXPECT_EQ(calls_between("accumulate_hru_into_subbasin_daily", "write_daily_subbasin_output"),
            (Calls{"accumulate_hru_into_subbasin_daily", "write_daily_hru_output",
                   "write_daily_pothole_output", "accumulate_hru_steps_into_subbasin",
                   "compute_water_temperature", "route_subbasin_step_runoff",
                   "distribute_subbasin_loads_to_steps", "write_daily_subbasin_output"}));
}

// Open water takes a short path: it skips soil, plant and erosion processes but must still clear
// the day, reach the output sums and drop its irrigation at the end.
TEST_F(LandPhaseDriver, OpenWaterRunsOnlyEvaporationAndItsOutputSteps) {
  // The plant name decides. Land cover is the index into the plant records, so cover 1 of HRU 3
  // points at this name.
  s.plant_db_record.CPNM(1) = FixedText<4>("WATR");
  s.hru_state.land_cover(3) = 1;
  s.hru_state.IRR(3) = 7;
  s.freeze_thaw_parameters.csv_output = 1;
  s.simulation_clock.year_index = 1;
  // What the HRU before it left in the HRU-day does not reach its sums.
  s.hru_day.tvap_kg_ha = 3;
  s.hru_day.pond_lateral_inflow_mm = 4;
  run_subbasin(2);
  // The day's HRU rows are absent because this test sets no print code, while the soil-temperature
  // file has its own switch, set above.
  EXPECT_EQ(calls, (Calls{"pump_retention_irrigation_basins", "compute_water_surface_evaporation",
                          "write_soil_temperature_csv", "accumulate_hru_daily_output",
                          "accumulate_hru_into_subbasin_daily", "compute_water_temperature"}));
  // The 3 and 4 left over from before are gone, so the water path clears the HRU-day as the land
  // path does.
  EXPECT_EQ(s.hru_day.tvap_kg_ha, 0);
  EXPECT_EQ(s.hru_day.pond_lateral_inflow_mm, 0);
  // The 7 mm are dropped at the end of the day on this path too; left in place they would count
  // again tomorrow.
  EXPECT_EQ(s.hru_state.IRR(3), 0);
  EXPECT_EQ(s.hru_planting.plant_number(1, 3), 1);
}

// Plant records count from 1, so a cover of 0 names no plant. Record 1 holds the water name on
// purpose of the check: cover 0 must not be read as that record, and the call of percolation shows
// that the land path was taken.
TEST_F(LandPhaseDriver, ALandCoverOfZeroIsNeverOpenWater) {
  s.plant_db_record.CPNM(1) = FixedText<4>("WATR");
  run_subbasin(2);
  EXPECT_FALSE(called("compute_water_surface_evaporation"));
  EXPECT_TRUE(called("percolate_soil_water"));
}

TEST_F(LandPhaseDriver, ASubbasinWithoutHrusRunsOnlyTheBasinPumping) {
  s.subbasin_state.hru_count(2) = 0;
  run_subbasin(2);
  EXPECT_EQ(calls, (Calls{"pump_retention_irrigation_basins"}));
  // The HRU number is set to the subbasin's first HRU, 3, and stays there because no HRU is
  // stepped over. With its one HRU simulated it would end at 4.
  EXPECT_EQ(s.current_objects.hru, 3);
}

TEST_F(LandPhaseDriver, LandscapeUnitsRunAfterTheLastHru) {
  s.subbasin_state.landscape_routing_option(2) = 1;
  s.current_command.inum1 = 2;
  s.current_command.ic = 2;
  // The landscape units are reached through the subbasin command, which contains the land phase,
  // so this test calls the command and not run_subbasin.
  run_subbasin_command(s);
  // The assertion stops the test before the index below: with fewer than two calls, size() - 2
  // would wrap around to a huge unsigned number.
  ASSERT_GE(calls.size(), 2U);
  EXPECT_EQ(calls[calls.size() - 2], "compute_water_temperature");
  EXPECT_EQ(calls.back(), "run_landscape_unit_commands");
}

// One condition and its outcome: set changes the state, process names the step to look for, runs
// says whether it is expected, and what is printed on failure.
struct ConditionCase {
  const char* what;
  std::function<void(ModelState&)> set;
  const char* process;
  bool runs;
};

class ProcessConditions : public LandPhaseDriver,
                          public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ProcessConditions, DecideWhetherTheProcessRuns) {
  const ConditionCase& c = GetParam();
  // The erosion cases need a peak runoff rate, and replacing the surface step keeps the runoff a
  // case has set. Cases about other processes are not affected by it.
  stand_ins["simulate_hru_surface_hydrology"] = [this] { s.hru_day.peak_runoff_rate = 1; };
  // The layer temperatures set for the septic system stay as set.
  stand_ins["simulate_soil_temperature_freeze_thaw"] = [] {};
  s.hru_state.TMP_AV(3) = 10;
  // The case's own settings come last, so they win over the common ones above.
  c.set(s);
  run_subbasin(2);
  // Subbasin 2 has a single HRU, so a process that runs is counted exactly once; running it twice
  // fails as well.
  EXPECT_EQ(count(c.process), c.runs ? 1 : 0) << c.what;
}

void strip(ModelState& s, double strip_switch, double width) {
  s.hru_state.filter_strip_switch(3) = strip_switch;
  s.hru_state.filter_strip_width_m(3) = width;
}

// With the calendar at 2001, a start year of 2001 already counts as built and 2002 does not. The
// layer must be warmer than 0 degrees: 0.5 runs the biozone and exactly 0 counts as frozen.
void septic(ModelState& s, std::int32_t start_year, double layer_temperature) {
  s.hru_state.septic_status(3) = 1;
  s.hru_state.septic_layer(3) = 2;
  s.hru_state.septic_start_year(3) = start_year;
  s.simulation_clock.calendar_year = 2001;
  s.hru_layer_state.temperature_c(2, 3) = layer_temperature;
}

// Gives the erosion steps the sediment they need beside runoff and rain, so a case can take away
// one of the three and see the steps stop.
void runoff_day(ModelState& s, double surq_gen, double precip) {
  s.hru_state.SURQ_GEN(3) = surq_gen;
  s.hru_state.PRECIP(3) = precip;
  s.hru_state.sediment_yield_t(3) = 1;
}

// Spreads the value evenly over the five caps, so that they sum to it. At 2e-6 each cap is 4e-7,
// below the limit of 1e-6 on its own, yet the capping runs: the driver looks at the sum. A sum of
// 1e-6 does not pass.
void caps(ModelState& s, double value) {
  hru_state& h = s.hru_state;
  h.max_nitrate_concentration_mg_l(3) = value / 5;
  h.max_sediment_concentration_mg_l(3) = value / 5;
  h.max_soluble_p_concentration_mg_l(3) = value / 5;
  h.max_organic_n_concentration_mg_l(3) = value / 5;
  h.max_organic_p_concentration_mg_l(3) = value / 5;
}

// Cases often come in pairs on the two sides of a limit, such as 2.54 and 2.53 mm of rain. The
// process name must be spelled as it is recorded in calls, because an unknown name is counted 0
// times and so agrees with an expectation of false.
INSTANTIATE_TEST_SUITE_P(LandPhaseDriver, ProcessConditions,
                         ::testing::
                             Values(ConditionCase{"schedule finished",
                                                  [](ModelState& s) {
                                                    s.hru_state.schedule_done(3) = 1;
                                                  },
                                                  "run_due_management_operations", false},
                                    ConditionCase{"irrigation source 2",
                                                  [](ModelState& s) { s.hru_state.irrsc(3) = 2; },
                                                  "auto_irrigate_hru", false},
                                    ConditionCase{"irrigation source 4",
                                                  [](ModelState& s) { s.hru_state.irrsc(3) = 4; },
                                                  "auto_irrigate_hru", true},
                                    ConditionCase{"generic practice on sediment",
                                                  [](ModelState& s) {
                                                    s.hru_state.practice_sediment_factor(3) = 0.5f;
                                                  },
                                                  "apply_hru_bmp_reduction_factors", false},
                                    ConditionCase{
                                        "continuous fertilizer off",
                                        [](ModelState& s) { s.hru_state.cont_fert_active(3) = 2; },
                                        "apply_continuous_fertilizer", false},
                                    ConditionCase{"growing, phenology reset enabled",
                                                  [](ModelState& s) {
                                                    s.hru_state.growing_flag(3) = 1;
                                                    // Growth on its own would run the dormancy step; the
                                                    // enabled reset is what holds it back.
                                                    s.hru_state.phenology_reset(3).enabled = 1;
                                                  },
                                                  "update_dormancy", false},
                                    ConditionCase{
                                        "not growing",
                                        [](ModelState& s) { s.hru_state.growing_flag(3) = 0; },
                                        "update_dormancy", false},
                                    ConditionCase{
                                        "carbon model 1",
                                        [](ModelState& s) { s.basin_parameters.carbon_model = 1; },
                                        "cycle_soil_carbon_model1", true},
                                    ConditionCase{
                                        "carbon model 3",
                                        [](ModelState& s) { s.basin_parameters.carbon_model = 3; },
                                        "mineralize_nutrients_static_carbon", false},
                                    ConditionCase{"septic running",
                                                  [](ModelState& s) { septic(s, 2001, 0.5); },
                                                  "simulate_septic_biozone", true},
                                    ConditionCase{"septic not yet built",
                                                  [](ModelState& s) { septic(s, 2002, 0.5); },
                                                  "simulate_septic_biozone", false},
                                    ConditionCase{"septic layer frozen",
                                                  [](ModelState& s) { septic(s, 2001, 0); },
                                                  "simulate_septic_biozone", false},
                                    ConditionCase{
                                        "2.54 mm washes foliage",
                                        [](ModelState& s) { s.hru_state.PRECIP(3) = 2.54; },
                                        "wash_off_foliar_pesticide", true},
                                    ConditionCase{
                                        "2.53 mm does not",
                                        [](ModelState& s) { s.hru_state.PRECIP(3) = 2.53; },
                                        "wash_off_foliar_pesticide", false},
                                    ConditionCase{"runoff on a rain day",
                                                  [](ModelState& s) { runoff_day(s, 3, 10); },
                                                  "erode_sediment_phosphorus", true},
                                    ConditionCase{"runoff on a rain day, carbon model 1",
                                                  [](ModelState& s) {
                                                    runoff_day(s, 3, 10);
                                                    // The rain and runoff are the same as in the case
                                                    // before. The carbon model only selects which
                                                    // process erodes the organic nitrogen.
                                                    s.basin_parameters.carbon_model = 1;
                                                  },
                                                  "erode_organic_nitrogen_carbon_model1", true},
                                    ConditionCase{"no runoff",
                                                  [](ModelState& s) { runoff_day(s, 0, 10); },
                                                  "compute_sediment_enrichment_ratio", false},
                                    ConditionCase{"runoff without rain",
                                                  [](ModelState& s) { runoff_day(s, 3, 0); },
                                                  "compute_sediment_enrichment_ratio", false},
                                    ConditionCase{"runoff without sediment",
                                                  [](ModelState& s) {
                                                    runoff_day(s, 3, 10);
                                                    // Must follow runoff_day, which sets the yield to 1
                                                    // t. Rain and runoff remain, so the missing sediment
                                                    // alone stops the step.
                                                    s.hru_state.sediment_yield_t(3) = 0;
                                                  },
                                                  "erode_sorbed_pesticide", false},
                                    ConditionCase{"not urban", [](ModelState&) {},
                                                  "compute_urban_runoff_loads", false},
                                    ConditionCase{"negative strip switch",
                                                  [](ModelState& s) { strip(s, -1, 5); },
                                                  "reduce_subsurface_loads_by_filter_strip", false},
                                    ConditionCase{"strip switch 0, width 0",
                                                  [](ModelState& s) { strip(s, 0, 0); },
                                                  "apply_filter_strip_trapping", false},
                                    ConditionCase{"strip switch 0, width 5",
                                                  [](ModelState& s) { strip(s, 0, 5); },
                                                  "apply_filter_strip_trapping", true},
                                    ConditionCase{"strip switch 0, width 5, subsurface",
                                                  [](ModelState& s) { strip(s, 0, 5); },
                                                  "reduce_subsurface_loads_by_filter_strip", true},
                                    ConditionCase{"strip switch 1, width 0",
                                                  [](ModelState& s) { strip(s, 1, 0); },
                                                  "reduce_subsurface_loads_by_filter_strip", false},
                                    ConditionCase{"strip switch 1, width 0, strip",
                                                  [](ModelState& s) { strip(s, 1, 0); },
                                                  "apply_vegetative_filter_strip", true},
                                    ConditionCase{
                                        "waterway flag 2",
                                        [](ModelState& s) { s.hru_state.waterway_flag(3) = 2; },
                                        "route_runoff_through_grassed_waterway", false},
                                    ConditionCase{"no pothole", [](ModelState&) {},
                                                  "simulate_pothole", false},
                                    ConditionCase{"caps summing to 1e-6",
                                                  [](ModelState& s) { caps(s, 1e-6); },
                                                  "cap_yield_concentrations", false},
                                    ConditionCase{"caps summing to 2e-6",
                                                  [](ModelState& s) { caps(s, 2e-6); },
                                                  "cap_yield_concentrations", true},
                                    ConditionCase{"soil-temperature file in a skipped year",
                                                  [](ModelState& s) {
                                                    s.freeze_thaw_parameters.csv_output = 1;
                                                    s.simulation_clock.year_index = 1;
                                                    // Index 1 is not above 1 skipped year, so the file
                                                    // gets no row although its switch is on.
                                                    s.run_control.skip_years = 1;
                                                  },
                                                  "write_soil_temperature_csv", false},
                                    ConditionCase{"daily rows with print code 3",
                                                  [](ModelState& s) {
                                                    // HRU 3 has no pothole in this case, yet its pothole
                                                    // row is written: the row depends on the print code
                                                    // and the year, not on the pothole process.
                                                    s.run_control.print_frequency = 3;
                                                    s.simulation_clock.year_index = 1;
                                                  },
                                                  "write_daily_pothole_output", true},
                                    ConditionCase{"no subbasin row with print code 3",
                                                  [](ModelState& s) {
                                                    s.run_control.print_frequency = 3;
                                                    s.simulation_clock.year_index = 1;
                                                  },
                                                  "write_daily_subbasin_output", false}));

// The driver's own steps between the processes, seen on HRU 3 after its day
// (the HRU-day keeps the values of the last HRU simulated).

TEST_F(LandPhaseDriver, TheTillageEffectLastsThirtyDaysUnderCarbonModel2) {
  s.basin_parameters.carbon_model = 2;
  s.hru_state.tillage_effect_flag(3) = 1;
  std::vector<int> counter;
  for (int day = 0; day < 32; ++day) {
    run_subbasin(2);
    // Packs the flag and the counter into one number: 101 is day 1 with the flag on, 130 is day 30
    // with the flag still on, and 0 means that both are cleared.
    counter.push_back(s.hru_state.days_since_tillage(3) + 100 * s.hru_state.tillage_effect_flag(3));
  }
  EXPECT_EQ(counter[0], 101);
  EXPECT_EQ(counter[28], 129);
  EXPECT_EQ(counter[29], 130);
  EXPECT_EQ(counter[30], 0);  // the flag and the counter drop to 0
  EXPECT_EQ(counter[31], 0);

  // Under another carbon model the driver leaves the counter alone: it stays at 5 although the
  // flag is on.
  s.basin_parameters.carbon_model = 0;
  s.hru_state.tillage_effect_flag(3) = 1;
  s.hru_state.days_since_tillage(3) = 5;
  run_subbasin(2);
  EXPECT_EQ(s.hru_state.days_since_tillage(3), 5);
}

// The comparison includes equality: 1.5 against 1.5 is snow. The 12 mm join the 3 mm of snow on
// the ground, making 15, and leave no effective precipitation for infiltration that day.
TEST_F(LandPhaseDriver, AMeanTemperatureAtTheSnowfallTemperatureMakesASnowDay) {
  s.basin_parameters.snowfall_temp = 1.5;
  s.hru_state.TMP_AV(3) = 1.5;
  s.hru_state.PRECIP(3) = 12;
  s.hru_state.SNO(3) = 3;
  run_subbasin(2);
  EXPECT_EQ(s.hru_state.SNO(3), 15);
  EXPECT_EQ(s.hru_day.snofall_mm, 12);
  EXPECT_EQ(s.hru_day.effective_precip_mm, 0);
  EXPECT_EQ(s.hru_day.infiltration_mm, 0);
}

TEST_F(LandPhaseDriver, BaseHeatUnitsAccumulateOnlyWithAnnualHeatUnits) {
  s.hru_state.TMP_AV(3) = 10;
  s.subbasin_state.annual_heat_units(2) = 4000;
  s.hru_state.phubase(3) = 0.5;
  run_subbasin(2);
  // The day adds mean temperature over annual heat units, 10 / 4000 = 0.0025, giving 0.5025.
  EXPECT_DOUBLE_EQ(s.hru_state.phubase(3), 0.5 + 10.0 / 4000);
  // 0.01 mm is compared as the single-precision value: just above it adds.
  s.subbasin_state.annual_heat_units(2) = 0.01;
  run_subbasin(2);
  // The double 0.01 lies a little above the limit, so the day still adds 10 / 0.01 = 1000.
  EXPECT_DOUBLE_EQ(s.hru_state.phubase(3), 0.5 + 10.0 / 4000 + 10.0 / 0.01);
  // Widened to double, 0.01f is about 0.0099999998. At exactly this value the strict comparison
  // fails and nothing is added. The same limit keeps a subbasin with zero heat units out of the
  // division.
  s.subbasin_state.annual_heat_units(2) = static_cast<double>(0.01f);
  const double before = s.hru_state.phubase(3);
  run_subbasin(2);
  EXPECT_EQ(s.hru_state.phubase(3), before);
}

TEST_F(LandPhaseDriver, InfiltrationIsWhatNeitherRunoffNorTheUrbanDevicesTook) {
  // The surface step leaves the runoff set here.
  stand_ins["simulate_hru_surface_hydrology"] = [] {};
  s.hru_state.PRECIP(3) = 10;
  s.hru_state.SURQ_GEN(3) = 3;
  // 40 m3 and 60 m3 over 100 ha are 0.04 and 0.06 mm.
  s.hru_urban_bmp.captured_volume(3, 1) = 40;
  s.hru_urban_bmp.captured_volume(3, 4) = 60;
  run_subbasin(2);
  // The field changes its unit in place, from m3 to mm. One mm over 100 ha is 1000 m3, so 40 m3
  // become 0.04 mm.
  EXPECT_DOUBLE_EQ(s.hru_urban_bmp.captured_volume(3, 1), 0.04);
  EXPECT_DOUBLE_EQ(s.hru_urban_bmp.captured_volume(3, 4), 0.06);
  // The devices took 0.04 + 0.06 = 0.1 mm and runoff 3 mm, which leaves 6.9 of the 10 mm of rain.
  EXPECT_DOUBLE_EQ(s.hru_day.infiltration_mm, 10 - (0.1 + 3));
  // Runoff above the day's rain would make the difference negative; infiltration is held at 0.
  s.hru_state.SURQ_GEN(3) = 20;
  run_subbasin(2);
  EXPECT_EQ(s.hru_day.infiltration_mm, 0);
}

// The irrigation runoff a reach or reservoir irrigation left for today joins
// the surface runoff in the surface step; it was never rain, so the rain that
// infiltrates is the rain less the rain's own runoff.
TEST_F(LandPhaseDriver, CarriedIrrigationRunoffTakesNoRainFromInfiltration) {
  s.hru_state.PRECIP(3) = 10;
  stand_ins["simulate_hru_surface_hydrology"] = [this] {
    // 3 mm of the rain run off, with 2 mm of yesterday's irrigation runoff.
    s.hru_state.SURQ_GEN(3) = 3 + 2;
    s.hru_day.irrigation_runoff_carry_mm = 2;
  };
  run_subbasin(2);
  EXPECT_DOUBLE_EQ(s.hru_day.infiltration_mm, 10 - 3);
}

// Covers the daily retention update by curve number method: 1 applies the balance, 2 applies it
// with an upper bound, and 0 and 3 leave the retention as it was.
TEST_F(LandPhaseDriver, PlantEvapotranspirationMethodsUpdateTheRetention) {
  // The soil water and the flow lags leave the lateral flow and percolation set here.
  stand_ins["percolate_soil_water"] = [] {};
  stand_ins["lag_flow_components"] = [] {};
  // Evapotranspiration and the surface runoff are fields of the HRU-day, so they are supplied by
  // processes of the day and not before it.
  stand_ins["compute_potential_evapotranspiration"] = [this] { s.hru_day.pet_mm = 4; };
  stand_ins["simulate_hru_surface_hydrology"] = [this] { s.hru_day.surq_cnt_mm = 0.5; };
  hru_state& h = s.hru_state;
  h.PRECIP(3) = 10;
  h.LATQGEN(3) = 1;
  h.PERC(3) = 2;
  h.max_retention_mm(3) = 100;
  s.subbasin_state.cn_plant_et_coef(2) = 1;
  // The bound of method 2 is this factor times the maximum retention, 0.4 x 100 = 40 mm.
  s.basin_parameters.cn_retention_max_adjust = 0.4;
  // Evapotranspiration, weighted by exp(-1 x 50 / 100), raises the retention. Rain lowers it, and
  // the water that left as runoff, lateral flow and percolation is given back. This comes to 50 +
  // 2.43 - 10 + 3.5, about 45.93 mm, above the 40 mm at which method 2 stops.
  const double updated = 50 + std::exp(-0.5) * 4 - 10 + 0.5 + 1 + 2;
  struct Case {
    int method;
    double retention;
  };
  for (const Case c : {Case{0, 50}, Case{1, updated}, Case{2, 40}, Case{3, 50}}) {
    // Each run changes the retention, so it is put back to 50 before the next method.
    h.retention_mm(3) = 50;
    s.basin_parameters.cn_method = c.method;
    run_subbasin(2);
    EXPECT_DOUBLE_EQ(h.retention_mm(3), c.retention) << "method " << c.method;
  }
}

// Method 1 has no upper bound on the retention: a dry spell carries it past
// Smax, and the curve number of the day falls below CN1. With a coefficient of
// 0 each dry day adds exp(0) x PET = 5 mm: from 90 mm, day 30 starts from
// 90 + 29 x 5 = 235 mm (CN 25400 / 489) and ends at 240 mm.
TEST_F(LandPhaseDriver, ThirtyDryDaysUnderMethodOneGiveACurveNumberBelowCn1) {
  stand_ins["percolate_soil_water"] = [] {};
  stand_ins["lag_flow_components"] = [] {};
  stand_ins["compute_potential_evapotranspiration"] = [this] { s.hru_day.pet_mm = 5; };
  stand_ins["simulate_hru_surface_hydrology"] = [this] { update_daily_curve_number(s, 3); };
  hru_state& h = s.hru_state;
  s.basin_parameters.cn_method = 1;
  h.max_retention_mm(3) = 100;  // CN1 = 25400 / 354 = 71.75
  h.retention_mm(3) = 90;
  s.subbasin_state.cn_plant_et_coef(2) = 0;
  for (int day = 1; day <= 30; ++day) {
    h.PRECIP(3) = 0;
    run_subbasin(2);
    // Day 2 reaches the maximum of 100 mm and day 3 passes it at 105, so an upper bound would show
    // from the third day on.
    EXPECT_DOUBLE_EQ(h.retention_mm(3), 90 + 5.0 * day) << "day " << day;
  }
  // The surface step ran before day 30 added its 5 mm, hence 235 and not 240. The result is about
  // 51.9, against 71.75 for CN1.
  EXPECT_DOUBLE_EQ(h.DAILYCN(3), 25400.0 / (235 + 254));
  EXPECT_LT(h.DAILYCN(3), 25400.0 / 354);
}

TEST_F(LandPhaseDriver, WaterYieldSumsTheFlowComponentsAndIsNeverNegative) {
  // Surface and tile flow are fields of the cleared HRU-day, so a process has to supply them, and
  // percolation is the last one here that does. The other flows belong to the HRU state and can be
  // set before the run.
  stand_ins["percolate_soil_water"] = [this] {
    s.hru_day.surq_cnt_mm = 2;
    s.hru_day.qtile_mm = 0.25;
  };
  // The aquifers and flow lags stand aside so the flows set here are summed.
  stand_ins["balance_shallow_aquifer"] = [] {};
  stand_ins["release_deep_aquifer_flow"] = [] {};
  stand_ins["lag_flow_components"] = [] {};
  hru_state& h = s.hru_state;
  h.LATQGEN(3) = 1;
  h.GW_Q(3) = 3;
  h.GW_Q_D(3) = 0.25;
  run_subbasin(2);
  // 2 surface + 0.25 tile + 1 lateral + 3 shallow + 0.25 deep = 6.5 mm, of which the surface
  // runoff is 2 / 6.5, about 0.31.
  EXPECT_DOUBLE_EQ(h.WYLD(3), 6.5);
  EXPECT_DOUBLE_EQ(s.hru_day.surface_runoff_fraction, 2 / 6.5);
  EXPECT_EQ(h.surface_runoff_contributed_mm(3), 2);

  // The sum is now 2 + 0.25 - 10 + 3 + 0.25 = -4.5, which is held at 0. The runoff fraction is
  // then set to 0, since there is no yield to divide by.
  h.LATQGEN(3) = -10;
  run_subbasin(2);
  EXPECT_EQ(h.WYLD(3), 0);
  EXPECT_EQ(s.hru_day.surface_runoff_fraction, 0);
}

TEST_F(LandPhaseDriver, TheDayIrrigationStaysUntilBothOutputStepsHaveReadIt) {
  double irrigation_seen = -1;
  // The water temperature is the last process of a plain HRU-day, after both accumulation steps,
  // so 25 seen at this point means that they could read it. The lambda holds a reference to the
  // local variable and is used only within this test.
  stand_ins["compute_water_temperature"] = [&] { irrigation_seen = s.hru_state.IRR(3); };
  s.hru_state.IRR(3) = 25;
  run_subbasin(2);
  EXPECT_EQ(irrigation_seen, 25);
  EXPECT_EQ(s.hru_state.IRR(3), 0);
}

// Position 0 does not exist in tables that count from 1. The driver raises it to 1, and the land
// cover, 2, is then found as the plant number at position 1 of HRU 3.
TEST_F(LandPhaseDriver, TheRotationPositionStartsAtOne) {
  s.hru_state.rotation_index(3) = 0;
  s.hru_state.land_cover(3) = 2;
  run_subbasin(2);
  EXPECT_EQ(s.hru_state.rotation_index(3), 1);
  EXPECT_EQ(s.hru_planting.plant_number(1, 3), 2);
}

class HruDayReset : public testing::LandPhaseTest {
 protected:
  // Gives the state three steps a day, which the loops over k = 1 to 3 below rely on.
  HruDayReset() : LandPhaseTest(3) {}
};

TEST_F(HruDayReset, ClearsTheRecordAndTheStepTablesAndCopiesTheDayPrecipitation) {
  // The 9s mark old values: no expected result of the reset is 9, except for the wetland seepage,
  // which must keep it.
  s.hru_day.et_mm = 9;
  s.hru_day.water_table_height_mm = 9;
  s.reach_day.do_saturation = 9;
  s.hru_work.surface_runoff_by_step_mm.fill(9);
  s.hru_work.impervious_runoff_by_step_mm.fill(9);
  s.hru_work.washoff_solids_by_step.fill(9);
  s.pesticide_in_use.lateral_load_today.fill(9);
  s.hru_state.pond_seepage_mm(2) = 9;
  s.hru_state.wetland_seepage_mm(2) = 9;
  s.hru_substep.sediment_t(2, 3) = 9;
  s.hru_state.PRECIP(2) = 6;
  // The steps hold 1, 2 and 3 mm, which add up to the 6 mm of the day. Being different, they also
  // show where each one lands.
  for (int k = 1; k <= 3; ++k) s.hru_substep.precip_mm(2, k) = k;

  // Called directly, without the driver, so that no later step of the day can change what the
  // reset left.
  reset_hru_daily_variables(s, 2);
  EXPECT_EQ(s.hru_day.et_mm, 0);
  EXPECT_EQ(s.hru_day.water_table_height_mm, 0);
  EXPECT_EQ(s.reach_day.do_saturation, 0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(s.hru_work.surface_runoff_by_step_mm(k), 0);
    EXPECT_EQ(s.hru_work.impervious_runoff_by_step_mm(k), 0);
    EXPECT_EQ(s.hru_work.washoff_solids_by_step(k), 0);
    EXPECT_EQ(s.hru_substep.sediment_t(2, k), 0);
  }
  EXPECT_EQ(s.pesticide_in_use.lateral_load_today(1), 0);
  EXPECT_EQ(s.hru_state.pond_seepage_mm(2), 0);
  // The wetland's seepage waits for the next day's recharge.
  EXPECT_EQ(s.hru_state.wetland_seepage_mm(2), 9);
  // The reset starts the day with the full precipitation as effective; only later does the driver
  // take it back to 0 on a snow day.
  EXPECT_EQ(s.hru_day.effective_precip_mm, 6);
  // This table is two longer than the number of steps and shifted by one: element k + 1 holds step
  // k. The first and last elements stay 0, so code that reads it must not take index 1 as the
  // first step's rain.
  const Table<double, 1>& steps = s.hru_work.precip_by_step_mm;
  // An assertion and not an expectation, because the lines below index up to element 5.
  ASSERT_EQ(steps.size(), 5U);
  EXPECT_EQ(steps(1), 0);
  EXPECT_EQ(steps(2), 1);
  EXPECT_EQ(steps(3), 2);
  EXPECT_EQ(steps(4), 3);
  EXPECT_EQ(steps(5), 0);
}

// The step and pesticide tables are cleared whatever their size: the few
// elements of a daily run's steps one by one, larger tables whole.
TEST(HruDayResetSizes, ClearsEveryElementOfTablesOfEachSize) {
  // The sizes include a day without steps, where the step tables are empty and the reset must pass
  // over them.
  for (int steps : {0, 1, 2, 3, 4, 5, 9}) {
    for (int slots : {1, 2, 5}) {
      auto state =
          testing::small_state({.hrus = 2, .steps_per_day = steps, .pesticide_slots = slots});
      ModelState& s = *state;
      hru_work& work = s.hru_work;
      pesticide_in_use& in_use = s.pesticide_in_use;
      // Pointers to the tables inside the state, so the fill and the checks work on the real ones.
      // They stay valid because the state lives to the end of the loop body.
      const std::vector<Table<double, 1>*> tables = {
          &work.surface_runoff_by_step_mm, &work.impervious_runoff_by_step_mm,
          &work.washoff_solids_by_step,    &work.precip_by_step_mm,
          &in_use.lateral_load_today,      &in_use.second_load_today};
      for (Table<double, 1>* table : tables) table->fill(9);
      reset_hru_daily_variables(s, 1);
      for (const Table<double, 1>* table : tables) {
        for (const double value : *table) {
          // The precipitation steps must be 0 as well, though they are copied and not just
          // cleared: the new state has no rain in its steps.
          EXPECT_EQ(value, 0) << table->name() << " steps " << steps << " slots " << slots;
        }
      }
      // Clearing must leave the sizes as they were, since later processes index the tables by
      // step.
      EXPECT_EQ(work.surface_runoff_by_step_mm.size(),
                static_cast<std::size_t>(std::max(steps, 0)));
      EXPECT_EQ(in_use.lateral_load_today.size(), static_cast<std::size_t>(slots));
    }
  }
}

// The reset copies the three steps of 2 mm into elements 2 to 4, and the snow step of the driver
// must then empty them. Otherwise the surface step would see rain by step on a day whose
// precipitation went to the snow pack.
TEST_F(HruDayReset, ASnowDayEmptiesTheStepSeries) {
  for (int k = 1; k <= 3; ++k) s.hru_substep.precip_mm(3, k) = 2;
  s.hru_state.PRECIP(3) = 6;
  s.basin_parameters.snowfall_temp = 0;
  // This fixture does not derive from the driver's, so it sets the two command fields itself.
  s.current_command.inum1 = 2;
  s.current_command.ic = 2;
  simulate_subbasin_land_phase(s);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.hru_work.precip_by_step_mm(k), 0) << k;
}

}  // namespace
}  // namespace velk
