/*
 * Routes a day's sediment through a reach by one of two schemes: a single total with a simple
 * capacity equation, or six particle classes with four capacity equations to choose from. In both,
 * a function without access to the model state computes the day from an input struct, and a
 * wrapper gathers the inputs and stores the results. The reach's flow, depth, area and storage for
 * the day must be set before a wrapper runs. Sediment moves between suspension, channel deposit,
 * floodplain (classes only) and outflow, in tonnes. Channel degradation comes last, since it
 * changes the geometry the routing has just used.
 */
#include "routing/channel_sediment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "model/rules/reach_rules.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;
namespace o = reach_output_vars;

// Amounts below this many tonnes count as nothing, which keeps rounding residue out of the stores.
const double small = single(1e-6f);
const double min_velocity = single(0.01f);
constexpr double max_velocity = 5;

// Negative values become 0 too, so a store can't go below empty.
double floored(double x) {
  return x < small ? 0 : x;
}

}  // namespace

// Compares the sediment the water can carry with what it holds, takes up or drops the difference,
// then splits the suspended total between outflow and storage by water volume.
SimpleBagnoldDay route_simple_bagnold_day(const SimpleBagnoldInputs& in) {
  SimpleBagnoldDay d;
  d.storage_t = in.storage_t;
  d.channel_deposit_t = in.channel_deposit_t;
  const double sediment_in = in.inflow_t + in.storage_t;
  if (in.outflow_m3 <= 0 || in.depth_m <= 0) {
    // Nothing is routed; the day's inflow waits in suspension.
    d.routed = false;
    // The deposit keeps the value copied in above, and the caller stores nothing but this storage.
    d.storage_t = sediment_in;
    return d;
  }
  const double volume = in.storage_m3 + in.outflow_m3;
  if (volume <= single(0.01f)) {
    // Too little water to carry anything out: the sediment stays suspended.
    d.storage_t = sediment_in;
    return d;
  }
  // The peak rate serves the velocity and so the capacity; the volumes still come from the day's
  // outflow and storage.
  d.peak_rate_cms = in.flow_rate_cms * in.peak_rate_factor;
  // A section without flow area takes the velocity floor.
  const double velocity =
      in.depth_m < single(0.01f) || !(in.area_m2 > 0) ? min_velocity : d.peak_rate_cms / in.area_m2;
  const double vc = std::min(velocity, max_velocity);
  const double capacity = in.capacity_coef * std::pow(vc, in.capacity_exp);
  // Tonnes the water could still take up, or when negative, tonnes it must drop. A difference
  // within the threshold becomes 0 and ends in the last branch, depositing nothing.
  double x = (capacity - sediment_in / volume) * volume;
  if (std::abs(x) < small) x = 0;
  const double deposit = in.channel_deposit_t;
  // Loose deposit goes first and is not held back by erodibility or cover; those scale just the
  // remainder taken from the channel. With x = 20, a deposit of 5, erodibility 0.1 and cover 0.5,
  // 5 t are re-entrained and 15 * 0.1 * 0.5 = 0.75 t eroded.
  if (x > small && x >= deposit) {
    d.reentrained_t = deposit;
    d.degraded_t = (x - deposit) * in.erodibility * in.cover_factor;
  } else if (x > small) {
    d.reentrained_t = x;
  } else {
    d.deposited_t = -x;
  }
  d.channel_deposit_t = floored(deposit + d.deposited_t - d.reentrained_t);
  const double suspended = floored(sediment_in + d.reentrained_t + d.degraded_t - d.deposited_t);
  // The outflow takes its share of the water volume: 400 m3 out of 1000 m3 carries 40 percent. The
  // limit of 1 matters if storage is negative, when outflow exceeds the volume.
  d.out_t = floored(std::min(1.0, in.outflow_m3 / volume) * suspended);
  d.storage_t = floored(suspended - d.out_t);
  return d;
}

