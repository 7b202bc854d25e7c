#include "support/watershed_water_balance.h"
#include "support/traced_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "core/land_phase_trace.h"
#include "core/single.h"
#include "land/surface_runoff.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "run/main_program.h"
#include "run/routing_commands.h"

namespace velk::testing {

namespace {

namespace cc = command_code;
namespace v = routed_vars;

// Mass of water per mm of ice held in a layer.
constexpr double ice_density = single(0.917f);
constexpr double m3_per_mm_ha = 10;

struct Watch {
  ModelState* s = nullptr;
  WatershedWaterBalance w;
  bool started = false;
  std::int32_t last_day = -1;
  std::int32_t last_year = -1;
  // Locations that hold water of a reach or reservoir.
  std::set<std::int32_t> network_locations;
  // The subbasin whose water alone a location of the land holds (0: the
  // water of several, or of a landscape-unit command).
  std::map<std::int32_t, std::int32_t> location_subbasin;
  std::set<std::string> problems;
  // An impoundment process of the HRU-day whose terms are read at the next
  // process: the HRU, and its values before the process.
  std::string_view open_process;
  std::int32_t open_hru = 0;
  double pothole_evaporation_before = 0;
  double pond_volume_before_m3 = 0;
  double aquifer_before_mm = 0;
  double step_runoff_before_mm = 0;
};

// The subbasin whose terms hold HRU j's water.
WaterTerms& subbasin_terms(Watch& watch, std::int32_t j) {
  return watch.w.subbasins[watch.s->hru_state.subbasin(j)];
}

bool subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

// The day's water at a location: in a sub-daily run the sum of its steps.
double location_water_m3(const ModelState& s, std::int32_t l) {
  const hydrograph_store& h = s.hydrograph_store;
  if (l < h.loads.lower(1) || l > h.loads.upper(1)) return 0;
  if (!subdaily(s)) return h.loads(v::water_m3, l);
  double sum = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    sum += h.step_loads(v::water_m3, l, k);
  }
  return sum;
}

// The recharge delay is a linear store whose water is delay / (1 - delay)
// times the day's recharge.
double delayed_recharge_mm(double recharge_mm, double delay_factor) {
  return delay_factor < 1 ? recharge_mm * delay_factor / (1 - delay_factor) : 0;
}

// The urban device slot of the HRU's subbasin whose devices take the HRU's
// impervious runoff; 0: none.
std::int32_t device_slot(const ModelState& s, std::int32_t j) {
  if (s.hru_state.urban_type(j) <= 0) return 0;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  for (std::int32_t slot = 1; slot <= s.subbasin_state.urban_bmp_land_use_count(sub); ++slot) {
    const bool on = u.kind1_on(sub, slot) == 1 || u.kind2_on(sub, slot) == 1 ||
                    u.kind3_on(sub, slot) == 1 || u.kind4_on(sub, slot) == 1;
    if (on && urban_slot_names_hru_type(s, sub, slot, j)) return slot;
  }
  return 0;
}

// The water the HRU's in-HRU urban devices hold, m3: the soil cell's soil and
// the porous medium as water contents over their depth on their share of the
// connected impervious area, the basin's pond and soil, the tank's volume.
double device_water_m3(const ModelState& s, std::int32_t j) {
  const std::int32_t slot = device_slot(s, j);
  if (slot == 0) return 0;
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  const hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const double m3_per_mm = m3_per_mm_ha * s.hru_state.area_ha(j);
  const double cimp = s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(j));
  double m3 = 0;
  if (u.kind1_on(sub, slot) == 1) {
    m3 += b.soil_water_content(j, 1) * 1000 * u.kind1_soil_depth_m(sub, slot) *
          u.kind1_drainage_fraction(sub, slot) * cimp * m3_per_mm;
  }
  if (u.kind2_on(sub, slot) == 1) {
    const double basin_m2 = u.kind2_area_ratio(sub, slot) * 10000 * cimp *
                            u.kind2_drainage_fraction(sub, slot) * s.hru_state.area_ha(j);
    m3 += b.stored_volume_m3(j, 2) +
          b.soil_water_content(j, 2) * u.kind2_soil_depth_m(sub, slot) * basin_m2;
  }
  if (u.kind3_on(sub, slot) == 1) m3 += b.stored_volume_m3(j, 3);
  if (u.kind4_on(sub, slot) == 1) {
    m3 += b.soil_water_content(j, 4) * u.kind4_media_depth_mm(sub, slot) *
          u.kind4_drainage_fraction(sub, slot) * cimp * m3_per_mm;
  }
  return m3;
}

// The water the land holds, m3, and by subbasin.
struct LandStorage {
  double m3 = 0;
  std::map<std::int32_t, double> subbasin_m3;
};

