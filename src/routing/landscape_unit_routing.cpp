#include "routing/landscape_unit_routing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "land/soil_water.h"
#include "model/state/hydrograph_store.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

float to_single(double v) {
  return static_cast<float>(v);
}

// Whether HRU j takes part, its share and the area the share refers to (km2).
struct HruShare {
  double share = 0;
  double area_km2 = 0;
};
HruShare receiving_share(const ModelState& s, std::int32_t mode, std::int32_t unit,
                         std::int32_t subbasin, std::int32_t j) {
  if (mode == 0) return {s.hru_state.subbasin_fraction(j), s.subbasin_state.area_km2(subbasin)};
  return {s.landscape_unit.hru_fraction(unit, j), s.landscape_unit.area_km2(subbasin, unit)};
}

// Adds HRU j's day to the steps of location ic over w ha of the unit: its
// runoff to the channel in the steps it reached it, the rest of its water
// yield in equal shares, and its sediment in the shape of its step sediment
// (of its water when it has none). A yield below the step runoff (water a
// pond or pothole took from the day) scales the step runoff down to it.
void add_hru_to_unit_steps(ModelState& s, std::int32_t ic, std::int32_t j, double w,
                           double sediment_t) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const hru_substep& hs = s.hru_substep;
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  double runoff_mm = 0;
  double sediment_steps_t = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    runoff_mm += hs.surface_runoff_mm(j, k);
    sediment_steps_t += hs.sediment_t(j, k);
  }
  const double yield_mm = s.hru_state.WYLD(j);
  const double runoff_share = runoff_mm > yield_mm ? (runoff_mm > 0 ? yield_mm / runoff_mm : 0) : 1;
  const double even_mm = runoff_mm > yield_mm ? 0 : (yield_mm - runoff_mm) / n;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double water_mm = hs.surface_runoff_mm(j, k) * runoff_share + even_mm;
    step(routed_vars::water_m3, ic, k) += water_mm * 10 * w;
    double shape = 1.0 / n;
    if (sediment_steps_t > 0) {
      shape = hs.sediment_t(j, k) / sediment_steps_t;
    } else if (yield_mm > 0) {
      shape = water_mm / yield_mm;
    }
    step(routed_vars::sediment_t, ic, k) += sediment_t * shape;
  }
}

// Spreads the unit's day loads of nutrients over the steps of location ic in
// proportion to the step water, sets the step temperature to the day's and
// makes the day the sum of its steps.
void close_unit_steps(ModelState& s, std::int32_t ic) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  const Table<double, 2>& day = s.hydrograph_store.loads;
  const double water_m3 = day(routed_vars::water_m3, ic);
  for (std::int32_t k = 1; k <= n; ++k) {
    const double share = water_m3 > 0 ? step(routed_vars::water_m3, ic, k) / water_m3 : 1.0 / n;
    for (int v : {routed_vars::org_n_kg, routed_vars::org_p_kg, routed_vars::no3_kg,
                  routed_vars::min_p_kg}) {
      step(v, ic, k) = day(v, ic) * share;
    }
    step(routed_vars::water_temp_degc, ic, k) = day(routed_vars::water_temp_degc, ic);
  }
  sum_steps_into_day(s, ic, false);
}

