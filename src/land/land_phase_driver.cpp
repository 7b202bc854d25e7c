#include "land/land_phase_driver.h"

#include <algorithm>
#include <cmath>

#include "core/land_phase_trace.h"
#include "core/single.h"
#include "crop/burning_grazing.h"
#include "crop/conservation_practices.h"
#include "crop/continuous_applications.h"
#include "crop/dormancy.h"
#include "crop/irrigation.h"
#include "crop/management_operations.h"
#include "crop/plant_growth.h"
#include "land/aquifers.h"
#include "land/evapotranspiration.h"
#include "land/hru_pond.h"
#include "land/irrigation_water_use.h"
#include "land/phenology_reset.h"
#include "land/pothole.h"
#include "land/snow.h"
#include "land/soil_temperature.h"
#include "land/soil_water.h"
#include "land/subbasin_summation.h"
#include "land/subdaily_summation.h"
#include "land/surface_hydrology.h"
#include "land/water_table.h"
#include "land/wetland.h"
#include "model/state/model_state.h"
#include "output/hru_accumulation.h"
#include "soil/carbon_model1.h"
#include "soil/carbon_model2.h"
#include "soil/filter_strips.h"
#include "soil/land_bacteria.h"
#include "soil/load_lag.h"
#include "soil/mineral_phosphorus.h"
#include "soil/nitrification.h"
#include "soil/sediment_nutrients.h"
#include "soil/soil_pesticides.h"
#include "soil/soluble_nutrients.h"
#include "soil/static_carbon.h"
#include "soil/water_yield_quality.h"
#include "urban/retention_irrigation_basins.h"
#include "urban/septic_biozone.h"
#include "urban/urban_buildup_washoff.h"
#include "urban/urban_runoff_loads.h"

