/*
 * Removes or cuts an HRU's plant in three ways: harvest with kill, kill without yield, and harvest
 * that leaves the plant growing. Each divides biomass, nitrogen and phosphorus between what is
 * carried off and what returns to the soil, with surface residue in layer 1 and, for the killing
 * operations, roots spread over the layers. Yields are left in hru_day, from which add_yield_sums
 * takes the nutrient totals, so they must be set before it runs. The killing operations end in
 * clear_plant, which zeroes the state that the earlier steps read. Under carbon model 2 the
 * returned mass is also split into litter pools.
 */
#include "crop/harvest_kill.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "crop/management_output_lines.h"
#include "crop/residue_roots.h"
#include "hydro/curve_number_parameters.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double small_value = single(0.000001f);
// A database harvest index above this marks a crop whose yield lies below ground; its index is
// then a ratio to the rest of the plant and not a share of the part above ground.
constexpr double below_ground_index = single(1.001f);
constexpr std::int32_t tree_type = 7;
constexpr double carbon_share = single(0.42f);

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

bool uses_litter_pools(const ModelState& s) {
  return s.basin_parameters.carbon_model == 2;
}
bool is_past_skip_years(const ModelState& s) {
  return s.simulation_clock.year_index > s.run_control.skip_years;
}
// Both conditions are needed: the HRU's own flag and at least one pesticide in use in the run.
bool has_pesticides(const ModelState& s, std::int32_t j) {
  return s.hru_state.pesticide_flag(j) == 1 && s.model_dimensions.pesticides_in_use > 0;
}

// Moves pesticide from the foliage to the top soil layer: keep_on_soil(p)
// gives the soil's share of foliar amount p, and the foliage keeps
// keep_on_foliage(p).
template <class ToSoil, class OnFoliage>
void move_foliar_pesticide(ModelState& s, std::int32_t j, ToSoil to_soil, OnFoliage on_foliage) {
  hru_pesticide_state& pest = s.hru_pesticide_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    // Both callbacks receive the amount from before the move. Their results need not add up to it;
    // the difference leaves the HRU with the harvest.
    const double p = pest.foliar_amount_kg_ha(k, j);
    pest.layer_amount_kg_ha(k, j, 1) += to_soil(p);
    pest.foliar_amount_kg_ha(k, j) = on_foliage(p);
  }
}

// Callers copy or use the plant's mass, root share and nutrients first, since nothing of them
// remains afterwards. The heat units in phuacc are not reset here.
void clear_plant(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  h.growing_flag(j) = 0;
  h.dormant_flag(j) = 0;
  h.bio_ms(j) = 0;
  h.rwtf(j) = 0;
  h.plant_n_kg_ha(j) = 0;
  h.plant_p_kg_ha(j) = 0;
  h.water_stress_factor(j) = 1;
  h.LAI(j) = 0;
  h.harvest_index(j) = 0;
  // Clears the shares so that they do not outlast the roots they described.
  s.hru_work.root_fraction_by_layer.fill(0);
}

// The planting slot of the HRU's rotation, or 0 when it names none.
std::int32_t planting_slot(const ModelState& s, std::int32_t j) {
  const std::int32_t slot = s.hru_state.rotation_index(j);
  const auto& sums = s.hru_planting.biomass_sum_kg_ha;
  return slot >= sums.lower(0) && slot <= sums.upper(0) ? slot : 0;
}

bool is_plant_row(const ModelState& s, std::int32_t cover) {
  const auto& t = s.plant_db_record.plant_type;
  return cover >= t.lower() && cover <= t.upper();
}

// Needs the day's nitrogen and phosphorus yields already set and leaves the test for skipped years
// to the caller. The watershed sums grow even without a planting slot; the HRU's own sums do not.
// The factor 0.001 turns kg into t.
void add_yield_sums(ModelState& s, std::int32_t j, double yield, double biomass) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  watershed_sums& ws = s.watershed_sums;
  add_to_shared_sum(s, ws.n_removed_in_yield, day.yield_n_kg_ha * h.watershed_fraction(j));
  add_to_shared_sum(s, ws.p_removed_in_yield, day.yield_p_kg_ha * h.watershed_fraction(j));
  const std::int32_t slot = planting_slot(s, j);
  if (slot == 0) return;
  s.hru_planting.yield_sum_kg_ha(slot, j) += yield;
  s.hru_planting.biomass_sum_kg_ha(slot, j) += biomass;
  s.hru_planting.harvest_count(slot, j) += 1;
  s.hru_output_sums.yield_year_t_ha(j) += 0.001 * yield;
  s.hru_output_sums.biomass_year_t_ha(j) += 0.001 * biomass;
}

