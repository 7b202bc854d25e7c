// Muskingum routing of a reach's water, daily and in sub-daily steps.
#pragma once

#include <cstdint>

#include "routing/variable_storage.h"

namespace velk {

struct ModelState;

// Routing steps of a Muskingum day for storage time constant K (h) and
// weighting factor X: 1, 2, 4 or 24 by 2K(1 - X).
int muskingum_daily_steps(double k_h, double x);

struct MuskingumDayInputs {
  ChannelSection section;
  double length_km = 0;
  double bed_conductivity_mm_hr = 0;
  double inflow_m3 = 0;   // taken by the reach today
  double storage_m3 = 0;  // at the start of the day
  double prev_inflow_m3 = 0;
  double prev_outflow_m3 = 0;
  bool first_day = false;  // of the simulation
  double k_h = 0;          // storage time constant
  double x = 0;            // weighting factor
  double pet_mm = 0;
  double evaporation_adjust = 0;
};

struct MuskingumDay : VariableStorageDay {
  double prev_inflow_m3 = 0;
  double prev_outflow_m3 = 0;
};

// One day in routing steps. Storage before + inflow = outflow + transmission
// loss + evaporation + storage after.
MuskingumDay route_muskingum_day(const MuskingumDayInputs& in);

// Routes reach current_command.inum1 for the day; the basin's two weights of
// the time constants are left normalised to sum 1.
void route_reach_muskingum_daily(ModelState& s);
// Routes reach current_command.inum1 over the run's sub-daily steps.
void route_reach_muskingum_subdaily(ModelState& s);

}  // namespace velk
