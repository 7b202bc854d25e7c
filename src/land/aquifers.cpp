/*
 * Moves an HRU's water through the shallow and deep aquifers and delays its lateral and tile flow,
 * with the nitrate and pesticide they carry. The two step functions work on plain inputs alone;
 * the functions taking the model state gather those inputs and store the results, which become the
 * previous values of the next call. The shallow balance must run before the deep release for the
 * same HRU, because it leaves the deep recharge in the shared day record and has already added it
 * to the deep storage. The flow lag uses neither aquifer and keeps its own stores.
 */
#include "land/aquifers.h"

#include <algorithm>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Releases of the lag stores below this stay in their store.
constexpr double tiny_flow = single(1e-6f);

// Negative amounts become zero too. A release of 5e-7 is dropped, while 2e-6 passes unchanged.
double drop_tiny(double v) {
  return v < tiny_flow ? 0.0 : v;
}

}  // namespace

ShallowAquiferDay step_shallow_aquifer(const ShallowAquiferInputs& in) {
  ShallowAquiferDay out;
  // Recharge moves from the previous value towards today's inflow. With no addition, a previous 2
  // mm, an inflow of 5 mm and a factor of 0.9 give (2 - 5) x 0.9 + 5 = 2.3 mm.
  double recharge =
      (in.previous_recharge_mm + in.aquifer_addition_mm - in.inflow_mm) * in.delay_factor +
      in.inflow_mm;
  // However small, the recharge has left the soil: it reaches the aquifers.
  out.recharge_mm = recharge;
  out.deep_recharge_mm = in.deep_fraction * recharge;
  const double shallow_recharge = recharge - out.deep_recharge_mm;
  double storage = in.storage_mm + shallow_recharge;

  double baseflow = 0;
  // This test sees the storage before revap is taken; the threshold is tested again afterwards,
  // since revap may use up the water that baseflow counted on.
  if (storage > in.baseflow_threshold_mm) {
    baseflow =
        (in.previous_baseflow_mm - shallow_recharge) * in.recession_factor + shallow_recharge;
  }
  baseflow *= in.subsurface_flow_factor;

  double revap = in.revap_coefficient * in.pet_mm;
  // Revap draws before baseflow and only on water above its own threshold. With 105 mm stored, a
  // threshold of 100 and a demand of 8, it is cut to 5 and the storage stops at 100.
  if (storage < in.revap_threshold_mm) {
    revap = 0;
  } else {
    const double before = storage;
    storage -= revap;
    if (storage < in.revap_threshold_mm) {
      revap = before - in.revap_threshold_mm;
      storage = in.revap_threshold_mm;
    }
  }
  // Baseflow gets what revap left, under the same kind of cap: from 103 mm with a threshold of
  // 100, a computed 4 mm becomes 3. Storage already below the threshold gives none and stays as it
  // is.
  if (storage < in.baseflow_threshold_mm) {
    baseflow = 0;
  } else {
    const double before = storage;
    storage -= baseflow;
    if (storage < in.baseflow_threshold_mm) {
      baseflow = before - in.baseflow_threshold_mm;
      storage = in.baseflow_threshold_mm;
    }
  }
  out.storage_mm = storage;
  out.baseflow_mm = baseflow;
  out.revap_mm = revap;
  return out;
}

void balance_shallow_aquifer(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  // The wetland's seepage joins the recharge. The pond adds its seepage to
  // the shallow aquifer itself, so it is not taken a second time here.
  const double inflow =
      day.tloss_mm + h.PERC(j) + h.landscape_recharge_in_mm(j) + h.wetland_seepage_mm(j);
  // Both inflows are held in the HRU state, so they are cleared once summed; otherwise the next
  // call would count the same water again.
  h.wetland_seepage_mm(j) = 0;
  h.landscape_recharge_in_mm(j) = 0;
  const ShallowAquiferDay out = step_shallow_aquifer({
      .inflow_mm = inflow,
      .previous_recharge_mm = h.GW_RCHG(j),
      .aquifer_addition_mm = h.water_use_aquifer_addition_mm(j),
      .delay_factor = h.gw_delay_factor(j),
      .deep_fraction = h.Deepfr(j),
      .storage_mm = h.SA_ST(j),
      .previous_baseflow_mm = h.GW_Q(j),
      .recession_factor = h.gw_recession_factor(j),
      .baseflow_threshold_mm = h.GWQmin(j),
      .subsurface_flow_factor = h.practice_subsurface_flow_factor(j),
      .revap_coefficient = h.GWrevap(j),
      .pet_mm = day.pet_mm,
      .revap_threshold_mm = h.Revapmin(j),
  });
  h.GW_RCHG(j) = out.recharge_mm;
  day.da_rchg_mm = out.deep_recharge_mm;
  h.DA_ST(j) += out.deep_recharge_mm;
  h.SA_ST(j) = out.storage_mm;
  h.GW_Q(j) = out.baseflow_mm;
  day.revap_mm = out.revap_mm;
}

