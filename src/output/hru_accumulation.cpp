/*
 * Adds one HRU's finished day into the sums that later become monthly, impoundment, watershed,
 * forecast and pesticide output. accumulate_hru_daily_output is the entry: it drops years without
 * output, then passes the day to one helper per group of sums. HRU sums go straight into the HRU's
 * own column, while watershed sums collect many HRUs and go through the shared-add helpers, mostly
 * weighted by the HRU's share of the watershed. The values come from hru_state, indexed by HRU,
 * and from hru_day, which has no HRU index, so the call must come while hru_day still holds this
 * HRU's day.
 */
#include "output/hru_accumulation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#endif

#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/output_codes.h"

namespace velk {

namespace {

// Soil-temperature nodes at 8 and 12 cm, whose mean the monthly sums take.
constexpr int sum_temperature_node_upper = 6;
// Both nodes are row numbers in vsol_tmp, whose second index is the HRU.
constexpr int sum_temperature_node_lower = 7;
constexpr double mg_per_kg = 1'000'000;

// Adds the day to the HRU's column of the monthly table. Amounts are summed as they are; states
// such as curve number, temperature and solar radiation are summed too, and only become means when
// the period row multiplies them by its day factor.
void add_to_hru_month(ModelState& s, FromOne j) {
  namespace v = hru_output_vars;
  const hru_state& h = s.hru_state;
  const hru_day& d = s.hru_day;
  // The column writes through to the monthly table, so each += below changes the model state
  // directly.
  const TableColumn<double> m = s.hru_output_sums.monthly.column(j.index);
  const double area_ha = h.area_ha(j);
  // An HRU without area gets factor 0, so its sediment adds nothing instead of dividing by zero.
  // With 4 ha, 2 t of sediment adds 0.5 t/ha.
  const double per_ha = area_ha > 0 ? 1.0 / area_ha : 0.0;
  const Table<double, 2>& node = s.hru_soil_temperature_node.vsol_tmp;
  // Read once: each is added twice, and the stores between would reload them.
  const double latq_gen_mm = h.LATQGEN(j);
  const double nlatq_kg_ha = h.NLATQ(j);

  m(v::precip_mm) += h.PRECIP(j);
  m(v::snowfall_mm) += d.snofall_mm;
  m(v::snowmelt_mm) += d.snomelt_mm;
  m(v::surq_cnt_mm) += d.surq_cnt_mm;
  m(v::latq_gen_mm) += latq_gen_mm;
  m(v::gw_q_mm) += h.GW_Q(j);
  m(v::revap_mm) += d.revap_mm;
  m(v::da_rchg_mm) += d.da_rchg_mm;
  m(v::gw_rchg_mm) += h.GW_RCHG(j);
  m(v::wyld_mm) += h.WYLD(j);
  m(v::perc_mm) += h.PERC(j);
  m(v::et_mm) += d.et_mm;
  m(v::tloss_mm) += d.tloss_mm;
  m(v::syld_t_ha) += h.sediment_yield_t(j) * per_ha;
  m(v::plant_et_mm) += d.plant_et_mm;
  m(v::soil_et_mm) += d.soil_et_mm;
  m(v::ncfrt_kg_ha) += d.ncfrt_kg_ha;
  m(v::pcfrt_kg_ha) += d.pcfrt_kg_ha;
  m(v::surq_gen_mm) += h.SURQ_GEN(j);
  // A sum of daily states: 30 days at 70 give 2100, which the month's factor of 1/30 turns back
  // into 70.
  m(v::daily_cn_sum) += h.DAILYCN(j);
  m(v::sw_init_sum_mm) += h.SW_INIT(j);
  m(v::sa_irr_mm) += h.SA_IRR(j);
  m(v::da_irr_mm) += h.DA_IRR(j);
  m(v::pet_mm) += d.pet_mm;
  m(v::ngrz_kg_ha) += d.ngrz_kg_ha;
  m(v::pgrz_kg_ha) += d.pgrz_kg_ha;
  m(v::nauto_kg_ha) += d.nauto_kg_ha;
  m(v::pauto_kg_ha) += d.pauto_kg_ha;
  m(v::sol_tmp_sum) +=
      0.5 * (node(sum_temperature_node_upper, j.index) + node(sum_temperature_node_lower, j.index));
  // The factors are 1 without stress, so the sums count stress days in fractions: a factor of 0.7
  // adds 0.3 of a day.
  m(v::w_strs_days) += 1 - h.water_stress_factor(j);
  m(v::tmp_strs_days) += 1 - h.temperature_stress_factor(j);
  m(v::n_strs_days) += 1 - h.n_stress_factor(j);
  m(v::p_strs_days) += 1 - h.p_stress_factor(j);
  m(v::orgn_kg_ha) += h.ORGN(j);
  m(v::orgp_kg_ha) += h.ORGP(j);
  m(v::nsurq_kg_ha) += h.NSURQ(j);
  m(v::nlatq_kg_ha) += nlatq_kg_ha;
  m(v::solp_kg_ha) += h.SOLP(j);
  m(v::nup_kg_ha) += h.NUP(j);
  m(v::no3l_kg_ha) += h.NO3L(j);
  m(v::pup_kg_ha) += h.PUP(j);
  m(v::l_ap_kg_ha) += d.l_ap_kg_ha;
  m(v::a_sp_kg_ha) += d.a_sp_kg_ha;
  m(v::n_app_kg_ha) += d.n_app_kg_ha;
  m(v::p_app_kg_ha) += d.p_app_kg_ha;
  m(v::nfix_kg_ha) += d.nfix_kg_ha;
  m(v::dnit_kg_ha) += d.dnit_kg_ha;
  m(v::a_mn_kg_ha) += d.a_mn_kg_ha;
  m(v::a_sn_kg_ha) += d.a_sn_kg_ha;
  m(v::ao_lp_kg_ha) += d.ao_lp_kg_ha;
  m(v::f_mn_kg_ha) += d.f_mn_kg_ha;
  m(v::f_mp_kg_ha) += d.f_mp_kg_ha;
  m(v::nrain_kg_ha) += d.nrain_kg_ha;
  m(v::tmp_mx_sum) += h.TMP_MX(j);
  m(v::tmp_mn_sum) += h.TMP_MN(j);
  m(v::tmp_av_sum) += h.TMP_AV(j);
  m(v::solar_sum) += h.SOLAR(j);
  m(v::usle_t_ha) += d.usle_t_ha;
  m(v::qtile_mm) += d.qtile_mm;
  m(v::bactp_sum) += d.bactp_runoff + d.bactp_sediment;
  m(v::bactlp_sum) += d.bactlp_runoff + d.bactlp_sediment;
  m(v::no3gw_kg_ha) += h.NO3GW(j);
  m(v::p_gw_kg_ha) += h.P_GW(j);
  m(v::sedp_kg_ha) += h.sediment_active_mineral_p_kg_ha(j) + h.sediment_stable_mineral_p_kg_ha(j);
  m(v::tno3_kg_ha) += h.TNO3(j);
  m(v::lno3_kg_ha) += nlatq_kg_ha;
  m(v::gw_q_d_mm) += h.GW_Q_D(j);
  // Lateral flow less the part that ponds and wetlands took in: 5 mm generated with 1 mm and 0.5
  // mm taken adds 3.5 mm.
  m(v::latq_cnt_mm) += latq_gen_mm - (d.pond_lateral_inflow_mm + d.wetland_lateral_inflow_mm);
  m(v::tvap_kg_ha) += d.tvap_kg_ha;
  m(v::ir_mm) += h.IR(j);
  m(v::snow_water_sum_mm) += h.SNO(j);
}

// Adds the day's pond, wetland and pothole terms to the HRU's impoundment column, turning volumes
// into depths and tonnes into t/ha.
void add_to_impoundment_month(ModelState& s, FromOne j) {
  namespace v = impoundment_output_vars;
  const hru_state& h = s.hru_state;
  const hru_day& d = s.hru_day;
  const TableColumn<double> m = s.hru_output_sums.impoundment_monthly.column(j.index);
  const double area_ha = h.area_ha(j);
  // m3 to mm over the HRU (1 mm over 1 ha is 10 m3), and t to t/ha.
  const double f = area_ha > 0 ? 1.0 / (10 * area_ha) : 0.0;
  const double g = area_ha > 0 ? 1.0 / area_ha : 0.0;

  // For 50 ha, f is 1/500, so 1000 m3 of evaporation adds 2 mm; g is 1/50, so 10 t of sediment
  // adds 0.2 t/ha. Both factors are 0 for an HRU without area.
  m(v::pnd_evap_mm) += d.pndevp_m3 * f;
  m(v::pnd_seep_mm) += d.pndsep_m3 * f;
  m(v::pnd_precip_mm) += d.pndpcp_m3 * f;
  m(v::pnd_in_mm) += d.pnd_in_m3 * f;
  m(v::pnd_sed_in_t_ha) += d.psed_i_t * g;
  m(v::pnd_out_mm) += d.pnd_out_m3 * f;
  m(v::pnd_sed_out_t_ha) += d.psed_o_t * g;
  m(v::wet_precip_mm) += d.wetpcp_m3 * f;
  m(v::wet_in_mm) += d.wet_in_m3 * f;
  m(v::wet_sed_in_t_ha) += d.wsed_i_t * g;
  m(v::wet_evap_mm) += d.wetevp_m3 * f;
  m(v::wet_seep_mm) += d.wetsep_m3 * f;
  m(v::wet_out_mm) += d.wet_out_m3 * f;
  m(v::wet_sed_out_t_ha) += d.wsed_o_t * g;
  // These four pothole terms are already depths and take no area factor.
  m(v::pot_precip_mm) += d.potpcp_mm;
  m(v::pot_evap_mm) += d.potevp_mm;
  m(v::pot_seep_mm) += d.potsep_mm;
  m(v::pot_out_mm) += d.pot_out_mm;
  m(v::pot_in_mm) += h.pothole_inflow_mm(j) * f;
  m(v::pot_sed_in_t_ha) += h.pothole_sediment_in_t(j) * g;
  m(v::pot_sed_out_t_ha) += d.pothole_sediment_out_t * g;
}

// Adds the HRU's part to the watershed's day. Depths, temperatures and kg/ha are weighted by f, so
// the HRUs together build an area-weighted mean; an HRU with f = 0.25 and 8 mm of rain adds 2 mm.
void add_to_watershed_day(ModelState& s, FromOne j) {
  namespace v = watershed_vars;
  const hru_state& h = s.hru_state;
  const hru_day& d = s.hru_day;
  Table<double, 1>& w = s.watershed_sums.daily;
  const double f = h.watershed_fraction(j);

  add_to_shared_column(s, w.column(), [&](auto add) {
    add(v::precip_mm, h.PRECIP(j) * f);
    add(v::surq_mm, h.SURQ_GEN(j) * f);
    add(v::latq_mm, h.LATQGEN(j) * f);
    add(v::perc_mm, h.PERC(j) * f);
    add(v::wyld_mm, h.WYLD(j) * f);
    add(v::et_mm, d.et_mm * f);
    add(v::tmp_mx, h.TMP_MX(j) * f);
    add(v::tmp_mn, h.TMP_MN(j) * f);
    // Masses (t) and volumes (m3) unweighted.
    add(v::sed_t, h.sediment_yield_t(j));
    add(v::pond_sed_in, d.psed_i_t);
    add(v::pond_sed_out, d.psed_o_t);
    add(v::pond_sed_other, d.pond_sediment_removed_t);
    add(v::wet_sed_in, d.wsed_i_t);
    add(v::wet_sed_out, d.wsed_o_t);
    add(v::wet_sed_removed, d.wetland_sediment_removed_t);
    add(v::pond_evap, d.pndevp_m3);
    add(v::pond_seep, d.pndsep_m3);
    add(v::pond_precip, d.pndpcp_m3);
    add(v::pond_inflow, d.pnd_in_m3);
    add(v::pond_outflow, d.pnd_out_m3);
    add(v::wet_evap, d.wetevp_m3);
    add(v::wet_seep, d.wetsep_m3);
    add(v::wet_precip, d.wetpcp_m3);
    add(v::wet_in, d.wet_in_m3);
    add(v::wet_out, d.wet_out_m3);
    // Negative on a day when the ponds release more than they receive.
    add(v::pnd_net_in, d.pnd_in_m3 - d.pnd_out_m3);
    add(v::sw_mm, h.sol_sw(j) * f);
    add(v::snowmelt_mm, d.snomelt_mm * f);
    add(v::sublimation_mm, d.sublimation_mm * f);
    add(v::tloss_mm, d.tloss_mm * f);
    add(v::snowfall_mm, d.snofall_mm * f);
    add(v::orgn_kg_ha, h.ORGN(j) * f);
    add(v::orgp_kg_ha, h.ORGP(j) * f);
    add(v::no3_surq_kg_ha, h.NSURQ(j) * f);
    add(v::solp_kg_ha, h.SOLP(j) * f);
    add(v::n_uptake_kg_ha, h.NUP(j) * f);
    add(v::no3_latq_kg_ha, h.NLATQ(j) * f);
    add(v::no3_perc_kg_ha, h.NO3L(j) * f);
    add(v::gw_q_mm, h.GW_Q(j) * f);
    add(v::revap_mm, d.revap_mm * f);
    add(v::deep_rchg_mm, d.da_rchg_mm * f);
    add(v::rchg_mm, h.GW_RCHG(j) * f);
    add(v::pet_mm, d.pet_mm * f);
    add(v::qtile_mm, d.qtile_mm * f);
    add(v::no3_gw_kg_ha, h.NO3GW(j) * f);
    add(v::no3_tile_kg_ha, h.TNO3(j) * f);
    add(v::gw_q_deep_mm, h.GW_Q_D(j) * f);
  });

  // A NaN would stay in a sum through every later addition, so this pass follows the whole batch
  // of adds.
  zero_nans_of_shared(s, w);
}

// The forecast counterpart of add_to_watershed_day, with the same area weights but its own sums,
// and without the sediment, nutrient and impoundment entries.
void add_to_forecast_totals(ModelState& s, FromOne j) {
  namespace v = forecast_vars;
  const hru_state& h = s.hru_state;
  const hru_day& d = s.hru_day;
  const double f = h.watershed_fraction(j);
  // Forecast days are counted once per day, at the first HRU.
  if (j.index == 1) add_to_shared_sum(s, s.simulation_clock.forecast_days, 1);

  add_to_shared_column(s, s.watershed_sums.qst_values.column(), [&](auto add) {
    add(v::precip_mm, h.PRECIP(j) * f);
    add(v::snowfall_mm, d.snofall_mm * f);
    add(v::snowmelt_mm, d.snomelt_mm * f);
    add(v::sublimation_mm, d.sublimation_mm * f);
    // Transmission losses are put back onto the surface runoff before weighting: 3 mm and 0.5 mm
    // with f = 0.2 add 0.7 mm. The losses also have their own entry below.
    add(v::surq_cnt_plus_tloss_mm, (d.surq_cnt_mm + d.tloss_mm) * f);
    add(v::latq_mm, h.LATQGEN(j) * f);
    add(v::qtile_mm, d.qtile_mm * f);
    add(v::gw_q_mm, h.GW_Q(j) * f);
    add(v::revap_mm, d.revap_mm * f);
    add(v::deep_rchg_mm, d.da_rchg_mm * f);
    add(v::rchg_mm, h.GW_RCHG(j) * f);
    add(v::wyld_mm, h.WYLD(j) * f);
    add(v::perc_mm, h.PERC(j) * f);
    add(v::et_mm, d.et_mm * f);
    add(v::pet_mm, d.pet_mm * f);
    add(v::tloss_mm, d.tloss_mm * f);
  });
}

// Sets the HRU's pesticide outputs of the day and adds its share to the watershed's. With no
// pesticide in use the loop does not run.
void add_pesticides(ModelState& s, std::int32_t j) {
  namespace v = watershed_pesticide_vars;
  const hru_state& h = s.hru_state;
  hru_pesticide_state& p = s.hru_pesticide_state;
  const pesticide_in_use& in_use = s.pesticide_in_use;
  Table<double, 2>& w = s.watershed_sums.pesticide_daily;
  // Turns kg/ha into mg for the whole HRU: over 5 ha the factor is 5,000,000, so 0.002 kg/ha
  // becomes 10,000 mg.
  const double area_mg = h.area_ha(j) * mg_per_kg;
  const double f = h.watershed_fraction(j);
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    const double dissolved = p.dissolved_runoff_loss(k, j);
    const double sorbed = p.sorbed_runoff_loss(k, j);
    // Assigned, not added, so each call replaces the values of the call before.
    p.daily_output(k, 1, j) = dissolved * area_mg;
    p.daily_output(k, 2, j) = sorbed * area_mg;
    // The total stays per hectare, in mg/ha, unlike the entries beside it, which are scaled by the
    // HRU's area.
    p.daily_output(k, 3, j) = (dissolved + sorbed) * mg_per_kg;
    p.daily_output(k, 4, j) = in_use.lateral_load_today(k) * area_mg;
    add_to_shared_sum(s, w(k, v::surq_dissolved_mg_ha), dissolved * mg_per_kg * f);
    add_to_shared_sum(s, w(k, v::surq_sorbed_mg_ha), sorbed * mg_per_kg * f);
    // Leached and lateral loads stay in kg/ha here, while the two surface sums above are in mg/ha.
    // These loads are indexed by pesticide alone, so they must still be those of HRU j.
    add_to_shared_sum(s, w(k, v::leached_kg_ha), in_use.second_load_today(k) * f);
    add_to_shared_sum(s, w(k, v::lateral_kg_ha), in_use.lateral_load_today(k) * f);
  }
}

}  // namespace

