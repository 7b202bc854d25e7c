#include "land/hru_pond.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "land/impoundment_quality.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// The eight nutrient pools of the pond and the HRU loads they take from and
// return to, in the same order: four nitrogen pools, then four phosphorus
// pools.
struct PondNutrients {
  std::array<Table<double, 1>*, 8> pools;
  std::array<Table<double, 1>*, 8> loads;
};

PondNutrients pond_nutrients(hru_state& h) {
  return {{&h.pond_organic_n_kg, &h.pond_nitrate_surface_kg, &h.pond_nitrate_lateral_kg,
           &h.pond_nitrate_groundwater_kg, &h.pond_organic_p_kg, &h.pond_stable_mineral_p_kg,
           &h.pond_soluble_p_surface_kg, &h.pond_soluble_p_groundwater_kg},
          {&h.ORGN, &h.NSURQ, &h.NLATQ, &h.NO3GW, &h.ORGP, &h.sediment_stable_mineral_p_kg_ha,
           &h.SOLP, &h.P_GW}};
}

std::array<Table<double, 1>*, 5> pond_class_concentrations(hru_state& h) {
  return {&h.pond_sand_concentration, &h.pond_silt_concentration, &h.pond_clay_concentration,
          &h.pond_small_aggregate_concentration, &h.pond_large_aggregate_concentration};
}

std::array<Table<double, 1>*, 5> sediment_class_yields(hru_state& h) {
  return {&h.sediment_yield_sand_t, &h.sediment_yield_silt_t, &h.sediment_yield_clay_t,
          &h.sediment_yield_small_aggregate_t, &h.sediment_yield_large_aggregate_t};
}

// The pond takes the share f of the HRU's nutrient loads of the day; a pool
// below 1e-6 kg is emptied first. The active mineral P of the sediment joins
// the surface soluble P.
void capture_nutrients(hru_state& h, std::int32_t j, double f) {
  const PondNutrients n = pond_nutrients(h);
  const double drained_ha = h.area_ha(j) * f;
  for (Table<double, 1>* p : n.pools) {
    if ((*p)(j) < single(1e-6f)) (*p)(j) = 0;
  }
  h.pond_soluble_p_surface_kg(j) += h.sediment_active_mineral_p_kg_ha(j) * drained_ha;
  h.sediment_active_mineral_p_kg_ha(j) *= 1 - f;
  for (std::size_t k = 0; k < n.pools.size(); ++k) {
    (*n.pools[k])(j) += (*n.loads[k])(j)*drained_ha;
    (*n.loads[k])(j) *= 1 - f;
  }
}

// The outflow's share q of every pool goes back to the HRU's loads.
void return_nutrients(hru_state& h, std::int32_t j, double out_m3, double volume_m3) {
  const PondNutrients n = pond_nutrients(h);
  const double q = out_m3 / (volume_m3 + out_m3);
  for (std::size_t k = 0; k < n.pools.size(); ++k) {
    (*n.loads[k])(j) += (*n.pools[k])(j)*q / h.area_ha(j);
    (*n.pools[k])(j) *= 1 - q;
  }
  h.pond_chlorophyll_a_kg(j) *= 1 - q;
}

// Release of the day (m3) from the water W before release: everything above
// the principal spillway when there is no emergency volume, everything above
// the emergency spillway, or within the target-storage season the excess over
// the target storage spread over the drawdown days. A drawdown of less than
// one day counts as one day; a profile without water capacity counts as wet.
double pond_release_m3(const ModelState& s, std::int32_t j, double water_m3) {
  const hru_state& h = s.hru_state;
  const double principal = h.pond_principal_volume_m3(j);
  const double emergency = h.pond_emergency_volume_m3(j);
  if (emergency <= 0) return water_m3 > principal ? water_m3 - principal : 0;
  if (water_m3 > emergency) return water_m3 - emergency;
  const std::int32_t month = s.simulation_clock.month;
  const std::int32_t start = h.pond_season_start_month(j);
  const std::int32_t end = h.pond_season_end_month(j);
  const bool in_season =
      start <= end ? month >= start && month <= end : month >= start || month <= end;
  if (!in_season) return 0;
  const double awc = h.ProfileAWC(j);
  const double wetness = awc > 0 ? std::min(1.0, h.sol_sw(j) / awc) : 1.0;
  const double target = principal + (emergency - principal) * (0.5 - 0.5 * wetness);
  if (water_m3 <= target) return 0;
  return (water_m3 - target) / std::max(1, h.pond_target_days(j));
}

