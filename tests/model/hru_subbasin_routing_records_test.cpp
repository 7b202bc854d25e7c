// Declarations of the HRU nutrient and other per-HRU tables, the subbasin
// tables, the routing commands, storage locations and inlet records: extents
// in the stated index order, start values, the daily reset, the run-start
// copies and the name aliases.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/record_field_checks.h"
#include "model/state/model_state.h"

namespace velk {
namespace {

using velk::testing::all_elements_equal;
using velk::testing::extents_of;
using velk::testing::fill_field;
using Ext = std::vector<std::int64_t>;

// Distinct dimensions, so that a transposed or wrong extent shows.
constexpr int H = 3;      // hru_dim
constexpr int SB = 22;    // subbasin_dim
constexpr int R = 26;     // reach_dim
// Written out by hand as max(22, 26) + 1. Changing SB or R means working this number out again.
constexpr int RS1 = 27;   // the larger of subbasin_dim and reach_dim, plus 1
constexpr int L = 6;      // soil_layer_dim
constexpr int P = 7;      // pesticide_slot_dim
constexpr int S = 9;      // steps_per_day
constexpr int HS = 11;    // hydrograph_slot_dim
constexpr int LU = 13;    // landscape_unit_dim
constexpr int Y = 14;     // year_dim
constexpr int MON = 15;   // monthly_record_dim
constexpr int ANN = 16;   // annual_record_dim
constexpr int CON = 17;   // constant_record_dim
constexpr int DAT = 18;   // dated_record_dim
constexpr int SUBD = 19;  // subdaily_record_dim
constexpr int DAY = 21;   // daily_record_dim
constexpr int WS = 23;    // weather_station_dim

// Googletest builds a new fixture for each test, so a test may overwrite whole tables without
// affecting the next one.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    model_dimensions& d = s.model_dimensions;
    d.hru_dim = H;
    d.subbasin_dim = SB;
    d.reach_dim = R;
    d.soil_layer_dim = L;
    d.pesticide_slot_dim = P;
    d.steps_per_day = S;
    d.hydrograph_slot_dim = HS;
    d.landscape_unit_dim = LU;
    d.year_dim = Y;
    d.monthly_record_dim = MON;
    d.annual_record_dim = ANN;
    d.constant_record_dim = CON;
    d.dated_record_dim = DAT;
    d.subdaily_record_dim = SUBD;
    d.daily_record_dim = DAY;
    d.weather_station_dim = WS;
    // The next two sizes have no named constant; 45 and 1200 are repeated as literals in
    // expected_extents() and have to change together with it.
    d.routed_variable_count = 45;
    d.deposition_month_dim = 1200;
    // All dimensions must be set by now, since the tables get their extents from them here, and
    // the start values are then written into those tables.
    s.allocate_tables();
    s.set_start_values();
  }

  // The field lists declared by these records, by record.
  std::vector<const FieldList*> lists() {
    // The order matters: EveryPartDeclaresItsFields pairs these lists with its counts by position.
    // The casts pick out one part of a larger record, so the 77 tables counted for hru_state are
    // those of the nutrient part alone.
    return {&static_cast<hru_state_nutrients&>(s.hru_state).fields,
            &s.hru_pesticide_state.fields,
            &s.soil_heat_grid.fields,
            &s.hru_soil_temperature_node.fields,
            &s.hru_elevation_band.fields,
            &s.hru_substep.fields,
            &s.hru_work.fields,
            &s.subbasin_state.fields,
            &static_cast<reach_storage_structure_inputs&>(s.reach_storage_structure).fields,
            &s.subbasin_month.fields,
            &s.forecast_region_month.fields,
            &s.elevation_band.fields,
            &s.subbasin_substep.fields,
            &s.landscape_unit.fields,
            &s.channel_geometry.fields,
            &s.subbasin_deposition_record.fields,
            &s.routing_command.fields,
            &s.transfer_window.fields,
            &s.hydrograph_store.fields,
            &s.point_source_record.fields};
  }
  // Their tables (the scalars are checked with the watershed records).
  std::vector<FieldBase*> owned() {
    // Rebuilt on each call from pointers to the fields inside s, so fills and resets made by a
    // test are seen through a later call as well.
    std::vector<FieldBase*> all;
    for (const FieldList* list : lists()) {
      for (FieldBase* f : list->fields()) {
        if (!f->is_scalar()) all.push_back(f);
      }
    }
    return all;
  }
  FieldBase& field(const std::string& full_name) {
    FieldBase* f = s.find_field(full_name);
    // Throwing lets callers use a reference without a null check. Googletest catches the exception
    // and reports the test as failed, with the missing name in the message.
    if (f == nullptr) throw std::runtime_error("no field " + full_name);
    return *f;
  }

