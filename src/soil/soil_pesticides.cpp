/*
 * Carries the pesticides of one HRU through the day: wash-off from leaves to layer 1, decay,
 * movement with soil water and loss with sediment. The steps change the same foliar and layer
 * pools in place, and they pass over HRUs without the pesticide flag and pools under the presence
 * limit. move_pesticide_in_soil_water stores the partition term of layer 1 that
 * erode_sorbed_pesticide divides by, so movement has to run first for that term to match the day.
 * Pure functions give the concentrations and amounts, while the ModelState functions gather inputs
 * and book the losses.
 */
#include "soil/soil_pesticides.h"

#include <algorithm>
#include <cmath>

#include "model/state/model_state.h"
#include "soil/sediment_nutrients.h"

namespace velk {

// The limit itself counts as present; a NaN amount compares false and so counts as absent.
bool pesticide_present(double amount_kg_ha) {
  return amount_kg_ha >= single(1e-4f);
}

// The minimum matters for a fraction above 1: 1.2 on 0.5 kg/ha washes off 0.5, not 0.6.
double foliar_washoff_kg_ha(double foliar_kg_ha, double washoff_fraction) {
  return std::min(foliar_kg_ha, washoff_fraction * foliar_kg_ha);
}

// The mobile mass is spread so that percolation at c plus runoff and lateral flow at ratio x c add
// up to it. With 2 kg/ha, a partition term of 100, 10 mm percolation, 10 mm runoff and ratio 0.5,
// the mobile share is 1 - exp(-0.2) = 0.181, or 0.363 kg/ha; divided by 10 + 0.5 x 10 this gives c
// = 0.0242.
double mobile_pesticide_concentration(const MobilePesticideInputs& in) {
  const double ratio = in.runoff_to_percolation_ratio;
  const double water_mm = in.percolation_mm + in.lateral_flow_mm + in.surface_runoff_mm;
  // The small addend keeps a zero partition term from dividing by zero.
  const double mobile_share = 1 - std::exp(-water_mm / (in.partition_term_mm + single(1e-6f)));
  const double concentration =
      mobile_share * in.amount_kg_ha /
      (in.percolation_mm + single(1e-6f) + ratio * (in.lateral_flow_mm + in.surface_runoff_mm));
  // 0.01 turns mg/L into kg/ha per mm.
  return std::min(concentration, 0.01 * in.solubility_mg_l);
}

// Example: 2 kg/ha, kd 5, enrichment 2, 10 t of sediment, partition term 100 and 50 ha give 2 x
// 0.1 x 5 x 2 x 10 / (100 x 50) = 0.004 kg/ha.
double sorbed_pesticide_loss_kg_ha(const SorbedPesticideInputs& in) {
  // Without land the sediment carries nothing away.
  if (!(in.area_ha > 0)) return 0;
  const double loss = in.amount_kg_ha * (single(0.001f) * 100) * in.kd * in.enrichment_ratio *
                      in.sediment_t / ((in.partition_term_mm + single(1e-10f)) * in.area_ha);
  // std::clamp needs a non-negative amount as its upper bound; the caller here passes pools that
  // met the presence limit.
  return std::clamp(loss, 0.0, in.amount_kg_ha);
}

namespace {

// The database row of slot k, 0 when the slot is unused.
std::int32_t slot_row(const ModelState& s, std::int32_t k) {
  // The bounds of one database column stand for the others too, since callers index them with the
  // same row. An id outside them becomes 0, which callers skip.
  const std::int32_t id = s.pesticide_in_use.db_id(k);
  const Table<double, 1>& rows = s.pesticide_db_record.soil_decay_factor;
  return id >= rows.lower(0) && id <= rows.upper(0) ? id : 0;
}

bool hru_has_pesticides(const ModelState& s, std::int32_t j) {
  return s.hru_state.pesticide_flag(j) != 0;
}

}  // namespace

void wash_off_foliar_pesticide(ModelState& s, std::int32_t j) {
  if (!hru_has_pesticides(s, j)) return;
  hru_pesticide_state& p = s.hru_pesticide_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    const std::int32_t row = slot_row(s, k);
    if (row <= 0) continue;
    double& foliar = p.foliar_amount_kg_ha(k, j);
    if (!pesticide_present(foliar)) continue;
    const double washed = foliar_washoff_kg_ha(foliar, s.pesticide_db_record.washoff_fraction(row));
    p.layer_amount_kg_ha(k, j, 1) += washed;
    foliar -= washed;
  }
}