// Unlike the surface split, the mineral nitrogen share depends on the layer. The caller passes the
// curve constants because harvest with kill and plain kill use different ones.
LitterSplit root_split(std::int32_t layer, double mass, double nitrogen, bool structural_share,
                       double a, double b) {
  return {.layer = layer,
          .mass_kg_ha = mass,
          .nitrogen_kg_ha = nitrogen,
          .mineral_n_share = root_split_mineral_share(layer),
          .lignin_of_structural_share = structural_share,
          .lignin_fraction_per_tonne = true,
          .single_precision = true,
          .lignin_curve_a = a,
          .lignin_curve_b = b};
}

}  // namespace

void harvest_and_kill_plant(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  hru_layer_state& L = s.hru_layer_state;
  const plant_db_record& db = s.plant_db_record;
  const std::int32_t cover = h.land_cover(j);
  // Biomass and root share are held in locals because every later step works from the values
  // before the harvest.
  const double biomass = h.bio_ms(j);
  const double root_share = h.rwtf(j);
  // Without a valid plant row the database columns cannot be read, so the plant state is cleared
  // and neither yield nor residue is produced.
  if (!is_plant_row(s, cover)) {  // no plant to harvest
    clear_plant(s, j);
    return;
  }

  h.harvest_n_target_kg_ha(j) =
      h.optimal_plant_n_fraction(j) * (1 - root_share) * biomass * h.auto_fert_n_ratio(j);
  // An override above 0 is used as given. Otherwise the plant's index is held between the database
  // limits: with 0.2 and 0.5, a value of 0.1 becomes 0.2 and 0.6 becomes 0.5.
  const double index = h.harvest_index_override(j) > 0
                           ? h.harvest_index_override(j)
                           : std::min(db.harvest_index(cover),
                                      std::max(db.min_harvest_index(cover), h.harvest_index(j)));
  const double stover =
      db.stover_removal_fraction(cover) >= small_value ? db.stover_removal_fraction(cover) : 0;

  double yield;
  double residue;
  double roots;
  if (db.plant_type(cover) == tree_type) {
    // A tree yields all but its leaves, and no root mass is returned.
    yield = (1 - db.leaf_fraction(cover)) * biomass;
    residue = biomass - yield;
    roots = 0;
  } else if (db.harvest_index(cover) > below_ground_index) {
    // With an index of 1.5, a biomass of 10000 and a stover removal of 0.1, the yield is 6000 and
    // the residue 0.9 of the other 4000, or 3600.
    yield = (1 - 1 / (1 + index)) * biomass;
    residue = (1 - stover) * biomass / (1 + index);
    roots = 0;
  } else {
    // With an index of 0.5, a root share of 0.2, a biomass of 10000 and a stover removal of 0.1,
    // the yield is 4000, the residue 3600 and the roots 2000; the missing 400 is the stover
    // carried off.
    yield = index * (1 - root_share) * biomass;
    residue = (1 - index) * (1 - root_share) * biomass * (1 - stover);
    roots = root_share * biomass;
  }
  yield = std::max(0.0, yield);
  day.yld = yield;
  residue = std::max(0.0, residue);
  roots = std::max(0.0, roots);

  if (uses_litter_pools(s)) {
    h.grainc(j) += carbon_share * yield;
    h.stoverc(j) += stover * (biomass - (roots + yield)) * carbon_share;
    h.rsdc(j) += (residue + roots) * carbon_share;
  }
  // The yield can take at most 80% of the plant's nitrogen, so some stays for residue and roots. A
  // yield of 4000 at 0.02 asks for 80, but a plant holding 90 gives 72.
  day.yield_n_kg_ha =
      std::min(db.yield_n_fraction(cover) * yield, single(0.8f) * h.plant_n_kg_ha(j));
  day.yield_p_kg_ha =
      std::min(db.yield_p_fraction(cover) * yield, single(0.8f) * h.plant_p_kg_ha(j));

  // The layer shares read in the root loop depend on this call, which has to come before
  // clear_plant zeroes them.
  distribute_root_mass(s, j);

  // Shares of what is left; 0 when nothing is left (a leafless tree).
  const double left = biomass - yield;
  // Continuing the numbers of the last case, 6000 is left, so residue gets 0.6 of the remaining
  // nutrients and roots a third. The rest goes with the removed stover.
  const double residue_share = biomass > small_value && left > 0 ? residue / left : 0;
  const double root_part = biomass > small_value && left > 0 ? roots / left : 0;
  const double n_left = h.plant_n_kg_ha(j) - day.yield_n_kg_ha;
  const double p_left = h.plant_p_kg_ha(j) - day.yield_p_kg_ha;

  L.sol_rsd(1, j) = std::max(0.0, L.sol_rsd(1, j) + residue);
  L.fresh_organic_n(1, j) = std::max(0.0, L.fresh_organic_n(1, j) + residue_share * n_left);
  L.sol_fop(1, j) = std::max(0.0, L.sol_fop(1, j) + residue_share * p_left);
  if (uses_litter_pools(s)) {
    split_residue_into_litter(s, j,
                              {.layer = 1,
                               .mass_kg_ha = residue,
                               .nitrogen_kg_ha = residue_share * n_left,
                               .mineral_n_share = 0.05,
                               .lignin_of_structural_share = false,
                               .lignin_fraction_per_tonne = false,
                               .single_precision = true,
                               .lignin_curve_a = harvest_kill_lignin_a,
                               .lignin_curve_b = harvest_kill_lignin_b});
  }
  const Table<double, 1>& fraction = s.hru_work.root_fraction_by_layer;
  // Layer 1 receives its share of the roots on top of the surface residue added above.
  for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
    const double f = fraction(l);
    L.sol_rsd(l, j) += f * roots;
    L.fresh_organic_n(l, j) += f * root_part * n_left;
    L.sol_fop(l, j) += f * root_part * p_left;
    if (uses_litter_pools(s)) {
      split_residue_into_litter(s, j,
                                root_split(l, f * roots, f * root_part * n_left, true,
                                           harvest_kill_lignin_a, harvest_kill_lignin_b));
    }
  }

  if (has_pesticides(s, j)) {
    if (db.harvest_index(cover) > below_ground_index) {
      move_foliar_pesticide(
          s, j, [](double) { return 0.0; }, [](double) { return 0.0; });
    } else {
      // The yield carries off the index share of the foliar pesticide and the rest reaches the top
      // layer: 2 kg/ha at an index of 0.4 leaves 1.2 in the soil.
      move_foliar_pesticide(
          s, j, [index](double p) { return std::max(0.0, p - p * index); },
          [](double) { return 0.0; });
    }
  }

  if (is_past_skip_years(s)) add_yield_sums(s, j, yield, biomass);
  // A value of 0 or less means the operation brings no new curve number, and the present one
  // stays.
  if (s.current_operation.new_cn2 > 0)
    set_curve_number_parameters(s, s.current_operation.new_cn2, j);

  // Written before the plant is cleared, because the line reports the root share and the remaining
  // plant nitrogen.
  if (management_output_on(s)) {
    ManagementLine(s, j, plant_name(s, j), mgt_literal::harvest_and_kill)
        .value(h.phubase(j))
        .value(h.phuacc(j))
        .value(residue)
        .value(roots)
        .value(L.sol_rsd(1, j))
        .value(h.sumno3(j))
        .value(h.rwtf(j))
        .value(day.yld)
        .blanks(30)
        .value(h.strsn(j))
        .value(h.strsp(j))
        .value(h.strstmp(j))
        .value(h.strsw(j))
        .value(h.plant_n_kg_ha(j))
        .write(s);
  }
  clear_plant(s, j);
}

