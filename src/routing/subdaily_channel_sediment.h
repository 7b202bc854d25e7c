// Channel sediment routing of a reach in sub-daily steps.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sub-daily transport equations of the basin.
namespace subdaily_sediment_model {
inline constexpr int bagnold = 0;
inline constexpr int brownlie = 1;
inline constexpr int yang = 2;
}  // namespace subdaily_sediment_model

// What the transport capacity of one step depends on.
struct SubdailyCapacityInputs {
  int model = subdaily_sediment_model::bagnold;
  double velocity_m_s = 0;  // capped peak velocity
  double hydraulic_radius_m = 0;
  double slope = 0;
  double water_temp_c = 0;
  double d50_mm = 0;  // median grain diameter of the bed
  double geometric_sd = 0;
  double capacity_coef = 0;  // t/m3, of the velocity power law
  double capacity_exp = 0;
};

struct SubdailyCapacity {
  double concentration_t_m3 = 0;
  bool velocity_ratio_undefined = false;  // the Yang shear Reynolds number is not a number
};

// Capacity concentration (t/m3) of a step. Under the Yang equation
// previous_velocity_ratio stands in when the shear Reynolds number is not a
// number, and receives the ratio computed otherwise.
SubdailyCapacity subdaily_capacity_concentration(const SubdailyCapacityInputs& in,
                                                 double& previous_velocity_ratio);

struct SubdailySedimentStepInputs {
  double outflow_m3 = 0;
  double storage_end_m3 = 0;
  double inflow_t = 0;     // sediment entering in the step
  double suspended_t = 0;  // suspended in the reach at the start of the step
  double channel_deposit_t = 0;
  double capacity_t_m3 = 0;
  double travel_share = 0;  // share of a day the water needs to pass the reach
  double erodibility = 0;
  double cover_factor = 0;
};

struct SubdailySedimentStep {
  double out_t = 0;
  double suspended_t = 0;  // left in the reach
  double channel_deposit_t = 0;
  double reentrained_t = 0;
  double degraded_t = 0;
  double deposited_t = 0;
};

// One step with water (outflow + storage above 0.01 m3): sediment in +
// suspended before + re-entrained + degraded = out + deposited + suspended
// after, up to the floors of tiny values.
SubdailySedimentStep route_sediment_step(const SubdailySedimentStepInputs& in);

// Carries the suspended sediment of reach current_command.inum1 through the
// day's steps, then lets the channel cut down.
void route_sediment_subdaily(ModelState& s);

}  // namespace velk