// The steps of output location ic of a routing across a unit: what leaves the
// unit keeps the timing of what came in, each load it carries in the shape of
// the inflow's steps of it (in the shape of the step water, or in equal
// shares, when the inflow's steps hold none of it); the day is then the sum
// of its steps. Each step of the inflow is read before the same step of the
// output is written, so an output location that is also the inflow works.
void route_unit_steps(ModelState& s, std::int32_t from, std::int32_t ic) {
  namespace rv = routed_vars;
  constexpr std::array<int, 32> carried = {
      rv::water_m3,   rv::sediment_t,  rv::org_n_kg,    rv::org_p_kg,   rv::no3_kg, rv::min_p_kg,
      rv::sol_pst_mg, rv::sor_pst_mg,  rv::chla_kg,     rv::nh4_kg,     rv::no2_kg, rv::cbod_kg,
      rv::disox_kg,   rv::cmetal1_kg,  rv::cmetal2_kg,  rv::cmetal3_kg, rv::sand_t, rv::silt_t,
      rv::clay_t,     rv::small_agg_t, rv::large_agg_t, rv::gravel_t,   rv::salt1,  rv::salt2,
      rv::salt3,      rv::salt4,       rv::salt5,       rv::salt6,      rv::salt7,  rv::salt8,
      rv::salt9,      rv::salt10};
  const std::int32_t n = s.model_dimensions.steps_per_day;
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  const Table<double, 2>& day = s.hydrograph_store.loads;
  std::array<double, carried.size()> in_sum{};
  for (std::int32_t k = 1; k <= n; ++k) {
    for (std::size_t i = 0; i < carried.size(); ++i) in_sum[i] += step(carried[i], from, k);
  }
  for (std::int32_t k = 1; k <= n; ++k) {
    std::array<double, carried.size()> in{};
    for (std::size_t i = 0; i < carried.size(); ++i) in[i] = step(carried[i], from, k);
    for (std::int64_t v = step.lower(0); v <= step.upper(0); ++v) step(v, ic, k) = 0;
    const double water_share = in_sum[0] > 0 ? in[0] / in_sum[0] : 1.0 / n;
    for (std::size_t i = 0; i < carried.size(); ++i) {
      const double share = in_sum[i] > 0 ? in[i] / in_sum[i] : water_share;
      step(carried[i], ic, k) = day(carried[i], ic) * share;
    }
  }
  sum_steps_into_day(s, ic, false);
}

// The inflow's water the unit did not take, by flow component.
struct Unrouted {
  double water_m3 = 0;
  double surq_m3 = 0;
  double latq_m3 = 0;
  double flow3_m3 = 0;
  double gw_m3 = 0;
};

// Adds to output location ic what the routing across the unit leaves as it
// came in: the water and flow components it did not take, the share f of the
// inflow's dissolved loads, metals and salts, and its sediment classes in the
// proportion of the sediment that left the unit.
void pass_on_unrouted(ModelState& s, std::int32_t ic, double f,
                      const std::array<double, routed_vars::count + 1>& in, const Unrouted& u) {
  namespace rv = routed_vars;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  loads(rv::water_m3, ic) += u.water_m3;
  loads(rv::surq_m3, ic) += u.surq_m3;
  loads(rv::latq_m3, ic) += u.latq_m3;
  loads(rv::flow3_m3, ic) += u.flow3_m3;
  loads(rv::gw_m3, ic) += u.gw_m3;
  for (int v :
       {rv::no3_kg, rv::min_p_kg, rv::sol_pst_mg, rv::sor_pst_mg, rv::chla_kg, rv::nh4_kg,
        rv::no2_kg, rv::cbod_kg, rv::disox_kg, rv::cmetal1_kg, rv::cmetal2_kg, rv::cmetal3_kg}) {
    loads(v, ic) = f * in[v];
  }
  for (int v = rv::salt1; v <= rv::salt10; ++v) loads(v, ic) = f * in[v];
  const double sediment_share =
      in[rv::sediment_t] > 0 ? loads(rv::sediment_t, ic) / in[rv::sediment_t] : f;
  for (int v = rv::sand_t; v <= rv::gravel_t; ++v) loads(v, ic) = in[v] * sediment_share;
}

}  // namespace

