/*
 * Estimates the sediment an HRU loses, by the day and by sub-daily step. For the day, a sampled
 * half-hour rain fraction sets the erosivity index, ground cover and plant set the cover factor,
 * and the MUSLE step combines these with runoff and peak flow; it reads what the other two left in
 * the state, so it runs after them. For the steps, values fixed for the day are prepared once, and
 * each step then adds raindrop splash to detachment by flow. Both paths use the same cover-factor
 * formula.
 */
#include "soil/soil_erosion.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

double halfhour_fraction_upper_bound(double p) {
  // Quotient and exponential are taken in single precision. The bound falls as rain grows: about
  // 0.993 for 25 mm and 0.632 for 125 mm.
  const float quotient = static_cast<float>(-125 / p);
  return static_cast<double>(1.0f - std::exp(quotient));
}

// For 25 mm with r = 0.3 the logarithm's argument is 35.7, the bracket about 22.05 and the index
// about 13.8. r must stay below 1, where ln(1 - r) is still finite.
double rainfall_erosivity_index(double p, double r) {
  const double ei =
      0.001 * p * p * (single(8.9f) * std::log10(-4 * p * std::log(1 - r)) + 8.234730498762133);
  return ei < single(1e-4f) ? 0 : ei;
}

namespace {

// The body of usle_cover_factor, built into the day's cover factor of an HRU
// so that its inputs need not be laid out in memory for a call.
[[gnu::always_inline]] inline double usle_cover_factor_kernel(const CoverInputs& in) {
  const double r = in.soil_cover_kg_ha;
  if (in.method != 0) {
    const double residue = std::exp(-in.residue_cover_coef * r);
    const double canopy = static_cast<double>(
        static_cast<float>(in.lai / (in.lai + std::exp(single(1.748f) - single(1.748f) * in.lai))));
    const double height = std::exp(-single(0.01f) * in.canopy_height_m);
    // The floor keeps the factor above 0 under very heavy residue.
    return std::max((1 - canopy * height) * residue, 1e-10);
  }
  if (in.has_land_cover) {
    const double m = in.ln_min_usle_c;
    // Without cover this gives exp(-0.2231), about 0.8; as cover grows the inner exponential fades
    // and the factor approaches exp(m), the plant's minimum.
    return std::exp((-single(0.2231f) - m) * std::exp(-single(0.00115f) * r) + m);
  }
  if (r > single(1e-4f)) return std::exp(-single(0.2231f) * std::exp(-single(0.00115f) * r));
  return single(0.8f);
}

}  // namespace

double usle_cover_factor(const CoverInputs& in) {
  return usle_cover_factor_kernel(in);
}

double musle_sediment_yield(const MusleInputs& in) {
  const double f = in.musle_factor * in.usle_c_factor;
  double y = f * std::pow(in.runoff_mm * 1000 * in.peak_runoff_cms * in.area_km2, single(0.56f));
  if (in.apply_tconc_factor) y *= in.tconc_factor;
  if (y < 0) y = 0;
  // The lower cut applies only without snow. Snow damps the yield, to about 31 percent at 10 mm,
  // and above 100 mm it stops erosion altogether.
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
  // Returning here draws no random number and leaves both stored indices as they were.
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
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  const std::int32_t plant = h.land_cover(jj);
  // Plant numbers start at 1, so the plant table is read only when the HRU has a land cover.
  h.usle_c_factor(jj) = usle_cover_factor_kernel({
      .method = s.basin_parameters.c_factor_method,
      .residue_cover_coef = s.basin_parameters.residue_cover_coef,
      .soil_cover_kg_ha = h.soil_cover_kg_ha(jj),
      .lai = h.LAI(jj),
      .canopy_height_m = h.canopy_height_m(jj),
      .has_land_cover = plant >= 1,
      .ln_min_usle_c = plant >= 1 ? s.plant_db_record.ln_min_usle_c(plant) : 0,
  });
}

