#include "routing/reach_routing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/single.h"
#include "hydro/water_temperature.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/channel_sediment.h"
#include "routing/instream_kinetics.h"
#include "routing/instream_quality_option2.h"
#include "routing/muskingum.h"
#include "routing/pair_add.h"
#include "routing/reach_bacteria.h"
#include "routing/reach_mixing.h"
#include "routing/reach_pesticide.h"
#include "routing/source_irrigation.h"
#include "routing/subdaily_channel_sediment.h"
#include "routing/variable_storage.h"

namespace velk {

namespace {

namespace v = routed_vars;
namespace o = reach_output_vars;

// Channel flow routing methods and in-stream water quality options of the basin.
constexpr int routing_variable_storage = 0;
constexpr int routing_muskingum = 1;
constexpr int instream_mixing_only = 0;
constexpr int instream_kinetics = 1;
constexpr int instream_option2 = 2;

// A daily reach element and the period element that sums it.
struct SummedElement {
  int element;
  int slot;
};

// The summed elements in daily order (each period element sums one).
constexpr std::array<SummedElement, reach_period_used_count> summed_reach_elements = [] {
  std::array<SummedElement, reach_period_used_count> list{};
  std::size_t n = 0;
  for (int el = 1; el <= reach_output_vars::count; ++el) {
    const int slot = reach_period_position[static_cast<std::size_t>(el)];
    if (slot != 0) list[n++] = {el, slot};
  }
  if (n != list.size()) throw "every used period element sums one daily element";
  return list;
}();

// The month-sum adds: each takes one summed element, or two neighbours whose
// slots are neighbours too.
struct MonthSumAdd {
  int element;
  int slot;
  bool pair;
};

constexpr bool continues(const SummedElement& a, const SummedElement& b) {
  return b.element == a.element + 1 && b.slot == a.slot + 1;
}

template <std::size_t N>
constexpr std::size_t month_sum_add_count(const std::array<SummedElement, N>& list) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < N; ++n) i += i + 1 < N && continues(list[i], list[i + 1]) ? 2 : 1;
  return n;
}

constexpr std::array<MonthSumAdd, month_sum_add_count(summed_reach_elements)> month_sum_adds = [] {
  std::array<MonthSumAdd, month_sum_add_count(summed_reach_elements)> adds{};
  const auto& list = summed_reach_elements;
  std::size_t n = 0;
  for (std::size_t i = 0; i < list.size(); ++n) {
    const bool pair = i + 1 < list.size() && continues(list[i], list[i + 1]);
    adds[n] = {list[i].element, list[i].slot, pair};
    i += pair ? 2 : 1;
  }
  return adds;
}();

// Adds the day's elements to the month sums, laid out at compile time: each
// month element gets its one day element, neighbours two at a time.
template <std::size_t... I>
void add_day_to_month_sums(double* month, const double* day, std::index_sequence<I...>) {
  const auto add = [&]<std::size_t A>() {
    constexpr MonthSumAdd a = month_sum_adds[A];
    if constexpr (a.pair) {
      add_pair(month + (a.slot - 1), month + (a.slot - 1), day + (a.element - 1));
    } else {
      month[a.slot - 1] += day[a.element - 1];
    }
  };
  (add.template operator()<I>(), ...);
}