void accumulate_hru_daily_output(ModelState& s, std::int32_t j) {
  // With skip_years = 2, years 1 and 2 return here and year 3 is the first to be summed.
  if (s.simulation_clock.year_index <= s.run_control.skip_years) return;
  const FromOne hru{j};  // one HRU's values, each read from its own table
  add_to_hru_month(s, hru);
  // Only the impoundment rows print these sums (and the year's and run's made
  // from them), and only when the master file turns them on.
  if (s.run_control.impoundment_output == switch_on) add_to_impoundment_month(s, hru);
  // Both runs of the two-run mode feed the watershed lines they write.
  const bool feeds_watershed = s.current_objects.run_index == 1 ||
                               s.run_control.special_project_mode == project_mode::two_runs;
  if (s.simulation_clock.forecast_active == 0) {
    // A day goes to the watershed's day or to the forecast totals, not to both. The run test
    // applies to this branch alone; forecast days are added in every run.
    if (feeds_watershed) add_to_watershed_day(s, hru);
  } else {
    add_to_forecast_totals(s, hru);
  }
  // Independent of the branch above, so a flagged HRU's pesticides also reach the shared daily
  // sums on forecast days and in later runs.
  if (s.hru_state.pesticide_flag(j) == switch_on) add_pesticides(s, j);
}

void accumulate_hru_daily_output(ModelState& s) {
  accumulate_hru_daily_output(s, s.current_objects.hru);
}

}  // namespace velk
