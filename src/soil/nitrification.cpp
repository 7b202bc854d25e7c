#include "soil/nitrification.h"

#include <algorithm>
#include <cmath>

#include "core/double_memo.h"
#include "core/single.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"

namespace velk {

double nitrification_temperature_factor(double temperature_c) {
  return single(0.41f) * (temperature_c - 5) / 10;
}

double nitrification_water_factor(double soil_water_mm, double pore_volume_mm) {
  if (!(pore_volume_mm > 0)) return 0;
  const double sw = soil_water_mm;
  const double pv = pore_volume_mm;
  // Water below 0 or above the pore volume would give a negative rate that
  // turns nitrate back into ammonium; the factor stays at 0 there.
  if (sw < 0.5 * pv) return std::max(0.0, sw / (0.5 * pv));
  if (sw > single(0.6f) * pv) return std::max(0.0, 2.5 - sw / (single(0.4f) * pv));
  return 1;
}

double volatilization_depth_factor(double depth_sum_mm) {
  const double mid_depth = 0.5 * depth_sum_mm;
  return 1 - mid_depth / (mid_depth + std::exp(single(4.706f) - single(0.01525f) * depth_sum_mm));
}

namespace {

// The depth factor of a layer's depth sum. Layer depths are fixed, so the
// value is kept for the sums last seen (keyed by their bits: a hit returns
// exactly what the factor gives).
double kept_volatilization_depth_factor(double depth_sum_mm) {
  thread_local DoubleMemo kept;
  return kept(depth_sum_mm, volatilization_depth_factor);
}

// exp(-k): exp(-0) is 1, which a rate of 0 (either sign) takes without the call.
double decay_of_rate(double k) { return k == 0 ? 1 : std::exp(-k); }

// The layer's conversion, inlined into the HRU loop.
[[gnu::always_inline]] inline AmmoniumLayerDay convert_ammonium(const AmmoniumLayerInputs& in) {
  AmmoniumLayerDay d{.ammonium = in.ammonium};
  const double ft = nitrification_temperature_factor(in.temperature_c);
  if (!(in.ammonium > 0) || ft < single(0.001f) || in.septic_biozone) return d;

  const double kn = ft * nitrification_water_factor(in.soil_water_mm, in.pore_volume_mm);
  const double kv =
      ft * in.volatilization_factor * kept_volatilization_depth_factor(in.depth_sum_mm);
  const double decay_n = decay_of_rate(kn);
  const double decay_v = decay_of_rate(kv);
  const double an = 1 - decay_n;
  const double av = 1 - decay_v;
  if (an + av > single(1e-6f)) {
    // With one rate 0 (either sign), -kn - kv is minus the other rate, or a
    // zero when both are: its exponential is the one already taken.
    const double decay_both = kv == 0 ? decay_n : kn == 0 ? decay_v : std::exp(-kn - kv);
    const double converted = in.ammonium * (1 - decay_both);
    d.volatilized = converted * av / (an + av);
    d.nitrified = std::max(0.0, converted * an / (an + av));
  }
  d.ammonium = std::max(1e-6, std::max(1e-6, in.ammonium - d.nitrified) - d.volatilized);
  return d;
}

}  // namespace

AmmoniumLayerDay convert_layer_ammonium(const AmmoniumLayerInputs& in) {
  return convert_ammonium(in);
}

void nitrify_and_volatilize_ammonium(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& layer = s.hru_layer_state;
  const std::int32_t layer_count = h.layer_count(jj);
  if (layer_count < 1) return;

  const std::int32_t septic_layer = h.septic_status(jj) == 1 ? h.septic_layer(jj) : 0;
  const bool summed = s.simulation_clock.year_index > s.run_control.skip_years;
  const double w = h.watershed_fraction(jj);
  const double volatilization_factor = s.basin_parameters.retention_adjust_coef;
  const LayerColumns column(layer.sol_no3, j);
  double* ammonium = column(layer.nh4_kg_ha);
  double* nitrate = column(layer.sol_no3);
  const double* temperature = column(layer.temperature_c);
  const double* soil_water = column(layer.sol_st);
  const double* pore_volume = column(layer.pore_volume_mm);
  const double* depth = column(layer.depth_mm);
  double nitrified = 0;
  double volatilized = 0;
  for (std::int32_t k = 1; k <= layer_count; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const double depth_sum = k == 1 ? depth[0] : depth[i - 1] + depth[i];
    const AmmoniumLayerDay d = convert_ammonium({.ammonium = ammonium[i],
                                                 .temperature_c = temperature[i],
                                                 .soil_water_mm = soil_water[i],
                                                 .pore_volume_mm = pore_volume[i],
                                                 .depth_sum_mm = depth_sum,
                                                 .volatilization_factor = volatilization_factor,
                                                 .septic_biozone = k == septic_layer});
    nitrate[i] += d.nitrified;
    ammonium[i] = d.ammonium;
    if (summed) {
      add_to_shared_sum(s, s.watershed_sums.ammonia_volatilization, w * d.volatilized);
      add_to_shared_sum(s, s.watershed_sums.ammonia_nitrification, w * d.nitrified);
    }
    nitrified += d.nitrified;
    volatilized += d.volatilized;
  }
  h.NIT(jj) += nitrified;
  h.VOL(jj) += volatilized;
}

}  // namespace velk
