/*
 * Mixes the soil layers of an HRU, either for a tillage operation or biologically, and updates the
 * state that depends on it. mix_soil_layers picks efficiency and depth, adjusts bacteria and
 * limits the efficiency by the managed residue; mix_profile then redistributes the pools through
 * ProfileMixer. compute_tillage_factor runs after that under carbon model 1, so it sees the clay
 * content already mixed. Efficiency and depth change on the way through mix_soil_layers, so the
 * order of its steps decides which value each one uses.
 */
#include "crop/tillage.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "crop/management_operations.h"
#include "hydro/curve_number_parameters.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double biological_threshold = single(0.000001f);
constexpr double tillage_only_threshold = single(0.001f);
constexpr double least_residue_efficiency = single(0.05f);
constexpr double residue_floor = single(1e-10f);
constexpr double least_curve_number = single(0.0001f);
constexpr double biological_depth_mm = 50;
constexpr double bacteria_depth_mm = 10;
constexpr double least_mixing_depth_mm = 11;

// Soil mass of a layer (kg/ha) and its thickness (mm).
struct LayerSoil {
  double thickness_mm;
  double mass;
  // The part of mass that takes part in the mixing; the rest stays in the layer.
  double mixed;
};

LayerSoil layer_soil(const ModelState& s, std::int32_t j, std::int32_t l, double efficiency,
                     double depth_mm) {
  const hru_layer_state& L = s.hru_layer_state;
  const double top = l == 1 ? 0 : L.depth_mm(l - 1, j);
  const double bottom = L.depth_mm(l, j);
  const double thickness = bottom - top;
  // A layer of 100 mm with bulk density 1.5 and 10% rock has 100 * 10000 * 1.5 * 0.9 = 1350000
  // kg/ha.
  const double mass = thickness * 10000 * L.bulk_density(l, j) * (1 - L.rock_pct(l, j) / 100);
  double mixed = 0;
  if (depth_mm >= bottom) {
    mixed = efficiency * mass;
  } else if (depth_mm > top && thickness > 0) {
    // Only the part above the mixing depth counts: for a layer from 100 to 300 mm, depth 150 and
    // efficiency 0.5, mixed is 0.5 * 50 / 200 = 0.125 of the mass.
    mixed = efficiency * mass * (depth_mm - top) / thickness;
  }
  return {thickness, mass, mixed};
}

// Mixes the soil of HRU j to depth_mm with efficiency: every pool is taken
// from the layers by their mixed share and dealt back by their share of the
// mixed soil mass. The per-layer soil values are recomputed per pool, so the
// mixing needs no work arrays.
class ProfileMixer {
 public:
  ProfileMixer(const ModelState& s, std::int32_t j, double efficiency, double depth_mm)
      : s_(s), j_(j), efficiency_(efficiency), depth_mm_(depth_mm) {
    // This total is kept while soil() is recomputed on each call, so a pool or property must not
    // change layer depths, bulk density or rock content during the mixer's life.
    for (std::int32_t l = 1; l <= layers(); ++l) mixed_total_ += soil(l).mixed;
  }
  std::int32_t layers() const { return s_.hru_state.layer_count(j_); }
  bool mixes() const { return mixed_total_ > 0; }

  // A pool of amounts (kg/ha); amount(l) gives the layer's value.
  template <class Amount>
  void pool(Amount amount) const {
    // Sums the mixed part over the layers before changing one, which conserves the pool. With
    // masses 100 and 300, efficiency 0.5 and amounts 40 and 0, total is 20; the layers end with 20
    // + 5 = 25 and 0 + 15 = 15. Needs mixes() to be true, since it divides by mixed_total_.
    double total = 0;
    for (std::int32_t l = 1; l <= layers(); ++l) {
      const LayerSoil soil_l = soil(l);
      if (soil_l.mass > 0) total += amount(l) * (soil_l.mixed / soil_l.mass);
    }
    for (std::int32_t l = 1; l <= layers(); ++l) {
      const LayerSoil soil_l = soil(l);
      if (soil_l.mass <= 0) continue;
      double& a = amount(l);
      a = a * (soil_l.mass - soil_l.mixed) / soil_l.mass + total * soil_l.mixed / mixed_total_;
    }
  }

