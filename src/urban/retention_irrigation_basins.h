// Retention-irrigation basins of a subbasin: the morning's dry-hours counter
// and pumping schedule, and the evening's water and sediment balance.
#pragma once

#include <cstdint>

#include "urban/basin_step_records.h"
#include "urban/sedimentation_filtration_basin.h"

namespace velk {

struct ModelState;

// Dry hours at the end of the day from which no storm-water basin runs.
inline constexpr double basin_rest_dry_hours = 96;

// Whether a storm-water basin that starts in start_month of start_year
// treats water on the current day of the clock.
bool storm_water_basin_operating(const ModelState& s, double start_month, double start_year);

// Whether retention-irrigation basin k of the subbasin runs its balance
// today, with dry_hours at the day's last step: a runoff fraction, its start
// date reached, fewer than basin_rest_dry_hours and a basin that can hold water.
bool retention_irrigation_basin_runs(const ModelState& s, std::int32_t subbasin, std::int32_t k,
                                     double dry_hours);

// Counts the subbasin's dry hours per step and schedules the day's pumping of
// its retention-irrigation basins (bmp_substep), from the stored water of the
// previous day.
void pump_retention_irrigation_basins(ModelState& s, std::int32_t subbasin);

// The day's balance of basin k of the subbasin: on entry the inflow of every
// step (mm over the subbasin less the basin, t); on return the inflow with the
// rain on the basin, the bypass (outflow), the water pumped (overflow) and the
// seepage, mm over the same area, and the sediment of the bypass and the
// pumped water, t. Keeps the basin's water, sediment and step losses.
DeviceDayLosses balance_retention_irrigation_basin(ModelState& s, std::int32_t subbasin,
                                                   std::int32_t k, BasinStepRecords& steps);

}  // namespace velk
