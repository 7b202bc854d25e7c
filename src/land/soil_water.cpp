#include "land/soil_water.h"

#include <algorithm>
#include <cmath>

#include "core/double_memo.h"
#include "core/single.h"
#include "land/peak_runoff_and_losses.h"
#include "land/tile_drainage.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"
#include "urban/septic_biozone.h"

namespace velk {

namespace {

// The value rounded to single precision, widened again.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

constexpr std::int32_t septic_none = 0;
constexpr std::int32_t septic_active = 1;
constexpr std::int32_t septic_failing = 2;
// Travel time of a failing drain field's layer, h.
constexpr double failing_septic_travel_time_h = 1e10;

double layer_top_mm(const ModelState& s, std::int32_t j, std::int32_t l) {
  return l > 1 ? s.hru_layer_state.depth_mm(l - 1, j) : 0.0;
}

std::int32_t septic_row(const ModelState& s, std::int32_t j) {
  const std::int32_t row = s.hru_state.septic_type(j);
  const auto& db = s.septic_db_record.bod_mg_l;
  return row >= db.lower(0) && row <= db.upper(0) ? row : 0;
}

// The day's septic effluent enters its layer with its nutrients. The
// effluent depth is over the drain field: the layer takes that water spread
// over the HRU, and the nutrients come with the water added, so the loads are
// the effluent volume times its concentrations. The watershed's septic sums
// book what entered.
void add_septic_effluent(ModelState& s, std::int32_t j, std::int32_t l) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  const double area = h.area_ha(j);
  const double water_mm =
      septic_effluent_over_hru_mm(h.septic_effluent_mm(j), h.septic_drainfield_area_m2(j), area);
  ly.sol_st(l, j) += water_mm;
  add_septic_effluent_sums(s, j, water_mm);
  const double q = septic_load_factor(water_mm, area);
  const std::int32_t row = septic_row(s, j);
  if (row == 0) return;
  const septic_db_record& db = s.septic_db_record;
  ly.sol_no3(l, j) += (db.no3_n_mg_l(row) + db.no2_n_mg_l(row)) * q;
  ly.nh4_kg_ha(l, j) += db.nh4_n_mg_l(row) * q;
  ly.stable_organic_n(l, j) += db.organic_n_mg_l(row) * q * 0.5;
  ly.fresh_organic_n(l, j) += db.organic_n_mg_l(row) * q * 0.5;
  ly.sol_orgp(l, j) += db.organic_p_mg_l(row) * q * 0.5;
  ly.sol_fop(l, j) += db.organic_p_mg_l(row) * q * 0.5;
  ly.solution_p(l, j) += db.mineral_p_mg_l(row) * q;
  h.septic_bod_conc(j) += db.bod_mg_l(row) * q;
}

// Water leaving the top of the profile joins the day's surface runoff: the
// lagged share reaches the channel today, the rest waits in the lag store.
double return_as_surface_runoff(ModelState& s, std::int32_t j, double water_mm) {
  hru_state& h = s.hru_state;
  h.SURQ_GEN(j) += water_mm;
  // In sub-daily runs the routing takes the HRU's runoff from its steps:
  // the water joins them through the steps' lag store.
  if (s.basin_parameters.rainfall_runoff_routing_option > 0) {
    return lag_added_subdaily_runoff(s, j, water_mm);
  }
  const double released = water_mm * h.surface_runoff_lag_factor(j);
  double& store = h.runoff_lag_store(runoff_lag::surface_runoff_mm, j);
  store = std::max(store + water_mm, 1e-6) - released;
  return released;
}

// The bottom layer's water above saturation climbs the profile; what layer 1
// cannot hold goes to the pothole, or without one runs off the surface.
void push_excess_up(ModelState& s, std::int32_t j, std::int32_t bottom, double excess) {
  hru_layer_state& ly = s.hru_layer_state;
  for (std::int32_t l = bottom - 1; l >= 1 && excess > 0; --l) {
    ly.sol_st(l, j) += excess;
    excess = 0;
    if (ly.sol_st(l, j) > ly.sol_ul(l, j)) {
      excess = ly.sol_st(l, j) - ly.sol_ul(l, j);
      ly.sol_st(l, j) = ly.sol_ul(l, j);
    }
  }
  if (excess <= 0) return;
  if (s.hru_state.pothole_fraction(j) > 0) {
    s.hru_state.pothole_volume_mm(j) += excess;
  } else {
    s.hru_day.surq_cnt_mm += return_as_surface_runoff(s, j, excess);
  }
}

// A failing drain field's water above saturation climbs to the surface. Each
// layer it leaves gives the layer above the effluent's loads of that water,
// never more than it holds, so no pool goes below 0. The water that leaves
// layer 1 joins the day's surface runoff; its nitrate and soluble P are taken
// from layer 1 with the rest of the runoff's by the day's nutrient steps
// (which take a failing system's runoff nitrate at the full concentration),
// so the overflow adds no load of its own to the runoff: one would come from
// no pool.
void overflow_failing_septic(ModelState& s, std::int32_t j, std::int32_t septic_layer) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  const double area = h.area_ha(j);
  const std::int32_t row = septic_row(s, j);
  const septic_db_record& db = s.septic_db_record;
  std::int32_t l = septic_layer;
  for (; l >= 2; --l) {
    if (!(ly.sol_st(l, j) > ly.sol_ul(l, j))) return;
    const double excess = ly.sol_st(l, j) - ly.sol_ul(l, j);
    ly.sol_st(l - 1, j) += excess;
    ly.sol_st(l, j) = ly.sol_ul(l, j);
    if (row == 0) continue;
    const double r = septic_load_factor(excess, area);
    auto move = [&](Table<double, 2>& pool, double amount) {
      const double moved = std::min(amount, std::max(0.0, pool(l, j)));
      pool(l, j) -= moved;
      pool(l - 1, j) += moved;
    };
    move(ly.sol_no3, (db.no3_n_mg_l(row) + db.no2_n_mg_l(row)) * r);
    move(ly.nh4_kg_ha, db.nh4_n_mg_l(row) * r);
    move(ly.stable_organic_n, db.organic_n_mg_l(row) * r * 0.5);
    move(ly.fresh_organic_n, db.organic_n_mg_l(row) * r * 0.5);
    move(ly.sol_orgp, db.organic_p_mg_l(row) * r * 0.5);
    move(ly.sol_fop, db.organic_p_mg_l(row) * r * 0.5);
    move(ly.solution_p, db.mineral_p_mg_l(row) * r);
  }
  if (!(ly.sol_st(1, j) > ly.sol_ul(1, j))) return;
  const double d = ly.sol_st(1, j) - ly.sol_ul(1, j);
  ly.sol_st(1, j) = ly.sol_ul(1, j);
  const double bod = row != 0 ? db.bod_mg_l(row) : 0;
  const double released = d * h.surface_runoff_lag_factor(j);
  const double q = s.hru_day.surq_cnt_mm;
  if (released + q > 0)
    h.runoff_cbod_mg_l(j) = (bod * released + h.runoff_cbod_mg_l(j) * q) / (released + q);
  s.hru_day.surq_cnt_mm += return_as_surface_runoff(s, j, d);
  if (h.septic_failed_days(j) == 0) h.septic_failed_days(j) = 1;
}

