/*
 * Works out which cache lines one HRU's tables occupy and asks the processor to load them ahead of
 * use. plan picks the listed tables out of the model state and sorts their addresses into groups
 * by size and shape, and walk turns an HRU number and a month into addresses from those groups.
 * fetch and lines_of share that walk, one prefetching the addresses and the other returning them.
 * The plan holds raw addresses, so plan has to run first, and again whenever a table's storage
 * moves or the HRU count changes.
 */
#include "model/state/hru_prefetch.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>

#include "model/state/model_state.h"
#include "model/table/extents.h"

namespace velk {

namespace {

// Chosen by counting the reads and writes of every table during the land
// phases of the second year of a generated watershed with every process on
// (rotations with tillage, fertilizer and pesticide, grazing, forest, urban
// land): the HRU-indexed tables touched on at least one HRU-day in ten, and
// the phenology rings, which are read through the HRUs' records.
constexpr std::string_view listed_fields[] = {
    "hru_layer_state.active_mineral_p",
    "hru_layer_state.active_organic_n",
    "hru_layer_state.bulk_density",
    "hru_layer_state.clay_pct",
    "hru_layer_state.depth_mm",
    "hru_layer_state.fertilizer_organic_p",
    "hru_layer_state.fresh_organic_n",
    "hru_layer_state.ice_mm",
    "hru_layer_state.ksat_mm_h",
    "hru_layer_state.lateral_flow_mm",
    "hru_layer_state.nh4_kg_ha",
    "hru_layer_state.organic_carbon_pct",
    "hru_layer_state.p_percolation_coef",
    "hru_layer_state.p_sorption_days",
    "hru_layer_state.percolation_mm",
    "hru_layer_state.percolation_travel_time_h",
    "hru_layer_state.pore_volume_mm",
    "hru_layer_state.porosity",
    "hru_layer_state.psp_running_mean",
    "hru_layer_state.rock_pct",
    "hru_layer_state.soil_mass_kg_ha",
    "hru_layer_state.soil_row14_p_input",
    "hru_layer_state.sol_fc",
    "hru_layer_state.sol_fop",
    "hru_layer_state.sol_no3",
    "hru_layer_state.sol_orgp",
    "hru_layer_state.sol_rsd",
    "hru_layer_state.sol_st",
    "hru_layer_state.sol_ul",
    "hru_layer_state.solution_p",
    "hru_layer_state.stable_active_ratio_mean",
    "hru_layer_state.stable_mineral_p",
    "hru_layer_state.stable_organic_n",
    "hru_layer_state.temperature_c",
    "hru_layer_state.thickness_mm",
    "hru_operation.day_of_year",
    "hru_output_sums.impoundment_monthly",
    "hru_output_sums.lai_max_year",
    "hru_output_sums.monthly",
    "hru_pesticide_state.daily_output",
    "hru_pesticide_state.dissolved_runoff_loss",
    "hru_pesticide_state.foliar_amount_kg_ha",
    "hru_pesticide_state.lag_store",
    "hru_pesticide_state.layer_amount_kg_ha",
    "hru_pesticide_state.layer_kd",
    "hru_pesticide_state.sorbed_runoff_loss",
    "hru_pesticide_state.surface_partition_term",
    "hru_planting.plant_number",
    "hru_planting.yield_sum_kg_ha",
    "hru_scheduled_practice.year",
    "hru_soil_temperature_node.ice_mm",
    "hru_soil_temperature_node.vsol_tmp",
    "hru_state.Albedo",
    "hru_state.DAILYCN",
    "hru_state.DA_IRR",
    "hru_state.DA_ST",
    "hru_state.Deepfr",
    "hru_state.EPCO",
    "hru_state.ESCO",
    "hru_state.GWQmin",
    "hru_state.GW_Q",
    "hru_state.GW_Q_D",
    "hru_state.GW_RCHG",
    "hru_state.GWrevap",
    "hru_state.IR",
    "hru_state.IRR",
    "hru_state.LAI",
    "hru_state.LATQGEN",
    "hru_state.MaxRtDpth",
    "hru_state.NIT",
    "hru_state.NLATQ",
    "hru_state.NO3GW",
    "hru_state.NO3L",
    "hru_state.NSURQ",
    "hru_state.NUP",
    "hru_state.ORGN",
    "hru_state.ORGP",
    "hru_state.PERC",
    "hru_state.PRECIP",
    "hru_state.PUP",
    "hru_state.P_GW",
    "hru_state.ProfileAWC",
    "hru_state.Revapmin",
    "hru_state.SA_IRR",
    "hru_state.SA_ST",
    "hru_state.SNO",
    "hru_state.SOLAR",
    "hru_state.SOLP",
    "hru_state.SURQ_GEN",
    "hru_state.SW_INIT",
    "hru_state.Slope",
    "hru_state.TMP_AV",
    "hru_state.TMP_MN",
    "hru_state.TMP_MX",
    "hru_state.TNO3",
    "hru_state.TimeConc",
    "hru_state.VOL",
    "hru_state.WTAB_CLI",
    "hru_state.WYLD",
    "hru_state.aeration_stress_factor",
    "hru_state.anion_exclusion_fraction",
    "hru_state.area_ha",
    "hru_state.area_km2",
    "hru_state.auto_fert_n_stress_trigger",
    "hru_state.auto_irrigation_threshold",
    "hru_state.auto_irrigation_trigger",
    "hru_state.bact_lp_foliage",
    "hru_state.bact_lp_soil_solution",
    "hru_state.bact_lp_soil_sorbed",
    "hru_state.bact_p_foliage",
    "hru_state.bact_p_soil_solution",
    "hru_state.bact_p_soil_sorbed",
    "hru_state.bio_ms",
    "hru_state.canopy_height_m",
    "hru_state.canopy_storage_max_mm",
    "hru_state.canopy_storage_mm",
    "hru_state.cn_curve_coefs",
    "hru_state.cont_fert_active",
    "hru_state.cont_pest_active",
    "hru_state.day_length_h",
    "hru_state.deep_aquifer_recession_factor",
    "hru_state.deep_aquifer_withdrawal",
    "hru_state.denitrification_rate_exp",
    "hru_state.denitrification_water_threshold",
    "hru_state.dormancy_threshold_h",
    "hru_state.dormant_flag",
    "hru_state.drain_depth_mm",
    "hru_state.drain_layer",
    "hru_state.filter_strip_switch",
    "hru_state.filter_strip_width_m",
    "hru_state.flow_lag_store",
    "hru_state.flow_sediment_conc",
    "hru_state.graze_active",
    "hru_state.graze_day_counter",
    "hru_state.graze_days",
    "hru_state.graze_eat_kg_ha",
    "hru_state.graze_manure_id",
    "hru_state.graze_manure_kg_ha",
    "hru_state.graze_min_biomass_kg_ha",
    "hru_state.graze_trample_kg_ha",
    "hru_state.groundwater_organic_n_mg_l",
    "hru_state.groundwater_organic_p_mg_l",
    "hru_state.growing_flag",
    "hru_state.gw_delay_factor",
    "hru_state.gw_no3_decay_factor",
    "hru_state.gw_recession_factor",
    "hru_state.gw_solp_conc_mg_l",
    "hru_state.harvest_index",
    "hru_state.heat_units_to_maturity",
    "hru_state.humus_mineralization_rate",
    "hru_state.impervious_layer_depth_mm",
    "hru_state.irrigation_runoff_mm",
    "hru_state.irrsc",
    "hru_state.lai_before_decline",
    "hru_state.lai_dev_fraction",
    "hru_state.land_cover",
    "hru_state.landscape_recharge_in_mm",
    "hru_state.lateral_flow_lag_factor",
    "hru_state.lateral_flow_slope_length_m",
    "hru_state.lateral_no3_reduction_param",
    "hru_state.layer_count",
    "hru_state.max_biomass_kg_ha",
    "hru_state.max_nitrate_concentration_mg_l",
    "hru_state.max_organic_n_concentration_mg_l",
    "hru_state.max_organic_p_concentration_mg_l",
    "hru_state.max_retention_mm",
    "hru_state.max_sediment_concentration_mg_l",
    "hru_state.max_solar_radiation_mj_m2",
    "hru_state.max_soluble_p_concentration_mg_l",
    "hru_state.musle_factor",
    "hru_state.n_stress_factor",
    "hru_state.next_operation",
    "hru_state.next_practice",
    "hru_state.nitrate_percolation_coef",
    "hru_state.nitrate_recharge_kg_ha",
    "hru_state.op11_record_index",
    "hru_state.operation_count",
    "hru_state.optimal_plant_n_fraction",
    "hru_state.optimal_plant_p_fraction",
    "hru_state.p_stress_factor",
    "hru_state.pesticide_flag",
    "hru_state.phenology_pet_ring",
    "hru_state.phenology_precip_ring",
    "hru_state.phosphorus_partition_coef",
    "hru_state.phuacc",
    "hru_state.phubase",
    "hru_state.plant_n_kg_ha",
    "hru_state.plant_p_kg_ha",
    "hru_state.pond_fraction",
    "hru_state.pond_seepage_mm",
    "hru_state.pond_volume_m3",
    "hru_state.pond_withdrawal",
    "hru_state.pothole_clay_in_t",
    "hru_state.pothole_fraction",
    "hru_state.pothole_inflow_mm",
    "hru_state.pothole_large_aggregate_in_t",
    "hru_state.pothole_sand_in_t",
    "hru_state.pothole_sediment_in_t",
    "hru_state.pothole_seepage_mm",
    "hru_state.pothole_silt_in_t",
    "hru_state.pothole_small_aggregate_in_t",
    "hru_state.practice_nitrate_factor",
    "hru_state.practice_runoff_factor",
    "hru_state.practice_subsurface_flow_factor",
    "hru_state.practice_subsurface_organic_n_factor",
    "hru_state.practice_subsurface_organic_p_factor",
    "hru_state.practice_subsurface_sediment_factor",
    "hru_state.practice_tile_nitrate_factor",
    "hru_state.previous_day_tmean",
    "hru_state.profile_saturation_mm",
    "hru_state.profile_water_with_ice_mm",
    "hru_state.random_seeds",
    "hru_state.relative_humidity",
    "hru_state.root_depth_mm",
    "hru_state.rotation_index",
    "hru_state.runoff_cbod_mg_l",
    "hru_state.runoff_chla_ug_l",
    "hru_state.runoff_dissolved_oxygen_mg_l",
    "hru_state.runoff_lag_store",
    "hru_state.rwtf",
    "hru_state.schedule_done",
    "hru_state.sed_frac_clay",
    "hru_state.sed_frac_large_agg",
    "hru_state.sed_frac_sand",
    "hru_state.sed_frac_silt",
    "hru_state.sed_frac_small_agg",
    "hru_state.sedc",
    "hru_state.sediment_active_mineral_p_kg_ha",
    "hru_state.sediment_stable_mineral_p_kg_ha",
    "hru_state.sediment_yield_clay_t",
    "hru_state.sediment_yield_large_aggregate_t",
    "hru_state.sediment_yield_sand_t",
    "hru_state.sediment_yield_silt_t",
    "hru_state.sediment_yield_small_aggregate_t",
    "hru_state.sediment_yield_t",
    "hru_state.septic_layer",
    "hru_state.septic_status",
    "hru_state.shallow_aquifer_nitrate_kg_ha",
    "hru_state.shallow_aquifer_withdrawal",
    "hru_state.sno_tmp",
    "hru_state.soil_cover_kg_ha",
    "hru_state.sol_ice",
    "hru_state.sol_sw",
    "hru_state.soluble_p_leached_kg_ha",
    "hru_state.strsa",
    "hru_state.strsn",
    "hru_state.strsp",
    "hru_state.strstmp",
    "hru_state.strsw",
    "hru_state.subbasin",
    "hru_state.subbasin_fraction",
    "hru_state.surface_runoff_contributed_mm",
    "hru_state.surface_runoff_lag_factor",
    "hru_state.temperature_stress_factor",
    "hru_state.tile_flow_lag_factor",
    "hru_state.tile_soluble_p_kg_ha",
    "hru_state.tree_age",
    "hru_state.tree_age_cap_off",
    "hru_state.tributary_channel_length_km",
    "hru_state.urban_buildup_days",
    "hru_state.urban_infiltration_bmp_flag",
    "hru_state.urban_method",
    "hru_state.urban_type",
    "hru_state.usle_c_factor",
    "hru_state.usle_erosion_index",
    "hru_state.usle_mult_c",
    "hru_state.water_stress_factor",
    "hru_state.water_table_target_dry_m",
    "hru_state.water_table_target_wet_m",
    "hru_state.water_use_aquifer_addition_mm",
    "hru_state.watershed_fraction",
    "hru_state.waterway_flag",
    "hru_state.wetland_fraction",
    "hru_state.wetland_seepage_mm",
    "hru_state.wind_speed_m_s",
    "hru_state.wtab_balance_ring",
    "hru_state.wtab_pet_ring",
    "hru_substep.precip_mm",
    "hru_substep.sediment_t",
    "hru_urban_bmp.retained_water",
    "reach_state.water_temp_fall_intercept",
    "reach_state.water_temp_fall_slope",
    "reach_state.water_temp_spring_intercept",
    "reach_state.water_temp_spring_slope",
    "reach_state.water_temp_summer_intercept",
    "reach_state.water_temp_summer_slope",
    "reach_state.water_temp_winter_intercept",
    "reach_state.water_temp_winter_slope",
};

// Whether a dimension's extent rule is the twelve months.
bool counts_months(const Extent* rule) {
  // The rule is compared, not the size the table has at the moment. A dimension without a rule
  // counts as no match.
  return rule != nullptr && rule->count == ext::fixed<12>.count;
}

// Whether a dimension's extent rule counts HRUs.
bool counts_hrus(const Extent* rule) {
  // Three different rules can number a dimension by HRU. Matching one does not prove that the
  // dimension holds all HRUs, so plan checks the actual extent as well.
  return rule != nullptr &&
         (rule->count == ext::hru_dim.count || rule->count == ext::hru_or_reach.count ||
          rule->count == ext::printed_hru_slots.count);
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole program.
std::span<const std::string_view> HruPrefetch::fields() {
  return listed_fields;
}

// Files one table under the cheapest group that can cover it. The data of one HRU is count runs of
// the given bytes, their starts spacing bytes apart; first_element is the address of the element
// at index lower.
void HruPrefetch::add_block(const char* first_element, std::int64_t lower, std::int64_t bytes,
                            std::int64_t count, std::int64_t spacing) {
  // Shifts the base to where HRU 0 would lie, so that HRU j is found at origin + j * bytes
  // whatever the lower bound. With lower 1 and 8-byte elements the origin lies 8 bytes before the
  // data.
  const char* origin = first_element - lower * bytes;
  const auto address = reinterpret_cast<std::uintptr_t>(origin);
  // Natural alignment is required because such an element cannot straddle two lines, which the
  // one-fetch-per-line scheme relies on. A misaligned table falls through to the short runs. Only
  // the size decides the list, not the element type.
  if (count == 1 && (bytes == 8 || bytes == 4) &&
      address % static_cast<std::uintptr_t>(bytes) == 0) {
    // The element of HRU j opens a line when (address + j * bytes) is a
    // multiple of the line: at one HRU number in every line's worth.
    const std::int64_t per_line = static_cast<std::int64_t>(line_bytes) / bytes;
    // With 64-byte lines, 8-byte elements and an origin 56 bytes into a line, this gives (64 - 56)
    // / 8 = 1, so HRUs 1, 9, 17 and so on open lines. The outer remainder turns an origin that is
    // itself on a line boundary into 0 instead of a full line.
    const auto opening =
        static_cast<std::int64_t>((line_bytes - address % line_bytes) % line_bytes) / bytes;
    auto& lists = bytes == 8 ? doubles_ : integers_;
    // Enters the table under each phase at which it opens a line. Since walk looks up j % phases,
    // phases must be a multiple of per_line, or the pattern would break where the phase wraps
    // round.
    for (std::int64_t k = opening; k < static_cast<std::int64_t>(phases); k += per_line) {
      lists[static_cast<std::size_t>(k)].push_back(origin);
    }
    return;
  }
  // A run of at most one line can touch two lines, and one of at most two lines can touch three.
  // Both cases need a fixed number of fetches and no loop, which is why they are kept apart from
  // the blocks.
  if (count == 1 && bytes >= 1 && bytes <= 2 * static_cast<std::int64_t>(line_bytes)) {
    (bytes <= static_cast<std::int64_t>(line_bytes) ? short_runs_ : long_runs_)
        .push_back({origin, bytes});
    return;
  }
  // What remains is tables with several runs per HRU and runs longer than two lines; walk steps
  // through these line by line.
  blocks_.push_back({origin, bytes, count, spacing});
}

// Rebuilds the whole plan from the current tables; the lists are emptied first so that addresses
// from an earlier call do not survive. A model with fewer than from_hrus HRUs gets an empty plan.
void HruPrefetch::plan(const ModelState& s, std::int32_t from_hrus) {
  blocks_.clear();
  short_runs_.clear();
  long_runs_.clear();
  for (auto& list : doubles_) list.clear();
  for (auto& list : integers_) list.clear();
  monthly_.clear();
  monthly_spacing_.clear();
  // Set before the size test, so a plan that turns out empty still counts as made.
  planned_ = true;
  hru_count_ = s.model_dimensions.hru_count;
  if (hru_count_ < from_hrus) {
    // A count of 0 makes the range check in walk reject any HRU number, which turns prefetching
    // off without a separate flag.
    hru_count_ = 0;
    return;
  }
  for (const FieldBase* field : s.all_fields()) {
    // Besides skipping scalars, this keeps the divisions by the element count further down from
    // dividing by zero.
    if (field->rank() == 0 || field->element_count() == 0) continue;
    // Binary search needs listed_fields in plain character order, where capitals come before
    // underscores and underscores before small letters: hru_state.DAILYCN, then hru_state.DA_IRR.
    // A name inserted out of order may not be found, and its table would silently go without
    // prefetching.
    if (!std::binary_search(std::begin(listed_fields), std::end(listed_fields), field->full_name()))
      continue;
    // Takes the first dimension that counts HRUs. For hru_pesticide_state.layer_kd, indexed
    // (pesticide slot, HRU, layer), that is 1.
    int dim = -1;
    for (int d = 0; d < field->rank() && dim < 0; ++d) {
      if (counts_hrus(field->extent_rule(d))) dim = d;
    }
    if (dim < 0) continue;
    // Room for three dimensions, so a listed table may not have more. Unused ones stay 1 and drop
    // out of the products below.
    std::int64_t extents[3] = {1, 1, 1};
    visit(*field, [&](const auto& table) {
      // visit instantiates this for each table type, and the test lets types without an extent
      // method compile.
      if constexpr (requires { table.extent(0); }) {
        for (int d = 0; d < field->rank(); ++d) extents[d] = table.extent(d);
      }
    });
    // walk goes up to hru_count_, so a table with fewer entries along this dimension would give
    // addresses past its end.
    if (extents[dim] < hru_count_) continue;
    const std::int64_t element_bytes =
        static_cast<std::int64_t>(field->byte_size() / field->element_count());
    // As an ordinary block such a table would cost twelve fetches per HRU, one for each month,
    // although a day uses one of them.
    if (dim == 0 && field->rank() == 2 && element_bytes == 8 &&
        counts_months(field->extent_rule(1))) {
      // (HRU, month): a day reads the month in use, one run over the HRUs.
      const std::int64_t spacing = element_bytes * extents[0];
      // Both lower bounds are taken out here, so walk can add the month and HRU number directly.
      // With lower bounds of 1 and 100 HRUs the spacing is 800, and HRU 3 in month 2 lies at data
      // - 808 + 1600 + 24, which is data + 816.
      monthly_.push_back(static_cast<const char*>(field->element_data()) -
                         field->extent_rule(0)->lower * element_bytes -
                         field->extent_rule(1)->lower * spacing);
      monthly_spacing_.push_back(spacing);
      continue;
    }
    // The first index varies fastest in memory, so the dimensions before the HRU form one
    // contiguous run and those after it repeat that run. With 5 pesticide slots, 100 HRUs, 10
    // layers and 8-byte elements, one HRU has 10 runs of 40 bytes, 4000 bytes apart.
    std::int64_t inner = static_cast<std::int64_t>(field->byte_size() / field->element_count());
    std::int64_t outer = 1;
    for (int d = 0; d < dim; ++d) inner *= extents[d];
    for (int d = dim + 1; d < field->rank(); ++d) outer *= extents[d];
    add_block(static_cast<const char*>(field->element_data()), field->extent_rule(dim)->lower,
              inner, outer, inner * extents[dim]);
  }
  // The phenology records and the soil-temperature weights packed per HRU,
  // which are not declared fields: tables whose last index is the HRU.
  const auto add_table = [&](const auto& table) {
    using Tab = std::remove_cvref_t<decltype(table)>;
    // With the HRU as last index, all data of one HRU is contiguous, hence the count of 1 below.
    constexpr int last = static_cast<int>(std::tuple_size_v<typename Tab::Extents>) - 1;
    if (table.empty() || table.extent(last) < hru_count_) return;
    // Only the first extent enters the size, which fits tables of one or two indices.
    const auto bytes = static_cast<std::int64_t>(sizeof(typename Tab::value_type)) *
                       (last == 0 ? 1 : table.extent(0));
    add_block(reinterpret_cast<const char*>(table.data()), table.lower(last), bytes, 1,
              bytes * table.extent(last));
  };
  add_table(s.hru_state.phenology_reset);
  // These tables are added directly, whereas ice_mm and vsol_tmp of the same struct come in
  // through the name list above.
  const hru_soil_temperature_node& nodes = s.hru_soil_temperature_node;
  add_table(nodes.node_list_start);
  add_table(nodes.node_list_layer);
  add_table(nodes.node_list_share);
  add_table(nodes.node_list_repeats);
  add_table(nodes.layer_list_start);
  add_table(nodes.layer_list_node);
  add_table(nodes.layer_list_share);
  add_table(nodes.packed_layer_count);
}

// Visits the planned addresses for HRU j. Fetch is a compile-time switch, so the prefetching
// version carries no test per address and does not touch lines, which may then be null.
template <bool Fetch>
void HruPrefetch::walk(std::int32_t j, std::int32_t month, std::vector<const void*>* lines) const {
  if (j < 1 || j > hru_count_) return;
  const auto take = [lines](const char* at) {
    if constexpr (Fetch) {
      (void)lines;
      // A prefetch is only a hint: it changes no data and does not fault on a bad address, so a
      // wrong plan costs speed and not results.
      __builtin_prefetch(at);
    } else {
      lines->push_back(at);
    }
  };
  // A line may be asked for twice (a short run within one line): the second
  // ask costs less than the test that would spare it.
  for (const Run& r : short_runs_) {
    const char* first = r.origin + j * r.bytes;
    take(first);
    take(first + (r.bytes - 1));
  }
  for (const Run& r : long_runs_) {
    const char* first = r.origin + j * r.bytes;
    // Three addresses cover a run of up to two lines. With 64-byte lines, 128 bytes starting at
    // offset 63 end at offset 190; the fetches at 63, 127 and 190 hit all three lines.
    take(first);
    take(first + line_bytes);
    take(first + (r.bytes - 1));
  }
  for (const Block& b : blocks_) {
    const char* first = b.origin + j * b.bytes;
    for (std::int64_t k = 0; k < b.count; ++k, first += b.spacing) {
      const char* end = first + b.bytes;
      // Rounds down to the line start before stepping. From the unrounded start, a 100-byte run at
      // offset 60 would be fetched at 60 and 124 only, missing the line at 128; rounded, it is
      // fetched at 0, 64 and 128.
      for (const char* at = first - reinterpret_cast<std::uintptr_t>(first) % line_bytes; at < end;
           at += line_bytes) {
        take(at);
      }
    }
  }
  // A table of one number per HRU needs a fetch only at the HRU whose
  // element opens a cache line.
  const std::size_t phase = static_cast<std::size_t>(j) % phases;
  // The line opened here also serves the HRUs that follow, so the scheme depends on HRUs being
  // fetched in ascending order. A single call for an HRU in the middle of a line asks for nothing
  // from these tables.
  for (const char* origin : doubles_[phase]) take(origin + j * 8);
  for (const char* origin : integers_[phase]) take(origin + j * 4);
  // The month in use of an (HRU, month) table; eight HRUs share its line.
  if (month >= 1 && month <= 12) {
    for (std::size_t t = 0; t < monthly_.size(); ++t) {
      // Uses the month in its calendar number, 1 to 12, because the stored base already has the
      // lower bounds removed. Any other month skips these tables and leaves the fetches above
      // unaffected.
      take(monthly_[t] + month * monthly_spacing_[t] + j * 8);
    }
  }
}

// Needs a current plan. An HRU number outside 1 to the planned count does nothing, so a caller
// looking ahead may run past the last HRU.
void HruPrefetch::fetch(std::int32_t j, std::int32_t month) const {
  walk<true>(j, month, nullptr);
}

// Gives the same addresses that fetch would ask for, in the same order. They are not all rounded
// to line starts, and two may fall in one line, so divide by the line size before comparing or
// counting lines.
std::vector<const void*> HruPrefetch::lines_of(std::int32_t j, std::int32_t month) const {
  std::vector<const void*> lines;
  walk<false>(j, month, &lines);
  return lines;
}

}  // namespace velk
