/*
 * Moves nitrate and soluble phosphorus of one HRU through the day: atmospheric deposition into the
 * soil, transport down the layers with losses to runoff, tile and lateral flow, and the loads of
 * the groundwater. Pure functions hold the balances, and the ModelState functions feed them and
 * store the results. move_soil_nitrate leaves the nitrate percolating from the deepest layer in
 * NO3L, which balance_shallow_aquifer_nitrate takes as its input, so the soil step comes first.
 * The shared watershed sums grow only after the skipped years, while the HRU's own state changes
 * in those years too.
 */
#include "soil/soluble_nutrients.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/daily_deposition_read.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"

namespace velk {

namespace {

// Daily share of an annual dry deposition (1/365).
constexpr double annual_dry_share = 0.0027397260273972603;
// Share of the crack volume potential that sends leached P to the tile.
constexpr double tile_p_crack_share = 0.3333333333333333;
// Caps of the P leached from the top layer and from the deeper layers.
constexpr double top_layer_p_leach_cap = 0.5;
constexpr double deeper_p_leach_cap = single(0.2f);
// A failing septic system's effluent carries nitrate to runoff at the
// percolation concentration.
constexpr std::int32_t septic_failing = 2;

// With skip_years 2, year_index 3 is the first to count.
bool past_skipped_years(const ModelState& s) {
  return s.simulation_clock.year_index > s.run_control.skip_years;
}

}  // namespace

// The rain part of the nitrate is also returned alone, because the caller reports it apart from
// the dry part. With rain_water 0.2, 1 mg/L nitrate and 0.01 kg/ha dry, nitrate_in_rain is 0.2 and
// nitrate 0.21.
NitrogenDeposition nitrogen_deposition(double rain_water, double rain_nh4_mg_l,
                                       double rain_no3_mg_l, double dry_nh4_kg_ha,
                                       double dry_no3_kg_ha) {
  NitrogenDeposition d;
  d.nitrate_in_rain = rain_water * rain_no3_mg_l;
  d.ammonium = rain_nh4_mg_l * rain_water + dry_nh4_kg_ha;
  d.nitrate = d.nitrate_in_rain + dry_no3_kg_ha;
  return d;
}

double leaving_nitrate_concentration(double nitrate_kg_ha, double water_mm,
                                     double anion_exclusion_fraction, double sol_ul) {
  // take_nitrate adds this same small amount to its water, so a dry layer sits exactly on the
  // bound and yields 0 instead of a division by almost nothing.
  if (!(water_mm > single(1e-10f))) return 0;
  const double mobile_water = (1 - anion_exclusion_fraction) * sol_ul;
  // Without mobile pore water the leaving water takes all the nitrate.
  float exchanged = 1.0f;
  if (mobile_water > 0) {
    // The exponent and the exponential are single precision on purpose of the type used; computing
    // them in double would change the results slightly.
    const float exponent = static_cast<float>(-water_mm / mobile_water);
    exchanged = 1.0f - std::exp(exponent);
  }
  return std::max(0.0, static_cast<double>(exchanged) * nitrate_kg_ha / water_mm);
}

double lateral_nitrate_delivered_fraction(double reduction_param) {
  const double removed = reduction_param * single(0.0218f) - single(0.0863f);
  return 1 - std::min(1.0, std::max(0.0, removed));
}

namespace {

// The losses of one layer, inlined into the HRU loop.
[[gnu::always_inline]] inline LayerNitrateLosses take_nitrate(const LayerNitrateInputs& in) {
  LayerNitrateLosses out;
  // A trace under the limit, or a negative amount, is dropped for good, since remaining is built
  // from n.
  double n = in.nitrate_kg_ha < single(1e-6f) ? 0 : in.nitrate_kg_ha;
  const double water =
      in.tile_mm + in.lateral_mm + (in.runoff_mm + single(1e-10f) + in.percolation_mm);
  // The one concentration, taken from the nitrate at the start, serves the four losses. Each is
  // then limited to what the earlier ones left, so their order decides who goes short.
  const double c = leaving_nitrate_concentration(n, water, in.anion_exclusion_fraction, in.sol_ul);
  // The practice factor acts after the limit, and n falls by the reduced loss, so nitrate held
  // back by the practice stays in the layer. The tile factor below works the same way.
  out.runoff = in.runoff_factor * std::min(in.runoff_mm * in.runoff_coef * c, n);
  n -= out.runoff;
  out.tile = std::min(c * in.tile_mm, n) * in.tile_factor;
  n -= out.tile;
  out.lateral = std::min(in.runoff_coef * c * in.lateral_mm, n);
  n -= out.lateral;
  out.percolation = std::min(c * in.percolation_mm, n);
  n -= out.percolation;
  out.remaining = n;
  return out;
}

}  // namespace

// move_soil_nitrate runs the same take_nitrate, so a change there reaches both.
LayerNitrateLosses take_layer_nitrate(const LayerNitrateInputs& in) { return take_nitrate(in); }

// Example: 2 kg/ha of solution P, 10 mm, 2000000 kg/ha of soil and a coefficient of 10 give a
// retention of 20000 and 0.001 kg/ha leached, far below a cap of 0.5 x 2 = 1.
double leached_soluble_p(double solution_p, double percolation_mm, double soil_mass_kg_ha,
                         double p_percolation_coef, double cap_share) {
  const double retention = soil_mass_kg_ha * 0.001 * p_percolation_coef;
  // Zero soil mass or a zero coefficient means no leaching rather than a division by zero.
  if (!(retention > 0)) return 0;
  return std::min(cap_share * solution_p, percolation_mm * solution_p / retention);
}

AquiferNitrateDay balance_aquifer_nitrate(const AquiferNitrateInputs& in) {
  const auto floored = [](double v) { return v < single(1e-6f) ? 0.0 : v; };
  AquiferNitrateDay out;
  const double recharge = floored(in.recharge_kg_ha);
  // This blends the previous recharge with today's leaching. A recharge of 4, leaching of 1 and a
  // factor of 0.9 give 3 x 0.9 + 1 = 3.7; a factor of 0 passes the leaching straight on.
  out.recharge_kg_ha = (recharge - in.leached_kg_ha) * in.delay_factor + in.leached_kg_ha;
  const double aquifer_mm = floored(in.aquifer_mm);
  const double groundwater_mm = floored(in.groundwater_mm);
  const double revap_mm = floored(in.revap_mm);
  const double deep_mm = floored(in.deep_recharge_mm);
  const double a = floored(in.aquifer_kg_ha + out.recharge_kg_ha);
  const double water = (revap_mm + deep_mm) + (aquifer_mm + groundwater_mm);
  double c = 0;
  // With 1 mm of water or less the concentration stays 0. Both the test and the quotient are
  // rounded to single precision.
  if (static_cast<double>(static_cast<float>(water)) > 1) {
    c = static_cast<double>(static_cast<float>(a / water));
  }
  if (c < single(1e-6f)) c = 0;
  out.groundwater_kg_ha = groundwater_mm * c;
  // Revap and deep recharge each take at least 1e-6 kg/ha, even at zero concentration, so the rest
  // can fall below zero and is floored before the decay.
  const double left =
      a - (std::max(revap_mm * c, 1e-6) + out.groundwater_kg_ha + std::max(deep_mm * c, 1e-6));
  out.aquifer_kg_ha = std::max(std::max(left, 0.0) * in.decay_factor, 0.0);
  return out;
}

void add_atmospheric_nitrogen_deposition(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  const FromOne sub{s.hru_state.subbasin(jj)};
  // 1 mg/L in 1 mm of rain is 0.01 kg/ha, so 20 mm become 0.2.
  const double r = s.hru_day.effective_precip_mm * single(0.01f);
  const subbasin_state& b = s.subbasin_state;
  NitrogenDeposition d;
  switch (s.basin_parameters.atmospheric_deposition_mode) {
    case deposition_mode::constant:
      d = nitrogen_deposition(r, b.rain_nh4_mg_l(sub), b.rain_no3_mg_l(sub),
                              b.dry_nh4_kg_ha_yr(sub) * annual_dry_share,
                              b.dry_no3_kg_ha_yr(sub) * annual_dry_share);
      break;
    case deposition_mode::monthly: {
      const simulation_clock& clock = s.simulation_clock;
      const subbasin_deposition_record& rec = s.subbasin_deposition_record;
      const std::int32_t m = clock.deposition_month_index;
      // A month past the file's records has no deposition.
      if (m < 1 || m > rec.rain_no3_mg_l.extent(0)) return;
      // The month length is the difference of two starts, so the table needs an entry after the
      // last month.
      const double days =
          clock.month_start_days(clock.month + 1) - clock.month_start_days(clock.month);
      const std::int64_t n = sub.index;
      d = nitrogen_deposition(r, rec.rain_nh4_mg_l(m, n), rec.rain_no3_mg_l(m, n),
                              rec.dry_nh4_kg_ha_month(m, n) / days,
                              rec.dry_no3_kg_ha_month(m, n) / days);
      break;
    }
    // Daily records are already amounts per day and need no division.
    case deposition_mode::daily:
      d = nitrogen_deposition(r, b.rain_nh4_mg_l_today(sub), b.rain_no3_mg_l_today(sub),
                              b.dry_nh4_kg_ha_today(sub), b.dry_no3_kg_ha_today(sub));
      break;
    default:
      return;
  }
  s.hru_day.nrain_kg_ha = d.nitrate_in_rain;
  // Daily records deposit into the second layer, the other modes onto the
  // top layer. A one-layer profile has no second layer: its deposition stays
  // in the top layer rather than leave the profile.
  const bool second_layer =
      s.basin_parameters.atmospheric_deposition_mode == deposition_mode::daily &&
      s.hru_state.layer_count(jj) >= 2;
  const std::int32_t layer = second_layer ? 2 : 1;
  s.hru_layer_state.nh4_kg_ha(FromOne{layer}, jj) += d.ammonium;
  s.hru_layer_state.sol_no3(FromOne{layer}, jj) += d.nitrate;
  if (past_skipped_years(s)) {
    // This sum takes the nitrate in rain and leaves out the dry deposition.
    add_to_shared_sum(s, s.watershed_sums.no3_in_rainfall,
                      s.hru_state.watershed_fraction(jj) * d.nitrate_in_rain);
  }
}

void move_soil_nitrate(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const std::int32_t layers = h.layer_count(jj);
  const std::int32_t drain = h.drain_layer(jj);
  const double runoff_coef =
      h.septic_status(jj) == septic_failing ? 1 : h.nitrate_percolation_coef(jj);
  const double runoff_mm = h.SURQ_GEN(jj);
  const double tile_mm = s.hru_day.qtile_mm;
  const double anion_exclusion_fraction = h.anion_exclusion_fraction(jj);
  const double runoff_factor = h.practice_nitrate_factor(jj);
  const double tile_factor = h.practice_tile_nitrate_factor(jj);
  // Without layers the pointers stay null, and the loop below does not run to read them.
  double* nitrate = nullptr;
  const double* lateral_mm = nullptr;
  const double* percolation_mm = nullptr;
  const double* pore_water = nullptr;
  if (layers >= 1) {
    const LayerColumns column(l.sol_no3, j);
    nitrate = column(l.sol_no3);
    lateral_mm = column(l.lateral_flow_mm);
    percolation_mm = column(l.percolation_mm);
    pore_water = column(l.sol_ul);
  }
  double lateral = 0;
  double percolating = 0;
  // From top to bottom, because each layer starts with its own nitrate plus what percolated from
  // the layer above. Only layer 1 gives nitrate to surface runoff; only the drain layer gives it
  // to the tile.
  for (std::int32_t k = 1; k <= layers; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const bool top = k == 1;
    const LayerNitrateLosses out = take_nitrate({
        .nitrate_kg_ha = nitrate[i] + (top ? 0 : percolating),
        .runoff_mm = top ? runoff_mm : 0,
        .tile_mm = k == drain ? tile_mm : 0,
        .lateral_mm = lateral_mm[i],
        .percolation_mm = percolation_mm[i],
        .anion_exclusion_fraction = anion_exclusion_fraction,
        .sol_ul = pore_water[i],
        .runoff_coef = top ? runoff_coef : 1,
        .runoff_factor = top ? runoff_factor : 1,
        .tile_factor = tile_factor,
    });
    if (top) h.NSURQ(jj) = out.runoff;
    if (k == drain) h.TNO3(jj) = out.tile;
    lateral += out.lateral;
    percolating = out.percolation;
    nitrate[i] = out.remaining;
  }
  // After the loop this holds the percolation of the deepest layer, or 0 for a profile without
  // layers.
  h.NO3L(jj) = percolating;
  h.NLATQ(jj) += lateral;
  // The reduction acts on the whole of NLATQ, including what it held before this step.
  h.NLATQ(jj) *= lateral_nitrate_delivered_fraction(h.lateral_no3_reduction_param(jj));
}

void move_soluble_phosphorus(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  // Cleared ahead of the early return, so an HRU without layers reports no tile P.
  s.hru_day.tvap_kg_ha = 0;
  const std::int32_t layers = h.layer_count(jj);
  if (layers < 1) return;
  const LayerColumns column(l.solution_p, j);
  double* solution_p = column(l.solution_p);
  const double* percolation_mm = column(l.percolation_mm);
  const double* soil_mass = column(l.soil_mass_kg_ha);
  const double* percolation_coef = column(l.p_percolation_coef);
  double p = solution_p[0];
  const double partition =
      l.depth_mm(FromOne{1}, jj) * l.bulk_density(FromOne{1}, jj) * h.phosphorus_partition_coef(jj);
  // Example: 20 mm of runoff, 2 kg/ha and a partition term of 2275 give 40 / 2275 = 0.0176 kg/ha.
  // A partition term of 0 gives no loss.
  const double runoff_p =
      partition > 0 ? std::max(0.0, std::min(p, h.SURQ_GEN(jj) * p / partition)) : 0;
  h.SOLP(jj) = runoff_p;
  p -= runoff_p;
  // Leaching works on what runoff left in the layer.
  double leached = leached_soluble_p(p, percolation_mm[0], soil_mass[0], percolation_coef[0],
                                     top_layer_p_leach_cap);
  solution_p[0] = p - leached;
  double tile = 0;
  if (h.drain_layer(jj) > 0 && s.hru_day.qtile_mm >= single(1e-6f)) {
    // The tile takes its P from the top layer's leaching, whichever layer holds the drain. A crack
    // volume potential of 0.3 diverts a tenth of it.
    tile = std::min(1.0, h.crack_volume_potential(jj) * tile_p_crack_share) * leached;
    leached -= tile;
  }
  if (layers >= 2) {
    solution_p[1] += leached;
    // From here leached means the loss below the profile. It stays 0 when the deepest layer is the
    // septic one, which the loop skips; a one-layer profile instead keeps the top layer's value.
    leached = 0;
    const std::int32_t septic = h.septic_layer(jj);
    for (std::int32_t k = 2; k <= layers; ++k) {
      // The septic biozone keeps the P that reaches it.
      if (k == septic) continue;
      const std::size_t i = static_cast<std::size_t>(k - 1);
      // Solution P here already includes what the layer above passed down in this pass.
      const double w = leached_soluble_p(solution_p[i], percolation_mm[i], soil_mass[i],
                                         percolation_coef[i], deeper_p_leach_cap);
      solution_p[i] -= w;
      if (k < layers) {
        solution_p[i + 1] += w;
      } else {
        leached = w;
      }
    }
  }
  h.soluble_p_leached_kg_ha(jj) = leached;
  h.tile_soluble_p_kg_ha(jj) = tile;
  s.hru_day.tvap_kg_ha = tile;
  if (past_skipped_years(s)) {
    add_to_shared_sum(s, s.watershed_sums.p_leached, leached * h.watershed_fraction(jj));
    add_to_shared_sum(s, s.watershed_sums.solp_yield_tile, tile * h.watershed_fraction(jj));
  }
}

void compute_groundwater_soluble_phosphorus(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  // 0.01 turns mg/L times mm into kg/ha: 0.5 mg/L in 10 mm gives 0.05.
  h.P_GW(j) = h.gw_solp_conc_mg_l(j) * 0.01 * h.GW_Q(j);
}

void balance_shallow_aquifer_nitrate(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const AquiferNitrateDay out = balance_aquifer_nitrate({
      .recharge_kg_ha = h.nitrate_recharge_kg_ha(jj),
      .leached_kg_ha = h.NO3L(jj),
      .delay_factor = h.gw_delay_factor(jj),
      .aquifer_kg_ha = h.shallow_aquifer_nitrate_kg_ha(jj),
      .aquifer_mm = h.SA_ST(jj),
      .groundwater_mm = h.GW_Q(jj),
      .revap_mm = day.revap_mm,
      .deep_recharge_mm = day.da_rchg_mm,
      .decay_factor = h.gw_no3_decay_factor(jj),
  });
  // Kept in the state, because the next call blends it with that day's leaching.
  h.nitrate_recharge_kg_ha(jj) = out.recharge_kg_ha;
  // Water amounts too small to carry nitrate are cleared in the state too.
  const auto clear_small = [](double& water) {
    if (water < single(1e-6f)) water = 0;
  };
  // The bound equals the floor inside balance_aquifer_nitrate, so state and balance agree on which
  // water counts as none. Steps that read GW_Q or SA_ST afterwards see the cleared values.
  clear_small(h.SA_ST(jj));
  clear_small(h.GW_Q(jj));
  clear_small(day.revap_mm);
  clear_small(day.da_rchg_mm);
  h.shallow_aquifer_nitrate_kg_ha(jj) = out.aquifer_kg_ha;
  h.NO3GW(jj) = out.groundwater_kg_ha;
}

}  // namespace velk
