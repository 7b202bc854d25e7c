#include "crop/irrigation.h"

#include <algorithm>

#include "core/single.h"
#include "hydro/runoff_lag.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

// Water below which an aquifer store counts as empty, and the total (m3)
// below which the source subbasin gives nothing.
constexpr double empty_store_mm = single(1e-6f);
constexpr double least_source_volume_m3 = single(0.01f);
constexpr double m3_per_mm_ha = 10;

bool is_aquifer(std::int32_t code) {
  return code == code_value(IrrigationSource::shallow_aquifer) ||
         code == code_value(IrrigationSource::deep_aquifer);
}

// Volume (m3) the HRUs of subbasin source hold in store, times efficiency;
// with clear_small a store below the empty level is first set to 0.
double source_volume_m3(ModelState& s, Table<double, 1>& store, std::int32_t source,
                        double efficiency, bool clear_small) {
  const hru_state& h = s.hru_state;
  double total = 0;
  for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
    if (h.subbasin(i) != source) continue;
    if (clear_small && store(i) < empty_store_mm) store(i) = 0;
    total += h.area_ha(i) * m3_per_mm_ha * store(i) * efficiency;
  }
  return total;
}

}  // namespace

void take_irrigation_water_from_aquifers(ModelState& s, Table<double, 1>& store,
                                         Table<double, 1>& taken, std::int32_t source,
                                         double share_per_mm) {
  const hru_state& h = s.hru_state;
  for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
    if (h.subbasin(i) != source) continue;
    const double take_mm = share_per_mm * store(i);
    const double before_mm = store(i);
    store(i) = std::max(0.0, before_mm - take_mm);
    taken(i) += std::min(take_mm, before_mm);
  }
}

void apply_irrigation_water(ModelState& s, std::int32_t j, double depth_mm) {
  hru_state& h = s.hru_state;
  const double runoff_fraction = s.current_operation.irrigation_runoff_fraction;
  const double soil_mm = (1 - runoff_fraction) * depth_mm;
  // A second irrigation of the day adds to the first.
  h.IRR(j) += soil_mm;
  h.irrigation_runoff_mm(j) += runoff_fraction * depth_mm;
  if (s.simulation_clock.year_index > s.run_control.skip_years) {
    hru_output_sums& sums = s.hru_output_sums;
    sums.irrigation_count_run(j) += 1;
    sums.irrigation_run_mm(j) += soil_mm;
    sums.monthly(hru_output_vars::irr_mm, j) += soil_mm;
  }
}

void add_irrigation_runoff_to_day(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double runoff_mm = h.irrigation_runoff_mm(j);
  if (runoff_mm == 0) return;
  h.irrigation_runoff_mm(j) = 0;
  h.SURQ_GEN(j) += runoff_mm;
  day.irrigation_runoff_joined_mm += runoff_mm;
  // The lag releases a fixed share of what it holds, so the irrigation runoff
  // is lagged on its own and added to what the day's runoff left.
  const LaggedRunoff lagged = lag_runoff(0, runoff_mm, h.surface_runoff_lag_factor(j));
  day.surq_cnt_mm += lagged.released_mm;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (s.basin_parameters.rainfall_runoff_routing_option > 0 && steps > 0) {
    // Sub-daily runs release it in the day's last step.
    s.hru_substep.runoff_lag_store(runoff_lag::surface_runoff_mm, j, steps) += lagged.stored_mm;
    s.hru_work.surface_runoff_by_step_mm(steps) += lagged.released_mm;
  } else {
    h.runoff_lag_store(runoff_lag::surface_runoff_mm, j) += lagged.stored_mm;
  }
}

void irrigate_from_source(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  h.irrsc(j) = h.irrigation_source_code(j);
  h.irrno(j) = h.irrigation_source_number(j);
  const std::int32_t code = h.irrsc(j);
  const bool shallow = code == code_value(IrrigationSource::shallow_aquifer);
  Table<double, 1>& store = shallow ? h.SA_ST : h.DA_ST;
  Table<double, 1>& taken = shallow ? h.SA_IRR : h.DA_IRR;
  const double m3_per_mm = h.area_ha(j) * m3_per_mm_ha;
  double available_mm = 0;
  double source_m3 = 0;
  if (is_aquifer(code)) {
    source_m3 = source_volume_m3(s, store, h.irrno(j), h.irrigation_efficiency(j), shallow);
    // An HRU of no area can hold no irrigation.
    available_mm = m3_per_mm > 0 ? std::min(h.ProfileAWC(j), source_m3 / m3_per_mm) : 0;
  } else if (code == code_value(IrrigationSource::outside_watershed)) {
    available_mm = h.ProfileAWC(j);
  } else {
    return;
  }
  if (available_mm <= 0) return;
  const double requested_mm =
      h.irrigation_amount_mm(j) < empty_store_mm ? h.ProfileAWC(j) : h.irrigation_amount_mm(j);
  const double depth_mm = std::min(available_mm, requested_mm);
  s.current_operation.irrigation_runoff_fraction = h.auto_irrigation_threshold(j) > 0
                                                       ? h.auto_irrigation_runoff_fraction(j)
                                                       : h.irrigation_runoff_fraction(j);
  apply_irrigation_water(s, j, depth_mm);
  if (!is_aquifer(code) || !(source_m3 > least_source_volume_m3)) return;
  // The whole applied depth, runoff share included, comes from the source;
  // the source volume carries the efficiency, so the source loses the
  // applied water divided by it.
  const double drawn_m3 = depth_mm * m3_per_mm;
  take_irrigation_water_from_aquifers(s, store, taken, h.irrno(j), drawn_m3 / source_m3);
}

}  // namespace velk