  ModelState s;
};

bool starts_with(const std::string& text, const std::string& prefix) {
  // Searching backwards from position 0 can only match at the very start, so the rest of the text
  // is not scanned.
  return text.rfind(prefix, 0) == 0;
}

// The extents each table of these records must have, first index first.
Ext expected_extents(const std::string& record, const std::string& name) {
  const std::set<std::string> pesticide_layer = {"saved_layer_amount", "layer_kd",
                                                 "layer_amount_kg_ha"};
  if (record == "hru_state") return {H};
  if (record == "hru_pesticide_state") {
    // Three indices with the layer last: 7 pesticides x 3 HRUs x 6 layers. The run-start copy is
    // in the same set because it must have the shape of its live table.
    if (pesticide_layer.count(name)) return {P, H, L};
    if (name == "lag_store") return {P, 3, H};
    if (name == "daily_output") return {P, 4, H};
    return {P, H};
  }
  if (record == "soil_heat_grid") return {name == "node_boundary" ? 21 : 20};
  if (record == "hru_soil_temperature_node") {
    if (name == "vsol_tmp") return {20, H};
    if (name == "ice_mm") return {25, H};
    return {25, L, H};
  }
  if (record == "hru_elevation_band") return {10, H};
  // Both arms name the type Ext because a bare braced list cannot be an operand of the conditional
  // operator.
  if (record == "hru_substep") return name == "runoff_lag_store" ? Ext{2, H, S} : Ext{H, S};
  if (record == "hru_work") {
    // The names are tested from special to general. Whatever matches none of these falls through
    // to one value per step, so a new work table of another shape needs its own line here.
    if (name == "saturated_thickness_by_layer_mm" || name == "root_fraction_by_layer" ||
        name.starts_with("soil_temperature_layer_")) {
      return {L};
    }
    if (name == "precip_by_step_mm") return {S + 2};
    if (name == "gage_step_precip_mm") return {WS, S};
    if (name.starts_with("gage_day_")) return {WS};
    return {S};
  }
  if (record == "subbasin_state") {
    // One of the tables sized to cover both subbasins and reaches, with one element more than the
    // larger count: 27 here, against 22 for an ordinary subbasin table.
    if (name == "pet_mm") return {RS1};
    // Four elements per subbasin in a single dimension, 4 x 22 = 88.
    if (name == "max_lag_steps") return {4 * SB};
    if (name == "salt_load") return {10, SB};
    if (name == "surface_pesticide") return {P, SB};
    if (name == "ri_excluded_land_uses") return {SB, 30};
    return {SB};
  }
  if (record == "reach_storage_structure") return {SB};
  if (record == "subbasin_month" || record == "forecast_region_month") {
    if (name == "reach_water_use") return {12, RS1};
    // The change tables put the subbasin first and the month second, the reverse of the {12, SB}
    // default below. With 22 subbasins and 12 months, a swap shows at once.
    if (name.find("_change") != std::string::npos) return {SB, 12};
    // Matching on the end of the name lets one line serve both precip_stats and
    // saved_precip_stats; the next line does the same for the wet-day probabilities.
    if (name.ends_with("precip_stats")) return {12, 3, SB};
    if (name.ends_with("wet_day_probabilities")) return {3, 12, SB};
    return {12, SB};
  }
  if (record == "elevation_band") return {10, SB};
  if (record == "subbasin_substep") {
    // With 9 steps per day this is 4 x 9 + 2 = 38 columns, and the work array below has 5 x 9 + 2
    // = 47 elements.
    if (name.ends_with("_carryover")) return {SB, 4 * S + 2};
    if (name == "routed_step_work") return {5 * S + 2};
    if (name == "unit_hydrograph") return {SB, 4 * S + 2};
    // One column more than the steps of the day because its second index begins at 0, giving 0 to
    // 9 here. DryHoursStepsRunFromZero checks the bounds themselves.
    if (name == "dry_hours") return {SB, S + 1};
    return {SB, S};
  }
  if (record == "landscape_unit") return name == "hru_fraction" ? Ext{LU, H} : Ext{SB, LU};
  if (record == "channel_geometry") return {2, RS1};
  if (record == "subbasin_deposition_record") return {1200, SB};
  if (record == "routing_command") return {HS};
  if (record == "transfer_window") return {100};
  if (record == "hydrograph_store") {
    if (name == "run_totals") return {8, HS};
    if (name == "loads" || name == "carryover_loads") return {45, HS};
    if (name == "step_loads") return {45, HS, S};
    // The first extent is one more than the steps per day, so the shape is {10, 11, 4}, unlike
    // step_loads, where the step is the last index.
    if (name == "step_flow_ring") return {S + 1, HS, 4};
    return {HS};
  }
  if (record == "point_source_record") {
    if (name == "subdaily_first_read") return {SUBD};
    if (name == "daily_first_read") return {DAY};
    // The remaining tables are recognised by prefix, which also covers dated_first_read. The two
    // first_read flags above have names that fit none of the prefixes, so they are matched in
    // full.
    if (starts_with(name, "dated_")) return {DAT};
    if (starts_with(name, "constant_")) return {CON};
    if (starts_with(name, "annual_")) return {ANN, Y};
    if (starts_with(name, "monthly_")) return {MON, Y, 12};
  }
  // An empty result marks a table nobody has described. ExtentsFollowTheStatedIndexOrder asserts
  // on it, so a new record or point source table cannot slip through unchecked.
  return {};
}

