/*
 * Moves water and its loads from a reach or a reservoir into the carryover loads of a destination,
 * when the current month lies in the command's window. Both kinds of source follow one path: a
 * day's volume gives an amount through the transfer rule, the amount becomes a share, and that
 * share of each load is credited to the destination and removed from the source. The hydrograph
 * store is the state both share. A reservoir gives from its stored contents and waiting inflow
 * together, while a reach gives from the water at its location and has its day and month output
 * sums lowered to match.
 */
#include "routing/transfer.h"

#include <algorithm>

#include "model/state/hydrograph_store.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;
namespace o = reach_output_vars;

constexpr int reservoir_source = 2;

double to_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Day values of a source reach that the diverted share of its outflow takes
// with it.
constexpr int diverted_reach_values[] = {
    o::flow_out_cms, o::sed_out_t,     o::orgn_out_kg,   o::orgp_out_kg,  o::no3_out_kg,
    o::nh4_out_kg,   o::no2_out_kg,    o::minp_out_kg,   o::chla_out_kg,  o::cbod_out_kg,
    o::disox_out_kg, o::solpst_out_mg, o::sorpst_out_mg, o::bactp_out_ct, o::bactlp_out_ct,
    o::sand_out_t,   o::silt_out_t,    o::clay_out_t,    o::smag_out_t,   o::lag_out_t,
    o::gra_out_t};

// With 900 m3 stored, 100 m3 waiting and rule 1 at 0.25, the amount is 250 and the kept share
// 0.75, which leaves 675 stored and 75 waiting.
void transfer_from_reservoir(ModelState& s, std::int32_t res, std::int32_t location,
                             std::int32_t destination) {
  reservoir_state& rs = s.reservoir_state;
  hydrograph_store& h = s.hydrograph_store;
  const double volume = to_single(h.loads(v::water_m3, location) + rs.volume_m3(res));
  // Written as a negation so that NaN also returns here, before the division by volume.
  if (!(volume > 0)) return;
  const double amount =
      transfer_amount_m3(s.current_command.code_field, volume, s.current_command.real_value);
  if (!(amount > 0)) return;
  const double taken = to_single(amount / volume);
  const double kept = to_single(1 - taken);
  h.carryover_loads(v::water_m3, destination) += amount;
  // Columns held in the reservoir as well as in the waiting inflow.
  struct Stored {
    int column;
    double* store;
  };
  const Stored stored[] = {
      {v::org_n_kg, &rs.organic_n_kg(res)}, {v::org_p_kg, &rs.organic_p_kg(res)},
      {v::no3_kg, &rs.nitrate_kg(res)},     {v::min_p_kg, &rs.soluble_p_kg(res)},
      {v::chla_kg, &rs.chlorophyll_a(res)}, {v::nh4_kg, &rs.ammonia_kg(res)},
      {v::no2_kg, &rs.nitrite_kg(res)}};
  bool from_store[v::count + 1] = {};
  for (const Stored& x : stored) {
    // Both terms must still be undiminished here: the store is scaled just below, the waiting load
    // only after all columns are credited.
    h.carryover_loads(x.column, destination) += taken * (*x.store + h.loads(x.column, location));
    *x.store *= kept;
    from_store[x.column] = true;
  }
  // Sediment and pesticide stay at the reservoir's concentrations.
  h.carryover_loads(v::sediment_t, destination) +=
      taken * (rs.sediment_t_m3(res) * rs.volume_m3(res) + h.loads(v::sediment_t, location));
  h.carryover_loads(v::sol_pst_mg, destination) +=
      taken *
      (rs.pesticide_water_mg_m3(res) * rs.volume_m3(res) + h.loads(v::sol_pst_mg, location));
  // Marked by hand, as these two are credited above from concentration times volume; the loop
  // below would otherwise add their waiting loads twice.
  from_store[v::sediment_t] = from_store[v::sol_pst_mg] = true;
  for (int c = v::sediment_t; c <= v::count; ++c) {
    if (!from_store[c]) h.carryover_loads(c, destination) += taken * h.loads(c, location);
  }
  // Has to follow the sediment and pesticide lines, which need the volume before the withdrawal.
  // Lowering it at a constant concentration is what removes their mass from the reservoir.
  rs.volume_m3(res) *= kept;
  for (int c = v::water_m3; c <= v::count; ++c) h.loads(c, location) *= kept;
  // The waiting inflow's steps give the same share as its day.
  if (has_location_steps(s)) {
    for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
      for (int c = v::water_m3; c <= v::count; ++c) h.step_loads(c, location, k) *= kept;
    }
  }
}

