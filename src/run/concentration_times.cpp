/*
 * Works out before the simulation how long water takes to reach the channel from each HRU and
 * subbasin, and the lag factors that follow from those times. A first pass over the HRUs fills the
 * concentration times and the reach ratings. With sub-daily routing, a second pass over the
 * subbasins reads both to build unit hydrographs, lag lengths and bankfull values, so the passes
 * cannot be merged or swapped. Several fields are inputs that the first pass replaces with derived
 * values, so it must run once on freshly read data.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/rules/hru_rules.h"
#include "model/rules/reach_rules.h"
#include "model/rules/subbasin_rules.h"
#include "model/state/model_state.h"
#include "model/table/table.h"
#include "run/setup_stages.h"

namespace velk {

namespace {

// The rating array as stored in reach_state.hydraulic_table (column 1 first).
std::array<double, 13> stored_rating(const ModelState& s, std::int32_t reach) {
  std::array<double, 13> t{};
  // The table counts from 1 and the array from 0, so element 13 of the rating is t[12].
  for (int k = 1; k <= 13; ++k) t[k - 1] = s.reach_state.hydraulic_table(k, reach);
  return t;
}

constexpr int tributary = 1;

// Ordinates of the subbasin's sub-daily unit hydrograph, normalised to sum 1;
// returns their count.
int build_unit_hydrograph(ModelState& s, std::int32_t sub, const UnitHydrographTimeBase& base) {
  auto& uh = s.subbasin_substep.unit_hydrograph;
  const int peak = base.peak_step;
  int count = 0;
  // Each ordinate is the mean of the curve at the start and end of its step, and the curve starts
  // from 0 before step 1.
  float previous = 0;
  if (s.basin_parameters.unit_hydrograph_type == 2) {
    const double alpha = s.basin_parameters.gamma_uh_alpha;
    const int limit = 3 * s.model_dimensions.steps_per_day;
    // The curve is 1 at k = peak. The ordinate is stored before the cut-off test, so the first
    // value at or below 1.0e-4 still counts; three days of steps is the upper limit.
    for (int k = 1; count < limit; ++k) {
      const double ratio = static_cast<double>(k) / peak;
      float u = static_cast<float>(std::pow(ratio, alpha) * std::exp((1 - ratio) * alpha));
      if (u < 0) u = 0;
      uh(sub, k) = (previous + u) / 2;
      previous = u;
      count = k;
      if (!(u > 1.0e-4f)) break;
    }
  } else {
    // The table holds the longest time base (96 h and one step); at() refuses
    // anything beyond it.
    const int steps = base.steps;
    for (int k = 1; k <= steps; ++k) {
      // Rises to the peak and falls to 0 at the last step. With peak 2 and 5 steps the curve is
      // 0.5, 1, 0.67, 0.33, 0 and the stored means are 0.25, 0.75, 0.83, 0.5, 0.17, which sum to
      // 2.5 before scaling.
      float u = k < peak ? static_cast<float>(k) / static_cast<float>(peak)
                         : static_cast<float>(steps - k) / static_cast<float>(steps - peak);
      if (u < 0) u = 0;
      uh.at(sub, k) = (previous + u) / 2;
      previous = u;
    }
    count = steps;
  }
  double sum = 0;
  for (int k = 1; k <= count; ++k) sum += uh(sub, k);
  const double scale = 1 / sum;
  for (int k = 1; k <= count; ++k) uh(sub, k) *= scale;
  return count;
}

}  // namespace

void compute_concentration_times(ModelState& s) {
  auto& h = s.hru_state;
  auto& sub = s.subbasin_state;
  auto& reach = s.reach_state;
  const auto& cg = s.channel_geometry;
  const double watershed_km2 = s.watershed_constants.area_km2;
  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option >= 1;
  const std::int32_t hru_count = s.model_dimensions.hru_count;

  for (std::int32_t i = 1; i <= hru_count; ++i) {
    const std::int32_t sb = h.subbasin(i);
    const double f_s = sub.watershed_fraction.at(sb);
    const double f_i = h.watershed_fraction(i);
    const double overland_h = overland_flow_time_h(h.SlpLgth(i), h.Ovrlnd_N(i), h.Slope(i));
    h.overland_flow_time_h(i) = overland_h;

    const double n = cg.manning_n.at(tributary, sb);
    const double slope = cg.slope.at(tributary, sb);
    const double length_km = h.tributary_channel_length_km(i);
    // Uses the whole tributary length, before it is cut to the HRU's share below. Each HRU writes
    // this with its own overland time, so the second pass reads the value from the subbasin's last
    // HRU.
    sub.time_of_concentration_hr(sb) =
        channel_flow_time_h(length_km, n, f_s * watershed_km2, slope) + overland_h;

    // The HRU's share of the tributary channel; an HRU without area has none.
    const double hru_length_km = length_km * f_i / f_s;
    // Overwrites the subbasin's length with the share: 10 km with f_i 0.05 and f_s 0.2 becomes 2.5
    // km. Running this again would shrink it a second time.
    h.tributary_channel_length_km(i) = hru_length_km;
    const double channel_h =
        hru_length_km > 0 ? channel_flow_time_h(hru_length_km, n, f_i * watershed_km2, slope) : 0;
    h.TimeConc(i) = channel_h + overland_h;
    // Written as a negation so that NaN is caught as well as 0.
    if (!(h.TimeConc(i) > 0)) {
      s.input_sources.refuse(overland_manning_n_source, i,
                             "HRU " + std::to_string(i) +
                                 ": time of concentration is 0 (overland Manning n " +
                                 std::to_string(h.Ovrlnd_N(i)) + ", tributary channel length " +
                                 std::to_string(hru_length_km) + " km)");
    }
    h.musle_tconc_factor(i) = musle_tconc_factor(h.TimeConc(i), sub.time_of_concentration_hr(sb));
    h.surface_runoff_lag_factor(i) = surface_runoff_lag_factor(
        h.surface_runoff_lag(i), h.TimeConc(i), subdaily, s.run_control.time_step_minutes,
        s.run_control.special_project_mode == 2);

    double max_ksat = 0;
    for (std::int32_t k = 1; k <= h.layer_count(i); ++k) {
      max_ksat = std::max(max_ksat, s.hru_layer_state.ksat_mm_h(k, i));
    }
    // The same field is input and result: the lag as read goes in and the factor replaces it.
    // max_ksat is the largest over the HRU's layers.
    h.lateral_flow_lag_factor(i) = lateral_flow_lag_factor(h.lateral_flow_lag_factor(i), max_ksat,
                                                           h.lateral_flow_slope_length_m(i));
    h.tile_flow_lag_factor(i) = tile_flow_lag_factor(h.drain_layer(i), h.drain_lag_h(i));

    // A reach without main channel length gets no rating; the second pass tests the same length
    // before reading one.
    if (reach.main_channel_length_km.at(sb) > 0) compute_channel_rating(s, sb);

    if (i == sub.first_hru(sb)) {
      // A reach without its own value takes the one of the subbasin's first HRU. An alpha of 0.05
      // gives a daily recession factor of 0.951.
      if (reach.bank_alpha_per_day.at(sb) <= 0) reach.bank_alpha_per_day.at(sb) = h.GWalpha(i);
      reach.bank_recession_factor.at(sb) = std::exp(-reach.bank_alpha_per_day.at(sb));
    }
  }

  if (!subdaily) return;

  const double step_minutes = s.run_control.time_step_minutes;
  const double step_hours = s.run_control.time_step_hours;
  const int steps_per_day = s.model_dimensions.steps_per_day;
  int concentration_steps = 0;
  for (std::int32_t i = 1; i <= hru_count; ++i) {
    const double tc = sub.time_of_concentration_hr(h.subbasin(i));
    // Longest time over the HRUs in whole steps, rounded up: 2.3 h at 0.5 h steps is 5. It later
    // sets a floor for the lag of every subbasin.
    concentration_steps =
        std::max(concentration_steps, static_cast<int>(std::ceil(tc / step_hours)));
  }
  for (std::int32_t sb = 1; sb <= s.model_dimensions.subbasin_dim; ++sb) {
    const UnitHydrographTimeBase base =
        unit_hydrograph_time_base(sub.time_of_concentration_hr(sb),
                                  s.basin_parameters.subdaily_uh_time_base_adjust, step_minutes);
    sub.unit_hydrograph_steps(sb) = build_unit_hydrograph(s, sb, base);

    // The extent is tested first because subbasin_dim may exceed the number of rated reaches; the
    // other reads are then skipped.
    const bool rated =
        sb <= reach.hydraulic_table.extent(1) && reach.main_channel_length_km.at(sb) > 0;
    if (hru_count > 0) {
      int lag = std::max(sub.max_lag_steps(sb), sub.unit_hydrograph_steps(sb));
      if (rated) {
        lag =
            std::max(lag, static_cast<int>(std::ceil(reach.hydraulic_table(13, sb) / step_hours)));
      }
      // The lag covers the longest of the candidates and at least four days, 192 steps at 48 a
      // day. The value already held takes part, so it can only grow.
      lag = std::max({lag, concentration_steps, 4 * steps_per_day});
      sub.max_lag_steps(sb) = lag;
    }

    // Bankfull values of a reach that has a main channel.
    if (rated) {
      const BankfullValues bank = bankfull_values(stored_rating(s, sb), main_channel_shape(s, sb));
      reach.effective_side_slope(sb) = bank.effective_side_slope;
      reach.manning_slope_factor(sb) = bank.manning_slope_factor;
      reach.bankfull_area_m2(sb) = bank.area_m2;
      reach.bankfull_wetted_perimeter_m(sb) = bank.wetted_perimeter_m;
      reach.bankfull_flow_m3_s(sb) = bank.flow_m3_s;
    }
  }
}

}  // namespace velk
