/*
 * Puts fertilizer and pesticide on an HRU and holds the rules that other kinds of application
 * share. The two apply functions read the operation from current_operation, check its database
 * row, and divide the amount over soil layers or between foliage and soil. Organic matter goes to
 * pools chosen by the basin's carbon model, and bacteria to foliage, soil solution and sorbed
 * phase. Amounts per hectare reach the watershed sums weighted by the HRU's area fraction, and
 * only after the skipped years.
 */
#include "crop/fertilizer_pesticide.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double small_value = single(0.000001f);

// With skip_years at 2, year index 3 is the first that counts.
bool is_past_skip_years(const ModelState& s) {
  return s.simulation_clock.year_index > s.run_control.skip_years;
}

// Adds the mineral N and P of x kg/ha of fertilizer row r to soil layer l,
// then its organic matter.
void add_fertilizer_to_layer(ModelState& s, std::int32_t j, std::int32_t r, std::int32_t l,
                             double x) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  L.sol_no3(l, j) += mineral_n * x * (1 - ammonium);
  L.nh4_kg_ha(l, j) += mineral_n * x * ammonium;
  L.solution_p(l, j) += f.mineral_p_fraction(r) * x;
  add_fertilizer_organic_matter(s, j, r, l, x, LitterSplitPrecision::double_precision);
}

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

// Gives the organic nitrogen and phosphorus of one application to a single layer, so a caller that
// spreads it over layers calls once per layer with that layer's share. A carbon model other than
// 0, 1 or 2 adds nothing.
void add_fertilizer_organic_matter(ModelState& s, std::int32_t j, std::int32_t r, std::int32_t l,
                                   double x, LitterSplitPrecision precision) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double organic_n = f.organic_n_fraction(r);
  const double organic_p = f.organic_p_fraction(r);
  switch (s.basin_parameters.carbon_model) {
    case 0:
      L.fresh_organic_n(l, j) += 0.5 * organic_n * x;
      L.active_organic_n(l, j) += 0.5 * organic_n * x;
      L.sol_fop(l, j) += 0.5 * organic_p * x;
      L.sol_orgp(l, j) += 0.5 * organic_p * x;
      break;
    case 1:
      // Carbon is taken as ten times the organic nitrogen: 100 kg/ha with an organic share of 0.03
      // adds 3 of nitrogen and 30 of carbon.
      L.fertilizer_organic_c(l, j) += 10 * organic_n * x;
      L.fertilizer_organic_n(l, j) += organic_n * x;
      L.fertilizer_organic_p(l, j) += organic_p * x;
      break;
    case 2: {
      // Half the organic matter goes to the slow humus, half to the litter,
      // split between metabolic and structural litter; the litter carbon is
      // left as it is.
      L.sol_fop(l, j) += 0.5 * organic_p * x;
      L.sol_orgp(l, j) += 0.5 * organic_p * x;
      L.sol_HSN(l, j) += 0.5 * organic_n * x;
      // Under this model the active pool is a copy of sol_HSN, so it is reassigned whenever that
      // pool changes.
      L.active_organic_n(l, j) = L.sol_HSN(l, j);
      if (precision == LitterSplitPrecision::double_precision) {
        // For 1000 kg/ha with an organic nitrogen share of 0.03, metabolic litter gains 700 and
        // structural litter 300, of which 52.5 is lignin. Their nitrogen gains are 10.5 and 4.5,
        // which with the 15 given to sol_HSN make up the full 30.
        const double metabolic = single(0.7f);
        L.sol_LM(l, j) += metabolic * x;
        L.sol_LS(l, j) += (1 - metabolic) * x;
        L.structural_lignin(l, j) += single(0.175f) * (1 - metabolic) * x;
        L.sol_LMN(l, j) += metabolic * 0.5 * organic_n * x;
        L.sol_LSN(l, j) += (1 - metabolic) * 0.5 * organic_n * x;
      } else {
        // The same split with float factors and products; results can differ from the other branch
        // in the last digits, so the two are not interchangeable where exact output matters.
        const float m = 0.7f;
        const float xs = static_cast<float>(x);
        L.sol_LM(l, j) += m * xs;
        L.sol_LS(l, j) += (1 - m) * xs;
        L.structural_lignin(l, j) += 0.175f * (1 - m) * xs;
        L.sol_LMN(l, j) += to_single(m * 0.5f * static_cast<float>(organic_n) * xs);
        L.sol_LSN(l, j) += (1 - m) * 0.5f * static_cast<float>(organic_n) * xs;
      }
      // Runs after either branch, because the fresh pool has to equal the sum of the two litter
      // nitrogen pools.
      L.fresh_organic_n(l, j) = L.sol_LSN(l, j) + L.sol_LMN(l, j);
      break;
    }
    default:
      break;
  }
}

