#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/output_vars.h"
#include "model/record_field_checks.h"
#include "model/routing_command.h"
#include "model/seed_rules.h"
#include "run/main_program.h"
#include "run/setup.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;
using testing::setup_state;
using testing::WorkingDirectory;

// True when every element of a numeric field holds v.
bool holds_only(FieldBase* f, double v) {
  bool all = true;
  visit_numeric(*f, [&](auto& t) {
    for (const auto& x : t) all = all && static_cast<double>(x) == v;
  });
  return all;
}

// A state whose one HRU can have its curve numbers recomputed.
std::unique_ptr<ModelState> restorable_state() {
  auto s = setup_state({.reservoirs = 2, .command_lines = 4});
  auto& h = s->hru_state;
  h.CN2(1) = 75;
  h.ProfileAWC(1) = 120;
  h.profile_saturation_mm(1) = 250;
  return s;
}

TEST(RunStartState, EverySavedTableReturnsItsSavedValue) {
  auto s = restorable_state();
  int pairs = 0;
  int scalar_pairs = 0;
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    FieldBase* live = s->find_field(copy->copy_of());
    ASSERT_TRUE(visit_numeric(*live, [](auto& t) { t.fill(7); })) << live->full_name();
    ++(copy->is_scalar() ? scalar_pairs : pairs);
  }
  EXPECT_EQ(pairs, 60);
  EXPECT_EQ(scalar_pairs, 1);  // the seed-cycle count
  save_run_start_state(*s);
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    EXPECT_TRUE(holds_only(copy, 7)) << copy->full_name();
    visit_numeric(*s->find_field(copy->copy_of()), [](auto& t) { t.fill(9); });
  }
  restore_run_start_state(*s);
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    EXPECT_TRUE(holds_only(s->find_field(copy->copy_of()), 7)) << copy->copy_of();
  }
}

TEST(RunStartState, ScalarsAndWatershedStartValues) {
  auto s = restorable_state();
  auto& rc = s->run_control;
  auto& w = s->watershed_sums;
  s->simulation_clock.calendar_year = 2001;
  rc.precip_source = 1;
  rc.temp_source = 2;
  rc.humidity_source = 2;
  rc.solar_source = 1;
  rc.wind_source = 2;
  rc.random_generator_cycles = 3;
  w.initial_soil_water = 150;
  w.initial_pond_volume = 2000;
  w.initial_reservoir_volume = 3e5;
  w.initial_reservoir_sediment = 12;
  w.initial_pond_sediment = 4;
  save_run_start_state(*s);
  for (int k = 7; k <= 10; ++k) EXPECT_EQ(rc.saved_start_integers(k), 0);
  for (int k = 5; k <= 10; ++k) EXPECT_EQ(rc.saved_start_reals(k), 0);

  // The first run: a forecast switch, year changes and balances.
  s->simulation_clock.calendar_year = 2005;
  rc.precip_source = rc.temp_source = rc.humidity_source = rc.solar_source = rc.wind_source = 2;
  rc.random_generator_cycles = 4;
  s->simulation_clock.forecast_active = 1;
  s->simulation_clock.month_count = 48;
  w.initial_soil_water = -3;
  w.initial_pond_volume = 0.1;
  w.initial_reservoir_volume = 0.2;
  w.initial_reservoir_sediment = 0.3;
  w.initial_pond_sediment = 0.4;
  w.run(watershed_vars::precip_mm) = 800;
  w.p_uptake = 5;
  s->weather_file_state.solar_first_read = 0;
  s->weather_gage.precip_file_unread(1) = 0;
  restore_run_start_state(*s);

  EXPECT_EQ(s->simulation_clock.calendar_year, 2001);
  EXPECT_EQ(rc.precip_source, 1);
  EXPECT_EQ(rc.solar_source, 1);
  EXPECT_EQ(rc.temp_source, 2);
  EXPECT_EQ(rc.random_generator_cycles, 3);
  EXPECT_EQ(s->simulation_clock.forecast_active, 0);
  EXPECT_EQ(s->simulation_clock.month_count, 0);
  EXPECT_EQ(w.initial_soil_water, 150);
  EXPECT_EQ(w.initial_pond_volume, 2000);
  EXPECT_EQ(w.initial_reservoir_volume, 3e5);
  EXPECT_EQ(w.initial_reservoir_sediment, 12);
  EXPECT_EQ(w.initial_pond_sediment, 0.4);  // not restored
  EXPECT_EQ(w.run(watershed_vars::precip_mm), 0);
  EXPECT_EQ(w.p_uptake, 0);
  EXPECT_EQ(s->weather_file_state.solar_first_read, 1);
  EXPECT_EQ(s->weather_gage.precip_file_unread(1), 1);
}

