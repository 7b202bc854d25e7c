#include "soil/static_carbon.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"
#include "soil/nutrient_factors.h"

namespace velk {

namespace {

constexpr double pool_floor = 1e-6;
// Exponents (of -16.7 to 0) further apart than this have exponentials in the
// same order: their ratio differs from 1 by far more than the rounding.
constexpr double exponent_gap = 1e-9;

// Decay rate of the residue of layers 1 and 2 from its C:N and C:P ratios.
// Inlined, so that the pools it reads need not be kept in memory.
[[gnu::always_inline]] inline double residue_decay_rate(const StaticCarbonLayerInputs& in,
                                                        const StaticCarbonPools& pools,
                                                        double combined_factor) {
  const double residue_c = single(0.58f) * pools.residue;
  double rate = single(0.05f);
  if (in.has_land_cover) {
    // A ratio at or below its threshold gives a factor of at least 1, which
    // the limit of 1 replaces: the exponential is needed only above it.
    bool n_limits = false;
    double n_exponent = 0;
    const double n_available = pools.fresh_n + pools.nitrate;
    if (n_available > single(1e-4f)) {
      const double ratio = std::min(500.0, residue_c / n_available);
      if (!(ratio <= 25)) {
        n_limits = true;
        n_exponent = -single(0.693f) * (ratio - 25) / 25;
      }
    }
    bool p_limits = false;
    double p_exponent = 0;
    const double p_available = pools.fresh_p + pools.labile_p;
    if (p_available > single(1e-4f)) {
      const double ratio = std::min(5000.0, residue_c / p_available);
      if (!(ratio <= 200)) {
        p_limits = true;
        p_exponent = -single(0.693f) * (ratio - 200) / 200;
      }
    }
    // Only the smaller factor counts. Where both apply and one exponent lies
    // below the other by more than the exponential's rounding can undo, the
    // other factor is the larger and is not worked out.
    if (n_limits && p_limits) {
      if (n_exponent < p_exponent - exponent_gap) {
        p_limits = false;
      } else if (p_exponent < n_exponent - exponent_gap) {
        n_limits = false;
      }
    }
    const double n_factor = n_limits ? std::exp(n_exponent) : 1;
    const double p_factor = p_limits ? std::exp(p_exponent) : 1;
    rate = std::min({n_factor, p_factor, 1.0}) * combined_factor * in.plant_decay_coef;
  }
  return std::min(1.0, std::max(in.min_residue_decay, rate));
}

// The cycling factors of a factor layer above 0 deg C.
struct CyclingFactors {
  double water = 0;
  double temperature = 0;
  double combined = 0;
};

[[gnu::always_inline]] inline CyclingFactors cycling_factors(double temperature_c,
                                                             double soil_water_mm,
                                                             double field_capacity_mm) {
  CyclingFactors c;
  c.water = nutrient_cycling_water_factor(soil_water_mm, field_capacity_mm);
  c.temperature = nutrient_cycling_temperature_factor(temperature_c);
  c.combined = std::sqrt(std::min(1e6, std::max(0.0, c.temperature * c.water)));
  return c;
}

// Inlined into the HRU loop, where its pools and flows stay in registers.
[[gnu::always_inline]] inline StaticCarbonFlows mineralize_layer(const StaticCarbonLayerInputs& in,
                                                                 const CyclingFactors& c,
                                                                 StaticCarbonPools& pools) {
  StaticCarbonFlows f;
  f.transformed = true;
  const double water_factor = c.water;
  const double temperature_factor = c.temperature;

  // Exchange between the active and stable humus toward their target ratio.
  double to_stable = single(1e-5f) * (in.humus_ratio * pools.active_n - pools.stable_n);
  if (to_stable > 0) {
    to_stable = std::min(to_stable, pools.active_n);
  } else {
    to_stable = -std::min(std::fabs(to_stable), pools.stable_n);
  }
  pools.stable_n = std::max(pool_floor, pools.stable_n + to_stable);
  pools.active_n = std::max(pool_floor, pools.active_n - to_stable);
  f.active_to_stable_n = to_stable;

  const double combined = c.combined;

  // Active humus N mineralises with its share of the humus P.
  const double humus_n = std::min(pools.active_n * combined * in.humus_rate, pools.active_n);
  const double humus_total_n = pools.active_n + pools.stable_n;
  double humus_p = 0;
  if (humus_total_n > single(1e-6f)) {
    humus_p = single(1.4f) * humus_n * pools.humus_p / humus_total_n;
  }
  humus_p = std::min(humus_p, pools.humus_p);
  pools.active_n = std::max(pool_floor, pools.active_n - humus_n);
  pools.nitrate += humus_n;
  pools.humus_p -= humus_p;
  pools.labile_p += humus_p;
  f.humus_n_mineralized = humus_n;
  f.humus_p_mineralized = humus_p;

  if (in.decomposes_residue) {
    const double decay = residue_decay_rate(in, pools, combined);
    const double residue = std::max(pools.residue, pool_floor);
    pools.residue = std::max(0.0, residue - decay * residue);
    // A residue N pool driven below 0 by some other step gives nothing back.
    const double fresh_n = decay * std::max(0.0, pools.fresh_n);
    pools.fresh_n = std::max(pools.fresh_n, pool_floor) - fresh_n;
    const double fresh_p = decay * std::max(pools.fresh_p, pool_floor);
    pools.fresh_p = std::max(pools.fresh_p, pool_floor) - fresh_p;
    pools.nitrate += single(0.8f) * fresh_n;
    pools.active_n += single(0.2f) * fresh_n;
    pools.labile_p += single(0.8f) * fresh_p;
    pools.humus_p += single(0.2f) * fresh_p;
    f.fresh_n_mineralized = fresh_n;
    f.fresh_p_mineralized = fresh_p;
  }

  if (!in.septic_biozone && water_factor >= in.denitrification_threshold) {
    const double lost =
        pools.nitrate *
        (1 - std::exp(-temperature_factor * in.denitrification_rate * in.organic_carbon_pct));
    pools.nitrate -= lost;
    f.denitrified = lost;
  }
  return f;
}

}  // namespace

StaticCarbonFlows mineralize_static_carbon_layer(const StaticCarbonLayerInputs& in,
                                                 StaticCarbonPools& pools) {
  if (!(in.factor_temperature_c > 0)) return {};
  return mineralize_layer(in,
                          cycling_factors(in.factor_temperature_c, in.factor_soil_water_mm,
                                          in.factor_field_capacity_mm),
                          pools);
}

void mineralize_nutrients_static_carbon(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  const hru_state& h = s.hru_state;
  hru_layer_state& layer = s.hru_layer_state;
  const std::int32_t layer_count = h.layer_count(jj);
  if (layer_count < 1) return;

  const basin_parameters& basin = s.basin_parameters;
  // The active fraction is read as given; a fraction of 0 would leave no
  // active pool to hold a target for, so the exchange then stops.
  const double humus_ratio =
      basin.active_humus_fraction > 0 ? 1 / basin.active_humus_fraction - 1 : 0;
  const std::int32_t land_cover = h.land_cover(jj);
  const bool has_land_cover = land_cover >= 1;
  const double plant_decay_coef =
      has_land_cover ? s.plant_db_record.residue_decomposition_coef(land_cover) : 0;
  const bool septic_active = h.septic_status(jj) == 1;
  const std::int32_t septic_layer = septic_active ? h.septic_layer(jj) : 0;
  const bool summed = s.simulation_clock.year_index > s.run_control.skip_years;
  const double w = h.watershed_fraction(jj);

  // What every layer of the HRU shares; the factor-layer fields stay unset,
  // since the factors are passed beside them.
  StaticCarbonLayerInputs in{.humus_ratio = humus_ratio,
                             .humus_rate = h.humus_mineralization_rate(jj),
                             .denitrification_rate = h.denitrification_rate_exp(jj),
                             .denitrification_threshold = h.denitrification_water_threshold(jj),
                             .has_land_cover = has_land_cover,
                             .plant_decay_coef = plant_decay_coef,
                             .min_residue_decay = basin.min_residue_decay};

  const LayerColumns column(layer.sol_no3, j);
  const double* temperature = column(layer.temperature_c);
  double* soil_water = column(layer.sol_st);
  const double* field_capacity = column(layer.sol_fc);
  const double* organic_carbon = column(layer.organic_carbon_pct);
  double* active_n = column(layer.active_organic_n);
  double* stable_n = column(layer.stable_organic_n);
  double* fresh_n = column(layer.fresh_organic_n);
  double* humus_p = column(layer.sol_orgp);
  double* fresh_p = column(layer.sol_fop);
  double* residue = column(layer.sol_rsd);
  double* nitrate = column(layer.sol_no3);
  double* labile_p = column(layer.solution_p);

  // Layers 1 and 2 share layer 2's factors: they are computed once, since
  // layer 1's step changes none of layer 2's temperature or water.
  std::int32_t factors_layer = 0;
  CyclingFactors factors;
  for (std::int32_t k = 1; k <= layer_count; ++k) {
    const std::int32_t kk = nutrient_factor_layer(k, layer_count);
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const std::size_t ii = static_cast<std::size_t>(kk - 1);
    if (!(temperature[ii] > 0)) continue;
    if (soil_water[ii] < 0) soil_water[ii] = single(1e-7f);
    if (kk != factors_layer) {
      factors = cycling_factors(temperature[ii], soil_water[ii], field_capacity[ii]);
      factors_layer = kk;
    }

    StaticCarbonPools pools{.active_n = active_n[i],
                            .stable_n = stable_n[i],
                            .fresh_n = fresh_n[i],
                            .humus_p = humus_p[i],
                            .fresh_p = fresh_p[i],
                            .residue = residue[i],
                            .nitrate = nitrate[i],
                            .labile_p = labile_p[i]};
    in.organic_carbon_pct = organic_carbon[i];
    in.decomposes_residue = k <= 2;
    in.septic_biozone = k == septic_layer;
    const StaticCarbonFlows f = mineralize_layer(in, factors, pools);
    active_n[i] = pools.active_n;
    stable_n[i] = pools.stable_n;
    humus_p[i] = pools.humus_p;
    nitrate[i] = pools.nitrate;
    labile_p[i] = pools.labile_p;
    if (k <= 2) {
      fresh_n[i] = pools.fresh_n;
      fresh_p[i] = pools.fresh_p;
      residue[i] = pools.residue;
    }

    if (summed) {
      hru_day& day = s.hru_day;
      day.a_mn_kg_ha += f.humus_n_mineralized;
      day.a_sn_kg_ha += f.active_to_stable_n;
      day.ao_lp_kg_ha += f.humus_p_mineralized;
      day.f_mn_kg_ha += f.fresh_n_mineralized;
      day.f_mp_kg_ha += f.fresh_p_mineralized;
      day.dnit_kg_ha += f.denitrified;
      watershed_sums& ws = s.watershed_sums;
      add_to_shared_sum(s, ws.humus_min_on_active_org_n, w * f.humus_n_mineralized);
      add_to_shared_sum(s, ws.active_to_stable_org_n, w * f.active_to_stable_n);
      add_to_shared_sum(s, ws.humus_min_on_active_org_p, w * f.humus_p_mineralized);
      add_to_shared_sum(s, ws.min_from_fresh_org_n, w * f.fresh_n_mineralized);
      add_to_shared_sum(s, ws.min_from_fresh_org_p, w * f.fresh_p_mineralized);
      add_to_shared_sum(s, ws.denitrification, w * f.denitrified);
    }
  }
}

}  // namespace velk