bool is_subdaily_run(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

// Clears the step values a reach's sub-daily routing fills in.
void clear_step_values(reach_substep& st) {
  for (Table<double, 1>* t :
       {&st.outflow_m3,         &st.flow_rate_cms,  &st.depth_m,       &st.flow_area_m2,
        &st.storage_start_m3,   &st.storage_end_m3, &st.travel_time_h, &st.sediment_out_t,
        &st.sediment_storage_t, &st.orgn_conc,      &st.orgp_conc,     &st.no3_conc,
        &st.solp_conc,          &st.chla_conc,      &st.nh4_conc,      &st.no2_conc,
        &st.cbod_conc,          &st.do_conc,        &st.algae_conc,    &st.solpst_conc,
        &st.sorpst_conc}) {
    t->fill(0);
  }
}

std::array<double*, 6> class_outputs(reach_day& d) {
  return {&d.sand_out_t,
          &d.silt_out_t,
          &d.clay_out_t,
          &d.small_aggregate_out_t,
          &d.large_aggregate_out_t,
          &d.gravel_out_t};
}

void clear_sediment_outputs(ModelState& s, std::int32_t r) {
  reach_day& d = s.reach_day;
  d.sediment_out_t = 0;
  d.sand_out_t = d.silt_out_t = d.clay_out_t = 0;
  d.small_aggregate_out_t = d.large_aggregate_out_t = d.gravel_out_t = 0;
  const TableColumn<double> e = s.reach_output_sums.daily.column(r);
  std::fill(e.begin() + (o::ch_bnk_t - 1), e.begin() + o::tss_mg_l, 0.0);
}

// Splits the day's transmission loss into bank storage and the deep aquifers
// of the reach's subbasin.
void split_transmission_loss(ModelState& s, std::int32_t r) {
  const double loss = s.reach_day.transmission_loss_m3;
  if (!(loss > 0)) return;
  const double deep = s.basin_parameters.transmission_loss_to_deep_fraction;
  s.reach_state.bank_storage_m3(r) += (1 - deep) * loss;
  const subbasin_state& sub = s.subbasin_state;
  const double area_ha = s.watershed_constants.area_ha;
  const double subbasin_ha = area_ha * 10 * sub.watershed_fraction(r);
  // Without land under the reach the deep share leaves the system.
  if (!(area_ha > single(1e-9f)) || sub.hru_count(r) <= 0 || !(subbasin_ha > 0)) return;
  const double depth_mm = deep * loss / subbasin_ha;
  const std::int32_t first = sub.first_hru(r);
  const std::int32_t end = first + sub.hru_count(r);
  // The subbasin's HRUs lie side by side: two at a time, then the odd one.
  double* const deep_aquifer = &s.hru_state.DA_ST(first);
  const double both[2] = {depth_mm, depth_mm};
  const std::int32_t count = end - first;
  std::int32_t j = 0;
  for (; j + 1 < count; j += 2) add_pair(deep_aquifer + j, deep_aquifer + j, both);
  if (j < count) deep_aquifer[j] += depth_mm;
}

// Evaporation from bank storage and the return flow into the outflow.
void drain_bank_storage(ModelState& s, std::int32_t r) {
  reach_state& rs = s.reach_state;
  const double bank = rs.bank_storage_m3(r);
  const double evap = std::min(s.hru_day.pet_mm * rs.bank_revap_coef(r) *
                                   rs.main_channel_length_km(r) * s.channel_geometry.width_m(2, r),
                               bank);
  s.hru_day.revap_mm = evap;
  const double returned = (1 - rs.bank_recession_factor(r)) * (bank - evap);
  s.reach_day.bank_return_flow_m3 = returned;
  rs.bank_storage_m3(r) = bank - evap - returned;
  s.reach_day.outflow_m3 += returned;
  if (!is_subdaily_run(s)) return;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n <= 0) return;
  reach_substep& step = s.reach_substep;
  for (std::int32_t k = 1; k <= n; ++k) {
    step.outflow_m3(k) += returned / n;
    step.flow_rate_cms(k) =
        std::max(0.0, step.outflow_m3(k) / (3600 * s.run_control.time_step_hours));
  }
}

void route_sediment(ModelState& s, std::int32_t r) {
  const current_command& c = s.current_command;
  const double keep = 1 - c.real_value;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  reach_day& d = s.reach_day;
  const bool own_inflow = c.inum2 == c.inum1 && s.run_control.own_inflow_sediment_routing == 0;
  if (is_subdaily_run(s)) {
    // The own inflow's sediment passes as silt; any other is routed step by
    // step. Either way the day's sediment is the sum of the steps with flow.
    const std::int32_t n = s.model_dimensions.steps_per_day;
    reach_substep& step = s.reach_substep;
    if (!own_inflow) route_sediment_subdaily(s);
    double& held_t = s.reach_state.sediment_storage_t(r);
    for (std::int32_t k = 1; k <= n; ++k) {
      const bool flows = step.outflow_m3(k) > 0 && step.depth_m(k) > 0;
      if (own_inflow) {
        // The own inflow's sediment of a step without flow waits in the reach
        // and leaves with the next step that flows.
        held_t += s.hydrograph_store.step_loads(v::sediment_t, c.inum2, k) * keep;
        step.sediment_out_t(k) = flows ? held_t : 0;
        if (flows) held_t = 0;
      }
      if (flows) {
        d.sediment_out_t += step.sediment_out_t(k);
        d.silt_out_t += step.sediment_out_t(k);
      }
    }
    return;
  }
  if (own_inflow) {
    if (d.outflow_m3 > 0 && d.flow_depth_m > 0) {
      d.sediment_out_t = loads(v::sediment_t, c.inum2) * keep;
      const std::array<double*, 6> classes = class_outputs(d);
      for (int i = 0; i < 6; ++i) *classes[i] = loads(v::sand_t + i, c.inum2) * keep;
    }
    return;
  }
  switch (s.reach_state.sediment_equation(r)) {
    case 0:
      route_sediment_simple_bagnold(s);
      break;
    case 1:
      route_sediment_bed_bank_bagnold(s);
      break;
    case 2:
      route_sediment_grain_size_power_law(s);
      break;
    case 3:
      route_sediment_stream_power(s);
      break;
    case 4:
      route_sediment_yang(s);
      break;
    default:
      break;
  }
}

