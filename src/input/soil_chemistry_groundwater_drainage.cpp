// The soil-chemistry file (initial nutrients by layer and initial
// pesticides), the groundwater file (aquifer stores and parameters) and the
// tile-drainage file of an HRU.
#include <algorithm>
#include <array>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/hru_nutrient_rules.h"
#include "model/rules/hru_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Reads the soil-chemistry file up to its end; false once the file has ended.
bool read_chemistry(ModelState& s, InputFile& file, std::int32_t h) {
  hru_layer_state& l = s.hru_layer_state;
  for (int k = 0; k < 3; ++k) {
    if (!skip_line_or_end(file)) return false;
  }
  // The row buffer holds 10 values, so layers beyond the tenth are neither read nor changed here,
  // however large the layer dimension is.
  const std::int32_t layers = std::min<std::int32_t>(s.model_dimensions.soil_layer_dim, 10);
  for (Table<double, 2>* table :
       {&l.sol_no3, &l.stable_organic_n, &l.solution_p, &l.sol_orgp, &l.p_percolation_coef}) {
    FixedLine line("", file.name(), 0);
    if (!file.read_fixed(line)) return false;
    line.t(28);
    std::array<double, 10> row{};
    // The row starts from the table's present values, so an element the reader leaves alone is
    // written back unchanged.
    for (std::int32_t k = 1; k <= layers; ++k) row[k - 1] = (*table)(k, h);
    read_reals_until_fault(line, 12, 2, std::span<double>(row).first(layers));
    for (std::int32_t k = 1; k <= layers; ++k) (*table)(k, h) = row[k - 1];
  }
  for (int k = 0; k < 3; ++k) {
    if (!skip_line_or_end(file)) return false;
  }
  for (std::int32_t record = 1; record <= s.model_dimensions.pesticide_slot_dim; ++record) {
    // Starting each record from zeros keeps the previous record's values out of a short or empty
    // one.
    std::int32_t p = 0;
    double foliar_kg_ha = 0;
    double soil_mg_kg = 0;
    double enrichment = 0;
    const ReadStatus status = file.try_read_list({p, foliar_kg_ha, soil_mg_kg, enrichment});
    // The status is looked at only after this block, so a last record cut short by the end of the
    // file is still stored if its pesticide number was read. A number of 0 or less skips the
    // record but does not end the loop.
    if (p > 0) {
      require_table_index(file.name(), file.line_number(), "pesticide number", p, 1,
                          s.model_dimensions.pesticide_db_dim);
      s.hru_state.pesticide_flag(h) = 1;
      // The amounts are filed under the slot found for this pesticide, which need not equal the
      // record's position or its database number.
      const std::int32_t slot = pesticide_in_use_slot(s, p, file);
      s.hru_pesticide_state.foliar_amount_kg_ha(slot, h) = foliar_kg_ha;
      s.hru_pesticide_state.layer_amount_kg_ha(slot, h, 1) = soil_mg_kg;
      s.hru_pesticide_state.enrichment_ratio(slot, h) = enrichment;
    }
    if (status == ReadStatus::end_of_file) return false;
  }
  return true;
}

}  // namespace

void read_soil_chemical_file(ModelState& s) {
  InputFile& file = s.units.input(chemistry_unit);
  const std::int32_t h = s.current_objects.hru;
  // The result is ignored on purpose of the flow: an early end of the file still leads to the
  // close and the basin default below.
  read_chemistry(s, file, h);
  s.units.close(chemistry_unit);
  hru_layer_state& l = s.hru_layer_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.soil_layer_dim; ++k) {
    // A coefficient the file left out and one given as 0 are treated alike, and both take the
    // basin value. The loop covers the whole layer dimension, including layers the file gave no
    // value for.
    if (l.p_percolation_coef(k, h) <= single(1.0e-6f)) {
      l.p_percolation_coef(k, h) = s.basin_parameters.phosphorus_percolation_coef;
    }
  }
}