// Height of the water table above the impervious layer.
double water_table_height(ModelState& s, std::int32_t j, double impervious_mm) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  double height = impervious_mm;
  if (s.basin_parameters.water_table_method == 0) {
    const double sw = h.sol_sw(jj);
    const double fc = h.ProfileAWC(jj);
    if (sw > fc) {
      const double full =
          std::max(to_single(0.5 * h.profile_saturation_mm(jj)), to_single(single(1.1f) * fc));
      // A profile whose saturation does not lie above field capacity is full.
      const double ratio = full > fc ? to_single((sw - fc) / (full - fc)) : 1.0;
      height *= std::min(1.0, ratio);
    }
    return height;
  }
  double depth = h.WTAB_SOL(jj);
  for (std::int32_t l = 1; l <= h.layer_count(jj); ++l) {
    const double change = to_single(to_single(ly.initial_soil_water_mm(l, j) - ly.sol_st(l, j)) *
                                    ly.drainable_porosity_factor(l, j));
    depth = std::clamp(depth + change, 0.0, std::max(height, 0.0));
    ly.initial_soil_water_mm(l, j) = ly.sol_st(l, j);
  }
  h.WTAB_SOL(jj) = depth;
  return height - depth;
}

// The day's tile flow, taken from the layers' water above field capacity.
// Returns whether it went on to the tile flow: when it did not, the layers'
// water is as it was.
bool drain_tiles(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  hru_day& day = s.hru_day;
  const double impervious_mm = h.impervious_layer_depth_mm(jj);
  day.qtile_mm = 0;
  day.water_table_height_mm = impervious_mm;
  const auto& temperature = ly.temperature_c;
  if (temperature.upper(0) < 2 || !(temperature(2, j) > 0)) return false;
  const double drain_depth = h.drain_depth_mm(jj);
  float drain_height = static_cast<float>(impervious_mm - drain_depth);
  day.water_table_height_mm = water_table_height(s, j, impervious_mm);
  if (!(drain_depth > 0 && drain_height < day.water_table_height_mm)) return false;
  if (s.basin_parameters.tile_drain_equation == 1) {
    compute_tile_drainage_drain_equations(s, j);
  } else {
    compute_tile_drainage_simple(s, j, drain_height);
    day.qtile_mm = std::max(day.qtile_mm, 0.0);
  }
  double tile = day.qtile_mm;
  if (!(tile > 0)) return true;
  float remaining = static_cast<float>(tile);
  for (std::int32_t l = 1; l <= h.layer_count(jj) && remaining > 0; ++l) {
    const double above_fc = ly.sol_st(l, j) - ly.sol_fc(l, j);
    if (!(above_fc > 0)) continue;
    const double take = std::min(static_cast<double>(remaining), to_single(above_fc));
    ly.sol_st(l, j) -= take;
    remaining = static_cast<float>(remaining - take);
  }
  day.qtile_mm = std::max(0.0, tile - remaining);
  return true;
}

