/*
 * Bounds the soil values of a layer and derives its water contents, storage, mass and starting
 * carbon pools. Retention yields volume fractions, which the storage function multiplies by the
 * layer thickness. Storage divides by conductivity and by the field-capacity water, and the carbon
 * start divides by the carbon mass, so these must not be 0. No function keeps state.
 */
#include "model/rules/soil_layer_rules.h"

#include <algorithm>
#include <cmath>

#include "model/table/table.h"

namespace velk {

namespace {
// 1 / 2.65 (single): turns bulk density into the solid share of the volume.
constexpr double inverse_particle_density = 0.3773584769857703;
// 1 - 0.05 (single).
constexpr double one_minus_air_margin = 0.9499999992549419;
}  // namespace

double bounded_rock_pct(double rock_pct) {
  return std::min(rock_pct, 98.0);
}

double bounded_available_water_capacity(double awc) {
  if (awc <= single(0.01f)) return single(0.01f);
  if (awc >= single(0.80f)) return single(0.80f);
  return awc;
}

double bounded_organic_carbon_pct(double organic_carbon_pct) {
  // A small positive value such as 0.05 is kept, although the default is higher.
  return organic_carbon_pct < 1.0e-6 ? single(0.10f) : organic_carbon_pct;
}

double organic_n_pct_from_carbon(double organic_carbon_pct) {
  return organic_carbon_pct * (1.0 / 11.0);
}

double bounded_bulk_density(double bulk_density) {
  if (bulk_density <= 1.0e-6) return single(1.3f);
  // At the cap of 2.0 the porosity is still about 0.245.
  if (bulk_density > 2.0) return 2.0;
  return bulk_density;
}

double soil_row14_p_input(double given) {
  return given <= 1.0e-6 ? single(2.8f) : given;
}

double layer_ksat_mm_h(double given, char hydrologic_group) {
  if (given > 0) return given;
  switch (hydrologic_group) {
    case 'A':
      return 50;
    case 'B':
      return 20;
    case 'C':
      return 5;
    case 'D':
      return 2;
    default:
      return 10;
  }
}

LayerRetention layer_water_retention(double bulk_density, double available_water_capacity,
                                     double clay_pct) {
  LayerRetention out;
  const double awc = available_water_capacity;
  const double porosity = 1 - bulk_density * inverse_particle_density;
  double wp = single(0.004f) * clay_pct * bulk_density;
  if (wp <= 0) wp = 0.005;
  const double below_air_margin = one_minus_air_margin - bulk_density * inverse_particle_density;
  // The pores cannot hold the available water on top of the wilting point, so both limits are
  // moved down. Density 2.0, capacity 0.15 and clay 20 give porosity 0.245 against 0.31; field
  // capacity becomes 0.195 and wilting point 0.045.
  if (porosity <= awc + wp) {
    // Even without a wilting point the available water would not fit, so the limits are set as
    // shares of porosity and the given capacity is dropped.
    if (below_air_margin - awc <= 0) {
      out.field_capacity_fraction = 0.75 * porosity;
      out.wilting_point_fraction = 0.25 * porosity;
    } else {
      out.field_capacity_fraction = below_air_margin;
      out.wilting_point_fraction = below_air_margin - awc;
    }
  } else {
    out.field_capacity_fraction = awc + wp;
    out.wilting_point_fraction = wp;
  }
  out.porosity = porosity;
  // Uses the field capacity chosen above, so it has to follow the branches. The quadratic is
  // evaluated in single precision.
  const float x = static_cast<float>(porosity - out.field_capacity_fraction);
  out.drainable_porosity_factor = (437.13f * x - 95.08f) * x + 8.257f;
  return out;
}

LayerStorage layer_water_storage(const LayerRetention& retention, double thickness_mm,
                                 double depth_mm, double ksat_mm_h, double crack_volume_potential,
                                 double initial_soil_water_fraction) {
  LayerStorage out;
  const double z = thickness_mm;
  out.pore_volume_mm = retention.porosity * z;
  out.sol_ul = (retention.porosity - retention.wilting_point_fraction) * z;
  out.sol_fc = (retention.field_capacity_fraction - retention.wilting_point_fraction) * z;
  out.sol_st = initial_soil_water_fraction * out.sol_fc;
  // Time to drain the water above field capacity, at least 1 h: 61.6 mm at 10 mm/h takes 6.16 h.
  out.percolation_travel_time_h = std::max(1.0, (out.sol_ul - out.sol_fc) / ksat_mm_h);
  out.wilting_point_mm = retention.wilting_point_fraction * z;
  out.max_crack_volume_mm =
      z * single(0.916f) * crack_volume_potential * std::exp(-single(0.0012f) * depth_mm);
  // Cracks open with the water deficit: none at field capacity, the full potential at wilting
  // point.
  out.crack_volume_mm = (out.sol_fc - out.sol_st) * out.max_crack_volume_mm / out.sol_fc;
  return out;
}

double layer_soil_mass_kg_ha(double thickness_mm, double bulk_density) {
  // 1 mm over 1 ha is 10 m3, so density 1.3 gives 13000 kg.
  return thickness_mm * bulk_density * 10000;
}

double rock_fragment_factor(double rock_pct) {
  return std::exp(-single(0.053f) * rock_pct);
}

CarbonModel2Pools carbon_model2_start(double thickness_mm, double bulk_density, double rock_pct,
                                      double organic_carbon_pct, double humus_n_kg_ha,
                                      double residue_kg_ha) {
  CarbonModel2Pools out;
  // Carbon is still in percent here, so w is 100 times the carbon mass. 100 mm at density 1.3 with
  // 1 % carbon and no rock gives w = 1300000 and 13000 kg/ha of carbon.
  const double w = thickness_mm * 10000 * bulk_density * (1 - 0.01 * rock_pct) * organic_carbon_pct;
  const double carbon_kg_ha = 0.01 * w;
  const double n_to_c = humus_n_kg_ha / carbon_kg_ha;
  // The factors of the three humus pools add up to 0.01, so together they hold all of
  // carbon_kg_ha, and their nitrogen adds up to humus_n_kg_ha.
  out.sol_BMC = single(0.0004f) * w;
  out.sol_BMN = out.sol_BMC * n_to_c;
  out.sol_HPC = 0.006479377561881558 * w;
  out.sol_HPN = out.sol_HPC * n_to_c;
  out.sol_HSC = 0.003120622447059139 * w;
  out.sol_HSN = out.sol_HSC * n_to_c;
  const double r = residue_kg_ha;
  out.sol_LM = 0.5 * r;
  out.sol_LS = 0.5 * r;
  out.structural_lignin = single(0.4f) * r;
  out.sol_LMC = single(0.21f) * r;
  out.sol_LMN = single(0.1f) * single(0.21f) * r;
  out.sol_LSC = single(0.21f) * r;
  // The two structural parts add up to sol_LSC, so their 0.8 and 0.2 must change together.
  out.structural_lignin_c = single(0.8f) * single(0.21f) * r;
  out.structural_nonlignin_c = single(0.2f) * single(0.21f) * r;
  out.sol_LSN = 0.0013999999562899273 * r;  // 0.21 (single) x (1/150)
  return out;
}

}  // namespace velk