LandStorage land_storage(const ModelState& s) {
  const hru_state& h = s.hru_state;
  const hru_layer_state& ly = s.hru_layer_state;
  LandStorage storage;
  double& m3 = storage.m3;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    double mm = h.SNO(j) + h.canopy_storage_mm(j) + h.SA_ST(j) +
                delayed_recharge_mm(h.GW_RCHG(j), h.gw_delay_factor(j)) + h.pothole_volume_mm(j) +
                h.pothole_seepage_total_mm(j) + h.landscape_recharge_in_mm(j) +
                h.wetland_seepage_mm(j) + h.irrigation_runoff_mm(j) +
                h.runoff_lag_store(runoff_lag::surface_runoff_mm, j) +
                h.flow_lag_store_mm(flow_lag::lateral_flow_mm, j) +
                h.flow_lag_store_mm(flow_lag::tile_flow_mm, j);
    for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
      mm += ly.sol_st(l, j) + ice_density * ly.ice_mm(l, j);
    }
    const double hru_m3 = mm * m3_per_mm_ha * h.area_ha(j) + h.pond_volume_m3(j) +
                          h.wetland_volume_m3(j) + device_water_m3(s, j);
    m3 += hru_m3;
    storage.subbasin_m3[h.subbasin(j)] += hru_m3;
  }
  // A sub-daily subbasin's runoff carried into the next day by its unit hydrograph.
  if (subdaily(s)) {
    const Table<double, 2>& carry = s.subbasin_substep.runoff_carryover;
    for (std::int64_t n = carry.lower(0); n <= carry.upper(0); ++n) {
      double mm = 0;
      for (std::int64_t k = carry.lower(1); k <= carry.upper(1); ++k) mm += carry(n, k);
      const auto sb = static_cast<std::int32_t>(n);
      if (sb < 1 || sb > s.model_dimensions.subbasin_dim) continue;
      const double carried_m3 = mm * m3_per_mm_ha * s.subbasin_state.watershed_fraction(sb) *
                                s.watershed_constants.area_ha;
      m3 += carried_m3;
      storage.subbasin_m3[sb] += carried_m3;
    }
  }
  return storage;
}

void set_storage(Watch& watch, double WaterTerms::*term) {
  const LandStorage storage = land_storage(*watch.s);
  watch.w.*term = storage.m3;
  for (const auto& [sb, m3] : storage.subbasin_m3) watch.w.subbasins[sb].*term = m3;
}

// The effluent of the HRU's drain field that reaches its biozone layer
// today: the population's flow, while the system is working or failing and
// the layer is not frozen.
double septic_effluent_m3(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const std::int32_t layer = h.septic_layer(j);
  const std::int32_t type = h.septic_type(j);
  const Table<double, 1>& flow = s.septic_db_record.effluent_flow_per_capita;
  if (h.septic_status(j) == 0 || layer < 1 || layer > h.layer_count(j)) return 0;
  if (type < flow.lower(0) || type > flow.upper(0)) return 0;
  if (!(s.hru_layer_state.temperature_c(layer, j) > 0)) return 0;
  return flow(type) * h.septic_population(j);
}

void hru_day_done(Watch& watch) {
  const ModelState& s = *watch.s;
  const std::int32_t j = s.current_objects.hru;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  const double m3_per_mm = m3_per_mm_ha * h.area_ha(j);
  ++watch.w.hru_days;
  for (WaterTerms* w : {static_cast<WaterTerms*>(&watch.w), &subbasin_terms(watch, j)}) {
    w->precipitation_m3 += h.PRECIP(j) * m3_per_mm;
    w->evapotranspiration_m3 += (day.soil_et_mm + day.plant_et_mm + day.canopy_evap_mm) * m3_per_mm;
    w->revap_m3 += day.revap_mm * m3_per_mm;
    w->deep_recharge_m3 += day.da_rchg_mm * m3_per_mm;
    w->deep_aquifer_release_m3 += h.GW_Q_D(j) * m3_per_mm;
    w->urban_device_evaporation_m3 += day.urban_device_evaporation_mm * m3_per_mm;
    // The wetland's and the daily pond's day values are the day's; the
    // sub-daily pond's hold its last step and are followed around its call.
    w->impoundment_rain_m3 += day.wetpcp_m3;
    w->impoundment_evaporation_m3 += day.wetevp_m3;
    if (!subdaily(s)) {
      w->impoundment_rain_m3 += day.pndpcp_m3;
      w->impoundment_evaporation_m3 += day.pndevp_m3;
    }
  }
  if (h.IRR(j) > 0) watch.problems.insert("HRUs are irrigated");
}

