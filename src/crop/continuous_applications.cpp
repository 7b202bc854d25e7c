/*
 * Puts fertilizer or pesticide on one HRU at a repeating interval until a duration has run out.
 * Each apply call compares a day counter in hru_state with the frequency, applies and sets the
 * counter to 1 on a match, and otherwise adds 1. Fertilizer enters soil layer 1 through the carbon
 * model's pools and then the day's and the watershed's sums, while pesticide is divided between
 * foliage and layer 1. Both functions end by testing the elapsed days against the duration; they
 * reset that count but do not advance it.
 */
#include "crop/continuous_applications.h"

#include <algorithm>

#include "core/single.h"
#include "crop/fertilizer_pesticide.h"
#include "crop/management_output_lines.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// Divides the mineral nitrogen by the ammonium fraction: 100 kg/ha with a mineral share of 0.2 and
// an ammonium fraction of 0.25 gives 15 kg/ha to nitrate and 5 to ammonium.
void add_continuous_fertilizer_to_soil(ModelState& s, std::int32_t j, std::int32_t r, double x) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  const double ammonium = f.ammonium_fraction(r);
  const double organic_n = f.organic_n_fraction(r);
  const std::int32_t model = s.basin_parameters.carbon_model;
  if (model < 0 || model > 2) return;
  L.sol_no3(1, j) += mineral_n * x * (1 - ammonium);
  L.nh4_kg_ha(1, j) += mineral_n * x * ammonium;
  L.solution_p(1, j) += f.mineral_p_fraction(r) * x;
  L.sol_fop(1, j) += f.organic_p_fraction(r) * x;
  // Models 0 and 1 put the whole organic nitrogen in the fresh pool; model 2 sends it to the
  // litter pools instead.
  if (model != 2) {
    L.fresh_organic_n(1, j) += organic_n * x;
    return;
  }
  add_manure_litter_to_top_layer(s, j, r, x);
}

// The continuous-pesticide line right-aligns the HRU label in 7 columns, so
// its later columns lie 3 to the right of every other line's.
void write_continuous_line(ModelState& s, std::int32_t j, std::string_view literal, double amount,
                           int hru_label_width) {
  if (!management_output_on(s)) return;
  ManagementLine(s, j, {}, literal, hru_label_width)
      .standard_values()
      .blanks(20)
      .value(amount)
      .write(s);
}

}  // namespace

void add_manure_litter_to_top_layer(ModelState& s, std::int32_t j, std::int32_t r, double x) {
  hru_layer_state& L = s.hru_layer_state;
  const fertilizer_db_record& f = s.fertilizer_db_record;
  const double mineral_n = f.mineral_n_fraction(r);
  const double organic_n = f.organic_n_fraction(r);
  const float xs = static_cast<float>(x);
  const float carbon = 0.35f * xs;
  // The small term keeps the divisor above zero for a fertilizer without nitrogen. A nitrogen sum
  // of 0.005 gives a quotient near 12.2 and a metabolic share near 0.63; a sum of 0.02 would give
  // 0.79 and is held at 0.7.
  const float quotient =
      static_cast<float>(0.0612499974668026 / (mineral_n + single(0.00001f) + organic_n));
  const float metabolic = std::clamp(0.85f - 0.018f * quotient, 0.01f, 0.7f);
  const float structural = 1.0f - metabolic;
  const double metabolic_n = to_single(metabolic * xs * organic_n);
  L.sol_LMC(1, j) += metabolic * carbon;
  L.sol_LM(1, j) += metabolic * xs;
  L.sol_LMN(1, j) += metabolic_n;
  // Structural nitrogen is the remainder after the rounded metabolic part, so the two together
  // still equal the organic nitrogen applied.
  L.sol_LSN(1, j) += organic_n * xs - metabolic_n;
  L.sol_LSC(1, j) += structural * carbon;
  L.structural_lignin_c(1, j) += 0.175f * structural * carbon;
  L.structural_nonlignin_c(1, j) += 0.825f * structural * carbon;
  L.sol_LS(1, j) += structural * xs;
  L.structural_lignin(1, j) += 0.175f * structural * xs;
  // Assigned, not added: under this model the fresh pool mirrors the two litter nitrogen pools, so
  // it has to be set after both have changed.
  L.fresh_organic_n(1, j) = L.sol_LSN(1, j) + L.sol_LMN(1, j);
}

