/*
 * Computes a day's potential evapotranspiration for one HRU by the method chosen: 0, 1 and 2 use
 * formulas, 3 takes a value read from file. Method 1 also derives the plants' maximum
 * transpiration, capped at the potential. The calculation works on plain inputs and results;
 * compute_potential_evapotranspiration gathers them from the model state and stores what comes
 * back. Temperature and canopy terms are remembered per thread, so each remembered function must
 * depend on its key alone.
 */
#include "hydro/potential_evapotranspiration.h"

#include <algorithm>
#include <cmath>

#include "core/double_memo.h"
#include "core/single.h"
#include "model/state/model_state.h"
#include "weather/generated_weather.h"

namespace velk {

namespace {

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

double maximum_transpiration_penman_monteith(const PetInputs& in, const PetTerms& t) {
  if (in.growing_flag <= 0) return 0;
  // The canopy's roughness terms depend on its height alone, which stays the
  // same for days on end: they are kept by the height's bits.
  const double h = in.canopy_height_m;
  // Height in centimetres: a canopy of 2 m gives 300, and one of 1 m or less gives 170.
  const double z = h > 1 ? 100 * h + 100 : 170;
  thread_local DoubleMemo wind_factor_kept;
  const double wind_factor =
      wind_factor_kept(z, [](double v) { return std::pow(v * 0.001, single(0.2f)); });
  thread_local DoubleMemo roughness_kept;
  // The key is the height alone although z is captured too; this works because z follows from the
  // height.
  const double roughness = roughness_kept(h, [z](double height) {
    double c = 100 * height;
    double z_om = 0;
    // A height of 0 would make z_om 0 and the divisions below impossible, so very low canopies get
    // fixed values.
    if (height < single(0.01f)) {
      z_om = single(0.123f);
      c = 1;
    } else if (c <= 200) {
      z_om = single(0.123f) * c;
    } else {
      z_om = single(0.058f) * std::pow(c, single(1.19f));
    }
    const double z_ov = single(0.1f) * z_om;
    const double d = single(0.667f) * c;
    return std::log((z - d) / z_om) * std::log((z - d) / z_ov);
  });
  // Needs a wind speed above 0, which the caller ensures by its lower limit of 0.01.
  const double r_p = roughness / (single(0.1681f) * t.wind_m_s * wind_factor);
  // Conductance falls as the air gets drier, down to a tenth. With a deficit of 3 kPa and a slope
  // of 0.1 the factor is 1 - 2 * 0.1 = 0.8.
  double g = t.vpd_kpa <= 1 ? 1 : std::max(0.1, 1 - (t.vpd_kpa - 1) * in.vpd_conductance_slope);
  g *= in.max_stomatal_conductance;
  // g is a divisor below. The negated test also returns 0 for a NaN, and land without a plant,
  // whose conductance is passed as 0, ends here.
  if (!(g > single(1e-6f))) return 0;
  const double r_net = (1 - in.albedo) * in.solar_mj_m2 + t.longwave_mj_m2;
  // The 0.005 added to half the leaf area index keeps the divisor above 0 when there are no
  // leaves.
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
  // The HRUs of a subbasin mostly share the day's temperature: the terms of
  // the temperature alone are kept by its bits.
  thread_local DoubleMemo saturation_kept;
  const double e_s = saturation_kept(temp, compute_saturation_vapour_pressure);
  const double e_a = in.relative_humidity * e_s;
  out.vpd_kpa = e_s - e_a;
  // For an unknown method only the vapour pressure deficit is filled in.
  if (in.method < 0 || in.method > 3) return out;

  PetTerms t;
  t.vpd_kpa = out.vpd_kpa;
  t.lambda = single(2.501f) - single(0.002361f) * temp;
  const double elev = in.elevation_m;
  const double pressure_kpa =
      single(101.3f) - single(0.01152f) * elev + single(5.44e-7f) * elev * elev;
  t.gamma = single(0.001013f) * pressure_kpa / (single(0.622f) * t.lambda);
  t.slope = 4098 * e_s / std::pow(temp + single(237.3f), 2);
  // Runs from 0.1 with no sun to 1 when the radiation equals its maximum. A maximum near 0 gives
  // 0, which avoids the division and removes the long-wave term.
  const double cloud = in.max_solar_mj_m2 < single(1e-4f)
                           ? 0
                           : single(0.9f) * in.solar_mj_m2 / in.max_solar_mj_m2 + single(0.1f);
  thread_local DoubleMemo fourth_power_kept;
  // Negative for a net loss, so it is added, not subtracted, in the net radiation.
  t.longwave_mj_m2 =
      -(single(0.34f) - single(0.139f) * std::sqrt(e_a)) * single(4.9e-9f) *
      fourth_power_kept(temp, [](double v) { return std::pow(v + single(273.15f), 4); }) * cloud;
  // Share of solar radiation absorbed: 0.77 without enough snow, about 0.2 with it. The
  // transpiration function uses the day's albedo instead.
  const double absorbed = in.snow_mm <= snow_albedo_depth_mm ? single(0.77f) : 1 - single(0.8f);
  const double r_net = absorbed * in.solar_mj_m2 + t.longwave_mj_m2;

  switch (in.method) {
    case 0:
      out.pet_mm =
          std::max(0.0, single(1.28f) * t.slope * r_net / ((t.slope + t.gamma) * t.lambda));
      break;
    case 1: {
      // The limit keeps the resistance below finite, and the limited speed is returned so that the
      // caller can store it.
      t.wind_m_s = std::max(in.wind_m_s, single(0.01f));
      out.wind_m_s = t.wind_m_s;
      const double r_a = 162.48567433246396 / t.wind_m_s;
      // At 330 ppm this is 1.4 - 0.4 = 1; more CO2 lowers the factor and so raises the stomatal
      // resistance.
      t.co2 = single(1.4f) - 0.0012121212301832256 * in.co2_ppm;
      t.rho_c = 1710 - single(6.85f) * temp;
      out.pet_mm = std::max(0.0, (t.slope * r_net + t.gamma * t.rho_c * t.vpd_kpa / r_a) /
                                     ((t.slope + t.gamma * (1 + 49 / (r_a * t.co2))) * t.lambda));
      // Must be set before the call, which caps its result at this value.
      t.pet_mm = out.pet_mm;
      out.max_transpiration_mm = maximum_transpiration_penman_monteith(in, t);
      break;
    }
    case 2:
      // Keeps the square root from a negative argument.
      if (in.tmax_c > in.tmin_c) {
        out.pet_mm =
            std::max(0.0, in.hargreaves_coef * in.max_solar_mj_m2 * 1.253000005086263 *
                              (temp + single(17.8f)) * std::sqrt(in.tmax_c - in.tmin_c) / t.lambda);
      }
      break;
    // Only method 3 gets here, since numbers outside 0 to 3 returned earlier.
    default:
      out.pet_mm = in.pet_from_file_mm;
      break;
  }
  return out;
}

void compute_potential_evapotranspiration(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const std::int32_t sub = h.subbasin(jj);
  const FromOne subbasin{sub};
  const std::int32_t cover = h.land_cover(jj);
  const FromOne plant{cover};
  // A land cover of 0 has no plant record, so the two plant values are passed as 0 without a
  // lookup.
  const PetResult result = potential_evapotranspiration({
      .method = s.basin_parameters.pet_method,
      .tmean_c = h.TMP_AV(jj),
      .tmax_c = h.TMP_MX(jj),
      .tmin_c = h.TMP_MN(jj),
      .solar_mj_m2 = h.SOLAR(jj),
      .max_solar_mj_m2 = h.max_solar_radiation_mj_m2(jj),
      .relative_humidity = h.relative_humidity(jj),
      .wind_m_s = h.wind_speed_m_s(jj),
      .elevation_m = s.subbasin_state.Elev(subbasin),
      .co2_ppm = s.subbasin_state.co2_ppm(subbasin),
      .hargreaves_coef = s.subbasin_state.hargreaves_coef(subbasin),
      .snow_mm = h.SNO(jj),
      .albedo = day.albedo,
      .lai = h.LAI(jj),
      .canopy_height_m = h.canopy_height_m(jj),
      .growing_flag = h.growing_flag(jj),
      .max_stomatal_conductance = cover > 0 ? s.plant_db_record.max_stomatal_conductance(plant) : 0,
      .vpd_conductance_slope = cover > 0 ? s.plant_db_record.vpd_conductance_slope(plant) : 0,
      .pet_from_file_mm = s.watershed_daily.pet_from_file,
  });
  day.vapour_pressure_deficit_kpa = result.vpd_kpa;
  // The deficit is stored for every method, but with an unknown one pet_mm keeps the value it had.
  if (s.basin_parameters.pet_method < 0 || s.basin_parameters.pet_method > 3) return;
  day.pet_mm = result.pet_mm;
  // The other methods do not work out these two results, so storing them would overwrite the HRU's
  // wind speed with an unset value.
  if (s.basin_parameters.pet_method == 1) {
    h.wind_speed_m_s(jj) = result.wind_m_s;
    day.max_plant_transpiration_mm = result.max_transpiration_mm;
  }
}

}  // namespace velk
