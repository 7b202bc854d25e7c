#include "land/subdaily_summation.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/hydrograph_store.h"
#include "model/location_steps.h"
#include "model/model_state.h"
#include "urban/storm_water_basins.h"

namespace velk {

namespace {

// Hours of the trough and the crest of the daily air-temperature curve.
constexpr double curve_trough_hour = 3;
constexpr double curve_crest_hour = 15;

// Step sums below this are set to 0.
const double step_sum_floor = single(1e-20f);

// Base flow and step rainfall above these (mm) spread the base flow by the
// rainfall; otherwise it is spread evenly.
const double least_spread_base_flow_mm = single(0.1f);
const double least_spread_rain_mm = single(0.1f);
// A day whose water yield (mm) is at most this carries no loads in its steps.
const double least_load_water_yield_mm = single(0.001f);

constexpr double seconds_per_hour = 3600;

void add_floored(double& sum, double amount) {
  sum += amount;
  if (sum < step_sum_floor) sum = 0;
}

// Convolves the n step values of row `subbasin` of `steps` with the m
// ordinates of the subbasin's unit hydrograph: yesterday's carry-over joins
// the first m routed steps, the routed steps 1 .. n (not below 0) replace the
// step values and the m routed values after the day become the carry-over.
void route_steps(Table<double, 2>& steps, Table<double, 2>& carryover,
                 const Table<double, 2>& unit_hydrograph, Table<double, 1>& routed,
                 std::int32_t subbasin, std::int32_t n, std::int32_t m) {
  for (std::int64_t k = 1; k <= n + m; ++k) routed(k) = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double value = steps(subbasin, i);
    if (value == 0) continue;
    for (std::int32_t j = 1; j <= m; ++j) {
      routed(i + j - 1) += unit_hydrograph(subbasin, j) * value;
    }
  }
  for (std::int32_t j = 1; j <= m; ++j) routed(j) += carryover(subbasin, j);
  for (std::int32_t k = 1; k <= n; ++k) steps(subbasin, k) = std::max(routed(k), 0.0);
  for (std::int32_t j = 1; j <= m; ++j) carryover(subbasin, j) = routed(n + j);
}

}  // namespace

double compute_hourly_air_temperature(ModelState& s, double hour_of_day, std::int32_t hru) {
  hru_state& h = s.hru_state;
  if (hour_of_day == curve_trough_hour) h.hourly_curve_tmin(hru) = h.TMP_MN(hru);
  if (hour_of_day == curve_crest_hour) h.hourly_curve_tmax(hru) = h.TMP_MX(hru);
  const double tx = h.hourly_curve_tmax(hru);
  const double tn = h.hourly_curve_tmin(hru);
  return (tx + tn) / 2 + (tx - tn) / 2 * std::cos(single(0.2618f) * hour_of_day - single(3.927f));
}

void accumulate_hru_steps_into_subbasin(ModelState& s, std::int32_t j, std::int32_t subbasin) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double f = s.hru_state.subbasin_fraction(j);
  const hru_work& work = s.hru_work;
  subbasin_substep& sub = s.subbasin_substep;
  const bool to_devices = s.hru_state.urban_bmp_treated_flag(j) == 1;
  Table<double, 2>& runoff = to_devices ? sub.bmp_runoff : sub.runoff;
  Table<double, 2>& sediment = to_devices ? sub.bmp_sediment : sub.sediment;
  const std::int32_t step_minutes = s.run_control.time_step_minutes;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double runoff_mm =
        work.impervious_runoff_by_step_mm(k) + work.surface_runoff_by_step_mm(k);
    s.hru_substep.surface_runoff_mm(j, k) = runoff_mm;
    add_floored(runoff(subbasin, k), runoff_mm * f);
    // Both are tonnes of the whole HRU: they are added as they are, as the
    // daily summation adds the HRU's sediment yield.
    add_floored(sediment(subbasin, k),
                work.washoff_solids_by_step(k) + s.hru_substep.sediment_t(j, k));
    // The exact end hour of the step, so that 3 h and 15 h are met exactly.
    const double end_hour = static_cast<double>(k * step_minutes) / 60.0;
    sub.air_temp_c(subbasin, k) += compute_hourly_air_temperature(s, end_hour, j) * f;
  }
}

