/*
 * Moves a day's water through a main channel reach with the Muskingum equation, which weighs the
 * step's inflow against the inflow and outflow of the step before. The daily path gathers its
 * inputs from the model state, runs a function that works on plain values in 1, 2, 4 or 24 steps,
 * and stores the result. The sub-daily path works straight on the step arrays of the state, each
 * step starting from the storage the one before it left. Both take bed loss and evaporation from
 * the outflow after the equation, and both leave storage and previous-step terms in the reach
 * state for the next day, so days must run in order.
 */
#include "routing/muskingum.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Storage below this volume leaves with the outflow at the end of the day.
constexpr double flushed_storage_m3 = 10;
// Wetted length of both flood plain sides per metre of depth at a side slope of 4: 2 * sqrt(4 * 4
// + 1) = 8.246.
const double flood_plain_sides = single(8.246211051940918f);

double to_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

bool first_day_of_simulation(const ModelState& s) {
  return s.simulation_clock.year_index == 1 &&
         s.simulation_clock.day == s.simulation_clock.year_first_day;
}

double inflow_share(const ModelState& s) {
  return 1 - s.current_command.real_value;
}

}  // namespace

// Picks the step so that it does not exceed c = 2k(1 - x), which keeps the weight of the previous
// outflow from going negative. With k = 10 h and x = 0.2, c is 16 and the day gets 2 steps of 12
// h. Hourly steps are the finest, so the rule holds down to c = 1.
int muskingum_daily_steps(double k_h, double x) {
  const double c = 2 * k_h * (1 - x);
  if (c >= 24) return 1;
  if (c >= 12) return 2;
  if (c >= 6) return 4;
  return 24;
}

// Depth, area, velocity and flow rate end up as those of the last step, while the losses and the
// outflow add up over the day.
MuskingumDay route_muskingum_day(const MuskingumDayInputs& in) {
  MuskingumDay d;
  const ChannelSection& c = in.section;
  const int steps = muskingum_daily_steps(in.k_h, in.x);
  const double dt_h = 24.0 / steps;
  const double step_s = to_single(86400.0 / steps);
  const double inflow = in.inflow_m3 / steps;
  const double k = in.k_h;
  const double x = in.x;
  double storage = in.storage_m3;
  double prev_in = in.prev_inflow_m3;
  double prev_out = in.prev_outflow_m3;
  double outflow_total = 0;
  for (int step = 1; step <= steps; ++step) {
    // The rate assumes that all water present, stored and arriving, passes within one step.
    const double q = (storage + inflow) / step_s;
    const FlowDepth depth = find_flow_depth(c, q);
    d.depth_m = depth.depth_m;
    d.area_m2 = depth.area_m2;
    d.flow_rate_cms = q;
    // Written as a negation so that a NaN rate also counts as dry. The previous terms are cleared
    // too, so a later wet step starts without memory.
    if (!(q > 0)) {
      d.flow_rate_cms = 0;
      storage = 0;
      d.velocity_m_s = 0;
      prev_in = 0;
      prev_out = 0;
      continue;
    }
    // A section without area moves the water through at once.
    d.velocity_m_s = depth.area_m2 > 0 ? to_single(q / depth.area_m2) : 0;
    const double speed_m_h = to_single(d.velocity_m_s * 3600);
    d.travel_time_h = speed_m_h > 0 ? 1000 * in.length_km / speed_m_h : 0;
    // On the first day this replaces the previous terms in every step, not only in step 1.
    if (in.first_day) {
      prev_in = storage;
      prev_out = storage;
    }
    // The three weights add up to the divisor. With k = 10, x = 0.2 and a 12 h step they are 8, 16
    // and 4 over 28. The first turns negative when the step is shorter than 2kx, hence the lower
    // bound below; the upper bound keeps the outflow within the water present.
    double out = ((dt_h - 2 * k * x) * inflow + (dt_h + 2 * k * x) * prev_in +
                  (2 * k * (1 - x) - dt_h) * prev_out) /
                 (2 * k * (1 - x) + dt_h);
    out = std::min(std::max(0.0, out), storage + inflow);
    storage = std::max(0.0, storage + inflow - out);
    if (out > 0) {
      // Metres times km times mm gives m3 directly: 10 m * 12 h * 5 km * 2 mm/h = 1200 m3.
      const double loss = depth.perimeter_m * dt_h * in.length_km * in.bed_conductivity_mm_hr;
      d.transmission_loss_m3 += take_reach_loss(loss, storage, out);
    }
    if (out > 0) {
      const double evap_m = to_single(in.pet_mm * in.evaporation_adjust * (1.0 / (steps * 1000)));
      double width = channel_top_width(c, depth.depth_m);
      const double above_bankfull = depth.depth_m - c.bankfull_depth_m;
      // Water over the banks that is thinner than the evaporation depth would not last the step,
      // so the bankfull width is used instead of the flood plain's.
      if (above_bankfull > 0 && above_bankfull < evap_m) {
        width = c.bottom_width_m + 2 * c.side_slope * c.bankfull_depth_m;
      }
      d.evaporation_m3 += take_reach_loss(in.length_km * evap_m * width * 1000, storage, out);
    }
    prev_in = inflow;
    prev_out = out;
    outflow_total += out;
  }
  outflow_total = std::max(0.0, outflow_total);
  // The flushed volume joins the day's outflow but not prev_out, which remains the last step's
  // own.
  if (storage < flushed_storage_m3) {
    if (storage > 0) outflow_total += storage;
    storage = 0;
  }
  d.outflow_m3 = outflow_total;
  d.storage_m3 = storage;
  d.prev_inflow_m3 = prev_in;
  d.prev_outflow_m3 = prev_out;
  return d;
}