// Deepens the channel, widens it in proportion and flattens its slope by the cut over the length,
// down to 0.0001 at the least. A flow depth of 2 m, slope 0.001 and erodibility 0.1 cut 358.6 * 2
// * 0.001 * 0.1 = 0.072 m.
ChannelDegradation degrade_channel(const ChannelDegradationInputs& in) {
  ChannelDegradation d;
  const double initial_fall_m = in.initial_slope * 1000 * in.initial_length_km;
  // Cutting ends once the deepening since the start reaches the initial fall of the reach, 10 m
  // for a slope of 0.001 over 10 km. Days passing 1.4 million m3 or less change nothing.
  if (!(initial_fall_m > in.depth_m - in.initial_depth_m) || !(in.passed_m3 > 1.4e6)) return d;
  double cut_m = single(358.6f) * in.flow_depth_m * in.slope * in.erodibility;
  // Rounded before use, so depth, width and slope all follow from the same rounded cut.
  if (in.single_precision_cut) cut_m = static_cast<float>(cut_m);
  d.changed = true;
  d.depth_m = in.depth_m + cut_m;
  d.width_m = d.depth_m * in.width_depth_ratio;
  // A channel of no length keeps its slope.
  d.slope =
      in.length_km > 0 ? std::max(0.0001, in.slope - cut_m / (1000 * in.length_km)) : in.slope;
  return d;
}

// Does nothing unless the basin option equals 1. The day's routing has to be finished, as the flow
// depth and outflow it reads belong to the old geometry.
void apply_channel_degradation(ModelState& s, std::int32_t r, bool single_precision_cut) {
  if (s.basin_parameters.channel_degradation != 1) return;
  reach_state& rs = s.reach_state;
  channel_geometry& g = s.channel_geometry;
  const ChannelDegradation d = degrade_channel({
      .depth_m = rs.main_channel_depth_m(r),
      .slope = g.slope(2, r),
      .length_km = rs.main_channel_length_km(r),
      .flow_depth_m = s.reach_day.flow_depth_m,
      .passed_m3 = rs.storage_m3(r) + s.reach_day.outflow_m3,
      .erodibility = rs.channel_erodibility_factor(r),
      .width_depth_ratio = rs.width_depth_ratio(r),
      .initial_depth_m = rs.initial_depth_m(r),
      .initial_slope = rs.initial_slope(r),
      .initial_length_km = rs.initial_length_km(r),
      .single_precision_cut = single_precision_cut,
  });
  if (!d.changed) return;
  rs.main_channel_depth_m(r) = d.depth_m;
  g.width_m(2, r) = d.width_m;
  g.slope(2, r) = d.slope;
  // Needs the new depth, width and slope in place, so it comes after the three stores.
  compute_channel_rating(s, r);
}

void route_sediment_simple_bagnold(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  reach_state& rs = s.reach_state;
  reach_day& day = s.reach_day;
  // The command's real_value is the fraction of the inflow withheld from the reach: 0.25 routes 75
  // percent of the load. Erodibility is the one for the current month.
  const SimpleBagnoldDay d = route_simple_bagnold_day({
      .outflow_m3 = day.outflow_m3,
      .depth_m = day.flow_depth_m,
      .flow_rate_cms = day.flow_rate_cms,
      .area_m2 = day.flow_area_m2,
      .storage_m3 = rs.storage_m3(r),
      .inflow_t = (1 - c.real_value) * s.hydrograph_store.loads(v::sediment_t, c.inum2),
      .storage_t = rs.sediment_storage_t(r),
      .channel_deposit_t = rs.channel_deposit_t(r),
      .peak_rate_factor = rs.peak_rate_factor(r),
      .capacity_coef = rs.sediment_capacity_coef(r),
      .capacity_exp = rs.sediment_capacity_exp(r),
      .erodibility = rs.monthly_erodibility(r, s.simulation_clock.month),
      .cover_factor = rs.channel_cover_factor(r),
  });
  // Stored before the test below because an unrouted day still adds its inflow to the suspension.
  rs.sediment_storage_t(r) = d.storage_t;
  // Beyond this point outflow_m3 is above 0, which the concentration further down divides by.
  if (!d.routed) return;
  rs.channel_deposit_t(r) = d.channel_deposit_t;
  s.hru_day.peak_runoff_rate = d.peak_rate_cms;
  day.sediment_out_t = d.out_t;
  // This scheme has no classes, so the whole outflow is passed on as silt and the other classes
  // are set to 0, lest they keep values set earlier.
  day.silt_out_t = d.out_t;
  day.sand_out_t = 0;
  day.clay_out_t = 0;
  day.small_aggregate_out_t = 0;
  day.large_aggregate_out_t = 0;
  day.gravel_out_t = 0;
  Table<double, 2>& e = s.reach_output_sums.daily;
  e(o::ch_bnk_t, r) = 0;
  e(o::ch_bed_t, r) = d.reentrained_t + d.degraded_t;
  e(o::ch_dep_t, r) = d.deposited_t;
  e(o::fp_dep_t, r) = 0;
  // Tonnes per m3 times 1e6 is mg/l: 1 t in 1000 m3 gives 1000 mg/l.
  e(o::tss_mg_l, r) = d.out_t * 1e6 / day.outflow_m3;
  // mg/kg times tonnes times 0.001 is kg: 500 mg/kg in 2 t gives 1 kg. Re-entrained deposit adds
  // no nutrients here, just fresh erosion.
  rs.organic_n_from_erosion_kg(r) = rs.eroded_organic_n_mg_kg(r) * d.degraded_t * 0.001;
  rs.organic_p_from_erosion_kg(r) = rs.eroded_organic_p_mg_kg(r) * d.degraded_t * 0.001;
  apply_channel_degradation(s, r);
}