TEST(RunStartState, RecomputedResetAndCarriedOverHruValues) {
  auto s = restorable_state();
  auto& h = s->hru_state;
  h.pothole_sediment_t(1) = 2.5;
  h.pothole_sand_t(1) = 1;
  h.pond_sediment_concentration(1) = 0.002;
  s->reservoir_state.sediment_t_m3(2) = 0.004;
  save_run_start_state(*s);

  s->simulation_clock.year_index = 3;
  h.CN2(1) = 82;  // changed by an operation of the first run
  h.retention_mm(1) = 40;
  h.land_cover(1) = 2;
  h.next_operation(1) = 6;
  h.wet_dry_state(1) = 0;
  h.harvest_count(1) = 4;
  h.canopy_height_m(1) = 1.2;
  h.pothole_sand_t(1) = 3;
  s->reservoir_state.gravel_t_m3(2) = 1;
  h.random_seeds(1, 1) = 5;
  restore_run_start_state(*s);

  EXPECT_EQ(h.CN2(1), 82);
  EXPECT_NEAR(h.CN1(1), 82 - 20 * 18 / (18 + std::exp(single(2.533f) - single(0.0636f) * 18)),
              1e-9);
  EXPECT_EQ(h.retention_mm(1), 0);
  EXPECT_EQ(h.land_cover(1), 2);
  EXPECT_EQ(h.next_operation(1), 6);
  EXPECT_EQ(h.wet_dry_state(1), 1);
  EXPECT_EQ(h.harvest_count(1), 1);
  EXPECT_EQ(h.canopy_height_m(1), 0);
  // Saved sediment comes back as silt only.
  EXPECT_EQ(h.pothole_silt_t(1), 2.5);
  EXPECT_EQ(h.pothole_sand_t(1), 0);
  EXPECT_EQ(h.pond_silt_concentration(1), 0.002);
  EXPECT_EQ(s->reservoir_state.silt_t_m3(2), 0.004);
  EXPECT_EQ(s->reservoir_state.gravel_t_m3(2), 0);
  // Seeds derived again (cycle count 0: the default seeds).
  EXPECT_EQ(h.random_seeds(1, 1), default_weather_seeds[0]);
}