void route_reach_muskingum_daily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  basin_parameters& bp = s.basin_parameters;
  reach_state& rs = s.reach_state;
  const double weight_sum = bp.muskingum_weight_normal + bp.muskingum_weight_low;
  // The scaled weights are written back to the basin parameters, so later reaches find a sum of 1:
  // 0.6 and 0.2 become 0.75 and 0.25. This must precede the computation of k_h below.
  if (weight_sum > 0) {
    const double normal = bp.muskingum_weight_normal / weight_sum;
    bp.muskingum_weight_low = bp.muskingum_weight_low / weight_sum;
    bp.muskingum_weight_normal = normal;
  }
  const MuskingumDay d = route_muskingum_day({
      .section = main_channel_section(s, r),
      .length_km = rs.main_channel_length_km(r),
      .bed_conductivity_mm_hr = s.channel_geometry.conductivity_mm_hr(2, r),
      .inflow_m3 = s.hydrograph_store.loads(routed_vars::water_m3, s.current_command.inum2) *
                   inflow_share(s),
      .storage_m3 = rs.storage_m3(r),
      .prev_inflow_m3 = rs.prev_step_inflow(r),
      .prev_outflow_m3 = rs.prev_step_outflow(r),
      .first_day = first_day_of_simulation(s),
      .k_h = bp.muskingum_weight_normal * rs.hydraulic_table(10, r) +
             bp.muskingum_weight_low * rs.hydraulic_table(13, r),
      .x = bp.muskingum_x,
      .pet_mm = s.hru_day.pet_mm,
      .evaporation_adjust = bp.reach_evaporation_adjust,
  });
  store_routed_reach_day(s, r, d);
  rs.prev_step_inflow(r) = d.prev_inflow_m3;
  rs.prev_step_outflow(r) = d.prev_outflow_m3;
}