void aggregate_landscape_unit(ModelState& s) {
  const std::int32_t ic = s.current_command.ic;
  const std::int32_t u = s.current_command.inum1;
  const std::int32_t sb = s.current_command.inum2;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  for (std::int64_t v = loads.lower(0); v <= loads.upper(0); ++v) loads(v, ic) = 0;
  const bool steps = has_location_steps(s);
  if (steps) {
    Table<double, 3>& step = s.hydrograph_store.step_loads;
    for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
      for (std::int64_t v = step.lower(0); v <= step.upper(0); ++v) step(v, ic, k) = 0;
    }
  }

  const hru_state& h = s.hru_state;
  const landscape_unit& lu = s.landscape_unit;
  const std::int32_t n = s.subbasin_state.hru_count(sb);
  const std::int32_t first = s.subbasin_state.first_hru(sb);
  const double unit_area_km2 = lu.area_km2(sb, u);
  double water = 0, sediment = 0, org_n = 0, org_p = 0, no3 = 0, min_p = 0;
  double surq = 0, latq = 0, flow3 = 0, gw = 0;
  float cover = 0;
  for (std::int32_t j = first; j < first + n; ++j) {
    // The HRU's area in the unit, ha.
    const double w = to_single(lu.hru_fraction(u, j) * 100 * unit_area_km2);
    if (w <= single(1e-9f)) continue;
    water += h.WYLD(j) * 10 * w;
    // The HRU's yield (t) counts with the part of the HRU that lies in the unit.
    const double in_unit = h.area_ha(j) > 0 ? std::min(1.0, w / h.area_ha(j)) : 0;
    sediment += h.sediment_yield_t(j) * in_unit;
    if (steps) add_hru_to_unit_steps(s, ic, j, w, h.sediment_yield_t(j) * in_unit);
    org_n += h.ORGN(j) * w;
    org_p += h.ORGP(j) * w;
    no3 += (h.NO3GW(j) + h.NLATQ(j) + h.NSURQ(j)) * w;
    min_p += (h.P_GW(j) + h.SOLP(j) + h.tile_soluble_p_kg_ha(j)) * w;
    surq += h.surface_runoff_contributed_mm(j) * 10 * w;
    latq += h.LATQGEN(j) * 10 * w;
    flow3 += h.pothole_tile_flow_mm(j) * 10 * w;
    gw += h.GW_Q(j) * 10 * w;
    cover = to_single(cover + lu.hru_fraction(u, j) * h.usle_c_factor(j));
    loads(routed_vars::water_temp_degc, ic) = 5 + 0.75 * h.TMP_AV(j);
  }
  loads(routed_vars::water_m3, ic) = water;
  loads(routed_vars::sediment_t, ic) = sediment;
  loads(routed_vars::org_n_kg, ic) = org_n;
  loads(routed_vars::org_p_kg, ic) = org_p;
  loads(routed_vars::no3_kg, ic) = no3;
  loads(routed_vars::min_p_kg, ic) = min_p;
  loads(routed_vars::surq_m3, ic) = surq;
  loads(routed_vars::latq_m3, ic) = latq;
  loads(routed_vars::flow3_m3, ic) = flow3;
  loads(routed_vars::gw_m3, ic) = gw;
  s.landscape_unit.cover_factor(sb, u) = cover;
  if (steps) close_unit_steps(s, ic);
}

