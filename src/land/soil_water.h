// Percolation, lateral flow and crack flow of an HRU's soil profile.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Which call of the soil-water step: the HRU's own day adds the day's
// irrigation, septic effluent and the storm-water basins' recharge of its
// subbasin; a second pass for water handed on by landscape-unit routing
// routes that water alone and adds none of them again.
enum class SoilWaterPass { own_day, landscape_inflow };

// Moves the day's infiltration down the profile with percolation, lateral and tile flow.
void percolate_soil_water(ModelState& s, std::int32_t j,
                          SoilWaterPass pass = SoilWaterPass::own_day);

// Sends part of the day's infiltration down the soil cracks, filling layers from the bottom.
void route_crack_bypass_flow(ModelState& s, std::int32_t j);

// Sets the percolation and lateral flow out of one layer from its drainable water.
void compute_layer_lateral_flow(ModelState& s, std::int32_t j, std::int32_t layer);

// Moves the water a layer holds above saturation down, or up from the bottom layer.
void percolate_layer_perched(ModelState& s, std::int32_t j, std::int32_t layer);

// Septic state of a layer as its drainage sees it.
enum class SepticLayer { none, active, failing };

// Inputs of one layer's drainage.
struct LayerDrainageInputs {
  double drainable_mm = 0;             // water above the drainable limit
  double thickness_mm = 0;             // layer thickness
  double ksat_mm_h = 0;                // saturated conductivity
  double saturation_range_mm = 0;      // water at saturation minus field capacity
  double above_field_capacity_mm = 0;  // water minus field capacity (active septic layer)
  double frozen_factor = 1;            // frozen-soil factor on the conductivity
  double slope = 0;                    // m/m
  double slope_length_m = 0;
  SepticLayer septic = SepticLayer::none;
  bool bottom_layer = false;
  double depth_to_impervious_mm = 0;  // impervious layer below the bottom of the layer
};

struct LayerDrainage {
  double percolation_mm = 0;
  double lateral_flow_mm = 0;
  double travel_time_h = 0;
};

// Percolation and lateral flow out of one layer; together never more than its drainable water.
LayerDrainage drain_layer(const LayerDrainageInputs& in);

}  // namespace velk
