// The soil file: the HRU's soil description and layer tables, completed with a
// 10 mm top layer, the boundaries of a septic biozone and the layer defaults.
#include <array>
#include <cmath>
#include <string>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/hru_nutrient_rules.h"
#include "model/rules/soil_layer_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Builds one HRU's soil profile in stages: fixed-column rows fill the layer tables, the values are
// bounded, a 10 mm layer is split off a thicker first layer, and the boundaries of a septic
// biozone are inserted. A last pass then sets defaults and limits over the final layers. The
// stages share the HRU's layer count, which each split raises, so it must be read again after an
// insertion. Soil-chemistry values have to be in the tables beforehand, because they move with the
// layers.
constexpr int max_layers_on_a_line = 15;

// The layer tables that move with the layers when the top layer is inserted
// (the soil-chemistry values read before the soil file among them).
std::array<Table<double, 2>*, 17> profile_tables(hru_layer_state& l) {
  // Pointers let the caller shift the tables in place. Both the top-layer split and the boundary
  // insertion use this list, so a table that must stay aligned with the soil layers belongs in it.
  return {&l.depth_mm,
          &l.bulk_density,
          &l.available_water_capacity,
          &l.ksat_mm_h,
          &l.organic_carbon_pct,
          &l.organic_n_pct,
          &l.rock_pct,
          &l.clay_pct,
          &l.sand_pct,
          &l.silt_pct,
          &l.soil_row12_value,
          &l.soil_row13_value,
          &l.soil_row14_p_input,
          &l.sol_no3,
          &l.stable_organic_n,
          &l.sol_orgp,
          &l.solution_p};
}

// Moves layers from..count of every table one layer down and leaves layer
// `from` holding a copy of its values.
template <class Tables>
void split_layer(const Tables& tables, std::int32_t h, std::int32_t from, std::int32_t count) {
  for (Table<double, 2>* table : tables) {
    // Going from the bottom up copies each value before it is overwritten. With from = 1 and count
    // = 3, layer 3 goes to 4, 2 to 3 and 1 to 2, leaving layers 1 and 2 equal. Row count + 1 is
    // written, so callers check the layer dimension first.
    for (std::int32_t k = count; k >= from; --k) (*table)(k + 1, h) = (*table)(k, h);
  }
}

std::string soil_file_name(ModelState& s) {
  // The name is only needed for error messages, and the fallback allows an insertion while the
  // soil unit is closed.
  return s.units.is_open(soil_unit) ? s.units.input(soil_unit).name() : std::string("soil file");
}

// A layer row: values of layers 1..count in 12-column fields from column 28.
void read_layer_row(FixedLine line, Table<double, 2>& table, std::int32_t h, std::int32_t count) {
  line.t(28);
  // Layer l starts at column 28 + 12 * (l - 1); layer 3, for example, fills columns 52 to 63.
  for (std::int32_t l = 1; l <= count; ++l) table(l, h) = line.f(12, 2);
}

// An optional layer row: false at the end of the file; a faulty field ends the
// row's reading without stopping the program.
bool read_optional_layer_row(InputFile& file, Table<double, 2>& table, std::int32_t h,
                             std::int32_t count) {
  FixedLine line("", file.name(), 0);
  if (!file.read_fixed(line)) return false;
  try {
    // Layers read before a faulty field keep their new values and later ones keep what the table
    // held. The row still counts as read, so the caller goes on to the next one.
    read_layer_row(line, table, h, count);
  } catch (const TabInFixedColumns&) {
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
  }
  return true;
}

}  // namespace

void estimate_conductivity_from_clay(double clay_pct, double& ksat_mm_h) {
  // For 20 % clay, y is 80, the exponent is 11.45 - 7.76 = 3.69 and the result is about 9.46 mm/h.
  // At 100 % clay the fraction is 0 and the added 1 keeps the conductivity above zero.
  const double y = 100 - clay_pct;
  ksat_mm_h = single(12.7f) * y / (y + std::exp(single(11.45f) - single(0.097f) * y)) + 1;
}