void route_landscape_unit(ModelState& s, std::int32_t mode) {
  const current_command& cmd = s.current_command;
  const std::int32_t ic = cmd.ic;
  const std::int32_t u = cmd.inum1;
  const std::int32_t from = cmd.inum2;
  const std::int32_t sb = cmd.inum3;
  const double f = cmd.real_value;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  const landscape_unit& lu = s.landscape_unit;
  const std::int32_t n = s.subbasin_state.hru_count(sb);
  const std::int32_t first = s.subbasin_state.first_hru(sb);
  const double unit_area_km2 = lu.area_km2(sb, u);

  // Every inflow value is read before the output location is written, so an
  // output location that is also the inflow still routes the inflow.
  const double in_water = loads(routed_vars::water_m3, from);
  const double in_sediment = loads(routed_vars::sediment_t, from);
  const double in_org_n = loads(routed_vars::org_n_kg, from);
  const double in_org_p = loads(routed_vars::org_p_kg, from);
  const double in_surq = loads(routed_vars::surq_m3, from);
  const double in_flow3 = loads(routed_vars::flow3_m3, from);
  const double in_latq = loads(routed_vars::latq_m3, from);
  const double in_gw = loads(routed_vars::gw_m3, from);
  std::array<double, routed_vars::count + 1> in_loads{};
  for (int v = 1; v <= routed_vars::count; ++v) in_loads[v] = loads(v, from);
  for (std::int64_t v = loads.lower(0); v <= loads.upper(0); ++v) loads(v, ic) = 0;

  // The inflow water the unit takes: run-on, lateral flow and groundwater
  // above their thresholds. All the rest of the inflow passes on to the
  // output location unchanged.
  double taken_m3 = 0;
  bool surface_taken = false;
  bool flow3_taken = false;
  if (cmd.window_slot == 0 || cmd.flag_3 == 0) {
    double run_on_m3 = 0;
    if (cmd.window_slot == 0) run_on_m3 += f * in_surq;
    if (cmd.flag_3 == 0) run_on_m3 += f * in_flow3;
    const float sediment_in = to_single(f * in_sediment);
    // A unit without area has no capacity to carry sediment.
    const double depth_mm = unit_area_km2 > 0 ? run_on_m3 / (1000 * unit_area_km2) : 0;
    const float capacity = to_single(
        100 * unit_area_km2 *
        to_single(lu.capacity_coefficient(sb, u) * depth_mm * lu.cover_factor(sb, u) *
                  lu.erodibility(sb, u) * std::pow(lu.area_per_slope_length(sb, u), single(1.4f)) *
                  std::pow(lu.mean_slope(sb, u), single(1.4f))));
    float passing = 1;
    if (sediment_in > capacity) {
      loads(routed_vars::sediment_t, ic) = capacity;
      passing = capacity / sediment_in;
    } else {
      loads(routed_vars::sediment_t, ic) = sediment_in;
    }
    const float concentration = to_single(in_sediment / (in_water + single(1e-6f)));
    float enrichment = 3;
    if (concentration > single(0.01f)) {
      enrichment = to_single(0.78 * std::pow(static_cast<double>(concentration), -0.2468));
    }
    enrichment = std::min(enrichment, 3.0f);
    const float organic_share = std::min(1.0f, enrichment * passing);
    loads(routed_vars::org_n_kg, ic) = f * in_org_n * organic_share;
    loads(routed_vars::org_p_kg, ic) = f * in_org_p * organic_share;

    if (run_on_m3 > single(1e-6f)) {
      taken_m3 += run_on_m3;
      surface_taken = cmd.window_slot == 0;
      flow3_taken = cmd.flag_3 == 0;
      double lateral_m3 = 0;
      double percolation_m3 = 0;
      for (std::int32_t j = first; j < first + n; ++j) {
        const HruShare share = receiving_share(s, mode, u, sb, j);
        if (to_single(share.share) <= single(1e-9f)) continue;
        const double a = to_single(share.area_km2 * share.share);
        if (a <= 0) continue;
        // The HRU takes its share of the run-on, as a depth over its own area.
        const double d = run_on_m3 * share.share / (1000 * a);
        if (h.pothole_max_volume_mm(j) > single(1e-6f)) {
          h.pothole_volume_mm(j) += d;
          continue;
        }
        s.current_objects.hru = j;
        s.hru_day.infiltration_mm = d;
        s.hru_day.qtile_mm = 0;
        h.LATQGEN(j) = 0;
        h.PERC(j) = 0;
        percolate_soil_water(s, j, SoilWaterPass::landscape_inflow);
        lateral_m3 += h.LATQGEN(j) * 100 * a * 10;
        percolation_m3 += h.PERC(j) * 100 * a * 10;
      }
      loads(routed_vars::latq_m3, ic) += lateral_m3;
      loads(routed_vars::gw_m3, ic) += percolation_m3;
      loads(routed_vars::water_m3, ic) += lateral_m3 + percolation_m3;
    }
  } else {
    // Without run-on there is no transport across the unit: the sediment
    // and organic nutrients pass on with the water.
    loads(routed_vars::sediment_t, ic) = f * in_sediment;
    loads(routed_vars::org_n_kg, ic) = f * in_org_n;
    loads(routed_vars::org_p_kg, ic) = f * in_org_p;
  }

  const double lateral_in_m3 = f * in_latq;
  const bool lateral_taken = cmd.flag_1 == 0 && lateral_in_m3 > single(1e-9f);
  if (lateral_taken) {
    taken_m3 += lateral_in_m3;
    double overflow_m3 = 0;
    for (std::int32_t j = first; j < first + n; ++j) {
      const HruShare share = receiving_share(s, mode, u, sb, j);
      if (share.share <= single(1e-9f)) continue;
      const std::int32_t layers = h.layer_count(j);
      const double a1000 = to_single(share.area_km2 * share.share * 1000);
      if (layers < 1 || a1000 <= 0 || ly.depth_mm(layers, j) <= 0) continue;
      // The HRU's share of the lateral inflow, spread over the profile by
      // layer thickness.
      const double depth_mm = lateral_in_m3 * share.share / a1000;
      float excess = 0;
      float previous_bottom = 0;
      for (std::int32_t l = 1; l <= layers; ++l) {
        const double thickness = ly.depth_mm(l, j) - previous_bottom;
        previous_bottom = to_single(ly.depth_mm(l, j));
        const double water = ly.sol_st(l, j) + thickness * depth_mm / ly.depth_mm(layers, j);
        if (water > ly.sol_ul(l, j)) excess = to_single(excess + (water - ly.sol_ul(l, j)));
        ly.sol_st(l, j) = std::min(water, ly.sol_ul(l, j));
      }
      overflow_m3 += excess * a1000;
    }
    loads(routed_vars::latq_m3, ic) += overflow_m3;
    loads(routed_vars::water_m3, ic) += overflow_m3;
  }

  const double groundwater_in_m3 = f * in_gw;
  const bool groundwater_taken = cmd.flag_2 == 0 && groundwater_in_m3 > single(1e-6f);
  if (groundwater_taken) {
    taken_m3 += groundwater_in_m3;
    for (std::int32_t j = first; j < first + n; ++j) {
      const HruShare share = receiving_share(s, mode, u, sb, j);
      if (share.share <= single(1e-9f)) continue;
      const float divisor = to_single(share.share * 1000 * share.area_km2);
      if (divisor <= 0) continue;
      // The HRU's share of the recharge volume as a depth over its own area.
      h.landscape_recharge_in_mm(j) = to_single(groundwater_in_m3 * share.share / divisor);
    }
  }

  pass_on_unrouted(s, ic, f, in_loads,
                   {.water_m3 = std::max(0.0, f * in_water - taken_m3),
                    .surq_m3 = surface_taken ? 0 : f * in_surq,
                    .latq_m3 = lateral_taken ? 0 : f * in_latq,
                    .flow3_m3 = flow3_taken ? 0 : f * in_flow3,
                    .gw_m3 = groundwater_taken ? 0 : f * in_gw});

  const bool steps = has_location_steps(s);
  if (steps) route_unit_steps(s, from, ic);

  // The inflow's flow components have been used; a line that routes a
  // location into itself keeps the components it has just written.
  if (from == ic) return;
  for (int v = routed_vars::surq_m3; v <= routed_vars::count; ++v) loads(v, from) = 0;
  if (!steps) return;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    for (int v = routed_vars::surq_m3; v <= routed_vars::count; ++v) {
      s.hydrograph_store.step_loads(v, from, k) = 0;
    }
  }
}

}  // namespace velk
