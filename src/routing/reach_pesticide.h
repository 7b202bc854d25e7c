// Pesticide in a reach's water and bed sediment.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The pesticide properties of a reach: partition, and the rates (per day)
// and velocities (m/day) of its processes.
struct ReachPesticideRates {
  double partition_m3_g = 0;  // sorbed/dissolved partition coefficient
  double reaction = 0;        // in the water
  double volatilization = 0;
  double settling = 0;
  double resuspension = 0;
  double mixing = 0;  // diffusion between water and bed
  double burial = 0;
  double bed_reaction = 0;
  double solubility_mg_m3 = 0;
};

struct ReachPesticideInputs {
  double water_mg_m3 = 0;  // in the reach water before
  double bed_mg_m3 = 0;    // in the active bed before
  double stored_m3 = 0;    // water held at the start
  double inflow_m3 = 0;    // water taken in
  double inflow_dissolved_mg = 0;
  double inflow_sorbed_mg = 0;
  double outflow_m3 = 0;
  double sediment_out_t = 0;  // sediment leaving with the outflow
  bool flowing = false;       // the outflow is above the flow gate
  double depth_m = 0;
  double bed_m3 = 0;       // volume of the active bed
  double bed_depth_m = 0;  // depth of the active bed
  double time_days = 1;    // time the rates act
  bool step_form = false;  // the sub-daily step's linear losses and caps
  ReachPesticideRates rates;
};

// The pesticide after the day or step, its dissolved share and the amounts
// (mg) of each process.
struct ReachPesticideResult {
  double water_mg_m3 = 0;
  double bed_mg_m3 = 0;
  double dissolved_fraction = 1;
  double reacted = 0;
  double volatilized = 0;
  double settled = 0;
  double resuspended = 0;
  double diffused = 0;  // positive from bed to water
  double buried = 0;
  double bed_reacted = 0;
  bool routed = false;  // there was pesticide to route
};

// Routes the pesticide of a reach's water and bed through one day or step.
ReachPesticideResult route_pesticide_through_reach(const ReachPesticideInputs& in);

// Routes the day's pesticide through the water and bed of the reach being routed.
void route_reach_pesticide_daily(ModelState& s);
// Routes the pesticide of each step through the water and bed of the reach being routed.
void route_reach_pesticide_subdaily(ModelState& s);

}  // namespace velk