// Decay factors are the share that stays: 0.9 on 2 kg/ha leaves 1.8. The foliar pool decays here
// as well, with its own factor.
void decay_soil_pesticides(ModelState& s, std::int32_t j) {
  if (!hru_has_pesticides(s, j)) return;
  hru_pesticide_state& p = s.hru_pesticide_state;
  const pesticide_db_record& db = s.pesticide_db_record;
  const double w = s.hru_state.watershed_fraction(j);
  const std::int32_t layers = s.hru_state.layer_count(j);
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    const std::int32_t row = slot_row(s, k);
    if (row <= 0) continue;
    double decayed = 0;
    for (std::int32_t l = 1; l <= layers; ++l) {
      double& amount = p.layer_amount_kg_ha(k, j, l);
      if (!pesticide_present(amount)) continue;
      const double remaining = db.soil_decay_factor(row) * amount;
      // Weighting by the HRU's watershed fraction turns kg/ha of the HRU into its part of the
      // watershed average.
      decayed += (amount - remaining) * w;
      amount = remaining;
    }
    // Summing the layers first means one addition to the shared total per pesticide, and none when
    // nothing decayed.
    if (decayed != 0) add_to_shared_sum(s, s.pesticide_in_use.decayed_total(k), decayed);

    double& foliar = p.foliar_amount_kg_ha(k, j);
    if (pesticide_present(foliar)) {
      const double remaining = db.foliar_decay_factor(row) * foliar;
      add_to_shared_sum(s, s.pesticide_in_use.decayed_total(k), (foliar - remaining) * w);
      foliar = remaining;
    }
  }
}

namespace {

// Pesticide leaving a layer with its percolation: into the next layer, or
// below the profile from the deepest one.
void pass_leached_pesticide(ModelState& s, std::int32_t k, std::int32_t j, std::int32_t l,
                            double leached) {
  if (l < s.hru_state.layer_count(j)) {
    s.hru_pesticide_state.layer_amount_kg_ha(k, j, l + 1) += leached;
  } else {
    // Assigned rather than added: in one pass over the HRU, at most one layer per slot, the
    // deepest, gets here.
    s.pesticide_in_use.second_load_today(k) = leached;
  }
}

// Percolation, runoff and lateral flow draw in that order at one concentration, each limited to
// what the earlier ones left, so the pool cannot go below zero.
void move_from_top_layer(ModelState& s, std::int32_t k, std::int32_t j, std::int32_t row) {
  hru_pesticide_state& p = s.hru_pesticide_state;
  const hru_layer_state& layer = s.hru_layer_state;
  const double partition =
      p.layer_kd(k, j, 1) * layer.depth_mm(1, j) * layer.bulk_density(1, j) + layer.sol_ul(1, j);
  // Stored before the early return, so that the sorbed loss has the term on a day without water
  // movement too.
  p.surface_partition_term(k, j) = partition;

  double& amount = p.layer_amount_kg_ha(k, j, 1);
  const double percolation = layer.percolation_mm(1, j);
  const double lateral = layer.lateral_flow_mm(1, j);
  const double runoff = s.hru_state.SURQ_GEN(j);
  if (!pesticide_present(amount) || !(percolation + lateral + runoff > 0)) return;

  const double ratio = s.basin_parameters.pesticide_percolation_coef;
  const double c = mobile_pesticide_concentration(
      {.amount_kg_ha = amount,
       .partition_term_mm = partition,
       .percolation_mm = percolation,
       .lateral_flow_mm = lateral,
       .surface_runoff_mm = runoff,
       .runoff_to_percolation_ratio = ratio,
       .solubility_mg_l = s.pesticide_db_record.solubility_mg_l(row)});
  const double leached = std::min(amount, percolation * c);
  amount -= leached;
  pass_leached_pesticide(s, k, j, 1, leached);
  const double in_runoff = std::min(amount, runoff * c * ratio);
  amount -= in_runoff;
  p.dissolved_runoff_loss(k, j) = in_runoff;
  const double in_lateral = std::min(amount, lateral * c * ratio);
  amount -= in_lateral;
  s.pesticide_in_use.lateral_load_today(k) += in_lateral;
}

// Runoff and the ratio keep their defaults of 0 and 1, so lateral flow carries the same
// concentration as percolation.
void move_from_lower_layer(ModelState& s, std::int32_t k, std::int32_t j, std::int32_t l,
                           std::int32_t row) {
  hru_pesticide_state& p = s.hru_pesticide_state;
  const hru_layer_state& layer = s.hru_layer_state;
  double& amount = p.layer_amount_kg_ha(k, j, l);
  const double percolation = layer.percolation_mm(l, j);
  const double lateral = layer.lateral_flow_mm(l, j);
  if (!pesticide_present(amount) || !(percolation + lateral > 0)) return;

  // Depths count from the surface to the layer's bottom: 300 and 500 mm make a 200 mm layer.
  // Reading layer l - 1 requires l >= 2.
  const double thickness_mm = layer.depth_mm(l, j) - layer.depth_mm(l - 1, j);
  const double partition =
      p.layer_kd(k, j, l) * thickness_mm * layer.bulk_density(l, j) + layer.sol_ul(l, j);
  const double c = mobile_pesticide_concentration(
      {.amount_kg_ha = amount,
       .partition_term_mm = partition,
       .percolation_mm = percolation,
       .lateral_flow_mm = lateral,
       .solubility_mg_l = s.pesticide_db_record.solubility_mg_l(row)});
  const double leached = std::min(amount, percolation * c);
  amount -= leached;
  pass_leached_pesticide(s, k, j, l, leached);
  const double in_lateral = std::min(amount, lateral * c);
  amount -= in_lateral;
  s.pesticide_in_use.lateral_load_today(k) += in_lateral;
}

}  // namespace