std::int32_t insert_soil_layer_boundary(ModelState& s, double depth_mm,
                                        const std::optional<SourceLine>& where) {
  const std::int32_t h = s.current_objects.hru;
  hru_layer_state& l = s.hru_layer_state;
  const std::int32_t n = s.hru_state.layer_count(h);
  const auto refuse = [&](const std::string& why) {
    throw FileLayerError(where ? where->file : soil_file_name(s), where ? where->line : 0,
                         "soil profile of HRU " + std::to_string(h) + ": a layer boundary at " +
                             std::to_string(depth_mm) + " mm " + why);
  };
  if (n < 2) refuse("needs a profile of at least two layers");
  // The search starts at layer 2, so the bottom of layer 1 is never moved by an insertion.
  for (std::int32_t i = 2; i <= n; ++i) {
    const double e = l.depth_mm(i, h);
    // A boundary nearer than 10 mm is moved instead of adding a thin layer: a request for 295 mm
    // turns a boundary at 300 into 295. A distance of exactly 10 mm does not match.
    if (std::fabs(static_cast<float>(depth_mm - e)) < 10.0f) {
      // The existing boundary moves; it must stay between its neighbours.
      const bool below_upper = depth_mm > l.depth_mm(i - 1, h);
      const bool above_lower = i == n || depth_mm < l.depth_mm(i + 1, h);
      if (!below_upper || !above_lower) refuse("would leave a layer of zero or negative thickness");
      l.depth_mm(i, h) = depth_mm;
      return i;
    }
    if (depth_mm < e) {
      // This can only hold at i = 2, when the request lies at or above the bottom of layer 1; for
      // deeper layers the previous pass has already placed the request below the upper neighbour.
      if (depth_mm <= l.depth_mm(i - 1, h)) {
        refuse("would leave a layer of zero or negative thickness");
      }
      require_within_extent(soil_file_name(s), 0, "soil layers of an HRU", n + 1,
                            s.model_dimensions.soil_layer_dim);
      const auto tables = profile_tables(l);
      split_layer(tables, h, i, n);
      // The fertilizer pools are not in the profile list, but must shift too or they would end up
      // in the wrong layers.
      const std::array<Table<double, 2>*, 3> fertilizer{
          &l.fertilizer_organic_c, &l.fertilizer_organic_n, &l.fertilizer_organic_p};
      split_layer(fertilizer, h, i, n);
      s.hru_state.layer_count(h) = n + 1;
      // After the split, layers i and i + 1 both hold the old depth, and only the upper copy
      // changes. Depths 10, 300, 1000 with a boundary at 500 become 10, 300, 500, 1000, and 3 is
      // returned.
      l.depth_mm(i, h) = depth_mm;
      return i;
    }
  }
  // The request lies 10 mm or more below the last boundary: the profile is unchanged and the
  // returned number is one past its last layer.
  return n + 1;
}

