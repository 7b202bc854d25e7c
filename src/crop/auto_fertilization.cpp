/*
 * Sizes one automatic fertilizer application for an HRU and books it wherever it counts. The
 * amount is first worked out as nitrogen, cut to the limits per application and per year, and then
 * turned into a mass of fertilizer. That mass drives the additions to bacteria, soil layers, daily
 * totals, watershed sums and the output line. The nitrogen applied so far this year is kept in the
 * HRU between calls; it is raised here but not set back to 0 here.
 */
#include "crop/auto_fertilization.h"

#include <algorithm>

#include "core/single.h"
#include "crop/fertilizer_pesticide.h"
#include "crop/management_output_lines.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double small_value = single(0.000001f);
constexpr double least_mineral_n = single(0.0001f);

// Adds the mineral N and P of x kg/ha of fertilizer row r with mineral-P share
// p_share to layer l, then its organic matter.
void add_to_layer(ModelState& s, std::int32_t j, std::int32_t r, std::int32_t l, double x,
                  double p_share) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  L.sol_no3(l, j) += (1 - ammonium) * mineral_n * x;
  L.nh4_kg_ha(l, j) += ammonium * mineral_n * x;
  L.solution_p(l, j) += p_share * x;
  add_fertilizer_organic_matter(s, j, r, l, x, LitterSplitPrecision::single_precision);
}

}  // namespace

void auto_fertilize_nitrogen(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  // The factor must lie below the trigger; one equal to it applies nothing.
  if (h.n_stress_factor(j) >= h.auto_fert_n_stress_trigger(j)) return;
  const std::int32_t r = h.auto_fert_id(j);
  if (!is_fertilizer_row(s, r)) return;  // a row outside the database applies nothing

  const double most = h.auto_fert_max_application_kg_ha(j);
  double amount;
  if (h.auto_fert_method(j) != 0) {
    // The dose shrinks as phuacc grows: with a maximum of 200 and phuacc 0.25 it is 150. Past 1 it
    // turns negative, and the small-value test below then ends the call.
    amount = std::min(most, (1 - h.phuacc(j)) * most);
  } else {
    double soil_n = h.plant_n_kg_ha(j);
    for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
      soil_n += s.hru_layer_state.sol_no3(l, j) + s.hru_layer_state.nh4_kg_ha(l, j);
    }
    // Fills the gap between the target and the nitrogen already in plant and soil. With a target
    // of 150, 40 in the plant and 60 in the soil, the gap is 50, and a maximum of 30 cuts it to
    // 30; a gap below 0 applies nothing.
    amount = std::max(0.0, std::min(most, h.auto_fert_n_target_kg_ha(j) - soil_n));
  }
  const double before = h.auto_fert_n_applied_year_kg_ha(j);
  const double yearly_limit = h.auto_fert_max_annual_kg_ha(j);
  h.auto_fert_n_applied_year_kg_ha(j) = before + amount;
  // Cuts the dose to what the year still allows: with 180 applied, a dose of 50 and a limit of
  // 200, the total becomes 200 and the dose 20.
  if (before + amount >= yearly_limit) {
    h.auto_fert_n_applied_year_kg_ha(j) = yearly_limit;
    amount = yearly_limit - before;
  }
  if (amount <= small_value) return;

  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  // Up to here the amount is nitrogen; 46 kg/ha from a row with a fraction of 0.46 needs 100 kg/ha
  // of fertilizer. A row with almost no mineral nitrogen takes the amount as fertilizer mass,
  // which avoids dividing by nearly 0.
  const double fertilizer = mineral_n > least_mineral_n ? amount / mineral_n : amount;
  double p_share = 0;
  // Mineral phosphorus is added only at a P stress factor of 0.75 or less, as a seventh of the
  // mineral nitrogen fraction: 0.28 gives a share of 0.04. A row without mineral nitrogen gets a
  // seventh of the fertilizer mass instead.
  if (h.p_stress_factor(j) <= 0.75) {
    if (mineral_n > least_mineral_n) {
      p_share = 0.14285714285714285 * mineral_n;
    } else if (mineral_n == 0) {
      p_share = static_cast<double>(1.0f / 7.0f);
    }
  }

  // Bacteria of the fertilizer: the persistent concentration feeds the
  // less-persistent values and the less-persistent one the persistent values.
  const double k = f.bacteria_partition(r);
  h.bact_lp_soil_solution(j) += k * fertilizer * f.persistent_bacteria(r);
  h.bact_p_soil_solution(j) += k * fertilizer * f.less_persistent_bacteria(r);
  h.bact_lp_soil_sorbed(j) += (1 - k) * fertilizer * f.persistent_bacteria(r);
  h.bact_p_soil_sorbed(j) += (1 - k) * fertilizer * f.less_persistent_bacteria(r);

  const double layer1 = h.auto_fert_layer1_fraction(j);
  // A profile of one layer takes the layer-2 share in layer 1.
  const std::int32_t below = h.layer_count(j) >= 2 ? 2 : 1;
  add_to_layer(s, j, r, 1, layer1 * fertilizer, p_share);
  add_to_layer(s, j, r, below, (1 - layer1) * fertilizer, p_share);

  const double organic_n = f.organic_n_fraction(r);
  const double organic_p = f.organic_p_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  s.hru_day.nauto_kg_ha += (mineral_n + organic_n) * fertilizer;
  // Every application's phosphorus counts, organic and mineral.
  s.hru_day.pauto_kg_ha += (organic_p + p_share) * fertilizer;

  // Holds the parts of this application, which the output line below reads back.
  current_operation& cur = s.current_operation;
  cur.fert_no3_kg_ha = (1 - ammonium) * mineral_n * fertilizer;
  cur.fert_nh3_kg_ha = ammonium * mineral_n * fertilizer;
  cur.fert_orgn_kg_ha = organic_n * fertilizer;
  cur.fert_solp_kg_ha = p_share * fertilizer;
  cur.fert_orgp_kg_ha = organic_p * fertilizer;

  // Watershed sums start after the skipped years, and each load is weighted by the HRU's fraction
  // of the watershed.
  if (s.simulation_clock.year_index > s.run_control.skip_years) {
    watershed_sums& ws = s.watershed_sums;
    const double w = h.watershed_fraction(j);
    add_to_shared_sum(s, ws.n_fertilizer_applied, (mineral_n + organic_n) * fertilizer * w);
    add_to_shared_sum(s, ws.org_n_in_fert, organic_n * fertilizer * w);
    add_to_shared_sum(s, ws.no3_in_fert, (1 - ammonium) * mineral_n * fertilizer * w);
    add_to_shared_sum(s, ws.ammonia_in_fert, ammonium * mineral_n * fertilizer * w);
    add_to_shared_sum(s, ws.mineral_p_in_fert, p_share * fertilizer * w);
    add_to_shared_sum(s, ws.org_p_in_fert, organic_p * fertilizer * w);
  }

  if (!management_output_on(s)) return;
  ManagementLine(s, j, {}, mgt_literal::auto_fertilization)
      .standard_values()
      .blanks(20)
      .value(fertilizer)
      .blanks(10)
      .value(cur.fert_no3_kg_ha)
      .value(cur.fert_nh3_kg_ha)
      .value(cur.fert_orgn_kg_ha)
      .value(cur.fert_solp_kg_ha)
      .value(cur.fert_orgp_kg_ha)
      .write(s);
}

}  // namespace velk
