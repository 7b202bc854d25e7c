/*
 * Moves routed water and loads between the day values of a location and its sub-daily step values,
 * all held in the hydrograph store. Each change to the day values is matched on the steps when
 * has_location_steps holds; otherwise only the day values count. Column numbers run from 1, and
 * the same number picks a value in the day, pending and step tables.
 */
#include "model/state/location_steps.h"

#include <array>
#include <cstddef>
#include <utility>

#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

namespace v = routed_vars;

// Values held per unit of water: never split over steps.
bool per_volume(int c) {
  return c == v::water_temp_degc || c == v::bact_p || c == v::bact_lp;
}

// The day values that are the sums of their steps.
constexpr std::array<int, 13> summed_day_values = {
    v::water_m3,   v::sediment_t, v::org_n_kg, v::org_p_kg, v::no3_kg,  v::min_p_kg, v::sol_pst_mg,
    v::sor_pst_mg, v::chla_kg,    v::nh4_kg,   v::no2_kg,   v::cbod_kg, v::disox_kg};

// By day only, values water_m3 to count of the two columns side by side,
// one add and one clear per value laid out at compile time.
template <std::size_t... I>
void take_pending_day_values(double* loads, double* pending, std::index_sequence<I...>) {
  constexpr std::size_t first = v::water_m3 - 1;
  ((loads[first + I] += pending[first + I], pending[first + I] = 0), ...);
}

}  // namespace

bool has_location_steps(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0 &&
         s.model_dimensions.steps_per_day > 0;
}

// Pending values are cleared as they are taken, so a second call for the same d adds nothing until
// new ones are stored.
void take_pending_transfer(ModelState& s, std::int32_t d, std::int32_t l) {
  hydrograph_store& h = s.hydrograph_store;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const bool steps = has_location_steps(s);
  if (!steps) {
    // Both end columns are included, hence the + 1 in the length.
    take_pending_day_values(h.loads.column(l).begin(), h.carryover_loads.column(d).begin(),
                            std::make_index_sequence<v::count - v::water_m3 + 1>{});
    return;
  }
  for (int c = v::water_m3; c <= v::count; ++c) {
    const double pending = h.carryover_loads(c, d);
    h.loads(c, l) += pending;
    h.carryover_loads(c, d) = 0;
    // Values per unit of water are added to the day value only; a share of a concentration would
    // mean nothing.
    if (!steps || per_volume(c) || pending == 0) continue;
    // With 24 steps, a pending 12 adds 0.5 to each step.
    for (std::int32_t k = 1; k <= n; ++k) h.step_loads(c, l, k) += pending / n;
  }
}

void copy_location(ModelState& s, std::int32_t from, std::int32_t to) {
  hydrograph_store& h = s.hydrograph_store;
  // Zero steps makes the inner loop copy nothing in a daily run.
  const std::int32_t n = has_location_steps(s) ? s.model_dimensions.steps_per_day : 0;
  for (int c = 1; c <= v::count; ++c) {
    h.loads(c, to) = h.loads(c, from);
    for (std::int32_t k = 1; k <= n; ++k) h.step_loads(c, to, k) = h.step_loads(c, from, k);
  }
}

double step_sum(const ModelState& s, int column, std::int32_t l) {
  double sum = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    sum += s.hydrograph_store.step_loads(column, l, k);
  }
  return sum;
}

void sum_steps_into_day(ModelState& s, std::int32_t l, bool with_totals) {
  if (!has_location_steps(s)) return;
  hydrograph_store& h = s.hydrograph_store;
  for (int c : summed_day_values) {
    const double sum = step_sum(s, c, l);
    if (with_totals) {
      for (std::size_t t = 0; t < v::run_total_values.size(); ++t) {
        if (v::run_total_values[t] == c) {
          // The total already holds the old day value, so only the difference goes in, and it must
          // be taken before the day value is overwritten. A day value of 8 whose steps sum to 10
          // moves the total by 2.
          h.run_totals(static_cast<std::int64_t>(t) + 1, l) += sum - h.loads(c, l);
        }
      }
    }
    h.loads(c, l) = sum;
  }
}

}  // namespace velk