void read_soil_file(ModelState& s) {
  InputFile& file = s.units.input(soil_unit);
  const std::int32_t h = s.current_objects.hru;
  hru_state& hru = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const std::int32_t layer_dim = s.model_dimensions.soil_layer_dim;

  file.read_line();
  // Each read_fixed takes the next line, so these statements must stay in the order of the file.
  hru.SoilName(h) = file.read_fixed().t(13).a<16>();
  hru.Hydgrp(h) = file.read_fixed().t(25).a<1>();
  hru.MaxRtDpth(h) = file.read_fixed().t(29).f(12, 2);
  hru.anion_exclusion_fraction(h) = file.read_fixed().t(52).f(5, 3);
  hru.crack_volume_potential(h) = file.read_fixed().t(34).f(5, 3);
  file.read_line();

  // Depth line: the layers are the depths before the first one that does not
  // lie below the one before it; none gives 10 layers.
  FixedLine depth_line = file.read_fixed();
  // Keeps the place of the depth line by HRU, in the same store that later supplies the septic
  // lines for error messages.
  s.input_sources.record(layer_depth_source, h, file.name(), file.line_number());
  // Limits the row to what both the tables and one line can hold.
  const std::int32_t readable = std::min(layer_dim, max_layers_on_a_line);
  read_layer_row(depth_line, l.depth_mm, h, readable);
  std::int32_t count = 0;
  float previous = 0;
  // Depths 10, 300, 1000, 0 give three layers, since 0 does not exceed 1000. A repeated depth ends
  // the profile too.
  while (count < readable && l.depth_mm(count + 1, h) > previous) {
    previous = static_cast<float>(l.depth_mm(count + 1, h));
    ++count;
  }
  if (count == 0) count = 10;
  require_within_extent(file.name(), file.line_number(), "soil layers of an HRU", count, layer_dim);
  hru.layer_count(h) = count;

  for (Table<double, 2>* table :
       {&l.bulk_density, &l.available_water_capacity, &l.ksat_mm_h, &l.organic_carbon_pct,
        &l.clay_pct, &l.silt_pct, &l.sand_pct, &l.rock_pct}) {
    read_layer_row(file.read_fixed(), *table, h, count);
    // A texture share outside 0..100 % gives the infiltration no wetting-front suction.
    const char* share = table == &l.clay_pct   ? "clay"
                        : table == &l.silt_pct ? "silt"
                        : table == &l.sand_pct ? "sand"
                                               : nullptr;
    // Only the three texture rows are range-checked; the other rows go straight to the next line
    // of the file.
    if (share == nullptr) continue;
    for (std::int32_t k = 1; k <= count; ++k) {
      require_in_range(file.name(), file.line_number(),
                       std::string(share) + " content (%) of layer " + std::to_string(k),
                       (*table)(k, h), 0, 100, "a share of the soil's mass");
    }
  }
  hru.Albedo(h) = file.read_fixed().t(28).f(12, 2);
  hru.USLE_K(h) = file.read_fixed().t(28).f(12, 2);
  require_not_negative(file.name(), file.line_number(), "USLE soil erodibility factor K",
                       hru.USLE_K(h), "it scales the soil the runoff carries away");
  // The first row missing at the end of the file stops the loop, and the tables after it keep
  // their earlier values.
  for (Table<double, 2>* table :
       {&l.soil_row12_value, &l.soil_row13_value, &l.soil_row14_p_input}) {
    if (!read_optional_layer_row(file, *table, h, count)) break;
  }

  for (std::int32_t k = 1; k <= count; ++k) {
    l.rock_pct(k, h) = bounded_rock_pct(l.rock_pct(k, h));
    l.available_water_capacity(k, h) =
        bounded_available_water_capacity(l.available_water_capacity(k, h));
    l.organic_carbon_pct(k, h) = bounded_organic_carbon_pct(l.organic_carbon_pct(k, h));
    // Uses the carbon content just bounded above, so the two lines cannot be swapped.
    l.organic_n_pct(k, h) = organic_n_pct_from_carbon(l.organic_carbon_pct(k, h));
  }

  bool top_layer_inserted = false;
  if (l.depth_mm(1, h) > single(10.1f)) {
    // Checked before the split, which writes one row past the present count.
    require_within_extent(file.name(), file.line_number(), "soil layers of an HRU", count + 1,
                          layer_dim);
    split_layer(profile_tables(l), h, 1, count);
    ++count;
    hru.layer_count(h) = count;
    // Only the upper copy gets the new depth. A profile of 300 and 1000 mm becomes 10, 300 and
    // 1000, with the first two layers sharing their other values.
    l.depth_mm(1, h) = 10.0;
    top_layer_inserted = true;
  }
  if (s.run_control.special_project_mode == 2 && top_layer_inserted) {
    // Replaces the conductivity copied into the new top layer; the layer below keeps the value
    // from the file.
    estimate_conductivity_from_clay(l.clay_pct(1, h), l.ksat_mm_h(1, h));
  }

  if (hru.septic_status(h) != 0) {
    // A reference, so the shifts below also change the depth stored for the HRU.
    double& depth = hru.septic_biozone_depth_mm(h);
    const double thickness = hru.septic_biozone_thickness_mm(h);
    const double bottom = l.depth_mm(hru.layer_count(h), h);
    if (depth + thickness > bottom) {
      // With a bottom at 1000 mm, a depth of 950 and a thickness of 100, the biozone is raised to
      // 900. With a bottom at 100 and the same thickness, 100 is not above 110, so the biozone
      // starts at 100 and the last layer is deepened to 200.
      if (bottom > thickness + 10) {
        depth = bottom - thickness;
      } else {
        depth = bottom;
        l.depth_mm(hru.layer_count(h), h) = bottom + thickness;
      }
    }
    if (depth > 0) {
      // The biozone's top and bottom, refused at the septic file's depth and thickness lines.
      const InputSources& sources = s.input_sources;
      // The top goes in first. Inserting it after the bottom could push the layers below down by
      // one and make the number kept in septic_layer out of date.
      insert_soil_layer_boundary(s, depth, sources.find(septic_biozone_depth_source, h));
      hru.septic_layer(h) = insert_soil_layer_boundary(
          s, depth + thickness, sources.find(septic_biozone_thickness_source, h));
    }
  }

  if (hru.Albedo(h) < single(0.1f)) hru.Albedo(h) = single(0.1f);
  hru.anion_exclusion_fraction(h) = anion_exclusion_fraction_from_input(
      hru.anion_exclusion_fraction(h), s.basin_parameters.anion_exclusion_fraction);
  // Set after the splits, so the residue lands in the final top layer; without a positive input
  // the stored value stays.
  if (hru.initial_residue_kg_ha(h) > 0) l.sol_rsd(1, h) = hru.initial_residue_kg_ha(h);
  const char group = hru.Hydgrp(h)[0];
  // The count is taken from the state again because the biozone may have added up to two layers
  // that the local count does not include.
  for (std::int32_t k = 1; k <= hru.layer_count(h); ++k) {
    l.ksat_mm_h(k, h) = layer_ksat_mm_h(l.ksat_mm_h(k, h), group);
    l.bulk_density(k, h) = bounded_bulk_density(l.bulk_density(k, h));
    l.soil_row14_p_input(k, h) = soil_row14_p_input(l.soil_row14_p_input(k, h));
    // A layer with no value, or one of practically zero, takes 6.5.
    if (l.soil_row13_value(k, h) <= 1.0e-6) l.soil_row13_value(k, h) = single(6.5f);
  }
  s.units.close(soil_unit);
}

}  // namespace velk
