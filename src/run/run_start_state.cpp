#include "fileio/unit_numbers.h"
#include "land/curve_number_parameters.h"
#include "model/model_state.h"
#include "model/seed_rules.h"
#include "model/table.h"
#include "run/concentration_times.h"
#include "run/setup.h"

namespace velk {

namespace {

template <class... Tables>
void zero(Tables&... tables) {
  (tables.fill(typename Tables::value_type{}), ...);
}

template <class... Tables>
void set_to_one(Tables&... tables) {
  (tables.fill(1), ...);
}

// Lines before the first data line of the files read day by day.
constexpr int record_file_header_lines = 6;  // sub-daily and daily record files
constexpr int dated_record_file_header_lines = 9;
constexpr int gage_file_header_lines = 4;  // precipitation and temperature files
constexpr int single_weather_file_header_lines = 1;
constexpr int reservoir_outflow_file_header_lines = 1;

// Puts an open input unit back at its first data line; a unit not open is
// left alone.
void rewind_and_skip(ModelState& s, int unit, int header_lines) {
  if (!s.units.is_open(unit)) return;
  InputFile& file = s.units.input(unit);
  file.rewind();
  file.skip_lines(header_lines);
}

void clear_run_accumulators(ModelState& s) {
  auto& w = s.watershed_sums;
  zero(w.run, w.monthly, w.annual, w.pesticide_run, w.pesticide_monthly, w.pesticide_annual,
       w.monthly_climate, w.qst_values);
  for (double* total : {&w.final_no3_in_soil,
                        &w.final_org_n_in_soil,
                        &w.final_min_p_in_soil,
                        &w.final_org_p_in_soil,
                        &w.bact_p_incorp,
                        &w.bact_lp_incorp,
                        &w.bact_p_runoff,
                        &w.bact_lp_runoff,
                        &w.bact_p_sediment,
                        &w.bact_lp_sediment,
                        &w.die_gro_p_q,
                        &w.die_gro_lp_q,
                        &w.die_gro_p_sed,
                        &w.die_gro_lp_sed,
                        &w.no3_evap_layer_2_to_1,
                        &w.tile_from_impounded_water,
                        &w.evaporation_from_impounded_water,
                        &w.seepage_into_soil_from_impounded_water,
                        &w.overflow_from_impounded_water,
                        &w.precip_on_impounded_water,
                        &w.denitrification,
                        &w.n_fixation,
                        &w.n_fertilizer_applied,
                        &w.p_fertilizer_applied,
                        &w.no3_in_fert,
                        &w.ammonia_in_fert,
                        &w.org_n_in_fert,
                        &w.mineral_p_in_fert,
                        &w.org_p_in_fert,
                        &w.humus_min_on_active_org_n,
                        &w.humus_min_on_active_org_p,
                        &w.active_to_stable_org_n,
                        &w.min_from_fresh_org_n,
                        &w.min_from_fresh_org_p,
                        &w.ammonia_nitrification,
                        &w.ammonia_volatilization,
                        &w.active_to_solution_p_flow,
                        &w.active_to_stable_p_flow,
                        &w.p_leached,
                        &w.p_uptake,
                        &w.solp_yield_tile,
                        &w.solp_yield_surf_inlet_riser,
                        &w.no3_in_rainfall,
                        &w.n_removed_in_yield,
                        &w.p_removed_in_yield,
                        &w.water_stress_days,
                        &w.temperature_stress_days,
                        &w.nitrogen_stress_days,
                        &w.phosphorus_stress_days,
                        &w.aeration_stress_days}) {
    *total = 0;
  }
  auto& ho = s.hru_output_sums;
  zero(ho.run, ho.annual, ho.pesticide_run, ho.pesticide_monthly, ho.pesticide_annual,
       ho.impoundment_run, ho.impoundment_annual, ho.irrigation_run_mm);
  zero(s.subbasin_output_sums.run, s.subbasin_output_sums.annual, s.reach_output_sums.run,
       s.reach_output_sums.annual, s.reservoir_output_sums.run, s.reservoir_output_sums.annual);
  zero(s.pesticide_in_use.decayed_total);
  s.simulation_clock.output_period_started = 0;
  s.simulation_clock.forecast_days = 0;
}

void reset_hru_run_state(ModelState& s) {
  auto& h = s.hru_state;
  set_to_one(h.wet_dry_state);
  zero(h.wgen_prev_residuals);
  // Snow.
  zero(h.previous_snow_temperature, s.hru_elevation_band.snowpack_temp_c, h.hourly_curve_tmax,
       h.hourly_curve_tmin, h.previous_day_tmean);
  // Plants and management counters.
  zero(h.canopy_height_m, h.canopy_storage_mm, h.optimal_plant_n_fraction,
       h.optimal_plant_p_fraction, h.plant_n_kg_ha, h.plant_p_kg_ha, h.auto_fert_n_target_kg_ha,
       h.harvest_n_target_kg_ha, h.harvest_index, h.lai_dev_fraction, h.lai_before_decline, h.rwtf,
       h.late_season_actual_et_mm, h.late_season_potential_et_mm, h.cont_fert_active,
       h.cont_fert_day_counter, h.cont_fert_days, h.dormant_flag, h.graze_active,
       h.graze_day_counter, s.hru_output_sums.irrigation_count_run);
  auto& p = s.hru_planting;
  zero(p.biomass_sum_kg_ha, p.average_biomass, p.yield_sum_kg_ha, p.average_yield, p.harvest_count);
  set_to_one(h.rotation_index, h.harvest_count, h.tillage_count);
  // Soil.
  auto& l = s.hru_layer_state;
  zero(l.nh4_kg_ha, l.organic_n_pct, l.fertilizer_organic_n, l.fertilizer_organic_p,
       l.fertilizer_organic_c);
  // Lag stores.
  zero(h.flow_lag_store_mm, h.ga_carryover_infiltration_mm, s.hru_pesticide_state.lag_store,
       h.runoff_lag_store);
}

void reset_hru_day_carryover(ModelState& s) {
  auto& h = s.hru_state;
  zero(h.bact_p_foliage, h.bact_lp_foliage, h.bact_p_soil_solution, h.bact_p_soil_sorbed,
       h.bact_lp_soil_solution, h.bact_lp_soil_sorbed, s.pesticide_in_use.applied_total, h.GW_RCHG,
       h.green_ampt_carryover_flag, h.usle_mult_c, h.max_half_hour_rain_fraction, h.retention_mm,
       h.urban_buildup_days, s.hru_pesticide_state.surface_partition_term, h.IRR, h.GW_Q);
  zero(h.SA_IRR, h.DA_IRR);
}

// Potholes, ponds and wetlands hold their saved sediment as silt.
void reset_impoundments(ModelState& s) {
  auto& h = s.hru_state;
  h.pothole_silt_t.copy_from(h.pothole_sediment_t_run_start);
  zero(h.pothole_sand_t, h.pothole_clay_t, h.pothole_small_aggregate_t,
       h.pothole_large_aggregate_t);
  zero(h.pothole_inflow_mm, h.pothole_sediment_in_t, h.pothole_sand_in_t, h.pothole_silt_in_t,
       h.pothole_clay_in_t, h.pothole_small_aggregate_in_t, h.pothole_large_aggregate_in_t);

  h.pond_silt_concentration.copy_from(h.pond_sediment_concentration_run_start);
  zero(h.pond_sand_concentration, h.pond_clay_concentration, h.pond_small_aggregate_concentration,
       h.pond_large_aggregate_concentration);
  zero(h.pond_chlorophyll_a_kg, h.pond_nitrate_groundwater_kg, h.pond_nitrate_lateral_kg,
       h.pond_secchi_depth_m, h.pond_stable_mineral_p_kg, h.pond_soluble_p_groundwater_kg);

  h.wetland_silt_concentration.copy_from(h.wetland_sediment_concentration_run_start);
  zero(h.wetland_sand_concentration, h.wetland_clay_concentration,
       h.wetland_small_aggregate_concentration, h.wetland_large_aggregate_concentration);
  zero(h.wetland_chlorophyll_a_kg, h.wetland_nitrate_groundwater_kg, h.wetland_nitrate_lateral_kg,
       h.wetland_secchi_depth_m, h.wetland_stable_mineral_p_kg, h.wetland_soluble_p_groundwater_kg);
}

// Main channels take their dimensions from the reach file again and are rated.
// The reaches are those the route commands name: a reach number without a
// route command has no channel data, and rating it would fail.
void reset_main_channels(ModelState& s) {
  auto& r = s.reach_state;
  r.main_channel_depth_m.copy_from(r.initial_depth_m);
  const auto& cmd = s.routing_command;
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    if (cmd.icode(k) != command_code::route) continue;
    const std::int32_t reach = cmd.inum1(k);
    s.channel_geometry.slope.at(2, reach) = r.initial_slope.at(reach);
    s.channel_geometry.width_m.at(2, reach) = r.initial_width_m.at(reach);
    compute_channel_rating(s, reach);
  }
}

void reset_reaches_and_reservoirs(ModelState& s) {
  auto& r = s.reach_state;
  auto& store = s.hydrograph_store;
  zero(r.storage_m3, r.bank_storage_m3, store.run_totals, r.prev_step_inflow, r.prev_step_outflow);
  zero(r.pesticide_water_mg_m3, r.ammonium_mg_l, r.chlorophyll_a, r.soluble_p_mg_l, r.nitrate_mg_l,
       r.nitrite_mg_l, r.organic_n_mg_l, r.organic_p_mg_l, r.sediment_storage_t, r.algae_mg_l,
       r.cbod_mg_l, r.dissolved_oxygen_mg_l, store.loads, store.step_loads);

  auto& res = s.reservoir_state;
  res.silt_t_m3.copy_from(res.sediment_saved);
  zero(res.sand_t_m3, res.clay_t_m3, res.small_aggregate_t_m3, res.large_aggregate_t_m3,
       res.gravel_t_m3);
  zero(res.chlorophyll_a, res.secchi_depth_m);
}

void reset_weather_seeds(ModelState& s) {
  auto& h = s.hru_state;
  zero(h.random_seeds, h.radiation_spare_uniform, h.precip_spare_uniform, h.tmax_spare_uniform,
       h.tmin_spare_uniform);
  init_weather_seeds(s);
}

// The record files read day by day, the measured weather files and the
// reservoir outflow files stand again at their first data line.
void rewind_day_by_day_inputs(ModelState& s) {
  const auto& cmd = s.routing_command;
  auto& current = s.current_command;
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    s.current_objects.command_index = k;
    current.icode = cmd.icode(k);
    current.ic = cmd.ic(k);
    current.inum1 = cmd.inum1(k);
    current.inum2 = cmd.inum2(k);
    current.inum3 = cmd.inum3(k);
    current.real_value = cmd.real_value(k);
    current.code_field = cmd.code_field(k);
    switch (current.icode) {
      case command_code::subdaily_record:
        rewind_and_skip(s, record_file_unit(RecordFile::subdaily, current.inum1),
                        record_file_header_lines);
        break;
      case command_code::daily_record:
        rewind_and_skip(s, record_file_unit(RecordFile::daily, current.inum1),
                        record_file_header_lines);
        break;
      case command_code::dated_record:
        rewind_and_skip(s, record_file_unit(RecordFile::dated, current.inum1),
                        dated_record_file_header_lines);
        break;
      default:
        break;
    }
  }

