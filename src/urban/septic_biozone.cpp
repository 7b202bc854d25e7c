#include "urban/septic_biozone.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr std::int32_t septic_active = 1;
constexpr std::int32_t septic_failing = 2;
// Net biomass of an active day never falls below this, kg/ha.
constexpr double min_live_biomass = 1e-6;
// The BOD decay exponent is capped; the others are not.
constexpr double max_bod_decay_exponent = 4;
// Water over an HRU: 1 mm over 1 ha is 10 m3.
constexpr double m3_per_mm_ha = 10;

// 1 - exp(-max(0, rate x K)): the share a first-order rate removes in a day.
double removed_share(double rate, double biomass_term) {
  return 1 - std::exp(-std::max(0.0, rate * biomass_term));
}

// The septic database row of the HRU, or 0 (the row that stays 0).
std::int32_t septic_row(const ModelState& s, std::int32_t j) {
  const std::int32_t row = s.hru_state.septic_type(j);
  const Table<double, 1>& bod = s.septic_db_record.bod_mg_l;
  return row >= bod.lower(0) && row <= bod.upper(0) ? row : 0;
}

// A failing system counts its days once its water has reached the surface,
// and is restored with a clean biozone after the set number of days.
void run_failing_biozone_day(ModelState& s, std::int32_t j, std::int32_t bz) {
  hru_state& h = s.hru_state;
  if (h.septic_failed_days(j) > 0) ++h.septic_failed_days(j);
  if (h.septic_failed_days(j) < h.septic_restore_days(j)) return;
  hru_layer_state& ly = s.hru_layer_state;
  const double thickness = h.septic_biozone_thickness_mm(j);
  h.septic_status(j) = septic_active;
  ly.sol_ul(bz, j) = (ly.porosity(bz, j) - ly.wilting_point_fraction(bz, j)) * thickness;
  ly.sol_fc(bz, j) =
      (ly.field_capacity_fraction(bz, j) - ly.wilting_point_fraction(bz, j)) * thickness;
  for (Table<double, 2>* pool : {&ly.nh4_kg_ha, &ly.sol_no3, &ly.stable_organic_n, &ly.sol_orgp,
                                 &ly.sol_fop, &ly.solution_p, &ly.active_mineral_p}) {
    (*pool)(bz, j) = 0;
  }
  h.septic_biomass_total(j) = 0;
  h.septic_dead_biomass(j) = 0;
  h.septic_bod_conc(j) = 0;
  h.septic_fecal_coliform(j) = 0;
  h.septic_failed_days(j) = 0;
}

const Form& septic_row_form() {
  static const Form form("(3I5,50F15.4)");
  return form;
}

}  // namespace

void add_septic_effluent_sums(ModelState& s, std::int32_t j, double effluent_mm) {
  const hru_state& h = s.hru_state;
  watershed_sums& w = s.watershed_sums;
  const double wf = h.watershed_fraction(j);
  add_to_shared_sum(s, w.septic_inflow, wf * effluent_mm);
  const std::int32_t row = septic_row(s, j);
  if (row == 0) return;
  const septic_db_record& db = s.septic_db_record;
  const double load_factor = wf * septic_load_factor(effluent_mm, h.area_ha(j));
  add_to_shared_sum(s, w.nitrate_septic, load_factor * (db.no3_n_mg_l(row) + db.no2_n_mg_l(row)));
  add_to_shared_sum(s, w.ammonia_septic, load_factor * db.nh4_n_mg_l(row));
  add_to_shared_sum(s, w.org_n_septic, load_factor * 0.5 * db.organic_n_mg_l(row));
  add_to_shared_sum(s, w.fresh_orgn_septic, load_factor * 0.5 * db.organic_n_mg_l(row));
  add_to_shared_sum(s, w.org_p_septic, load_factor * 0.5 * db.organic_p_mg_l(row));
  add_to_shared_sum(s, w.fresh_orgp_septic, load_factor * 0.5 * db.organic_p_mg_l(row));
  add_to_shared_sum(s, w.sol_p_septic, load_factor * db.mineral_p_mg_l(row));
  add_to_shared_sum(s, w.bod_septic, load_factor * db.bod_mg_l(row));
}