void route_subbasin_step_runoff(ModelState& s, std::int32_t subbasin) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  subbasin_substep& sub = s.subbasin_substep;
  // The storm-water basins run before the steps' water temperature is
  // formed (distribute_subbasin_loads_to_steps): their sand filters read the
  // table as the daily reset left it.
  route_subbasin_urban_bmps(s, subbasin);
  for (std::int32_t k = 1; k <= n; ++k) sub.runoff(subbasin, k) += sub.bmp_runoff(subbasin, k);
  for (std::int32_t k = 1; k <= n; ++k) sub.sediment(subbasin, k) += sub.bmp_sediment(subbasin, k);

  // Ordinates beyond what the tables hold cannot occur for a time base of at
  // most four days; the bound keeps a larger count inside them.
  const std::int32_t m = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      s.subbasin_state.unit_hydrograph_steps(subbasin), 0,
      std::min(sub.unit_hydrograph.upper(1), sub.runoff_carryover.upper(1))));
  route_steps(sub.runoff, sub.runoff_carryover, sub.unit_hydrograph, sub.routed_step_work, subbasin,
              n, m);
  route_steps(sub.sediment, sub.sediment_carryover, sub.unit_hydrograph, sub.routed_step_work,
              subbasin, n, m);
}

void distribute_subbasin_loads_to_steps(ModelState& s, std::int32_t subbasin,
                                        std::int32_t location) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n < 1) return;
  const subbasin_state& state = s.subbasin_state;
  subbasin_substep& sub = s.subbasin_substep;
  const double area_ha = state.watershed_fraction(subbasin) * s.watershed_constants.area_ha;

  // The deep aquifer's return flow is part of the water yield and joins the
  // steps with the other base flow.
  const double base_flow_mm =
      std::max(0.0, state.tile_flow_mm(subbasin) + state.lateral_flow_mm(subbasin) +
                        state.groundwater_flow_mm(subbasin) + state.deep_aquifer_flow_mm(subbasin));
  const double b = s.basin_parameters.bflo_dist;
  const Table<double, 1>& rain = s.hru_work.precip_by_step_mm;
  double rain_mm = 0;
  for (std::int64_t e = rain.lower(0); e <= rain.upper(0); ++e) rain_mm += rain(e);
  const bool by_rain = base_flow_mm > least_spread_base_flow_mm && rain_mm > least_spread_rain_mm;

  hydrograph_store& store = s.hydrograph_store;
  Table<double, 3>& step = store.step_loads;
  for (std::int32_t k = 1; k <= n; ++k) {
    for (std::int64_t v = step.lower(0); v <= step.upper(0); ++v) step(v, location, k) = 0;
  }
  const double water_yield_mm = state.water_yield_mm(subbasin);
  const double g = water_yield_mm > least_load_water_yield_mm ? 1 / water_yield_mm : 0;
  const Table<double, 2>& day = store.loads;
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  const double step_hours = s.run_control.time_step_hours;

  namespace rv = routed_vars;
  // The steps' sediment is split into particle classes in the shares of the
  // day's classes, so that the classes of every step sum to its sediment.
  double classes_t = 0;
  for (int c = rv::sand_t; c <= rv::gravel_t; ++c) classes_t += day(c, location);
  for (std::int32_t k = 1; k <= n; ++k) {
    const double runoff_mm = sub.runoff(subbasin, k);
    const double flow_mm =
        by_rain ? runoff_mm + base_flow_mm * (rain(k + 1) * b / rain_mm + (1 - b) / n)
                : runoff_mm + base_flow_mm / n;
    sub.water_temp_c(subbasin, k) = 0.75 * sub.air_temp_c(subbasin, k) + 5.0;
    if (flow_mm > 0) {
      const double x = static_cast<float>(flow_mm * g);
      step(rv::water_temp_degc, location, k) = sub.water_temp_c(subbasin, k);
      step(rv::water_m3, location, k) = 10 * area_ha * flow_mm;
      step(rv::sediment_t, location, k) = sub.sediment(subbasin, k);
      if (classes_t > 0) {
        for (int c = rv::sand_t; c <= rv::gravel_t; ++c) {
          step(c, location, k) = sub.sediment(subbasin, k) * (day(c, location) / classes_t);
        }
      }
      for (int v : {rv::org_n_kg, rv::org_p_kg, rv::no3_kg, rv::min_p_kg, rv::sol_pst_mg,
                    rv::sor_pst_mg, rv::chla_kg, rv::cbod_kg, rv::disox_kg}) {
        step(v, location, k) = day(v, location) * x;
      }
      // Bacteria are per volume and need no share.
      step(rv::bact_p, location, k) = day(rv::bact_p, location);
      step(rv::bact_lp, location, k) = day(rv::bact_lp, location);
    }
    store.step_flow_ring(k, location, today) =
        step_hours > 0 ? step(rv::water_m3, location, k) / seconds_per_hour / step_hours : 0;
  }
  // The location's day is what its steps carry to the routing: the runoff
  // that the unit hydrograph moves into tomorrow or that the storm-water
  // devices hold is not routed today.
  sum_steps_into_day(s, location, true);
  for (int c = rv::sand_t; c <= rv::gravel_t; ++c)
    store.loads(c, location) = step_sum(s, c, location);
}

}  // namespace velk
