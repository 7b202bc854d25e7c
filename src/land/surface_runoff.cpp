/*
 * Computes an HRU's surface runoff for the day, from the curve number in a daily run or by
 * Green-Ampt infiltration step by step in a sub-daily one. The soil's retention gives DAILYCN,
 * which both methods read, so the curve number has to be updated before the runoff is computed.
 * Either method leaves its result in SURQ_GEN; the sub-daily one also fills the pervious and
 * impervious step tables. Crack volumes are summed beforehand into the HRU's day and afterwards
 * taken off the runoff, in the day value and in the steps alike.
 */
#include "land/surface_runoff.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "land/impervious_abstraction.h"
#include "model/state/model_state.h"
#include "urban/in_hru_storm_water_devices.h"

namespace velk {

namespace {

// Lowest retention of the curve-number methods (mm): curve number 98.83.
constexpr double min_retention_mm = 3;
// Curve number of directly connected impervious surfaces.
constexpr double impervious_curve_number = 98;
// Device kinds of an urban HRU; kind 1 may be routed through kind 3.
constexpr std::int32_t device_kinds = 4;
// Infiltration rate (mm/h) of the first step of a day without carry-over.
constexpr double first_step_rate_mm_h = 2000;
// Step water of a day (mm) above which the wetting front carries over.
constexpr double carryover_water_mm = 12;

bool is_subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

double connected_impervious_fraction(const ModelState& s, std::int32_t j) {
  return s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(j));
}

bool any_device_on(const ModelState& s, std::int32_t sub, std::int32_t slot) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  return u.kind1_on(sub, slot) == 1 || u.kind2_on(sub, slot) == 1 || u.kind3_on(sub, slot) == 1 ||
         u.kind4_on(sub, slot) == 1;
}

// Impervious runoff of one step of an urban HRU (mm), after its devices.
double impervious_step_runoff(ModelState& s, std::int32_t j, std::int32_t step, double water_mm) {
  const std::int32_t sub = s.hru_state.subbasin(j);
  // The abstraction comes off first, so the devices and the undrained surface both see just the
  // water that is left.
  double impervious_water = take_impervious_abstraction(s, j, water_mm);
  std::int32_t found = 0;
  // The first slot that has a device on and names the HRU's land use is taken; later matches are
  // not looked at.
  for (std::int32_t slot = 1; slot <= s.subbasin_state.urban_bmp_land_use_count(sub); ++slot) {
    if (any_device_on(s, sub, slot) && urban_slot_names_hru_type(s, sub, slot, j)) {
      found = slot;
      break;
    }
  }
  if (found > 0) {
    std::int32_t sub_arg = sub;
    std::int32_t hru_arg = j;
    // The same offset as in the step rainfall table, where step k is stored at k + 1.
    std::int32_t time_point = step + 1;
    route_urban_runoff_through_bmps_subdaily(s, sub_arg, hru_arg, time_point, found,
                                             impervious_water);
  }
  // Through the bypass kind 3 takes kind 1's outflow and no share of the runoff.
  const bool kind1_through_kind3 = found > 0 && s.subbasin_urban_bmp.kind3_bypass(sub, found) != 0;
  const hru_urban_bmp& bmp = s.hru_urban_bmp;
  double drained = 0;
  double outflow = 0;
  // Without a matching slot the loop does not run, and the result is the connected share of the
  // water alone.
  for (std::int32_t kind = 1; found > 0 && kind <= device_kinds; ++kind) {
    if (!(bmp.drainage_fraction(j, kind) > 0)) continue;
    if (!(kind == 3 && kind1_through_kind3)) drained += bmp.drainage_fraction(j, kind);
    outflow += bmp.step_outflow_mm(j, kind);
  }
  const double fc = connected_impervious_fraction(s, j);
  // The undrained part is scaled to the whole HRU and the device outflow added as it is: with 5 mm
  // of water, fc 0.4, drained 0.25 and outflow 0.3 mm, 0.75 * 0.4 * 5 + 0.3 = 1.8 mm.
  return std::max(0.0, (1 - drained) * fc * impervious_water + outflow);
}