bool is_fertilizer_row(const ModelState& s, std::int32_t row) {
  // The bounds of one column stand for the whole table, as the columns are read with the same row
  // number.
  const auto& t = s.fertilizer_db_record.mineral_n_fraction;
  return row >= t.lower() && row <= t.upper();
}

bool is_pesticide_row(const ModelState& s, std::int32_t row) {
  const auto& t = s.pesticide_db_record.pesticide_slot;
  return row >= t.lower() && row <= t.upper();
}

// Rises with leaf area from 0 towards about 0.95, passing 0.47 near an LAI of 1.5. At an LAI of 0
// the formula comes out about a millionth below zero, and the floor stops that from becoming a
// negative amount on the leaves.
double ground_cover_share(double lai) {
  return std::max(0.0,
                  0.9501524062452955 - 0.47619049781574513 * std::erfc(single(1.333f) * lai - 2));
}

void add_fertilizer_bacteria(ModelState& s, std::int32_t j, std::int32_t r, double amount_kg_ha) {
  hru_state& h = s.hru_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double g = ground_cover_share(h.LAI(j));
  const double b = 0.001 * amount_kg_ha * s.basin_parameters.manure_active_bacteria_fraction * 100;
  // The record's persistent concentration feeds the less-persistent values
  // and its less-persistent concentration the persistent ones.
  const double to_less_persistent = b * f.persistent_bacteria(r);
  const double to_persistent = b * f.less_persistent_bacteria(r);
  // With a cover share of 0.4 and a partition of 0.9, the foliage takes 40% of the added bacteria,
  // the solution 54% and the sorbed phase 6%.
  const double k = f.bacteria_partition(r);
  h.bact_lp_foliage(j) += g * to_less_persistent;
  h.bact_p_foliage(j) += g * to_persistent;
  // Only the added bacteria are partitioned between the soil solution and
  // the sorbed phase: scaling the values already there by the partition as
  // well would lose part of them to no process.
  h.bact_lp_soil_solution(j) += (1 - g) * to_less_persistent * k;
  h.bact_lp_soil_sorbed(j) += (1 - g) * to_less_persistent * (1 - k);
  h.bact_p_soil_solution(j) += (1 - g) * to_persistent * k;
  h.bact_p_soil_sorbed(j) += (1 - g) * to_persistent * (1 - k);
}

void add_fertilizer_to_watershed_sums(ModelState& s, std::int32_t j, std::int32_t r,
                                      double amount_kg_ha) {
  if (!is_past_skip_years(s)) return;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  watershed_sums& ws = s.watershed_sums;
  // Weighting by area turns the HRU's kg/ha into its part of the watershed average: 100 kg/ha on a
  // fraction of 0.05 adds 5.
  const double x = amount_kg_ha * s.hru_state.watershed_fraction(j);
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  add_to_shared_sum(s, ws.n_fertilizer_applied, (mineral_n + f.organic_n_fraction(r)) * x);
  add_to_shared_sum(s, ws.org_n_in_fert, f.organic_n_fraction(r) * x);
  add_to_shared_sum(s, ws.no3_in_fert, mineral_n * (1 - ammonium) * x);
  add_to_shared_sum(s, ws.ammonia_in_fert, mineral_n * ammonium * x);
  add_to_shared_sum(s, ws.p_fertilizer_applied,
                    (f.mineral_p_fraction(r) + f.organic_p_fraction(r)) * x);
  add_to_shared_sum(s, ws.mineral_p_in_fert, f.mineral_p_fraction(r) * x);
  add_to_shared_sum(s, ws.org_p_in_fert, f.organic_p_fraction(r) * x);
}