void compute_musle_sediment_yield(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  // The cover factor and the peak runoff rate must already be those of the day, since both are
  // read from the state.
  const double y = musle_sediment_yield({
      .musle_factor = h.musle_factor(jj),
      .usle_c_factor = h.usle_c_factor(jj),
      .runoff_mm = h.SURQ_GEN(jj),
      .peak_runoff_cms = s.hru_day.peak_runoff_rate,
      .area_km2 = h.area_km2(jj),
      .apply_tconc_factor = s.run_control.special_project_mode == 2,
      .tconc_factor = h.musle_tconc_factor(jj),
      .snow_mm = h.SNO(jj),
  });
  h.sediment_yield_t(jj) = y;
  h.sediment_yield_sand_t(jj) = h.sed_frac_sand(jj) * y;
  h.sediment_yield_silt_t(jj) = h.sed_frac_silt(jj) * y;
  h.sediment_yield_clay_t(jj) = h.sed_frac_clay(jj) * y;
  h.sediment_yield_small_aggregate_t(jj) = h.sed_frac_small_agg(jj) * y;
  h.sediment_yield_large_aggregate_t(jj) = h.sed_frac_large_agg(jj) * y;
  // This separate USLE estimate uses the rain erosivity index in place of runoff and is not
  // limited by snow.
  s.hru_day.usle_t_ha =
      s.hru_day.usle_erosion_index * 0.10949152834146259 * h.musle_factor(jj) * h.usle_c_factor(jj);
}

// The tests overlap, so their order decides the class. Clay 30 and silt 35 leave sand 35 and stop
// at clay loam, 0.0017, although the later loam test would match too; clay 20 and silt 40 reach
// loam, 0.002.
double soil_detachability(double clay_pct, double silt_pct) {
  const double cl = clay_pct;
  const double si = silt_pct;
  const double sa = 100 - (si + cl);
  float d = 3.0f;  // loamy sand
  if (cl >= 40 && sa >= 20 && sa <= 45) {
    d = 2.0f;  // clay
  } else if (cl >= 27 && sa >= 20 && sa <= 45) {
    d = 1.7f;  // clay loam
  } else if (si <= 40 && sa <= 20) {
    d = 2.0f;  // clay
  } else if (si > 40 && cl >= 40) {
    d = 1.6f;  // silty clay
  } else if (cl >= 35 && sa >= 45) {
    d = 1.9f;  // sandy clay
  } else if (cl >= 27 && sa < 20) {
    d = 1.6f;  // silty clay loam
  } else if (cl <= 10 && si >= 80) {
    d = 1.2f;  // silt
  } else if (si >= 50) {
    d = 1.5f;  // silt loam
  } else if (cl >= 7 && sa <= 52 && si >= 28) {
    d = 2.0f;  // loam
  } else if (cl >= 20) {
    d = 2.1f;  // sandy clay loam
  } else if (cl >= 30 - (si + cl)) {
    d = 2.6f;  // sandy loam
  } else if (cl < 2 * sa - 170) {
    d = 1.9f;  // sand
  }
  return single(0.001f) * static_cast<double>(d);
}

SubdailyErosionDay subdaily_erosion_day(const SubdailyErosionDayInputs& in) {
  SubdailyErosionDay day;
  const double step_min = in.step_minutes;
  // The fixed 24000 stands for a whole day: 16.667 x 1440 minutes gives nearly the same, and a
  // step of 60 minutes gives about 1000.
  day.step_factor_area = (in.subdaily_run ? single(16.667f) * step_min : 24000) * in.area_km2;
  day.canopy_fraction = std::min(1.0, in.lai);
  // A step length of 0 gives no rain intensity.
  if (step_min > 0) {
    day.per_step_minute = 1 / step_min;
    day.per_step_second = 1 / static_cast<double>(static_cast<float>(step_min * 60));
  }
  // Method 0 selects the exponential form whatever the basin setting, so leaf area and the residue
  // coefficient need not be passed.
  day.cover_factor = usle_cover_factor({.method = 0,
                                        .soil_cover_kg_ha = in.soil_cover_kg_ha,
                                        .has_land_cover = in.has_land_cover,
                                        .ln_min_usle_c = in.ln_min_usle_c});
  day.pervious_fraction = in.is_urban ? 1 - in.impervious_fraction : 1;
  return day;
}

