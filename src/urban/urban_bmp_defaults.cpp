#include "urban/urban_bmp_defaults.h"

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// A value left at 0 or below takes the default.
void default_to(double& value, double fallback) {
  if (value <= 0) value = fallback;
}

// The device soil values of an HRU's top soil layer.
struct DeviceSoil {
  double field_capacity = 0;
  double residual_wc = 0;
  double ksat_mm_hr = 0;
  double saturated_wc = 0;
};

DeviceSoil top_layer_soil(const ModelState& s, std::int32_t j) {
  const hru_layer_state& l = s.hru_layer_state;
  return {.field_capacity = 0.1 * l.sol_fc(1, j),
          .residual_wc = 0.1 * l.wilting_point_fraction(1, j),
          .ksat_mm_hr = l.ksat_mm_h(1, j),
          .saturated_wc = l.porosity(1, j)};
}

// Whether HRU j is an urban HRU of subbasin sub whose land use is the slot's.
bool hru_of_slot(const ModelState& s, std::int32_t sub, std::int32_t slot, std::int32_t j) {
  const hru_state& h = s.hru_state;
  if (h.subbasin(j) != sub || h.urban_type(j) <= 0) return false;
  // The slot's five characters against the four of the land type and a blank.
  const FixedText<5> land_use(s.urban_db_record.name(h.urban_type(j)).view());
  return s.subbasin_urban_bmp.land_use(sub, slot) == land_use;
}

// The first HRU of the slot, or 0 when none.
std::int32_t first_hru_of_slot(const ModelState& s, std::int32_t sub, std::int32_t slot) {
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_dim; ++j) {
    if (hru_of_slot(s, sub, slot, j)) return j;
  }
  return 0;
}

void clear_device_state(ModelState& s) {
  hru_work& w = s.hru_work;
  w.bmp_kr_saturation_exponent = 0.5;
  w.bmp_kr_shape_exponent = 0.5;
  w.bmp_outflow_sum = 0;
  w.bmp_drainage_fraction_sum = 0;
  // The drainage fractions are copied in afresh before each kind runs.
  hru_urban_bmp& d = s.hru_urban_bmp;
  d.cumulative_infiltration_mm.fill(0);
  d.soil_water_content.fill(0);
  d.cumulative_inflow_mm.fill(0);
  d.stored_volume_m3.fill(0);
  d.step_outflow_mm.fill(0);
  d.cumulative_excess_mm.fill(0);
  d.retained_water.fill(0);
}

void kind1_defaults(ModelState& s, std::int32_t sub, std::int32_t k) {
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  default_to(u.kind1_drainage_fraction(sub, k), single(0.1f));
  if (u.kind1_soil_from_hru(sub, k) == 0) {
    // Every HRU of the land use in turn: the last one decides.
    for (std::int32_t j = 1; j <= s.model_dimensions.hru_dim; ++j) {
      if (!hru_of_slot(s, sub, k, j)) continue;
      const DeviceSoil soil = top_layer_soil(s, j);
      u.kind1_soil_fc(sub, k) = soil.field_capacity;
      u.kind1_soil_residual_wc(sub, k) = soil.residual_wc;
      u.kind1_soil_ksat_mm_hr(sub, k) = soil.ksat_mm_hr;
      u.kind1_soil_saturated_wc(sub, k) = soil.saturated_wc;
    }
  }
  default_to(u.kind1_soil_fc(sub, k), single(0.4f));
  default_to(u.kind1_soil_residual_wc(sub, k), single(0.15f));
  default_to(u.kind1_soil_ksat_mm_hr(sub, k), 7.5);
  default_to(u.kind1_soil_saturated_wc(sub, k), 0.5);
  default_to(u.kind1_drain_coef(sub, k), single(0.7f));
  default_to(u.kind1_soil_depth_m(sub, k), 0.25);
  default_to(u.kind1_et_coef(sub, k), single(0.6f));
}

