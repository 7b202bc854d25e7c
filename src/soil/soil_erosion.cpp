#include "soil/soil_erosion.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "core/single.h"
#include "model/model_state.h"

namespace velk {

double halfhour_fraction_upper_bound(double p) {
  const float quotient = static_cast<float>(-125 / p);
  return static_cast<double>(1.0f - std::exp(quotient));
}

double rainfall_erosivity_index(double p, double r) {
  const double ei =
      0.001 * p * p * (single(8.9f) * std::log10(-4 * p * std::log(1 - r)) + 8.234730498762133);
  return ei < single(1e-4f) ? 0 : ei;
}

double usle_cover_factor(const CoverInputs& in) {
  const double r = in.soil_cover_kg_ha;
  if (in.method != 0) {
    const double residue = std::exp(-in.residue_cover_coef * r);
    const double canopy = static_cast<double>(
        static_cast<float>(in.lai / (in.lai + std::exp(single(1.748f) - single(1.748f) * in.lai))));
    const double height = std::exp(-single(0.01f) * in.canopy_height_m);
    return std::max((1 - canopy * height) * residue, 1e-10);
  }
  if (in.has_land_cover) {
    const double m = in.ln_min_usle_c;
    return std::exp((-single(0.2231f) - m) * std::exp(-single(0.00115f) * r) + m);
  }
  if (r > single(1e-4f)) return std::exp(-single(0.2231f) * std::exp(-single(0.00115f) * r));
  return single(0.8f);
}

double musle_sediment_yield(const MusleInputs& in) {
  const double f = in.musle_factor * in.usle_c_factor;
  double y = f * std::pow(in.runoff_mm * 1000 * in.peak_runoff_cms * in.area_km2, single(0.56f));
  if (in.apply_tconc_factor) y *= in.tconc_factor;
  if (y < 0) y = 0;
  if (in.snow_mm <= 0) {
    if (y < single(1e-6f)) y = 0;
  } else if (in.snow_mm > 100) {
    y = 0;
  } else {
    y *= std::exp(-0.11811023799431025 * in.snow_mm);
  }
  return y;
}

void compute_rainfall_erosivity_index(ModelState& s, std::int32_t j) {
  const double p = s.hru_day.effective_precip_mm;
  if (p <= single(1e-4f)) return;
  hru_state& h = s.hru_state;
  const double mode =
      s.subbasin_month.halfhour_rain_fraction(s.simulation_clock.month, h.subbasin(j));
  std::int32_t& seed =
      h.random_seeds(s.run_control.seed_stream_order(seed_role::half_hour_intensity), j);
  const double r = sample_triangular_distribution(single(0.02083f), mode,
                                                  halfhour_fraction_upper_bound(p), seed);
  const double ei = rainfall_erosivity_index(p, r);
  s.hru_day.usle_erosion_index = ei;
  h.usle_erosion_index(j) = ei;
}

void compute_usle_cover_factor(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t plant = h.land_cover(j);
  h.usle_c_factor(j) = usle_cover_factor({
      .method = s.basin_parameters.c_factor_method,
      .residue_cover_coef = s.basin_parameters.residue_cover_coef,
      .soil_cover_kg_ha = h.soil_cover_kg_ha(j),
      .lai = h.LAI(j),
      .canopy_height_m = h.canopy_height_m(j),
      .has_land_cover = plant >= 1,
      .ln_min_usle_c = plant >= 1 ? s.plant_db_record.ln_min_usle_c(plant) : 0,
  });
}

void compute_musle_sediment_yield(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double y = musle_sediment_yield({
      .musle_factor = h.musle_factor(j),
      .usle_c_factor = h.usle_c_factor(j),
      .runoff_mm = h.SURQ_GEN(j),
      .peak_runoff_cms = s.hru_day.peak_runoff_rate,
      .area_km2 = h.area_km2(j),
      .apply_tconc_factor = s.run_control.special_project_mode == 2,
      .tconc_factor = h.musle_tconc_factor(j),
      .snow_mm = h.SNO(j),
  });
  h.sediment_yield_t(j) = y;
  h.sediment_yield_sand_t(j) = h.sed_frac_sand(j) * y;
  h.sediment_yield_silt_t(j) = h.sed_frac_silt(j) * y;
  h.sediment_yield_clay_t(j) = h.sed_frac_clay(j) * y;
  h.sediment_yield_small_aggregate_t(j) = h.sed_frac_small_agg(j) * y;
  h.sediment_yield_large_aggregate_t(j) = h.sed_frac_large_agg(j) * y;
  s.hru_day.usle_t_ha =
      s.hru_day.usle_erosion_index * 0.10949152834146259 * h.musle_factor(j) * h.usle_c_factor(j);
}

void compute_subdaily_soil_erosion(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
