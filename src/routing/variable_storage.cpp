#include "routing/variable_storage.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/single.h"
#include "model/model_state.h"

namespace velk {

namespace {

const double depth_step_m = single(0.01f);
// Twice the length of a 4:1 flood-plain side per metre of rise.
const double flood_plain_sides = single(8.246211051940918f);
// Beyond this many steps (1000 km of water) the search stops: only a flow
// that is not finite or a channel without slope or roughness gets here.
constexpr std::int64_t max_depth_steps = 100'000'000;
// Storage below this volume leaves with the outflow.
constexpr double flushed_storage_m3 = 10;

double bankfull_perimeter(const ChannelSection& c) {
  return c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * c.bankfull_depth_m;
}

double manning(const ChannelSection& c, double area, double perimeter) {
  const double radius = perimeter > 0 ? area / perimeter : 0;
  return compute_manning_discharge(area, radius, c.manning_n, c.slope);
}

}  // namespace

FlowDepth find_flow_depth(const ChannelSection& c, double q) {
  FlowDepth f;
  if (!(q > 0)) return f;
  const double pbf = bankfull_perimeter(c);
  const double qbf = manning(c, c.bankfull_area_m2, pbf);
  if (q > qbf) {
    double y = 0;
    for (std::int64_t i = 0; i < max_depth_steps; ++i) {
      y += depth_step_m;
      f.area_m2 = c.bankfull_area_m2 + (4 * y + 5 * c.bankfull_width_m) * y;
      f.perimeter_m = pbf + 4 * c.bankfull_width_m + flood_plain_sides * y;
      if (manning(c, f.area_m2, f.perimeter_m) >= q) break;
    }
    f.depth_m = c.bankfull_depth_m + y;
    return f;
  }
  double h = 0;
  for (std::int64_t i = 0; i < max_depth_steps; ++i) {
    h += depth_step_m;
    f.area_m2 = (c.bottom_width_m + c.side_slope * h) * h;
    f.perimeter_m = c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * h;
    if (manning(c, f.area_m2, f.perimeter_m) >= q) break;
  }
  f.depth_m = h;
  return f;
}

ChannelSection main_channel_section(const ModelState& s, std::int32_t r) {
  const reach_state& rs = s.reach_state;
  const channel_geometry& g = s.channel_geometry;
  return {.bankfull_depth_m = rs.main_channel_depth_m(r),
          .bankfull_width_m = g.width_m(2, r),
          .side_slope = rs.main_channel_side_slope(r),
          .bottom_width_m = rs.hydraulic_table(6, r),
          .bankfull_area_m2 = rs.hydraulic_table(1, r),
          .manning_n = g.manning_n(2, r),
          .slope = g.slope(2, r)};
}

double take_reach_loss(double loss_m3, double& storage_m3, double& outflow_m3) {
  const double from_storage =
      std::min(loss_m3 * storage_m3 / (storage_m3 + outflow_m3), storage_m3);
  storage_m3 -= from_storage;
  const double from_outflow = std::min(loss_m3 - from_storage, outflow_m3);
  outflow_m3 -= from_outflow;
  return from_storage + from_outflow;
}

double channel_top_width(const ChannelSection& c, double h) {
  if (h <= c.bankfull_depth_m) return c.bottom_width_m + 2 * c.side_slope * h;
  return 5 * c.bankfull_width_m + 8 * (h - c.bankfull_depth_m);
}

VariableStorageDay route_variable_storage_day(const VariableStorageInputs& in) {
  VariableStorageDay d;
  const ChannelSection& c = in.section;
  const double q = (in.storage_m3 + in.inflow_m3) * 1.1574074074074073e-05;
  const FlowDepth depth = find_flow_depth(c, q);
  d.depth_m = depth.depth_m;
  d.area_m2 = depth.area_m2;
  d.flow_rate_cms = q;
  const double top_width = channel_top_width(c, depth.depth_m);
  if (q > 0) {
    // A section without area moves the water through at once.
    d.velocity_m_s = depth.area_m2 > 0 ? q / depth.area_m2 : 0;
    d.travel_time_h = d.velocity_m_s > 0 ? 1000 * in.length_km / (d.velocity_m_s * 3600) : 0;
    const double storage_coefficient = std::min(1.0, 24 / (d.travel_time_h + 24));
    const double volume = in.inflow_m3 + in.storage_m3;
    double out = storage_coefficient * volume;
    double stored = std::max(0.0, volume - out);
    if (out > 0) {
      const double loss = depth.perimeter_m * 24 * in.length_km * in.bed_conductivity_mm_hr;
      d.transmission_loss_m3 = take_reach_loss(loss, stored, out);
    }
    if (out > 0) {
      const double evap_depth_m = in.evaporation_adjust * 0.001 * in.pet_mm;
      double width = top_width;
      const double above_bankfull = depth.depth_m - c.bankfull_depth_m;
      if (above_bankfull > 0 && above_bankfull < evap_depth_m) {
        width = c.bottom_width_m + 2 * c.side_slope * c.bankfull_depth_m;
      }
      d.evaporation_m3 = take_reach_loss(in.length_km * evap_depth_m * 1000 * width, stored, out);
    }
    d.outflow_m3 = std::max(0.0, out);
    d.storage_m3 = stored;
  } else {
    d.flow_rate_cms = 0;
  }
  if (d.storage_m3 < flushed_storage_m3) {
    if (d.storage_m3 > 0) d.outflow_m3 += d.storage_m3;
    d.storage_m3 = 0;
  }
  return d;
}

void route_reach_variable_storage_daily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  const reach_state& rs = s.reach_state;
  const double inflow_m3 =
      s.hydrograph_store.loads(routed_vars::water_m3, s.current_command.inum2) *
      (1 - s.current_command.real_value);
  const VariableStorageDay d = route_variable_storage_day({
      .section = main_channel_section(s, r),
      .length_km = rs.main_channel_length_km(r),
      .bed_conductivity_mm_hr = s.channel_geometry.conductivity_mm_hr(2, r),
      .inflow_m3 = inflow_m3,
      .storage_m3 = rs.storage_m3(r),
      .pet_mm = s.hru_day.pet_mm,
      .evaporation_adjust = s.basin_parameters.reach_evaporation_adjust,
  });
  reach_day& day = s.reach_day;
  day.outflow_m3 = d.outflow_m3;
  day.flow_rate_cms = d.flow_rate_cms;
  day.flow_depth_m = d.depth_m;
  day.flow_area_m2 = d.area_m2;
  day.travel_time_h = d.travel_time_h;
  day.transmission_loss_m3 = d.transmission_loss_m3;
  day.evaporation_m3 = d.evaporation_m3;
  s.reach_state.storage_m3(r) = d.storage_m3;
  s.reach_state.ch_vel(r) = d.velocity_m_s;
  if (!(d.flow_rate_cms > 0)) {
    s.reach_state.prev_step_inflow(r) = 0;
    s.reach_state.prev_step_outflow(r) = 0;
  }
}

void route_reach_variable_storage_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
