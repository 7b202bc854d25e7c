// A small allocated model state for the tests of the run stages.
#pragma once

#include <memory>

#include "model/sizing/allocation.h"
#include "model/state/model_state.h"

namespace velk::testing {

struct SmallDimensions {
  int hrus = 2;
  int subbasins = 2;
  int steps_per_day = 0;
  int operation_slots = 4;
  int reaches = 1;
  int reservoirs = 1;
  int command_lines = 3;
  int landscape_units = 1;
  int layers = 3;
  int years = 3;
  int plants = 2;
  int pesticides = 1;
  int plantings = 2;
  int pesticide_slots = 1;  // pesticides in use
  int weather_stations = 1;
};

// Every dimension 1 or more, then the allocation with its initial-value
// passes; the run-time counts are set to the dimensions.
inline std::unique_ptr<ModelState> small_state(const SmallDimensions& d = {}) {
  auto s = std::make_unique<ModelState>();
  model_dimensions& dims = s->model_dimensions;
  dims.hru_dim = d.hrus;
  dims.subbasin_dim = d.subbasins;
  dims.reach_dim = d.reaches;
  dims.reservoir_dim = d.reservoirs;
  dims.hydrograph_slot_dim = d.command_lines;
  dims.landscape_unit_dim = d.landscape_units;
  dims.soil_layer_dim = d.layers;
  dims.mgt_record_dim = d.operation_slots;
  dims.planting_dim = d.plantings;
  dims.pesticide_slot_dim = d.pesticide_slots;
  dims.weather_station_dim = d.weather_stations;
  dims.year_dim = d.years;
  dims.steps_per_day = d.steps_per_day;
  dims.plant_db_dim = d.plants;
  dims.tillage_db_dim = 1;
  dims.pesticide_db_dim = d.pesticides;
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
  dims.hru_count = d.hrus;
  dims.subbasin_count = d.subbasins;
  dims.steps_per_day = d.steps_per_day;
  return s;
}

}  // namespace velk::testing