void apply_continuous_fertilizer(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const std::int32_t r = static_cast<std::int32_t>(h.cont_fert_id(j));
  // The test is for equality, so the counter must approach the frequency from below. With a
  // frequency of 3 the counter runs 1, 2, 3 and the application falls on every third call.
  if (h.cont_fert_day_counter(j) == h.cont_fert_frequency(j)) {
    const double x = h.cont_fert_amount_kg_ha(j);
    h.cont_fert_day_counter(j) = 1;
    if (is_fertilizer_row(s, r)) {
      const fertilizer_db_record& f = s.fertilizer_db_record;
      if (x > 0) {
        add_continuous_fertilizer_to_soil(s, j, r, x);
        add_fertilizer_bacteria(s, j, r, x);
      }
      s.hru_day.ncfrt_kg_ha += (f.mineral_n_fraction(r) + f.organic_n_fraction(r)) * x;
      s.hru_day.pcfrt_kg_ha += (f.mineral_p_fraction(r) + f.organic_p_fraction(r)) * x;
      add_fertilizer_to_watershed_sums(s, j, r, x);
    }
    write_continuous_line(s, j, mgt_literal::continuous_fertilizer, x, 4);
  } else {
    h.cont_fert_day_counter(j) += 1;
  }
  // A day count past the duration ends the application as well: one of 1 day
  // or less starts above it and would otherwise never end.
  if (h.cont_fert_days(j) >= h.cont_fert_duration(j)) {
    h.cont_fert_active(j) = 0;
    h.cont_fert_days(j) = 0;
    h.cont_fert_day_counter(j) = 0;
  }
}

void apply_continuous_pesticide(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  if (h.cont_pest_day_counter(j) == h.cont_pest_frequency(j)) {
    h.cont_pest_day_counter(j) = 1;
    const std::int32_t p = static_cast<std::int32_t>(h.cont_pest_id(j));
    // Slot 0 stands for a row outside the database. Such a row puts down no pesticide, yet the
    // counter restarts and the output line is written.
    const std::int32_t slot = is_pesticide_row(s, p) ? s.pesticide_db_record.pesticide_slot(p) : 0;
    if (slot >= 1 && slot <= s.model_dimensions.pesticides_in_use) {
      const double amount =
          s.pesticide_db_record.application_efficiency(p) * h.cont_pest_amount_kg_ha(j);
      const double g = ground_cover_share(h.LAI(j));
      s.hru_pesticide_state.foliar_amount_kg_ha(slot, j) += g * amount;
      s.hru_pesticide_state.layer_amount_kg_ha(slot, j, 1) += (1 - g) * amount;
      if (s.simulation_clock.year_index > s.run_control.skip_years) {
        add_to_shared_sum(s, s.pesticide_in_use.applied_total(slot),
                          amount * h.watershed_fraction(j));
      }
    }
    // The line reports the amount before the application efficiency is taken off.
    write_continuous_line(s, j, mgt_literal::continuous_pesticide, h.cont_pest_amount_kg_ha(j), 7);
  } else {
    h.cont_pest_day_counter(j) += 1;
  }
  // The application ends on the day its count equals the duration; one of 0
  // days or less runs on until a later operation replaces it.
  if (h.cont_pest_days(j) == h.cont_pest_duration(j)) {
    h.cont_pest_active(j) = 0;
    h.cont_pest_days(j) = 0;
    h.cont_pest_day_counter(j) = 0;
  }
}

}  // namespace velk
