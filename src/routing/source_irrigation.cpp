#include "routing/source_irrigation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/single.h"
#include "crop/irrigation.h"
#include "crop/management_output_lines.h"
#include "land/irrigation_water_use.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr std::int32_t scheduled_kind = 1;
constexpr std::int32_t automatic_kind = 2;
constexpr std::int32_t water_stress_trigger = 1;
constexpr std::int32_t deficit_trigger = 2;
constexpr double m3_per_mm_ha = 10;
constexpr double seconds_per_day = 86400;
// A negative largest diversion is a volume in this many m3.
constexpr double m3_per_diversion_unit = 10000;
const double least_amount_mm = single(1e-6f);
const double least_pothole_fraction = single(1e-6f);
const double least_flow_for_sediment_m3 = single(0.01f);
const double least_sediment_t = single(1e-6f);

double round_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// The kind of today's irrigation of HRU j: automatic (2) when its trigger
// fires, else the scheduled kind of the day.
std::int32_t irrigation_kind_today(const hru_state& h, std::int32_t j) {
  const std::int32_t trigger = h.auto_irrigation_trigger(j);
  if (h.auto_irrigation_threshold(j) > 0 &&
      (trigger == water_stress_trigger || trigger == deficit_trigger) &&
      auto_irrigation_fires({.trigger = trigger,
                             .threshold = h.auto_irrigation_threshold(j),
                             .water_stress_factor = h.water_stress_factor(j),
                             .profile_awc_mm = h.ProfileAWC(j),
                             .soil_water_mm = h.sol_sw(j)})) {
    return automatic_kind;
  }
  return h.irrigation_type_today(j);
}

// The source (code, number) of an irrigation of that kind.
std::pair<std::int32_t, std::int32_t> source_of_kind(const hru_state& h, std::int32_t j,
                                                     std::int32_t kind) {
  if (kind == scheduled_kind) return {h.irrigation_source_code(j), h.irrigation_source_number(j)};
  return {h.auto_irrigation_source_code(j), h.auto_irrigation_source_number(j)};
}

// Puts the runoff fraction and the source of the kind in effect.
void take_settings_of_kind(ModelState& s, std::int32_t j, std::int32_t kind) {
  hru_state& h = s.hru_state;
  s.current_operation.irrigation_runoff_fraction = kind == scheduled_kind
                                                       ? h.irrigation_runoff_fraction(j)
                                                       : h.auto_irrigation_runoff_fraction(j);
  const auto [code, number] = source_of_kind(h, j, kind);
  h.irrsc(j) = code;
  h.irrno(j) = number;
}

// The efficiency of the HRU's irrigation; one of 0 or less would ask for
// unbounded water, so the water then reaches the HRU whole.
double irrigation_efficiency(const hru_state& h, std::int32_t j) {
  const double eff = h.auto_irrigation_efficiency(j);
  return eff > 0 ? eff : 1.0;
}

// The volume (m3) the HRU received: the applied depth, or for an HRU that
// drains to a pothole the water that reached its soil.
double applied_volume_m3(const hru_state& h, std::int32_t j, double depth_mm, double m3_per_mm) {
  const double d = h.pothole_fraction(j) > least_pothole_fraction ? h.IRR(j) : depth_mm;
  return d * m3_per_mm;
}

}  // namespace

void find_reach_irrigation_sources(ModelState& s) {
  const hru_state& h = s.hru_state;
  const std::int32_t reach_code = code_value(IrrigationSource::reach);
  bool none = true;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count && none; ++j) {
    none =
        h.irrigation_source_code(j) != reach_code && h.auto_irrigation_source_code(j) != reach_code;
  }
  s.no_reach_irrigation_source = none;
}