// Nothing is carried off: the part above ground becomes surface residue and the roots go to their
// layers. With a biomass of 5000 and a root share of 0.4, that is 3000 and 2000. No plant row is
// checked, as no database value is read here.
void kill_plant(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  const double biomass = h.bio_ms(j);
  const double root_share = h.rwtf(j);
  const double plant_n = h.plant_n_kg_ha(j);
  const double plant_p = h.plant_p_kg_ha(j);

  distribute_root_mass(s, j);
  L.sol_rsd(1, j) = std::max(0.0, L.sol_rsd(1, j) + (1 - root_share) * biomass);
  L.fresh_organic_n(1, j) = std::max(0.0, L.fresh_organic_n(1, j) + (1 - root_share) * plant_n);
  L.sol_fop(1, j) = std::max(0.0, L.sol_fop(1, j) + (1 - root_share) * plant_p);
  if (uses_litter_pools(s)) {
    split_residue_into_litter(s, j,
                              {.layer = 1,
                               .mass_kg_ha = (1 - root_share) * biomass,
                               .nitrogen_kg_ha = (1 - root_share) * plant_n,
                               .mineral_n_share = 0.05,
                               .lignin_of_structural_share = false,
                               .lignin_fraction_per_tonne = false,
                               .single_precision = true,
                               .lignin_curve_a = kill_lignin_a,
                               .lignin_curve_b = kill_lignin_b});
  }
  // Root mass alone is rounded to single precision; the nutrients below use the unrounded share.
  const double roots = to_single(root_share * biomass);
  const Table<double, 1>& fraction = s.hru_work.root_fraction_by_layer;
  for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
    const double f = fraction(l);
    L.sol_rsd(l, j) += f * roots;
    L.fresh_organic_n(l, j) += f * root_share * plant_n;
    L.sol_fop(l, j) += f * root_share * plant_p;
    if (uses_litter_pools(s)) {
      split_residue_into_litter(
          s, j,
          root_split(l, f * roots, f * root_share * plant_n, false, kill_lignin_a, kill_lignin_b));
    }
  }
  if (has_pesticides(s, j)) {
    // With no yield to take any of it, the whole foliar amount moves to the top layer.
    move_foliar_pesticide(
        s, j, [](double p) { return p; }, [](double) { return 0.0; });
  }
  if (planting_slot(s, j) > 0) s.hru_planting.biomass_sum_kg_ha(planting_slot(s, j), j) += biomass;
  clear_plant(s, j);
  // clear_plant leaves the heat units alone, so they are reset here.
  h.phuacc(j) = 0;
}

