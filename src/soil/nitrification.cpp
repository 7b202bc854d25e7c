#include "soil/nitrification.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/model_state.h"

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

AmmoniumLayerDay convert_layer_ammonium(const AmmoniumLayerInputs& in) {
  AmmoniumLayerDay d{.ammonium = in.ammonium};
  const double ft = nitrification_temperature_factor(in.temperature_c);
  if (!(in.ammonium > 0) || ft < single(0.001f) || in.septic_biozone) return d;

  const double kn = ft * nitrification_water_factor(in.soil_water_mm, in.pore_volume_mm);
  const double kv = ft * in.volatilization_factor * volatilization_depth_factor(in.depth_sum_mm);
  const double an = 1 - std::exp(-kn);
  const double av = 1 - std::exp(-kv);
  if (an + av > single(1e-6f)) {
    const double converted = in.ammonium * (1 - std::exp(-kn - kv));
    d.volatilized = converted * av / (an + av);
    d.nitrified = std::max(0.0, converted * an / (an + av));
  }
  d.ammonium = std::max(1e-6, std::max(1e-6, in.ammonium - d.nitrified) - d.volatilized);
  return d;
}

void nitrify_and_volatilize_ammonium(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& layer = s.hru_layer_state;
  const std::int32_t layer_count = h.layer_count(j);
  if (layer_count < 1) return;

  const bool septic_active = h.septic_status(j) == 1;
  const bool summed = s.simulation_clock.year_index > s.run_control.skip_years;
  const double w = h.watershed_fraction(j);
  double nitrified = 0;
  double volatilized = 0;
  for (std::int32_t k = 1; k <= layer_count; ++k) {
    const double depth_sum =
        k == 1 ? layer.depth_mm(1, j) : layer.depth_mm(k - 1, j) + layer.depth_mm(k, j);
    const AmmoniumLayerDay d =
        convert_layer_ammonium({.ammonium = layer.nh4_kg_ha(k, j),
                                .temperature_c = layer.temperature_c(k, j),
                                .soil_water_mm = layer.sol_st(k, j),
                                .pore_volume_mm = layer.pore_volume_mm(k, j),
                                .depth_sum_mm = depth_sum,
                                .volatilization_factor = s.basin_parameters.retention_adjust_coef,
                                .septic_biozone = septic_active && k == h.septic_layer(j)});
    layer.sol_no3(k, j) += d.nitrified;
    layer.nh4_kg_ha(k, j) = d.ammonium;
    if (summed) {
      add_to_shared_sum(s, s.watershed_sums.ammonia_volatilization, w * d.volatilized);
      add_to_shared_sum(s, s.watershed_sums.ammonia_nitrification, w * d.nitrified);
    }
    nitrified += d.nitrified;
    volatilized += d.volatilized;
  }
  h.NIT(j) += nitrified;
  h.VOL(j) += volatilized;
}

}  // namespace velk