[[gnu::always_inline]] inline void sum_profile_water(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  const std::int32_t n = s.hru_state.layer_count(jj);
  double sum = 0;
  if (n >= 1) {
    const double* st = LayerColumns(s.hru_layer_state.sol_st, j)(s.hru_layer_state.sol_st);
    for (std::int32_t i = 0; i < n; ++i) sum += st[i];
  }
  s.hru_state.sol_sw(jj) = sum;
}

// The values of HRU j that the drainage of each of its layers reads, found
// once for the profile: none of them changes while the layers drain.
struct ProfileDrainage {
  const double* depth_mm;
  const double* ksat_mm_h;
  const double* sol_ul;
  const double* sol_fc;
  double* sol_st;
  double* travel_time_h;
  double frozen_factor;
  double slope;
  double slope_length_m;
  double impervious_mm;
  std::int32_t layer_count;
  std::int32_t septic_layer;
  std::int32_t septic_status;
};

[[gnu::always_inline]] inline ProfileDrainage profile_drainage(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  const hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  const LayerColumns column(ly.sol_st, j);
  return {
      .depth_mm = column(ly.depth_mm),
      .ksat_mm_h = column(ly.ksat_mm_h),
      .sol_ul = column(ly.sol_ul),
      .sol_fc = column(ly.sol_fc),
      .sol_st = column(ly.sol_st),
      .travel_time_h = column(ly.percolation_travel_time_h),
      .frozen_factor = h.IR(jj),
      .slope = h.Slope(jj),
      .slope_length_m = h.lateral_flow_slope_length_m(jj),
      .impervious_mm = h.impervious_layer_depth_mm(jj),
      .layer_count = h.layer_count(jj),
      .septic_layer = h.septic_layer(jj),
      .septic_status = h.septic_status(jj),
  };
}