void read_groundwater_file(ModelState& s) {
  InputFile& file = s.units.input(groundwater_unit);
  const std::int32_t h = s.current_objects.hru;
  hru_state& hru = s.hru_state;
  file.read_line();
  // The order of this list is the order of the values in the file, one read per value, so a field
  // cannot be moved without changing the format.
  for (Table<double, 1>* field : {&hru.SA_ST, &hru.DA_ST, &hru.GWdelay, &hru.GWalpha, &hru.GWQmin,
                                  &hru.GWrevap, &hru.Revapmin, &hru.Deepfr}) {
    file.read_list({(*field)(h)});
  }
  // The recharge splits between the deep and the shallow aquifer.
  require_in_range(file.name(), file.line_number(), "deep aquifer fraction", hru.Deepfr(h), 0, 1,
                   "the share of the recharge that reaches the deep aquifer");
  // These two stay local because the HRU keeps only what is derived from them: a nitrate amount
  // and a decay factor.
  double nitrate_mg_l = 0;
  double half_life_days = 0;
  // Values 9 to 16 may be left out: the file may end before any of them.
  const std::array<double*, 8> tail{&hru.water_table_height_m(h),
                                    &hru.specific_yield(h),
                                    &nitrate_mg_l,
                                    &hru.gw_solp_conc_mg_l(h),
                                    &half_life_days,
                                    &hru.groundwater_organic_n_mg_l(h),
                                    &hru.groundwater_organic_p_mg_l(h),
                                    &hru.deep_aquifer_alpha(h)};
  // The names run parallel to the pointers above and share their index; the two lists must change
  // together.
  constexpr std::array<const char*, 8> tail_names{
      "the water-table height",
      "the specific yield",
      "the nitrate concentration",
      "the soluble phosphorus concentration",
      "the nitrate half-life",
      "the organic nitrogen concentration",
      "the organic phosphorus concentration",
      "the deep-aquifer recession constant (alpha, 1/day)"};
  // The first missing value ends the loop. If the file ends before the fifth value, k is 4, the
  // warning starts at the nitrate half-life and counts 8 - 4 = 4 missing values.
  for (std::size_t k = 0; k < tail.size(); ++k) {
    if (read_value_or_end(file, *tail[k])) continue;
    warn_of_missing_tail(s, file, tail_names[k], tail_names.back(), "takes its default 0",
                         tail.size() - k);
    break;
  }

  // The conversions from here on overwrite raw input in place or derive factors from it, so they
  // must follow the reading and run once per read.
  hru.DA_ST(h) = deep_aquifer_start_mm(hru.DA_ST(h));
  hru.groundwater_organic_n_mg_l(h) =
      subsurface_organic_concentration_from_input(hru.groundwater_organic_n_mg_l(h));
  hru.groundwater_organic_p_mg_l(h) =
      subsurface_organic_concentration_from_input(hru.groundwater_organic_p_mg_l(h));
  hru.gw_recession_factor(h) = recession_factor(hru.GWalpha(h));
  // The delay is bounded first because the factor on the next line is computed from the stored,
  // bounded value.
  hru.GWdelay(h) = bounded_gw_delay_days(hru.GWdelay(h));
  hru.gw_delay_factor(h) = gw_delay_factor(hru.GWdelay(h));
  // Combines the concentration from the file with the shallow store read at the top, so SA_ST must
  // already be set.
  hru.shallow_aquifer_nitrate_kg_ha(h) = shallow_aquifer_nitrate_kg_ha(nitrate_mg_l, hru.SA_ST(h));
  // Both half-lives, the HRU's and the basin's, go into the choice of the decay factor; an HRU
  // value left out arrives here as 0.
  hru.gw_no3_decay_factor(h) =
      gw_no3_decay_factor(half_life_days, s.basin_parameters.groundwater_nitrate_half_life);
  hru.deep_aquifer_recession_factor(h) = recession_factor(hru.deep_aquifer_alpha(h));
  const std::int32_t i = s.simulation_clock.day;
  require_table_index(file.name(), file.line_number(), "reach of the subbasin", i, 1,
                      s.reach_state.bank_revap_coef.extent());
  // This table is indexed by i and not by HRU, so when several HRUs are read with the same i, the
  // last one's GWrevap stands.
  s.reach_state.bank_revap_coef(i) = hru.GWrevap(h);
  s.units.close(groundwater_unit);
}

void read_hru_drainage_file(ModelState& s) {
  InputFile& file = s.units.input(drainage_unit);
  const std::int32_t h = s.current_objects.hru;
  hru_state& hru = s.hru_state;
  // The list gives the order of the six values within a block.
  const std::array<Table<double, 1>*, 6> fields{
      &hru.drain_effective_radius_mm, &hru.drain_spacing_mm,
      &hru.drainage_coefficient_mm,   &hru.drain_pump_capacity_mm_h,
      &hru.lateral_k_multiplier,      &hru.max_depression_storage_input_mm};
  // Blocks of a title and six values follow one another; the last values read stand.
  [&] {
    // The loop has no exit but the end of the file. If that comes after the third value of a
    // second block, the first three fields hold the new values, while the fifth and sixth, not
    // attempted again, keep those of the first block.
    for (;;) {
      if (!skip_line_or_end(file)) return;
      for (Table<double, 1>* field : fields) {
        if (!read_value_or_end(file, (*field)(h))) return;
      }
    }
  }();
  // The returns above leave only the lambda, so the unit is closed wherever the file ended.
  s.units.close(drainage_unit);
}

}  // namespace velk