TEST(RunStartState, EveryListedFieldStartsTheNextRunAtZeroOrOne) {
  auto s = restorable_state();
  const char* zeroed[] = {
      "watershed_sums.run", "watershed_sums.monthly", "watershed_sums.annual",
      "watershed_sums.pesticide_run", "watershed_sums.pesticide_monthly",
      "watershed_sums.pesticide_annual", "watershed_sums.monthly_climate",
      "watershed_sums.qst_values", "hru_output_sums.run", "hru_output_sums.annual",
      "hru_output_sums.pesticide_run", "hru_output_sums.pesticide_monthly",
      "hru_output_sums.pesticide_annual", "hru_output_sums.impoundment_run",
      "hru_output_sums.impoundment_annual", "hru_output_sums.irrigation_run_mm",
      "subbasin_output_sums.run", "subbasin_output_sums.annual", "reach_output_sums.run",
      "reach_output_sums.annual", "reservoir_output_sums.run", "reservoir_output_sums.annual",
      "pesticide_in_use.decayed_total", "simulation_clock.printed_days_in_month",
      "hru_state.wgen_prev_residuals",
      // Snow.
      "hru_state.previous_snow_temperature", "hru_elevation_band.snowpack_temp_c",
      "hru_state.hourly_curve_tmax", "hru_state.hourly_curve_tmin", "hru_state.previous_day_tmean",
      // Plants and management counters.
      "hru_state.canopy_height_m", "hru_state.canopy_storage_mm",
      "hru_state.optimal_plant_n_fraction", "hru_state.optimal_plant_p_fraction",
      "hru_state.plant_n_kg_ha", "hru_state.plant_p_kg_ha", "hru_state.auto_fert_n_target_kg_ha",
      "hru_state.harvest_n_target_kg_ha", "hru_state.harvest_index", "hru_state.lai_dev_fraction",
      "hru_state.lai_before_decline", "hru_state.rwtf", "hru_state.late_season_actual_et_mm",
      "hru_state.late_season_potential_et_mm", "hru_state.cont_fert_active",
      "hru_state.cont_fert_day_counter", "hru_state.cont_fert_days", "hru_state.dormant_flag",
      "hru_state.graze_active", "hru_state.graze_day_counter",
      "hru_output_sums.irrigation_count_run", "hru_planting.biomass_sum_kg_ha",
      "hru_planting.average_biomass", "hru_planting.yield_sum_kg_ha", "hru_planting.average_yield",
      "hru_planting.harvest_count",
      // Soil and lag stores.
      "hru_layer_state.nh4_kg_ha", "hru_layer_state.organic_n_pct",
      "hru_layer_state.fertilizer_organic_n", "hru_layer_state.fertilizer_organic_p",
      "hru_layer_state.fertilizer_organic_c", "hru_state.flow_lag_store",
      "hru_state.ga_carryover_infiltration_mm", "hru_pesticide_state.lag_store",
      "hru_state.runoff_lag_store",
      // Carry-over of the last day.
      "hru_state.bact_p_foliage", "hru_state.bact_lp_foliage", "hru_state.bact_p_soil_solution",
      "hru_state.bact_p_soil_sorbed", "hru_state.bact_lp_soil_solution",
      "hru_state.bact_lp_soil_sorbed", "pesticide_in_use.applied_total", "hru_state.GW_RCHG",
      "hru_state.green_ampt_carryover_flag", "hru_state.usle_mult_c",
      "hru_state.max_half_hour_rain_fraction", "hru_state.retention_mm",
      "hru_state.urban_buildup_days", "hru_pesticide_state.surface_partition_term", "hru_state.IRR",
      "hru_state.GW_Q", "hru_state.SA_IRR", "hru_state.DA_IRR",
      // Impoundments.
      "hru_state.pothole_sand_t", "hru_state.pothole_clay_t", "hru_state.pothole_small_aggregate_t",
      "hru_state.pothole_large_aggregate_t", "hru_state.pothole_inflow_mm",
      "hru_state.pothole_sediment_in_t", "hru_state.pothole_sand_in_t",
      "hru_state.pothole_silt_in_t", "hru_state.pothole_clay_in_t",
      "hru_state.pothole_small_aggregate_in_t", "hru_state.pothole_large_aggregate_in_t",
      "hru_state.pond_sand_concentration", "hru_state.pond_clay_concentration",
      "hru_state.pond_small_aggregate_concentration",
      "hru_state.pond_large_aggregate_concentration", "hru_state.pond_chlorophyll_a_kg",
      "hru_state.pond_nitrate_groundwater_kg", "hru_state.pond_nitrate_lateral_kg",
      "hru_state.pond_secchi_depth_m", "hru_state.pond_stable_mineral_p_kg",
      "hru_state.pond_soluble_p_groundwater_kg", "hru_state.wetland_sand_concentration",
      "hru_state.wetland_clay_concentration", "hru_state.wetland_small_aggregate_concentration",
      "hru_state.wetland_large_aggregate_concentration", "hru_state.wetland_chlorophyll_a_kg",
      "hru_state.wetland_nitrate_groundwater_kg", "hru_state.wetland_nitrate_lateral_kg",
      "hru_state.wetland_secchi_depth_m", "hru_state.wetland_stable_mineral_p_kg",
      "hru_state.wetland_soluble_p_groundwater_kg",
      // Reaches, routing storage and reservoirs.
      "reach_state.storage_m3", "reach_state.bank_storage_m3", "hydrograph_store.run_totals",
      "reach_state.prev_step_inflow", "reach_state.prev_step_outflow",
      "reach_state.pesticide_water_mg_m3", "reach_state.ammonium_mg_l", "reach_state.chlorophyll_a",
      "reach_state.soluble_p_mg_l", "reach_state.nitrate_mg_l", "reach_state.nitrite_mg_l",
      "reach_state.organic_n_mg_l", "reach_state.organic_p_mg_l", "reach_state.sediment_storage_t",
      "reach_state.algae_mg_l", "reach_state.cbod_mg_l", "reach_state.dissolved_oxygen_mg_l",
      "hydrograph_store.loads", "hydrograph_store.step_loads", "reservoir_state.sand_t_m3",
      "reservoir_state.clay_t_m3", "reservoir_state.small_aggregate_t_m3",
      "reservoir_state.large_aggregate_t_m3", "reservoir_state.gravel_t_m3",
      "reservoir_state.chlorophyll_a", "reservoir_state.secchi_depth_m"};
  const char* set_to_one[] = {"weather_gage.precip_file_unread",
                              "weather_gage.temp_file_unread",
                              "hru_state.wet_dry_state",
                              "hru_state.rotation_index",
                              "hru_state.harvest_count",
                              "hru_state.tillage_count",
                              "point_source_record.subdaily_first_read",
                              "point_source_record.dated_first_read",
                              "point_source_record.daily_first_read"};
  auto field = [&](const char* name) {
    FieldBase* f = s->find_field(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  };
  for (const char* name : zeroed) {
    if (FieldBase* f = field(name)) {
      EXPECT_TRUE(visit_numeric(*f, [](auto& t) { t.fill(7); })) << name;
    }
  }
  for (const char* name : set_to_one) {
    if (FieldBase* f = field(name)) visit_numeric(*f, [](auto& t) { t.fill(7); });
  }
  save_run_start_state(*s);
  restore_run_start_state(*s);
  for (const char* name : zeroed) {
    if (FieldBase* f = field(name)) {
      EXPECT_TRUE(holds_only(f, 0)) << name;
    }
  }
  for (const char* name : set_to_one) {
    if (FieldBase* f = field(name)) {
      EXPECT_TRUE(holds_only(f, 1)) << name;
    }
  }
}

// The restore reads the declarations: a field declared with a run-start
// value gets it after a run that left other values, whatever the field. Only
// the weather seeds are derived again after their declared clearing.
TEST(RunStartState, EveryDeclaredRunStartValueIsGivenByTheRestore) {
  auto s = restorable_state();
  const auto fresh = setup_state({.reservoirs = 2, .command_lines = 4});
  const std::set<std::string> derived_after = {
      "hru_state.random_seeds", "hru_state.radiation_spare_uniform",
      "hru_state.precip_spare_uniform", "hru_state.tmax_spare_uniform",
      "hru_state.tmin_spare_uniform"};
  std::vector<FieldBase*> declared;
  for (FieldBase* f : s->all_fields()) {
    if (f->run_start() == RunStart::keep || derived_after.count(f->full_name())) continue;
    declared.push_back(f);
    testing::fill_field(f, 7);
  }
  EXPECT_GE(declared.size(), 200u);
  save_run_start_state(*s);
  // A source may be a run-start copy: filled after the save.
  for (FieldBase* f : declared) {
    if (f->run_start() == RunStart::from_field) {
      testing::fill_field(s->find_field(f->run_start_source()), 3);
    }
  }
  restore_run_start_state(*s);
  for (FieldBase* f : declared) {
    SCOPED_TRACE(f->full_name());
    switch (f->run_start()) {
      case RunStart::clear:
        EXPECT_TRUE(testing::all_elements_equal(f, 0));
        break;
      case RunStart::one:
        EXPECT_TRUE(testing::all_elements_equal(f, 1));
        break;
      case RunStart::start_value: {
        const FieldBase* start = fresh->find_field(f->full_name());
        visit(*f, [&](const auto& t) {
          visit(*start, [&](const auto& u) {
            if constexpr (std::is_same_v<decltype(t), decltype(u)>) {
              EXPECT_TRUE(std::equal(t.begin(), t.end(), u.begin(), u.end()));
            }
          });
        });
        break;
      }
      case RunStart::from_field:
        EXPECT_TRUE(testing::all_elements_equal(f, 3));
        break;
      case RunStart::keep:
        break;
    }
  }
}

TEST(RunStartState, MainChannelsOfTheRoutedReachesAreRatedFromTheReachFile) {
  auto s = setup_state({.reaches = 2, .command_lines = 3});
  auto& r = s->reach_state;
  auto& cg = s->channel_geometry;
  s->routing_command.icode(1) = command_code::route;  // through reach 2 only
  s->routing_command.inum1(1) = 2;
  for (int reach = 1; reach <= 2; ++reach) {
    r.initial_depth_m(reach) = 1;
    r.initial_width_m(reach) = 10;
    r.initial_slope(reach) = 0.001;
    r.main_channel_length_km(reach) = 5;
    cg.manning_n(2, reach) = 0.05;
    r.main_channel_depth_m(reach) = 3;  // deepened and widened in the first run
    cg.width_m(2, reach) = 20;
    cg.slope(2, reach) = 0.002;
  }
  restore_run_start_state(*s);
  EXPECT_EQ(r.main_channel_depth_m(2), 1);
  EXPECT_EQ(cg.width_m(2, 2), 10);
  EXPECT_EQ(cg.slope(2, 2), 0.001);
  EXPECT_NEAR(r.hydraulic_table(5, 2), 4.228285, 1e-6);
  // Reach 1 is named by no command: its channel and rating stay.
  EXPECT_EQ(cg.width_m(2, 1), 20);
  EXPECT_EQ(r.hydraulic_table(5, 1), 0);
}

TEST(RunStartState, DayByDayInputsStandAtTheirFirstDataLine) {
  ScratchDir dir;
  WorkingDirectory cd(dir.path());
  const std::string lines = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n";
  for (const char* name : {"p1.pcp", "p2.pcp", "p3.pcp", "rec.dat", "out2.day", "out1.day"}) {
    dir.write(name, lines);
  }
  auto s = setup_state({.reservoirs = 2, .command_lines = 4});
  auto& rc = s->run_control;
  rc.precip_file_count = 3;
  rc.precip_file_names(1) = FixedText<13>("p1.pcp");
  rc.precip_file_names(3) = FixedText<13>("p3.pcp");
  const int daily_record_2 = record_file_unit(RecordFile::daily, 2);
  s->units.open_input(precip_file_unit(1), "p1.pcp");
  s->units.open_input(precip_file_unit(2), "p2.pcp");
  s->units.open_input(precip_file_unit(3), "p3.pcp");
  s->units.open_input(daily_record_2, "rec.dat");
  s->units.open_input(reservoir_daily_outflow_unit(2), "out2.day");
  s->units.open_input(reservoir_daily_outflow_unit(1), "out1.day");
  for (int unit : {precip_file_unit(1), precip_file_unit(2), precip_file_unit(3), daily_record_2,
                   reservoir_daily_outflow_unit(2), reservoir_daily_outflow_unit(1)})
    s->units.input(unit).skip_lines(8);
  auto& cmd = s->routing_command;
  cmd.icode(1) = command_code::daily_record;  // of file 2
  cmd.inum1(1) = 2;
  cmd.icode(2) = command_code::reservoir;  // 2; reservoir 1 is named by no command
  cmd.inum1(2) = 2;
  s->reservoir_state.outflow_method(1) = 3;
  s->reservoir_state.outflow_method(2) = 3;
  restore_run_start_state(*s);
  EXPECT_EQ(s->units.input(precip_file_unit(1)).read_line(), "l5");
  EXPECT_EQ(s->units.input(precip_file_unit(2)).read_line(), "l9");  // blank name: not rewound
  EXPECT_EQ(s->units.input(precip_file_unit(3)).read_line(), "l5");
  EXPECT_EQ(s->units.input(daily_record_2).read_line(), "l7");
  EXPECT_EQ(s->units.input(reservoir_daily_outflow_unit(2)).read_line(), "l2");
  EXPECT_EQ(s->units.input(reservoir_daily_outflow_unit(1)).read_line(), "l9");
  EXPECT_EQ(s->current_objects.command_index, 4);
  EXPECT_EQ(s->current_command.icode, command_code::end);
}

TEST(RunStartState, PhenologyRecordsAndTheDeepAquiferReleaseStartEachRunAsTheFirst) {
  auto s = restorable_state();
  phenology_reset_record& reset = s->hru_state.phenology_reset(1);
  // As set up: the rings primed with 2 mm of rain and 3 mm of PET a day.
  reset.precip_ring.fill(2);
  reset.pet_ring.fill(3);
  reset.precip_sum = 60;
  reset.pet_sum = 90;
  reset.ratio = 60.0f / 90.5f;
  s->hru_state.GW_Q_D(1) = 0.25;
  save_run_start_state(*s);

  // The first run rolls the windows, arms and fires the reset and changes the
  // deep aquifer's release.
  reset.cursor = 17;
  reset.precip_ring(5) = 40;
  reset.precip_sum = 98;
  reset.enabled = 1;
  reset.armed = 0;
  reset.mode = 1;
  reset.days_waited = 12;
  reset.max_wait_days = 20;
  reset.trigger_ratio = 0.8f;
  s->hru_state.GW_Q_D(1) = 1.75;
  restore_run_start_state(*s);

  const phenology_reset_record& restored = s->hru_state.phenology_reset(1);
  EXPECT_EQ(restored.cursor, 0);
  EXPECT_EQ(restored.enabled, 0);
  EXPECT_EQ(restored.armed, 0);
  EXPECT_EQ(restored.days_waited, 0);
  EXPECT_EQ(restored.max_wait_days, 0);
  EXPECT_EQ(restored.trigger_ratio, 0.5f);
  EXPECT_EQ(restored.window_days, 30);
  EXPECT_EQ(restored.precip_sum, 60);
  EXPECT_EQ(restored.pet_sum, 90);
  EXPECT_EQ(restored.ratio, 60.0f / 90.5f);
  ASSERT_EQ(restored.precip_ring.size(), 30U);
  for (int d = 1; d <= 30; ++d) {
    EXPECT_EQ(restored.precip_ring(d), 2) << "ring day " << d;
    EXPECT_EQ(restored.pet_ring(d), 3) << "ring day " << d;
  }
  EXPECT_EQ(s->hru_state.GW_Q_D(1), 0.25);
}

TEST(RunStartState, ACopyIsTakenOnlyWhenSeveralRunsAreMade) {
  struct Case {
    int project_mode, forecast_cycles;
    double saved_snow;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 5, 6}, Case{0, 3, 6}}) {
    auto s = restorable_state();
    s->hru_state.SNO(1) = 6;
    s->run_control.special_project_mode = c.project_mode;
    s->run_control.forecast_cycles = c.forecast_cycles;
    s->run_control.calibration_flag = 4;  // no run follows
    run_simulations(*s);
    EXPECT_EQ(s->hru_state.SNO_run_start(1), c.saved_snow) << c.project_mode;
  }
}