TEST_F(Records, EveryPartDeclaresItsFields) {
  const std::vector<std::pair<std::string, std::size_t>> counts = {
      {"hru_state", 77},
      {"hru_pesticide_state", 11},
      {"soil_heat_grid", 3},
      {"hru_soil_temperature_node", 4},
      {"hru_elevation_band", 7},
      {"hru_substep", 5},
      {"hru_work", 18},
      {"subbasin_state", 105},
      {"reach_storage_structure", 10},
      {"subbasin_month", 22},
      {"forecast_region_month", 6},
      {"elevation_band", 7},
      {"subbasin_substep", 12},
      {"landscape_unit", 9},
      {"channel_geometry", 4},
      {"subbasin_deposition_record", 4},
      {"routing_command", 11},
      {"transfer_window", 3},
      {"hydrograph_store", 11},
      {"point_source_record", 65}};
  const auto all = lists();
  // The loop below indexes both vectors with the same k, so unequal lengths must end the test
  // here.
  ASSERT_EQ(all.size(), counts.size());
  for (std::size_t k = 0; k < counts.size(); ++k) {
    EXPECT_EQ(all[k]->record(), counts[k].first);
    const auto& fields = all[k]->fields();
    // Scalars are left out, so the counts above are of tables only. Adding a scalar to a record
    // does not change them, whereas adding a table does.
    const auto tables = std::count_if(fields.begin(), fields.end(),
                                      [](const FieldBase* f) { return !f->is_scalar(); });
    EXPECT_EQ(static_cast<std::size_t>(tables), counts[k].second) << counts[k].first;
  }
}

TEST_F(Records, ExtentsFollowTheStatedIndexOrder) {
  for (const FieldBase* f : owned()) {
    const Ext expected = expected_extents(std::string(f->record()), std::string(f->name()));
    // Ends the test at the first undescribed table, with its name, before an empty shape is
    // compared with a real one.
    ASSERT_FALSE(expected.empty()) << f->full_name() << " has no expected extents";
    EXPECT_EQ(extents_of(f), expected) << f->full_name();
  }
}