// Nutrient settling of the pond at its surface area.
void settle_pond_nutrients(ModelState& s, std::int32_t j, double area_ha, double volume_m3) {
  hru_state& h = s.hru_state;
  const PondNutrients n = pond_nutrients(h);
  const int period = settling_period(s.simulation_clock.month, h.settling_season_start_month(j),
                                     h.settling_season_end_month(j));
  const double area_m2 = 10000 * area_ha;
  const double gp = settled_fraction(h.pond_p_settling(period, j), area_m2, volume_m3);
  const double gn = settled_fraction(h.pond_n_settling(period, j), area_m2, volume_m3);
  for (std::size_t k = 0; k < n.pools.size(); ++k) (*n.pools[k])(j) *= 1 - (k < 4 ? gn : gp);
}

void set_pond_algae(hru_state& h, std::int32_t j, double water_m3) {
  const double total_p = h.pond_organic_p_kg(j) + h.pond_stable_mineral_p_kg(j) +
                         h.pond_soluble_p_surface_kg(j) + h.pond_soluble_p_groundwater_kg(j);
  const Algae algae = compute_impoundment_algae({.total_p_kg = total_p,
                                                 .water_m3 = water_m3,
                                                 .min_water_m3 = single(0.1f),
                                                 .chla_coef = h.pond_chla_coef(j),
                                                 .secchi_coef = h.pond_secchi_coefficient(j)});
  h.pond_chlorophyll_a_kg(j) = algae.chlorophyll_a_kg;
  h.pond_secchi_depth_m(j) = algae.secchi_depth_m;
}

// A pond left with almost no water is empty: seepage takes what is left (the
// evaporation a deficit), and its sediment and nutrients stay on the bed.
void dry_pond(hru_state& h, hru_day& day, std::int32_t j, double water_m3, bool with_classes) {
  day.pndsep_m3 += water_m3;
  if (day.pndsep_m3 < 0) {
    day.pndevp_m3 += day.pndsep_m3;
    day.pndsep_m3 = 0;
  }
  h.pond_volume_m3(j) = 0;
  h.pond_sediment_concentration(j) = 0;
  if (with_classes) {
    for (Table<double, 1>* c : pond_class_concentrations(h)) (*c)(j) = 0;
  }
  for (Table<double, 1>* p : pond_nutrients(h).pools) (*p)(j) = 0;
  h.pond_chlorophyll_a_kg(j) = 0;
  h.pond_secchi_depth_m(j) = 0;
}

// The day's water, sediment and nutrient balance of the pond in daily runs.
void balance_pond_daily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double v0 = h.pond_volume_m3(j);
  const double cs0 = h.pond_sediment_concentration(j);
  const double area_ha = impoundment_share_area_ha(h.pond_area_coef(j), h.pond_area_exp(j),
                                                   h.subbasin_fraction(j), v0);
  day.pndevp_m3 = h.pond_evap_coef(j) * 10 * area_ha * day.pet_mm;
  day.pndsep_m3 = 240 * area_ha * h.pond_seepage_conductivity_mm_h(j);
  day.pndpcp_m3 = 10 * area_ha * h.PRECIP(j);
  const double water = v0 - (day.pndevp_m3 + day.pndsep_m3) + day.pndpcp_m3 + day.pnd_in_m3;

  if (day.psed_i_t < single(1e-6f)) day.psed_i_t = 0;
  if (water < single(0.001f)) {
    dry_pond(h, day, j, water, true);
    day.pond_sediment_removed_t = cs0 * v0 + day.psed_i_t;
    return;
  }

  double out = pond_release_m3(s, j, water);
  // The share of the incoming sediment that stays suspended at the overflow rate.
  const double overflow_rate =
      static_cast<float>(single(1e-4f) * out / (area_ha > 0 ? area_ha : single(0.001f)));
  const double suspended =
      overflow_rate > single(1e-6f)
          ? static_cast<float>(1 - std::min(1.0, h.pond_settling_velocity_m_day(j) / overflow_rate))
          : 1.0;
  const std::array<Table<double, 1>*, 5> conc = pond_class_concentrations(h);
  const std::array<double, 5> class_in = {day.pond_sand_in_t, day.pond_silt_in_t,
                                          day.pond_clay_in_t, day.pond_small_aggregate_in_t,
                                          day.pond_large_aggregate_in_t};
  if (water > single(0.1f)) {
    h.pond_sediment_concentration(j) = (suspended * day.psed_i_t + cs0 * v0) / water;
    for (std::size_t k = 0; k < conc.size(); ++k) {
      (*conc[k])(j) = ((*conc[k])(j)*v0 + class_in[k]) / water;
    }
  }

  double volume = water - out;
  if (volume < 0) {
    out = water;
    volume = 0;
  }
  day.pnd_out_m3 = out;
  h.pond_volume_m3(j) = volume;

  if (h.impoundment_sediment_settling_factor(j) < single(1e-6f)) {
    h.impoundment_sediment_settling_factor(j) = 0;
  }
  const double k = h.impoundment_sediment_settling_factor(j);
  const double cn = h.pond_normal_sediment_concentration(j);
  double& cs = h.pond_sediment_concentration(j);
  if (cs > cn) {
    const double ce = cn + k * (cs - cn);
    settle_classes_in_order({.large_aggregate = h.pond_large_aggregate_concentration(j),
                             .sand = h.pond_sand_concentration(j),
                             .small_aggregate = h.pond_small_aggregate_concentration(j),
                             .silt = h.pond_silt_concentration(j),
                             .clay = h.pond_clay_concentration(j)},
                            cs - ce);
    cs = ce;
  }

  day.psed_o_t = out * cs;
  day.pond_sand_out_t = out * h.pond_sand_concentration(j);
  day.pond_silt_out_t = out * h.pond_silt_concentration(j);
  day.pond_clay_out_t = out * h.pond_clay_concentration(j);
  day.pond_small_aggregate_out_t = out * h.pond_small_aggregate_concentration(j);
  day.pond_large_aggregate_out_t = out * h.pond_large_aggregate_concentration(j);
  day.pond_sediment_removed_t = cs0 * v0 + day.psed_i_t - (cs * volume + out * cs);

  if (volume > single(1e-6f)) settle_pond_nutrients(s, j, area_ha, volume);
  set_pond_algae(h, j, volume + out);
}