BiozoneDayResult run_active_biozone_day(BiozoneDay& d) {
  BiozoneDayResult r;
  const double A = d.area_ha;
  const double B = d.biomass_total;
  const double tf = d.temperature_factor;
  const double volume_m3 = m3_per_mm_ha * A * (d.inflow_mm + d.soil_water_mm + d.effluent_mm);
  const double inflow_m3 = m3_per_mm_ha * A * d.effluent_mm;
  const double outflow_m3 = m3_per_mm_ha * A * d.percolation_mm;
  const double soil_water_m3 = m3_per_mm_ha * A * d.soil_water_mm;
  // Biomass over the biozone's volume becomes mm of pore space.
  const double biomass_to_mm = d.biomass_density > 0 ? 1 / (10 * d.biomass_density) : 0;

  // Clogging: live biomass fills the pores up to field capacity, dead biomass
  // takes saturation capacity away.
  d.field_capacity_mm +=
      d.clogging_coef *
      std::pow(std::max(0.0, d.saturation_mm - d.field_capacity_mm), d.clogging_exp) *
      d.live_biomass * biomass_to_mm;
  r.field_capacity_after_clogging_mm = d.field_capacity_mm;
  d.saturation_mm = d.porosity * d.thickness_mm - d.dead_biomass * biomass_to_mm;
  if (d.field_capacity_mm >= d.saturation_mm) {
    d.saturation_mm = d.field_capacity_mm;
    r.failed = true;
  }

  // Dead biomass and retained solids.
  const double death = d.death_rate * tf * B;
  const double slough = d.slough_coef * B * std::pow(d.percolation_mm, d.slough_exp);
  d.dead_biomass += std::max(
      0.0, d.tss_to_biomass * inflow_m3 * d.effluent_tss_mg_l / (1000 * A) + death - slough);

  const double pore_mm = 10 * d.thickness_mm * d.porosity;
  const double K = pore_mm > 0 ? B / pore_mm : 0;

  // BOD: the amount becomes a concentration in the day's water, decays, and
  // the biozone keeps what its soil water holds. A day without water has no
  // concentration and keeps its BOD.
  double bod_out_mg_l = 0;
  if (volume_m3 > 0) {
    const double c = 1000 * A * d.bod_kg_ha / volume_m3;
    bod_out_mg_l =
        c * std::exp(-std::min(max_bod_decay_exponent, std::max(0.0, d.bod_decay_rate * K)));
    d.bod_kg_ha = 0.01 * d.soil_water_mm * bod_out_mg_l;
  }

  // Coliform: the effluent mixes with the biozone water, then dies off; with
  // neither there is nothing to mix.
  if (inflow_m3 + soil_water_m3 > 0) {
    r.soil_water_share = soil_water_m3 / (inflow_m3 + soil_water_m3);
    const double mixed =
        d.effluent_coliform + (d.coliform - d.effluent_coliform) * r.soil_water_share;
    d.coliform = mixed * std::exp(-std::max(0.0, d.coliform_dieoff_rate * K));
  }

  // Nitrification, and the ammonium that moves down with the percolation.
  r.ammonium_start = d.ammonium;
  r.nitrified = removed_share(d.nitrification_rate, K) * r.ammonium_start;
  const double n1 = r.ammonium_start - r.nitrified;
  if (volume_m3 > 0) {
    r.ammonium_moved_down = std::min(single(0.2f) * outflow_m3 / volume_m3 * n1, 0.5 * n1);
  }
  d.ammonium = n1 - r.ammonium_moved_down;
  r.ammonium_after_nitrification = d.ammonium;

  // Denitrification.
  r.nitrate_start = d.nitrate;
  const double n3 = d.nitrate + r.nitrified;
  r.denitrified = removed_share(d.denitrification_rate, K) * n3;
  d.nitrate = n3 - r.denitrified;

  // Phosphorus: sorption by the soil below the top of the biozone while it
  // can hold more than is in solution, then leaching with the percolation.
  r.soluble_p_start = d.soluble_p;
  if (volume_m3 > 0) {
    const double p0 = d.soluble_p;
    const double mass_kg = p0 * A;
    const double conc = 1000 * mass_kg / volume_m3;
    const double soil_m3 = (1 - d.porosity) * m3_per_mm_ha * A * d.soil_below_top_mm;
    const double sorbed_mg_kg = std::min(d.p_sorption_coef * conc, d.p_sorption_max);
    double p1 = p0;
    if (soil_m3 > 0 && sorbed_mg_kg * single(0.0016f) * soil_m3 > mass_kg) {
      const double total = d.active_mineral_p + p0;
      const double equilibrium = single(0.0016f) * soil_m3 *
                                 (1000 * A * total * d.p_solution_slope / (single(1.6f) * soil_m3) +
                                  d.p_solution_intercept) /
                                 A;
      p1 = std::min(p0, equilibrium);
      d.active_mineral_p = total - p1;
    }
    r.soluble_p_conc_mg_l = 1000 * A * p1 / volume_m3;
    r.soluble_p_leached = single(0.01f) * d.percolation_mm * r.soluble_p_conc_mg_l;
    // The percolation leaches no more than the solution holds.
    r.soluble_p_leached = std::clamp(r.soluble_p_leached, 0.0, std::max(0.0, p1));
    d.soluble_p = p1 - r.soluble_p_leached;
  }

  // Biomass grows by the yield of the BOD removed.
  const double growth = d.biomass_yield * tf *
                        (inflow_m3 * d.effluent_bod_mg_l - bod_out_mg_l * outflow_m3) / (1000 * A);
  const double live =
      std::max(min_live_biomass, growth - (d.respiration_rate + d.death_rate) * tf * B - slough);
  d.live_biomass = live;
  d.biomass_total = B + live;
  return r;
}