// The channel flow routine of the basin's routing method and the run's time
// step; any other method routes no water and the reach keeps its storage.
void route_reach_water(ModelState& s) {
  const bool subdaily = is_subdaily_run(s);
  switch (s.basin_parameters.routing_method) {
    case routing_variable_storage:
      if (subdaily) {
        route_reach_variable_storage_subdaily(s);
      } else {
        route_reach_variable_storage_daily(s);
      }
      break;
    case routing_muskingum:
      if (subdaily) {
        route_reach_muskingum_subdaily(s);
      } else {
        route_reach_muskingum_daily(s);
      }
      break;
    default:
      break;
  }
}

// The in-stream water quality of the basin's option, then the pesticide.
void route_reach_quality(ModelState& s) {
  const std::int32_t option = s.basin_parameters.instream_water_quality;
  if (is_subdaily_run(s)) {
    if (option == instream_mixing_only) mix_reach_quality_subdaily(s);
    if (option == instream_kinetics) simulate_reach_quality_qual2e_subdaily(s);
    route_reach_pesticide_subdaily(s);
    return;
  }
  if (option == instream_mixing_only) mix_reach_quality_daily(s);
  if (option == instream_kinetics) simulate_reach_quality_qual2e_daily(s);
  if (option == instream_option2) simulate_reach_quality_option2_daily(s);
  route_reach_pesticide_daily(s);
}

}  // namespace

void init_reach_day(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  hydrograph_store& h = s.hydrograph_store;
  take_pending_transfer(s, r, c.inum2);
  const TableColumn<double> out = h.loads.column(c.ic);
  std::fill(out.begin(), out.begin() + v::count, 0.0);
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (is_subdaily_run(s) && n > 0) {
    for (std::int32_t k = 1; k <= n; ++k) {
      for (int col = 1; col <= v::count; ++col) h.step_loads(col, c.ic, k) = 0;
    }
  }
  // A daily run neither writes nor reads the step values: they keep the
  // zeros they were allocated with, so only a sub-daily run clears them.
  if (is_subdaily_run(s)) clear_step_values(s.reach_substep);
  s.hru_day.pet_mm = s.subbasin_state.pet_mm(r);
  s.hru_day.peak_runoff_rate = 0;
  s.hru_day.revap_mm = 0;
  reach_day& d = s.reach_day;
  d.outflow_m3 = d.flow_rate_cms = d.flow_depth_m = d.flow_area_m2 = d.travel_time_h = 0;
  d.evaporation_m3 = d.transmission_loss_m3 = d.bank_return_flow_m3 = d.do_saturation = 0;
  d.soluble_pesticide_mg_m3 = d.sorbed_pesticide_mg_m3 = d.pesticide_reacted_mg = 0;
  d.pesticide_volatilized_mg = d.pesticide_settled_mg = d.pesticide_resuspended_mg = 0;
  d.pesticide_diffused_mg = d.bed_pesticide_reacted_mg = d.pesticide_buried_mg = 0;
  d.withdrawn_m3 = 0;
  d.withdrawn_sediment_t = 0;
  d.storage_start_m3 = s.reach_state.storage_m3(r);
  s.reach_state.ch_vel(r) = 0;
  clear_sediment_outputs(s, r);
}

