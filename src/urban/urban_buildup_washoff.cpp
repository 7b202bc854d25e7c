/*
 * Walks the day of an urban HRU in sub-daily steps, treating the solids on its impervious surfaces
 * as an age in days. A step with too little runoff ages the surface and may sweep it. A wash-off
 * step turns the age into a build-up, lets it decay with the runoff, and stores what remains as a
 * new age for the next step. The build-up, age, load and blending formulas come from the daily
 * routines, so both time scales share the same curves.
 */
#include "urban/urban_buildup_washoff.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"
#include "urban/urban_runoff_loads.h"

namespace velk {

namespace {

constexpr std::int32_t regression_method = 1;
constexpr std::int32_t buildup_washoff_method = 2;
constexpr double minutes_per_hour = 60;

// Street sweeping is due on or after its day of year, or once the HRU's heat
// units pass its trigger. No input sets either trigger today.
bool street_sweeping_due(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  if (h.sweep_day(j) > 0 && s.simulation_clock.day_of_year >= h.sweep_day(j)) return true;
  const double trigger = h.sweep_heat_unit_trigger(j);
  // A trigger at or below 0.0001 counts as unset, so the heat units are not looked at.
  if (!(trigger > single(0.0001f))) return false;
  const double heat_units = h.growing_flag(j) != 0 ? h.phuacc(j) : h.phubase(j);
  return heat_units > trigger;
}

void sweep_if_due(ModelState& s, std::int32_t j) {
  if (street_sweeping_due(s, j)) sweep_streets(s, j);
}

}  // namespace

void sweep_streets(ModelState& s, std::int32_t j) {
  // Age 0 means a build-up of 0, so resetting the age removes all solids.
  s.hru_state.urban_buildup_days(j) = 0;
  ++s.hru_state.sweep_count_year(j);
}

void simulate_urban_buildup_washoff_subdaily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t method = h.urban_method(j);
  if (method != regression_method && method != buildup_washoff_method) return;
  const std::int32_t row = h.urban_type(j);
  const urban_db_record& db = s.urban_db_record;
  // This check must precede the row lookups below; a type outside the database leaves the HRU
  // unchanged.
  if (row < db.impervious_fraction.lower(0) || row > db.impervious_fraction.upper(0)) return;
  const std::int32_t dt_min = s.run_control.time_step_minutes;
  // Without a step length there are no steps to walk.
  if (dt_min <= 0) return;
  const double dt = dt_min;
  const double fimp = db.impervious_fraction(row);
  const double max_kg = db.max_solids_kg_curb_km(row);
  const double half_days = db.half_buildup_days(row);
  const double dry_step_days = static_cast<float>(dt_min) * (1.0f / 1440.0f);
  const bool runoff_day = h.SURQ_GEN(j) > single(0.1f);
  hru_work& work = s.hru_work;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    // Depth per step becomes a rate: 0.5 mm in a 15-minute step is 0.5 * 60 / 15 = 2 mm/h.
    const double intensity_mm_h = work.impervious_runoff_by_step_mm(k) * minutes_per_hour / dt;
    if (!(intensity_mm_h > single(0.025f)) || !runoff_day) {
      h.urban_buildup_days(j) += dry_step_days;
      sweep_if_due(s, j);
      continue;
    }
    const double buildup = urban_buildup_kg_curb_km(max_kg, half_days, h.urban_buildup_days(j));
    // Intensity times dt / 60 is the step's depth again, so 2 mm/h over 15 minutes with a
    // coefficient of 0.2 gives exp(-0.1).
    double remaining =
        buildup * std::exp(-db.washoff_coefficient(row) * intensity_mm_h * dt / minutes_per_hour);
    if (remaining < single(1e-6f)) remaining = 0;
    h.urban_buildup_days(j) = urban_buildup_age_days(max_kg, half_days, remaining);
    const double washed_kg_ha = std::max(0.0, (buildup - remaining) * db.curb_length_density(row));
    const UrbanWashoffLoads loads =
        urban_washoff_loads(washed_kg_ha, h.area_ha(j), db.total_n_mg_kg(row), db.no3_mg_kg(row),
                            db.total_p_mg_kg(row));
    // The step's solids hold the impervious share alone, while the nutrients below are mixed with
    // the pervious yield already in the HRU.
    work.washoff_solids_by_step(k) = loads.solids_t * fimp;
    h.NSURQ(j) = blend_urban_load(h.NSURQ(j), loads.nitrate_kg_ha, fimp);
    h.ORGN(j) = blend_urban_load(h.ORGN(j), loads.organic_n_kg_ha, fimp);
    h.ORGP(j) = blend_urban_load(h.ORGP(j), loads.organic_p_kg_ha, fimp);
    h.SOLP(j) = blend_urban_load(h.SOLP(j), loads.soluble_p_kg_ha, fimp);
  }
  if (h.SURQ_GEN(j) < single(0.1f)) sweep_if_due(s, j);
}

}  // namespace velk