std::int32_t incorporation_layer(const ModelState& s, std::int32_t j, double depth_mm) {
  const std::int32_t n = s.hru_state.layer_count(j);
  for (std::int32_t l = 1; l <= n; ++l) {
    // With layer bottoms at 10, 300 and 1000 mm, a depth of 10 falls in layer 1, 50 in layer 2,
    // and 1500 passes the loop and gets layer 3. An HRU with no layers gets 1.
    if (depth_mm <= s.hru_layer_state.depth_mm(l, j)) return l;
  }
  return std::max(n, 1);
}

void apply_fertilizer(ModelState& s, std::int32_t j) {
  current_operation& cur = s.current_operation;
  const std::int32_t r = cur.fertilizer_id;
  if (!is_fertilizer_row(s, r)) return;  // a row outside the database applies nothing
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double amount = cur.fertilizer_amount;
  const double surface = cur.fertilizer_surface_fraction;
  // A profile of one layer takes the layer-2 share in layer 1.
  const std::int32_t below = s.hru_state.layer_count(j) >= 2 ? 2 : 1;
  // The surface fraction must lie between 0 and 1, or one of the two shares turns negative. At
  // 0.2, an amount of 100 puts 20 in layer 1 and 80 below.
  add_fertilizer_to_layer(s, j, r, 1, surface * amount);
  add_fertilizer_to_layer(s, j, r, below, (1 - surface) * amount);
  add_fertilizer_bacteria(s, j, r, amount);
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  // These fields describe the whole application, both layers together.
  cur.fert_no3_kg_ha = mineral_n * amount * (1 - ammonium);
  cur.fert_nh3_kg_ha = mineral_n * amount * ammonium;
  cur.fert_orgn_kg_ha = f.organic_n_fraction(r) * amount;
  cur.fert_solp_kg_ha = f.mineral_p_fraction(r) * amount;
  cur.fert_orgp_kg_ha = f.organic_p_fraction(r) * amount;
  // Added, not assigned, so several applications on one day accumulate.
  s.hru_day.n_app_kg_ha += amount * (mineral_n + f.organic_n_fraction(r));
  s.hru_day.p_app_kg_ha += amount * (f.mineral_p_fraction(r) + f.organic_p_fraction(r));
  add_fertilizer_to_watershed_sums(s, j, r, amount);
}

void apply_pesticide(ModelState& s, std::int32_t j) {
  const current_operation& cur = s.current_operation;
  const std::int32_t p = cur.pesticide_id;
  if (!is_pesticide_row(s, p)) return;
  // The database row and the slot are different numbers: the row finds the properties, the slot
  // indexes the HRU's pesticide pools.
  const std::int32_t slot = s.pesticide_db_record.pesticide_slot(p);
  if (slot < 1 || slot > s.model_dimensions.pesticides_in_use) return;
  hru_pesticide_state& pest = s.hru_pesticide_state;
  const double amount = s.pesticide_db_record.application_efficiency(p) * cur.pesticide_amount;
  // A depth up to the tiny limit counts as a surface application and is shared with the foliage; a
  // deeper one goes wholly into one soil layer.
  if (cur.pesticide_depth > small_value) {
    pest.layer_amount_kg_ha(slot, j, incorporation_layer(s, j, cur.pesticide_depth)) += amount;
  } else {
    const double g = ground_cover_share(s.hru_state.LAI(j));
    pest.foliar_amount_kg_ha(slot, j) += g * amount;
    pest.layer_amount_kg_ha(slot, j, 1) += (1 - g) * amount;
  }
  if (is_past_skip_years(s)) {
    add_to_shared_sum(s, s.pesticide_in_use.applied_total(slot),
                      amount * s.hru_state.watershed_fraction(j));
  }
}

}  // namespace velk