// The body of drain_layer, inlined into the profile's layer loop so that its
// inputs need not be laid out in memory for every layer.
[[gnu::always_inline]] inline LayerDrainage drain_layer_kernel(const LayerDrainageInputs& in) {
  LayerDrainage out;
  const double d = in.drainable_mm;
  const double range = in.saturation_range_mm;
  const double head = range > 0 ? 2 * d * in.thickness_mm / range : 0;
  double lateral = 0;
  if (in.slope_length_m > 0) {
    lateral =
        in.frozen_factor * in.ksat_mm_h * single(0.024f) * head * in.slope / in.slope_length_m;
  }
  lateral = std::clamp(lateral, 0.0, std::max(d, 0.0));

  const double conductance = in.frozen_factor * in.ksat_mm_h;
  double travel_h = conductance > 0 ? range / conductance : failing_septic_travel_time_h;
  double septic_rate = 0;
  if (in.septic == SepticLayer::active) {
    septic_rate = range > 0 ? in.above_field_capacity_mm * in.ksat_mm_h / range : 0;
    septic_rate = std::min(std::max(1e-6, septic_rate), in.ksat_mm_h);
    travel_h = septic_rate > 0 ? range / septic_rate : failing_septic_travel_time_h;
  } else if (in.septic == SepticLayer::failing) {
    travel_h = failing_septic_travel_time_h;
  }
  travel_h = std::max(travel_h, 2.0);
  out.travel_time_h = travel_h;
  // A layer's travel time and its depth above the impervious layer stay the
  // same from day to day: both exponentials are kept by their arguments' bits.
  thread_local DoubleMemo travel_term_kept;
  thread_local DoubleMemo depth_term_kept;
  double perc = d * (1 - travel_term_kept(-24 / travel_h, [](double x) { return std::exp(x); }));
  if (in.septic == SepticLayer::active) perc = std::min(perc, 24 * septic_rate);
  if (in.bottom_layer) {
    const float z = static_cast<float>(in.depth_to_impervious_mm * 0.001);
    if (z < 1e-4f) {
      perc = 0;
    } else {
      const double zd = z;
      const double depth_term = depth_term_kept(single(8.833f) - single(2.598f) * zd,
                                                [](double x) { return std::exp(x); });
      perc = to_single(perc * zd / (depth_term + zd));
    }
  }
  if (lateral + perc > d && lateral + perc > 0) {
    const double f = perc / (lateral + perc);
    perc = f * d;
    lateral = (1 - f) * d;
  }
  out.percolation_mm = perc;
  out.lateral_flow_mm = lateral;
  return out;
}

// Percolation and lateral flow out of layer l (from 1) holding drainable_mm;
// sets the layer's travel time and an active drain field's percolation.
[[gnu::always_inline]] inline LayerDrainage drain_profile_layer(ModelState& s, std::int32_t j,
                                                                const ProfileDrainage& p,
                                                                std::int32_t l,
                                                                double drainable_mm) {
  const std::int32_t i = l - 1;
  SepticLayer septic = SepticLayer::none;
  if (l == p.septic_layer) {
    if (p.septic_status == septic_active) septic = SepticLayer::active;
    if (p.septic_status == septic_failing) septic = SepticLayer::failing;
  }
  const LayerDrainage out = drain_layer_kernel({
      .drainable_mm = drainable_mm,
      .thickness_mm = p.depth_mm[i] - (l > 1 ? p.depth_mm[i - 1] : 0.0),
      .ksat_mm_h = p.ksat_mm_h[i],
      .saturation_range_mm = p.sol_ul[i] - p.sol_fc[i],
      .above_field_capacity_mm = p.sol_st[i] - p.sol_fc[i],
      .frozen_factor = p.frozen_factor,
      .slope = p.slope,
      .slope_length_m = p.slope_length_m,
      .septic = septic,
      .bottom_layer = l == p.layer_count,
      .depth_to_impervious_mm = p.impervious_mm - p.depth_mm[i],
  });
  p.travel_time_h[i] = out.travel_time_h;
  if (septic == SepticLayer::active) s.hru_state.septic_percolation_mm(j) = out.percolation_mm;
  return out;
}