void compute_runoff_curve_number_daily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double water = s.hru_day.effective_precip_mm;
  const double pervious = curve_number_runoff(water, h.DAILYCN(j));
  h.SURQ_GEN(j) = pervious;
  if (h.urban_method(j) > 0) {
    const double impervious = curve_number_runoff(water, impervious_curve_number);
    // Weights the two runoffs, not the curve numbers. For 50 mm of water, curve number 80 and a
    // connected fraction of 0.25: 13.8 mm pervious and 44.3 mm impervious give 21.4 mm.
    h.SURQ_GEN(j) = pervious + (impervious - pervious) * connected_impervious_fraction(s, j);
  }
}

}  // namespace

bool urban_slot_names_hru_type(const ModelState& s, std::int32_t sub, std::int32_t slot,
                               std::int32_t j) {
  const auto land_use = s.subbasin_urban_bmp.land_use(sub, slot).view();
  const auto name = s.urban_db_record.name(s.hru_state.urban_type(j)).view();
  // The rest after the name is compared too, so a name that merely begins a longer land use does
  // not match.
  return land_use.substr(0, name.size()) == name && land_use.substr(name.size()) == " ";
}

// Dry soil (w = 0) keeps the full maximum retention. With w = 100 mm and x = 4, d is 154.6 and a
// maximum of 200 mm gives 70.6 mm. The clamp keeps the exponential finite.
double retention_from_soil_water(const RetentionInputs& in) {
  const double w = in.soil_water_mm;
  const double x = std::clamp(in.curve_w1 - in.curve_w2 * w, -20.0, 20.0);
  const double d = std::exp(x) + w;
  return d > single(0.001f) ? in.max_retention_mm * (1 - w / d) : 0;
}

// Inverts the retention formula of curve_number_runoff above the floor: 63.5 mm gives 25400 /
// 317.5 = 80.
double curve_number_from_retention(double retention_mm) {
  return 25400 / (std::max(retention_mm, min_retention_mm) + 254);
}

double curve_number_runoff(double water_mm, double cn) {
  const double retention = 25400 / cn - 254;
  // Water up to a fifth of the retention gives no runoff: at curve number 80 that is 12.7 mm. cn
  // must be above 0.
  const double excess = water_mm - single(0.2f) * retention;
  if (!(excess > 0)) return 0;
  return excess * excess / (water_mm + single(0.8f) * retention);
}

double green_ampt_cumulative_infiltration(double previous_mm, double suction_deficit_mm,
                                          double conductivity_mm_h, double dt_minutes) {
  const double gain = conductivity_mm_h * dt_minutes / 60;
  // Without suction the front takes in what the conductivity lets through.
  if (!(suction_deficit_mm > 0)) return previous_mm + gain;
  // The substitution contracts (its slope is S / (F + S) < 1); the bound only
  // stops a value that cannot converge.
  constexpr int max_iterations = 10000;
  // Cumulative infiltration stands on both sides of the equation, so it is solved by repeated
  // substitution. From 10 mm with suction 20 mm, 6 mm/h and 30 minutes, the gain is 3 mm and the
  // values settle near 17.4 mm.
  double f = gain;
  for (int iteration = 1;; ++iteration) {
    const double next = previous_mm +
                        suction_deficit_mm * std::log((f + suction_deficit_mm) /
                                                      (previous_mm + suction_deficit_mm)) +
                        gain;
    const bool converged = std::abs(next - f) <= single(0.001f);
    f = next;
    if (converged || iteration == max_iterations) return f;
  }
}