// A land-use update during the first run halves the HRU's share (0.5 to
// 0.25) and with it the pond and wetland sizes; the contents restored for the
// next run (saved at the share 0.5) are halved to fit them: 800 m3 of water
// with 6 kg of organic N become 400 m3 and 3 kg, the concentration stays.
TEST(RunStartState, ImpoundmentContentsFollowTheShareTheUpdatesLeft) {
  for (const bool updated : {false, true}) {
    SCOPED_TRACE(updated ? "after an update" : "without an update");
    auto s = restorable_state();
    auto& h = s->hru_state;
    h.subbasin_fraction(1) = 0.5;
    h.pond_volume_m3(1) = 800;
    h.pond_organic_n_kg(1) = 6;
    h.pond_sediment_concentration(1) = 1e-4;
    h.wetland_volume_m3(1) = 1200;
    h.wetland_soluble_p_surface_kg(1) = 2;
    save_run_start_state(*s);
    h.pond_volume_m3(1) = 10;
    h.wetland_volume_m3(1) = 10;
    if (updated) {
      h.subbasin_fraction(1) = 0.25;
      h.land_use_scaled_fraction(1) = 0.25;
    }
    restore_run_start_state(*s);
    const double ratio = updated ? 0.5 : 1;
    EXPECT_DOUBLE_EQ(h.pond_volume_m3(1), 800 * ratio);
    EXPECT_DOUBLE_EQ(h.pond_organic_n_kg(1), 6 * ratio);
    EXPECT_DOUBLE_EQ(h.pond_sediment_concentration(1), 1e-4);
    EXPECT_DOUBLE_EQ(h.wetland_volume_m3(1), 1200 * ratio);
    EXPECT_DOUBLE_EQ(h.wetland_soluble_p_surface_kg(1), 2 * ratio);
  }
}

}  // namespace
}  // namespace velk
