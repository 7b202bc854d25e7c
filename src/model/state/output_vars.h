// Element positions of the output vectors: each constant is the 1-based
// index of a value in the vectors held by the output accumulators. Positions
// not named are not used.
#pragma once

#include <array>

namespace velk {
// HRU output vector (monthly, annual and run sums of hru_output_sums).
namespace hru_output_vars {
inline constexpr int count = 84;
inline constexpr int precip_mm = 1;
inline constexpr int snowfall_mm = 2;
inline constexpr int snowmelt_mm = 3;
inline constexpr int surq_cnt_mm = 4;
inline constexpr int latq_gen_mm = 5;
inline constexpr int gw_q_mm = 6;
inline constexpr int revap_mm = 7;
inline constexpr int da_rchg_mm = 8;
inline constexpr int gw_rchg_mm = 9;
inline constexpr int wyld_mm = 10;
inline constexpr int perc_mm = 11;
inline constexpr int et_mm = 12;
inline constexpr int tloss_mm = 13;
inline constexpr int syld_t_ha = 14;
inline constexpr int plant_et_mm = 15;
inline constexpr int soil_et_mm = 16;
inline constexpr int ncfrt_kg_ha = 17;
inline constexpr int pcfrt_kg_ha = 18;
inline constexpr int surq_gen_mm = 19;
inline constexpr int daily_cn_sum = 20;
inline constexpr int sw_init_sum_mm = 21;
inline constexpr int irr_mm = 22;
inline constexpr int sa_irr_mm = 23;
inline constexpr int da_irr_mm = 24;
inline constexpr int pet_mm = 25;
inline constexpr int ngrz_kg_ha = 26;
inline constexpr int pgrz_kg_ha = 27;
inline constexpr int nauto_kg_ha = 28;
inline constexpr int pauto_kg_ha = 29;
inline constexpr int sol_tmp_sum = 30;
inline constexpr int w_strs_days = 31;
inline constexpr int tmp_strs_days = 32;
inline constexpr int n_strs_days = 33;
inline constexpr int p_strs_days = 34;
inline constexpr int orgn_kg_ha = 35;
inline constexpr int orgp_kg_ha = 36;
inline constexpr int nsurq_kg_ha = 37;
inline constexpr int nlatq_kg_ha = 38;
inline constexpr int solp_kg_ha = 39;
inline constexpr int nup_kg_ha = 40;
inline constexpr int no3l_kg_ha = 41;
inline constexpr int pup_kg_ha = 42;
inline constexpr int l_ap_kg_ha = 43;
inline constexpr int a_sp_kg_ha = 44;
inline constexpr int n_app_kg_ha = 45;
inline constexpr int p_app_kg_ha = 46;
inline constexpr int nfix_kg_ha = 47;
inline constexpr int dnit_kg_ha = 48;
inline constexpr int a_mn_kg_ha = 49;
inline constexpr int a_sn_kg_ha = 50;
inline constexpr int ao_lp_kg_ha = 51;
inline constexpr int f_mn_kg_ha = 52;
inline constexpr int f_mp_kg_ha = 53;
inline constexpr int nrain_kg_ha = 54;
inline constexpr int tmp_mx_sum = 55;
inline constexpr int tmp_mn_sum = 56;
inline constexpr int tmp_av_sum = 57;
inline constexpr int solar_sum = 58;
inline constexpr int usle_t_ha = 61;
inline constexpr int qtile_mm = 62;
inline constexpr int bactp_sum = 63;
inline constexpr int bactlp_sum = 64;
inline constexpr int no3gw_kg_ha = 65;
inline constexpr int p_gw_kg_ha = 66;
inline constexpr int sedp_kg_ha = 67;
inline constexpr int tno3_kg_ha = 68;
inline constexpr int lno3_kg_ha = 69;
inline constexpr int gw_q_d_mm = 70;
inline constexpr int latq_cnt_mm = 71;
inline constexpr int tvap_kg_ha = 72;
inline constexpr int ir_mm = 73;
inline constexpr int snow_water_sum_mm = 74;
}  // namespace hru_output_vars

// Pond, wetland and pothole vector of an HRU (impoundment sums of hru_output_sums).
namespace impoundment_output_vars {
inline constexpr int count = 40;
inline constexpr int pnd_evap_mm = 1;
inline constexpr int pnd_seep_mm = 2;
inline constexpr int pnd_precip_mm = 3;
inline constexpr int pnd_in_mm = 4;
inline constexpr int pnd_sed_in_t_ha = 5;
inline constexpr int pnd_out_mm = 6;
inline constexpr int pnd_sed_out_t_ha = 7;
inline constexpr int wet_precip_mm = 8;
inline constexpr int wet_in_mm = 9;
inline constexpr int wet_sed_in_t_ha = 10;
inline constexpr int wet_evap_mm = 11;
inline constexpr int wet_seep_mm = 12;
inline constexpr int wet_out_mm = 13;
inline constexpr int wet_sed_out_t_ha = 14;
inline constexpr int pot_precip_mm = 15;
inline constexpr int pot_evap_mm = 16;
inline constexpr int pot_seep_mm = 17;
inline constexpr int pot_out_mm = 18;
inline constexpr int pot_in_mm = 19;
inline constexpr int pot_sed_in_t_ha = 20;
inline constexpr int pot_sed_out_t_ha = 21;
}  // namespace impoundment_output_vars

// Subbasin output vector (subbasin_output_sums).
namespace subbasin_output_vars {
inline constexpr int count = 27;
inline constexpr int precip_mm = 1;
inline constexpr int snowmelt_mm = 2;
inline constexpr int surq_mm = 3;
inline constexpr int wyld_mm = 4;
inline constexpr int pet_mm = 5;
inline constexpr int et_mm = 6;
inline constexpr int syld_t_ha = 7;
inline constexpr int orgn_kg_ha = 8;
inline constexpr int orgp_kg_ha = 9;
inline constexpr int nsurq_kg_ha = 10;
inline constexpr int solp_kg_ha = 11;
inline constexpr int gw_q_mm = 12;
inline constexpr int perc_mm = 13;
inline constexpr int sedp_kg_ha = 14;
inline constexpr int latq_mm = 15;
inline constexpr int latno3_kg_ha = 16;
inline constexpr int gwno3_kg_ha = 17;
inline constexpr int qtile_mm = 18;
inline constexpr int tno3_kg_ha = 19;
inline constexpr int tvap_kg_ha = 20;
inline constexpr int si_mm = 21;
inline constexpr int ir_mm = 22;
inline constexpr int snowe_mm = 23;
}  // namespace subbasin_output_vars

// Watershed value vector (daily, monthly, annual and run of watershed_sums).
namespace watershed_vars {
inline constexpr int count = 113;
inline constexpr int precip_mm = 1;
inline constexpr int surq_mm = 3;
inline constexpr int latq_mm = 4;
inline constexpr int perc_mm = 5;
inline constexpr int wyld_mm = 6;
inline constexpr int et_mm = 7;
// Area-weighted maximum and minimum air temperature: sums of the day, means
// of the month, means of the months of the year.
inline constexpr int tmp_mx = 8;
inline constexpr int tmp_mn = 9;
// Sediment settled in reservoirs (t) and reservoir inflow less outflow (m3).
inline constexpr int res_sed_deposit = 11;
inline constexpr int sed_t = 12;
// Pond sums of the watershed that the end-of-run pond budget reads.
inline constexpr int pond_sed_in = 13;
inline constexpr int pond_sed_out = 14;
inline constexpr int pond_sed_other = 15;
inline constexpr int pond_evap = 19;
inline constexpr int pond_seep = 20;
inline constexpr int pond_precip = 21;
inline constexpr int pond_inflow = 22;
inline constexpr int pond_outflow = 23;
inline constexpr int wet_sed_in = 16;
inline constexpr int wet_sed_out = 17;
inline constexpr int wet_sed_removed = 18;
inline constexpr int wet_evap = 24;
inline constexpr int wet_seep = 25;
inline constexpr int wet_precip = 26;
inline constexpr int wet_in = 27;
inline constexpr int wet_out = 28;
inline constexpr int pnd_net_in = 33;
inline constexpr int res_net_in = 34;
inline constexpr int sw_mm = 35;
inline constexpr int snowmelt_mm = 36;
inline constexpr int sublimation_mm = 37;
inline constexpr int tloss_mm = 38;
inline constexpr int snowfall_mm = 39;
inline constexpr int orgn_kg_ha = 40;
inline constexpr int orgp_kg_ha = 41;
inline constexpr int no3_surq_kg_ha = 42;
inline constexpr int solp_kg_ha = 43;
inline constexpr int n_uptake_kg_ha = 44;
inline constexpr int no3_latq_kg_ha = 45;
inline constexpr int no3_perc_kg_ha = 46;
inline constexpr int gw_q_mm = 104;
inline constexpr int revap_mm = 105;
inline constexpr int deep_rchg_mm = 106;
inline constexpr int rchg_mm = 107;
inline constexpr int pet_mm = 108;
inline constexpr int qtile_mm = 109;
inline constexpr int no3_gw_kg_ha = 110;
inline constexpr int no3_tile_kg_ha = 111;
inline constexpr int gw_q_deep_mm = 113;
}  // namespace watershed_vars

// Watershed loads of one pesticide (second index of the pesticide fields of watershed_sums).
namespace watershed_pesticide_vars {
inline constexpr int count = 5;
inline constexpr int surq_dissolved_mg_ha = 1;
inline constexpr int surq_sorbed_mg_ha = 2;
inline constexpr int leached_kg_ha = 3;
inline constexpr int lateral_kg_ha = 4;
}  // namespace watershed_pesticide_vars

// Daily reach vector (reach_output_sums.daily); reach_period_position gives
// the element of the same quantity in the month, year and run vectors.
// Positions 1 .. 42 of the daily reach vector, which are also the first 42
// columns of "output.rch" (reach_columns).
namespace reach_leading_positions {
inline constexpr int flow_in_cms = 1;
inline constexpr int flow_out_cms = 2;
inline constexpr int evap_cms = 3;
inline constexpr int tloss_cms = 4;
inline constexpr int sed_in_t = 5;
inline constexpr int sed_out_t = 6;
inline constexpr int sedconc_mg_l = 7;
inline constexpr int orgn_in_kg = 8;
inline constexpr int orgn_out_kg = 9;
inline constexpr int orgp_in_kg = 10;
inline constexpr int orgp_out_kg = 11;
inline constexpr int no3_in_kg = 12;
inline constexpr int no3_out_kg = 13;
inline constexpr int nh4_in_kg = 14;
inline constexpr int nh4_out_kg = 15;
inline constexpr int no2_in_kg = 16;
inline constexpr int no2_out_kg = 17;
inline constexpr int minp_in_kg = 18;
inline constexpr int minp_out_kg = 19;
inline constexpr int chla_in_kg = 20;
inline constexpr int chla_out_kg = 21;
inline constexpr int cbod_in_kg = 22;
inline constexpr int cbod_out_kg = 23;
inline constexpr int disox_in_kg = 24;
inline constexpr int disox_out_kg = 25;
inline constexpr int solpst_in_mg = 26;
inline constexpr int solpst_out_mg = 27;
inline constexpr int sorpst_in_mg = 28;
inline constexpr int sorpst_out_mg = 29;
inline constexpr int reactpst_mg = 30;
inline constexpr int volpst_mg = 31;
inline constexpr int settlpst_mg = 32;
inline constexpr int resusp_pst_mg = 33;
inline constexpr int diffusepst_mg = 34;
inline constexpr int reacbedpst_mg = 35;
inline constexpr int burypst_mg = 36;
inline constexpr int bed_pst_mg = 37;
inline constexpr int bactp_out_ct = 38;
inline constexpr int bactlp_out_ct = 39;
inline constexpr int cmetal1_kg = 40;
inline constexpr int cmetal2_kg = 41;
inline constexpr int cmetal3_kg = 42;
}  // namespace reach_leading_positions

namespace reach_output_vars {
inline constexpr int count = 74;
using namespace reach_leading_positions;
inline constexpr int sand_in_t = 43;
inline constexpr int sand_out_t = 44;
inline constexpr int silt_in_t = 45;
inline constexpr int silt_out_t = 46;
inline constexpr int clay_in_t = 47;
inline constexpr int clay_out_t = 48;
inline constexpr int smag_in_t = 49;
inline constexpr int smag_out_t = 50;
inline constexpr int lag_in_t = 51;
inline constexpr int lag_out_t = 52;
inline constexpr int gra_in_t = 53;
inline constexpr int gra_out_t = 54;
inline constexpr int ch_bnk_t = 55;
inline constexpr int ch_bed_t = 56;
inline constexpr int ch_dep_t = 57;
inline constexpr int fp_dep_t = 58;
inline constexpr int tss_mg_l = 59;
inline constexpr int wtmp_degc = 60;
inline constexpr int salt1 = 61;
inline constexpr int salt2 = 62;
inline constexpr int salt3 = 63;
inline constexpr int salt4 = 64;
inline constexpr int salt5 = 65;
inline constexpr int salt6 = 66;
inline constexpr int salt7 = 67;
inline constexpr int salt8 = 68;
inline constexpr int salt9 = 69;
inline constexpr int salt10 = 70;
}  // namespace reach_output_vars

// Reservoir vector (reservoir_output_sums).
namespace reservoir_output_vars {
inline constexpr int count = 41;
inline constexpr int flow_in_cms = 1;
inline constexpr int flow_out_cms = 2;
inline constexpr int sed_in_t = 3;
inline constexpr int sed_out_t = 4;
inline constexpr int sed_conc_ppm = 5;
inline constexpr int pest_in_mg = 6;
inline constexpr int reactpst_mg = 7;
inline constexpr int volpst_mg = 8;
inline constexpr int settlpst_mg = 9;
inline constexpr int resusp_pst_mg = 10;
inline constexpr int diffusepst_mg = 11;
inline constexpr int reacbedpst_mg = 12;
inline constexpr int burypst_mg = 13;
inline constexpr int pest_out_mg = 14;
inline constexpr int pstcncw_mg_m3 = 15;
inline constexpr int pstcncb_mg_m3 = 16;
inline constexpr int evap_m3 = 17;
inline constexpr int seepage_m3 = 18;
inline constexpr int precip_m3 = 19;
inline constexpr int inflow_m3 = 20;
inline constexpr int outflow_m3 = 21;
inline constexpr int orgn_in_kg = 22;
inline constexpr int orgn_out_kg = 23;
inline constexpr int orgp_in_kg = 24;
inline constexpr int orgp_out_kg = 25;
inline constexpr int no3_in_kg = 26;
inline constexpr int no3_out_kg = 27;
inline constexpr int no2_in_kg = 28;
inline constexpr int no2_out_kg = 29;
inline constexpr int nh3_in_kg = 30;
inline constexpr int nh3_out_kg = 31;
inline constexpr int minp_in_kg = 32;
inline constexpr int minp_out_kg = 33;
inline constexpr int chla_in_kg = 34;
inline constexpr int chla_out_kg = 35;
inline constexpr int res_orgp_ppm = 36;
inline constexpr int res_minp_ppm = 37;
inline constexpr int res_orgn_ppm = 38;
inline constexpr int res_no3_ppm = 39;
inline constexpr int res_no2_ppm = 40;
inline constexpr int res_nh3_ppm = 41;
}  // namespace reservoir_output_vars

// Forecast-period sums of 16 watershed values (watershed_sums.qst_values), mm.
namespace forecast_vars {
inline constexpr int count = 16;
inline constexpr int precip_mm = 1;
inline constexpr int snowfall_mm = 2;
inline constexpr int snowmelt_mm = 3;
inline constexpr int sublimation_mm = 4;
inline constexpr int surq_cnt_plus_tloss_mm =
    5;  // surface runoff reaching the stream + transmission losses
inline constexpr int latq_mm = 6;
inline constexpr int qtile_mm = 7;
inline constexpr int gw_q_mm = 8;
inline constexpr int revap_mm = 9;
inline constexpr int deep_rchg_mm = 10;
inline constexpr int rchg_mm = 11;
inline constexpr int wyld_mm = 12;
inline constexpr int perc_mm = 13;
inline constexpr int et_mm = 14;
inline constexpr int pet_mm = 15;
inline constexpr int tloss_mm = 16;
}  // namespace forecast_vars

// Columns of the monthly climate table (second index of
// watershed_sums.monthly_climate) and the watershed_vars element each sums.
namespace monthly_climate_vars {
inline constexpr int count = 8;
inline constexpr int precip_mm = 1;
inline constexpr int snowfall_mm = 2;
inline constexpr int surq_mm = 3;
inline constexpr int latq_mm = 4;
inline constexpr int wyld_mm = 5;
inline constexpr int et_mm = 6;
inline constexpr int sed_t_ha = 7;
inline constexpr int pet_mm = 8;
// source[c] is the watershed_vars element summed into column c (source[0] unused).
inline constexpr std::array<int, count + 1> source = {
    0,
    watershed_vars::precip_mm,
    watershed_vars::snowfall_mm,
    watershed_vars::surq_mm,
    watershed_vars::latq_mm,
    watershed_vars::wyld_mm,
    watershed_vars::et_mm,
    watershed_vars::sed_t,
    watershed_vars::pet_mm,
};
}  // namespace monthly_climate_vars

// Number of elements of the reach period vectors that are used (period
// elements 69 to 74 are not).
inline constexpr int reach_period_used_count = 68;

// reach_period_position[e] is the element of the month, year and run reach
// vectors that sums daily element e, or 0 when e is not summed (elements 37
// and 60, the unused elements 71 to 74, and index 0).
inline constexpr std::array<int, reach_output_vars::count + 1> reach_period_position = {
    0,  1,  2,  10, 11, 3,  4,  5,  6,  7,   // 0..9
    8,  9,  15, 16, 32, 33, 34, 35, 17, 18,  // 10..19
    30, 31, 36, 37, 38, 39, 19, 20, 21, 22,  // 20..29
    23, 24, 25, 26, 27, 28, 29, 0,  40, 41,  // 30..39
    12, 13, 14, 42, 43, 44, 45, 46, 47, 48,  // 40..49
    49, 50, 51, 52, 53, 54, 55, 56, 57, 58,  // 50..59
    0,  59, 60, 61, 62, 63, 64, 65, 66, 67,  // 60..69
    68, 0,  0,  0,  0,                       // 70..74
};

}  // namespace velk
