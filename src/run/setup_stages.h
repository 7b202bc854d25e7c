// The stages of the set-up before the simulation, run by
// init_hrus_before_simulation in this order, and the budgets of the run
// balances.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Reads the five values of "velkftin.prm" into freeze_thaw_parameters.
void read_freeze_thaw_parameters(ModelState& s);
// Carbon, nitrogen, phosphorus and pesticide pools of the soil of the HRU
// simulation_clock.day.
void init_soil_carbon_and_nutrients(ModelState& s);
// Layer, retention, crack, erosion and infiltration parameters and the curve
// numbers of the HRU simulation_clock.day.
void init_hru_parameters(ModelState& s);
// Watershed area and the area fractions of subbasins, HRUs and routing stores.
void compute_area_fractions(ModelState& s);
// Scales the monthly withdrawals to the HRU and defaults the largest diversion.
void scale_hru_water_use_by_fraction(ModelState& s);
// Times of concentration, lag factors, channel ratings and unit hydrographs.
void compute_concentration_times(ModelState& s);
// Settling factor, pond and wetland of every HRU.
void init_hru_ponds_and_wetlands(ModelState& s);

// Throws FileLayerError naming the HRU and layer, at the soil file's depth
// line, when a layer of the HRU's profile is 0 mm thick or thinner (its bottom
// not below the bottom above).
void require_positive_layer_thickness(const ModelState& s, std::int32_t hru);

// The watershed water balance of the run, in place of the start soil water.
void compute_watershed_water_balance(ModelState& s, double final_snow, double irrigation);
// Budget of one kind of water body; start_volume and start_sediment are
// replaced by the water (mm) and sediment (t/ha) balance errors.
void compute_budget_balance_errors(double evaporation, double seepage, double precipitation,
                                   double inflow, double outflow, double& start_volume,
                                   double& start_sediment, double sediment_in, double sediment_out,
                                   double other_sediment_loss, double end_volume,
                                   double end_sediment, double area_ha);

}  // namespace velk