  // A property (percent) mixed as a soil-mass-weighted mean.
  template <class Value>
  void property(Value value) const {
    // Running mean weighted by mixed mass; layers that add nothing to an empty sum are passed over
    // to avoid 0 / 0. For masses 100 and 300, efficiency 0.5 and values 2 and 4, the mean is 3.5
    // and the layers end at 2.75 and 3.75.
    double mean = 0;
    double sum = 0;
    for (std::int32_t l = 1; l <= layers(); ++l) {
      const double mixed = soil(l).mixed;
      if (sum + mixed > 0) mean = (value(l) * mixed + mean * sum) / (sum + mixed);
      sum += mixed;
    }
    for (std::int32_t l = 1; l <= layers(); ++l) {
      const LayerSoil soil_l = soil(l);
      if (soil_l.mass <= 0) continue;
      double& v = value(l);
      v = (v * (soil_l.mass - soil_l.mixed) + mean * soil_l.mixed) / soil_l.mass;
    }
  }

 private:
  LayerSoil soil(std::int32_t l) const { return layer_soil(s_, j_, l, efficiency_, depth_mm_); }

  const ModelState& s_;
  std::int32_t j_;
  double efficiency_;
  double depth_mm_;
  double mixed_total_ = 0;
};

void mix_profile(ModelState& s, std::int32_t j, double efficiency, double depth_mm) {
  const ProfileMixer mixer(s, j, efficiency, depth_mm);
  if (!mixer.mixes()) return;
  hru_layer_state& L = s.hru_layer_state;
  Table<double, 2>* const pools[] = {&L.sol_no3,
                                     &L.stable_organic_n,
                                     &L.nh4_kg_ha,
                                     &L.solution_p,
                                     &L.sol_orgp,
                                     &L.active_organic_n,
                                     &L.active_mineral_p,
                                     &L.fresh_organic_n,
                                     &L.sol_fop,
                                     &L.stable_mineral_p,
                                     &L.sol_rsd,
                                     &L.fertilizer_organic_c,
                                     &L.fertilizer_organic_n,
                                     &L.fertilizer_organic_p};
  for (Table<double, 2>* pool : pools) {
    mixer.pool([&](std::int32_t l) -> double& { return (*pool)(l, j); });
  }
  for (std::int32_t l = 1; l <= mixer.layers(); ++l) {
    L.sol_rsd(l, j) = std::max(residue_floor, L.sol_rsd(l, j));
  }
  hru_pesticide_state& pest = s.hru_pesticide_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    // The layer is the last index here, unlike in the soil pools.
    mixer.pool([&](std::int32_t l) -> double& { return pest.layer_amount_kg_ha(k, j, l); });
  }
  if (s.basin_parameters.carbon_model == 2) {
    Table<double, 2>* const litter[] = {&L.sol_LSC,
                                        &L.structural_lignin_c,
                                        &L.structural_nonlignin_c,
                                        &L.sol_LMC,
                                        &L.sol_LM,
                                        &L.structural_lignin,
                                        &L.sol_LS,
                                        &L.sol_LSN,
                                        &L.sol_LMN,
                                        &L.sol_BMN,
                                        &L.sol_HSN,
                                        &L.sol_HPN};
    for (Table<double, 2>* pool : litter) {
      mixer.pool([&](std::int32_t l) -> double& { return (*pool)(l, j); });
    }
  }
  // These are percentages, so they are averaged by soil mass; summing them as pools would give
  // meaningless values.
  Table<double, 2>* const properties[] = {&L.organic_carbon_pct, &L.organic_n_pct, &L.clay_pct,
                                          &L.silt_pct, &L.sand_pct};
  for (Table<double, 2>* property : properties) {
    mixer.property([&](std::int32_t l) -> double& { return (*property)(l, j); });
  }
}

}  // namespace