namespace velk {

namespace {

// Number of urban storm-water device kinds of an HRU.
constexpr std::int32_t urban_device_kinds = 4;
// Days the tillage effect on decomposition lasts under carbon model 2.
constexpr std::int32_t tillage_effect_days = 29;
// Continuous operations and grazing run while their switch is on.
constexpr std::int32_t switched_on = 1;

// Sets a work table to 0. The step tables of a daily run hold two to four
// elements, which are stored one by one, where a call to memset would cost
// more than the stores; larger tables are filled.
void clear_work_table(Table<double, 1>& table) {
  double* const first = table.data();
  switch (table.size()) {
    case 4:
      first[3] = 0;
      [[fallthrough]];
    case 3:
      first[2] = 0;
      [[fallthrough]];
    case 2:
      first[1] = 0;
      [[fallthrough]];
    case 1:
      first[0] = 0;
      [[fallthrough]];
    case 0:
      break;
    default:
      table.fill(0);
  }
}

bool is_open_water(const ModelState& s, std::int32_t j) {
  static const FixedText<4> open_water("WATR");
  const std::int32_t cover = s.hru_state.land_cover(j);
  return cover != 0 && s.plant_db_record.CPNM(cover) == open_water;
}

bool is_subdaily_run(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option != 0;
}

// Carbon model 2 counts the days since tillage; after 30 the effect ends.
void count_tillage_effect_days(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  if (s.basin_parameters.carbon_model != 2 || h.tillage_effect_flag(j) != 1) return;
  if (h.days_since_tillage(j) <= tillage_effect_days) {
    ++h.days_since_tillage(j);
  } else {
    h.tillage_effect_flag(j) = 0;
    h.days_since_tillage(j) = 0;
  }
}

// The current land cover is recorded at the HRU's position in its rotation.
void record_rotation_cover(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  if (h.rotation_index(j) <= 0) h.rotation_index(j) = 1;
  Table<std::int32_t, 2>& plant_number = s.hru_planting.plant_number;
  if (h.rotation_index(j) <= plant_number.upper(0)) {
    plant_number(h.rotation_index(j), j) = h.land_cover(j);
  }
}

// On a day at or below the snowfall temperature all precipitation is snow.
// An HRU with elevation bands leaves the test to each band, whose stores
// make up its snow.
void take_snowfall(ModelState& s, std::int32_t j) {
  hru_day& day = s.hru_day;
  if (s.hru_state.TMP_AV(j) > s.basin_parameters.snowfall_temp) return;
  if (has_elevation_bands(s, j)) return;
  s.hru_state.SNO(j) += day.effective_precip_mm;
  day.snofall_mm = day.effective_precip_mm;
  day.effective_precip_mm = 0;
  s.hru_work.precip_by_step_mm.fill(0);
}

void accumulate_base_heat_units(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double heat_units = s.subbasin_state.annual_heat_units(h.subbasin(j));
  if (h.TMP_AV(j) > 0 && heat_units > single(0.01f)) h.phubase(j) += h.TMP_AV(j) / heat_units;
}

// The water the urban devices captured becomes mm over the HRU; what neither
// they nor the surface runoff took infiltrates. The irrigation runoff the
// surface runoff carries from an earlier day was never precipitation, so it
// takes none of it.
void set_infiltration(ModelState& s, std::int32_t j) {
  const double area_ha = s.hru_state.area_ha(j);
  double captured_mm = 0;
  for (std::int32_t k = 1; k <= urban_device_kinds; ++k) {
    double& captured = s.hru_urban_bmp.captured_volume(j, k);
    captured = area_ha > 0 ? captured * 0.1 / area_ha : 0;
    captured_mm += captured;
  }
  hru_day& day = s.hru_day;
  day.infiltration_mm =
      std::max(0.0, day.effective_precip_mm -
                        (captured_mm + s.hru_state.SURQ_GEN(j) - day.irrigation_runoff_carry_mm));
}

// The retention parameter of the plant-evapotranspiration curve-number methods
// follows the day's water balance.
void update_plant_et_retention(ModelState& s, std::int32_t j) {
  const std::int32_t method = s.basin_parameters.cn_method;
  if (method != 1 && method != 2) return;
  hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  const double retention = h.retention_mm(j);
  const double max_retention = h.max_retention_mm(j);
  const double coef = s.subbasin_state.cn_plant_et_coef(h.subbasin(j));
  const double decay_exponent = max_retention > 0 ? retention * coef / max_retention : 0;
  const double updated = retention + std::exp(-decay_exponent) * day.pet_mm -
                         day.effective_precip_mm + day.surq_cnt_mm + day.qtile_mm + h.LATQGEN(j) +
                         h.PERC(j);
  h.retention_mm(j) =
      method == 1 ? updated
                  : std::min(updated, max_retention * s.basin_parameters.cn_retention_max_adjust);
}

bool septic_system_active(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  if (h.septic_status(j) == 0 || s.simulation_clock.calendar_year < h.septic_start_year(j)) {
    return false;
  }
  const Table<double, 2>& temperature = s.hru_layer_state.temperature_c;
  const std::int32_t layer = h.septic_layer(j);
  return layer >= temperature.lower(0) && layer <= temperature.upper(0) &&
         temperature(layer, j) > 0;
}

void run_soil_carbon_model(ModelState& s, std::int32_t j) {
  switch (s.basin_parameters.carbon_model) {
    case 0:
      VELK_LAND_PROCESS(mineralize_nutrients_static_carbon, s, j);
      break;
    case 1:
      VELK_LAND_PROCESS(cycle_soil_carbon_model1, s, j);
      break;
    case 2:
      VELK_LAND_PROCESS(cycle_soil_carbon_model2, s, j);
      break;
    default:
      break;
  }
}

// Losses bound to the day's sediment, on days whose rain made runoff.
void run_sediment_bound_losses(ModelState& s, std::int32_t j) {
  const hru_day& day = s.hru_day;
  if (!(s.hru_state.SURQ_GEN(j) > 0 && day.peak_runoff_rate > single(1e-6f) &&
        day.effective_precip_mm > 0)) {
    return;
  }
  VELK_LAND_PROCESS(compute_sediment_enrichment_ratio, s, j);
  if (s.hru_state.sediment_yield_t(j) > 0) VELK_LAND_PROCESS(erode_sorbed_pesticide, s, j);
  switch (s.basin_parameters.carbon_model) {
    case 0:
      VELK_LAND_PROCESS(erode_organic_nitrogen_static_carbon, s, j);
      break;
    case 1:
      VELK_LAND_PROCESS(erode_organic_nitrogen_carbon_model1, s, j);
      break;
    case 2:
      VELK_LAND_PROCESS(erode_organic_matter_carbon_model2, s, j);
      break;
    default:
      break;
  }
  VELK_LAND_PROCESS(erode_sediment_phosphorus, s, j);
}

// A positive switch runs the vegetative strip, a switch of 0 with a width the
// trapping; a negative switch runs neither.
void run_filter_strips(ModelState& s, std::int32_t j) {
  const double strip_switch = s.hru_state.filter_strip_switch(j);
  const double width_m = s.hru_state.filter_strip_width_m(j);
  if (strip_switch > 0) {
    VELK_LAND_PROCESS(apply_vegetative_filter_strip, s, j);
    if (width_m > 0) VELK_LAND_PROCESS(reduce_subsurface_loads_by_filter_strip, s, j);
  } else if (strip_switch == 0 && width_m > 0) {
    VELK_LAND_PROCESS(apply_filter_strip_trapping, s, j);
    VELK_LAND_PROCESS(reduce_subsurface_loads_by_filter_strip, s, j);
  }
}

void set_water_yield(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  h.WYLD(j) =
      std::max(0.0, h.LATQGEN(j) + day.surq_cnt_mm + h.GW_Q(j) + day.qtile_mm + h.GW_Q_D(j));
  day.surface_runoff_fraction = h.WYLD(j) > 0 ? day.surq_cnt_mm / h.WYLD(j) : 0;
}

// The five concentration caps count when their single-precision sum exceeds 1e-6.
bool has_concentration_caps(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const double sum = h.max_nitrate_concentration_mg_l(j) + h.max_sediment_concentration_mg_l(j) +
                     h.max_soluble_p_concentration_mg_l(j) + h.max_organic_n_concentration_mg_l(j) +
                     h.max_organic_p_concentration_mg_l(j);
  return static_cast<double>(static_cast<float>(sum)) > single(1e-6f);
}

// Every process of the HRU's land phase up to its water yield and
// impoundments; open water skips them all.
void run_land_processes(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  take_snowfall(s, j);
  accumulate_base_heat_units(s, j);
  VELK_LAND_PROCESS(apply_scheduled_conservation_practices, s, j);
  VELK_LAND_PROCESS(compute_daily_albedo, s, j);
  VELK_LAND_PROCESS(simulate_soil_temperature_freeze_thaw, s, j);
  VELK_LAND_PROCESS(compute_potential_evapotranspiration, s, j);
  VELK_LAND_PROCESS(compute_actual_evapotranspiration, s, j);
  VELK_LAND_PROCESS(update_phenology_reset, s, j);
  VELK_LAND_PROCESS(simulate_hru_surface_hydrology, s, j);
  // Erosion follows the day's runoff and peak rate.
  set_infiltration(s, j);
  if (h.schedule_done(j) == 0) VELK_LAND_PROCESS(run_due_management_operations, s);
  if (h.irrsc(j) >= 3) VELK_LAND_PROCESS(auto_irrigate_hru, s, j);
  // The runoff of the day's irrigations joins the day's surface runoff.
  add_irrigation_runoff_to_day(s, j);
  VELK_LAND_PROCESS(percolate_soil_water, s, j);
  VELK_LAND_PROCESS(update_climatic_water_table, s, j);
  update_plant_et_retention(s, j);
  if (h.cont_fert_active(j) == switched_on) {
    ++h.cont_fert_days(j);
    VELK_LAND_PROCESS(apply_continuous_fertilizer, s, j);
  }
  if (h.cont_pest_active(j) == switched_on) {
    ++h.cont_pest_days(j);
    VELK_LAND_PROCESS(apply_continuous_pesticide, s, j);
  }
  if (h.graze_active(j) == switched_on) {
    ++h.graze_day_counter(j);
    VELK_LAND_PROCESS(graze_daily, s, j);
  }
  VELK_LAND_PROCESS(update_cover_and_grow_plant, s, j);
  // A plant whose phenology the rains reset never goes dormant here.
  if (h.growing_flag(j) == 1 && h.phenology_reset(j).enabled == 0) {
    VELK_LAND_PROCESS(update_dormancy, s, j);
  }
  hru_day& day = s.hru_day;
  day.et_mm = day.soil_et_mm + day.plant_et_mm + day.canopy_evap_mm;

  run_soil_carbon_model(s, j);
  VELK_LAND_PROCESS(nitrify_and_volatilize_ammonium, s, j);
  if (s.basin_parameters.soil_p_model == 1) {
    VELK_LAND_PROCESS(cycle_mineral_phosphorus_fixed_sorption, s, j);
  } else {
    VELK_LAND_PROCESS(cycle_mineral_phosphorus_dynamic_sorption, s, j);
  }
  if (septic_system_active(s, j)) VELK_LAND_PROCESS(simulate_septic_biozone, s, j);
  VELK_LAND_PROCESS(balance_shallow_aquifer, s, j);
  VELK_LAND_PROCESS(release_deep_aquifer_flow, s, j);
  if (day.effective_precip_mm >= single(2.54f)) VELK_LAND_PROCESS(wash_off_foliar_pesticide, s, j);
  VELK_LAND_PROCESS(decay_soil_pesticides, s, j);
  VELK_LAND_PROCESS(move_pesticide_in_soil_water, s, j);
  run_sediment_bound_losses(s, j);
  VELK_LAND_PROCESS(add_atmospheric_nitrogen_deposition, s, j);
  VELK_LAND_PROCESS(move_soil_nitrate, s, j);
  VELK_LAND_PROCESS(move_soluble_phosphorus, s, j);
  VELK_LAND_PROCESS(wash_off_and_decay_bacteria, s, j);
  if (h.urban_type(j) > 0) {
    if (is_subdaily_run(s)) {
      VELK_LAND_PROCESS(simulate_urban_buildup_washoff_subdaily, s, j);
    } else {
      VELK_LAND_PROCESS(compute_urban_runoff_loads, s, j);
    }
  }
  VELK_LAND_PROCESS(add_subsurface_flow_sediment_loads, s, j);
  VELK_LAND_PROCESS(compute_groundwater_soluble_phosphorus, s, j);
  VELK_LAND_PROCESS(balance_shallow_aquifer_nitrate, s, j);
  VELK_LAND_PROCESS(lag_runoff_borne_loads, s, j);
  VELK_LAND_PROCESS(lag_flow_components, s, j);
  // In a sub-daily run the steps carry the HRU's day to the channel: what
  // the strips, waterways, impoundments and the cap do to the day's runoff,
  // water yield and sediment yield, they do to the steps as well. The
  // sub-daily pond works on the steps itself.
  const bool subdaily = is_subdaily_run(s);
  HruDayYield before;
  if (subdaily) before = hru_day_yield(s, j);
  run_filter_strips(s, j);
  if (h.waterway_flag(j) == 1) VELK_LAND_PROCESS(route_runoff_through_grassed_waterway, s, j);
  if (subdaily) carry_day_yield_change_into_steps(s, j, before, false);
  set_water_yield(s, j);

  if (subdaily) before = hru_day_yield(s, j);
  VELK_LAND_PROCESS(simulate_hru_wetland, s, j);
  if (subdaily) {
    carry_day_yield_change_into_steps(s, j, before, true);
    VELK_LAND_PROCESS(simulate_hru_pond_subdaily, s, j);
    before = hru_day_yield(s, j);
  } else {
    VELK_LAND_PROCESS(simulate_hru_pond_daily, s, j);
  }
  if (h.pothole_fraction(j) > 0) VELK_LAND_PROCESS(simulate_pothole, s, j);
  if (has_concentration_caps(s, j)) VELK_LAND_PROCESS(cap_yield_concentrations, s, j);
  if (subdaily) carry_day_yield_change_into_steps(s, j, before, true);
  VELK_LAND_PROCESS(withdraw_hru_water_use, s, j);
  VELK_LAND_PROCESS(compute_water_yield_quality, s, j);
  h.surface_runoff_contributed_mm(j) = day.surq_cnt_mm;
}

// One HRU-day, in its binding order: every process reads what the ones before
// it left.
void simulate_hru_day(ModelState& s, std::int32_t j, std::int32_t subbasin, std::int32_t location) {
  count_tillage_effect_days(s, j);
  reset_hru_daily_variables(s, j);
  record_rotation_cover(s, j);
  if (is_open_water(s, j)) {
    VELK_LAND_PROCESS(compute_water_surface_evaporation, s, j);
  } else {
    run_land_processes(s, j);
  }
  if (s.simulation_clock.year_index > s.run_control.skip_years &&
      s.freeze_thaw_parameters.csv_output == 1) {
    VELK_LAND_PROCESS(write_soil_temperature_csv, s, j);
  }
  VELK_LAND_PROCESS(accumulate_hru_daily_output, s, j);
  VELK_LAND_PROCESS(accumulate_hru_into_subbasin_daily, s, j, subbasin, location);
  // The day's irrigation stays until both output steps have read it.
  s.hru_state.IRR(j) = 0;
}

}  // namespace

void reset_hru_daily_variables(ModelState& s, std::int32_t j) {
  clear_hru_day(s);
  s.reach_day.do_saturation = 0;

  // The retention-irrigation steps are never set: they stay 0.
  hru_work& work = s.hru_work;
  clear_work_table(work.surface_runoff_by_step_mm);
  clear_work_table(work.impervious_runoff_by_step_mm);
  clear_work_table(work.washoff_solids_by_step);
  clear_work_table(s.pesticide_in_use.lateral_load_today);
  clear_work_table(s.pesticide_in_use.second_load_today);
  // Only the HRU's own pond seepage and step sediment are cleared: they are
  // set and read by the processes of that HRU alone, so the values of the
  // other HRUs are never read before their own next HRU-day clears them. The
  // wetland's seepage stays for the next day's recharge, which takes it up.
  s.hru_state.pond_seepage_mm(j) = 0;
  Table<double, 2>& step_sediment = s.hru_substep.sediment_t;
  for (std::int64_t k = step_sediment.lower(1); k <= step_sediment.upper(1); ++k) {
    step_sediment(j, k) = 0;
  }

  s.hru_day.effective_precip_mm = s.hru_state.PRECIP(j);
  Table<double, 1>& precip_by_step = work.precip_by_step_mm;
  clear_work_table(precip_by_step);
  const Table<double, 2>& step_precip = s.hru_substep.precip_mm;
  const std::int64_t steps =
      std::min<std::int64_t>(step_precip.upper(1), precip_by_step.upper(0) - 1);
  for (std::int64_t k = 1; k <= steps; ++k) precip_by_step(k + 1) = step_precip(j, k);
}

void simulate_subbasin_land_phase(ModelState& s) {
  current_objects& current = s.current_objects;
  const std::int32_t subbasin = s.current_command.inum1;
  const std::int32_t location = s.current_command.ic;
  current.hru = s.subbasin_state.first_hru(subbasin);
  VELK_LAND_PROCESS(pump_retention_irrigation_basins, s, subbasin);
  const std::int32_t hru_count = s.subbasin_state.hru_count(subbasin);
  if (!s.hru_prefetch.planned()) s.hru_prefetch.plan(s);
  current.subbasin_hru_counter = 1;
  for (std::int32_t k = 1; k <= hru_count; ++k) {
    // The HRUs of consecutive subbasins are numbered on: the HRU two ahead
    // is fetched while this one runs.
    s.hru_prefetch.fetch(current.hru + 2, s.simulation_clock.month);
    simulate_hru_day(s, current.hru, subbasin, location);
    ++current.hru;
    ++current.subbasin_hru_counter;
  }
}

}  // namespace velk
