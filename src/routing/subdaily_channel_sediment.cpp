/*
 * Moves a reach's sediment through the day's sub-daily steps, comparing the load in the water with
 * what the flow can carry. For each step with enough water, route_sediment_subdaily derives a
 * velocity and travel share, gets a capacity concentration from the chosen transport equation, and
 * hands both to route_sediment_step, which picks up, erodes or settles sediment. The suspended
 * load and the channel deposit live in the reach state and feed the next step, so the steps must
 * run in order. Daily totals and channel degradation follow once the loop is done.
 */
#include "routing/subdaily_channel_sediment.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "routing/channel_sediment.h"

namespace velk {

namespace {

// Loads in tonnes: an incoming load or a capacity surplus or deficit below 1e-6 t (1 g) counts as
// zero, while the far smaller trace_t only clears rounding residue from the suspended load.
const double tiny_t = single(1e-6f);
const double trace_t = single(1e-12f);
const double gravity = single(9.81f);
// Submerged weight of a grain over the viscous drag, per mm of diameter.
constexpr double grain_weight_factor = 0.0161865016279221;

// Kinematic viscosity of water (m2/s) at a temperature (deg C).
double kinematic_viscosity(double t) {
  // At 20 deg C the bracket gives 20 * (0.012 - 0.0469) - 0.024 = -0.722, so the result is about
  // 1.03e-6 m2/s, against 1.75e-6 at 0 deg C.
  return single(1.7517e-6f) +
         single(1e-6f) * (t * (single(0.0006f) * t - single(0.0469f)) - single(3e-6f) * t * t * t);
}

// Capacity grows with the excess of the grain Froude number over a critical value built from grain
// Reynolds number, slope and grain sorting; at or below that threshold nothing moves.
double brownlie_capacity(const SubdailyCapacityInputs& in, double d_m, double nu) {
  // Slope and radius are raised to negative powers below, so zero would give infinity. The negated
  // test also turns away NaN.
  if (!(in.slope > 0) || !(in.hydraulic_radius_m > 0)) return 0;
  const double grain_reynolds = 1.2845232949882348 * std::sqrt(gravity * d_m * d_m * d_m) / nu;
  const double y = std::pow(grain_reynolds, -single(0.6f));
  const double critical_shields =
      single(0.22f) * y + single(0.06f) * std::pow(10.0, -single(7.7f) * y);
  const double critical_froude = single(4.596f) * std::pow(critical_shields, single(0.5293f)) *
                                 std::pow(in.slope, -single(0.1405f)) *
                                 std::pow(in.geometric_sd, -single(0.1606f));
  const double grain_froude = in.velocity_m_s / std::sqrt(grain_weight_factor * in.d50_mm);
  if (!(grain_froude > critical_froude)) return 0;
  // The factor 1000 puts the radius in mm like d50, and 1e-6 turns mg/l into t/m3.
  return 9021.8203125 * std::pow(grain_froude - critical_froude, single(1.978f)) *
         std::pow(in.slope, single(0.6601f)) *
         std::pow(1000 * in.hydraulic_radius_m / in.d50_mm, -single(0.3301f)) * single(1e-6f);
}

SubdailyCapacity yang_capacity(const SubdailyCapacityInputs& in, double d_m, double nu,
                               double& previous_ratio) {
  SubdailyCapacity c;
  const double settling = grain_weight_factor * in.d50_mm * d_m / (18 * nu);
  const double shear_velocity = std::sqrt(in.hydraulic_radius_m * gravity * in.slope);
  const double shear_reynolds = shear_velocity * d_m / nu;
  double ratio = previous_ratio;
  // The ratio falls as the shear Reynolds number rises: about 131 at the floor of 1.2, about 2.06
  // just below 70, where it nearly meets the constant 2.05. The floor keeps the logarithm above
  // 0.06, so the divisor stays positive.
  if (shear_reynolds < 70) {
    ratio =
        2.5 / (std::log10(std::max(single(1.2f), shear_reynolds)) - single(0.06f)) + single(0.66f);
  } else if (shear_reynolds >= 70) {
    ratio = single(2.05f);
  } else {
    c.velocity_ratio_undefined = true;
  }
  previous_ratio = ratio;
  // Without shear or settling the logarithms are undefined: nothing is carried.
  if (!(shear_velocity > 0) || !(settling > 0)) return c;
  const double g = settling * d_m / nu;
  const double ur = shear_velocity / settling;
  double x = in.velocity_m_s * in.slope / settling - in.slope * ratio;
  // Flow at or below the critical unit stream power would break the logarithm, so it gets a tiny
  // positive excess instead of an exact zero capacity.
  if (x <= 0) x = single(1e-6f);
  const double lg = std::log10(g);
  const double lu = std::log10(ur);
  const double lx = std::log10(x);
  // One set of coefficients serves grains up to 2 mm, the other coarser beds.
  const double log_ct =
      in.d50_mm <= 2 ? 5.435 - 0.286 * lg - 0.457 * lu + (1.799 - 0.409 * lg - 0.314 * lu) * lx
                     : 6.681 - 0.633 * lg - 4.816 * lu + (2.784 - 0.305 * lg - 0.282 * lu) * lx;
  c.concentration_t_m3 = std::pow(10.0, log_ct) * single(1e-6f);
  return c;
}

}  // namespace

SubdailyCapacity subdaily_capacity_concentration(const SubdailyCapacityInputs& in,
                                                 double& previous_velocity_ratio) {
  namespace m = subdaily_sediment_model;
  SubdailyCapacity c;
  if (in.model == m::bagnold) {
    // The power law needs neither grain size nor viscosity, so it returns ahead of the checks on
    // them.
    c.concentration_t_m3 = in.capacity_coef * std::pow(in.velocity_m_s, in.capacity_exp);
    return c;
  }
  if (in.model != m::brownlie && in.model != m::yang) return c;
  const double d_m = 0.001 * in.d50_mm;
  const double nu = kinematic_viscosity(in.water_temp_c);
  // A bed without grain size or water without viscosity carries nothing.
  if (!(d_m > 0) || !(nu > 0)) return c;
  if (in.model == m::brownlie) {
    c.concentration_t_m3 = brownlie_capacity(in, d_m, nu);
    return c;
  }
  return yang_capacity(in, d_m, nu, previous_velocity_ratio);
}

// Requires outflow plus storage above zero, since the volume is a divisor. With 600 m3 out, 400 m3
// stored, 2 t in suspension and a capacity of 0.005 t/m3, x is 3 t; a travel share of 0.5 picks up
// 1.5 t. A deposit of 1 t is used up first and the other 0.5 t is scaled by erodibility and cover,
// say to 0.1 t. Of the 3.1 t then suspended, 60 % (1.86 t) leaves.
SubdailySedimentStep route_sediment_step(const SubdailySedimentStepInputs& in) {
  SubdailySedimentStep st;
  const double volume = in.outflow_m3 + in.storage_end_m3;
  double sediment_in = in.inflow_t + in.suspended_t;
  if (sediment_in < tiny_t) sediment_in = 0;
  double x = (in.capacity_t_m3 - sediment_in / volume) * volume;
  if (std::abs(x) < tiny_t) x = 0;
  const double deposit = in.channel_deposit_t;
  if (x > tiny_t) {
    const double picked_up = in.travel_share * x;
    if (picked_up >= deposit) {
      st.reentrained_t = deposit;
      // Loose deposit is taken up without resistance; the two factors reduce only the demand left
      // for the bed itself.
      st.degraded_t = (picked_up - deposit) * in.erodibility * in.cover_factor;
      st.channel_deposit_t = 0;
    } else {
      st.reentrained_t = picked_up;
      st.channel_deposit_t = deposit - picked_up;
    }
  } else {
    // x is zero or negative here, so the sign change yields a positive mass. With a travel share
    // of at most 1 and a capacity not below zero, it cannot exceed the incoming load.
    st.deposited_t = -in.travel_share * x;
    st.channel_deposit_t = deposit + st.deposited_t;
  }
  double suspended = sediment_in + st.reentrained_t - st.deposited_t + st.degraded_t;
  if (suspended < trace_t) suspended = 0;
  st.out_t = std::min(1.0, in.outflow_m3 / volume) * suspended;
  st.suspended_t = suspended - st.out_t;
  if (st.suspended_t < trace_t) st.suspended_t = 0;
  return st;
}

void route_sediment_subdaily(ModelState& s) {
  namespace o = reach_output_vars;
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const std::int32_t j = c.inum2;
  // Share of the inflow load that enters the reach; real_value is the fraction held back.
  const double keep = 1 - c.real_value;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  reach_state& rs = s.reach_state;
  reach_substep& st = s.reach_substep;
  const basin_parameters& bp = s.basin_parameters;
  const double length_km = rs.main_channel_length_km(r);

  double degraded = 0;
  double deposited = 0;
  // Critical velocity ratio of the Yang equation for a step whose shear
  // Reynolds number is not a number, before any step has computed one.
  double velocity_ratio = single(2.05f);
  for (std::int32_t i = 1; i <= n; ++i) {
    const double q = st.outflow_m3(i);
    const double inflow_t = keep * s.hydrograph_store.step_loads(routed_vars::sediment_t, j, i);
    if (q <= 0 || st.depth_m(i) <= 0) {
      // A step that releases nothing routes nothing: what came in stays
      // suspended in the reach until a step with flow.
      rs.sediment_storage_t(r) += inflow_t;
      st.sediment_storage_t(i) = rs.sediment_storage_t(r);
      st.sediment_out_t(i) = 0;
      continue;
    }
    const double volume = q + st.storage_end_m3(i);
    if (volume <= single(0.01f)) {
      // Too little water to hold sediment: the suspended load and the step's
      // inflow settle on the channel bed.
      rs.channel_deposit_t(r) += rs.sediment_storage_t(r) + inflow_t;
      deposited += rs.sediment_storage_t(r) + inflow_t;
      st.sediment_storage_t(i) = 0;
      rs.sediment_storage_t(r) = 0;
      st.sediment_out_t(i) = 0;
      continue;
    }
    // The reach's carried value: after a step without flow it is that of the
    // last step with flow.
    const double suspended_before = rs.sediment_storage_t(r);
    const double peak = st.flow_rate_cms(i) * rs.peak_rate_factor(r);
    // Shared state overwritten by each routed step, so after the loop it holds the peak of the
    // last one.
    s.hru_day.peak_runoff_rate = peak;
    const double area = st.flow_area_m2(i);
    // A flow area under 0.01 m2 would inflate the quotient, so a slow 0.01 m/s is used; otherwise
    // velocity is capped at 5 m/s.
    const double velocity = std::min(area < single(0.01f) ? single(0.01f) : peak / area, 5.0);
    // An 8.64 km reach at 1 m/s gives 8640 / 86400 = 0.1 of a day. Slower water is capped at 1,
    // and zero velocity counts as 1 to avoid dividing by it.
    const double travel_share =
        velocity > 0 ? std::min(1.0, 1000 * length_km / (velocity * 86400)) : 1.0;
    const SubdailyCapacity capacity =
        subdaily_capacity_concentration({.model = bp.subdaily_channel_sediment_model,
                                         .velocity_m_s = velocity,
                                         .hydraulic_radius_m = st.hydraulic_radius_m(i),
                                         .slope = s.channel_geometry.slope(2, r),
                                         .water_temp_c = s.subbasin_substep.water_temp_c(r, i),
                                         .d50_mm = bp.channel_bed_d50,
                                         .geometric_sd = bp.bed_sediment_geometric_sd,
                                         .capacity_coef = rs.sediment_capacity_coef(r),
                                         .capacity_exp = rs.sediment_capacity_exp(r)},
                                        velocity_ratio);
    if (capacity.velocity_ratio_undefined)
      std::cout << " Error in implementing Yang erosion model\n";
    const SubdailySedimentStep step = route_sediment_step({
        .outflow_m3 = q,
        .storage_end_m3 = st.storage_end_m3(i),
        .inflow_t = inflow_t,
        .suspended_t = suspended_before,
        .channel_deposit_t = rs.channel_deposit_t(r),
        .capacity_t_m3 = capacity.concentration_t_m3,
        .travel_share = travel_share,
        .erodibility = rs.channel_erodibility_factor(r),
        .cover_factor = rs.channel_cover_factor(r),
    });
    // Deposit and suspended load go back to the reach state as the starting values of the next
    // step.
    rs.channel_deposit_t(r) = step.channel_deposit_t;
    st.sediment_out_t(i) = step.out_t;
    st.sediment_storage_t(i) = step.suspended_t;
    rs.sediment_storage_t(r) = step.suspended_t;
    degraded += step.degraded_t;
    deposited += step.deposited_t;
  }

  Table<double, 2>& e = s.reach_output_sums.daily;
  e(o::ch_bnk_t, r) = 0;
  e(o::ch_bed_t, r) = degraded;
  e(o::ch_dep_t, r) = deposited;
  e(o::fp_dep_t, r) = 0;
  e(o::tss_mg_l, r) = 0;
  // Contents in mg/kg of the eroded channel material, tonnes to kg.
  rs.organic_n_from_erosion_kg(r) = rs.eroded_organic_n_mg_kg(r) * degraded * 0.001;
  // For example, 2 t eroded at 500 mg/kg gives 2 * 500 * 0.001 = 1 kg.
  rs.organic_p_from_erosion_kg(r) = rs.eroded_organic_p_mg_kg(r) * degraded * 0.001;

  reach_day& d = s.reach_day;
  const double day_volume = rs.storage_m3(r) + d.outflow_m3;
  // A day that ends with practically no water reports no sediment, overriding the totals just
  // stored; the reach's deposit and suspended load keep their values.
  if ((d.flow_depth_m == 0 && d.outflow_m3 == 0) || day_volume <= single(0.01f)) {
    d.sediment_out_t = 0;
    for (double* v : {&d.sand_out_t, &d.silt_out_t, &d.clay_out_t, &d.small_aggregate_out_t,
                      &d.large_aggregate_out_t, &d.gravel_out_t}) {
      *v = 0;
    }
    // Clears the whole index range from ch_bnk_t to tss_mg_l, so the order of these output indices
    // matters: one inserted between them would be zeroed too.
    for (int el = o::ch_bnk_t; el <= o::tss_mg_l; ++el) e(el, r) = 0;
  }
  // Stands outside the low-water test, so it runs on dry days as well.
  apply_channel_degradation(s, r, false);
}

}  // namespace velk
