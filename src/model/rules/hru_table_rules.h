// Values the set-up derives for the per-HRU pesticide and soil-temperature
// tables: the fixed depth grid of the soil-temperature profile, the weights
// between its nodes and the soil layers, and the pesticide layer amounts.
#pragma once

#include <array>
#include <span>
#include <utility>

#include "model/state/hru_soil_temperature_node.h"
#include "model/state/soil_heat_grid.h"

namespace velk {

// Number of nodes of the soil-temperature profile.
inline constexpr int soil_temperature_node_count = 20;

// Bottom depths of the nodes of the soil-temperature profile (cm), node 1
// first: the fixed grid that set_soil_heat_grid gives the watershed and the
// daily step works on.
inline constexpr std::array<double, soil_temperature_node_count> soil_temperature_node_depths_cm = {
    1, 2, 3, 4, 6, 8, 12, 16, 20, 24, 29, 34, 40, 47, 60, 75, 100, 200, 500, 1000};

// Gives the three soil_heat_grid tables their fixed values (cm).
void set_soil_heat_grid(soil_heat_grid& grid);

// Weight pair (layer_share, node_share) of layer i (of n) and one node below
// node 1. v, d: top and bottom of the node; W: its thickness; e, t: top and
// bottom of the layer; T: its thickness; all in mm, growing downward.
std::pair<double, double> soil_temperature_weight_pair(int i, int n, double v, double d, double W,
                                                       double e, double t, double T);

// Sets the node and layer weights of one HRU from the bottom depths and
// thicknesses (mm) of its layers, layer 1 first; every other pair is 0.
void set_soil_temperature_node_weights(hru_soil_temperature_node& nodes, const soil_heat_grid& grid,
                                       int hru, std::span<const double> depth_mm,
                                       std::span<const double> thickness_mm);

// Packs the nonzero weights of the first layer_count layers of one HRU into
// its node and layer lists.
void pack_soil_temperature_weights(hru_soil_temperature_node& nodes, int hru, int layer_count);

// Sorption coefficient of a pesticide in a layer.
double pesticide_layer_kd(double organic_carbon_pct, double koc);

// Pesticide in a layer (kg/ha) holding the given soil concentration (mg/kg).
double pesticide_layer_amount_kg_ha(double thickness_mm, double concentration_mg_kg,
                                    double bulk_density);

}  // namespace velk