void transfer_from_reach(ModelState& s, std::int32_t reach, std::int32_t location,
                         std::int32_t destination) {
  hydrograph_store& h = s.hydrograph_store;
  reach_output_sums& sums = s.reach_output_sums;
  // The day's mean flow in m3/s times the seconds of a day.
  const double volume = to_single(sums.daily(o::flow_out_cms, reach) * 86400);
  if (!(volume > 0)) return;
  const double amount =
      transfer_amount_m3(s.current_command.code_field, volume, s.current_command.real_value);
  const double water = h.loads(v::water_m3, location);
  if (!(amount > 0) || !(water > 0)) return;
  // The location gives at most the water it holds, with the same share of
  // every load.
  const double share = std::min(amount, water) / water;
  // With 400 m3 at the location, an amount of 100 gives a share of 0.25 and an amount of 500 a
  // share of 1.
  for (int c = v::water_m3; c <= v::count; ++c) {
    const double moved = share * h.loads(c, location);
    h.carryover_loads(c, destination) += moved;
    h.loads(c, location) -= moved;
  }
  // The location's steps give the same share as its day, so that the
  // diverted water leaves the water that is routed on.
  if (has_location_steps(s)) {
    for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
      for (int c = v::water_m3; c <= v::count; ++c) h.step_loads(c, location, k) *= 1 - share;
    }
  }
  for (int e : diverted_reach_values) {
    const double day = sums.daily(e, reach);
    sums.daily(e, reach) = day * (1 - share);
    const int slot = reach_period_position[e];
    // Subtracts today's part alone, since scaling the monthly sum would also shrink what other
    // days added.
    if (slot > 0) sums.monthly(slot, reach) -= share * day;
  }
}

}  // namespace

// A window from 11 to 2 takes months 11, 12, 1 and 2; month 5 fails both tests.
bool in_transfer_window(std::int32_t m, std::int32_t first, std::int32_t last) {
  if (first < last) return first <= m && m <= last;
  return m <= last || m >= first;
}

// For 1,000,000 m3 and x = 10, rule 2 gives 136,000 and rule 3 gives 864,000. The clamp turns a
// negative rule 2 result into 0 and needs a volume that is not negative, which both callers check
// first.
double transfer_amount_m3(std::int32_t rule, double volume_m3, double x) {
  double amount = 0;
  switch (rule) {
    case 1:
      amount = to_single(volume_m3 * x);
      break;
    case 2:
      amount = to_single(volume_m3 - x * 86400);
      break;
    case 3:
      amount = to_single(std::min(volume_m3, x * 86400));
      break;
    default:
      return 0;
  }
  return std::clamp(amount, 0.0, volume_m3);
}

void transfer_water(ModelState& s) {
  const current_command& c = s.current_command;
  const transfer_window& w = s.transfer_window;
  const std::int32_t slot = c.window_slot;
  // A command without a window slot (the short layout) names no months.
  if (slot < w.first_month.lower(0) || slot > w.first_month.upper(0)) return;
  if (!in_transfer_window(s.simulation_clock.month, w.first_month(slot), w.last_month(slot))) {
    return;
  }
  const std::int32_t location = w.source_location(slot);
  // Any source code other than 2 is handled as a reach.
  if (c.ic == reservoir_source) {
    transfer_from_reservoir(s, c.inum1, location, c.inum3);
  } else {
    transfer_from_reach(s, c.inum1, location, c.inum3);
  }
}

}  // namespace velk
