/*
 * Mixes the bacteria of the inflow with those in the stored water, lets the total die off
 * exponentially and divides what is left by the combined volume. The reach state holds
 * concentrations per m3, so amounts exist only within a day or step. A sub-daily run chains its
 * steps, each starting from the concentrations the one before left, while a daily run makes one
 * pass over the travel time.
 */
#include "routing/reach_bacteria.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/bits_memo.h"
#include "core/single.h"
#include "hydro/water_temperature.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;

// Below this volume (m3) the reach holds no bacteria.
constexpr double least_volume_m3 = 1;

// theta^(T - 20) of the die-off rates: both groups share the theta, and water
// temperatures repeat from day to day, so the power is kept by the bits of
// the theta and the temperature.
double dieoff_correction(double theta, double temp) {
  thread_local BitsMemo<double, 2> memo;
  return memo.get({theta, temp}, [](const std::array<double, 2>& a) {
    return temperature_correction(a[0], a[1]);
  });
}

}  // namespace

// An amount of 1000 at a rate of 0.5 over a time of 1 leaves about 606.5; a negative amount gives
// 0.
double bacteria_after_dieoff(double amount, double rate_per_time, double time) {
  return std::max(0.0, std::exp(-rate_per_time * time) * amount);
}

void route_reach_bacteria(ModelState& s) {
  compute_water_temperature(s, s.current_command.inum1);
  route_reach_bacteria_at_day_temperature(s);
}

void route_reach_bacteria_at_day_temperature(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  reach_state& rs = s.reach_state;
  const basin_parameters& bp = s.basin_parameters;

  // Being a reference, this leaves the raised value in reach_day; route_reach copies the
  // temperature before the call so that it can put it back for the outflow.
  double& temp = s.reach_day.water_temperature;
  if (temp <= 0) temp = single(0.1f);

  if (bp.rainfall_runoff_routing_option > 0) {
    const std::int32_t n = s.model_dimensions.steps_per_day;
    if (n <= 0) {
      rs.bacteria_p(r) = 0;
      rs.bacteria_lp(r) = 0;
      return;
    }
    // The hourly die-off rates act once per step, whatever its length.
    const double correction = dieoff_correction(bp.bact_temp_factor, temp);
    const double kp = correction * (bp.reach_bact_p_dieoff / 24);
    const double klp = correction * (bp.reach_bact_lp_dieoff / 24);
    const Table<double, 3>& step_loads = s.hydrograph_store.step_loads;
    reach_substep& st = s.reach_substep;
    double p = rs.bacteria_p(r);
    double lp = rs.bacteria_lp(r);
    double volume = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const double stored = st.storage_start_m3(k);
      const double water_in = keep * step_loads(v::water_m3, in, k);
      volume = water_in + stored;
      // p, lp and the bacteria loads are per m3, so each is weighted by its own water: 100 in 50
      // m3 stored and 300 in 50 m3 taken give 200 before die-off. The test also keeps the division
      // away from zero volume.
      if (volume >= least_volume_m3) {
        p = bacteria_after_dieoff(p * stored + water_in * step_loads(v::bact_p, in, k), kp, 1) /
            volume;
        lp = bacteria_after_dieoff(lp * stored + water_in * step_loads(v::bact_lp, in, k), klp, 1) /
             volume;
      } else {
        p = 0;
        lp = 0;
      }
      st.bact_p(k) = p;
      st.bact_lp(k) = lp;
    }
    // volume is still that of the last step, whose concentrations the next day starts from.
    const bool held = volume >= least_volume_m3;
    rs.bacteria_p(r) = held ? p : 0;
    rs.bacteria_lp(r) = held ? lp : 0;
    return;
  }

  const double correction = dieoff_correction(bp.bact_temp_factor, temp);
  const double kp = correction * bp.reach_bact_p_dieoff;
  const double klp = correction * bp.reach_bact_lp_dieoff;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  const double stored = s.reach_day.storage_start_m3;
  const double water_in = keep * loads(v::water_m3, in);
  const double volume = water_in + stored;
  if (volume < least_volume_m3) {
    rs.bacteria_p(r) = 0;
    rs.bacteria_lp(r) = 0;
    return;
  }
  // Die-off acts for the travel time but no longer than the day: 6 h gives 0.25, 48 h gives 1.
  const double days = std::min(1.0, s.reach_day.travel_time_h / 24);
  // Takes a concentration to an amount, applies the die-off and returns a concentration; a remnant
  // below 1e-6 becomes 0.
  auto survive = [&](double conc, int column, double rate) {
    double amount = bacteria_after_dieoff(conc * stored + water_in * loads(column, in), rate, days);
    if (amount < single(1e-6f)) amount = 0;
    return amount / volume;
  };
  rs.bacteria_p(r) = survive(rs.bacteria_p(r), v::bact_p, kp);
  rs.bacteria_lp(r) = survive(rs.bacteria_lp(r), v::bact_lp, klp);
}

}  // namespace velk