void simulate_septic_biozone(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  const std::int32_t bz = h.septic_layer(j);
  if (bz < ly.sol_st.lower(0) || bz > ly.sol_st.upper(0)) return;
  if (h.septic_status(j) == septic_failing) {
    run_failing_biozone_day(s, j, bz);
    return;
  }
  // A biozone over no area holds nothing per ha.
  const double area = h.area_ha(j);
  if (!(area > 0)) return;

  const std::int32_t row = septic_row(s, j);
  const septic_db_record& db = s.septic_db_record;
  // A type outside the database releases effluent without constituents.
  auto effluent = [row](const Table<double, 1>& conc) { return row != 0 ? conc(row) : 0.0; };
  const std::int32_t last = h.layer_count(j);
  const bool has_layer_below = bz < last && bz < ly.sol_st.upper(0);
  const double soil_water = ly.sol_st(bz, j);
  // The effluent the biozone receives is the water the soil step added,
  // the drain field's depth spread over the HRU, like every other water
  // depth of the day.
  const double effluent_mm =
      septic_effluent_over_hru_mm(h.septic_effluent_mm(j), h.septic_drainfield_area_m2(j), area);
  BiozoneDay d{
      .area_ha = area,
      .thickness_mm = h.septic_biozone_thickness_mm(j),
      .effluent_mm = effluent_mm,
      .percolation_mm = h.septic_percolation_mm(j),
      .inflow_mm = bz > 1 ? ly.percolation_mm(bz - 1, j) : 0,
      .soil_water_mm = soil_water,
      .temperature_factor =
          std::pow(s.basin_parameters.bact_temp_factor, ly.temperature_c(bz, j) - 20),
      .porosity = ly.porosity(bz, j),
      .soil_below_top_mm = (last >= 1 ? ly.depth_mm(last, j) : 0) - h.septic_biozone_depth_mm(j),
      .effluent_bod_mg_l = effluent(db.bod_mg_l),
      .effluent_tss_mg_l = effluent(db.tss_mg_l),
      .effluent_coliform = effluent(db.fecal_coliform),
      .bod_decay_rate = h.septic_bod_decay_rate(j),
      .coliform_dieoff_rate = h.septic_coliform_dieoff_rate(j),
      .nitrification_rate = h.septic_nitrification_rate(j),
      .denitrification_rate = h.septic_denitrification_rate(j),
      .clogging_coef = h.septic_clogging_coef(j),
      .clogging_exp = h.septic_clogging_exp(j),
      .biomass_density = h.septic_biomass_density(j),
      .biomass_yield = h.septic_biomass_yield(j),
      .tss_to_biomass = h.septic_tss_retention_fraction(j),
      .death_rate = h.septic_mortality_rate(j),
      .respiration_rate = h.septic_respiration_rate(j),
      .slough_coef = h.septic_sloughing_coef(j),
      .slough_exp = h.septic_sloughing_exp(j),
      .p_sorption_coef = h.septic_p_partition_coef(j),
      .p_sorption_max = h.septic_p_sorption_max(j),
      .p_solution_slope = h.septic_p_limit_slope(j),
      .p_solution_intercept = h.septic_p_limit_intercept(j),
      .field_capacity_mm = ly.sol_fc(bz, j),
      .saturation_mm = ly.sol_ul(bz, j),
      .biomass_total = h.septic_biomass_total(j),
      .live_biomass = h.septic_live_biomass(j),
      .dead_biomass = h.septic_dead_biomass(j),
      .bod_kg_ha = h.septic_bod_conc(j),
      .coliform = h.septic_fecal_coliform(j),
      .ammonium = ly.nh4_kg_ha(bz, j),
      .nitrate = ly.sol_no3(bz, j),
      .soluble_p = ly.solution_p(bz, j),
      .active_mineral_p = ly.active_mineral_p(bz, j),
  };
  const BiozoneDayResult r = run_active_biozone_day(d);

  ly.sol_fc(bz, j) = d.field_capacity_mm;
  ly.sol_ul(bz, j) = d.saturation_mm;
  h.septic_biomass_total(j) = d.biomass_total;
  h.septic_live_biomass(j) = d.live_biomass;
  h.septic_dead_biomass(j) = d.dead_biomass;
  h.septic_bod_conc(j) = d.bod_kg_ha;
  h.septic_fecal_coliform(j) = d.coliform;
  ly.nh4_kg_ha(bz, j) = d.ammonium;
  ly.sol_no3(bz, j) = d.nitrate;
  ly.solution_p(bz, j) = d.soluble_p;
  ly.active_mineral_p(bz, j) = d.active_mineral_p;
  // Below the last layer the moved ammonium and leached phosphorus leave the profile.
  if (has_layer_below) {
    ly.nh4_kg_ha(bz + 1, j) += r.ammonium_moved_down;
    ly.solution_p(bz + 1, j) += r.soluble_p_leached;
  }
  const simulation_clock& clock = s.simulation_clock;
  if (r.failed) {
    h.septic_status(j) = septic_failing;
    h.septic_failure_year(j) = static_cast<float>(clock.year_index - 1) +
                               static_cast<float>(clock.day_of_year) * (1.0f / 365.0f);
  }

  const double wf = h.watershed_fraction(j);
  if (clock.year_index > s.run_control.skip_years) {
    add_to_shared_sum(s, s.watershed_sums.ammonia_nitrification, wf * r.nitrified);
    add_to_shared_sum(s, s.watershed_sums.denitrification, wf * r.denitrified);
    s.hru_day.dnit_kg_ha += r.denitrified;
    if (s.units.is_open_for_writing(septic_output_unit)) {
      s.units.output(septic_output_unit)
          .write(
              septic_row_form(),
              {j, clock.calendar_year, clock.day_of_year, s.hru_day.effective_precip_mm,
               d.percolation_mm, d.saturation_mm, soil_water, r.field_capacity_after_clogging_mm,
               r.ammonium_start, r.ammonium_after_nitrification, r.nitrate_start, d.nitrate,
               r.nitrified, r.denitrified, r.soluble_p_start, d.soluble_p, r.soluble_p_conc_mg_l});
    }
  }
}

}  // namespace velk
