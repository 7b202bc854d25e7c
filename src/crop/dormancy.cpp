/*
 * Puts an HRU's plant into dormancy when the days grow short and wakes it when they lengthen
 * again. update_dormancy chooses by plant type: annuals of types 2 and 5 just pause, perennials of
 * types 3 and 6 lose a share of their mass, and type 7 trees drop their leaves. The lost mass and
 * nutrients move from the plant to soil layer 1 and, under carbon model 2, are also split into
 * litter. dormant_flag carries the state from day to day, so the losses occur once per dormancy
 * and not on each short day.
 */
#include "crop/dormancy.h"

#include <algorithm>

#include "core/single.h"
#include "crop/management_output_lines.h"
#include "crop/residue_roots.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double carbon_share = single(0.42f);
constexpr double late_annual_stage = 0.75;

// The threshold widens the window around the shortest day: with a minimum of 9 h and a threshold
// of 1 h, days shorter than 10 h lie inside.
bool in_dormancy_window(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  return h.day_length_h(j) - h.dormancy_threshold_h(j) <
         s.subbasin_state.min_day_length_hr(h.subbasin(j));
}

// The planting slot of the HRU's rotation, or 0 when it names none.
std::int32_t planting_slot(const ModelState& s, std::int32_t j) {
  // The index is checked against the table's own bounds, so callers may use a result above 0 as a
  // subscript without another test.
  const std::int32_t slot = s.hru_state.rotation_index(j);
  const auto& sums = s.hru_planting.biomass_sum_kg_ha;
  return slot >= sums.lower(0) && slot <= sums.upper(0) ? slot : 0;
}

// Both kinds of loss share these settings and differ just in mass, nitrogen and the basis of the
// lignin share.
LitterSplit dormancy_split(double mass, double nitrogen, bool structural_share) {
  return {.layer = 1,
          .mass_kg_ha = mass,
          .nitrogen_kg_ha = nitrogen,
          .mineral_n_share = 0.05,
          .lignin_of_structural_share = structural_share,
          .lignin_fraction_per_tonne = true,
          .single_precision = true,
          .lignin_curve_a = kill_lignin_a,
          .lignin_curve_b = kill_lignin_b};
}

// A perennial lets its die-off share become surface residue.
void die_off(ModelState& s, std::int32_t j, std::int32_t cover) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  const double share = s.plant_db_record.biomass_dieoff_fraction(cover);
  // The dead amounts are taken before the plant pools shrink below. A share of 0.1 on 5000 kg/ha
  // moves 500 to the residue, leaves 4500 and adds 0.5 t/ha to the year's biomass.
  const double dead = share * h.bio_ms(j);
  const double dead_n = share * h.plant_n_kg_ha(j);
  h.dormant_flag(j) = 1;
  if (s.basin_parameters.carbon_model == 2) {
    h.rsdc(j) += carbon_share * dead;
    split_residue_into_litter(s, j, dormancy_split(dead, dead_n, false));
  }
  L.sol_rsd(1, j) = std::max(0.0, L.sol_rsd(1, j) + dead);
  L.fresh_organic_n(1, j) += dead_n;
  // This reads the plant's phosphorus directly, so it must run before the pool is reduced.
  L.sol_fop(1, j) += share * h.plant_p_kg_ha(j);
  if (planting_slot(s, j) > 0) s.hru_planting.biomass_sum_kg_ha(planting_slot(s, j), j) += dead;
  s.hru_output_sums.biomass_year_t_ha(j) += 0.001 * dead;
  h.bio_ms(j) *= 1 - share;
  h.plant_n_kg_ha(j) *= 1 - share;
  h.plant_p_kg_ha(j) *= 1 - share;
  h.water_stress_factor(j) = 1;
  h.LAI(j) = s.plant_db_record.min_lai_dormancy(cover);
  h.phuacc(j) = 0;
}

// A tree drops its leaves into the surface residue.
void drop_leaves(ModelState& s, std::int32_t j, std::int32_t cover) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  const double biomass = h.bio_ms(j);
  const double leaf_fraction = s.plant_db_record.leaf_fraction(cover);
  const double leaves = leaf_fraction * biomass;
  // Leaf nutrients follow the optimal fractions and the leaf mass, not a share of the plant's
  // actual content as in die_off. The same amounts are later subtracted from the plant.
  const double leaf_n = h.optimal_plant_n_fraction(j) * leaves;
  const double leaf_p = h.optimal_plant_p_fraction(j) * leaves;
  h.dormant_flag(j) = 1;
  if (s.basin_parameters.carbon_model == 2) {
    h.rsdc(j) += carbon_share * leaves;
    split_residue_into_litter(s, j, dormancy_split(leaves, leaf_n, true));
  }
  L.sol_rsd(1, j) = std::max(0.0, L.sol_rsd(1, j) + leaves);
  L.fresh_organic_n(1, j) += leaf_n;
  L.sol_fop(1, j) += leaf_p;
  const std::int32_t slot = planting_slot(s, j);
  // The whole standing biomass is booked here, where die_off books the dead part.
  if (slot > 0) s.hru_planting.biomass_sum_kg_ha(slot, j) += biomass;
  s.hru_output_sums.biomass_year_t_ha(j) += 0.001 * biomass;
  h.bio_ms(j) = (1 - leaf_fraction) * biomass;
  h.plant_n_kg_ha(j) -= leaf_n;
  h.plant_p_kg_ha(j) -= leaf_p;
  h.water_stress_factor(j) = 1;
  h.LAI(j) = s.plant_db_record.min_lai_dormancy(cover);
  h.phuacc(j) = 0;
  h.lai_dev_fraction(j) = 0;
  if (slot > 0) s.hru_planting.harvest_count(slot, j) += 1;
}

}  // namespace

void update_dormancy(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t cover = h.land_cover(j);
  const auto& types = s.plant_db_record.plant_type;
  if (cover < types.lower() || cover > types.upper()) return;
  const std::int32_t type = types(cover);
  // Types 1 and 4 have no dormancy, so their flag and pools stay untouched.
  if (type == 1 || type == 4) return;
  const bool window = in_dormancy_window(s, j);

  // Every day that tests the start writes its line, whether or not the plant
  // went dormant: a late annual or a plant of another type logs one on every
  // day of the window.
  if (h.dormant_flag(j) == 0 && window) {
    if (type == 2 || type == 5) {
      // An annual at 0.75 or more of its heat units stays active: one at 0.6 goes dormant, one at
      // 0.8 does not.
      if (h.phuacc(j) < late_annual_stage) {
        h.dormant_flag(j) = 1;
        h.water_stress_factor(j) = 1;
      }
    } else if (type == 3 || type == 6) {
      die_off(s, j, cover);
    } else if (type == 7) {
      drop_leaves(s, j, cover);
    }
    write_standard_management_line(s, j, plant_name(s, j), mgt_literal::start_dormancy);
  }
  if (h.dormant_flag(j) == 1 && !window) {
    // These types had phuacc zeroed when dormancy began, so clearing the flag is enough; annuals
    // kept theirs through the window and restart it below.
    if (type == 3 || type == 6 || type == 7) {
      h.dormant_flag(j) = 0;
    } else if (type == 2 || type == 5) {
      h.dormant_flag(j) = 0;
      h.phuacc(j) = 0;
    }
    write_standard_management_line(s, j, plant_name(s, j), mgt_literal::end_dormancy);
  }
}

}  // namespace velk