namespace {

// Narrows to single precision at chosen steps of the class routing; dropping or moving a call
// changes the results slightly.
float f32(double x) {
  return static_cast<float>(x);
}

constexpr int classes = 6;  // sand, silt, clay, small and large aggregates, gravel
// These indices fix the order of every six-element class array here, including the loads and state
// fields the wrapper collects.
constexpr int sand = 0, silt = 1, clay = 2, small_agg = 3, large_agg = 4, gravel = 5;
// Settling coefficients of the classes.
constexpr double settling_coef[classes] = {4.8178333370015025,     0.012044582613270904,
                                           0.00048178339568494266, 0.10840124639798887,
                                           30.111459093168378,     481.78334549069405};
// Order in which re-entrainment takes the class deposits.
constexpr int reentrain_order[classes] = {clay, silt, small_agg, sand, large_agg, gravel};

// Concentration (t/m3) of a sediment concentration in ppm, with a sediment
// density of 2.65 t/m3, in single precision.
double concentration_t_m3(double ppm) {
  const float c = f32(ppm);
  // At 1e6 ppm the divisor falls to 1 and the result is 2.65 t/m3, solid sediment; at 1000 ppm it
  // is close to 0.001 t/m3.
  return static_cast<double>(2.65e-6f * c / (2.65f - 2.65e-6f * c + 1e-6f * c));
}

}  // namespace

