#include "land/evapotranspiration.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "land/snow.h"
#include "model/model_state.h"
#include "weather/generated_weather.h"

namespace velk {

namespace {

// Snow water (mm) above which the reference albedo is that of snow.
constexpr double snow_albedo_depth_mm = 0.5;
// Depth (mm) above which a layer's top no longer lets the soil evaporate.
constexpr double evaporating_depth_mm = 500;
constexpr std::int32_t band_slots = 10;

// Terms shared by the Penman-Monteith potential and plant transpiration.
struct PetTerms {
  double vpd_kpa = 0;
  double lambda = 0;          // latent heat, MJ/kg
  double gamma = 0;           // psychrometric constant, kPa/degC
  double slope = 0;           // of the saturation vapour pressure curve, kPa/degC
  double longwave_mj_m2 = 0;  // net long-wave radiation
  double wind_m_s = 0;
  double co2 = 1;    // CO2 factor of the stomatal resistance
  double rho_c = 0;  // air density times heat capacity
  double pet_mm = 0;
};

double soil_cover_factor(double soil_cover_kg_ha) {
  return std::exp(-single(5e-5f) * soil_cover_kg_ha - single(5e-6f));
}

double maximum_transpiration_penman_monteith(const PetInputs& in, const PetTerms& t) {
  if (in.growing_flag <= 0) return 0;
  const double h = in.canopy_height_m;
  const double z = h > 1 ? 100 * h + 100 : 170;
  const double wind_factor = std::pow(z * 0.001, single(0.2f));
  double c = 100 * h;
  double z_om = 0;
  if (h < single(0.01f)) {
    z_om = single(0.123f);
    c = 1;
  } else if (c <= 200) {
    z_om = single(0.123f) * c;
  } else {
    z_om = single(0.058f) * std::pow(c, single(1.19f));
  }
  const double z_ov = single(0.1f) * z_om;
  const double d = single(0.667f) * c;
  const double r_p = std::log((z - d) / z_om) * std::log((z - d) / z_ov) /
                     (single(0.1681f) * t.wind_m_s * wind_factor);
  double g = t.vpd_kpa <= 1 ? 1 : std::max(0.1, 1 - (t.vpd_kpa - 1) * in.vpd_conductance_slope);
  g *= in.max_stomatal_conductance;
  if (!(g > single(1e-6f))) return 0;
  const double r_net = (1 - in.albedo) * in.solar_mj_m2 + t.longwave_mj_m2;
  const double e_p = std::max(
      0.0,
      (t.slope * r_net + t.gamma * t.rho_c * t.vpd_kpa / r_p) /
          ((t.slope + t.gamma * (1 + 1 / (g * (0.5 * in.lai + single(0.005f)) * r_p * t.co2))) *
           t.lambda));
  return std::min(e_p, t.pet_mm);
}

}  // namespace

PetResult potential_evapotranspiration(const PetInputs& in) {
  PetResult out;
  const double temp = in.tmean_c;
  const double e_s = compute_saturation_vapour_pressure(temp);
  const double e_a = in.relative_humidity * e_s;
  out.vpd_kpa = e_s - e_a;
  if (in.method < 0 || in.method > 3) return out;

  PetTerms t;
  t.vpd_kpa = out.vpd_kpa;
  t.lambda = single(2.501f) - single(0.002361f) * temp;
  const double elev = in.elevation_m;
  const double pressure_kpa =
      single(101.3f) - single(0.01152f) * elev + single(5.44e-7f) * elev * elev;
  t.gamma = single(0.001013f) * pressure_kpa / (single(0.622f) * t.lambda);
  t.slope = 4098 * e_s / std::pow(temp + single(237.3f), 2);
  const double cloud = in.max_solar_mj_m2 < single(1e-4f)
                           ? 0
                           : single(0.9f) * in.solar_mj_m2 / in.max_solar_mj_m2 + single(0.1f);
  t.longwave_mj_m2 = -(single(0.34f) - single(0.139f) * std::sqrt(e_a)) * single(4.9e-9f) *
                     std::pow(temp + single(273.15f), 4) * cloud;
  const double absorbed = in.snow_mm <= snow_albedo_depth_mm ? single(0.77f) : 1 - single(0.8f);
  const double r_net = absorbed * in.solar_mj_m2 + t.longwave_mj_m2;

  switch (in.method) {
    case 0:
      out.pet_mm =
          std::max(0.0, single(1.28f) * t.slope * r_net / ((t.slope + t.gamma) * t.lambda));
      break;
    case 1: {
      t.wind_m_s = std::max(in.wind_m_s, single(0.01f));
      out.wind_m_s = t.wind_m_s;
      const double r_a = 162.48567433246396 / t.wind_m_s;
      t.co2 = single(1.4f) - 0.0012121212301832256 * in.co2_ppm;
      t.rho_c = 1710 - single(6.85f) * temp;
      out.pet_mm = std::max(0.0, (t.slope * r_net + t.gamma * t.rho_c * t.vpd_kpa / r_a) /
                                     ((t.slope + t.gamma * (1 + 49 / (r_a * t.co2))) * t.lambda));
      t.pet_mm = out.pet_mm;
      out.max_transpiration_mm = maximum_transpiration_penman_monteith(in, t);
      break;
    }
    case 2:
      if (in.tmax_c > in.tmin_c) {
        out.pet_mm =
            std::max(0.0, in.hargreaves_coef * in.max_solar_mj_m2 * 1.253000005086263 *
                              (temp + single(17.8f)) * std::sqrt(in.tmax_c - in.tmin_c) / t.lambda);
      }
      break;
    default:
      out.pet_mm = in.pet_from_file_mm;
      break;
  }
  return out;
}

SoilEvaporation evaporate_layer(SoilLayerWater& layer, const LayerEvaporationInputs& in) {
  const double z = layer.depth_mm;
  const double potential =
      in.soil_demand_mm * z / (z + std::exp(single(2.374f) - single(0.00713f) * z));
  double e = in.top_layer ? potential : potential - in.previous_potential_mm * in.esco;
  // A layer below field capacity gives less; one without field-capacity
  // water has nothing to scale by.
  if (layer.water_mm < layer.field_capacity_mm && layer.field_capacity_mm > 0) {
    e *= std::exp(2.5 * (layer.water_mm - layer.field_capacity_mm) / layer.field_capacity_mm);
  }
  e = std::min(e, single(0.8f) * layer.water_mm);
  e = std::max(e, 0.0);
  e = std::min(e, in.remaining_mm);
  const double before = layer.water_mm;
  layer.water_mm = e < before ? std::max(before - e, 1e-6) : 0;
  layer.evaporated_mm = e;
  return {.remaining_mm = in.remaining_mm - std::min(e, before), .potential_mm = potential};
}

void compute_water_surface_evaporation(ModelState& s, std::int32_t j) {
  hru_day& day = s.hru_day;
  day.albedo = single(0.08f);
  const float kelvin = static_cast<float>(s.hru_state.TMP_AV(j) + single(273.15f));
  const float slope = 5304.0f * std::exp(21.255f - 5304.0f / kelvin) / (kelvin * kelvin);
  const float radiation = static_cast<float>(s.hru_state.SOLAR(j) * 0.3770491722185298);
  const float pet = 1.28f * radiation * slope / (0.68f + slope);
  day.pet_mm = pet;
  day.et_mm = single(0.7f) * day.pet_mm;
}

void compute_daily_albedo(ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const double soil = h.Albedo(j);
  double albedo = soil;
  if (h.SNO(j) <= 0) {
    if (h.LAI(j) > 0)
      albedo = single(0.23f) + (soil - single(0.23f)) * soil_cover_factor(h.soil_cover_kg_ha(j));
  } else {
    const basin_parameters& b = s.basin_parameters;
    const double cover = snow_cover_fraction(h.SNO(j), b.snow_cover_full_depth,
                                             b.snow_cover_curve_c1, b.snow_cover_curve_c2);
    albedo = soil + (single(0.8f) - soil) * cover;
  }
  s.hru_day.albedo = albedo;
}

void compute_potential_evapotranspiration(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const std::int32_t sub = h.subbasin(j);
  const std::int32_t cover = h.land_cover(j);
  const PetResult result = potential_evapotranspiration({
      .method = s.basin_parameters.pet_method,
      .tmean_c = h.TMP_AV(j),
      .tmax_c = h.TMP_MX(j),
      .tmin_c = h.TMP_MN(j),
      .solar_mj_m2 = h.SOLAR(j),
      .max_solar_mj_m2 = h.max_solar_radiation_mj_m2(j),
      .relative_humidity = h.relative_humidity(j),
      .wind_m_s = h.wind_speed_m_s(j),
      .elevation_m = s.subbasin_state.Elev(sub),
      .co2_ppm = s.subbasin_state.co2_ppm(sub),
      .hargreaves_coef = s.subbasin_state.hargreaves_coef(sub),
      .snow_mm = h.SNO(j),
      .albedo = day.albedo,
      .lai = h.LAI(j),
      .canopy_height_m = h.canopy_height_m(j),
      .growing_flag = h.growing_flag(j),
      .max_stomatal_conductance = cover > 0 ? s.plant_db_record.max_stomatal_conductance(cover) : 0,
      .vpd_conductance_slope = cover > 0 ? s.plant_db_record.vpd_conductance_slope(cover) : 0,
      .pet_from_file_mm = s.watershed_daily.pet_from_file,
  });
  day.vapour_pressure_deficit_kpa = result.vpd_kpa;
  if (s.basin_parameters.pet_method < 0 || s.basin_parameters.pet_method > 3) return;
  day.pet_mm = result.pet_mm;
  if (s.basin_parameters.pet_method == 1) {
    h.wind_speed_m_s(j) = result.wind_m_s;
    day.max_plant_transpiration_mm = result.max_transpiration_mm;
  }
}

void compute_actual_evapotranspiration(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double pet = day.pet_mm;
  double& canopy = h.canopy_storage_mm(j);
  day.canopy_evap_mm = canopy;
  const double demand = pet - canopy;
  if (demand < 0) {
    canopy -= pet;
    day.canopy_evap_mm = pet;
    day.max_plant_transpiration_mm = 0;
    return;
  }
  canopy = 0;
  if (demand <= single(1e-6f)) return;

  double e_p = day.max_plant_transpiration_mm;
  if (s.basin_parameters.pet_method != 1) {
    e_p = std::max(0.0, h.LAI(j) > 3 ? demand : demand * h.LAI(j) / 3);
  }
  const double cover =
      h.SNO(j) >= snow_albedo_depth_mm ? 0.5 : soil_cover_factor(h.soil_cover_kg_ha(j));
  double e_s = cover * demand;
  e_s = std::max(0.0, std::min(e_s, e_s * demand / (e_p + single(1e-10f) + e_s)));
  if (e_s + e_p > demand) {
    e_s = e_s * demand / (e_s + e_p);
    e_p = e_p * demand / (e_s + e_p);
    if (e_s + e_p > demand) e_s = demand - single(1e-6f) - e_p;
  }
  day.max_plant_transpiration_mm = e_p;

  // Sublimation from the snow pack.
  const std::int32_t sub = h.subbasin(j);
  const elevation_band& band = s.elevation_band;
  if (!(band.area_fraction(1, sub) > 0)) {
    if (h.TMP_AV(j) > 0) {
      const double taken = std::min(e_s, h.SNO(j));
      h.SNO(j) -= taken;
      day.sublimation_mm += taken;
    }
  } else {
    hru_elevation_band& hb = s.hru_elevation_band;
    std::int32_t last = 0;
    double band_snow = 0;
    for (std::int32_t b = 1; b <= band_slots && band.area_fraction(b, sub) > 0; ++b) {
      last = b;
      if (hb.tmean_c(b, j) > 0) band_snow += band.area_fraction(b, sub) * hb.snow_mm(b, j);
    }
    const bool take_all = band_snow < e_s || band_snow <= single(0.01f);
    for (std::int32_t b = 1; b <= last; ++b) {
      if (!(hb.tmean_c(b, j) > 0)) continue;
      const double f = band.area_fraction(b, sub);
      const double taken = take_all ? hb.snow_mm(b, j) : hb.snow_mm(b, j) * e_s / band_snow;
      day.sublimation_mm += f * taken;
      hb.snow_mm(b, j) -= taken;
    }
    h.SNO(j) -= day.sublimation_mm;
  }
  const double soil_demand = e_s - day.sublimation_mm;

  // Soil evaporation by layer, the top layers first.
  hru_layer_state& l = s.hru_layer_state;
  const std::int32_t layers = h.layer_count(j);
  double remaining = soil_demand;
  double previous_potential = 0;
  for (std::int32_t layer = 1; layer <= layers; ++layer) {
    SoilLayerWater water{.depth_mm = l.depth_mm(layer, j),
                         .water_mm = l.sol_st(layer, j),
                         .field_capacity_mm = l.sol_fc(layer, j)};
    const double top_depth = layer == 1 ? water.depth_mm : l.depth_mm(layer - 1, j);
    if (top_depth < evaporating_depth_mm) {
      const SoilEvaporation step =
          evaporate_layer(water, {.soil_demand_mm = soil_demand,
                                  .remaining_mm = remaining,
                                  .previous_potential_mm = previous_potential,
                                  .top_layer = layer == 1,
                                  .esco = h.ESCO(j)});
      l.sol_st(layer, j) = water.water_mm;
      remaining = step.remaining_mm;
      previous_potential = step.potential_mm;
    }
    if (layer == 2) {
      double& no3_2 = l.sol_no3(2, j);
      const double moved = std::min(
          no3_2, water.evaporated_mm * single(0.1f) * no3_2 / (l.sol_st(2, j) + single(1e-6f)));
      no3_2 -= moved;
      l.sol_no3(1, j) += moved;
      s.watershed_sums.no3_evap_layer_2_to_1 += moved * h.watershed_fraction(j);
    }
  }
  double profile = 0;
  for (std::int32_t layer = 1; layer <= layers; ++layer) profile += l.sol_st(layer, j);
  h.sol_sw(j) = profile;
  day.soil_et_mm = std::max(0.0, e_s - remaining);
}

}  // namespace velk
