/*
 * Takes grazed or burnt plant mass out of an HRU and updates the pools of its first soil layer. A
 * day's grazing eats first, then tramples, and neither step takes the plant below the minimum
 * biomass; manure, leaf area, daily totals and watershed sums follow from the result. The grazing
 * flag is cleared once the day counter reaches the length of the grazing. Burning is a separate
 * operation that scales plant and soil pools by one remaining fraction. With carbon model 2 both
 * also keep the litter pools and the carbon terms up to date.
 */
#include "crop/burning_grazing.h"

#include <algorithm>

#include "core/single.h"
#include "crop/continuous_applications.h"
#include "crop/fertilizer_pesticide.h"
#include "crop/residue_roots.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr std::int32_t litter_carbon_model = 2;
// Biomass (kg/ha) above which a grazed plant keeps its share of leaf area.
constexpr double least_biomass_for_leaf_share = 1;

// Rounds to single precision and widens again, so 0.1 becomes 0.10000000149. Removing it changes
// results in the last digits.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// The trampled biomass enters the litter pools of layer 1.
LitterSplit trampled_split(double mass_kg_ha, double nitrogen_kg_ha) {
  return {.layer = 1,
          .mass_kg_ha = to_single(mass_kg_ha),
          .nitrogen_kg_ha = to_single(nitrogen_kg_ha),
          .mineral_n_share = 0.05,
          .lignin_of_structural_share = false,
          .lignin_fraction_per_tonne = true,
          .single_precision = true,
          .lignin_curve_a = -12.198404312133789,
          .lignin_curve_b = 7.6032795906066895,
          .all_single = true};
}

// The day's manure of row r into soil layer 1, by the carbon model.
void deposit_manure(ModelState& s, std::int32_t j, std::int32_t r, double manure_kg_ha) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  const double organic_n = f.organic_n_fraction(r);
  const double mineral_p = f.mineral_p_fraction(r);
  const double organic_p = f.organic_p_fraction(r);
  const double m = manure_kg_ha;
  // The mineral nitrogen and phosphorus go to the same pools under all three models; only the
  // organic part differs. Any other model value deposits nothing at all, mineral nutrients
  // included.
  switch (s.basin_parameters.carbon_model) {
    case 0:
      L.sol_no3(1, j) += (1 - ammonium) * mineral_n * m;
      L.fresh_organic_n(1, j) += organic_n * m;
      L.nh4_kg_ha(1, j) += ammonium * mineral_n * m;
      L.solution_p(1, j) += mineral_p * m;
      L.sol_fop(1, j) += organic_p * m;
      break;
    case 1:
      L.sol_no3(1, j) += (1 - ammonium) * mineral_n * m;
      L.fertilizer_organic_n(1, j) += organic_n * m;
      L.nh4_kg_ha(1, j) += ammonium * mineral_n * m;
      L.solution_p(1, j) += mineral_p * m;
      L.fertilizer_organic_p(1, j) += organic_p * m;
      // Organic carbon is not read from the row but taken as 10 times the organic nitrogen: 100
      // kg/ha of manure with a fraction of 0.02 brings 2 kg/ha of nitrogen and 20 of carbon.
      L.fertilizer_organic_c(1, j) += 10 * organic_n * m;
      break;
    case litter_carbon_model:
      L.sol_no3(1, j) += (1 - ammonium) * mineral_n * m;
      add_manure_litter_to_top_layer(s, j, r, m);
      L.nh4_kg_ha(1, j) += ammonium * mineral_n * m;
      L.solution_p(1, j) += mineral_p * m;
      L.sol_fop(1, j) += organic_p * m;
      break;
    default:
      break;
  }
}

}  // namespace

