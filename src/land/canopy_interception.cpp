/*
 * Fills the canopy store from the day's water and passes on the rest. Daily runs apply the fill
 * rule once to the day's total; sub-daily runs apply it to each step in turn, carrying the store
 * forward, and then correct the day's total by the store's change.
 */
#include "land/canopy_interception.h"

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

CanopyDay intercept_water(double storage_mm, double capacity_mm, double water_mm) {
  // With 1 mm stored, a capacity of 3 mm and 5 mm of water, 3 mm pass and the store ends at 3 mm.
  const double excess = storage_mm - capacity_mm + water_mm;
  if (excess >= 0) return {.storage_mm = capacity_mm, .water_mm = excess};
  return {.storage_mm = storage_mm + water_mm, .water_mm = 0};
}

double intercept_steps(double storage_mm, double capacity_mm, std::span<double> step_water_mm) {
  for (double& water : step_water_mm) {
    const CanopyDay step = intercept_water(storage_mm, capacity_mm, water);
    storage_mm = step.storage_mm;
    water = step.water_mm;
  }
  return storage_mm;
}

void compute_canopy_interception(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double max_lai = s.plant_db_record.max_lai(h.land_cover(j));
  // The capacity below is divided by this maximum, so a value near zero has to leave here.
  if (max_lai < single(0.001f)) return;
  const double capacity = h.LAI(j) * h.canopy_storage_max_mm(j) / max_lai;
  double& storage = h.canopy_storage_mm(j);
  hru_day& day = s.hru_day;
  if (s.basin_parameters.rainfall_runoff_routing_option == 0) {
    const CanopyDay result = intercept_water(storage, capacity, day.effective_precip_mm);
    storage = result.storage_mm;
    day.effective_precip_mm = result.water_mm;
    return;
  }
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  // Steps 1..n are elements 2..n+1 of the series.
  Table<double, 1>& water = s.hru_work.precip_by_step_mm;
  const double start = storage;
  storage = intercept_steps(storage, capacity, std::span<double>(&water(2), steps));
  // The day's water loses what the canopy kept, so that it is not also
  // counted as infiltration.
  day.effective_precip_mm -= storage - start;
  if (day.effective_precip_mm < 0) day.effective_precip_mm = 0;
}

}  // namespace velk