void update_daily_curve_number(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double max_retention = h.max_retention_mm(j);
  double retention = 0;
  if (s.basin_parameters.cn_method == 0) {
    retention = retention_from_soil_water({
        .max_retention_mm = max_retention,
        .curve_w1 = h.cn_curve_coefs(1, j),
        .curve_w2 = h.cn_curve_coefs(2, j),
        .soil_water_mm = h.sol_sw(j),
    });
  } else {
    // The retention kept by the day's water balance is used as it stands: a
    // dry spell may carry it past the dry curve number's. Only the day's value
    // is held at the wettest curve number's; the kept value is not changed.
    retention = std::max(h.retention_mm(j), min_retention_mm);
  }
  const Table<double, 2>& ice = s.hru_layer_state.ice_mm;
  // Ice in the second layer replaces the retention by a share of the maximum. With a maximum of
  // 200 mm, retention 63.5 mm and a factor of 0.001, 12.3 mm remain and the curve number rises
  // from 80 to 95.4. The size test keeps a one-layer table from being read past its end.
  if (ice.upper(0) >= 2 && ice(2, j) > 0) {
    retention =
        max_retention * (1 - std::exp(-retention * s.basin_parameters.frozen_soil_cn_adjust));
  }
  h.DAILYCN(j) = curve_number_from_retention(retention);
  h.SW_INIT(j) = h.profile_water_with_ice_mm(j);
}

void compute_surface_runoff(ModelState& s, std::int32_t j) {
  // Options other than 0 and 1 leave SURQ_GEN as it stands.
  switch (s.basin_parameters.rainfall_runoff_routing_option) {
    case 0:
      compute_runoff_curve_number_daily(s, j);
      break;
    case 1:
      compute_runoff_green_ampt_subdaily(s, j);
      break;
    default:
      break;
  }
}

// Adds each step's runoff onto the value SURQ_GEN holds on entry, whereas the daily method
// replaces it.
void compute_runoff_green_ampt_subdaily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const double dt = s.run_control.time_step_minutes;
  if (steps <= 0 || dt <= 0) return;
  const double porosity = s.hru_layer_state.porosity(1, j);
  // Conductivity falls as the curve number rises: ksat 10 mm/h at curve number 80 gives about 11.3
  // mm/h. The subtraction can take it to 0 or below, hence the small positive floor.
  double conductivity = single(56.82f) *
                            std::pow(s.hru_layer_state.ksat_mm_h(1, j), single(0.286f)) /
                            (1 + single(0.051f) * std::exp(single(0.062f) * h.DAILYCN(j))) -
                        2;
  if (conductivity <= 0) conductivity = single(0.001f);

  double deficit = 0;
  double rate = first_step_rate_mm_h;
  // The carry-over is used once: flag and rate are cleared as they are read. Its deficit equals
  // that of a profile at capacity, 0.95 * (1 - 0.999) of the porosity.
  if (h.green_ampt_carryover_flag(j) == 1) {
    h.green_ampt_carryover_flag(j) = 0;
    deficit = single(0.00095f) * porosity;
    rate = h.ga_carryover_infiltration_mm(j);
    h.ga_carryover_infiltration_mm(j) = 0;
  } else {
    const double capacity = h.ProfileAWC(j);
    // Holding a full profile at 0.999 of capacity keeps the deficit, and with it the suction, from
    // reaching 0.
    const double w = h.sol_sw(j) < capacity ? h.sol_sw(j) : single(0.999f) * capacity;
    // A profile without plant-available capacity counts as at capacity.
    const double filled =
        capacity > 0 ? w * single(0.95f) / capacity : single(0.999f) * single(0.95f);
    deficit = (single(0.95f) - filled) * porosity;
  }
  const double suction = deficit * h.wetting_front_suction_mm(j);

  const bool urban = h.urban_method(j) > 0;
  const double pervious_share = urban ? 1 - connected_impervious_fraction(s, j) : 1;
  const Table<double, 1>& water = s.hru_work.precip_by_step_mm;
  Table<double, 1>& pervious = s.hru_work.surface_runoff_by_step_mm;
  Table<double, 1>& impervious = s.hru_work.impervious_runoff_by_step_mm;
  double rain = 0;
  double infiltrated = 0;
  double excess = 0;
  double last_step_rate = rate;
  for (std::int32_t k = 1; k <= steps; ++k) {
    const double p = water(k + 1);
    const double intensity = p * 60 / dt;
    rain += p;
    // The rate was set at the end of the previous step. Rain no stronger than it infiltrates
    // whole; stronger rain ponds and needs the Green-Ampt solution.
    if (intensity <= rate) {
      infiltrated += dt / 60 * intensity;
      // A positive excess is kept so that the next ponded step yields its increase alone; a
      // negative one is cleared.
      excess = excess > 0 ? excess : 0;
      pervious(k) = 0;
    } else {
      infiltrated = green_ampt_cumulative_infiltration(infiltrated, suction, conductivity, dt);
      const double previous_excess = excess;
      excess = rain - infiltrated;
      pervious(k) = std::max(0.0, excess - previous_excess);
    }
    impervious(k) = 0;
    if (urban) {
      // Turns the depth over the pervious part into a depth over the whole HRU, so that it can be
      // added to the impervious runoff.
      pervious(k) *= pervious_share;
      impervious(k) = impervious_step_runoff(s, j, k, p);
    }
    h.SURQ_GEN(j) += pervious(k) + impervious(k);
    // Saved before the update, so the carry-over gets the rate that applied during the last step,
    // not the one following it.
    last_step_rate = rate;
    // With suction 20 mm, 10 mm infiltrated and 6 mm/h the next rate is 18 mm/h. The small term
    // avoids a division by 0 while nothing has infiltrated.
    rate = (suction / (infiltrated + single(1e-6f)) + 1) * conductivity;
  }
  double day_water = 0;
  for (std::int64_t e = water.lower(0); e <= water.upper(0); ++e) day_water += water(e);
  if (day_water > carryover_water_mm) {
    h.green_ampt_carryover_flag(j) = 1;
    h.ga_carryover_infiltration_mm(j) = last_step_rate;
  }
}