// A negative water yield becomes 0; a negative sediment yield clears the
// yield and its five classes.
void floor_hru_yields(hru_state& h, std::int32_t j) {
  if (h.WYLD(j) < 0) h.WYLD(j) = 0;
  if (h.sediment_yield_t(j) < 0) {
    h.sediment_yield_t(j) = 0;
    for (Table<double, 1>* y : sediment_class_yields(h)) (*y)(j) = 0;
  }
}

// One sub-daily step of the pond: its balance, sediment and nutrients.
struct PondStep {
  double in_m3 = 0, evap_m3 = 0, seep_m3 = 0, rain_m3 = 0, out_m3 = 0;
  double sed_in_t = 0, sed_out_t = 0, sed_removed_t = 0;
};

PondStep balance_pond_subdaily_step(ModelState& s, std::int32_t j, std::int32_t step,
                                    double inflow_m3, double sediment_in_t) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double steps = s.model_dimensions.steps_per_day;
  PondStep st;
  st.in_m3 = inflow_m3;
  st.sed_in_t = sediment_in_t;
  const double v0 = h.pond_volume_m3(j);
  const double cs0 = h.pond_sediment_concentration(j);
  // The step's surface is the curve at the volume, without the HRU's share.
  const double area_ha =
      impoundment_share_area_ha(h.pond_area_coef(j), h.pond_area_exp(j), 1.0, v0);
  st.evap_m3 = 6 * area_ha * day.pet_mm / steps;
  st.seep_m3 = 240 * area_ha * h.pond_seepage_conductivity_mm_h(j) / steps;
  st.rain_m3 = 10 * area_ha * s.hru_substep.precip_mm(j, step);
  const double water = v0 - (st.evap_m3 + st.seep_m3) + st.rain_m3 + st.in_m3;
  if (water < single(0.001f)) {
    st.seep_m3 += water;
    if (st.seep_m3 < 0) {
      st.evap_m3 += st.seep_m3;
      st.seep_m3 = 0;
    }
    h.pond_volume_m3(j) = 0;
    h.pond_sediment_concentration(j) = 0;
    for (Table<double, 1>* p : pond_nutrients(h).pools) (*p)(j) = 0;
    h.pond_chlorophyll_a_kg(j) = 0;
    h.pond_secchi_depth_m(j) = 0;
    st.sed_removed_t = cs0 * v0 + st.sed_in_t;
    return st;
  }
  double& cs = h.pond_sediment_concentration(j);
  cs = (cs0 * v0 + st.sed_in_t) / water;

  // The release rule of the day, applied at every step.
  double out = pond_release_m3(s, j, water);
  double volume = water - out;
  if (volume < 0) {
    out = water;
    volume = 0;
  }
  st.out_m3 = out;
  h.pond_volume_m3(j) = volume;

  const double cn = h.pond_normal_sediment_concentration(j);
  if (cs > cn) cs = cn + h.impoundment_sediment_settling_factor(j) * (cs - cn);
  st.sed_out_t = out * cs;
  st.sed_removed_t = cs0 * v0 + st.sed_in_t - (cs * volume + out * cs);

  settle_pond_nutrients(s, j, area_ha, volume);
  set_pond_algae(h, j, volume + out);
  return st;
}

}  // namespace

