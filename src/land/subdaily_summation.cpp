#include "land/subdaily_summation.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/hydrograph_store.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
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

// Scales the step values of `a` and `b` (the two parts of one quantity) so
// that their sum changes by `change`: first by `ratio` (the day's after/before
// ratio), then the rest spread evenly over the steps or, when it is a loss,
// taken from the steps in proportion. Nothing goes below 0.
template <class StepA, class StepB>
void change_steps(std::int32_t n, double ratio, double change, StepA a, StepB b) {
  double sum = 0;
  for (std::int32_t k = 1; k <= n; ++k) sum += a(k) + b(k);
  if (ratio != 1) {
    for (std::int32_t k = 1; k <= n; ++k) {
      a(k) *= ratio;
      b(k) *= ratio;
    }
  }
  const double scaled = sum * ratio;
  const double rest = change - (scaled - sum);
  if (rest > 0) {
    for (std::int32_t k = 1; k <= n; ++k) a(k) += rest / n;
  } else if (rest < 0 && scaled > 0) {
    const double kept = std::max(0.0, (scaled + rest) / scaled);
    for (std::int32_t k = 1; k <= n; ++k) {
      a(k) *= kept;
      b(k) *= kept;
    }
  }
}

}  // namespace

HruDayYield hru_day_yield(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  return {.surface_runoff_mm = s.hru_day.surq_cnt_mm,
          .water_yield_mm = h.WYLD(j),
          .base_flow_mm = h.LATQGEN(j) + h.GW_Q(j) + s.hru_day.qtile_mm + h.GW_Q_D(j),
          .sediment_t = h.sediment_yield_t(j)};
}

void carry_day_yield_change_into_steps(ModelState& s, std::int32_t j, const HruDayYield& before,
                                       bool water) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n < 1) return;
  const HruDayYield after = hru_day_yield(s, j);
  hru_work& work = s.hru_work;
  if (water && (after.surface_runoff_mm != before.surface_runoff_mm ||
                after.water_yield_mm != before.water_yield_mm ||
                after.base_flow_mm != before.base_flow_mm)) {
    // The steps carry the part of the water yield that is not base flow.
    const double change =
        (after.water_yield_mm - after.base_flow_mm) - (before.water_yield_mm - before.base_flow_mm);
    const double ratio =
        before.surface_runoff_mm > 0 ? after.surface_runoff_mm / before.surface_runoff_mm : 1.0;
    change_steps(
        n, ratio, change,
        [&](std::int32_t k) -> double& { return work.surface_runoff_by_step_mm(k); },
        [&](std::int32_t k) -> double& { return work.impervious_runoff_by_step_mm(k); });
  }
  if (after.sediment_t != before.sediment_t) {
    const double ratio = before.sediment_t > 0 ? after.sediment_t / before.sediment_t : 1.0;
    Table<double, 2>& step_sediment = s.hru_substep.sediment_t;
    change_steps(
        n, ratio, after.sediment_t - before.sediment_t,
        [&](std::int32_t k) -> double& { return step_sediment(j, k); },
        [&](std::int32_t k) -> double& { return work.washoff_solids_by_step(k); });
  }
}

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
  // The step runoff is a share of the subbasin's water yield, which the day's
  // sums divide by the sum of the shares: so is it, so that the steps hand
  // over the same water as the day.
  const double share_sum = s.subbasin_state.hru_fraction_sum(subbasin);
  const double runoff_weight = share_sum > single(1e-6f) ? f / share_sum : 0;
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
    add_floored(runoff(subbasin, k), runoff_mm * runoff_weight);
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