  const auto& rc = s.run_control;
  for (std::int32_t i = 1; i <= rc.precip_file_count; ++i) {
    if (!rc.precip_file_names.at(i).is_blank()) {
      rewind_and_skip(s, precip_file_unit(i), gage_file_header_lines);
    }
  }
  for (std::int32_t i = 1; i <= rc.temp_file_count; ++i) {
    if (!rc.temp_file_names.at(i).is_blank()) {
      rewind_and_skip(s, temp_file_unit(i), gage_file_header_lines);
    }
  }
  constexpr int title_lines = single_weather_file_header_lines;
  if (!rc.solar_file_name.is_blank()) rewind_and_skip(s, solar_file_unit, title_lines);
  if (!rc.humidity_file_name.is_blank()) rewind_and_skip(s, humidity_file_unit, title_lines);
  if (!rc.wind_file_name.is_blank()) rewind_and_skip(s, wind_file_unit, title_lines);
  if (!s.basin_parameters.pet_file_name.is_blank()) rewind_and_skip(s, pet_file_unit, title_lines);

  // Reservoirs by the numbers their commands give, which need not run 1 .. count.
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    if (cmd.icode(k) != command_code::reservoir) continue;
    const std::int32_t reservoir = cmd.inum1(k);
    if (s.reservoir_state.outflow_method.at(reservoir) == 3) {
      rewind_and_skip(s, reservoir_daily_outflow_unit(reservoir),
                      reservoir_outflow_file_header_lines);
    }
  }
}

}  // namespace

