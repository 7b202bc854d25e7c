#include "land/surface_hydrology.h"

#include <algorithm>
#include <cmath>

#include <array>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "land/canopy_interception.h"
#include "land/peak_runoff_and_losses.h"
#include "land/snow.h"
#include "land/surface_runoff.h"
#include "model/state/model_state.h"
#include "soil/soil_erosion.h"

namespace velk {

namespace {

// Storm-water device kind that releases its stored water into the soil.
constexpr std::int32_t release_device_kind = 3;
// Dry time (h) after which the release device empties towards the soil.
constexpr double release_dry_hours = 96;

bool is_subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

// Fills the soil layers from the top with depth_mm; what no layer has room
// for is dropped.
void fill_layers_from_top(ModelState& s, std::int32_t j, double depth_mm) {
  hru_layer_state& l = s.hru_layer_state;
  for (std::int32_t layer = 1; layer <= s.hru_state.layer_count(j); ++layer) {
    const double room = l.sol_ul(layer, j) - l.sol_st(layer, j);
    if (room > depth_mm) {
      l.sol_st(layer, j) += depth_mm;
      return;
    }
    l.sol_st(layer, j) = l.sol_ul(layer, j);
    depth_mm -= room;
  }
}

// The water the subbasin's retention-irrigation basins pumped in each step,
// spread over their irrigated pervious area, into the HRU's soil.
void apply_retention_irrigation_water(ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const double pervious_km2 =
      (1 - s.urban_db_record.impervious_fraction(h.urban_type(j))) * h.area_km2(j);
  const double irrigated_km2 = s.subbasin_state.ri_irrigated_area_km2(h.subbasin(j));
  if (!(pervious_km2 > 0) || !(irrigated_km2 > 0)) return;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    const double depth_mm =
        s.bmp_substep.ri_pumped_m3(k) * pervious_km2 / (1000 * pervious_km2 * irrigated_km2);
    fill_layers_from_top(s, j, depth_mm);
  }
}

// Whole m3 that the HRU's release device lets into the soil today.
double release_device_water_m3(ModelState& s, std::int32_t j) {
  const std::int32_t sub = s.hru_state.subbasin(j);
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  std::int32_t slot = 0;
  for (std::int32_t k = 1; k <= s.subbasin_state.urban_bmp_land_use_count(sub); ++k) {
    if (u.kind3_on(sub, k) == 1 && urban_slot_names_hru_type(s, sub, k, j)) {
      slot = k;
      break;
    }
  }
  if (slot == 0) return 0;
  // The dry time at the end of the day decides the release.
  const double dry_hours = s.subbasin_substep.dry_hours(sub, s.model_dimensions.steps_per_day);
  const double request = dry_hours > release_dry_hours
                             ? std::trunc(single(0.3f) * u.kind3_release_rate(sub, slot))
                             : 0;
  double& stored = s.hru_urban_bmp.stored_volume_m3(j, release_device_kind);
  if (request <= stored) {
    stored -= request;
    return request;
  }
  // A tank holding less than the request gives all it holds: none of its
  // water is left without a destination.
  const double released = stored;
  stored = 0;
  return released;
}

// One row of the ten band values of the HRU to the file of unit.
void write_band_row(ModelState& s, std::int32_t j, int unit, const Table<double, 2>& band) {
  static const Form row("(2(I4,1X),A5,A4,1X,10F8.1)");
  const std::array<FormValue, 14> values{FormValue(s.simulation_clock.day),
                                         FormValue(s.simulation_clock.calendar_year),
                                         FormValue(s.hru_state.gis_label_subbasin(j)),
                                         FormValue(s.hru_state.gis_label_hru(j)),
                                         FormValue(band(1, j)),
                                         FormValue(band(2, j)),
                                         FormValue(band(3, j)),
                                         FormValue(band(4, j)),
                                         FormValue(band(5, j)),
                                         FormValue(band(6, j)),
                                         FormValue(band(7, j)),
                                         FormValue(band(8, j)),
                                         FormValue(band(9, j)),
                                         FormValue(band(10, j))};
  s.units.output(unit).write(row, values);
}

}  // namespace

void simulate_hru_surface_hydrology(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const basin_parameters& b = s.basin_parameters;
  // The HRU's values are reached without the tables' lower bounds.
  const FromOne jj{j};
  if (h.land_cover(jj) > 0) compute_canopy_interception(s, j);
  simulate_snowfall_and_snowmelt(s, j);
  if (s.run_control.snow_band_output == 1) {
    write_band_row(s, j, snow_band_output_unit, s.hru_elevation_band.snow_mm);
    write_band_row(s, j, band_temperature_output_unit, s.hru_elevation_band.tmean_c);
  }
  if (b.crack_flow == 1) compute_soil_crack_volume(s, j);
  if (h.urban_infiltration_bmp_flag(jj) == 1 && s.model_dimensions.steps_per_day > 0) {
    apply_retention_irrigation_water(s, j);
  }
  update_daily_curve_number(s, j);
  compute_surface_runoff(s, j);
  h.SURQ_GEN(jj) *= h.practice_runoff_factor(jj);
  if (h.SURQ_GEN(jj) > 0 && b.crack_flow == 1) reduce_runoff_by_crack_flow(s, j);
  if (is_subdaily(s) && h.urban_type(jj) > 0) {
    const double released_m3 = release_device_water_m3(s, j);
    if (released_m3 > 0 && h.area_ha(jj) > 0 && h.layer_count(jj) >= 1) {
      s.hru_layer_state.sol_st(1, j) += released_m3 / (10 * h.area_ha(jj));
    }
  }
  // Irrigation runoff left by an earlier day's reach or reservoir irrigation.
  day.irrigation_runoff_carry_mm = h.irrigation_runoff_mm(jj);
  h.SURQ_GEN(jj) += h.irrigation_runoff_mm(jj);
  // Sub-daily runs lag the runoff of each step: the carried irrigation runoff
  // joins the steps evenly.
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (is_subdaily(s) && steps > 0 && h.irrigation_runoff_mm(jj) != 0) {
    for (std::int32_t k = 1; k <= steps; ++k) {
      s.hru_work.surface_runoff_by_step_mm(k) += h.irrigation_runoff_mm(jj) / steps;
    }
  }
  h.irrigation_runoff_mm(jj) = 0;
  lag_surface_runoff(s, j);
  if (day.effective_precip_mm > single(0.01f)) compute_max_half_hour_rain_fraction(s, j);
  if (day.surq_cnt_mm > single(1e-4f)) compute_peak_runoff_rate(s, j);
  if (day.surq_cnt_mm > single(1e-4f) && day.peak_runoff_rate > 0) {
    compute_tributary_transmission_losses(s, j);
    compute_rainfall_erosivity_index(s, j);
    compute_subdaily_soil_erosion(s, j);
  }
  compute_usle_cover_factor(s, j);
  if (h.SURQ_GEN(jj) > single(1e-6f) && day.peak_runoff_rate > single(1e-6f)) {
    compute_musle_sediment_yield(s, j);
  }
  if (day.surq_cnt_mm < 0) day.surq_cnt_mm = 0;
}

}  // namespace velk