// Works out shear and the bank and bed erosion it allows, then the transport difference x, then
// uptake, settling and outflow. Unlike the simple scheme, a negative x deposits nothing by itself:
// settling follows from each class's coefficient, whatever the sign of x.
ClassRoutingDay route_sediment_classes_day(const ClassRoutingInputs& in) {
  ClassRoutingDay d;
  d.suspended = in.suspended;
  d.deposit = in.deposit;
  d.channel_deposit_t = in.channel_deposit_t;
  d.floodplain_deposit_t = in.floodplain_deposit_t;
  d.floodplain_silt_t = in.floodplain_silt_t;
  d.floodplain_clay_t = in.floodplain_clay_t;
  const double volume = in.storage_m3 + in.outflow_m3;
  const double total_in = in.inflow_t + in.suspended_total_t;
  std::array<double, classes> class_in{};
  // What can settle today: the class inflow plus what was left in suspension. Material taken up
  // later in the day is not part of it.
  for (int k = 0; k < classes; ++k) class_in[k] = in.class_inflow_t[k] + in.suspended[k];
  if (in.outflow_m3 <= 0 || in.depth_m <= 0) {
    // Nothing is routed; the day's inflow waits in suspension.
    d.routed = false;
    d.suspended_total_t = total_in;
    d.suspended = class_in;
    return d;
  }
  if (volume <= single(0.01f)) {
    d.suspended_total_t = total_in;
    d.suspended = class_in;
    return d;
  }
  const double h = in.depth_m;
  const double area = in.area_m2;
  // The peak factor applies to equation 1 alone; the others use the plain flow rate.
  d.peak_rate_cms = in.code == 1 ? in.flow_rate_cms * in.peak_rate_factor : in.flow_rate_cms;
  const double v = area < single(0.01f) ? min_velocity : d.peak_rate_cms / area;
  const double vc = std::min(v, max_velocity);

  // Cross-section and shear.
  const float z = f32(in.side_slope);
  const double b = in.bottom_width_m;
  // Slant length of a bank per metre of depth; a side slope of 2 gives 2.236.
  const float sb = std::sqrt(z * z + 1.0f);
  const float bank_length = f32(2 * h * sb);
  double top = 0, floodplain_share = 0, bank_height = 0;
  if (h <= in.bankfull_depth_m) {
    top = b + 2 * h * z;
    bank_height = h;
  } else {
    // Above bankfull the water spreads over five channel widths and widens by 8 m per metre of
    // extra depth: a 10 m channel 0.5 m over its banks is 54 m wide.
    top = 5 * in.width_m + 8 * (h - in.bankfull_depth_m);
    // The part of the flow area outside the channel and the water column above it. With 40 m2 in
    // all, 20 m2 at bankfull, a 10 m width and 0.5 m of excess depth, it is (40 - 25) / 40 =
    // 0.375.
    floodplain_share = std::max(
        0.0, (area - (in.bankfull_area_m2 + in.width_m * (h - in.bankfull_depth_m))) / area);
    bank_height = in.bankfull_depth_m;
  }
  // Percent of the shear force borne by the banks. It is about 100 without bottom width and falls
  // as the bottom widens, to about 7 when the bottom is 8.5 times the bank length.
  const float bank_share_pct =
      bank_length > 0 ? std::pow(10.0f, -1.4026f * std::log10(f32(b) / bank_length + 1.5f) + 2.247f)
                      : 100.0f;
  const double bank_share = 0.01 * bank_share_pct;
  // Weight of water, 9800 N/m3, times depth and slope: 2 m at 0.001 gives 19.6 N/m2.
  const double tau0 = 9800 * h * in.slope;
  const double tau_bank =
      (f32(top) + f32(b)) * (1 / static_cast<double>(sb)) * tau0 * bank_share / (4 * h);
  // A channel without bottom width has no bed shear.
  const double bed_factor = b > 0 ? static_cast<double>(f32(top) / (2 * f32(b)) + 0.5f) : 0;
  const double tau_bed = bed_factor * tau0 * (1 - bank_share);
  // Shear at or below the critical value erodes nothing.
  const double e_bank =
      std::max(0.0, in.bank_erodibility * single(1e-6f) * (tau_bank - in.bank_critical_shear));
  const double e_bed =
      std::max(0.0, in.bed_erodibility * single(1e-6f) * (tau_bed - in.bed_critical_shear));
  // The most the bank can lose in the day, in tonnes. 8.64e7 is 86400 seconds times 1000 metres
  // per km.
  const double p_bank = e_bank * bank_height * sb * in.length_km * 8.64e7 * in.bank_bulk_density;
  const double p_bed = e_bed * b * in.length_km * 8.64e7 * in.bed_bulk_density;
  // The bank's part in splitting erosion. If neither side can erode, it is 1 to avoid dividing by
  // zero; the limits p_bank and p_bed still hold erosion to almost nothing.
  const double g = p_bank + p_bed > small ? p_bank / (p_bank + p_bed) : 1;

  // Transport difference by the capacity of the equation.
  double x = 0;
  const double d50 = in.bed_d50_um;
  switch (in.code) {
    case 1:
      x = (in.capacity_coef * std::pow(vc, in.capacity_exp) - total_in / volume) * volume;
      break;
    case 2: {
      const double dmm = d50 * 0.001;
      // Starting values serve grains up to 0.05 mm; with a slope exponent of 0 the slope then has
      // no effect. The branches below test the coarser sizes from the top down.
      float a = 281.4f, ev = 2.622f, eh = 0.182f, es = 0;
      if (dmm > 2) {
        a = 431884.8f, ev = 1, eh = 1, es = 2;
      } else if (dmm > 0.25) {
        a = 2123.4f, ev = 3.3f, eh = 0.468f, es = 0.613f;
      } else if (dmm > single(0.05f)) {
        a = 2829.6f, ev = 3.646f, eh = 0.406f, es = 0.412f;
      }
      const double qs =
          f32(a * std::pow(vc, static_cast<double>(ev)) * std::pow(h, static_cast<double>(eh)) *
              std::pow(in.slope, static_cast<double>(es)));
      // Rate per metre of width times the mean of bottom and top width. It is already a load, so
      // the sediment present is subtracted without going through the volume.
      x = (b + f32(top)) / 2 * qs - total_in;
      break;
    }
    case 3: {
      // Without a grain size, or with the depth at the grain size, no capacity.
      double c = 0;
      const double ws = f32(d50 * d50 * 1.1416666666666668e-7);
      // Logarithm of depth over grain size, with d50 turned from micrometres into metres: 1 m over
      // 100 micrometres gives 4. It is 0 when both are equal, and the test below then avoids a
      // division by zero.
      const double rel = d50 > 0 ? std::log10(h / (d50 * single(1e-6f))) : 0;
      if (ws > 0 && rel != 0) {
        const double psi = vc * vc * vc / (rel * rel * ws * single(16.1865f) * h);
        const double cw = f32(std::pow(psi, 1.5) * (1430 * std::sqrt(psi) + single(1229.8f)) /
                              (psi + single(0.016f)));
        // The equation yields ppm by weight, while x needs tonnes per m3.
        c = concentration_t_m3(cw);
      }
      x = (c - total_in / volume) * volume;
      break;
    }
    case 4: {
      double c = 0;
      const float perimeter = f32(b) + bank_length;
      if (d50 > 0 && perimeter > 0) {
        const float dmm = f32(0.001 * d50);
        const float radius = f32(area) / perimeter;
        // Shear velocity from gravity, hydraulic radius and slope; a radius of 1 m at slope 0.001
        // gives 0.099 m/s.
        const float u = std::sqrt(9.81f * radius * f32(in.slope));
        const float re = f32(u * d50 * 0.8620689553787007);
        // The floor of 1.2 keeps the divisor positive, since it would reach 0 near 1.15. The curve
        // arrives at about 2.06 by 70, close to the constant used from there on.
        const float vr = re < 70 ? 2.5f / (std::log10(std::max(1.2f, re)) - 0.06f) + 0.66f : 2.05f;
        const float ws = f32(0.00011416666666666667 * d50 * dmm);
        const float gw = f32(ws * d50 * 0.8620689553787007);
        const float ur = u / ws;
        float excess = f32(vc * in.slope / ws) - f32(vr * in.slope);
        // Flow at or below the critical velocity would make the logarithm undefined, so a tiny
        // positive excess stands in.
        if (excess <= 0) excess = f32(single(1e-6f));
        float log_ct = 0;
        // Separate coefficient sets for grains up to 2 mm and for coarser ones.
        if (dmm <= 2) {
          log_ct =
              5.435f - 0.286f * std::log10(gw) - 0.457f * std::log10(ur) +
              (1.799f - 0.409f * std::log10(gw) - 0.314f * std::log10(ur)) * std::log10(excess);
        } else {
          log_ct =
              6.681f - 0.633f * std::log10(gw) - 4.816f * std::log10(ur) +
              (2.784f - 0.305f * std::log10(gw) - 0.282f * std::log10(ur)) * std::log10(excess);
        }
        // With no slope the shear velocity is 0 and log_ct is not finite; the test discards it and
        // gives zero capacity.
        c = ur > 0 ? concentration_t_m3(std::pow(10.0f, log_ct)) : 0;
      }
      x = (c - total_in / volume) * volume;
      break;
    }
    default:
      // skip
      break;
  }

  // Taking up the difference: deposits first, then bank and bed.
  double reentrained = 0;
  std::array<double, classes> reentrained_k{};
  double bank = 0, bed = 0;
  const double dep_total = d.channel_deposit_t;
  // The deposit covers the whole difference, so the channel itself is not eroded. Classes are
  // emptied in the fixed order: for x = 3 with 1 t of clay and 5 t of silt, 1 t of clay and 2 t of
  // silt are lifted.
  if (x > small && x < dep_total) {
    d.channel_deposit_t = dep_total - x;
    reentrained = f32(x);
    double rest = x;
    for (int k : reentrain_order) {
      const double take = std::min(rest, d.deposit[k]);
      reentrained_k[k] = f32(take);
      d.deposit[k] -= take;
      rest -= take;
    }
  } else if (x > small) {
    reentrained = f32(dep_total);
    for (int k = 0; k < classes; ++k) {
      reentrained_k[k] = f32(d.deposit[k]);
      d.deposit[k] = 0;
    }
    d.channel_deposit_t = 0;
    // What the deposit could not supply is asked of bank and bed by the share g, each up to its
    // limit. For a rest of 15 and g = 0.4, that is 6 t from the bank and 9 t from the bed if the
    // limits allow.
    const double rest = x - dep_total;
    bank = std::min(g * rest, p_bank);
    bed = std::min((1 - g) * rest, p_bed);
  }
  // The fraction arrays hold sand, silt, clay and gravel in that order, so gravel sits at index 3
  // there but at 5 here. Erosion produces no aggregates, which stay 0.
  std::array<double, classes> eroded{};
  eroded[sand] = bank * in.bank_fractions[0] + bed * in.bed_fractions[0];
  eroded[silt] = bank * in.bank_fractions[1] + bed * in.bed_fractions[1];
  eroded[clay] = bank * in.bank_fractions[2] + bed * in.bed_fractions[2];
  eroded[gravel] = bank * in.bank_fractions[3] + bed * in.bed_fractions[3];
  double carried_total = 0, carried_silt = 0, carried_clay = 0;
  // When the total is spent, class remnants are cleared with it so that the two don't drift apart.
  // Otherwise silt and clay are set aside, because their new deposit is first split with the
  // floodplain.
  if (d.channel_deposit_t < small) {
    d.deposit.fill(0);
  } else {
    carried_total = d.channel_deposit_t;
    carried_silt = d.deposit[silt];
    carried_clay = d.deposit[clay];
  }
  // Settling of each class.
  std::array<double, classes> settled{};
  double dep = 0;
  for (int k = 0; k < classes; ++k) {
    // Longer reaches and slower or shallower water settle more. At 10 km, 1 m/s and 1 m, silt has
    // an exponent of 0.12 and loses 11 percent, while sand reaches the cap of 20 and settles
    // almost entirely.
    const double exponent = std::min(20.0, settling_coef[k] * in.length_km / (vc * h));
    settled[k] = std::min(1.0, 1 - std::exp(-exponent)) * class_in[k];
    dep += settled[k];
  }
  // The class stores can hold more than the total: the classes never settle
  // more than the total holds in suspension, each class by the same share.
  const double available = bank + bed + reentrained + total_in;
  if (dep > available) {
    const double share = available > 0 ? available / dep : 0;
    for (double& k : settled) k *= share;
    dep *= share;
  }
  // Just silt and clay reach the floodplain; the coarser classes settle wholly in the channel.
  const double fp = (settled[silt] + settled[clay]) * floodplain_share;
  d.floodplain_deposit_t += fp;
  d.floodplain_silt_t += settled[silt] * floodplain_share;
  d.floodplain_clay_t += settled[clay] * floodplain_share;
  d.channel_deposit_t = dep - fp + carried_total;
  // Assigned rather than added to, since the carried amount already contains the old deposit.
  d.deposit[silt] = settled[silt] * (1 - floodplain_share) + carried_silt;
  d.deposit[clay] = settled[clay] * (1 - floodplain_share) + carried_clay;
  for (int k : {sand, small_agg, large_agg, gravel}) d.deposit[k] += settled[k];

  // Suspended, leaving and left.
  double suspended = bank + bed + reentrained + total_in - dep;
  std::array<double, classes> sus{};
  if (suspended < small) {
    suspended = 0;
  } else {
    for (int k = 0; k < classes; ++k) {
      // Each class keeps its own balance: eroded plus lifted plus present, less settled.
      sus[k] = eroded[k] + reentrained_k[k] + class_in[k] - settled[k];
    }
  }
  const double share_out = std::min(1.0, in.outflow_m3 / volume);
  d.out_t = suspended * share_out;
  for (int k = 0; k < classes; ++k) d.class_out_t[k] = sus[k] * share_out;
  // Too small an outflow is cancelled before the subtraction below, so it stays in suspension
  // instead of being lost.
  if (d.out_t < small) {
    d.out_t = 0;
    d.class_out_t.fill(0);
  }
  d.suspended_total_t = suspended - d.out_t;
  for (int k = 0; k < classes; ++k) d.suspended[k] = sus[k] - d.class_out_t[k];
  if (d.suspended_total_t < small) {
    d.suspended_total_t = 0;
    d.suspended.fill(0);
  }
  d.bank_t = bank;
  d.bed_t = bed;
  // Deposition is reported as growth over the previously stored deposit; a day on which the
  // deposit shrinks reports 0.
  d.channel_deposition_t = std::max(0.0, d.channel_deposit_t - in.channel_deposit_prev_t);
  d.floodplain_deposition_t = std::max(0.0, d.floodplain_deposit_t - in.floodplain_deposit_prev_t);
  // The concentration counts silt and clay only. outflow_m3 is above 0 here, as the early return
  // took the other case.
  d.tss_mg_l = (d.class_out_t[silt] + d.class_out_t[clay]) * 1e6 / in.outflow_m3;
  return d;
}