// Water above saturation in layer l (from 1) moves on: below the layer into
// percolation_mm, or up the profile from the bottom layer. A failing drain
// field's excess climbs to the surface on the HRU's own day only: a landscape
// pass comes after the HRU's day is summed and its caller takes only the
// lateral flow and percolation, so runoff made then would reach no account.
// The excess waits in the layer for the HRU's next day.
[[gnu::always_inline]] inline void perch_profile_layer(ModelState& s, std::int32_t j,
                                                       const ProfileDrainage& p, std::int32_t l,
                                                       double& percolation_mm, bool own_day) {
  const std::int32_t i = l - 1;
  if (p.septic_status == septic_none) {
    const double excess = p.sol_st[i] - p.sol_ul[i];
    if (!(excess > single(1e-4f))) return;
    p.sol_st[i] = p.sol_ul[i];
    if (l < p.layer_count) {
      percolation_mm += excess;
    } else {
      push_excess_up(s, j, l, excess);
    }
    return;
  }
  if (own_day && p.septic_status == septic_failing && l == p.septic_layer && l >= 2 &&
      p.sol_st[i] > 0) {
    overflow_failing_septic(s, j, l);
  }
}

}  // namespace

LayerDrainage drain_layer(const LayerDrainageInputs& in) {
  return drain_layer_kernel(in);
}

void compute_layer_lateral_flow(ModelState& s, std::int32_t j, std::int32_t layer) {
  hru_day& day = s.hru_day;
  const LayerDrainage out =
      drain_profile_layer(s, j, profile_drainage(s, j), layer, day.layer_drainable_water_mm);
  day.layer_percolation_mm = out.percolation_mm;
  day.layer_lateral_flow_mm = out.lateral_flow_mm;
}

void percolate_layer_perched(ModelState& s, std::int32_t j, std::int32_t layer) {
  perch_profile_layer(s, j, profile_drainage(s, j), layer, s.hru_day.layer_percolation_mm, true);
}

void route_crack_bypass_flow(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  hru_day& day = s.hru_day;
  const std::int32_t n = h.layer_count(j);
  const double cracks = day.crack_volume_total_mm;
  double c = std::min(cracks, day.infiltration_mm);
  // A trickle too small to route stays with the matrix flow.
  if (!(c > single(1e-4f)) || n < 1) {
    day.crack_inflow_mm = 0;
    return;
  }
  day.crack_inflow_mm = c;
  const double bottom_thickness = ly.depth_mm(n, j) - layer_top_mm(s, j, n);
  const double direct =
      bottom_thickness > 0 ? 0.5 * cracks * ly.crack_volume_mm(n, j) / bottom_thickness : 0;
  const double leaving = c > direct ? direct : c;
  h.PERC(j) += leaving;
  ly.percolation_mm(n, j) += leaving;
  c -= leaving;
  for (std::int32_t l = n; l >= 1 && !(c < single(1e-6f)); --l) {
    const double room = ly.sol_fc(l, j) - ly.sol_st(l, j);
    if (!(room > 0)) continue;
    const double take = std::min(c, room);
    ly.sol_st(l, j) += take;
    if (l >= 2) ly.percolation_mm(l - 1, j) += take;
    c -= take;
  }
  // What found no room leaves the profile, however little, so none is lost.
  if (c > 0) {
    h.PERC(j) += c;
    ly.percolation_mm(n, j) += c;
  }
}

