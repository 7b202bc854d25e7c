#include "routing/hydrograph_operations.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "routing/pair_add.h"

namespace velk {

namespace {

// Water at or below this volume carries no temperature or bacteria into a
// merged location.
const double weighting_threshold_m3 = single(0.1f);

constexpr std::array<int, 3> weighted_columns = {routed_vars::water_temp_degc, routed_vars::bact_p,
                                                 routed_vars::bact_lp};

// out = a + b for values First to count of a location's values (value c at
// place c - 1), the adds laid out at compile time by pairs of neighbours;
// out may be a or b, as each value reads only its own place.
template <int First, std::size_t... P>
void add_columns(double* out, const double* a, const double* b, std::index_sequence<P...>) {
  constexpr std::size_t first = First - 1;
  constexpr std::size_t n = routed_vars::count - first;
  static_assert(sizeof...(P) == n / 2);
  (add_pair(out + first + 2 * P, a + first + 2 * P, b + first + 2 * P), ...);
  if constexpr (n % 2 == 1) out[first + n - 1] = a[first + n - 1] + b[first + n - 1];
}

// Adds the location's values of the run totals to them, one add per total
// laid out at compile time.
template <std::size_t... I>
void add_to_run_totals(double* totals, const double* loads, std::index_sequence<I...>) {
  ((totals[I] += loads[routed_vars::run_total_values[I] - 1]), ...);
}

}  // namespace

void add_hydrographs(ModelState& s) {
  hydrograph_store& store = s.hydrograph_store;
  Table<double, 2>& loads = store.loads;
  const std::int32_t o = s.current_command.ic;
  const std::int32_t a = s.current_command.inum1;
  const std::int32_t b = s.current_command.inum2;
  constexpr int n_values = routed_vars::count;

  // Each output value depends on the inputs' values of its own column (the
  // weighted ones on the water too, read first), so an output that is also
  // an input keeps its own values in the sum.
  const TableColumn<const double> in_a = std::as_const(loads).column(a);
  const TableColumn<const double> in_b = std::as_const(loads).column(b);
  const TableColumn<double> out = loads.column(o);
  const double wa = in_a(routed_vars::water_m3);
  const double wb = in_b(routed_vars::water_m3);
  const double w = wa + wb;
  std::array<double, weighted_columns.size()> weighted{};
  for (std::size_t i = 0; i < weighted_columns.size(); ++i) {
    const int c = weighted_columns[i];
    weighted[i] = w > weighting_threshold_m3 ? (wb * in_b(c) + wa * in_a(c)) / w : 0;
  }
  // Every value is the sum of the inputs' but water (their sum, never below
  // 0) and the weighted ones (their water-weighted mean, 0 with little water).
  add_columns<routed_vars::sediment_t>(
      out.begin(), in_a.begin(), in_b.begin(),
      std::make_index_sequence<(n_values - routed_vars::sediment_t + 1) / 2>{});
  for (std::size_t i = 0; i < weighted_columns.size(); ++i) out(weighted_columns[i]) = weighted[i];
  out(routed_vars::water_m3) = w < 0 ? 0 : w;

  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (s.basin_parameters.rainfall_runoff_routing_option > 0 && steps >= 1) {
    Table<double, 3>& step = store.step_loads;
    Table<double, 3>& ring = store.step_flow_ring;
    const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
    for (std::int32_t k = 1; k <= steps; ++k) {
      // A step's values of a location are contiguous, like the day's
      // (value c at place c - 1).
      const double* sa = &step(1, a, k);
      const double* sb = &step(1, b, k);
      double* so = &step(1, o, k);
      const double swa = sa[routed_vars::water_m3 - 1];
      const double swb = sb[routed_vars::water_m3 - 1];
      // Temperature and bacteria of the steps are weighted as the day's are;
      // the weighted values are read before any output is written.
      const bool weighted_step = swa + swb > weighting_threshold_m3;
      std::array<double, weighted_columns.size()> step_weighted{};
      if (weighted_step) {
        for (std::size_t i = 0; i < weighted_columns.size(); ++i) {
          const int c = weighted_columns[i] - 1;
          step_weighted[i] = (swb * sb[c] + swa * sa[c]) / (swa + swb);
        }
      }
      add_columns<routed_vars::water_m3>(
          so, sa, sb, std::make_index_sequence<(n_values - routed_vars::water_m3 + 1) / 2>{});
      if (weighted_step) {
        for (std::size_t i = 0; i < weighted_columns.size(); ++i) {
          so[weighted_columns[i] - 1] = step_weighted[i];
        }
      } else {
        so[routed_vars::bact_p - 1] = 0;
        so[routed_vars::bact_lp - 1] = 0;
      }
      const double ring_a = ring(k, a, today);
      const double ring_b = ring(k, b, today);
      ring(k, o, today) = ring_a + ring_b;
    }
  }

  // Landscape-unit flow components, salts and spare columns of the inputs are
  // used up by the add.
  for (std::int32_t l : {a, b}) {
    if (l == o) continue;
    const TableColumn<double> used = loads.column(l);
    std::fill(used.begin() + (routed_vars::surq_m3 - 1), used.begin() + n_values, 0.0);
  }
}

void accumulate_hydrograph_totals(ModelState& s) {
  const std::int32_t l = s.current_command.ic;
  add_to_run_totals(s.hydrograph_store.run_totals.column(l).begin(),
                    std::as_const(s.hydrograph_store.loads).column(l).begin(),
                    std::make_index_sequence<routed_vars::run_total_values.size()>{});
}

void write_subdaily_hydrograph_output(ModelState& s) {
  if (s.run_control.hourly_output <= 0) return;
  if (s.simulation_clock.year_index <= s.run_control.skip_years) return;
  static const Form row("(4i6,1x,e10.5)");
  const std::int32_t l = s.current_command.ic;
  OutputFile& out = s.units.output(hourly_flow_output_unit);
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  for (std::int32_t k = 1; k <= steps; ++k) {
    out.write(row, {s.simulation_clock.calendar_year, s.simulation_clock.day, k, l,
                    s.hydrograph_store.step_loads(routed_vars::water_m3, l, k)});
  }
}

}  // namespace velk