TEST_F(Records, FirstIndexVariesFastestInEveryTable) {
  for (FieldBase* f : owned()) {
    visit(*f, [](auto& table) {
      // Fields without an extent() member are passed over at compile time, as the index check
      // could not be instantiated for them.
      if constexpr (requires { table.extent(0); }) velk::testing::expect_first_index_fastest(table);
    });
  }
  // A write at (a, b, c) lands at a - 1 + e1 (b - 1 + e2 (c - 1)).
  auto& loads = s.hydrograph_store.step_loads;
  // With extents {45, 11, 9} the element (7, 4, 2) lies at 6 + 45 x (3 + 11 x 1) = 636. Below, (2,
  // 5, 3) in {3, 12, 22} lies at 1 + 3 x (4 + 12 x 2) = 85.
  loads(7, 4, 2) = 1;
  EXPECT_EQ(loads.data()[6 + 45 * (3 + HS * 1)], 1);
  auto& prob = s.subbasin_month.wet_day_probabilities;
  prob(2, 5, 3) = 1;
  EXPECT_EQ(prob.data()[1 + 3 * (4 + 12 * 2)], 1);
}

TEST_F(Records, DryHoursStepsRunFromZero) {
  auto& dry = s.subbasin_substep.dry_hours;
  EXPECT_EQ(dry.lower(0), 1);
  EXPECT_EQ(dry.lower(1), 0);
  EXPECT_EQ(dry.upper(1), S);
  EXPECT_EQ(dry(1, 0), 100);
  EXPECT_EQ(dry(SB, S), 100);
  dry(2, 0) = 5;
  // The offset is (2 - 1) + 22 x (0 - 0) = 1. If the second index were counted from 1, the same
  // element would fall at 1 - 22 = -21, before the start of the storage.
  EXPECT_EQ(dry.data()[1], 5);
}

TEST_F(Records, StartValuesAreSetAndEverythingElseIsZero) {
  // Lists only the exceptions; a table not named here is expected to start at 0. A new non-zero
  // start value therefore has to be entered here as well.
  const std::map<std::string, double> starts = {
      {"hru_soil_temperature_node.vsol_tmp", single(8.05f)},
      {"hru_state.lagged_nitrate_concentration", single(0.1f)},
      {"subbasin_state.urban_load_region", 1},
      {"subbasin_state.humidity_is_fraction", 1},
      {"subbasin_state.max_lag_steps", 1},
      {"subbasin_month.precip_amount_factor", 1},
      {"subbasin_substep.dry_hours", 100},
      {"routing_command.flag_3", 1},
      {"point_source_record.subdaily_first_read", 1},
      {"point_source_record.daily_first_read", 1},
      {"point_source_record.dated_first_read", 1}};
  // Checks the last element against the written-out double of 8.05f, so the expected number does
  // not rest on single() alone.
  EXPECT_EQ(s.hru_soil_temperature_node.vsol_tmp(20, H), 8.050000190734863);
  for (const FieldBase* f : owned()) {
    const auto it = starts.find(f->full_name());
    const double value = it == starts.end() ? 0 : it->second;
    EXPECT_TRUE(all_elements_equal(f, value)) << f->full_name() << " should start at " << value;
  }
}

