#include "routing/channel_sediment.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/model_state.h"
#include "model/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;
namespace o = reach_output_vars;

const double small = single(1e-6f);
const double min_velocity = single(0.01f);
constexpr double max_velocity = 5;

double floored(double x) {
  return x < small ? 0 : x;
}

}  // namespace

SimpleBagnoldDay route_simple_bagnold_day(const SimpleBagnoldInputs& in) {
  SimpleBagnoldDay d;
  d.storage_t = in.storage_t;
  d.channel_deposit_t = in.channel_deposit_t;
  if (in.outflow_m3 <= 0 || in.depth_m <= 0) {
    d.routed = false;
    return d;
  }
  const double volume = in.storage_m3 + in.outflow_m3;
  const double sediment_in = in.inflow_t + in.storage_t;
  if (volume <= single(0.01f)) {
    d.storage_t = 0;
    return d;
  }
  d.peak_rate_cms = in.flow_rate_cms * in.peak_rate_factor;
  // A section without flow area takes the velocity floor.
  const double velocity =
      in.depth_m < single(0.01f) || !(in.area_m2 > 0) ? min_velocity : d.peak_rate_cms / in.area_m2;
  const double vc = std::min(velocity, max_velocity);
  const double capacity = in.capacity_coef * std::pow(vc, in.capacity_exp);
  double x = (capacity - sediment_in / volume) * volume;
  if (std::abs(x) < small) x = 0;
  const double deposit = in.channel_deposit_t;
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
  d.out_t = floored(std::min(1.0, in.outflow_m3 / volume) * suspended);
  d.storage_t = floored(suspended - d.out_t);
  return d;
}

void route_sediment_simple_bagnold(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  reach_state& rs = s.reach_state;
  reach_day& day = s.reach_day;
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
  if (!d.routed) return;
  rs.sediment_storage_t(r) = d.storage_t;
  rs.channel_deposit_t(r) = d.channel_deposit_t;
  s.hru_day.peak_runoff_rate = d.peak_rate_cms;
  day.sediment_out_t = d.out_t;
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
  e(o::tss_mg_l, r) = d.out_t * 1e6 / day.outflow_m3;
  rs.organic_n_from_erosion_kg(r) = rs.eroded_organic_n_mg_kg(r) * d.degraded_t * 0.001;
  rs.organic_p_from_erosion_kg(r) = rs.eroded_organic_p_mg_kg(r) * d.degraded_t * 0.001;
  // Channel degradation (the deeper, wider, flatter channel and its new
  // rating) is not executed yet.
}

void route_sediment_bed_bank_bagnold(ModelState&) {
  // Does nothing yet.
}
void route_sediment_grain_size_power_law(ModelState&) {
  // Does nothing yet.
}
void route_sediment_stream_power(ModelState&) {
  // Does nothing yet.
}
void route_sediment_yang(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
