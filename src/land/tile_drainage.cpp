/*
 * Works out an HRU's tile flow of the day by two methods and stores it in hru_day.qtile_mm. The
 * two compute_tile_drainage functions gather inputs from the model state, while simple_tile_flow
 * and drain_spacing_tile_flow do the arithmetic on plain structs and touch no state. The
 * drain-equation path needs the water-table depth first, then the conductivity of the saturated
 * layers, the depression storage and the ponded depth, which together decide between a ponded and
 * a subsurface flux. Both paths read the day's water-table height, so it must be set beforehand.
 */
#include "land/tile_drainage.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Drops the digits a float cannot hold. Where it is applied is part of the numerical result:
// moving a call shifts the last digits and can tip a threshold test.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// The value of pi the drain equations use, and half of it.
constexpr double drain_pi = 3.142857074737549;
constexpr double drain_half_pi = 1.5714285373687744;
// 8 / pi of the equivalent-depth correction.
constexpr double eight_over_pi = 2.545454600625788;
// Unit factor of the Kirkham flux.
constexpr double kirkham_factor = 301.5928955078125;
// Unit factor of the Hooghoudt flux (mm/h to mm/day, times 4).
constexpr double hooghoudt_factor = 96;
// Largest Kirkham coefficient.
constexpr double kirkham_g_max = 12;
// Shallowest water-table depth at which ponded water drains by Hooghoudt, mm.
constexpr double kirkham_water_table_mm = 5;

// Effective lateral conductivity of the saturated part of the profile, or of
// the whole profile when little of it is saturated.
double effective_lateral_ksat(ModelState& s, std::int32_t j, double water_table_depth) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  std::int32_t layers = 0;
  // Ends at the last layer with a positive depth, so empty layers at the bottom of the profile
  // take no part.
  for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
    if (ly.depth_mm(l, j) > 0) layers = l;
  }
  if (layers == 0) return 0;
  float sum_ks = 0;
  float sum_s = 0;
  for (std::int32_t l = 1; l <= layers; ++l) {
    const double k = ly.ksat_mm_h(l, j) * h.lateral_k_multiplier(j);
    ly.tile_lateral_ksat(l, j) = k;
    const double bottom = ly.depth_mm(l, j);
    const double top = l > 1 ? to_single(ly.depth_mm(l - 1, j)) : 0.0;
    // For a layer from 300 to 800 mm, a water table at 500 mm saturates min(500, 300) = 300 mm,
    // and one at 200 mm the whole 500 mm. A negative depth, water above the surface, also gives
    // the full thickness.
    const double saturated = bottom < water_table_depth
                                 ? 0.0
                                 : to_single(std::min(bottom - top, bottom - water_table_depth));
    s.hru_work.saturated_thickness_by_layer_mm(l) = saturated;
    sum_ks = static_cast<float>(sum_ks + k * saturated);
    sum_s = static_cast<float>(sum_s + saturated);
  }
  if (sum_ks > 0.001f && sum_s > 0.001f) return static_cast<double>(sum_ks) / sum_s;
  // Falls back on a thickness-weighted mean over all counted layers, reading the conductivities
  // the loop above has just stored.
  float numerator = static_cast<float>(ly.tile_lateral_ksat(1, j) * ly.depth_mm(1, j));
  float denominator = static_cast<float>(ly.depth_mm(1, j) + single(0.001f));
  for (std::int32_t l = 2; l <= layers; ++l) {
    const double thickness = ly.depth_mm(l, j) - ly.depth_mm(l - 1, j);
    numerator = static_cast<float>(numerator + ly.tile_lateral_ksat(l, j) * thickness);
    denominator = static_cast<float>(denominator + thickness);
  }
  return denominator > 0 ? static_cast<double>(numerator) / denominator : 0;
}

}  // namespace