TEST_F(Records, DailyResetClearsExactlyTheDailyFields) {
  const std::set<std::string> daily = {
      // HRU loads, water, carbon of the day.
      "hru_state.tile_soluble_p_kg_ha", "hru_state.soluble_p_leached_kg_ha",
      "hru_state.runoff_cbod_mg_l", "hru_state.runoff_chla_ug_l",
      "hru_state.runoff_dissolved_oxygen_mg_l", "hru_state.NLATQ", "hru_state.LATQGEN",
      "hru_state.NO3GW", "hru_state.NUP", "hru_state.NO3L", "hru_state.PUP",
      "hru_state.sediment_active_mineral_p_kg_ha", "hru_state.sediment_stable_mineral_p_kg_ha",
      "hru_state.ORGN", "hru_state.ORGP", "hru_state.sediment_yield_t",
      "hru_state.sediment_yield_sand_t", "hru_state.sediment_yield_silt_t",
      "hru_state.sediment_yield_clay_t", "hru_state.sediment_yield_small_aggregate_t",
      "hru_state.sediment_yield_large_aggregate_t", "hru_state.SW_INIT", "hru_state.NSURQ",
      "hru_state.SOLP", "hru_state.TNO3", "hru_state.sedc", "hru_state.surfq_c", "hru_state.latc",
      "hru_state.percc", "hru_state.foc", "hru_state.NPPC", "hru_state.rsdc", "hru_state.grainc",
      "hru_state.stoverc", "hru_state.emitc", "hru_state.rspc", "hru_state.NIT",
      // Pesticide losses, band weather, step weather, urban step values.
      "hru_pesticide_state.sorbed_runoff_loss", "hru_pesticide_state.dissolved_runoff_loss",
      "hru_pesticide_state.daily_output", "hru_elevation_band.precip_mm",
      "hru_elevation_band.tmean_c", "hru_elevation_band.tmax_c", "hru_elevation_band.tmin_c",
      "hru_substep.radiation_fraction", "hru_substep.precip_mm",
      "hru_work.impervious_runoff_by_step_mm", "hru_work.washoff_solids_by_step",
      // Subbasin sums of the day.
      "subbasin_state.bacteria_less_persistent", "subbasin_state.bacteria_persistent",
      "subbasin_state.top_layer_bulk_density", "subbasin_state.cbod_load",
      "subbasin_state.chlorophyll_a_load", "subbasin_state.sediment_class_1_t",
      "subbasin_state.sediment_class_2_t", "subbasin_state.sediment_class_3_t",
      "subbasin_state.sediment_class_4_t", "subbasin_state.sediment_class_5_t",
      "subbasin_state.dissolved_oxygen_load", "subbasin_state.et_mm",
      "subbasin_state.groundwater_no3_kg_ha", "subbasin_state.groundwater_flow_mm",
      "subbasin_state.deep_aquifer_flow_mm", "subbasin_state.lateral_flow_mm",
      "subbasin_state.tile_flow_mm", "subbasin_state.tile_soluble_p_kg_ha",
      "subbasin_state.lateral_flow_no3_kg_ha", "subbasin_state.top_layer_mineral_p_b",
      "subbasin_state.top_layer_mineral_p_a", "subbasin_state.surface_runoff_no3_kg_ha",
      "subbasin_state.top_layer_organic_n", "subbasin_state.top_layer_organic_p",
      "subbasin_state.liquid_precip_mm", "subbasin_state.surface_runoff_mm",
      "subbasin_state.sediment_mineral_p_b_kg_ha", "subbasin_state.sediment_mineral_p_a_kg_ha",
      "subbasin_state.sediment_yield_t", "subbasin_state.percolation_mm",
      "subbasin_state.tile_no3_kg_ha", "subbasin_state.snowmelt_mm",
      "subbasin_state.soluble_p_kg_ha", "subbasin_state.routed_pesticide_soluble",
      "subbasin_state.routed_pesticide_sorbed", "subbasin_state.precip_mm",
      "subbasin_state.field_capacity_water_mm", "subbasin_state.surface_runoff_generated_mm",
      "subbasin_state.soil_water_mm", "subbasin_state.transmission_loss_mm",
      "subbasin_state.water_temperature_c", "subbasin_state.water_yield_mm",
      "subbasin_state.organic_n_kg_ha", "subbasin_state.organic_p_kg_ha",
      "subbasin_state.usle_factor_product", "subbasin_state.pet_mm", "subbasin_state.salt_load",
      "subbasin_state.si_mm", "subbasin_state.ir_mm", "subbasin_state.snow_water_mm",
      "subbasin_state.groundwater_soluble_p_kg_ha", "subbasin_state.tile_soluble_p_sum_kg_ha",
      "subbasin_state.surface_pesticide",
      // Step sums of the subbasins.
      "subbasin_substep.runoff", "subbasin_substep.outflow", "subbasin_substep.bmp_runoff",
      "subbasin_substep.bmp_sediment", "subbasin_substep.precip_mm", "subbasin_substep.sediment",
      "subbasin_substep.air_temp_c"};
  // The 7 is neither zero nor one of the start values listed in the previous test, so a table that
  // was cleared, or set back to its start value, can be told from one left alone.
  for (FieldBase* f : owned()) fill_field(f, 7);
  s.clear_daily_fields();
  std::set<std::string> cleared;
  for (const FieldBase* f : owned()) {
    const bool is_daily = daily.count(f->full_name()) > 0;
    EXPECT_EQ(f->lifecycle() == Lifecycle::daily, is_daily) << f->full_name();
    // Daily tables must be entirely 0 and all others entirely 7, so both a missed reset and one
    // that reaches too far are reported by name.
    EXPECT_TRUE(all_elements_equal(f, is_daily ? 0 : 7))
        << f->full_name() << (is_daily ? " should be cleared" : " should carry over");
    if (is_daily) cleared.insert(f->full_name());
  }
  // The loop visits declared fields only, so a name in the list that matches no field would go
  // unnoticed there. Comparing the two sets brings it out.
  EXPECT_EQ(cleared, daily);
}

