/*
 * Runs one day of an HRU's wetland: it diverts a fraction of the HRU's runoff, lateral flow,
 * sediment and nutrients, balances the stored water, then either dries out or spills and settles.
 * The HRU's yields and loads are both source and destination, so the diverted share must be
 * subtracted before the outflow is added back. The day's runoff, loads and PET must therefore be
 * ready on entry. Settling comes before the outflow takes its share, so what leaves is already
 * reduced. Each exit floors the HRU's yields.
 */
#include "land/wetland.h"

#include <algorithm>
#include <array>

#include "core/single.h"
#include "land/impoundment_quality.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// A negative water yield becomes 0; a negative sediment yield clears the
// yield and its five classes.
void floor_hru_yields(hru_state& h, std::int32_t j) {
  if (h.WYLD(j) < 0) h.WYLD(j) = 0;
  // Only the total is tested: a negative class under a non-negative total is left as it is.
  if (h.sediment_yield_t(j) < 0) {
    for (Table<double, 1>* y :
         {&h.sediment_yield_t, &h.sediment_yield_sand_t, &h.sediment_yield_silt_t,
          &h.sediment_yield_clay_t, &h.sediment_yield_small_aggregate_t,
          &h.sediment_yield_large_aggregate_t}) {
      (*y)(j) = 0;
    }
  }
}

}  // namespace

