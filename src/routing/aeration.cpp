/*
 * Raises or lowers the dissolved oxygen of water passing a structure towards saturation.
 * aerate_water does the arithmetic for one volume, and aerate_at_structure applies it to the day's
 * loads and, when sub-daily routing is on, to each step. The source location is copied whole to
 * the target first, then the target's oxygen is overwritten. After the steps, the day's oxygen is
 * replaced by their sum.
 */
#include "routing/aeration.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/hydrograph_store.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"

namespace velk {

// With 80 kg in 10000 m3 the water holds 8 mg/l; at a saturation of 10 mg/l and a factor of 2 it
// leaves with 10 - 2 / 2 = 9 mg/l, which is 90 kg.
AerationResult aerate_water(const AerationInputs& in) {
  AerationResult out;
  if (!(in.water_m3 > in.min_volume_m3)) return out;
  out.aerated = true;
  out.saturation_mg_l = oxygen_saturation_mg_l(in.water_temp_c);
  const double oxygen_mg_l = 1000 * in.oxygen_kg / in.water_m3;
  const double aerated_mg_l = out.saturation_mg_l + (oxygen_mg_l - out.saturation_mg_l) / in.factor;
  out.oxygen_kg = 0.001 * in.water_m3 * std::max(0.0, aerated_mg_l);
  return out;
}

void aerate_at_structure(ModelState& s) {
  const std::int32_t from = s.current_command.inum1;
  const std::int32_t to = s.current_command.ic;
  // A factor below 1 would widen the gap to saturation, and 0 would divide by zero.
  const double factor = std::max(1.0, s.current_command.real_value);
  hydrograph_store& hs = s.hydrograph_store;
  reach_day& rd = s.reach_day;
  const std::int64_t first = hs.loads.lower(0);
  const std::int64_t last = hs.loads.upper(0);

  rd.do_saturation = 0;
  for (std::int64_t v = first; v <= last; ++v) hs.loads(v, to) = hs.loads(v, from);
  const double day_volume = hs.loads(routed_vars::water_m3, from);
  const AerationResult day =
      aerate_water({.water_m3 = day_volume,
                    .water_temp_c = hs.loads(routed_vars::water_temp_degc, from),
                    .oxygen_kg = hs.loads(routed_vars::disox_kg, from),
                    .factor = factor,
                    .min_volume_m3 = single(0.001f)});
  if (day.aerated) {
    rd.water_temperature = hs.loads(routed_vars::water_temp_degc, from);
    rd.do_saturation = day.saturation_mg_l;
  }
  // Stored even when the day was not aerated: the result's 0 kg then replaces the copied oxygen.
  hs.loads(routed_vars::disox_kg, to) = day.oxygen_kg;

  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (s.basin_parameters.rainfall_runoff_routing_option <= 0 || steps <= 0) return;
  for (std::int32_t k = 1; k <= steps; ++k) {
    for (std::int64_t v = first; v <= last; ++v)
      hs.step_loads(v, to, k) = hs.step_loads(v, from, k);
    const AerationResult step =
        aerate_water({.water_m3 = hs.step_loads(routed_vars::water_m3, from, k),
                      .water_temp_c = hs.step_loads(routed_vars::water_temp_degc, from, k),
                      .oxygen_kg = hs.step_loads(routed_vars::disox_kg, from, k),
                      .factor = factor,
                      .min_volume_m3 = single(1e-4f)});
    // Overwrites the day's saturation, so the last step's value remains, or 0 if that step had too
    // little water.
    rd.do_saturation = step.saturation_mg_l;
    if (!step.aerated) continue;  // the copied oxygen stays
    rd.water_temperature = hs.step_loads(routed_vars::water_temp_degc, from, k);
    hs.step_loads(routed_vars::disox_kg, to, k) = step.oxygen_kg;
  }
  // The day's oxygen is what its steps carry on.
  hs.loads(routed_vars::disox_kg, to) = step_sum(s, routed_vars::disox_kg, to);
}

}  // namespace velk