double simple_tile_flow(const SimpleTileInputs& in) {
  const double above_fc = in.soil_water_mm - in.field_capacity_mm;
  const double height = in.water_table_height_mm;
  // Written as negated comparisons so that a NaN also gives 0; the height test protects the
  // division below.
  if (!(above_fc > 0) || !(height > 0)) return 0;
  // With 30 mm above field capacity, a 600 mm water table and drains at 300 mm, 30 * 300 / 600 =
  // 15 mm can drain. A drain time of 24 h then releases 1 - exp(-1), or about 9.5 mm.
  const double above_drains = above_fc * to_single(height - in.drain_height_mm) / height;
  // A drain time of 0 drains all the water above the drains in a day.
  const double share = in.drain_time_h > 0 ? 1 - std::exp(-24 / in.drain_time_h) : 1.0;
  return std::min(share * above_drains, in.drainage_coefficient_mm);
}

double drain_spacing_tile_flow(const DrainSpacingInputs& in) {
  const double depth = in.impervious_depth_mm;
  const double spacing = in.drain_spacing_mm;
  const double radius = in.drain_radius_mm;
  if (!(depth > 0 && spacing > 0 && radius > 0)) return 0;
  const double w = in.water_table_depth_mm;
  const double drain_depth = in.drain_depth_mm;
  const double h = depth - drain_depth;
  double equivalent = h;
  // From a ratio of 0.3 up, the full height above the impervious layer is kept. Below it the
  // height is reduced: h = 1000, spacing 20000 and radius 20 mm give about 755 mm.
  if (!(h / spacing >= single(0.3f))) {
    equivalent = h / (1 + (h / spacing) *
                              (eight_over_pi * std::log(h / radius) + single(1.6f) * h / spacing -
                               single(3.55f) - 8 / (spacing * spacing)));
  }
  double g = 1;
  const double t1 = std::tan(drain_pi * (2 * h - radius) / (4 * depth));
  const double t2 = std::tan(drain_pi * radius / (4 * depth));
  // A tangent ratio below 1 would make the first logarithm negative, so g then stays 1.
  if (t2 != 0 && !(to_single(t1 / t2) < 1)) {
    const double ca = std::cos(drain_pi * (2 * h - radius) / (2 * depth));
    const double cb = std::cos(drain_pi * radius / (2 * depth));
    auto term = [&](double ch) {
      return std::log((ch + cb) * (ch - ca) / ((ch - cb) * (ch + ca)));
    };
    g = 2 * (std::log(t1 / t2) + term(std::cosh(drain_pi * spacing / depth)) +
             term(std::cosh(drain_half_pi * spacing / depth)));
  }
  // Takes the larger of the double and its single rounding, so the differences formed with it
  // below are zero or a tiny negative amount.
  const double equivalent_rounded = std::max(equivalent, to_single(equivalent));
  const double ponded = to_single(in.ponded_depth_mm);
  double q = 0;
  if (ponded > single(0.2f) * to_single(in.max_depression_storage_mm) &&
      w < kirkham_water_table_mm) {
    const double g_bounded = std::clamp(g, 1.0, kirkham_g_max);
    q = to_single((ponded + drain_depth + equivalent - equivalent_rounded) * in.lateral_ksat_mm_h *
                  kirkham_factor / (g_bounded * spacing));
    q = std::min(q, in.drainage_coefficient_mm);
  } else {
    // In effect drain depth minus water-table depth, the head over the drains. Drains at 1000 mm
    // and water at 600 mm give m = 400; with an equivalent depth of 755 mm, 10 mm/h and 20000 mm
    // spacing, q is about 1.83 mm.
    const double m = to_single((drain_depth + equivalent) - (w + equivalent_rounded));
    if (m >= -1) {
      q = to_single((2 * equivalent_rounded + m) * in.lateral_ksat_mm_h * hooghoudt_factor * m /
                    (spacing * spacing));
      q = std::min(q, in.drainage_coefficient_mm);
      if (q < 0 || m < 0) q = 0;
    }
  }
  // std::min lets a NaN in its first argument through, so a NaN is turned into 0 here.
  return std::isfinite(q) ? q : 0;
}

