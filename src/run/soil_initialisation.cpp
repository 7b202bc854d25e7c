// Start values of the soil carbon and nutrient pools of every layer.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/rules/hru_table_rules.h"
#include "model/rules/soil_layer_rules.h"
#include "model/state/model_state.h"
#include "model/table/table.h"
#include "run/setup_stages.h"

namespace velk {

namespace {

// Nitrate of a layer without a value, at the surface (mg/kg), as the model
// stores the constant.
constexpr double surface_nitrate_mg_kg = 6.9999998807907104;
// 10^6 x the single-precision 0.001: soluble P per soil mass in mg/kg.
constexpr double soluble_p_ppm_factor = 1000.0000474974513;
// 10000 x (1/14): organic N (mg/kg) per percent organic carbon of a layer
// without a value.
constexpr double organic_n_per_carbon_pct = 714.2857142857142;

// Phosphorus availability index of a layer under the dynamic sorption model.
double dynamic_p_availability_index(double clay_pct, double soluble_p, double soil_mass,
                                    double organic_carbon_pct) {
  // The logarithm below needs a clay content above 0.
  if (clay_pct <= 0) return single(0.4f);
  const double pai = single(0.43f) - single(0.045f) * std::log(clay_pct) +
                     soluble_p_ppm_factor * soluble_p / soil_mass -
                     single(0.035f) * organic_carbon_pct;
  // The limits keep the caller's (1 - pai) / pai finite and positive: it runs from 19 at 0.05 down
  // to 0.11 at 0.9.
  return std::clamp(pai, single(0.05f), single(0.9f));
}

// Factor from the active and soluble pools to the stable mineral P pool.
double dynamic_stable_p_factor(double active_p, double soluble_p, double soil_mass) {
  const double active_ppm = static_cast<float>(1.0e6 * active_p / soil_mass);
  const double ppm = active_ppm + 1.0e6 * soluble_p / soil_mass;
  const double factor = static_cast<float>(single(25.044f) * std::pow(ppm, single(-0.3833f)));
  // The power falls as the pools grow: 100 mg/kg gives about 4.29. Below about 28 mg/kg the upper
  // limit of 7 holds, which also catches the infinite power of an empty pool.
  return std::clamp(factor, 1.0, 7.0);
}

}  // namespace

void require_positive_layer_thickness(const ModelState& s, std::int32_t hru) {
  const auto& depth = s.hru_layer_state.depth_mm;
  double above = 0;
  for (std::int32_t k = 1; k <= s.hru_state.layer_count(hru); ++k) {
    // Written as a negated comparison so that a NaN depth is refused too. The first layer is
    // measured against 0; bottoms of 100 and 100 mm refuse layer 2.
    if (!(depth(k, hru) > above)) {
      s.input_sources.refuse(layer_depth_source, hru,
                             "HRU " + std::to_string(hru) + ": soil layer " + std::to_string(k) +
                                 " has its bottom at " + std::to_string(depth(k, hru)) +
                                 " mm, not below the layer above (" + std::to_string(above) +
                                 " mm)");
    }
    above = depth(k, hru);
  }
}

// Here simulation_clock.day holds the number of an HRU, not a day. The layer fields come in as
// concentrations and are overwritten with amounts in kg/ha, so this must run once per HRU on fresh
// input: a second call would convert them again.
void init_soil_carbon_and_nutrients(ModelState& s) {
  const std::int32_t j = s.simulation_clock.day;
  // Comes first because the soil mass made from the thickness is a divisor further down.
  require_positive_layer_thickness(s, j);
  auto& layer = s.hru_layer_state;
  auto& hru = s.hru_state;
  const auto& basin = s.basin_parameters;
  const std::int32_t n = hru.layer_count(j);
  auto thickness = [&](std::int32_t k) {
    return k == 1 ? layer.depth_mm(1, j) : layer.depth_mm(k, j) - layer.depth_mm(k - 1, j);
  };

  // Soil organic carbon of the top layer and of the profile.
  double profile_carbon = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    // Carbon in kg/ha: 10 mm at bulk density 1.3 without rock and with 2 % carbon gives 10 x 10 x
    // 10 x 1.3 x 2 = 2600. The float steps round the value, so doing it all in double would shift
    // the results slightly.
    const float depth_cm_x10 = static_cast<float>(thickness(k)) * 10.0f;
    const double carbon =
        static_cast<float>(static_cast<double>(depth_cm_x10) * 10 * layer.bulk_density(k, j) *
                           (1 - 0.01 * layer.rock_pct(k, j)) * layer.organic_carbon_pct(k, j));
    if (k == 1) hru.CMUP(j) = carbon;
    profile_carbon += carbon;
  }
  hru.CMTOT(j) = profile_carbon;

