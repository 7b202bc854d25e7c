// Nitrification and ammonia volatilisation of the soil ammonium.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Temperature factor of both processes, 0.41 (T - 5) / 10.
double nitrification_temperature_factor(double temperature_c);
// Water factor of nitrification from the water above wilting point and the
// pore volume of the layer: rising to 1 at half the pore volume, 1 up to six
// tenths, falling to 0 when the pores are full, never below 0. A layer
// without pore space has no water to nitrify in and gets 0.
double nitrification_water_factor(double soil_water_mm, double pore_volume_mm);
// Depth factor of volatilisation for a layer whose depth sum D is its lower
// boundary (layer 1) or the sum of its upper and lower boundaries (below).
double volatilization_depth_factor(double depth_sum_mm);

struct AmmoniumLayerInputs {
  double ammonium = 0;  // kg N/ha
  double temperature_c = 0;
  double soil_water_mm = 0;
  double pore_volume_mm = 0;
  double depth_sum_mm = 0;
  double volatilization_factor = 0;  // basin-wide
  bool septic_biozone = false;       // the active septic biozone layer: left untouched
};

struct AmmoniumLayerDay {
  double nitrified = 0;    // kg N/ha to nitrate
  double volatilized = 0;  // kg N/ha to the air
  double ammonium = 0;     // kg N/ha left
};

// The day's conversion of one layer's ammonium.
AmmoniumLayerDay convert_layer_ammonium(const AmmoniumLayerInputs& in);

// Nitrifies and volatilises the ammonium of every layer of the HRU.
void nitrify_and_volatilize_ammonium(ModelState& s, std::int32_t j);

}  // namespace velk
