// Channel sediment routing of the reach day: deposition and re-entrainment of
// the six particle classes by the reach's transport equation.
#pragma once

namespace velk {

struct ModelState;

// One day of the simple transport-capacity routing of a reach's total sediment.
struct SimpleBagnoldInputs {
  double outflow_m3 = 0;
  double depth_m = 0;
  double flow_rate_cms = 0;
  double area_m2 = 0;
  double storage_m3 = 0;  // water left in the reach after routing
  double inflow_t = 0;    // sediment taken in today
  double storage_t = 0;   // suspended in the reach from the day before
  double channel_deposit_t = 0;
  double peak_rate_factor = 0;
  double capacity_coef = 0;  // t/m3
  double capacity_exp = 0;
  double erodibility = 0;  // of the month
  double cover_factor = 0;
};
struct SimpleBagnoldDay {
  bool routed = true;  // false on a day without outflow or depth: nothing changes
  double peak_rate_cms = 0;
  double out_t = 0;
  double storage_t = 0;
  double channel_deposit_t = 0;
  double deposited_t = 0;
  double reentrained_t = 0;
  double degraded_t = 0;
};
// Sediment in + stored before + re-entrained + degraded = out + stored after +
// deposited (with floors at 1e-6 t).
SimpleBagnoldDay route_simple_bagnold_day(const SimpleBagnoldInputs& in);

void route_sediment_simple_bagnold(ModelState& s);
void route_sediment_bed_bank_bagnold(ModelState& s);
void route_sediment_grain_size_power_law(ModelState& s);
void route_sediment_stream_power(ModelState& s);
void route_sediment_yang(ModelState& s);

}  // namespace velk