void move_pesticide_in_soil_water(ModelState& s, std::int32_t j) {
  if (!hru_has_pesticides(s, j)) return;
  const std::int32_t slots = s.model_dimensions.pesticides_in_use;
  // Layer by layer, so that what percolates from a layer today reaches the
  // next one before that layer is treated.
  for (std::int32_t k = 1; k <= slots; ++k) {
    const std::int32_t row = slot_row(s, k);
    if (row > 0) move_from_top_layer(s, k, j, row);
  }
  for (std::int32_t l = 2; l <= s.hru_state.layer_count(j); ++l) {
    // A layer that no water leaves moves none of its pesticides: the test of
    // each pesticide's step is made once for all of them.
    if (!(s.hru_layer_state.percolation_mm(l, j) + s.hru_layer_state.lateral_flow_mm(l, j) > 0)) {
      continue;
    }
    for (std::int32_t k = 1; k <= slots; ++k) {
      const std::int32_t row = slot_row(s, k);
      if (row > 0) move_from_lower_layer(s, k, j, l, row);
    }
  }
}

// The source 0 of the land phase: the HRU's own top layer.
void erode_sorbed_pesticide(ModelState& s, std::int32_t j) {
  if (!hru_has_pesticides(s, j)) return;
  hru_pesticide_state& p = s.hru_pesticide_state;
  const hru_state& h = s.hru_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    // The row serves just to skip unused slots; no database value enters the sorbed loss.
    if (slot_row(s, k) <= 0) continue;
    double& amount = p.layer_amount_kg_ha(k, j, 1);
    if (!pesticide_present(amount)) continue;
    // A positive ratio of the pesticide's own takes precedence over the HRU's ratio of the day.
    const double own_ratio = p.enrichment_ratio(k, j);
    const double loss = sorbed_pesticide_loss_kg_ha(
        {.amount_kg_ha = amount,
         .kd = p.layer_kd(k, j, 1),
         .enrichment_ratio = own_ratio > 0 ? own_ratio : s.hru_day.enrichment_ratio,
         .sediment_t = h.sediment_yield_t(j),
         .partition_term_mm = p.surface_partition_term(k, j),
         .area_ha = h.area_ha(j)});
    p.sorbed_runoff_loss(k, j) = loss;
    amount -= loss;
  }
}

}  // namespace velk
