// The reservoir command: the day of one reservoir, its release by the
// reservoir's outflow method, spill, sediment settling and seepage.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// What a reservoir holds and how it releases, for one day.
struct ReservoirDayInputs {
  std::int32_t outflow_method = 0;
  std::int32_t month = 1;
  double volume_m3 = 0;      // V0
  double sediment_t_m3 = 0;  // c0
  double inflow_m3 = 0;      // Q
  double sediment_in_t = 0;  // I
  double pet_mm = 0;
  double precip_mm = 0;
  double principal_volume_m3 = 0;
  double emergency_volume_m3 = 0;
  double principal_area_ha = 0;
  double area_coef = 0;
  double area_exp = 0;
  double evaporation_coef = 0;
  double bottom_conductivity = 0;
  double avg_release_m3_day = 0;       // method 0
  double measured_monthly_m3_day = 0;  // method 1
  double target_storage_m3 = 0;        // method 2 (<= 0: the season's default)
  std::int32_t flood_season_first_month = 0;
  std::int32_t flood_season_last_month = 0;
  std::int32_t target_days = 1;
  double measured_daily_cms = 0;      // method 3
  double target_volume_m3 = 0;        // method 4
  double min_release_m3_day = 0;      // method 4
  double stage_volume_quadratic = 0;  // method 5
  double stage_volume_linear = 0;
  double stage_area_coef = 0;
  double weir_factor = 0;  // product of the three weir factors
  std::int32_t release_steps = 0;
  double min_outflow_m3_day = 0;
  double max_outflow_m3_day = 0;  // 0: no upper limit
  double water_use_m3_day = 0;
  double water_use_return_fraction = 0;
  double equilibrium_sediment_t_m3 = 0;
  double settling_decay = 0;
  double settling_velocity_m_day = 0;
};

struct ReservoirDay {
  double volume_m3 = 0;
  double sediment_t_m3 = 0;
  double surface_area_ha = 0;
  double outflow_m3 = 0;
  double precip_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
  double water_use_m3 = 0;  // water removed by use, before its return share
  double sediment_in_t = 0;
  double sediment_out_t = 0;
  double sediment_deposited_t = 0;
};

// Whether month m lies in the flood season from its first to its last month,
// both included; a season with first >= last runs over the turn of the year.
bool in_flood_season(std::int32_t m, std::int32_t first, std::int32_t last);

// The daily balance: volume before + inflow + precipitation = outflow +
// evaporation + seepage + (1 - return fraction) x water use + volume after.
ReservoirDay release_reservoir_day(const ReservoirDayInputs& in);

// One sub-daily step of a reservoir: the step's water and sediment entering,
// the reservoir before the step.
struct ReservoirStepInputs {
  std::int32_t steps = 1;    // steps of the day
  double volume_m3 = 0;      // before the step
  double suspended_t = 0;    // sediment in suspension before the step
  double inflow_m3 = 0;      // of the step
  double sediment_in_t = 0;  // of the step
  double precip_mm = 0;      // of the subbasin in the step
  double soil_wetness = 0;   // min(1, soil water / field capacity) of the subbasin
};

struct ReservoirStep {
  double volume_m3 = 0;
  double sediment_t_m3 = 0;
  double suspended_t = 0;  // left in suspension for the next step
  double outflow_m3 = 0;
  double sediment_out_t = 0;
  double sediment_deposited_t = 0;
  double precip_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
  double water_use_m3 = 0;  // water removed by use, before its return share
};

// The step balance: volume before + inflow + precipitation = outflow +
// evaporation + seepage + (1 - return fraction) x water use + volume after;
// suspended before + sediment in = out + deposited + suspended after. The
// reservoir's parameters come from `in` (its volume, sediment and inflow
// fields are not read); outflow method 3 reads in.measured_daily_cms.
ReservoirStep release_reservoir_step(const ReservoirDayInputs& in, const ReservoirStepInputs& step);

// Routes location current_command.inum2 through reservoir current_command.inum1
// into location current_command.ic.
void route_reservoir(ModelState& s);
void init_reservoir_day(ModelState& s);
void release_reservoir_daily(ModelState& s);
void release_reservoir_subdaily(ModelState& s);

}  // namespace velk