void save_run_start_state(ModelState& s) {
  auto& rc = s.run_control;
  rc.saved_start_integers(1) = s.simulation_clock.calendar_year;
  rc.saved_start_integers(2) = rc.precip_source;
  rc.saved_start_integers(3) = rc.temp_source;
  rc.saved_start_integers(4) = rc.humidity_source;
  rc.saved_start_integers(5) = rc.solar_source;
  rc.saved_start_integers(6) = rc.wind_source;
  rc.saved_random_generator_cycles = rc.random_generator_cycles;
  const auto& w = s.watershed_sums;
  rc.saved_start_reals(1) = w.initial_soil_water;
  rc.saved_start_reals(2) = w.initial_pond_volume;
  rc.saved_start_reals(3) = w.initial_reservoir_volume;
  rc.saved_start_reals(4) = w.initial_reservoir_sediment;
  s.save_run_start_copies();
}

void restore_run_start_state(ModelState& s) {
  clear_run_accumulators(s);

  auto& rc = s.run_control;
  auto& w = s.watershed_sums;
  w.initial_soil_water = rc.saved_start_reals(1);
  w.initial_pond_volume = rc.saved_start_reals(2);
  w.initial_reservoir_volume = rc.saved_start_reals(3);
  w.initial_reservoir_sediment = rc.saved_start_reals(4);

  auto& clock = s.simulation_clock;
  clock.calendar_year = rc.saved_start_integers(1);
  clock.month_count = 0;
  zero(clock.printed_days_in_month);
  clock.forecast_active = 0;

  set_to_one(s.weather_gage.precip_file_unread, s.weather_gage.temp_file_unread);
  auto& wf = s.weather_file_state;
  wf.humidity_first_read = 1;
  wf.pet_first_read = 1;
  wf.solar_first_read = 1;
  wf.wind_first_read = 1;

  rc.precip_source = rc.saved_start_integers(2);
  rc.temp_source = rc.saved_start_integers(3);
  rc.humidity_source = rc.saved_start_integers(4);
  rc.solar_source = rc.saved_start_integers(5);
  rc.wind_source = rc.saved_start_integers(6);
  rc.random_generator_cycles = rc.saved_random_generator_cycles;

  // Every table with a run-start copy: weather statistics, snow, plants,
  // pesticides, soil pools and water, aquifers, impoundments, reach bed
  // pesticide and reservoirs.
  s.restore_run_start_copies();

  reset_hru_run_state(s);
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    set_curve_number_parameters(s, s.hru_state.CN2(j), j);
  }
  reset_hru_day_carryover(s);
  reset_impoundments(s);
  reset_main_channels(s);
  reset_reaches_and_reservoirs(s);
  reset_weather_seeds(s);
  set_to_one(s.point_source_record.subdaily_first_read, s.point_source_record.dated_first_read,
             s.point_source_record.daily_first_read);
  rewind_day_by_day_inputs(s);
}

}  // namespace velk
