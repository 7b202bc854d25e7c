// Tile drainage of an HRU and its surface depression storage.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Tile flow of the day as a share of the water above field capacity over the
// drains; drain_height_mm is the drains' height above the impervious layer.
void compute_tile_drainage_simple(ModelState& s, std::int32_t j, float& drain_height_mm);

// Tile flow of the day by the drain-spacing equations (water table below or
// ponding above the surface).
void compute_tile_drainage_drain_equations(ModelState& s, std::int32_t j);

// Maximum surface depression storage from the random roughness left by the last tillage.
void compute_surface_depression_storage(ModelState& s, std::int32_t j);

struct SimpleTileInputs {
  double soil_water_mm = 0;            // profile water above wilting point
  double field_capacity_mm = 0;        // profile water at field capacity
  double water_table_height_mm = 0;    // above the impervious layer
  float drain_height_mm = 0;           // drains above the impervious layer
  double drain_time_h = 0;             // time to drain to field capacity
  double drainage_coefficient_mm = 0;  // largest daily tile flow
};

// Tile flow of the simple method, mm/day.
double simple_tile_flow(const SimpleTileInputs& in);

struct DrainSpacingInputs {
  double water_table_depth_mm = 0;  // below the surface (single precision)
  double impervious_depth_mm = 0;
  double drain_depth_mm = 0;
  double drain_spacing_mm = 0;
  double drain_radius_mm = 0;
  double lateral_ksat_mm_h = 0;  // effective lateral conductivity
  double ponded_depth_mm = 0;
  double max_depression_storage_mm = 0;
  double drainage_coefficient_mm = 0;  // largest flux of the equations
};

// Tile flow of the drain-spacing equations, mm/day.
double drain_spacing_tile_flow(const DrainSpacingInputs& in);

}  // namespace velk