void kind2_defaults(ModelState& s, std::int32_t sub, std::int32_t k) {
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  default_to(u.kind2_drainage_fraction(sub, k), single(0.1f));
  if (u.kind2_soil_from_hru(sub, k) == 0) {
    if (const std::int32_t j = first_hru_of_slot(s, sub, k); j > 0) {
      const DeviceSoil soil = top_layer_soil(s, j);
      u.kind2_soil_fc(sub, k) = soil.field_capacity;
      u.kind2_soil_residual_wc(sub, k) = soil.residual_wc;
      u.kind2_soil_ksat_mm_hr(sub, k) = soil.ksat_mm_hr;
      u.kind2_soil_saturated_wc(sub, k) = soil.saturated_wc;
    }
  }
  default_to(u.kind2_soil_fc(sub, k), single(0.4f));
  default_to(u.kind2_soil_residual_wc(sub, k), single(0.15f));
  default_to(u.kind2_soil_ksat_mm_hr(sub, k), 7.5);
  default_to(u.kind2_soil_saturated_wc(sub, k), 0.5);
  default_to(u.kind2_drain_coef(sub, k), single(0.1f));
  default_to(u.kind2_soil_depth_m(sub, k), 0.25);
  default_to(u.kind2_et_coef(sub, k), single(0.6f));
  default_to(u.kind2_area_ratio(sub, k), single(0.1f));
  default_to(u.kind2_max_depth_m(sub, k), single(0.1f));
  if (u.kind2_outlet_on(sub, k) == 1) {
    default_to(u.kind2_outlet_height_m(sub, k), single(0.05f));
    default_to(u.kind2_outlet_diameter_m(sub, k), single(0.05f));
  }
}

void kind3_defaults(ModelState& s, std::int32_t sub, std::int32_t k) {
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  default_to(u.kind3_drainage_fraction(sub, k), single(0.1f));
  // The capture depth (mm) over the drained connected impervious area (ha)
  // of the first HRU of the land use that gives a capacity.
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_dim; ++j) {
    if (u.kind3_capacity_m3(sub, k) > 0) break;
    if (!hru_of_slot(s, sub, k, j)) continue;
    u.kind3_capacity_m3(sub, k) =
        u.kind3_capture_depth_mm(sub, k) * 10 * u.kind3_drainage_fraction(sub, k) *
        s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(j)) *
        s.hru_state.area_ha(j);
  }
}

void kind4_defaults(ModelState& s, std::int32_t sub, std::int32_t k) {
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  default_to(u.kind4_media_depth_mm(sub, k), 130);
  default_to(u.kind4_saturated_wc(sub, k), single(0.35f));
  default_to(u.kind4_drainage_fraction(sub, k), single(0.1f));
  default_to(u.kind4_drain_coef(sub, k), single(0.6f));
  // With the switch on, the media's soil values stay as read, 0 included.
  if (u.kind4_soil_from_hru(sub, k) != 0) return;
  if (const std::int32_t j = first_hru_of_slot(s, sub, k); j > 0) {
    const DeviceSoil soil = top_layer_soil(s, j);
    u.kind4_soil_fc(sub, k) = soil.field_capacity;
    u.kind4_soil_residual_wc(sub, k) = soil.residual_wc;
    u.kind4_soil_ksat_mm_hr(sub, k) = soil.ksat_mm_hr;
  }
  default_to(u.kind4_soil_fc(sub, k), single(0.4f));
  default_to(u.kind4_soil_residual_wc(sub, k), single(0.15f));
  default_to(u.kind4_soil_ksat_mm_hr(sub, k), 7.5);
  default_to(u.kind4_drain_factor(sub, k), single(0.1f));
}

}  // namespace

void init_urban_bmp_defaults(ModelState& s) {
  clear_device_state(s);
  const std::int32_t sub = s.simulation_clock.day;
  const std::int32_t slots = s.subbasin_state.urban_bmp_land_use_count(sub);
  if (slots <= 0) return;
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  // Kind by kind over the slots, in the order the kinds take the HRU values.
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (u.kind1_on(sub, k) == 1) kind1_defaults(s, sub, k);
  }
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (u.kind2_on(sub, k) == 1) kind2_defaults(s, sub, k);
  }
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (u.kind3_on(sub, k) == 1) kind3_defaults(s, sub, k);
  }
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (u.kind4_on(sub, k) == 1) kind4_defaults(s, sub, k);
  }
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (u.kind1_on(sub, k) == 1 || u.kind2_on(sub, k) == 1 || u.kind3_on(sub, k) == 1 ||
        u.kind4_on(sub, k) == 1) {
      u.any_on(sub, k) = 1;
    }
  }
}

}  // namespace velk