namespace {

// Shared by the four equations; code selects the capacity case in route_sediment_classes_day.
void route_sediment_by_classes(ModelState& s, int code) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  reach_state& rs = s.reach_state;
  reach_day& day = s.reach_day;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  const double keep = 1 - c.real_value;
  // Pointers to the state fields in class order let the loops below read and write them by index;
  // reordering one list would mix up the classes.
  std::array<Table<double, 1>*, 6> suspended = {&rs.suspended_sand_t,
                                                &rs.suspended_silt_t,
                                                &rs.suspended_clay_t,
                                                &rs.suspended_small_aggregate_t,
                                                &rs.suspended_large_aggregate_t,
                                                &rs.suspended_gravel_t};
  std::array<Table<double, 1>*, 6> deposit = {&rs.deposit_sand_t,
                                              &rs.deposit_silt_t,
                                              &rs.deposit_clay_t,
                                              &rs.deposit_small_aggregate_t,
                                              &rs.deposit_large_aggregate_t,
                                              &rs.deposit_gravel_t};
  ClassRoutingInputs in{
      .code = code,
      .outflow_m3 = day.outflow_m3,
      .depth_m = day.flow_depth_m,
      .flow_rate_cms = day.flow_rate_cms,
      .area_m2 = day.flow_area_m2,
      .storage_m3 = rs.storage_m3(r),
      .inflow_t = keep * loads(v::sediment_t, c.inum2),
      .suspended_total_t = rs.sediment_storage_t(r),
      .channel_deposit_t = rs.channel_deposit_t(r),
      .floodplain_deposit_t = rs.floodplain_deposit_t(r),
      .floodplain_silt_t = rs.floodplain_silt_t(r),
      .floodplain_clay_t = rs.floodplain_clay_t(r),
      .channel_deposit_prev_t = rs.channel_deposit_prev_t(r),
      .floodplain_deposit_prev_t = rs.floodplain_deposit_prev_t(r),
      .peak_rate_factor = rs.peak_rate_factor(r),
      .capacity_coef = rs.sediment_capacity_coef(r),
      .capacity_exp = rs.sediment_capacity_exp(r),
      .side_slope = rs.main_channel_side_slope(r),
      .bottom_width_m = rs.hydraulic_table(6, r),
      .bankfull_area_m2 = rs.hydraulic_table(1, r),
      .bankfull_depth_m = rs.main_channel_depth_m(r),
      .width_m = s.channel_geometry.width_m(2, r),
      .slope = s.channel_geometry.slope(2, r),
      .length_km = rs.main_channel_length_km(r),
      .bank_erodibility = rs.bank_erodibility_coef(r),
      .bed_erodibility = rs.bed_erodibility_coef(r),
      .bank_critical_shear = rs.bank_critical_shear(r),
      .bed_critical_shear = rs.bed_critical_shear(r),
      .bank_bulk_density = rs.bank_bulk_density(r),
      .bed_bulk_density = rs.bed_bulk_density(r),
      .bank_fractions = {rs.bank_sand_fraction(r), rs.bank_silt_fraction(r),
                         rs.bank_clay_fraction(r), rs.bank_gravel_fraction(r)},
      .bed_fractions = {rs.bed_sand_fraction(r), rs.bed_silt_fraction(r), rs.bed_clay_fraction(r),
                        rs.bed_gravel_fraction(r)},
      .bed_d50_um = rs.bed_d50_um(r),
  };
  for (int k = 0; k < 6; ++k) {
    // Relies on the six class loads lying one after another from sand_t in the same order as the
    // classes.
    in.class_inflow_t[k] = keep * loads(v::sand_t + k, c.inum2);
    in.suspended[k] = (*suspended[k])(r);
    in.deposit[k] = (*deposit[k])(r);
  }
  const ClassRoutingDay d = route_sediment_classes_day(in);
  // The deposits, the day's outflow values and the reach sums are left as they were.
  if (!d.routed) {
    rs.sediment_storage_t(r) = d.suspended_total_t;
    for (int k = 0; k < 6; ++k) (*suspended[k])(r) = d.suspended[k];
    return;
  }
  rs.sediment_storage_t(r) = d.suspended_total_t;
  rs.channel_deposit_t(r) = d.channel_deposit_t;
  rs.floodplain_deposit_t(r) = d.floodplain_deposit_t;
  rs.floodplain_silt_t(r) = d.floodplain_silt_t;
  rs.floodplain_clay_t(r) = d.floodplain_clay_t;
  for (int k = 0; k < 6; ++k) {
    (*suspended[k])(r) = d.suspended[k];
    (*deposit[k])(r) = d.deposit[k];
  }
  if (in.outflow_m3 + in.storage_m3 <= single(0.01f)) return;  // the inflow stays suspended
  s.hru_day.peak_runoff_rate = d.peak_rate_cms;
  day.sediment_out_t = d.out_t;
  day.sand_out_t = d.class_out_t[0];
  day.silt_out_t = d.class_out_t[1];
  day.clay_out_t = d.class_out_t[2];
  day.small_aggregate_out_t = d.class_out_t[3];
  day.large_aggregate_out_t = d.class_out_t[4];
  day.gravel_out_t = d.class_out_t[5];
  Table<double, 2>& e = s.reach_output_sums.daily;
  e(o::ch_bnk_t, r) = d.bank_t;
  e(o::ch_bed_t, r) = d.bed_t;
  e(o::ch_dep_t, r) = d.channel_deposition_t;
  e(o::fp_dep_t, r) = d.floodplain_deposition_t;
  e(o::tss_mg_l, r) = d.tss_mg_l;
  // Updated after today's deposition was computed from the old values, so that the next day
  // measures its growth from here.
  rs.channel_deposit_prev_t(r) = d.channel_deposit_t;
  rs.floodplain_deposit_prev_t(r) = d.floodplain_deposit_t;
  // Nutrients come from bank erosion alone; bed erosion adds none.
  rs.organic_n_from_erosion_kg(r) = rs.eroded_organic_n_mg_kg(r) * d.bank_t * 0.001;
  rs.organic_p_from_erosion_kg(r) = rs.eroded_organic_p_mg_kg(r) * d.bank_t * 0.001;
  apply_channel_degradation(s, r);
}

}  // namespace

// Equation 1: capacity from the reach's own coefficient and exponent, at the peak velocity.
void route_sediment_bed_bank_bagnold(ModelState& s) {
  route_sediment_by_classes(s, 1);
}
// Equation 2: power law with coefficients chosen by the median bed grain size.
void route_sediment_grain_size_power_law(ModelState& s) {
  route_sediment_by_classes(s, 2);
}
// Equation 3: concentration from velocity cubed, depth and grain size.
void route_sediment_stream_power(ModelState& s) {
  route_sediment_by_classes(s, 3);
}
// Equation 4: logarithmic regression with separate sand and gravel coefficients.
void route_sediment_yang(ModelState& s) {
  route_sediment_by_classes(s, 4);
}

}  // namespace velk