void compute_tillage_factor(ModelState& s, std::int32_t j, double biological_efficiency,
                            double efficiency, double depth_mm) {
  // A biological mixing arrives with both efficiencies equal, or with the first cut lower, so it
  // stops at the next line.
  double e = efficiency - biological_efficiency;
  if (e <= 0) return;
  hru_layer_state& L = s.hru_layer_state;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
    const double top = l == 1 ? 0 : L.depth_mm(l - 1, j);
    const double bottom = L.depth_mm(l, j);
    if (depth_mm < bottom) {
      if (depth_mm <= top) return;
      // The layer that holds the mixing depth gets a proportional part of e. The layer below it
      // starts at or under that depth and ends the loop.
      e = e * (depth_mm - top) / (bottom - top);
    }
    if (e == 0) return;
    const float a = static_cast<float>(5 * std::exp(-0.055 * L.clay_pct(l, j)) + 3);
    const float b = static_cast<float>(L.tillage_factor(l, j) / a);
    float c = 0;
    // c approximately inverts the curve of the last line, turning the present factor back into its
    // x: b = 0.5 gives c = 0.674. Adding e = 0.3 then raises the factor from 0.5 a to about 0.72
    // a. The factor stays below a, and b100 matters only for b close to 1. A very small b starts
    // from c = 0.
    if (b > 0.01f) {
      float b100 = 1;
      for (int i = 0; i < 100; ++i) b100 *= b;
      c = std::pow(b, std::exp(1.06f * b - 0.13f)) * std::exp(0.64f * b100 + 0.64f);
    }
    const float x = static_cast<float>(c + e);
    L.tillage_factor(l, j) = static_cast<double>(a * x / (x + std::exp(1.0f - 2.0f * x)));
  }
}

void mix_soil_layers(ModelState& s, std::int32_t j, double biological_efficiency) {
  hru_state& h = s.hru_state;
  const hru_layer_state& L = s.hru_layer_state;
  const tillage_db_record& db = s.tillage_db_record;
  const bool biological = biological_efficiency > biological_threshold;
  const std::int32_t t = s.current_operation.tillage_id;
  const bool known_tillage = t >= db.mixing_efficiency.lower() && t <= db.mixing_efficiency.upper();
  double efficiency = 0;
  double depth_mm = 0;
  const std::int32_t n = h.layer_count(j);
  if (biological) {
    efficiency = biological_efficiency;
    depth_mm = n >= 1 ? std::min(L.depth_mm(n, j), biological_depth_mm) : 0;
  } else if (known_tillage) {
    // A tillage number outside the database mixes nothing.
    efficiency = db.mixing_efficiency(t);
    depth_mm = db.mixing_depth_mm(t);
  }
  if (!biological && t > 0 && known_tillage) {
    h.rain_since_tillage_mm(j) = 0;
    h.rain_since_tillage_copy_mm(j) = 0;
    h.rain_energy_since_tillage(j) = 0;
    h.rain_energy_since_tillage_copy(j) = 0;
    h.random_roughness_mm(j) = db.random_roughness_mm(t);
  }
  if (s.basin_parameters.carbon_model == 2) {
    h.days_since_tillage(j) = 0;
    // Records the depth before the minimum below is applied.
    h.tillage_depth_mm(j) = depth_mm;
    h.tillage_effect_flag(j) = 1;
  }
  // Uses the efficiency before the residue limit reduces it, so this must stay ahead of that step.
  if (depth_mm > bacteria_depth_mm) {
    h.bact_p_soil_solution(j) *= 1 - efficiency;
    h.bact_p_soil_sorbed(j) *= 1 - efficiency;
    h.bact_lp_soil_solution(j) *= 1 - efficiency;
    h.bact_lp_soil_sorbed(j) *= 1 - efficiency;
  }
  // Limits tillage so that managed residue stays on the surface: with 5000 kg/ha present and 2000
  // to keep, an efficiency of 0.8 drops to 0.6. The limit never goes under 0.05, also when less
  // residue is present than is to be kept.
  if (biological_efficiency < tillage_only_threshold && h.residue_management_kg_ha(j) > 1) {
    const double residue = L.sol_rsd(1, j);
    const double limit = residue > 0 ? std::max(least_residue_efficiency,
                                                1 - h.residue_management_kg_ha(j) / residue)
                                     : least_residue_efficiency;
    efficiency = std::min(efficiency, limit);
  }
  if (depth_mm > 0) {
    // A depth of 5 mm becomes 11, while exactly 10 stays 10.
    if (depth_mm < bacteria_depth_mm) depth_mm = least_mixing_depth_mm;
    mix_profile(s, j, efficiency, depth_mm);
    if (s.basin_parameters.carbon_model == 1) {
      compute_tillage_factor(s, j, biological_efficiency, efficiency, depth_mm);
    }
    if (s.simulation_clock.year_index > s.run_control.skip_years) h.MIXEF(j) += efficiency;
  }
  // Stands outside the depth test, so a tillage that mixes nothing can still set a new curve
  // number; zero leaves the present one.
  if (!biological && s.current_operation.new_cn2 > least_curve_number) {
    set_curve_number_parameters(s, s.current_operation.new_cn2, j);
  }
}

}  // namespace velk
