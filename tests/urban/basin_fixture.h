// A one-subbasin state of 100 ha in sub-daily steps for the storm-water
// basin tests, with helpers that turn the basins' step depths into volumes.
#pragma once

#include <memory>
#include <numeric>

#include "model/state/model_state.h"
#include "support/small_state.h"
#include "urban/basin_step_records.h"

namespace velk::testing {

inline constexpr double basin_subbasin_ha = 100;

struct BasinFixture {
  explicit BasinFixture(int steps)
      : s(small_state({.hrus = 2, .subbasins = 1, .steps_per_day = steps})) {
    s->run_control.time_step_minutes = 1440 / steps;
    s->basin_parameters.rainfall_runoff_routing_option = 1;
    s->watershed_constants.area_ha = basin_subbasin_ha;
    s->subbasin_state.watershed_fraction(1) = 1;
    s->subbasin_state.first_hru(1) = 1;
    s->simulation_clock.calendar_year = 2001;
    s->simulation_clock.month = 6;
    s->simulation_clock.day_of_year = 150;
    records.reset(steps);
  }
  int steps() const { return s->model_dimensions.steps_per_day; }
  // Sets step i's inflow of the records to volume_m3 over the subbasin less
  // a device of device_m2.
  void inflow(int i, double volume_m3, double device_m2, double sediment_t) {
    records.inflow[i] = volume_m3 / (10 * (basin_subbasin_ha - 0.0001 * device_m2));
    records.sed_inflow[i] = sediment_t;
  }

  std::unique_ptr<ModelState> s;
  BasinStepRecords records;
};

// The day's sum of a record column as a volume over the subbasin less a
// device of device_m2, m3.
inline double day_volume_m3(const std::vector<double>& mm, double device_m2) {
  return std::accumulate(mm.begin() + 1, mm.end(), 0.0) * 10 *
         (basin_subbasin_ha - 0.0001 * device_m2);
}

inline double day_sum(const std::vector<double>& column) {
  return std::accumulate(column.begin() + 1, column.end(), 0.0);
}

}  // namespace velk::testing