  // Initial soil pesticide: the concentration of layer 1 spread over the profile.
  if (hru.pesticide_flag(j) == 1) {
    auto& pest = s.hru_pesticide_state;
    for (std::int32_t slot = 1; slot <= s.model_dimensions.pesticides_in_use; ++slot) {
      const std::int32_t p = s.pesticide_in_use.db_id(slot);
      if (p <= 0) continue;
      // Read before the layer loop, whose first pass overwrites this same element with an amount.
      const double concentration = pest.layer_amount_kg_ha(slot, j, 1);
      const double koc = s.pesticide_db_record.koc.at(p);
      for (std::int32_t k = 1; k <= n; ++k) {
        pest.layer_kd(slot, j, k) = pesticide_layer_kd(layer.organic_carbon_pct(k, j), koc);
        pest.layer_amount_kg_ha(slot, j, k) =
            pesticide_layer_amount_kg_ha(thickness(k), concentration, layer.bulk_density(k, j));
      }
    }
  }

  // Fresh residue pools of the top layer.
  const double residue_1 = layer.sol_rsd(1, j);
  // Phosphorus and nitrogen are fixed shares of the residue: 1000 kg/ha holds 1 kg of P and about
  // 5.5 kg of N.
  layer.sol_fop(1, j) = single(0.001f) * residue_1;
  layer.fresh_organic_n(1, j) = 0.005499999970197678 * residue_1;
  hru.soil_cover_kg_ha(j) = residue_1;

  double no3_sum = 0;
  double org_n_sum = 0;
  double min_p_sum = 0;
  double org_p_sum = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double z = thickness(k);
    const double bd = layer.bulk_density(k, j);
    const double oc = layer.organic_carbon_pct(k, j);
    // Turns mg/kg into kg/ha: 10 mm at bulk density 1.3 gives 0.13, so 7 mg/kg becomes 0.91 kg/ha.
    const double to_kg_ha = z * bd * 0.01;
    const double mass = layer_soil_mass_kg_ha(z, bd);
    layer.soil_mass_kg_ha(k, j) = mass;

    double no3 = layer.sol_no3(k, j);
    // Zero or less counts as no value given. The default falls with the depth of the layer's
    // bottom, from 7 mg/kg at the surface to about 2.58 at 1000 mm.
    if (no3 <= 0) no3 = surface_nitrate_mg_kg * std::exp(-single(0.001f) * layer.depth_mm(k, j));
    layer.sol_no3(k, j) = no3 * to_kg_ha;

    double org_n = layer.stable_organic_n(k, j);
    // Too small a value, or NaN, is replaced from the carbon content: 2 % carbon gives about 1429
    // mg/kg.
    if (!(org_n > single(1.0e-4f))) org_n = oc * organic_n_per_carbon_pct;
    const double humus_n = org_n * to_kg_ha;
    const double active_share = basin.active_humus_fraction;
    // The two shares add up to humus_n, so the split neither makes nor loses nitrogen.
    layer.active_organic_n(k, j) = active_share * humus_n;
    layer.stable_organic_n(k, j) = (1 - active_share) * humus_n;

    if (layer.sol_orgp(k, j) > single(1.0e-4f)) {
      layer.sol_orgp(k, j) *= to_kg_ha;
    } else {
      // Needs the stable nitrogen stored just above. That is already in kg/ha, so this branch
      // takes no conversion factor.
      layer.sol_orgp(k, j) = 0.125 * layer.stable_organic_n(k, j);
    }

    // The default equals 5 mg/kg, since 0.05 is 5 x the 0.01 in to_kg_ha; 10 mm at bulk density
    // 1.3 gives 0.65 kg/ha.
    const double soluble_p = layer.solution_p(k, j) > single(1.0e-4f)
                                 ? layer.solution_p(k, j) * to_kg_ha
                                 : single(0.05f) * z * bd;
    layer.solution_p(k, j) = soluble_p;