void route_reach(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  init_reach_day(s);
  reach_state& rs = s.reach_state;
  rs.ch_vel(r) = 0;
  rs.water_depth_m(r) = 0;
  route_reach_water(s);
  rs.water_depth_m(r) = s.reach_day.flow_depth_m;
  if (rs.hold_outflow_flag(r) == 1) {
    rs.storage_m3(r) += s.reach_day.outflow_m3;
    s.reach_day.outflow_m3 = 0;
    // The held water leaves no step either.
    const std::int32_t n = s.model_dimensions.steps_per_day;
    if (is_subdaily_run(s)) {
      for (std::int32_t k = 1; k <= n; ++k) {
        s.reach_substep.outflow_m3(k) = 0;
        s.reach_substep.flow_rate_cms(k) = 0;
      }
    }
  }
  split_transmission_loss(s, r);
  drain_bank_storage(s, r);
  // The sediment outputs are still those init_reach_day cleared: the water
  // routing writes none of them.
  rs.organic_n_from_erosion_kg(r) = 0;
  rs.organic_p_from_erosion_kg(r) = 0;
  route_sediment(s, r);
  route_reach_quality(s);
  // The water temperature depends on the month and the subbasin's air
  // alone, which routing leaves as they are: worked out once, it serves the
  // die-off (raised to 0.1 deg C there) and, as it is, the outflow.
  compute_water_temperature(s, r);
  const double water_temperature = s.reach_day.water_temperature;
  route_reach_bacteria_at_day_temperature(s);
  auto_irrigate_from_reach(s);
  remove_reach_water_use(s);
  if (sets_water_temperature(s)) s.reach_day.water_temperature = water_temperature;
  store_reach_outflow_hydrograph(s);
}

void remove_reach_water_use(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  reach_day& d = s.reach_day;
  const double use_m3 = s.subbasin_month.reach_water_use(s.simulation_clock.month, r) * 10000;
  const double before = d.outflow_m3;
  const double after = std::max(0.0, before - use_m3);
  d.outflow_m3 = after;
  d.withdrawn_m3 += before - after;
  const double sediment_before = d.sediment_out_t;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const bool subdaily = is_subdaily_run(s) && n > 0;
  reach_substep& step = s.reach_substep;
  if (subdaily && before > 0) {
    // Every step gives the share of its water that the day gives, so that
    // the steps keep what the day keeps.
    const double kept = after / before;
    for (std::int32_t k = 1; k <= n; ++k) step.outflow_m3(k) *= kept;
  }
  if (after == before || !(before > single(0.01f))) return;
  const double ratio = after * (1 / before);
  d.sediment_out_t *= ratio;
  for (double* c : class_outputs(d)) *c *= ratio;
  if (d.sediment_out_t < single(1e-6f)) {
    d.sediment_out_t = 0;
    for (double* c : class_outputs(d)) *c = 0;
  }
  d.withdrawn_sediment_t += sediment_before - d.sediment_out_t;
  if (subdaily) {
    for (std::int32_t k = 1; k <= n; ++k) {
      step.sediment_out_t(k) = step.outflow_m3(k) == 0 ? 0 : step.sediment_out_t(k) * ratio;
    }
  }
}