void simulate_hru_wetland(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double fr = h.wetland_fraction(j);
  const double a = h.area_ha(j);
  // Besides skipping HRUs without a wetland, this guards the later divisions by the HRU area.
  if (fr <= 0 || a <= 0) {
    day.wetland_lateral_inflow_mm = 0;
    floor_hru_yields(h, j);
    return;
  }

  const double v0 = h.wetland_volume_m3(j);
  const double c0 = h.wetland_sediment_concentration(j);
  // The surface area follows from the volume at the start of the day and is not updated;
  // evaporation, seepage, rain and settling all use it.
  const double area_ha = impoundment_share_area_ha(h.wetland_area_coef(j), h.wetland_area_exp(j),
                                                   h.subbasin_fraction(j), v0);
  // 1 mm over 1 ha is 10 m3, and 240 is that times 24 h: 2 ha seeping at 0.5 mm/h lose 240 m3.
  // Both losses are potential amounts, cut back below if the water runs out.
  double evap = h.wetland_evap_coef(j) * 10 * area_ha * day.pet_mm;
  double seep = 240 * area_ha * h.wetland_seepage_conductivity_mm_h(j);
  const double rain = 10 * area_ha * h.PRECIP(j);

  // The wetland receives the whole share it takes from the HRU; the rain on
  // its own surface is added apart.
  const double surface_taken = day.surq_cnt_mm * fr;
  const double lateral_taken = h.LATQGEN(j) * fr;
  // With a fraction of 0.4, 10 mm surface and 2 mm lateral flow on 50 ha, (4 + 0.8) * 10 * 50 =
  // 2400 m3 enter.
  const double inflow = std::max(0.0, (surface_taken + lateral_taken) * 10 * a);
  day.surq_cnt_mm -= surface_taken;
  h.LATQGEN(j) -= lateral_taken;
  day.wetland_lateral_inflow_mm = lateral_taken;
  h.WYLD(j) -= surface_taken + lateral_taken;

  // Must be read before the yield is scaled by 1 - fr below.
  day.wsed_i_t = std::max(0.0, h.sediment_yield_t(j) * fr);
  std::array<Table<double, 1>*, 5> yields = {
      &h.sediment_yield_sand_t, &h.sediment_yield_silt_t, &h.sediment_yield_clay_t,
      &h.sediment_yield_small_aggregate_t, &h.sediment_yield_large_aggregate_t};
  std::array<Table<double, 1>*, 5> conc = {
      &h.wetland_sand_concentration, &h.wetland_silt_concentration, &h.wetland_clay_concentration,
      &h.wetland_small_aggregate_concentration, &h.wetland_large_aggregate_concentration};
  std::array<double, 5> class_in{};
  for (std::size_t k = 0; k < yields.size(); ++k) {
    class_in[k] = (*yields[k])(j)*fr;
    (*yields[k])(j) *= 1 - fr;
  }
  h.sediment_yield_t(j) *= 1 - fr;

  // Nutrient pools and the HRU loads they take from, in the same order.
  const std::array<Table<double, 1>*, 8> pools = {
      &h.wetland_organic_n_kg,         &h.wetland_nitrate_surface_kg,
      &h.wetland_nitrate_lateral_kg,   &h.wetland_nitrate_groundwater_kg,
      &h.wetland_organic_p_kg,         &h.wetland_stable_mineral_p_kg,
      &h.wetland_soluble_p_surface_kg, &h.wetland_soluble_p_groundwater_kg};
  const std::array<Table<double, 1>*, 8> loads = {
      &h.ORGN, &h.NSURQ, &h.NLATQ, &h.NO3GW, &h.ORGP, &h.sediment_stable_mineral_p_kg_ha,
      &h.SOLP, &h.P_GW};
  const double drained_ha = a * fr;
  // The active mineral P of the sediment joins the surface soluble P.
  h.wetland_soluble_p_surface_kg(j) += h.sediment_active_mineral_p_kg_ha(j) * drained_ha;
  // This load gets nothing back: its diverted part returns with the outflow through SOLP.
  h.sediment_active_mineral_p_kg_ha(j) *= 1 - fr;
  for (std::size_t k = 0; k < pools.size(); ++k) {
    (*pools[k])(j) += (*loads[k])(j)*drained_ha;
    (*loads[k])(j) *= 1 - fr;
  }

  const double v1 = v0 - evap - seep + inflow + rain;
  day.wet_in_m3 = inflow;
  day.wetpcp_m3 = rain;
  if (v1 < single(0.001f)) {
    // The remainder leaves as seepage; a deficit is taken from the evaporation.
    seep += v1;
    // Starting from 100 m3 with 15 m3 coming in, evaporation of 130 and seepage of 60 give v1 =
    // -75. Seepage becomes -15, so evaporation drops to 115 and seepage to 0, which matches the
    // water available.
    if (seep < 0) {
      evap += seep;
      seep = 0;
    }
    h.wetland_volume_m3(j) = 0;
    h.wetland_sediment_concentration(j) = 0;
    for (Table<double, 1>* c : conc) (*c)(j) = 0;
    // The nutrients held in a dried-out wetland are dropped, not returned to the HRU's loads.
    for (Table<double, 1>* p : pools) (*p)(j) = 0;
    h.wetland_chlorophyll_a_kg(j) = 0;
    h.wetland_secchi_depth_m(j) = 0;
    // What was suspended and what came in stays on the bed.
    day.wetland_sediment_removed_t = c0 * v0 + day.wsed_i_t;
    day.wetevp_m3 = evap;
    day.wetsep_m3 = seep;
    h.wetland_seepage_mm(j) = seep / (10 * a);
    floor_hru_yields(h, j);
    return;
  }
  day.wetevp_m3 = evap;
  day.wetsep_m3 = seep;

  // Full mixing of stored and incoming sediment; v1 is at least about 0.001 here, so the division
  // holds.
  const double c1 = (day.wsed_i_t + c0 * v0) / v1;
  for (std::size_t k = 0; k < conc.size(); ++k) {
    (*conc[k])(j) = (class_in[k] + (*conc[k])(j)*v0) / v1;
  }

  double out = 0;
  double v2 = v1;
  const double normal = h.wetland_normal_volume_m3(j);
  const double maximum = h.wetland_max_volume_m3(j);
  // With a normal volume of 1000 and a maximum of 1500 m3, v1 = 1200 releases a tenth of the
  // excess, 20 m3, while v1 = 1600 releases all 100 m3 above the maximum.
  if (v1 <= normal) {
    out = 0;
  } else if (v1 <= maximum) {
    out = 0.1 * (v1 - normal);
    v2 = v1 - out;
  } else {
    out = v1 - maximum;
    v2 = maximum;
  }
  day.wet_out_m3 = out;
  day.surq_cnt_mm += out / (10 * a);
  h.WYLD(j) += out / (10 * a);

  if (h.impoundment_sediment_settling_factor(j) < single(1e-6f)) {
    h.impoundment_sediment_settling_factor(j) = 0;
  }
  const double k = h.impoundment_sediment_settling_factor(j);
  const double cn = h.wetland_normal_sediment_concentration(j);
  // Only the excess over the normal concentration shrinks, by the factor k; at or below normal
  // nothing settles.
  const double c2 = c1 > cn ? cn + k * (c1 - cn) : c1;
  h.wetland_sediment_concentration(j) = c2;
  settle_classes_in_order({.large_aggregate = h.wetland_large_aggregate_concentration(j),
                           .sand = h.wetland_sand_concentration(j),
                           .small_aggregate = h.wetland_small_aggregate_concentration(j),
                           .silt = h.wetland_silt_concentration(j),
                           .clay = h.wetland_clay_concentration(j)},
                          std::max(0.0, c1 - c2));
  day.wsed_o_t = c2 * out;
  h.sediment_yield_t(j) += day.wsed_o_t;
  for (std::size_t n = 0; n < yields.size(); ++n) (*yields[n])(j) += (*conc[n])(j)*out;
  // Since v2 + out equals v1, this amounts to (c1 - c2) * v1.
  day.wetland_sediment_removed_t = (c0 * v0 + day.wsed_i_t) - (c2 * v2 + day.wsed_o_t);

  const int period = settling_period(s.simulation_clock.month, h.settling_season_start_month(j),
                                     h.settling_season_end_month(j));
  const double area_m2 = area_ha * 10000;
  const double p_settled = settled_fraction(h.wetland_p_settling(period, j), area_m2, v2);
  const double n_settled = settled_fraction(h.wetland_n_settling(period, j), area_m2, v2);
  for (std::size_t n = 0; n < pools.size(); ++n) {
    (*pools[n])(j) *= 1 - (n < 4 ? n_settled : p_settled);
  }
  // A maximum volume of 0 sends all the water out and leaves v2 at 0; the outflow share x is then
  // 1 and the pools empty.
  if (v2 < 1e-6) v2 = 0;
  h.wetland_volume_m3(j) = v2;
  for (Table<double, 1>* p : pools) {
    if ((*p)(j) < single(1e-6f)) (*p)(j) = 0;
  }

  const double total_p = h.wetland_soluble_p_surface_kg(j) + h.wetland_organic_p_kg(j) +
                         h.wetland_soluble_p_groundwater_kg(j) + h.wetland_stable_mineral_p_kg(j);
  // The outflow is counted in the water because the pools still contain the mass that will leave
  // with it.
  const Algae algae = compute_impoundment_algae({.total_p_kg = total_p,
                                                 .water_m3 = v2 + out,
                                                 .min_water_m3 = 0,
                                                 .chla_coef = h.wetland_chla_coef(j),
                                                 .secchi_coef = h.wetland_secchi_coefficient(j),
                                                 .single_precision = true});
  h.wetland_chlorophyll_a_kg(j) = algae.chlorophyll_a_kg;
  h.wetland_secchi_depth_m(j) = algae.secchi_depth_m;

  // The outflow carries its share of every pool back to the HRU's loads.
  const double x = v2 + out > 0 ? static_cast<float>(out / (v2 + out)) : 0.0;
  const double keep = static_cast<float>(1 - x);
  // Each load is credited before its pool is cut. With 20 m3 leaving and 1180 staying, x is 1/60,
  // so a 60 kg pool on 50 ha returns 0.02 kg/ha.
  for (std::size_t n = 0; n < pools.size(); ++n) {
    (*loads[n])(j) += x * (*pools[n])(j) / a;
    (*pools[n])(j) *= keep;
  }
  // Chlorophyll loses the same share, but no HRU load receives it.
  h.wetland_chlorophyll_a_kg(j) *= keep;

  h.wetland_seepage_mm(j) = seep / (10 * a);
  floor_hru_yields(h, j);
}

}  // namespace velk