    double active_p = 0;
    double stable_p = 0;
    // A non-zero model takes the HRU's given index and a fixed ratio: an index of 0.4 with 0.65
    // kg/ha soluble P gives 0.975 active and 3.9 stable. Zero derives the index and the stable
    // factor from each layer's own soil.
    if (basin.soil_p_model != 0) {
      const double pai = hru.phosphorus_availability_index(j);
      active_p = (1 - pai) * soluble_p / pai;
      stable_p = 4 * active_p;
    } else {
      const double pai = dynamic_p_availability_index(layer.clay_pct(k, j), soluble_p, mass, oc);
      hru.phosphorus_availability_index(j) = pai;
      active_p = (1 - pai) * soluble_p / pai;
      stable_p = (active_p + soluble_p) * dynamic_stable_p_factor(active_p, soluble_p, mass);
    }
    layer.active_mineral_p(k, j) = active_p;
    layer.stable_mineral_p(k, j) = stable_p;

    // Organic matter is taken as 1.72 x organic carbon; 172 also holds the change to kg/ha. With
    // 10 mm, 1.3 and 2 % this gives 4472. Rock is not deducted here.
    layer.organic_matter_kg_ha(k, j) = z * bd * 172 * oc;

    no3_sum += layer.sol_no3(k, j);
    org_n_sum +=
        layer.active_organic_n(k, j) + layer.stable_organic_n(k, j) + layer.fresh_organic_n(k, j);
    min_p_sum += soluble_p + active_p + stable_p;
    org_p_sum += layer.sol_orgp(k, j) + layer.sol_fop(k, j);
  }

  auto& sums = s.watershed_sums;
  // Weights the HRU's kg/ha by its part of the watershed, so that the sums over all HRUs are
  // watershed means: 5 of 100 km2 adds 5 % of its pools. The watershed area must be set and
  // non-zero by now.
  const double share = hru.area_km2(j) / s.watershed_constants.area_km2;
  sums.initial_no3_in_soil += no3_sum * share;
  sums.initial_org_n_in_soil += org_n_sum * share;
  sums.initial_min_p_in_soil += min_p_sum * share;
  sums.initial_org_p_in_soil += org_p_sum * share;

  if (basin.carbon_model != 2) return;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double z = thickness(k);
    const double bd = layer.bulk_density(k, j);
    const double rock = layer.rock_pct(k, j);
    const double oc = layer.organic_carbon_pct(k, j);
    const double residue = layer.sol_rsd(k, j);
    // Must be read before the end of this pass, where both nitrogen fields are replaced by the
    // pools made from their sum.
    const double humus_n = layer.stable_organic_n(k, j) + layer.active_organic_n(k, j);
    const CarbonModel2Pools pools = carbon_model2_start(z, bd, rock, oc, humus_n, residue);
    const double carbon = 0.01 * (z * 10000 * bd * (1 - 0.01 * rock) * oc);
    layer.sol_BMC(k, j) = pools.sol_BMC;
    layer.bm_pool_mass(k, j) = pools.sol_BMC;
    layer.sol_BMN(k, j) = pools.sol_BMN;
    layer.sol_HPC(k, j) = pools.sol_HPC;
    layer.hp_pool_mass(k, j) = pools.sol_HPC;
    layer.sol_HPN(k, j) = pools.sol_HPN;
    layer.sol_HSC(k, j) = pools.sol_HSC;
    layer.hs_pool_mass(k, j) = pools.sol_HSC;
    layer.sol_HSN(k, j) = pools.sol_HSN;
    layer.sol_LM(k, j) = pools.sol_LM;
    layer.sol_LS(k, j) = pools.sol_LS;
    layer.structural_lignin(k, j) = pools.structural_lignin;
    layer.sol_LMC(k, j) = pools.sol_LMC;
    layer.sol_LMN(k, j) = pools.sol_LMN;
    layer.sol_LSC(k, j) = pools.sol_LSC;
    layer.structural_lignin_c(k, j) = pools.structural_lignin_c;
    layer.structural_nonlignin_c(k, j) = pools.structural_nonlignin_c;
    layer.sol_LSN(k, j) = pools.sol_LSN;
    // Residue counts as 42 % carbon: 1000 kg/ha on top of 2600 kg/ha soil carbon gives 3020.
    layer.total_organic_c(k, j) = single(0.42f) * residue + carbon;
    layer.total_organic_n(k, j) = humus_n + pools.sol_LSN + pools.sol_LMN;
    layer.stable_organic_n(k, j) = pools.sol_HPN;
    layer.active_organic_n(k, j) = pools.sol_HSN;
  }
  // Replaces the top layer's earlier share for this carbon model: 1000 kg/ha of residue now holds
  // about 22.4 kg of N instead of 5.5.
  layer.fresh_organic_n(1, j) = 0.02239999961356321 * residue_1;
}

}  // namespace velk