void store_reach_outflow_hydrograph(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const std::int32_t in = c.inum2;
  const std::int32_t out = c.ic;
  const double keep = 1 - c.real_value;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  // The output and inflow locations' values and the reach's day vector.
  const TableColumn<double> lo = loads.column(out);
  const TableColumn<double> li = loads.column(in);
  Table<double, 3>& step_loads = s.hydrograph_store.step_loads;
  reach_state& rs = s.reach_state;
  reach_day& d = s.reach_day;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const bool subdaily = is_subdaily_run(s) && n > 0;
  if (subdaily) {
    // The day's water and sediment are those of the steps.
    double water = 0;
    double sediment = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      water += s.reach_substep.outflow_m3(k);
      sediment += s.reach_substep.sediment_out_t(k);
    }
    d.outflow_m3 = water;
    d.sediment_out_t = sediment;
    d.silt_out_t = sediment;
  }
  const double q = d.outflow_m3;
  const double kg = 0.001 * q;

  lo(v::water_temp_degc) = d.water_temperature;
  lo(v::water_m3) = q;
  lo(v::sediment_t) = d.sediment_out_t;
  if (!subdaily) {
    lo(v::org_n_kg) = rs.organic_n_mg_l(r) * kg + rs.organic_n_from_erosion_kg(r);
    lo(v::org_p_kg) = rs.organic_p_mg_l(r) * kg + rs.organic_p_from_erosion_kg(r);
    lo(v::no3_kg) = rs.nitrate_mg_l(r) * kg;
    lo(v::min_p_kg) = rs.soluble_p_mg_l(r) * kg;
    lo(v::sol_pst_mg) = d.soluble_pesticide_mg_m3 * q;
    lo(v::sor_pst_mg) = d.sorbed_pesticide_mg_m3 * q;
    if (rs.chlorophyll_a(r) < single(1e-6f)) rs.chlorophyll_a(r) = 0;
    double chla = rs.chlorophyll_a(r) * kg;
    if (chla < single(1e-6f)) chla = 0;
    if (chla > 1e6) chla = 1e6;
    lo(v::chla_kg) = chla;
    lo(v::nh4_kg) = rs.ammonium_mg_l(r) * kg;
    lo(v::no2_kg) = rs.nitrite_mg_l(r) * kg;
    lo(v::cbod_kg) = rs.cbod_mg_l(r) * kg;
    lo(v::disox_kg) = rs.dissolved_oxygen_mg_l(r) * kg;
  } else {
    const reach_substep& st = s.reach_substep;
    for (std::int32_t k = 1; k <= n; ++k) {
      const double qk = st.outflow_m3(k);
      const double ck = 0.001 * qk;
      step_loads(v::water_temp_degc, out, k) = 0;
      step_loads(v::water_m3, out, k) = qk;
      step_loads(v::sediment_t, out, k) = st.sediment_out_t(k);
      step_loads(v::org_n_kg, out, k) = st.orgn_conc(k) * ck;
      step_loads(v::org_p_kg, out, k) = st.orgp_conc(k) * ck;
      step_loads(v::no3_kg, out, k) = st.no3_conc(k) * ck;
      step_loads(v::min_p_kg, out, k) = st.solp_conc(k) * ck;
      step_loads(v::sol_pst_mg, out, k) = st.solpst_conc(k) * qk;
      step_loads(v::sor_pst_mg, out, k) = st.sorpst_conc(k) * qk;
      step_loads(v::chla_kg, out, k) = st.chla_conc(k) * ck;
      step_loads(v::nh4_kg, out, k) = st.nh4_conc(k) * ck;
      step_loads(v::no2_kg, out, k) = st.no2_conc(k) * ck;
      step_loads(v::cbod_kg, out, k) = st.cbod_conc(k) * ck;
      step_loads(v::disox_kg, out, k) = st.do_conc(k) * ck;
      step_loads(v::bact_p, out, k) = st.bact_p(k);
      step_loads(v::bact_lp, out, k) = st.bact_lp(k);
      for (int col = v::cmetal1_kg; col <= v::cmetal3_kg; ++col) {
        step_loads(col, out, k) = step_loads(col, in, k) * keep;
      }
      for (int col : {v::org_n_kg, v::org_p_kg, v::no3_kg, v::min_p_kg, v::sol_pst_mg,
                      v::sor_pst_mg, v::chla_kg, v::nh4_kg, v::no2_kg, v::cbod_kg, v::disox_kg}) {
        lo(col) += step_loads(col, out, k);
      }
    }
  }
  lo(v::bact_p) = rs.bacteria_p(r);
  lo(v::bact_lp) = rs.bacteria_lp(r);
  for (int col = v::cmetal1_kg; col <= v::cmetal3_kg; ++col) lo(col) = li(col) * keep;
  lo(v::sand_t) = d.sand_out_t;
  lo(v::sand_t + 1) = d.silt_out_t;
  lo(v::sand_t + 2) = d.clay_out_t;
  lo(v::sand_t + 3) = d.small_aggregate_out_t;
  lo(v::sand_t + 4) = d.large_aggregate_out_t;
  lo(v::sand_t + 5) = d.gravel_out_t;
  // The share is read once: the location values written are no part of the
  // reach's state.
  const double salt_passthrough = rs.salt_passthrough(r);
  static_assert(v::salt10 - v::salt1 == 9);
  for (int col = v::salt1; col <= v::salt10; col += 2) {
    scale_pair(&lo(col), &li(col), salt_passthrough);
  }

  // The reach's output vector of the day.
  const TableColumn<double> er = s.reach_output_sums.daily.column(r);
  auto in_out = [&](int element_in, int column) {
    er(element_in) = li(column) * keep;
    er(element_in + 1) = lo(column);
  };
  er(o::flow_in_cms) = li(v::water_m3) * (1.0 / 86400) * keep;
  er(o::flow_out_cms) = q / 86400;
  er(o::evap_cms) = d.evaporation_m3 / 86400;
  er(o::tloss_cms) = d.transmission_loss_m3 / 86400;
  er(o::sed_in_t) = li(v::sediment_t) * keep;
  er(o::sed_out_t) = d.sediment_out_t;
  er(o::sedconc_mg_l) = q > single(0.01f) ? std::min(200000.0, 1e6 * d.sediment_out_t / q) : 0;
  in_out(o::orgn_in_kg, v::org_n_kg);
  in_out(o::orgp_in_kg, v::org_p_kg);
  in_out(o::no3_in_kg, v::no3_kg);
  in_out(o::nh4_in_kg, v::nh4_kg);
  in_out(o::no2_in_kg, v::no2_kg);
  in_out(o::minp_in_kg, v::min_p_kg);
  in_out(o::chla_in_kg, v::chla_kg);
  in_out(o::cbod_in_kg, v::cbod_kg);
  in_out(o::disox_in_kg, v::disox_kg);
  in_out(o::solpst_in_mg, v::sol_pst_mg);
  in_out(o::sorpst_in_mg, v::sor_pst_mg);
  er(o::reactpst_mg) = d.pesticide_reacted_mg;
  er(o::volpst_mg) = d.pesticide_volatilized_mg;
  er(o::settlpst_mg) = d.pesticide_settled_mg;
  er(o::resusp_pst_mg) = d.pesticide_resuspended_mg;
  er(o::diffusepst_mg) = -d.pesticide_diffused_mg;
  er(o::reacbedpst_mg) = d.bed_pesticide_reacted_mg;
  er(o::burypst_mg) = d.pesticide_buried_mg;
  er(o::bed_pst_mg) = s.channel_geometry.width_m(2, r) * 1000 * rs.main_channel_length_km(r) *
                      rs.active_bed_depth_m(r) * rs.bed_pesticide_mg_m3(r);
  er(o::bactp_out_ct) = lo(v::bact_p);
  er(o::bactlp_out_ct) = lo(v::bact_lp);
  er(o::cmetal1_kg) = lo(v::cmetal1_kg);
  er(o::cmetal2_kg) = lo(v::cmetal2_kg);
  er(o::cmetal3_kg) = lo(v::cmetal3_kg);
  if (rs.sediment_equation(r) != 0) {
    for (int i = 0; i < 6; ++i) {
      er(o::sand_in_t + 2 * i) = li(v::sand_t + i) * keep;
      er(o::sand_out_t + 2 * i) = lo(v::sand_t + i);
    }
  } else {
    for (int el = o::sand_in_t; el <= o::gra_out_t; ++el) er(el) = 0;
    er(o::silt_in_t) = er(o::sed_in_t);
    er(o::silt_out_t) = lo(v::sediment_t);
  }
  er(o::wtmp_degc) = lo(v::water_temp_degc);
  // The ten salts lie side by side in both vectors.
  static_assert(v::salt10 - v::salt1 == 9 && o::salt10 - o::salt1 == 9);
  std::copy_n(&lo(v::salt1), 10, &er(o::salt1));

  // The day joins the reach's month sums, in the period layout.
  const TableColumn<double> month = s.reach_output_sums.monthly.column(r);
  add_day_to_month_sums(month.begin(), er.begin(),
                        std::make_index_sequence<month_sum_adds.size()>{});

  if (s.basin_parameters.rainfall_runoff_routing_option == 1 &&
      s.run_control.print_frequency == 3 && n > 0) {
    const reach_substep& st = s.reach_substep;
    const double per_s =
        1 / static_cast<double>(static_cast<float>(s.run_control.time_step_minutes) * 60.0f);
    Table<double, 3>& sv = s.reach_output_sums.step_values;
    for (std::int32_t k = 1; k <= n; ++k) {
      sv(1, r, k) = step_loads(v::water_m3, in, k) * keep * per_s;
      sv(2, r, k) = st.outflow_m3(k) * per_s;
      sv(3, r, k) = st.evaporation_m3(k) * per_s;
      sv(4, r, k) = st.transmission_loss_m3(k) * per_s;
      sv(5, r, k) = step_loads(v::sediment_t, in, k) * keep;
      sv(6, r, k) = st.sediment_out_t(k);
      sv(7, r, k) =
          st.outflow_m3(k) > single(0.01f) ? 1e6 * st.sediment_out_t(k) / st.outflow_m3(k) : 0;
    }
  }
}

}  // namespace velk