DeepAquiferDay step_deep_aquifer(const DeepAquiferInputs& in) {
  DeepAquiferDay out;
  out.release_mm =
      (in.previous_release_mm - in.deep_recharge_mm) * in.recession_factor + in.deep_recharge_mm;
  // The deep aquifer never goes below empty: the release takes at most its storage.
  out.release_mm = std::clamp(out.release_mm, 0.0, std::max(in.storage_mm, 0.0));
  out.storage_mm = std::max(in.storage_mm - out.release_mm, 0.0);
  return out;
}

void release_deep_aquifer_flow(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  // The storage passed here already holds today's deep recharge. The recharge is passed as well
  // only to steer the recession and is not added again.
  const DeepAquiferDay out =
      step_deep_aquifer({.storage_mm = h.DA_ST(j),
                         .previous_release_mm = h.GW_Q_D(j),
                         .deep_recharge_mm = s.hru_day.da_rchg_mm,
                         .recession_factor = h.deep_aquifer_recession_factor(j)});
  h.GW_Q_D(j) = out.release_mm;
  h.DA_ST(j) = out.storage_mm;
}

void lag_flow_components(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  Table<double, 2>& store = h.flow_lag_store_mm;
  const double lateral_factor = h.lateral_flow_lag_factor(j);
  const double tile_factor = h.tile_flow_lag_factor(j);
  // The totals have left the soil: however small, they stay in the stores
  // until released.
  const double lateral = store(flow_lag::lateral_flow_mm, j) + h.LATQGEN(j);
  const double lateral_no3 = store(flow_lag::lateral_no3_kg_ha, j) + h.NLATQ(j);
  const double tile = store(flow_lag::tile_flow_mm, j) + day.qtile_mm;
  const double tile_no3 = store(flow_lag::tile_no3_kg_ha, j) + h.TNO3(j);

  const bool pesticides = h.pesticide_flag(j) == 1 && s.model_dimensions.pesticides_in_use > 0;
  Table<double, 3>& pesticide_store = s.hru_pesticide_state.lag_store;
  constexpr int lateral_form = 3;
  if (pesticides) {
    for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
      double& stored = pesticide_store(k, lateral_form, j);
      const std::int32_t id = s.pesticide_in_use.db_id(k);
      const auto& decay = s.pesticide_db_record.soil_decay_factor;
      // An id outside the decay table gets factor 0, which empties the old store and leaves only
      // today's load.
      const double factor = id >= decay.lower(0) && id <= decay.upper(0) ? decay(id) : 0.0;
      // Decay acts on the old store before today's load joins it, so new pesticide is not decayed
      // on the day it enters. A tiny remainder is dropped for good here, unlike the water and
      // nitrate below.
      stored = drop_tiny(stored) * factor + s.pesticide_in_use.lateral_load_today(k);
    }
  }
  // From here the day's generated amounts are replaced by the released ones, so a second call on
  // the same day would lag the releases again.
  h.LATQGEN(j) = drop_tiny(lateral_factor * lateral);
  h.NLATQ(j) = drop_tiny(lateral_factor * lateral_no3);
  day.qtile_mm = drop_tiny(tile_factor * tile);
  h.TNO3(j) = drop_tiny(tile_factor * tile_no3);
  if (pesticides) {
    for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
      double& stored = pesticide_store(k, lateral_form, j);
      s.pesticide_in_use.lateral_load_today(k) = stored * lateral_factor;
      stored -= s.pesticide_in_use.lateral_load_today(k);
    }
  }
  // Subtracting the actual release, not the factor's share, returns a release dropped as tiny to
  // its store.
  store(flow_lag::lateral_flow_mm, j) = lateral - h.LATQGEN(j);
  store(flow_lag::lateral_no3_kg_ha, j) = lateral_no3 - h.NLATQ(j);
  store(flow_lag::tile_flow_mm, j) = tile - day.qtile_mm;
  store(flow_lag::tile_no3_kg_ha, j) = tile_no3 - h.TNO3(j);
}

}  // namespace velk