void simulate_hru_pond_subdaily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double f = h.pond_fraction(j);
  const double a = h.area_ha(j);
  if (f <= single(0.01f) || a <= 0) return;
  Table<double, 1>& runoff = s.hru_work.surface_runoff_by_step_mm;
  Table<double, 2>& step_sediment = s.hru_substep.sediment_t;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  double runoff_before_mm = 0;
  double sediment_before_t = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    runoff_before_mm += runoff(i);
    sediment_before_t += step_sediment(j, i);
  }
  double runoff_taken_mm = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // The pond receives the whole share it takes from the step; each step
    // takes its share of the loads the earlier steps left.
    const double runoff_taken = runoff(i) * f;
    const double sediment_taken = step_sediment(j, i) * f;
    runoff(i) -= runoff_taken;
    step_sediment(j, i) -= sediment_taken;
    runoff_taken_mm += runoff_taken;
    capture_nutrients(h, j, f);
    const PondStep st = balance_pond_subdaily_step(s, j, i, std::max(0.0, runoff_taken * 10 * a),
                                                   std::max(0.0, sediment_taken));
    runoff(i) += st.out_m3 / (10 * a);
    step_sediment(j, i) += st.sed_out_t;
    if (st.out_m3 > single(1e-10f)) return_nutrients(h, j, st.out_m3, h.pond_volume_m3(j));
    h.SA_ST(j) += st.seep_m3 / (10 * a);
    h.pond_seepage_mm(j) = st.seep_m3 / (10 * a);
    if (runoff(i) < 0) runoff(i) = 0;
    if (step_sediment(j, i) < 0) step_sediment(j, i) = 0;
    // The day values hold the last step's.
    day.pnd_in_m3 = st.in_m3;
    day.pndevp_m3 = st.evap_m3;
    day.pndsep_m3 = st.seep_m3;
    day.pndpcp_m3 = st.rain_m3;
    day.pnd_out_m3 = st.out_m3;
    day.psed_i_t = st.sed_in_t;
    day.psed_o_t = st.sed_out_t;
    day.pond_sediment_removed_t = st.sed_removed_t;
  }
  // The day's yields are what the steps now carry, as the daily pond's are
  // what it lets through.
  double runoff_after_mm = 0;
  double sediment_after_t = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    runoff_after_mm += runoff(i);
    sediment_after_t += step_sediment(j, i);
  }
  day.surq_cnt_mm = std::max(0.0, day.surq_cnt_mm - runoff_taken_mm);
  h.WYLD(j) += runoff_after_mm - runoff_before_mm;
  h.sediment_yield_t(j) += sediment_after_t - sediment_before_t;
  floor_hru_yields(h, j);
}

void simulate_hru_pond_daily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double f = h.pond_fraction(j);
  const double a = h.area_ha(j);
  if (f <= single(1e-6f) || a <= 0) {
    day.pond_lateral_inflow_mm = 0;
    floor_hru_yields(h, j);
    return;
  }

  // The pond receives the whole share it takes from the HRU; the rain on its
  // own surface is added apart by the balance.
  const double surface_taken = day.surq_cnt_mm * f;
  const double lateral_taken = h.LATQGEN(j) * f;
  day.pnd_in_m3 = std::max(0.0, (surface_taken + lateral_taken) * a * 10);
  day.surq_cnt_mm -= surface_taken;
  h.LATQGEN(j) -= lateral_taken;
  day.pond_lateral_inflow_mm = lateral_taken;
  h.WYLD(j) -= surface_taken + lateral_taken;

  day.psed_i_t = h.sediment_yield_t(j) * f;
  const std::array<Table<double, 1>*, 5> yields = sediment_class_yields(h);
  std::array<double*, 5> class_in = {&day.pond_sand_in_t, &day.pond_silt_in_t, &day.pond_clay_in_t,
                                     &day.pond_small_aggregate_in_t,
                                     &day.pond_large_aggregate_in_t};
  for (std::size_t k = 0; k < yields.size(); ++k) {
    *class_in[k] = (*yields[k])(j)*f;
    (*yields[k])(j) *= 1 - f;
  }
  h.sediment_yield_t(j) *= 1 - f;
  capture_nutrients(h, j, f);

  balance_pond_daily(s, j);

  h.WYLD(j) += day.pnd_out_m3 / (10 * a);
  h.sediment_yield_t(j) += day.psed_o_t;
  const std::array<double, 5> class_out = {day.pond_sand_out_t, day.pond_silt_out_t,
                                           day.pond_clay_out_t, day.pond_small_aggregate_out_t,
                                           day.pond_large_aggregate_out_t};
  for (std::size_t k = 0; k < yields.size(); ++k) (*yields[k])(j) += class_out[k];
  if (day.pnd_out_m3 > single(1e-5f)) return_nutrients(h, j, day.pnd_out_m3, h.pond_volume_m3(j));
  h.SA_ST(j) += day.pndsep_m3 / (10 * a);
  h.pond_seepage_mm(j) = day.pndsep_m3 / (10 * a);
  floor_hru_yields(h, j);
}

}  // namespace velk