void graze_daily(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  const bool litter_model = s.basin_parameters.carbon_model == litter_carbon_model;
  const double start_biomass = h.bio_ms(j);
  const double least_biomass = h.graze_min_biomass_kg_ha(j);
  // At or below the minimum biomass nothing is eaten, trampled or deposited, but the test of the
  // day counter at the end still runs, so the grazing period ends on time.
  if (start_biomass > least_biomass) {
    const double n_fraction = h.optimal_plant_n_fraction(j);
    const double p_fraction = h.optimal_plant_p_fraction(j);
    // Eating stops at the minimum: from 1000 kg/ha with a minimum of 800, a demand of 300 takes
    // only 200.
    const double after_eating = std::max(least_biomass, start_biomass - h.graze_eat_kg_ha(j));
    const double eaten = start_biomass - after_eating;
    if (litter_model) h.emitc(j) += eaten;
    const double n_left = std::max(0.0, h.plant_n_kg_ha(j) - n_fraction * eaten);
    const double p_left = std::max(0.0, h.plant_p_kg_ha(j) - p_fraction * eaten);

    const double trample = h.graze_trample_kg_ha(j);
    double residue_gain = trample;
    double new_biomass = after_eating - trample;
    // Trampling gets only what eating left above the minimum. With 850 kg/ha left, a minimum of
    // 800 and 100 to trample, 50 becomes residue and the plant stays at 800.
    if (after_eating - trample < least_biomass) {
      residue_gain = after_eating - least_biomass;
      new_biomass = least_biomass;
    }
    L.sol_rsd(1, j) += residue_gain;
    if (litter_model) h.rsdc(j) += residue_gain;
    L.sol_rsd(1, j) = std::max(0.0, L.sol_rsd(1, j));
    h.bio_ms(j) = std::max(0.0, new_biomass);

    // Taken from the biomass that is really left, not from the requested trampling, so that the
    // nutrients moved match the limited mass.
    const double trampled = after_eating - h.bio_ms(j);
    h.plant_n_kg_ha(j) = std::max(0.0, n_left - n_fraction * trampled);
    h.plant_p_kg_ha(j) = std::max(0.0, p_left - p_fraction * trampled);
    // With nothing trampled the litter split is not called, so it is not given a mass of 0.
    if (trampled > 0) {
      L.fresh_organic_n(1, j) += n_fraction * trampled;
      if (litter_model) {
        split_residue_into_litter(s, j, trampled_split(trampled, n_fraction * trampled));
      }
      L.sol_fop(1, j) += p_fraction * trampled;
    }

    // A grazing without a valid manure row deposits nothing.
    const std::int32_t row = h.graze_manure_id(j);
    const double manure = h.graze_manure_kg_ha(j);
    // Tested once and used three times: the deposit, the daily totals and the watershed sums must
    // not read the database with an invalid row.
    const bool manure_row = is_fertilizer_row(s, row);
    if (manure > 0 && manure_row) {
      deposit_manure(s, j, row, manure);
      add_fertilizer_bacteria(s, j, row, manure);
    }

    if (start_biomass > least_biomass_for_leaf_share) {
      // Leaf area and phuacc fall in step with biomass: from 1000 to 750 kg/ha a leaf area of 3
      // becomes 2.25, and the plant is set back in its development. A start of 1 kg/ha or less
      // takes the fixed values below instead of a ratio of tiny numbers.
      const double kept = h.bio_ms(j) / start_biomass;
      h.LAI(j) *= kept;
      h.phuacc(j) *= kept;
    } else {
      h.LAI(j) = single(0.05f);
      h.phuacc(j) = 0;
    }

    if (manure_row) {
      const fertilizer_db_record& f = s.fertilizer_db_record;
      s.hru_day.ngrz_kg_ha += (f.organic_n_fraction(row) + f.mineral_n_fraction(row)) * manure;
      s.hru_day.pgrz_kg_ha += (f.organic_p_fraction(row) + f.mineral_p_fraction(row)) * manure;
    }
    if (s.simulation_clock.year_index > s.run_control.skip_years) {
      if (manure_row) add_fertilizer_to_watershed_sums(s, j, row, manure);
      const std::int32_t slot = h.rotation_index(j);
      // A rotation index outside the table adds no yield, since the table has a limited number of
      // slots.
      if (slot >= 1 && slot <= s.hru_planting.yield_sum_kg_ha.extent(0)) {
        // The yield counts all biomass lost in the day, trampled as well as eaten.
        s.hru_planting.yield_sum_kg_ha(slot, j) += start_biomass - h.bio_ms(j);
      }
    }
  }
  // The operation's call has counter 0, the land phase's calls 1, 2, ...: a
  // grazing of N days ends at the call whose counter is N. One of fewer than
  // 0 days ends at once rather than never.
  if (h.graze_day_counter(j) >= h.graze_days(j)) {
    h.graze_active(j) = 0;
    h.graze_day_counter(j) = 0;
  }
}

void burn_residue_and_biomass(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  // The share that survives the fire; 0.3 keeps 30 percent of each pool scaled below.
  const double kept = to_single(s.current_operation.burn_remaining_fraction);
  h.bio_ms(j) *= kept;
  h.plant_n_kg_ha(j) *= kept;
  // The phosphorus of the burnt share stays in the soil's organic phosphorus.
  const double burnt_p = to_single((1 - kept) * h.plant_p_kg_ha(j));
  // With 0.3 kept and 10 kg/ha in the plant, 7 move to the soil and 3 stay. Nitrogen is treated
  // differently: its burnt share leaves the plant and the soil pools without being added
  // elsewhere.
  L.sol_orgp(1, j) += burnt_p;
  h.plant_p_kg_ha(j) -= burnt_p;
  L.sol_rsd(1, j) *= kept;
  L.fresh_organic_n(1, j) *= kept;
  L.active_organic_n(1, j) *= kept;
  L.stable_organic_n(1, j) *= kept;
  if (s.basin_parameters.carbon_model != litter_carbon_model) return;
  // These litter pools are scaled alike, so the proportions between their mass, carbon, nitrogen
  // and lignin stay as they were.
  L.sol_LM(1, j) *= kept;
  L.sol_LS(1, j) *= kept;
  L.sol_LSC(1, j) *= kept;
  L.sol_LSN(1, j) *= kept;
  L.sol_LMC(1, j) *= kept;
  L.sol_LMN(1, j) *= kept;
  L.structural_lignin(1, j) *= kept;
  const double burnt_share = static_cast<double>(1.0f - static_cast<float>(kept));
  h.emitc(j) += (L.sol_rsd(1, j) + h.bio_ms(j)) * burnt_share;
}

}  // namespace velk
