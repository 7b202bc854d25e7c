/*
 * Divides an HRU's potential evapotranspiration of the day among canopy, plants, snow and soil,
 * and sets the albedo. The potential must already be in the day's record when the actual
 * evapotranspiration starts; demand then passes from the canopy store to the plant and soil
 * shares, on to the snow, and last down the soil layers. Each layer hands its unmet demand and its
 * potential to the next, so the layers have to run from the top. Open water takes a separate path
 * that sets its own potential.
 */
#include "land/evapotranspiration.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/double_memo.h"
#include "core/single.h"
#include "hydro/potential_evapotranspiration.h"
#include "land/snow.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"
#include "weather/generated_weather.h"

namespace velk {

namespace {

// Depth (mm) above which a layer's top no longer lets the soil evaporate.
constexpr double evaporating_depth_mm = 500;
constexpr std::int32_t band_slots = 10;

// The soil cover's factor: the albedo and then the evapotranspiration of an
// HRU's day ask for it of the same cover, so the last one is kept by the
// cover's bits.
double soil_cover_factor(double soil_cover_kg_ha) {
  struct Kept {
    std::uint64_t bits = 0;
    double value = 0;
    bool known = false;
  };
  thread_local Kept kept;
  const auto bits = std::bit_cast<std::uint64_t>(soil_cover_kg_ha);
  // The flag is needed because a cover of 0.0 has the same bits as the initial key.
  if (!kept.known || kept.bits != bits) {
    kept = {bits, std::exp(-single(5e-5f) * soil_cover_kg_ha - single(5e-6f)), true};
  }
  return kept.value;
}

}  // namespace

SoilEvaporation evaporate_layer(SoilLayerWater& layer, const LayerEvaporationInputs& in) {
  // The depth term is fixed for a layer: kept by the depth's bits.
  const double z = layer.depth_mm;
  thread_local DoubleMemo depth_term_kept;
  const double depth_term =
      depth_term_kept(z, [](double d) { return std::exp(single(2.374f) - single(0.00713f) * d); });
  // The potential is cumulative from the surface: at 100 mm the depth term is about 5.3, so a
  // demand of 4 mm gives about 3.8 mm.
  const double potential = in.soil_demand_mm * z / (z + depth_term);
  // With esco at 1 a lower layer is asked only for the increase over the layer above; a smaller
  // esco asks more of it.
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
  const FromOne jj{j};
  const hru_state& h = s.hru_state;
  const double soil = h.Albedo(jj);
  double albedo = soil;
  if (h.SNO(jj) <= 0) {
    // The factor falls from about 1 towards 0 as cover grows, moving the albedo from the soil's to
    // 0.23: a soil of 0.13 under 10000 kg/ha gives about 0.17.
    if (h.LAI(jj) > 0)
      albedo = single(0.23f) + (soil - single(0.23f)) * soil_cover_factor(h.soil_cover_kg_ha(jj));
  } else {
    const basin_parameters& b = s.basin_parameters;
    const double cover = snow_cover_fraction(h.SNO(jj), b.snow_cover_full_depth,
                                             b.snow_cover_curve_c1, b.snow_cover_curve_c2);
    albedo = soil + (single(0.8f) - soil) * cover;
  }
  s.hru_day.albedo = albedo;
}

void compute_actual_evapotranspiration(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double pet = day.pet_mm;
  double& canopy = h.canopy_storage_mm(jj);
  day.canopy_evap_mm = canopy;
  const double demand = pet - canopy;
  if (demand < 0) {
    // The canopy alone meets the potential: 3 mm stored against 2 mm leaves 1 mm, and snow and
    // soil stay untouched.
    canopy -= pet;
    day.canopy_evap_mm = pet;
    day.max_plant_transpiration_mm = 0;
    return;
  }
  canopy = 0;
  if (demand <= single(1e-6f)) return;

  double e_p = day.max_plant_transpiration_mm;
  // Method 1 keeps the transpiration already in the day's record; the others scale demand by leaf
  // area up to 3, so 1.5 gives half.
  if (s.basin_parameters.pet_method != 1) {
    e_p = std::max(0.0, h.LAI(jj) > 3 ? demand : demand * h.LAI(jj) / 3);
  }
  const double cover =
      h.SNO(jj) >= snow_albedo_depth_mm ? 0.5 : soil_cover_factor(h.soil_cover_kg_ha(jj));
  double e_s = cover * demand;
  // Plants cut the soil's share: with a demand of 4 mm and 3 mm each for soil and plants, the soil
  // keeps 3 * 4 / 6 = 2 mm. The tiny term prevents 0 / 0.
  e_s = std::max(0.0, std::min(e_s, e_s * demand / (e_p + single(1e-10f) + e_s)));
  if (e_s + e_p > demand) {
    e_s = e_s * demand / (e_s + e_p);
    e_p = e_p * demand / (e_s + e_p);
    if (e_s + e_p > demand) e_s = demand - single(1e-6f) - e_p;
  }
  day.max_plant_transpiration_mm = e_p;

  // Sublimation from the snow pack.
  const std::int32_t sub = h.subbasin(jj);
  const elevation_band& band = s.elevation_band;
  if (!(band.area_fraction(1, sub) > 0)) {
    if (h.TMP_AV(jj) > 0) {
      const double taken = std::min(e_s, h.SNO(jj));
      h.SNO(jj) -= taken;
      day.sublimation_mm += taken;
    }
  } else {
    hru_elevation_band& hb = s.hru_elevation_band;
    std::int32_t last = 0;
    double band_snow = 0;
    // Bands must fill the slots from the first on, as one without area ends the loop.
    for (std::int32_t b = 1; b <= band_slots && band.area_fraction(b, sub) > 0; ++b) {
      last = b;
      if (hb.tmean_c(b, j) > 0) band_snow += band.area_fraction(b, sub) * hb.snow_mm(b, j);
    }
    // Otherwise each warm band loses the same fraction, a third for 2 mm of demand on 6 mm of
    // snow. The small threshold also keeps zero out of that division.
    const bool take_all = band_snow < e_s || band_snow <= single(0.01f);
    for (std::int32_t b = 1; b <= last; ++b) {
      if (!(hb.tmean_c(b, j) > 0)) continue;
      const double f = band.area_fraction(b, sub);
      const double taken = take_all ? hb.snow_mm(b, j) : hb.snow_mm(b, j) * e_s / band_snow;
      day.sublimation_mm += f * taken;
      hb.snow_mm(b, j) -= taken;
    }
    h.SNO(jj) -= day.sublimation_mm;
  }
  const double soil_demand = e_s - day.sublimation_mm;

  // Soil evaporation by layer, the top layers first; the profile's water is
  // summed beside it in layer order, each layer's water being final once its
  // turn is over.
  hru_layer_state& l = s.hru_layer_state;
  const std::int32_t layers = h.layer_count(jj);
  double remaining = soil_demand;
  double previous_potential = 0;
  double profile = 0;
  if (layers >= 1) {
    const LayerColumns column(l.sol_st, j);
    const double* depth = column(l.depth_mm);
    const double* field_capacity = column(l.sol_fc);
    double* st = column(l.sol_st);
    double* no3 = column(l.sol_no3);
    const double esco = h.ESCO(jj);
    for (std::int32_t i = 0; i < layers; ++i) {
      SoilLayerWater water{
          .depth_mm = depth[i], .water_mm = st[i], .field_capacity_mm = field_capacity[i]};
      // A layer reaching past the limit still evaporates if its top lies above it; the first layer
      // is tested by its own bottom.
      const double top_depth = i == 0 ? water.depth_mm : depth[i - 1];
      if (top_depth < evaporating_depth_mm) {
        const SoilEvaporation step = evaporate_layer(water, {.soil_demand_mm = soil_demand,
                                                             .remaining_mm = remaining,
                                                             .previous_potential_mm = previous_potential,
                                                             .top_layer = i == 0,
                                                             .esco = esco});
        st[i] = water.water_mm;
        remaining = step.remaining_mm;
        previous_potential = step.potential_mm;
      }
      // Evaporation draws nitrate up from the second layer, based on the water left there: 2 mm
      // evaporated, 20 kg/ha and 10 mm left move about 0.4. A layer skipped above has evaporated 0
      // and moves none.
      if (i == 1) {
        const double moved =
            std::min(no3[1], water.evaporated_mm * single(0.1f) * no3[1] / (st[1] + single(1e-6f)));
        no3[1] -= moved;
        no3[0] += moved;
        add_to_shared_sum(s, s.watershed_sums.no3_evap_layer_2_to_1, moved * h.watershed_fraction(jj));
      }
      profile += st[i];
    }
  }
  h.sol_sw(jj) = profile;
  // Counting from e_s includes the sublimation: with e_s at 2 mm, 0.5 mm sublimated and 1 mm from
  // the layers, this is 1.5 mm.
  day.soil_et_mm = std::max(0.0, e_s - remaining);
}

}  // namespace velk