// Splash and flow are worked out apart because they depend on different things: splash on rain
// energy under and beside the canopy, flow on runoff and slope.
double subdaily_step_sediment(const SubdailyErosionParams& p, const SubdailyErosionDay& day,
                              double precip_mm, double runoff_mm) {
  const double intensity = precip_mm * 60 * day.per_step_minute;
  const double damping = std::pow(intensity, single(0.182f));
  double energy = 0;
  // Skipping the logarithm at zero intensity leaves the energy at 0, so a step without rain has no
  // splash.
  if (intensity > 0) {
    const double direct = std::max(0.0, single(8.95f) + single(8.44f) * std::log10(intensity));
    // Drip from the canopy has energy only above a height of about 0.28 m, where 15.8 sqrt(h / 2)
    // passes 5.87.
    const double drip =
        std::max(0.0, single(15.8f) * std::sqrt(0.5 * p.canopy_height_m) - single(5.87f));
    const double rate = precip_mm * day.per_step_second;
    energy = rate * day.canopy_fraction * drip + (rate - rate * day.canopy_fraction) * direct;
  }
  const double q = runoff_mm;
  double raindrop = 0;
  // Splash needs some runoff to carry it, but water deeper than the intensity-dependent limit
  // shields the soil and ends it. At zero intensity the limit is 0, so the test fails.
  if (q > single(0.001f) && q < 0.5639999806880951 * damping) {
    raindrop = energy * p.detachability * std::exp(-0.001 * p.splash_coef * q) * p.area_km2 *
               day.pervious_fraction;
  }
  // With no runoff (or no slope) a negative exponent would give an unbounded
  // term: no flow shear, no flow detachment.
  const double shear = q * 9.807 * p.slope;
  const double flow_term =
      shear <= 0 && p.flow_exponent < 0 ? 0.0 : std::pow(shear, p.flow_exponent);
  const double flow = flow_term * p.rill_multiplier * p.usle_k * p.cover_scaling * single(11.02f) *
                      day.cover_factor * day.step_factor_area * day.pervious_fraction;
  const double y = (raindrop + flow) * p.subbasin_factor;
  return y >= single(1e-10f) ? y : 0;
}

// The result of each step goes to the HRU's sub-daily sediment table, where the subsurface flow
// loads are added later.
void compute_subdaily_soil_erosion(ModelState& s, std::int32_t j) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n < 1) return;
  const hru_state& h = s.hru_state;
  const hru_layer_state& layers = s.hru_layer_state;
  const basin_parameters& bp = s.basin_parameters;
  const std::int32_t plant = h.land_cover(j);
  const std::int32_t urban = h.urban_type(j);
  const SubdailyErosionDay day = subdaily_erosion_day({
      .subdaily_run = bp.rainfall_runoff_routing_option > 0,
      .step_minutes = static_cast<double>(s.run_control.time_step_minutes),
      .area_km2 = h.area_km2(j),
      .lai = h.LAI(j),
      .soil_cover_kg_ha = h.soil_cover_kg_ha(j),
      .has_land_cover = plant >= 1,
      .ln_min_usle_c = plant >= 1 ? s.plant_db_record.ln_min_usle_c(plant) : 0,
      .is_urban = urban >= 1,
      .impervious_fraction = urban >= 1 ? s.urban_db_record.impervious_fraction(urban) : 0,
  });
  const SubdailyErosionParams params{
      .detachability = soil_detachability(layers.clay_pct(1, j), layers.silt_pct(1, j)),
      .area_km2 = h.area_km2(j),
      .canopy_height_m = h.canopy_height_m(j),
      .slope = h.Slope(j),
      .usle_k = h.USLE_K(j),
      .subbasin_factor = s.subbasin_state.subdaily_erosion_factor(s.current_command.inum1),
      .splash_coef = bp.splash_erosion_coef,
      .rill_multiplier = bp.rill_erodibility_multiplier,
      .flow_exponent = bp.overland_erosion_exponent,
      .cover_scaling = bp.cover_factor_scaling,
  };
  // This table has no HRU index, so it has to hold the current HRU's runoff when the loop runs.
  const Table<double, 1>& runoff = s.hru_work.surface_runoff_by_step_mm;
  for (std::int32_t k = 1; k <= n; ++k) {
    s.hru_substep.sediment_t(j, k) =
        subdaily_step_sediment(params, day, s.hru_substep.precip_mm(j, k), runoff(k));
  }
}

}  // namespace velk
