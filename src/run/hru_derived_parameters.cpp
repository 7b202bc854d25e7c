// HRU parameters derived from the inputs before the simulation, ponds and wetlands
// included.

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "hydro/curve_number_parameters.h"
#include "model/rules/hru_rules.h"
#include "model/rules/hru_table_rules.h"
#include "model/rules/soil_layer_rules.h"
#include "model/state/model_state.h"
#include "model/table/table.h"
#include "run/setup_stages.h"

namespace velk {

namespace {

// Wetting-front suction (mm) of the Green & Ampt infiltration from the sand
// and clay percentages and the porosity of the top layer.
double wetting_front_suction_mm(double sand, double clay, double porosity) {
  const double c2 = clay * clay;
  const double s2 = sand * sand;
  // A polynomial in sand, clay and porosity, with the porosity terms nested to give its first and
  // second powers. The constants are single-precision values; plain double literals would shift
  // the results slightly.
  const double exponent =
      single(6.5309f) + single(0.001583f) * c2 +
      clay * (single(0.000344f) * sand - single(0.0000136f) * s2) +
      porosity * (-single(7.32561f) - single(0.049837f) * sand - single(0.003479f) * c2 -
                  single(0.000799f) * s2 +
                  porosity * (single(3.809479f) + single(0.001608f) * s2 + single(0.001602f) * c2));
  // The exponential is in cm; the factor 10 makes it mm.
  return 10 * std::exp(exponent);
}

// Exponent of the area-volume relation from the log ranges of volume and area.
double area_volume_exponent(double large_volume, double small_volume, double large_area,
                            double small_area) {
  // Here r is the volume range and q the area range, so the exponent is q / r. Volumes of 10000
  // and 40000 with areas of 2 and 4 give 0.301 / 0.602 = 0.5.
  const double r = std::log10(large_volume) - std::log10(small_volume);
  const double q = std::log10(large_area) - std::log10(small_area);
  // q divided by the single-precision 1.0e-4 when the volume range is tiny.
  return r > single(1.0e-4f) ? q / r : q * 999.999952502551;
}

// The surface area - volume relation area = coefficient x volume ^ exponent
// of a pond (principal and emergency spillway) or a wetland (normal and
// maximum level). When both area and volume grow from the lower to the upper
// point and the log slope is at most 0.9, it passes through both points;
// otherwise the exponent is 0.9 and it passes through the lower point, the
// level the impoundment is held at.
struct AreaVolumePoints {
  double small_volume, large_volume, small_area, large_area;
};
struct AreaVolumeFit {
  double exponent, coefficient;
};
AreaVolumeFit fit_area_volume(const AreaVolumePoints& p) {
  // Both ranges must grow, otherwise the slope would be zero, negative or undefined.
  if (p.small_area < p.large_area && p.large_volume - p.small_volume > 0) {
    const double x =
        area_volume_exponent(p.large_volume, p.small_volume, p.large_area, p.small_area);
    // The upper point fixes the coefficient, and the slope then carries the curve through the
    // lower one. With 40000 m3 at 4 ha and exponent 0.5 it is 4 / 200 = 0.02, and 10000 m3 gives
    // back 2 ha. A NaN slope fails this test and falls through to the fixed exponent.
    if (x <= 0.9) return {x, p.large_area / std::pow(p.large_volume, x)};
  }
  // Without a lower volume the division below would be by zero, so the area is then 0 at any
  // volume.
  if (p.small_volume <= 0) return {0.9, 0};
  return {0.9, p.small_area / std::pow(p.small_volume, 0.9)};
}

// Concentrations of a pond or wetland as read (mg/l) turned into t/m3; the
// whole initial sediment is counted as silt.
struct ImpoundmentSediment {
  // The members are references into the state tables, so the conversion writes straight to them.
  // All have the same type, so the compiler cannot notice a wrong order in the brace lists of the
  // callers; keep it as declared here.
  double& concentration;
  double& normal_concentration;
  double& sand;
  double& silt;
  double& clay;
  double& small_aggregate;
  double& large_aggregate;
};

void convert_impoundment_sediment(const ImpoundmentSediment& sed) {
  const double read_mg_l = sed.concentration;
  // One mg/l is one g/m3, so 4000 mg/l becomes 0.004 t/m3.
  sed.concentration = read_mg_l * 1.0e-6;
  sed.sand = 0;
  sed.silt = read_mg_l * 1.0e-6 * 1.0e-6;
  sed.clay = 0;
  sed.small_aggregate = 0;
  sed.large_aggregate = 0;
  // Converted in place, so a second call on the same HRU would scale it again.
  sed.normal_concentration *= 1.0e-6;
}

// Pond of HRU j; returns the HRU's share of the watershed draining to it.
double init_pond(ModelState& s, std::int32_t j) {
  auto& h = s.hru_state;
  // An HRU without a pond contributes no area to the pond budget.
  if (h.pond_fraction(j) == 0) {
    h.pond_volume_m3(j) = 0;
    return 0;
  }
  double emergency = h.pond_emergency_volume_m3(j);
  double principal = h.pond_principal_volume_m3(j);
  double principal_area = h.pond_principal_surface_area_ha(j);
  double emergency_area = h.pond_emergency_surface_area_ha(j);
  double volume = h.pond_volume_m3(j);
  double share = 0;
  // With neither volume given there is nothing to derive the other from, so the pond is switched
  // off and its share stays 0.
  if (emergency + principal <= 0) {
    h.pond_fraction(j) = 0;
  } else {
    // At least one volume is positive here, so each missing one can be filled from the other, and
    // then the areas from the volumes. A principal volume of 10 alone gives emergency 11.1,
    // principal area 0.8 and emergency area 1.2. The 0.08 applies to volumes in 1e4 m3, so this
    // must precede the conversion to m3.
    if (emergency <= 0) emergency = single(1.11f) * principal;
    if (principal <= 0) principal = single(0.9f) * emergency;
    if (principal_area <= 0) principal_area = single(0.08f) * principal;
    if (emergency_area <= 0) emergency_area = 1.5 * principal_area;

    convert_impoundment_sediment(
        {h.pond_sediment_concentration(j), h.pond_normal_sediment_concentration(j),
         h.pond_sand_concentration(j), h.pond_silt_concentration(j), h.pond_clay_concentration(j),
         h.pond_small_aggregate_concentration(j), h.pond_large_aggregate_concentration(j)});

    // The starting volume is capped at a tenth of the way from principal to emergency level, then
    // turned into m3. With levels of 10 and 20, a given volume of 15 becomes 11, or 110000 m3.
    volume = std::min(principal + 0.1 * (emergency - principal), volume) * 1.0e4;
    s.watershed_sums.initial_pond_volume += volume;
    // Needs the concentration already converted to t/m3, so that the product is in tonnes.
    s.watershed_sums.initial_pond_sediment += h.pond_sediment_concentration(j) * volume;
    share = h.pond_fraction(j) * h.watershed_fraction(j);
    emergency *= 1.0e4;
    principal *= 1.0e4;

    // Fitted to the whole pond in m3 and ha, before the values are scaled to the HRU below.
    const AreaVolumeFit fit = fit_area_volume({.small_volume = principal,
                                               .large_volume = emergency,
                                               .small_area = principal_area,
                                               .large_area = emergency_area});
    h.pond_area_exp(j) = fit.exponent;
    h.pond_area_coef(j) = fit.coefficient;
  }
  // The inputs describe the pond of the whole subbasin and each HRU keeps its part: 40000 m3 with
  // a fraction of 0.25 is stored as 10000 m3.
  const double f = h.subbasin_fraction(j);
  h.pond_principal_surface_area_ha(j) = principal_area * f;
  h.pond_emergency_surface_area_ha(j) = emergency_area * f;
  h.pond_principal_volume_m3(j) = principal * f;
  h.pond_emergency_volume_m3(j) = emergency * f;
  h.pond_volume_m3(j) = volume * f;
  return share;
}

// Follows the same steps as init_pond, with normal and maximum level in place of principal and
// emergency, but adds nothing to the watershed sums and returns no share.
void init_wetland(ModelState& s, std::int32_t j) {
  auto& h = s.hru_state;
  if (h.wetland_fraction(j) == 0) {
    h.wetland_volume_m3(j) = 0;
    return;
  }
  double max_volume = h.wetland_max_volume_m3(j);
  double normal_volume = h.wetland_normal_volume_m3(j);
  double normal_area = h.wetland_normal_surface_area_ha(j);
  double max_area = h.wetland_max_surface_area_ha(j);
  double volume = h.wetland_volume_m3(j);
  if (max_volume + normal_volume <= 0) {
    h.wetland_fraction(j) = 0;
  } else {
    // As for ponds, the missing volume comes from the given one and the areas from the volumes,
    // all while volumes are still in 1e4 m3.
    if (max_volume <= 0) max_volume = single(1.11f) * normal_volume;
    if (normal_volume <= 0) normal_volume = single(0.9f) * max_volume;
    if (normal_area <= 0) normal_area = single(0.08f) * normal_volume;
    if (max_area <= 0) max_area = 1.5 * normal_area;

    convert_impoundment_sediment(
        {h.wetland_sediment_concentration(j), h.wetland_normal_sediment_concentration(j),
         h.wetland_sand_concentration(j), h.wetland_silt_concentration(j),
         h.wetland_clay_concentration(j), h.wetland_small_aggregate_concentration(j),
         h.wetland_large_aggregate_concentration(j)});

    // Unlike a pond, a wetland with no starting volume begins at its normal level, and the cap is
    // the full maximum volume. Normal 9, maximum 10 and volume 0 start at 90000 m3; a given volume
    // of 12 starts at 100000 m3.
    volume = std::min(max_volume, volume > 0 ? volume : normal_volume) * 1.0e4;
    max_volume *= 1.0e4;
    normal_volume *= 1.0e4;

    const AreaVolumeFit fit = fit_area_volume({.small_volume = normal_volume,
                                               .large_volume = max_volume,
                                               .small_area = normal_area,
                                               .large_area = max_area});
    h.wetland_area_exp(j) = fit.exponent;
    h.wetland_area_coef(j) = fit.coefficient;
  }
  // Scales the subbasin's wetland to this HRU; the fitted exponent and coefficient stay those of
  // the whole wetland.
  const double f = h.subbasin_fraction(j);
  h.wetland_normal_surface_area_ha(j) = normal_area * f;
  h.wetland_max_surface_area_ha(j) = max_area * f;
  h.wetland_normal_volume_m3(j) = normal_volume * f;
  h.wetland_max_volume_m3(j) = max_volume * f;
  h.wetland_volume_m3(j) = volume * f;
}

}  // namespace

void init_hru_parameters(ModelState& s) {
  // The HRU number is taken from simulation_clock.day, so the caller must set it before each call.
  const std::int32_t j = s.simulation_clock.day;
  require_positive_layer_thickness(s, j);
  auto& layer = s.hru_layer_state;
  auto& h = s.hru_state;
  const std::int32_t n = h.layer_count(j);
  // Layer 1 and layer n are indexed below without further checks, so an empty profile has to be
  // refused here.
  if (n < 1) {
    s.input_sources.refuse(layer_depth_source, j,
                           "HRU " + std::to_string(j) + " has no soil layers");
  }

  for (std::int32_t k = 1; k <= n; ++k) {
    // Layer depths are measured from the surface to the layer bottom: 100, 300 and 1000 mm give
    // thicknesses of 100, 200 and 700 mm.
    layer.thickness_mm(k, j) =
        k == 1 ? layer.depth_mm(1, j) : layer.depth_mm(k, j) - layer.depth_mm(k - 1, j);
  }

  const auto layers = static_cast<std::size_t>(n);
  // The spans rely on the layers of one HRU lying next to each other in the table.
  const std::span<const double> depth(&layer.depth_mm(1, j), layers);
  const std::span<const double> thickness(&layer.thickness_mm(1, j), layers);
  set_soil_temperature_node_weights(s.hru_soil_temperature_node, s.soil_heat_grid, j, depth,
                                    thickness);

  const double rock_factor = rock_fragment_factor(layer.rock_pct(1, j));
  // From here on the field holds the factor and no longer the percentage, so nothing later may
  // read it as a percentage and this function must not run twice for an HRU.
  layer.rock_pct(1, j) = rock_factor;
  h.musle_factor(j) = musle_factor(h.USLE_K(j), h.USLE_P(j), h.USLE_LS(j), rock_factor);

  double sol_sw = 0;
  double saturation = 0;
  double available = 0;
  double wilting = 0;
  double pore_volume = 0;
  // Retention comes first because the storage step takes it as input. The porosity stored here is
  // also needed after the loop, for WTAB_SOL and the wetting-front suction.
  for (std::int32_t k = 1; k <= n; ++k) {
    const LayerRetention ret = layer_water_retention(
        layer.bulk_density(k, j), layer.available_water_capacity(k, j), layer.clay_pct(k, j));
    layer.porosity(k, j) = ret.porosity;
    layer.wilting_point_fraction(k, j) = ret.wilting_point_fraction;
    layer.field_capacity_fraction(k, j) = ret.field_capacity_fraction;
    layer.drainable_porosity_factor(k, j) = ret.drainable_porosity_factor;

    const LayerStorage st = layer_water_storage(ret, layer.thickness_mm(k, j), layer.depth_mm(k, j),
                                                layer.ksat_mm_h(k, j), h.crack_volume_potential(j),
                                                h.initial_soil_water_fraction(j));
    layer.pore_volume_mm(k, j) = st.pore_volume_mm;
    layer.sol_ul(k, j) = st.sol_ul;
    layer.sol_fc(k, j) = st.sol_fc;
    layer.sol_st(k, j) = st.sol_st;
    layer.initial_soil_water_mm(k, j) = st.sol_st;
    layer.percolation_travel_time_h(k, j) = st.percolation_travel_time_h;
    layer.wilting_point_mm(k, j) = st.wilting_point_mm;
    layer.max_crack_volume_mm(k, j) = st.max_crack_volume_mm;
    layer.crack_volume_mm(k, j) = st.crack_volume_mm;
    sol_sw += st.sol_st;
    saturation += st.sol_ul;
    available += st.sol_fc;
    wilting += st.wilting_point_mm;
    pore_volume += st.pore_volume_mm;
  }

  // Uses the sand percentage as read; it must stay ahead of the sub-daily branch below, which
  // replaces that value.
  const SedimentClassFractions sed =
      sediment_class_fractions(layer.sand_pct(1, j), layer.silt_pct(1, j), layer.clay_pct(1, j));
  h.sed_frac_sand(j) = sed.sand;
  h.sed_frac_silt(j) = sed.silt;
  h.sed_frac_clay(j) = sed.clay;
  h.sed_frac_small_agg(j) = sed.small_aggregate;
  h.sed_frac_large_agg(j) = sed.large_aggregate;

  h.sol_sw(j) = sol_sw;
  h.profile_saturation_mm(j) = saturation;
  h.ProfileAWC(j) = available;
  h.profile_wilting_point_mm(j) = wilting;
  h.previous_sol_sw_mm(j) = sol_sw;
  // Dividing by the porosity of the lowest layer turns a depth of water into the depth of soil
  // that holds it: 500 mm at porosity 0.5 takes up 1000 mm, so 2500 becomes 1500.
  h.WTAB_SOL(j) = h.impervious_layer_depth_mm(j) - h.SA_ST(j) / layer.porosity(n, j);
  const double bottom = layer.depth_mm(n, j);
  h.profile_porosity(j) = pore_volume / bottom;
  // Equals 2.65 times one minus the profile porosity: a porosity of 0.4 gives 1.59.
  h.profile_bulk_density(j) = single(2.65f) - single(2.65f) * pore_volume / bottom;

  h.drain_layer(j) = drain_layer(&layer.depth_mm(1, j), n, h.drain_depth_mm(j), h.drain_layer(j));

  if (s.basin_parameters.rainfall_runoff_routing_option >= 1) {
    // Makes the three percentages of the top layer sum to 100 before the suction is computed from
    // them.
    const double sand = 100 - (layer.silt_pct(1, j) + layer.clay_pct(1, j));
    layer.sand_pct(1, j) = sand;
    h.wetting_front_suction_mm(j) =
        wetting_front_suction_mm(sand, layer.clay_pct(1, j), layer.porosity(1, j));
  }
  // Each HRU's impervious surface starts with the full initial abstraction.
  h.impervious_abstraction_mm(j) = s.basin_parameters.impervious_abstraction;

  // Area share that turns the HRU's depths into watershed means. The sums grow with each call, and
  // the water balance at the end of the run starts from them.
  const double share = h.area_km2(j) / s.watershed_constants.area_km2;
  s.watershed_sums.initial_soil_water += h.sol_sw(j) * share;
  s.watershed_sums.initial_snow_water += h.SNO(j) * share;

  set_curve_number_parameters(s, h.CN2(j), j);
}

// Loops over the HRUs itself, unlike init_hru_parameters, because the budget areas need the pond
// shares of all of them.
void init_hru_ponds_and_wetlands(ModelState& s) {
  auto& h = s.hru_state;
  const double settling_coef = s.basin_parameters.reservoir_settling_coef;
  double pond_share = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const auto& layer = s.hru_layer_state;
    // The sand term is rounded to single precision before it is used; dropping the cast would
    // change the last digits of the factor.
    const double a = static_cast<float>(single(0.057f) * layer.sand_pct(1, j));
    // A settling coefficient of 0 gives 1, and a larger one brings the factor closer to 0. With
    // sand 20, silt 50, clay 30 and coefficient 0.1 the inner exponential is 13.7 and the factor
    // 0.25.
    h.impoundment_sediment_settling_factor(j) =
        std::exp(-settling_coef * std::exp(a + single(0.0271f) * layer.silt_pct(1, j) +
                                           single(0.0041f) * layer.clay_pct(1, j)));
    pond_share += init_pond(s, j);
    init_wetland(s, j);
  }
  auto& sums = s.watershed_sums;
  // Shares totalling 0.05 of a 2000 ha watershed give 100 ha. Without ponds the area is 0 and the
  // pond budget at the end of the run is skipped.
  sums.pond_budget_area_ha = pond_share * s.watershed_constants.area_ha;
  // Stays 0 when no reservoir files were read, which makes the reservoir budget return early.
  sums.reservoir_budget_area_ha = sums.reservoir_files_read * s.watershed_constants.area_ha;
}

}  // namespace velk