void compute_soil_crack_volume(ModelState& s, std::int32_t j) {
  hru_day& day = s.hru_day;
  day.crack_volume_total_mm = 0;
  const hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const bool drying = h.sol_sw(j) < single(0.9f) * h.ProfileAWC(j);
  for (std::int32_t layer = 1; layer <= h.layer_count(j); ++layer) {
    const double fc = l.sol_fc(layer, j);
    // A layer without field-capacity water has no room to crack.
    const double target =
        fc > 0 ? (fc - l.sol_st(layer, j)) * l.max_crack_volume_mm(layer, j) / fc : 0;
    double& crack = l.crack_volume_mm(layer, j);
    if (drying) {
      // In a dry profile a crack opens by 1 % of the gap per call, from 2 mm towards 10 mm to 2.08
      // mm, but closes to a smaller target at once.
      crack = crack < target ? target + single(0.99f) * (crack - target) : target;
    } else {
      crack = target;
    }
    if (crack < 0) crack = 0;
    day.crack_volume_total_mm += crack;
  }
}

void reduce_runoff_by_crack_flow(ModelState& s, std::int32_t j) {
  const double cracks = s.hru_day.crack_volume_total_mm;
  double& runoff = s.hru_state.SURQ_GEN(j);
  runoff = cracks < runoff ? runoff - cracks : 0;
  if (!is_subdaily(s)) return;
  // The same volume is taken from the pervious steps, earliest first: 3 mm of cracks turn steps of
  // 1, 2.5 and 1.5 mm into 0, 0.5 and 1.5 mm.
  double room = cracks;
  Table<double, 1>& step_runoff = s.hru_work.surface_runoff_by_step_mm;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    double& q = step_runoff(k);
    if (room < q) {
      q -= room;
      room = 0;
    } else {
      room -= q;
      q = 0;
    }
  }
}

}  // namespace velk