void compute_tile_drainage_simple(ModelState& s, std::int32_t j, float& drain_height_mm) {
  const hru_state& h = s.hru_state;
  s.hru_day.qtile_mm = simple_tile_flow({
      .soil_water_mm = h.sol_sw(j),
      .field_capacity_mm = h.ProfileAWC(j),
      .water_table_height_mm = s.hru_day.water_table_height_mm,
      .drain_height_mm = drain_height_mm,
      .drain_time_h = h.tile_drain_time_h(j),
      .drainage_coefficient_mm = s.basin_parameters.drainage_coefficient,
  });
}

void compute_tile_drainage_drain_equations(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  const double depth = h.impervious_layer_depth_mm(j);
  // The min keeps the depth from passing the impervious layer when the water-table height is
  // negative.
  const double w = std::min(to_single(depth - day.water_table_height_mm), to_single(depth));
  const double ksat = effective_lateral_ksat(s, j, w);
  double max_storage = 0;
  if (s.basin_parameters.dynamic_depression_storage == 1) {
    compute_surface_depression_storage(s, j);
    max_storage = h.max_depression_storage_mm(j);
  } else {
    max_storage = h.max_depression_storage_input_mm(j);
    // Stored so that the state field holds the storage used today under either option.
    h.max_depression_storage_mm(j) = max_storage;
  }
  double ponded = 0;
  // Ponding comes from the pothole if there is one; otherwise runoff implies full depressions, and
  // without runoff the day's leftover water is taken.
  if (h.pothole_surface_area_ha(j) > 0) {
    ponded = h.pothole_volume_mm(j);
  } else if (h.SURQ_GEN(j) > 0) {
    ponded = max_storage;
  } else {
    ponded = day.effective_precip_mm - (day.infiltration_mm + day.et_mm);
  }
  s.hru_day.qtile_mm = drain_spacing_tile_flow({
      .water_table_depth_mm = w,
      .impervious_depth_mm = depth,
      .drain_depth_mm = h.drain_depth_mm(j),
      .drain_spacing_mm = h.drain_spacing_mm(j),
      .drain_radius_mm = h.drain_effective_radius_mm(j),
      .lateral_ksat_mm_h = ksat,
      .ponded_depth_mm = ponded,
      .max_depression_storage_mm = max_storage,
      .drainage_coefficient_mm = h.drainage_coefficient_mm(j),
  });
}

void compute_surface_depression_storage(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  if (h.depression_storage_tillage_flag(j) == 1) {
    // The copies are taken before today's rain is added, so today's roughness reflects rain up to
    // the previous call. Each call adds the day once, so a second call on the same day would count
    // it twice.
    h.rain_energy_since_tillage_copy(j) = h.rain_energy_since_tillage(j);
    h.rain_since_tillage_copy_mm(j) = h.rain_since_tillage_mm(j);
    h.rain_energy_since_tillage(j) += day.usle_erosion_index * single(18.7633f);
    h.rain_since_tillage_mm(j) += day.effective_precip_mm;
  }
  const double oc = s.hru_layer_state.organic_carbon_pct(1, j);
  const double clay = s.hru_layer_state.clay_pct(1, j);
  const double y =
      to_single(single(0.943f) - 1.1551724758074502 * oc + 0.35671820518343816 * oc * oc +
                (single(0.0011f) * clay - single(0.07f)) * clay);
  const double f = y > 1 ? 1.0 : to_single(std::exp(y));
  // Roughness decays exponentially with rain and its energy since tillage; with neither, the
  // exponential is 1 and a 20 mm random roughness enters as 2.
  const double roughness = std::exp((-single(0.0007f) * h.rain_since_tillage_copy_mm(j) -
                                     single(0.0009f) * h.rain_energy_since_tillage_copy(j)) *
                                    f) *
                           h.random_roughness_mm(j) * single(0.1f);
  h.max_depression_storage_mm(j) =
      (single(0.112f) + single(0.031f) * roughness - 1.2000000104308128 * h.Slope(j)) * roughness;
}

}  // namespace velk