double step_runoff_mm(const ModelState& s) {
  const Table<double, 1>& runoff = s.hru_work.surface_runoff_by_step_mm;
  double mm = 0;
  for (std::int32_t i = 1; i <= s.model_dimensions.steps_per_day; ++i) mm += runoff(i);
  return mm;
}

// Opens an impoundment process of the HRU-day: its values before it.
void open_impoundment(Watch& watch, std::string_view process) {
  const ModelState& s = *watch.s;
  const std::int32_t j = s.current_objects.hru;
  watch.open_process = process;
  watch.open_hru = j;
  watch.pothole_evaporation_before = s.watershed_sums.evaporation_from_impounded_water;
  watch.pond_volume_before_m3 = s.hru_state.pond_volume_m3(j);
  watch.aquifer_before_mm = s.hru_state.SA_ST(j);
  watch.step_runoff_before_mm = step_runoff_mm(s);
}

// Closes the open impoundment process at the next process of the HRU-day.
void close_impoundment(Watch& watch) {
  const ModelState& s = *watch.s;
  const std::int32_t j = watch.open_hru;
  const hru_state& h = s.hru_state;
  const double m3_per_mm = m3_per_mm_ha * h.area_ha(j);
  WaterTerms& w = watch.w;
  WaterTerms& sw = subbasin_terms(watch, j);
  if (watch.open_process == "simulate_pothole") {
    // The pothole's evaporation is kept only in the watershed sum, weighted
    // by the HRU's share of the watershed, and only in printed years.
    if (s.simulation_clock.year_index <= s.run_control.skip_years) {
      watch.problems.insert("potholes in years not printed (their evaporation is not followed)");
    } else if (h.watershed_fraction(j) > 0) {
      const double evaporated_m3 =
          (s.watershed_sums.evaporation_from_impounded_water - watch.pothole_evaporation_before) /
          h.watershed_fraction(j) * m3_per_mm;
      w.impoundment_evaporation_m3 += evaporated_m3;
      sw.impoundment_evaporation_m3 += evaporated_m3;
    }
  } else {
    // The sub-daily pond's day values hold its last step only: its rain less
    // its evaporation is its gain in water plus what it gave the shallow
    // aquifer and the HRU's step runoff (its release less its intake).
    const double gained_m3 = h.pond_volume_m3(j) - watch.pond_volume_before_m3;
    const double seepage_m3 = (h.SA_ST(j) - watch.aquifer_before_mm) * m3_per_mm;
    const double returned_m3 = (step_runoff_mm(s) - watch.step_runoff_before_mm) * m3_per_mm;
    w.subdaily_pond_rain_less_evaporation_m3 += gained_m3 + seepage_m3 + returned_m3;
    sw.subdaily_pond_rain_less_evaporation_m3 += gained_m3 + seepage_m3 + returned_m3;
  }
  watch.open_process = {};
}

void record(void* context, std::string_view process) {
  auto* watch = static_cast<Watch*>(context);
  const ModelState& s = *watch->s;
  if (!watch->open_process.empty()) close_impoundment(*watch);
  if (process == "simulate_pothole" || process == "simulate_hru_pond_subdaily") {
    open_impoundment(*watch, process);
  }
  if (process == "percolate_soil_water") {
    const std::int32_t j = s.current_objects.hru;
    const double effluent_m3 = septic_effluent_m3(s, j);
    watch->w.septic_effluent_m3 += effluent_m3;
    subbasin_terms(*watch, j).septic_effluent_m3 += effluent_m3;
  }
  if (process == "accumulate_hru_into_subbasin_daily") hru_day_done(*watch);
  if (process == "compute_water_surface_evaporation") {
    watch->problems.insert("HRUs of open water evaporate (not followed)");
  }
}

