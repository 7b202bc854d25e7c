#include "land/irrigation_water_use.h"

#include <algorithm>

#include "core/single.h"
#include "crop/irrigation.h"
#include "crop/management_output_lines.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr std::int32_t water_stress_trigger = 1;
constexpr std::int32_t deficit_trigger = 2;
constexpr std::int32_t every_day_trigger = 3;
// Stored volume (m3) below which the source subbasin gives nothing.
constexpr double least_source_volume_m3 = single(1e-4f);
constexpr double m3_per_mm_ha = 10;
// Water-use records are given in 10^4 m3 per day.
constexpr double m3_per_use_unit = 10000;

}  // namespace

bool auto_irrigation_fires(const AutoIrrigationTrigger& t) {
  switch (t.trigger) {
    case water_stress_trigger:
      return t.threshold > t.water_stress_factor;
    case deficit_trigger:
      return t.profile_awc_mm - t.soil_water_mm > t.threshold;
    case every_day_trigger:
      return true;
    default:
      return false;
  }
}

void auto_irrigate_hru(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  if (!auto_irrigation_fires({.trigger = h.auto_irrigation_trigger(j),
                              .threshold = h.auto_irrigation_threshold(j),
                              .water_stress_factor = h.water_stress_factor(j),
                              .profile_awc_mm = h.ProfileAWC(j),
                              .soil_water_mm = h.sol_sw(j)})) {
    return;
  }
  // With interval n the n-th triggered day after the last irrigation irrigates.
  if (h.auto_irrigation_day_counter(j) != h.auto_irrigation_interval(j)) {
    ++h.auto_irrigation_day_counter(j);
    return;
  }
  h.auto_irrigation_day_counter(j) = 1;

  const std::int32_t code = h.irrsc(j);
  const bool shallow = code == code_value(IrrigationSource::shallow_aquifer);
  const bool aquifer = shallow || code == code_value(IrrigationSource::deep_aquifer);
  if (!aquifer && code != code_value(IrrigationSource::outside_watershed)) return;
  // An efficiency of 0 or less would give no water or a negative draw: the
  // water then reaches the HRU whole.
  const double efficiency =
      h.auto_irrigation_efficiency(j) > 0 ? h.auto_irrigation_efficiency(j) : 1.0;
  Table<double, 1>& store = shallow ? h.SA_ST : h.DA_ST;
  Table<double, 1>& taken = shallow ? h.SA_IRR : h.DA_IRR;
  const double m3_per_mm = m3_per_mm_ha * h.area_ha(j);
  double depth_mm = h.ProfileAWC(j);
  double stored_m3 = 0;
  if (aquifer) {
    for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
      if (h.subbasin(i) == h.irrno(j)) stored_m3 += m3_per_mm_ha * h.area_ha(i) * store(i);
    }
    // The source gives at most its store times the efficiency, so that what
    // it loses is what the HRU receives divided by the efficiency.
    depth_mm = m3_per_mm > 0 ? std::min(depth_mm, stored_m3 * efficiency / m3_per_mm) : 0;
  }
  if (!(depth_mm > 0)) return;
  depth_mm = std::min(depth_mm, h.auto_irrigation_max_mm(j));
  s.current_operation.irrigation_runoff_fraction = h.auto_irrigation_runoff_fraction(j);
  const double soil_before_mm = h.IRR(j);
  apply_irrigation_water(s, j, depth_mm);
  if (aquifer && stored_m3 > least_source_volume_m3) {
    // Every HRU of the source gives the share of the drawn volume that its
    // store has in the source's store.
    const double drawn_m3 = depth_mm * m3_per_mm;
    take_irrigation_water_from_aquifers(s, store, taken, h.irrno(j),
                                        drawn_m3 / (stored_m3 * efficiency));
  }
  // The line shows this event's water to the soil.
  const double day_soil_mm = h.IRR(j);
  h.IRR(j) -= soil_before_mm;
  write_auto_irrigation_line(s, j);
  h.IRR(j) = day_soil_mm;
}

void withdraw_hru_water_use(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t m = s.simulation_clock.month;
  const double subbasin_ha = static_cast<float>(s.subbasin_state.watershed_fraction(h.subbasin(j)) *
                                                s.watershed_constants.area_ha);
  // m3 per mm over the subbasin.
  const double m3_per_mm = static_cast<float>(subbasin_ha * m3_per_mm_ha);
  h.pond_volume_m3(j) =
      std::max(0.0, h.pond_volume_m3(j) - m3_per_use_unit * h.pond_withdrawal(j, m));
  h.water_use_aquifer_addition_mm(j) = 0;
  // A subbasin of no area gives the aquifers no depth to take.
  if (!(m3_per_mm > 0)) return;
  const double shallow_use = h.shallow_aquifer_withdrawal(j, m);
  if (shallow_use >= 0) {
    h.SA_ST(j) = std::max(0.0, h.SA_ST(j) - m3_per_use_unit * shallow_use / m3_per_mm);
  } else {
    h.water_use_aquifer_addition_mm(j) = -m3_per_use_unit * shallow_use / m3_per_mm;
  }
  h.DA_ST(j) =
      std::max(0.0, h.DA_ST(j) - m3_per_use_unit * h.deep_aquifer_withdrawal(j, m) / m3_per_mm);
}

}  // namespace velk