void auto_irrigate_from_reach(ModelState& s) {
  // No HRU to supply: the reach keeps its water and sediment.
  if (s.no_reach_irrigation_source) return;
  const std::int32_t r = s.current_command.inum1;
  hru_state& h = s.hru_state;
  reach_day& day = s.reach_day;
  double& q = day.outflow_m3;
  double& storage = s.reach_state.storage_m3(r);
  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option > 0;
  const std::int32_t n = subdaily ? s.model_dimensions.steps_per_day : 0;
  const double q0 = q;
  const std::int32_t reach_code = code_value(IrrigationSource::reach);
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    // An HRU whose irrigation of today does not come from this reach keeps
    // its source in effect. Today's kind picks one of its two sources: when
    // neither is this reach, the kind need not be worked out.
    if ((h.irrigation_source_code(j) != reach_code || h.irrigation_source_number(j) != r) &&
        (h.auto_irrigation_source_code(j) != reach_code ||
         h.auto_irrigation_source_number(j) != r)) {
      continue;
    }
    const std::int32_t kind = irrigation_kind_today(h, j);
    const auto [code, number] = source_of_kind(h, j, kind);
    if (code != code_value(IrrigationSource::reach) || number != r) continue;
    take_settings_of_kind(s, j, kind);
    h.IRR(j) = 0;
    const double min_flow_m3 = h.irrigation_min_stream_flow_m3_s(j) * seconds_per_day;
    if (kind <= 0 || q <= min_flow_m3) continue;
    const double m3_per_mm = h.area_ha(j) * m3_per_mm_ha;
    // An HRU without area takes nothing.
    if (!(m3_per_mm > 0)) continue;
    double max_diversion_mm = h.irrigation_max_diversion_mm(j);
    if (max_diversion_mm < 0) {
      max_diversion_mm = std::abs(max_diversion_mm) * m3_per_diversion_unit / m3_per_mm;
    }
    const double eff = irrigation_efficiency(h, j);
    const double water_m3 = round_single(q + storage);
    // The reach gives at most its allowance; the HRU receives that share of
    // it which the efficiency lets through.
    const double allowance_m3 =
        round_single((water_m3 - min_flow_m3) * h.irrigation_flow_fraction(j));
    double depth_mm = std::min(allowance_m3 * eff / m3_per_mm, max_diversion_mm);
    if (kind == scheduled_kind) {
      double amount_mm = round_single(h.irrigation_amount_mm(j));
      if (amount_mm < least_amount_mm) amount_mm = round_single(h.ProfileAWC(j));
      depth_mm = std::min(depth_mm, amount_mm);
    } else {
      depth_mm = std::min(depth_mm, round_single(h.auto_irrigation_max_mm(j)));
    }
    if (depth_mm > 0) {
      apply_irrigation_water(s, j, depth_mm);
      const double required_m3 = applied_volume_m3(h, j, depth_mm, m3_per_mm) / eff;
      const double taken_m3 = round_single(std::min(allowance_m3, required_m3));
      // The storage gives first, the day's outflow the rest; the steps of
      // the day lose what the outflow loses, in proportion to their flow.
      const double from_storage = std::min(taken_m3, storage);
      storage -= from_storage;
      const double from_outflow = std::min(taken_m3 - from_storage, q);
      if (from_outflow > 0) {
        const double share = from_outflow / q;
        for (std::int32_t k = 1; k <= n; ++k) {
          double& step = s.reach_substep.outflow_m3(k);
          step = std::max(0.0, step - step * share);
        }
        q = std::max(0.0, q - from_outflow);
      }
      day.withdrawn_m3 += from_storage + std::max(0.0, from_outflow);
      if (kind == scheduled_kind) ++h.auto_irrigation_count_year(j);
    }
    write_auto_irrigation_line(s, j);
  }
  // The sediment leaving follows the water leaving.
  if (q == q0 || !(q0 > least_flow_for_sediment_m3)) return;
  const double sediment_before = day.sediment_out_t;
  const double ratio = q / q0;
  double* classes[] = {&day.sediment_out_t,
                       &day.sand_out_t,
                       &day.silt_out_t,
                       &day.clay_out_t,
                       &day.small_aggregate_out_t,
                       &day.large_aggregate_out_t,
                       &day.gravel_out_t};
  for (double* c : classes) *c *= ratio;
  if (day.sediment_out_t < least_sediment_t) {
    for (double* c : classes) *c = 0;
  }
  for (std::int32_t k = 1; k <= n; ++k) s.reach_substep.sediment_out_t(k) *= ratio;
  day.withdrawn_sediment_t += sediment_before - day.sediment_out_t;
}

void auto_irrigate_from_reservoir(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  hru_state& h = s.hru_state;
  double& volume = s.reservoir_state.volume_m3(r);
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    if (h.irrsc(j) != code_value(IrrigationSource::reservoir) || h.irrno(j) != r) continue;
    const std::int32_t kind = irrigation_kind_today(h, j);
    take_settings_of_kind(s, j, kind);
    if (kind <= 0) continue;
    const double m3_per_mm = h.area_ha(j) * m3_per_mm_ha;
    if (!(m3_per_mm > 0)) continue;
    const double eff = irrigation_efficiency(h, j);
    // The whole reservoir, less what the efficiency loses on the way.
    double depth_mm = std::max(volume, 0.0) * eff / m3_per_mm;
    if (kind == scheduled_kind) {
      const double amount_mm =
          h.irrigation_amount_mm(j) < least_amount_mm ? h.ProfileAWC(j) : h.irrigation_amount_mm(j);
      depth_mm = std::min(depth_mm, amount_mm);
    } else {
      depth_mm = std::min(depth_mm, h.auto_irrigation_max_mm(j));
    }
    if (!(depth_mm > 0)) continue;
    apply_irrigation_water(s, j, depth_mm);
    h.irrigation_amount_mm(j) = depth_mm;
    write_auto_irrigation_line(s, j);
    const double before_m3 = volume;
    volume = std::max(0.0, volume - applied_volume_m3(h, j, depth_mm, m3_per_mm) / eff);
    s.reservoir_day.irrigation_m3 += before_m3 - volume;
    if (kind == scheduled_kind) ++h.auto_irrigation_count_year(j);
  }
}

}  // namespace velk