// Works in stages: tubers first, then the cut of what is left, then removal of surface residue. n,
// p and rest carry what the plant still holds from one stage to the next, so the stages cannot be
// reordered.
void harvest_only(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  hru_layer_state& L = s.hru_layer_state;
  const plant_db_record& db = s.plant_db_record;
  const current_operation& cur = s.current_operation;
  const std::int32_t cover = h.land_cover(j);
  if (!is_plant_row(s, cover)) return;  // no plant to harvest
  const double biomass = h.bio_ms(j);
  const double root_share = h.rwtf(j);
  const double above_ground = (1 - root_share) * biomass;
  const double efficiency = cur.harvest_efficiency;
  const double yield_n = db.yield_n_fraction(cover);
  const double yield_p = db.yield_p_fraction(cover);

  // Not every path below sets these, and the day's yield adds up some of them, so values from an
  // earlier operation must not remain.
  day.grain_yield_kg_ha = 0;
  day.biomass_yield_kg_ha = 0;
  day.tuber_yield_kg_ha = 0;
  day.residue_yield_kg_ha = 0;
  h.harvest_n_target_kg_ha(j) =
      h.optimal_plant_n_fraction(j) * above_ground * h.auto_fert_n_ratio(j);

  // Water use as a percentage of demand. Below 10 mm of potential evapotranspiration the ratio is
  // not formed and full supply is assumed, which also rules out division by zero.
  const double w = h.late_season_potential_et_mm(j) < 10
                       ? 100
                       : 100 * h.late_season_actual_et_mm(j) / h.late_season_potential_et_mm(j);
  const double min_index = db.min_harvest_index(cover);
  // Water shortage pulls the index towards its minimum. With a minimum of 0.2 and a plant index of
  // 0.5, a w of 20 gives a factor near 0.20 and an index near 0.26; at 100 the factor is almost 1.
  const double index =
      std::min(db.harvest_index(cover),
               min_index + (h.harvest_index(j) - min_index) * w /
                               (w + std::exp(6.130000114440918 - 0.08829999715089798 * w)));

  double n = h.plant_n_kg_ha(j);
  double p = h.plant_p_kg_ha(j);
  double tuber_left = 0;
  double tuber_yield_n = 0, tuber_yield_p = 0, tuber_left_n = 0, tuber_left_p = 0;
  double rest = biomass;
  const bool below_ground = db.harvest_index(cover) > below_ground_index;
  if (below_ground) {
    // An index of 1.5 on a biomass of 10000 gives 6000 of tuber; at an efficiency of 0.9, 5400 is
    // harvested, 600 stays on the ground and 4000 goes on to the next stage.
    const double tuber = (1 - 1 / (index + 1)) * biomass;
    day.tuber_yield_kg_ha = efficiency * tuber;
    tuber_left = (1 - efficiency) * tuber;
    tuber_yield_n = std::min(yield_n * day.tuber_yield_kg_ha, single(0.8f) * n);
    tuber_yield_p = std::min(yield_p * day.tuber_yield_kg_ha, single(0.8f) * p);
    // Capped by what the yield left over, so the plant's remaining nitrogen cannot fall below
    // zero.
    tuber_left_n = std::min(h.optimal_plant_n_fraction(j) * tuber_left, n - tuber_yield_n);
    tuber_left_p = std::min(h.optimal_plant_p_fraction(j) * tuber_left, p - tuber_yield_p);
    n = n - tuber_yield_n - tuber_left_n;
    p = p - (tuber_left_p + tuber_yield_p);
    rest = biomass - tuber;
  }

  double harvested_yield;
  double cut_left;
  double yn, yp, cn, cp;
  if (cur.biomass_harvest_fraction > 0) {
    // A fraction set by the operation replaces the harvest index. With 0.5, a root share of 0.2,
    // 10000 of biomass and an efficiency of 0.9, the cut is 4000, of which 3600 is harvested and
    // 400 dropped.
    const double cut = cur.biomass_harvest_fraction * (1 - root_share) * rest;
    harvested_yield = efficiency * cut;
    day.biomass_yield_kg_ha = harvested_yield;
    cut_left = to_single((1 - efficiency) * cut);
    // This branch rounds each product to single precision before comparing; the index branch below
    // stays in double.
    yn = to_single(std::min(to_single(yield_n * harvested_yield), to_single(single(0.8f) * n)));
    yp = to_single(std::min(to_single(yield_p * harvested_yield), to_single(single(0.8f) * p)));
    cn = to_single(std::min(to_single(yield_n * cut_left), n - yn));
    cp = to_single(std::min(to_single(yield_p * cut_left), p - yp));
  } else {
    // The cut never takes more than the biomass left after the tuber harvest.
    const double cut = std::min(rest, (1 - root_share) * index * rest);
    harvested_yield = efficiency * cut;
    day.grain_yield_kg_ha = harvested_yield;
    cut_left = (1 - efficiency) * cut;
    yn = std::min(yield_n * harvested_yield, single(0.8f) * n);
    yp = std::min(yield_p * harvested_yield, single(0.8f) * p);
    // The dropped part gets nitrogen at the yield's rate, but no more than the yield left in the
    // plant.
    cn = std::min(yield_n * cut_left, n - yn);
    cp = std::min(yield_p * cut_left, p - yp);
  }
  h.plant_n_kg_ha(j) = n - yn - cn;
  h.plant_p_kg_ha(j) = p - (yp + cp);
  // Harvested and dropped mass both leave the plant, so efficiency decides where the cut goes and
  // not how much stands afterwards.
  h.bio_ms(j) = rest - (harvested_yield + cut_left);

  const double residue_left = cut_left + tuber_left;
  L.sol_rsd(1, j) += residue_left;
  L.fresh_organic_n(1, j) += cn + tuber_left_n;
  L.sol_fop(1, j) += cp + tuber_left_p;

  double removed_n = 0;
  double removed_p = 0;
  const double removal = cur.residue_removal_fraction;
  if (removal > 0) {
    // Removal acts on the whole surface residue, including what this harvest just dropped: 600
    // present plus 400 new at a removal of 0.3 yields 300. The amounts are formed before the pools
    // are lowered.
    day.residue_yield_kg_ha = removal * L.sol_rsd(1, j);
    removed_n = removal * L.fresh_organic_n(1, j);
    removed_p = removal * L.sol_fop(1, j);
    L.sol_rsd(1, j) -= day.residue_yield_kg_ha;
    L.fresh_organic_n(1, j) -= removed_n;
    L.sol_fop(1, j) -= removed_p;
  }
  day.yld = harvested_yield + day.tuber_yield_kg_ha + day.residue_yield_kg_ha;
  day.yield_n_kg_ha = yn + tuber_yield_n + removed_n;
  day.yield_p_kg_ha = yp + tuber_yield_p + removed_p;

  if (uses_litter_pools(s)) {
    h.grainc(j) += day.yld * carbon_share;
    h.rsdc(j) += (day.yld + residue_left) * carbon_share;
    const LitterSplit residue_split{.layer = 1,
                                    .mass_kg_ha = residue_left,
                                    .nitrogen_kg_ha = cn + tuber_left_n,
                                    .mineral_n_share = 0.05,
                                    .lignin_of_structural_share = false,
                                    .lignin_fraction_per_tonne = true,
                                    .single_precision = false,
                                    .lignin_curve_a = kill_lignin_a,
                                    .lignin_curve_b = kill_lignin_b};
    split_residue_into_litter(s, j, residue_split);
  }

  if (to_single(biomass) > 0.001) {
    // Leaf area and heat units shrink with the share of above-ground mass taken. If 4000 of 8000
    // goes, keep is 0.5. The ratio is capped at 1 because tubers and old residue also count in it,
    // and keep must not turn negative.
    const double cut_ratio =
        to_single(above_ground) > small_value ? (day.yld + residue_left) / above_ground : 1;
    const double keep = static_cast<double>(1.0f - static_cast<float>(std::min(1.0, cut_ratio)));
    h.LAI(j) = std::max(h.LAI(j) * keep, db.min_lai_dormancy(cover));
    h.phuacc(j) *= keep;
    // Follows the reduced heat units, so it must come after them: 0.8 halved to 0.4 gives a root
    // share of 0.32.
    h.rwtf(j) = single(0.4f) - single(0.2f) * h.phuacc(j);
  } else {
    // With practically no biomass to begin with, no ratio is formed and the growth state is set to
    // zero.
    h.bio_ms(j) = 0;
    h.LAI(j) = 0;
    h.phuacc(j) = 0;
  }

  if (uses_litter_pools(s)) {
    for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
      split_residue_into_litter(s, j,
                                {.layer = l,
                                 .mass_kg_ha = 0,
                                 .nitrogen_kg_ha = 0,
                                 .mineral_n_share = 0.05,
                                 .lignin_of_structural_share = false,
                                 .lignin_fraction_per_tonne = true,
                                 .single_precision = false,
                                 .lignin_curve_a = kill_lignin_a,
                                 .lignin_curve_b = kill_lignin_b});
    }
  }
  s.hru_work.root_fraction_by_layer.fill(0);

  if (has_pesticides(s, j)) {
    if (below_ground) {
      move_foliar_pesticide(
          s, j, [efficiency](double v) { return std::max(0.0, v * (1 - efficiency)); },
          [](double) { return 0.0; });
    } else {
      // The index share leaves the foliage, and the part the efficiency misses falls to the soil.
      // For 2 kg/ha, an index of 0.5 and an efficiency of 0.9, 1 stays on the leaves, 0.1 reaches
      // layer 1 and 0.9 is carried off.
      move_foliar_pesticide(
          s, j,
          [index, efficiency](double v) { return std::max(0.0, v * index * (1 - efficiency)); },
          [index](double v) { return std::max(0.0, v - v * index); });
    }
  }

  // The plant lives on, so the biomass booked is what this harvest took or dropped and not the
  // standing mass.
  if (is_past_skip_years(s)) add_yield_sums(s, j, day.yld, residue_left + day.yld);
}

}  // namespace velk
