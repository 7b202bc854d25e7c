/*
 * Adds one HRU's day to the sums of its subbasin and, once the subbasin's last HRU is in, turns
 * those sums into the values the routing takes from a storage location. The helpers share
 * ModelState: they read the HRU's tables and hru_day, and add with += to the subbasin tables, so
 * the sums have to stand at 0 before the day's first HRU. Closing the subbasin averages the water
 * depths, then derives the outflow temperature, fills the location's loads and adds to the monthly
 * sums. The HRU's carried values are cleared last, after rows and sums have used them.
 */
#include "land/subbasin_summation.h"

#include <algorithm>
#include <array>

#include "core/land_phase_trace.h"
#include "core/single.h"
#include "hydro/water_temperature.h"
#include "land/subdaily_summation.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/hru_rows.h"
#include "output/impoundment_rows.h"
#include "output/subbasin_rows.h"

namespace velk {

namespace {

// Salt ions carried by the routing.
constexpr std::int32_t salt_count = 10;
// Pesticide losses of accumulate_hru_daily_output, by component.
constexpr std::int32_t pesticide_dissolved_in_runoff = 1;
// These constants are the second subscript of daily_output, between the pesticide and the HRU, so
// they have to match the order in which that table is filled.
constexpr std::int32_t pesticide_sorbed_to_sediment = 2;
constexpr std::int32_t pesticide_in_lateral_flow = 4;
// Smallest value a nutrient load of the HRU is floored to.
constexpr double nutrient_floor = 1e-12;

// Calls fn with each table in turn: the calls are written out at compile
// time, where a loop over a list of the tables builds the list on every call.
template <class Fn, class... Tables>
void for_each_table(Fn fn, Tables&... tables) {
  (fn(tables), ...);
}

// HRU and pothole rows are due for print frequencies 1 and 3, and only once year_index has passed
// skip_years: with skip_years 2, the first rows come in year 3.
bool daily_rows_due(const ModelState& s) {
  const std::int32_t frequency = s.run_control.print_frequency;
  return (frequency == 1 || frequency == 3) &&
         s.simulation_clock.year_index > s.run_control.skip_years;
}

// The water sums of the subbasin that are area-weighted averages.
std::array<Table<double, 1>*, 13> averaged_water_sums(subbasin_state& sub) {
  // Precipitation, PET and ET are not in this list, so average_water_sums leaves them as plain
  // sums of value x fraction. Tile flow is in it although add_nutrient_sums does the adding. A sum
  // entered here is also set to 0 when the subbasin has no fraction.
  return {&sub.snowmelt_mm,
          &sub.field_capacity_water_mm,
          &sub.soil_water_mm,
          &sub.percolation_mm,
          &sub.surface_runoff_mm,
          &sub.groundwater_flow_mm,
          &sub.deep_aquifer_flow_mm,
          &sub.water_yield_mm,
          &sub.lateral_flow_mm,
          &sub.tile_flow_mm,
          &sub.si_mm,
          &sub.ir_mm,
          &sub.snow_water_mm};
}

// f is the HRU's fraction of the subbasin, so a depth enters in proportion to area: 8 mm of
// surface runoff at f = 0.25 adds 2 mm.
void add_water_sums(ModelState& s, FromOne j, FromOne n, double f) {
  subbasin_state& sub = s.subbasin_state;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  sub.precip_mm(n) += h.PRECIP(j) * f;
  sub.snowmelt_mm(n) += day.snomelt_mm * f;
  sub.pet_mm(n) += day.pet_mm * f;
  sub.et_mm(n) += day.et_mm * f;
  sub.field_capacity_water_mm(n) += h.ProfileAWC(j) * f;
  sub.soil_water_mm(n) += h.sol_sw(j) * f;
  sub.percolation_mm(n) += h.PERC(j) * f;
  sub.surface_runoff_mm(n) += day.surq_cnt_mm * f;
  sub.groundwater_flow_mm(n) += h.GW_Q(j) * f;
  sub.deep_aquifer_flow_mm(n) += h.GW_Q_D(j) * f;
  sub.water_yield_mm(n) += h.WYLD(j) * f;
  sub.lateral_flow_mm(n) += h.LATQGEN(j) * f;
  // The HRU's steps into the subbasin's: a row of each table, whose elements
  // lie one column apart.
  Table<double, 2>& sub_steps = s.subbasin_substep.precip_mm;
  const Table<double, 2>& hru_steps = s.hru_substep.precip_mm;
  // The smaller extent bounds the loop, so neither table is read or written past its last step
  // when they are sized differently.
  const std::int64_t steps = std::min(sub_steps.extent(1), hru_steps.extent(1));
  // With no steps there is no first element, so its address must not be formed; the guard has to
  // stay ahead of the two pointers.
  if (steps > 0) {
    double* to = &sub_steps(n, FromOne{1});
    const double* from = &hru_steps(j, FromOne{1});
    // The first subscript runs fastest in memory, so a row's next step lies extent(0) elements on:
    // with 3 subbasins, step 2 of the same subbasin is to[3]. The two tables have different row
    // counts and need a stride each.
    const std::int64_t to_stride = sub_steps.extent(0);
    const std::int64_t from_stride = hru_steps.extent(0);
    for (std::int64_t k = 0; k < steps; ++k) to[k * to_stride] += from[k * from_stride] * f;
  }
  sub.si_mm(n) += h.sol_ice(j) * f;
  sub.ir_mm(n) += h.IR(j) * f;
  sub.snow_water_mm(n) += h.SNO(j) * f;
}

// Sediment is in tonnes for the whole HRU, so it is added without the fraction. The floor is
// written back into the HRU's own loads, which is why this has to run before add_nutrient_sums
// reads them.
void add_sediment_and_floor_nutrients(ModelState& s, FromOne j, FromOne n) {
  subbasin_state& sub = s.subbasin_state;
  hru_state& h = s.hru_state;
  sub.sediment_yield_t(n) += h.sediment_yield_t(j);
  sub.sediment_class_1_t(n) += h.sediment_yield_sand_t(j);
  sub.sediment_class_2_t(n) += h.sediment_yield_silt_t(j);
  sub.sediment_class_3_t(n) += h.sediment_yield_clay_t(j);
  sub.sediment_class_4_t(n) += h.sediment_yield_small_aggregate_t(j);
  sub.sediment_class_5_t(n) += h.sediment_yield_large_aggregate_t(j);
  // A zero or negative load becomes 1e-12. The tile loads TNO3 and tile_soluble_p_kg_ha are not in
  // the list and keep their value.
  for_each_table([j](Table<double, 1>& load) { load(j) = std::max(load(j), nutrient_floor); },
                 h.NSURQ, h.NLATQ, h.NO3GW, h.SOLP, h.P_GW, h.ORGN, h.ORGP,
                 h.sediment_active_mineral_p_kg_ha, h.sediment_stable_mineral_p_kg_ha);
}

// The salt loads of an HRU with a salt record, from the concentrations of its
// four flow components and the month's factor of the reach numbered like the
// subbasin (none when there is no such reach).
void add_salt_loads(ModelState& s, std::int32_t j, std::int32_t n, double f) {
  // Records count from 1; 0 or less means the HRU has no salt record and adds nothing.
  const std::int32_t record = s.hru_state.op11_record_index(FromOne{j});
  if (record <= 0) return;
  const Table<float, 2>& salt_factor = s.reach_state.monthly_salt_factor;
  if (n > salt_factor.upper(0)) return;
  // Month factor, unit factor and HRU fraction are the same for all ions, so they are multiplied
  // once. The load stays per unit of area here; hand_over_to_location later multiplies it by 10 x
  // area.
  const double g = salt_factor(n, s.simulation_clock.month) * single(0.001f) * f;
  const hru_scheduled_practice& practice = s.hru_scheduled_practice;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  for (std::int32_t ion = 1; ion <= salt_count; ++ion) {
    float& load = s.subbasin_state.salt_load(ion, n);
    const double added = (practice.salt_surface_runoff(record, j, ion) * day.surq_cnt_mm +
                          practice.salt_lateral_flow(record, j, ion) * h.LATQGEN(j) +
                          practice.salt_groundwater(record, j, ion) * h.GW_Q(j) +
                          practice.salt_tile_flow(record, j, ion) * day.qtile_mm) *
                         g;
    // The salt table holds floats: the addition is done in double and rounded once on storing.
    load = static_cast<float>(load + added);
  }
}

// Loads are kg/ha weighted by the HRU's fraction and are not divided by the summed fraction later.
// Two HRUs at f = 0.5 with 2 and 4 kg/ha give 3 kg/ha, which hand_over_to_location turns into 300
// kg on 100 ha.
void add_nutrient_sums(ModelState& s, FromOne j, FromOne n, double f) {
  subbasin_state& sub = s.subbasin_state;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  sub.surface_runoff_no3_kg_ha(n) += h.NSURQ(j) * f;
  sub.lateral_flow_no3_kg_ha(n) += h.NLATQ(j) * f;
  sub.tile_no3_kg_ha(n) += h.TNO3(j) * f;
  sub.tile_soluble_p_sum_kg_ha(n) += h.tile_soluble_p_kg_ha(j) * f;
  sub.tile_flow_mm(n) += day.qtile_mm * f;
  sub.tile_soluble_p_kg_ha(n) += day.tvap_kg_ha * f;
  sub.groundwater_no3_kg_ha(n) += h.NO3GW(j) * f;
  sub.soluble_p_kg_ha(n) += h.SOLP(j) * f;
  sub.groundwater_soluble_p_kg_ha(n) += h.P_GW(j) * f;
  sub.organic_n_kg_ha(n) += h.ORGN(j) * f;
  sub.organic_p_kg_ha(n) += h.ORGP(j) * f;
  sub.sediment_mineral_p_b_kg_ha(n) += h.sediment_active_mineral_p_kg_ha(j) * f;
  sub.sediment_mineral_p_a_kg_ha(n) += h.sediment_stable_mineral_p_kg_ha(j) * f;
  // An id of 0 or less means no pesticide is routed, and it must not be used as a subscript. The
  // losses are added without f, and the handover passes them on without an area factor.
  const std::int32_t p = s.basin_parameters.routed_pesticide_id;
  if (p > 0) {
    const Table<double, 3>& losses = s.hru_pesticide_state.daily_output;
    sub.routed_pesticide_soluble(n) += losses(p, pesticide_dissolved_in_runoff, j.index) +
                                       losses(p, pesticide_in_lateral_flow, j.index);
    sub.routed_pesticide_sorbed(n) += losses(p, pesticide_sorbed_to_sediment, j.index);
  }
  sub.bacteria_persistent(n) += (day.bactp_sediment + day.bactp_runoff) * f;
  sub.bacteria_less_persistent(n) += (day.bactlp_sediment + day.bactlp_runoff) * f;
}

// Chlorophyll-a, CBOD and oxygen of the HRU's water yield, kg: the surface
// runoff carries its own concentrations, the rest of the yield is saturated
// with oxygen.
void add_water_quality_loads(ModelState& s, FromOne j, FromOne n) {
  subbasin_state& sub = s.subbasin_state;
  const hru_state& h = s.hru_state;
  // One mm on one ha is 10 m3, so 5 mm from 2 ha is 100 m3. The HRU's own area is used here, which
  // is why none of these loads is multiplied by the fraction.
  const double volume_m3 = 10 * h.area_ha(j) * h.WYLD(j);
  const double r = s.hru_day.surface_runoff_fraction;
  // 1 ug/l is 1e-6 kg per m3: 50 ug/l in 1000 m3 of surface runoff is 0.05 kg. The factor r limits
  // the volume to the surface runoff share of the yield.
  sub.chlorophyll_a_load(n) += h.runoff_chla_ug_l(j) * single(1e-6f) * volume_m3 * r;
  sub.cbod_load(n) += volume_m3 * r * single(0.001f) * h.runoff_cbod_mg_l(j);
  // With r = 0.4, 40 % of the volume carries the runoff's oxygen concentration and 60 % the
  // saturation value; 0.001 turns mg/l x m3 into kg.
  sub.dissolved_oxygen_load(n) +=
      single(0.001f) * (volume_m3 * r * h.runoff_dissolved_oxygen_mg_l(j) +
                        (1 - r) * volume_m3 * s.reach_day.do_saturation);
}

// Which pools make up the total depends on the carbon model, as each case reads its own set of
// tables for layer 1.
double top_layer_organic_n(const ModelState& s, std::int32_t j) {
  const hru_layer_state& l = s.hru_layer_state;
  switch (s.basin_parameters.carbon_model) {
    case 0:
      return l.active_organic_n(1, j) + l.stable_organic_n(1, j) + l.fresh_organic_n(1, j);
    case 1:
      return l.fresh_organic_n(1, j) + l.organic_n_pct(1, j) + l.fertilizer_organic_n(1, j);
    case 2:
      return l.sol_LSN(1, j) + l.sol_LMN(1, j) + l.sol_HPN(1, j) + l.sol_HSN(1, j) +
             l.sol_BMN(1, j);
    // Any other carbon model adds nothing to the subbasin's sum.
    default:
      return 0;
  }
}

// These sums stay weighted by the fraction alone; average_water_sums does not touch them.
void add_remaining_sums(ModelState& s, FromOne j, FromOne n, double f) {
  subbasin_state& sub = s.subbasin_state;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  sub.usle_factor_product(n) += h.usle_mult_c(j) * f;
  sub.liquid_precip_mm(n) += day.effective_precip_mm * f;
  sub.surface_runoff_generated_mm(n) += h.SURQ_GEN(j) * f;
  sub.transmission_loss_mm(n) += day.tloss_mm * f;
  sub.top_layer_bulk_density(n) += s.hru_layer_state.bulk_density(1, j.index) * f;
  sub.top_layer_organic_n(n) += top_layer_organic_n(s, static_cast<std::int32_t>(j.index)) * f;
}

// The averaged water sums are divided by the fractions of the HRUs that were
// summed into them, so that a subbasin of identical HRUs averages to one
// HRU's value; without any fraction they are 0.
void average_water_sums(ModelState& s, FromOne n) {
  subbasin_state& sub = s.subbasin_state;
  // A subbasin's HRUs are numbered without gaps from first_hru, so first and count describe them
  // all; end is one past the last.
  const std::int32_t first = sub.first_hru(n);
  const std::int32_t end = first + sub.hru_count(n);
  double summed_fraction = 0;
  for (std::int32_t h = first; h < end; ++h) {
    summed_fraction += s.hru_state.subbasin_fraction(FromOne{h});
  }
  if (summed_fraction > single(1e-6f)) {
    // Fractions 0.3 and 0.5 with 10 mm in both HRUs sum to 8 mm; times 1 / 0.8 this is 10 mm
    // again.
    const double per_fraction = 1 / summed_fraction;
    for (Table<double, 1>* sum : averaged_water_sums(sub)) (*sum)(n) *= per_fraction;
  } else {
    // Dividing by a fraction sum near 0 would blow the values up, so they are set to 0 instead.
    for (Table<double, 1>* sum : averaged_water_sums(sub)) (*sum)(n) = 0;
  }
}

// The subbasin's day as the routed values of its storage location; volumes
// are 10 x area (ha) x depth (mm) m3.
void hand_over_to_location(ModelState& s, FromOne n, std::int32_t location, double area_ha) {
  const subbasin_state& sub = s.subbasin_state;
  const TableColumn<double> loads = s.hydrograph_store.loads.column(location);
  // The column still holds whatever was stored before. Clearing it first gives 0 to every value
  // not set below, such as the bacteria of a nearly dry day.
  std::fill(loads.begin(), loads.end(), 0.0);
  auto set = [&](int value, double amount) { loads(value) = amount; };
  const double volume_m3 = 10 * area_ha * sub.water_yield_mm(n);
  set(routed_vars::water_temp_degc, sub.water_temperature_c(n));
  set(routed_vars::water_m3, volume_m3);
  set(routed_vars::sediment_t, sub.sediment_yield_t(n));
  set(routed_vars::org_n_kg, sub.organic_n_kg_ha(n) * area_ha);
  set(routed_vars::org_p_kg, (sub.sediment_mineral_p_b_kg_ha(n) +
                              sub.sediment_mineral_p_a_kg_ha(n) + sub.organic_p_kg_ha(n)) *
                                 area_ha);
  set(routed_vars::no3_kg, (sub.tile_no3_kg_ha(n) + sub.groundwater_no3_kg_ha(n) +
                            sub.lateral_flow_no3_kg_ha(n) + sub.surface_runoff_no3_kg_ha(n)) *
                               area_ha);
  set(routed_vars::min_p_kg, (sub.soluble_p_kg_ha(n) + sub.groundwater_soluble_p_kg_ha(n) +
                              sub.tile_soluble_p_sum_kg_ha(n)) *
                                 area_ha);
  set(routed_vars::sol_pst_mg, sub.routed_pesticide_soluble(n));
  set(routed_vars::sor_pst_mg, sub.routed_pesticide_sorbed(n));
  set(routed_vars::chla_kg, sub.chlorophyll_a_load(n));
  set(routed_vars::cbod_kg, sub.cbod_load(n));
  set(routed_vars::disox_kg, sub.dissolved_oxygen_load(n));
  // Bacteria become a concentration, so they are divided by the volume only when it exceeds 0.1
  // m3; otherwise they keep the 0 from the fill.
  if (volume_m3 > single(0.1f)) {
    set(routed_vars::bact_p, sub.bacteria_persistent(n) * area_ha / volume_m3);
    set(routed_vars::bact_lp, sub.bacteria_less_persistent(n) * area_ha / volume_m3);
  }
  set(routed_vars::sand_t, sub.sediment_class_1_t(n));
  set(routed_vars::silt_t, sub.sediment_class_2_t(n));
  set(routed_vars::clay_t, sub.sediment_class_3_t(n));
  set(routed_vars::small_agg_t, sub.sediment_class_4_t(n));
  set(routed_vars::large_agg_t, sub.sediment_class_5_t(n));
  set(routed_vars::surq_m3, 10 * area_ha * sub.surface_runoff_mm(n));
  set(routed_vars::latq_m3, 10 * area_ha * sub.lateral_flow_mm(n));
  set(routed_vars::flow3_m3, 10 * area_ha * sub.tile_flow_mm(n));
  set(routed_vars::gw_m3, 10 * area_ha * sub.groundwater_flow_mm(n));
  // The ten salt values have to lie next to each other from salt1 on, in ion order.
  for (std::int32_t ion = 1; ion <= salt_count; ++ion) {
    set(routed_vars::salt1 + ion - 1,
        static_cast<double>(sub.salt_load(FromOne{ion}, n)) * 10 * area_ha);
  }

  // The run totals take their amounts from the loads just stored, so this has to follow the last
  // set. The list counts from 0 and the table's rows from 1, hence the + 1.
  Table<double, 2>& totals = s.hydrograph_store.run_totals;
  for (std::size_t t = 0; t < routed_vars::run_total_values.size(); ++t) {
    totals(static_cast<std::int64_t>(t) + 1, location) += loads(routed_vars::run_total_values[t]);
  }
}

void add_monthly_sums(ModelState& s, FromOne n, double area_ha) {
  const subbasin_state& sub = s.subbasin_state;
  const TableColumn<double> monthly = s.subbasin_output_sums.monthly.column(n.index);
  auto add = [&](int value, double amount) { monthly(value) += amount; };
  namespace v = subbasin_output_vars;
  add(v::precip_mm, sub.precip_mm(n));
  add(v::snowmelt_mm, sub.snowmelt_mm(n));
  add(v::surq_mm, sub.surface_runoff_mm(n));
  add(v::wyld_mm, sub.water_yield_mm(n));
  add(v::pet_mm, sub.pet_mm(n));
  add(v::et_mm, sub.et_mm(n));
  // Sediment is the one sum here held in tonnes for the subbasin, so it is divided by the area,
  // with 0 for a subbasin without area.
  add(v::syld_t_ha, area_ha > 0 ? sub.sediment_yield_t(n) / area_ha : 0);
  add(v::orgn_kg_ha, sub.organic_n_kg_ha(n));
  add(v::orgp_kg_ha, sub.organic_p_kg_ha(n));
  add(v::nsurq_kg_ha, sub.surface_runoff_no3_kg_ha(n));
  add(v::solp_kg_ha, sub.soluble_p_kg_ha(n));
  add(v::gw_q_mm, sub.groundwater_flow_mm(n));
  add(v::perc_mm, sub.percolation_mm(n));
  add(v::sedp_kg_ha, sub.sediment_mineral_p_a_kg_ha(n) + sub.sediment_mineral_p_b_kg_ha(n));
  add(v::latq_mm, sub.lateral_flow_mm(n));
  add(v::latno3_kg_ha, sub.lateral_flow_no3_kg_ha(n));
  add(v::gwno3_kg_ha, sub.groundwater_no3_kg_ha(n));
  add(v::qtile_mm, sub.tile_flow_mm(n));
  add(v::tno3_kg_ha, sub.tile_no3_kg_ha(n));
  add(v::tvap_kg_ha, sub.tile_soluble_p_kg_ha(n));
  add(v::si_mm, sub.si_mm(n));
  add(v::ir_mm, sub.ir_mm(n));
  add(v::snowe_mm, sub.snow_water_mm(n));
}

}  // namespace

void add_subbasin_day_to_output(ModelState& s, std::int32_t n) {
  // Skipped years add nothing to the monthly sums and print no daily row, so the print test below
  // needs to check the frequency only.
  if (s.simulation_clock.year_index <= s.run_control.skip_years) return;
  const FromOne at{n};
  add_monthly_sums(s, at, s.subbasin_state.watershed_fraction(at) * s.watershed_constants.area_ha);
  if (s.run_control.print_frequency == 1) VELK_LAND_PROCESS(write_daily_subbasin_output, s, n);
}

namespace {

// The subbasin's day after its last HRU: averages, outflow temperature, the
// routing storage location and the monthly sums.
void close_subbasin_day(ModelState& s, std::int32_t n, std::int32_t location) {
  subbasin_state& sub = s.subbasin_state;
  const FromOne at{n};  // the subbasin's values, each read from its own table
  const double area_ha = sub.watershed_fraction(at) * s.watershed_constants.area_ha;
  // Averaging comes first because the temperature, the handed-over volumes and the monthly sums
  // all read the averaged depths. It must run once a day, since a second pass would divide them
  // again.
  average_water_sums(s, at);
  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option > 0;
  if (subdaily) VELK_LAND_PROCESS(route_subbasin_step_runoff, s, n);
  // Read after the sub-daily routing call, so the temperature is divided by the yield as that call
  // leaves it.
  const double water_yield_mm = sub.water_yield_mm(at);
  // Until here the table holds the sum of yield x temperature x fraction. Two HRUs at f = 0.5 with
  // 2 mm at 10 degrees and 6 mm at 14 degrees give 52; divided by the 4 mm yield this is 13
  // degrees. A yield of 0.1 mm or less gives 0.
  sub.water_temperature_c(at) =
      water_yield_mm > single(0.1f) ? sub.water_temperature_c(at) / water_yield_mm : 0;
  hand_over_to_location(s, at, location, area_ha);
  // Runs after the handover, which has just filled the loads of this location.
  if (subdaily) VELK_LAND_PROCESS(distribute_subbasin_loads_to_steps, s, n, location);
  // A subbasin with landscape units prints its day once its units have
  // routed it (what they hand the network is its yield).
  if (sub.landscape_routing_option(at) <= 0) add_subbasin_day_to_output(s, n);
}

// What the HRU carries into its next day starts from 0 again.
void clear_for_next_day(ModelState& s, FromOne j) {
  hru_state& h = s.hru_state;
  for_each_table([j](Table<double, 1>& value) { value(j) = 0; }, h.SA_IRR, h.DA_IRR,
                 h.pothole_inflow_mm, h.pothole_sediment_in_t, h.pothole_sand_in_t,
                 h.pothole_silt_in_t, h.pothole_clay_in_t, h.pothole_small_aggregate_in_t,
                 h.pothole_large_aggregate_in_t);
  // Today's mean air temperature is kept here as the previous day's value for tomorrow.
  h.previous_day_tmean(j) = h.TMP_AV(j);
}

}  // namespace

// Call once per HRU and day, with current_objects.subbasin_hru_counter already set for this HRU.
// The location is used only in the call that closes the subbasin.
void accumulate_hru_into_subbasin_daily(ModelState& s, std::int32_t j, std::int32_t subbasin,
                                        std::int32_t location) {
  // The rows are written before the nutrient loads are floored and the carried values cleared, so
  // they show the HRU's day as it was computed.
  if (daily_rows_due(s)) {
    VELK_LAND_PROCESS(write_daily_hru_output, s, j);
    VELK_LAND_PROCESS(write_daily_pothole_output, s, j);
  }
  const std::int32_t n = subbasin;
  // The sums read one HRU's values and add to one subbasin's, each in many
  // tables.
  const FromOne hru{j}, to{n};
  const double f = s.hru_state.subbasin_fraction(hru);
  add_water_sums(s, hru, to, f);
  if (s.basin_parameters.rainfall_runoff_routing_option > 0) {
    VELK_LAND_PROCESS(accumulate_hru_steps_into_subbasin, s, j, n);
  }
  // Keep this order: the floor first, then the reset of tiny lateral nitrate, then the nutrient
  // sums that read both results.
  add_sediment_and_floor_nutrients(s, hru, to);
  add_salt_loads(s, j, n, f);
  // The floor has just raised an empty NLATQ to 1e-12; this puts it back to 0, while the other
  // floored loads keep their tiny value.
  if (s.hru_state.NLATQ(hru) < single(1e-6f)) s.hru_state.NLATQ(hru) = 0;
  add_nutrient_sums(s, hru, to, f);
  add_water_quality_loads(s, hru, to);
  VELK_LAND_PROCESS(compute_water_temperature, s, n);
  // Weighted by water yield, so that an HRU yielding no water does not affect the outflow
  // temperature; close_subbasin_day divides by the yield.
  s.subbasin_state.water_temperature_c(to) +=
      s.hru_state.WYLD(hru) * s.reach_day.water_temperature * f;
  add_remaining_sums(s, hru, to, f);

  // Equality marks the subbasin's last HRU, so the counter has to reach hru_count exactly once a
  // day, after all the other HRUs have been added.
  if (s.current_objects.subbasin_hru_counter == s.subbasin_state.hru_count(to)) {
    close_subbasin_day(s, n, location);
  }
  clear_for_next_day(s, hru);
}

}  // namespace velk