TEST_F(Records, RunStartCopiesComeBack) {
  const std::vector<std::pair<std::string, std::string>> copies = {
      {"hru_pesticide_state.saved_layer_amount", "hru_pesticide_state.layer_amount_kg_ha"},
      {"hru_pesticide_state.saved_foliar_amount", "hru_pesticide_state.foliar_amount_kg_ha"},
      {"hru_elevation_band.saved_snow_mm", "hru_elevation_band.snow_mm"},
      {"subbasin_month.saved_tmin_mean_c", "subbasin_month.tmin_mean_c"},
      {"subbasin_month.saved_tmax_mean_c", "subbasin_month.tmax_mean_c"},
      {"subbasin_month.saved_tmin_sd_c", "subbasin_month.tmin_sd_c"},
      {"subbasin_month.saved_tmax_sd_c", "subbasin_month.tmax_sd_c"},
      {"subbasin_month.saved_precip_stats", "subbasin_month.precip_stats"},
      {"subbasin_month.saved_wet_day_probabilities", "subbasin_month.wet_day_probabilities"}};
  for (const auto& [copy, live] : copies) {
    // All pairs are filled with the same number below, so the values alone could not reveal a copy
    // tied to the wrong table. This check of the declared source does.
    EXPECT_EQ(field(copy).copy_of(), live);
    fill_field(&field(live), 3);
  }
  s.save_run_start_copies();
  // Live tables go from 3 to 5 after the save. Finding 3 again after the restore shows that the
  // value came from the copy, and the copy must still hold 3 itself.
  for (const auto& [copy, live] : copies) fill_field(&field(live), 5);
  s.restore_run_start_copies();
  for (const auto& [copy, live] : copies) {
    EXPECT_TRUE(all_elements_equal(&field(live), 3)) << live;
    EXPECT_TRUE(all_elements_equal(&field(copy), 3)) << copy;
  }
  std::size_t declared = 0;
  // Counts the tables that name a source, so that a copy declared in these records but absent from
  // the nine pairs above makes the test fail.
  for (const FieldBase* f : owned()) declared += f->copy_of().empty() ? 0 : 1;
  EXPECT_EQ(declared, copies.size());
}

TEST_F(Records, AliasesShareOneTable) {
  EXPECT_EQ(&s.subbasin_substep.water_temp_c, &s.subbasin_substep.outflow);
  EXPECT_EQ(&s.hydrograph_store.drainage_fraction, &s.hydrograph_store.upstream_area_km2);
  // Written at the last slot through one name and read through the other, which confirms the
  // shared storage by value as well as by address.
  s.hydrograph_store.drainage_fraction(HS) = 4.5;
  EXPECT_EQ(s.hydrograph_store.upstream_area_km2(HS), 4.5);
  // The alias has no entry of its own in the field registry, so lookups must use the name outflow.
  EXPECT_EQ(s.find_field("subbasin_substep.water_temp_c"), nullptr);
}

}  // namespace
}  // namespace velk
