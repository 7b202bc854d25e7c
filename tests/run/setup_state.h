// An allocated model state of chosen small dimensions for the set-up tests.
#pragma once

#include <memory>

#include "model/allocation.h"
#include "model/model_state.h"

namespace velk::testing {

// Callers name the members they change, as in {.reservoirs = 2, .command_lines = 4}; designated
// initializers must follow the declaration order, so reordering the members breaks such calls.
struct SetupDimensions {
  int hrus = 1;
  int subbasins = 1;
  int reaches = 1;
  int reservoirs = 1;
  int command_lines = 4;
  int layers = 2;
  int steps_per_day = 0;
};

// The dimensions must be set before allocate_model_arrays, which sizes the tables from them. The
// caller owns the state returned.
inline std::unique_ptr<ModelState> setup_state(const SetupDimensions& d = {}) {
  auto s = std::make_unique<ModelState>();
  model_dimensions& dims = s->model_dimensions;
  dims.hru_dim = d.hrus;
  dims.subbasin_dim = d.subbasins;
  dims.reach_dim = d.reaches;
  dims.reservoir_dim = d.reservoirs;
  // The number of command lines is given to the model as its number of hydrograph slots.
  dims.hydrograph_slot_dim = d.command_lines;
  dims.landscape_unit_dim = 2;
  dims.soil_layer_dim = d.layers;
  dims.mgt_record_dim = 2;
  dims.planting_dim = 2;
  dims.pesticide_slot_dim = 1;
  dims.weather_station_dim = 1;
  dims.year_dim = 2;
  dims.steps_per_day = d.steps_per_day;
  dims.plant_db_dim = 3;
  dims.tillage_db_dim = 1;
  dims.pesticide_db_dim = 2;
  dims.fertilizer_db_dim = 1;
  dims.urban_db_dim = 1;
  dims.septic_db_dim = 1;
  dims.subdaily_record_dim = 1;
  dims.monthly_record_dim = 1;
  dims.annual_record_dim = 1;
  dims.daily_record_dim = 1;
  dims.constant_record_dim = 1;
  dims.dated_record_dim = 1;
  allocate_model_arrays(*s);
  // The counts in use are filled in after the allocation and equal the allocated sizes, so HRUs
  // and subbasins have no spare entries.
  dims.hru_count = d.hrus;
  dims.subbasin_count = d.subbasins;
  dims.steps_per_day = d.steps_per_day;
  return s;
}

}  // namespace velk::testing