// Travel time, bed loss and evaporation are added to what s.reach_day already holds, so they must
// be zero when the day starts.
void route_reach_muskingum_subdaily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t in = s.current_command.inum2;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const basin_parameters& bp = s.basin_parameters;
  reach_state& rs = s.reach_state;
  reach_substep& st = s.reach_substep;
  reach_day& day = s.reach_day;
  // Evaporation is written only in steps with outflow, so old values have to go first.
  st.evaporation_m3.fill(0);
  if (n <= 0) return;
  const ChannelSection c = main_channel_section(s, r);
  const double length_km = rs.main_channel_length_km(r);
  const double conductivity = s.channel_geometry.conductivity_mm_hr(2, r);
  const double dt_h = to_single(s.run_control.time_step_minutes * single(1.0f / 60));
  // The weights of the two time constants are used as they stand (the daily
  // form is the one that normalises them).
  const double k2 = 2 * (bp.muskingum_weight_normal * rs.hydraulic_table(10, r) +
                         bp.muskingum_weight_low * rs.hydraulic_table(13, r));
  const double x = bp.muskingum_x;
  const double f = 1 / (k2 * (1 - x) + dt_h);
  // c1, c2 and c3 add up to 1.
  const double c1 = (dt_h - k2 * x) * f;
  const double c2 = (k2 * x + dt_h) * f;
  const double c3 = (k2 * (1 - x) - dt_h) * f;
  // Start term of the simulation's first step, from the bankfull flow.
  const double start_term = dt_h * rs.hydraulic_table(5, r) * length_km * f;
  const double sides = 2 * std::sqrt(c.side_slope * c.side_slope + 1);
  const bool first_day = first_day_of_simulation(s);
  const double share = inflow_share(s);
  double depth_sum = 0, area_sum = 0, rate_sum = 0, outflow_sum = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double inflow = share * s.hydrograph_store.step_loads(routed_vars::water_m3, in, i);
    // The first step of the simulation starts from the water in the reach.
    double out = first_day && i == 1
                     ? c1 * inflow + start_term + rs.storage_m3(r) * (c2 + c3)
                     : c3 * rs.prev_step_outflow(r) + c2 * rs.prev_step_inflow(r) + c1 * inflow;
    if (out < single(1e-12f)) out = 0;
    // Both terms are kept before losses, so the reductions below do not feed into the next step's
    // equation.
    rs.prev_step_inflow(r) = inflow;
    rs.prev_step_outflow(r) = out;
    const double start = i == 1 ? rs.storage_m3(r) : st.storage_end_m3(i - 1);
    st.storage_start_m3(i) = start;
    // Volume over length: 5000 m3 in 2 km gives 2.5 m2. The tiny floor keeps the area above zero
    // in a dry reach.
    const double area = length_km > 0 ? std::max(start + inflow, 1e-14) / (length_km * 1000) : 0;
    st.flow_area_m2(i) = area;
    double h = 0;
    if (area <= c.bankfull_area_m2) {
      if (c.side_slope > 0) {
        const double z = c.side_slope;
        const double b = c.bottom_width_m;
        // Positive root of z * h^2 + b * h = area; b = 4, z = 2 and 6 m2 give sqrt(1 + 3) - 1 = 1
        // m.
        h = std::max(0.0, std::sqrt(b * b / (4 * z * z) + area / z) - b / (2 * z));
      } else if (c.bottom_width_m > 0) {
        h = area / c.bottom_width_m;  // a rectangular section
      }
    } else {
      // Above the banks the section is 5w wide at its base with side slope 4, so the root is that
      // of 4h^2 + 5wh = excess area. With w = 10 and 54 m2 in excess, h is -6.25 + 7.25 = 1 m.
      const double w = c.bankfull_width_m;
      h = c.bankfull_depth_m +
          std::max(0.0,
                   -0.625 * w + std::sqrt(0.390625 * w * w + 0.25 * (area - c.bankfull_area_m2)));
    }
    st.depth_m(i) = h;
    const double perimeter = h <= c.bankfull_depth_m
                                 ? c.bottom_width_m + sides * h
                                 : sides * c.bankfull_depth_m + c.bottom_width_m +
                                       4 * c.bankfull_width_m +
                                       flood_plain_sides * (h - c.bankfull_depth_m);
    st.hydraulic_radius_m(i) = perimeter > single(0.01f) ? area / perimeter : 0;
    const double q =
        compute_manning_discharge(area, st.hydraulic_radius_m(i), c.manning_n, c.slope);
    st.flow_rate_cms(i) = q;
    double travel_h = 0;
    // At or below this rate travel_h stays 0, which also makes the bed loss and evaporation of the
    // step 0.
    if (q > single(1e-4f)) {
      // The 3.6 turns km and m3/s into hours: 10 m2 * 3.6 km / (5 * 3.6) = 2 h.
      travel_h = area * length_km / (q * single(3.6f));
      st.travel_time_h(i) = travel_h;
      day.travel_time_h += std::min(travel_h, 1.0);
    }
    const double loss =
        std::min(conductivity * length_km * perimeter * std::min(travel_h, 1.0), out);
    st.transmission_loss_m3(i) = loss;
    out -= loss;
    day.transmission_loss_m3 += loss;
    double evap = 0;
    if (out > 0) {
      const double width = channel_top_width(c, h);
      evap = bp.reach_evaporation_adjust * s.hru_day.pet_mm * length_km * width *
             std::min(travel_h, 1.0) / n;
      evap = std::min(std::max(evap, 0.0), out);
      st.evaporation_m3(i) = evap;
      out -= evap;
      day.evaporation_m3 += evap;
    }
    double end = (inflow + start) - (loss + out + evap);
    if (end < 0) {
      // Water the reach does not hold cannot leave it: the outflow gives up
      // the shortfall, then the evaporation and last the bed loss, which
      // took their shares first.
      double short_m3 = -end - out;
      // short_m3 has to be worked out before this changes out. With 4 m3 held, loss 3, evaporation
      // 2 and outflow 1, end is -2: the outflow drops to 0, evaporation to 1, and the loss stays
      // 3.
      out = std::max(0.0, out + end);
      if (short_m3 > 0) {
        const double from_evap = std::min(short_m3, evap);
        evap -= from_evap;
        day.evaporation_m3 -= from_evap;
        st.evaporation_m3(i) = evap;
        short_m3 -= from_evap;
        const double from_loss = std::min(short_m3, loss);
        st.transmission_loss_m3(i) = loss - from_loss;
        day.transmission_loss_m3 -= from_loss;
      }
      end = 0;
    }
    st.storage_end_m3(i) = end;
    st.outflow_m3(i) = out;
  }
  if (st.storage_end_m3(n) < flushed_storage_m3) {
    st.outflow_m3(n) += std::max(0.0, st.storage_end_m3(n));
    st.storage_end_m3(n) = 0;
  }
  if (st.outflow_m3(n) < 0) st.outflow_m3(n) = 0;
  rs.storage_m3(r) = st.storage_end_m3(n);
  // Summed only after the flush, so the day's outflow includes it.
  for (std::int32_t i = 1; i <= n; ++i) {
    outflow_sum += st.outflow_m3(i);
    area_sum += st.flow_area_m2(i);
    depth_sum += st.depth_m(i);
    rate_sum += st.flow_rate_cms(i);
  }
  day.outflow_m3 = outflow_sum;
  day.flow_area_m2 = area_sum / n;
  day.flow_depth_m = depth_sum / n;
  day.flow_rate_cms = rate_sum / n;
}

}  // namespace velk