void percolate_soil_water(ModelState& s, std::int32_t j, SoilWaterPass pass) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  hru_day& day = s.hru_day;
  const std::int32_t n = h.layer_count(jj);

  // The day's irrigation and septic effluent enter the soil on the HRU's own
  // day only: a second pass for water handed on by a landscape unit would add
  // them again (and the irrigation it finds then is the next day's, drawn
  // from a reach or reservoir after the land phase).
  const bool own_day = pass == SoilWaterPass::own_day;
  day.layer_percolation_mm =
      (own_day ? h.IRR(jj) : 0.0) + day.infiltration_mm + h.pothole_seepage_total_mm(jj);
  h.pothole_seepage_total_mm(jj) = 0;
  if (s.basin_parameters.crack_flow == 1) {
    route_crack_bypass_flow(s, j);
    day.layer_percolation_mm -= day.crack_inflow_mm;
  }
  if (n >= 1) {
    // The day's layer values are carried in locals through the loop (no step
    // below reads them from the day) and left as the last layer set them.
    const ProfileDrainage p = profile_drainage(s, j);
    const LayerColumns column(ly.sol_st, j);
    const double* temperature = column(ly.temperature_c);
    const double* ice_mm = column(ly.ice_mm);
    const double* pore_volume = column(ly.pore_volume_mm);
    double* lateral_flow = column(ly.lateral_flow_mm);
    double* percolation = column(ly.percolation_mm);
    double* st = p.sol_st;
    // An active drain field's percolation is set only on days its layer
    // drains; on the others it keeps its value.
    const bool septic = own_day && p.septic_status != septic_none;
    double perc = day.layer_percolation_mm;
    double lateral = day.layer_lateral_flow_mm;
    double drainable = day.layer_drainable_water_mm;
    double latq = h.LATQGEN(jj);
    for (std::int32_t l = 1; l <= n; ++l) {
      const std::int32_t i = l - 1;
      st[i] += perc;
      if (l == p.septic_layer && temperature[i] > 0 && septic) add_septic_effluent(s, j, l);
      const double ice = ice_mm[i];
      const double pores = pore_volume[i];
      drainable = ice < pores ? st[i] - p.sol_fc[i] * (1 - ice / pores) : st[i];
      perc = 0;
      lateral = 0;
      if (drainable > single(1e-5f)) {
        const LayerDrainage out = drain_profile_layer(s, j, p, l, drainable);
        perc = out.percolation_mm;
        lateral = out.lateral_flow_mm;
        st[i] = std::max(st[i] - (perc + lateral), 1e-6);
        perch_profile_layer(s, j, p, l, perc, own_day);
      }
      latq += lateral;
      lateral_flow[i] = lateral < single(1e-6f) ? 0 : lateral;
      percolation[i] += perc;
      // The lateral flow has left the layers: a day's total below 1e-6 mm
      // still leaves as lateral flow rather than being dropped.
    }
    h.PERC(jj) += perc;
    h.LATQGEN(jj) = latq;
    day.layer_percolation_mm = perc;
    day.layer_lateral_flow_mm = lateral;
    day.layer_drainable_water_mm = drainable;
  }
  h.LATQGEN(jj) *= h.practice_subsurface_flow_factor(jj);
  if (own_day && s.basin_parameters.rainfall_runoff_routing_option > 0) {
    h.PERC(jj) += s.subbasin_state.bmp_recharge(h.subbasin(jj));
  }
  sum_profile_water(s, j);
  // The sum is taken again only when the tile flow may have changed the layers.
  if (drain_tiles(s, j)) sum_profile_water(s, j);
}

}  // namespace velk