bool stands_in(void* context, std::string_view process) {
  if (process != "execute_routing_command") return false;
  auto* watch = static_cast<Watch*>(context);
  ModelState& s = *watch->s;
  WatershedWaterBalance& w = watch->w;
  if (!watch->started) {
    watch->started = true;
    set_storage(*watch, &WaterTerms::storage_start_m3);
  }
  if (s.simulation_clock.day_of_year != watch->last_day ||
      s.simulation_clock.calendar_year != watch->last_year) {
    watch->last_day = s.simulation_clock.day_of_year;
    watch->last_year = s.simulation_clock.calendar_year;
    ++w.days;
  }
  const std::int32_t code = s.current_command.icode;
  const std::int32_t ic = s.current_command.ic;
  const std::int32_t in1 = s.current_command.inum1;
  const std::int32_t in2 = s.current_command.inum2;
  if (code == cc::route || code == cc::reservoir) {
    if (watch->network_locations.contains(in2)) {
      watch->problems.insert("a reach or reservoir receives the water of another");
    } else {
      const double m3 = location_water_m3(s, in2);
      w.to_network_m3 += m3;
      const auto from = watch->location_subbasin.find(in2);
      if (from != watch->location_subbasin.end() && from->second > 0) {
        w.subbasins[from->second].to_network_m3 += m3;
      } else {
        w.to_network_unattributed_m3 += m3;
      }
    }
  }
  // The subbasin a location holds alone; -1 for a location no command filled.
  const auto held_by = [watch](std::int32_t l) {
    const auto it = watch->location_subbasin.find(l);
    return it == watch->location_subbasin.end() ? -1 : it->second;
  };
  const std::int32_t held_1 = held_by(in1);
  const std::int32_t held_2 = held_by(in2);
  const bool network_in =
      watch->network_locations.contains(in1) || watch->network_locations.contains(in2);
  execute_routing_command(s);
  switch (code) {
    case cc::route:
    case cc::reservoir:
      watch->network_locations.insert(ic);
      watch->location_subbasin.erase(ic);
      break;
    case cc::add:
      if (network_in) {
        watch->network_locations.insert(ic);
        watch->location_subbasin.erase(ic);
      } else {
        watch->network_locations.erase(ic);
        watch->location_subbasin[ic] =
            held_1 == held_2 || held_2 == -1 ? held_1 : (held_1 == -1 ? held_2 : 0);
      }
      break;
    case cc::subbasin:
      watch->location_subbasin[ic] = in1;
      break;
    case cc::landscape_unit:
    case cc::landscape_unit_routing:
      watch->location_subbasin[ic] = 0;
      [[fallthrough]];
    case cc::save:
    case cc::save_concentrations:
    case cc::end:
      if (code == cc::landscape_unit_routing && watch->network_locations.contains(in2)) {
        watch->problems.insert("a landscape unit receives the water of a reach");
      }
      break;
    default:
      watch->problems.insert("the routing holds a command that brings in or moves water (code " +
                             std::to_string(code) + ")");
  }
  return true;
}

}  // namespace

WatershedWaterBalance run_watershed_water_balance(ModelState& s) {
  Watch watch;
  watch.s = &s;
  testing::run_model_traced(s, {&record, &watch, &stands_in});
  set_storage(watch, &WaterTerms::storage_end_m3);
  for (const std::string& p : watch.problems) watch.w.problems.push_back(p);
  return watch.w;
}

namespace {

Budget water_budget(const WaterTerms& w, std::string_view balance, std::string_view entity,
                    std::int32_t number, double relative_tolerance) {
  return Budget{
      .balance = balance,
      .entity = entity,
      .number = number,
      .terms = {{"precipitation_m3", w.precipitation_m3, BudgetSide::in},
                {"septic_effluent_m3", w.septic_effluent_m3, BudgetSide::in},
                {"deep_aquifer_release_m3", w.deep_aquifer_release_m3, BudgetSide::in},
                {"impoundment_rain_m3", w.impoundment_rain_m3, BudgetSide::in},
                {"subdaily_pond_rain_less_evaporation_m3", w.subdaily_pond_rain_less_evaporation_m3,
                 BudgetSide::in},
                {"evapotranspiration_m3", w.evapotranspiration_m3, BudgetSide::out},
                {"impoundment_evaporation_m3", w.impoundment_evaporation_m3, BudgetSide::out},
                {"urban_device_evaporation_m3", w.urban_device_evaporation_m3, BudgetSide::out},
                {"revap_m3", w.revap_m3, BudgetSide::out},
                {"deep_recharge_m3", w.deep_recharge_m3, BudgetSide::out},
                {"to_network_m3", w.to_network_m3, BudgetSide::out},
                {"storage_start_m3", w.storage_start_m3, BudgetSide::storage_before},
                {"storage_end_m3", w.storage_end_m3, BudgetSide::storage_after}},
      .absolute_tolerance = relative_tolerance * w.precipitation_m3,
  };
}

}  // namespace

Budget watershed_water_budget(const WatershedWaterBalance& w, double relative_tolerance) {
  return water_budget(w, "watershed water over the run", "watershed", 0, relative_tolerance);
}

Budget subbasin_water_budget(const WatershedWaterBalance& w, std::int32_t subbasin,
                             double relative_tolerance) {
  const auto it = w.subbasins.find(subbasin);
  const WaterTerms terms = it == w.subbasins.end() ? WaterTerms{} : it->second;
  return water_budget(terms, "subbasin water over the run", "subbasin", subbasin,
                      relative_tolerance);
}

}  // namespace velk::testing
