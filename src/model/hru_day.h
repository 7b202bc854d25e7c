// The values of the HRU being simulated today, cleared before each HRU-day.
#pragma once

#include "model/extents.h"

namespace velk {

// The values themselves: plain numbers, so that the whole record clears at once.
struct hru_day_values {
  double a_mn_kg_ha = 0;
  double a_sn_kg_ha = 0;
  double a_sp_kg_ha = 0;
  double albedo = 0;
  double ao_lp_kg_ha = 0;
  double bactlp_percolated = 0;
  double bactlp_runoff = 0;
  double bactlp_sediment = 0;
  double bactp_percolated = 0;
  double bactp_runoff = 0;
  double bactp_sediment = 0;
  double biomass_increase = 0;
  double biomass_yield_kg_ha = 0;
  double canopy_evap_mm = 0;
  double crack_inflow_mm = 0;
  double crack_volume_total_mm = 0;
  double da_rchg_mm = 0;
  double dnit_kg_ha = 0;
  double effective_precip_mm = 0;
  double enrichment_ratio = 0;
  double et_mm = 0;
  double f_mn_kg_ha = 0;
  double f_mp_kg_ha = 0;
  double grain_yield_kg_ha = 0;
  double infiltration_mm = 0;
  double l_ap_kg_ha = 0;
  double layer_drainable_water_mm = 0;
  double layer_lateral_flow_mm = 0;
  double layer_percolation_mm = 0;
  double max_halfhour_rain_fraction = 0;
  double max_plant_transpiration_mm = 0;
  double n_app_kg_ha = 0;
  double nauto_kg_ha = 0;
  double ncfrt_kg_ha = 0;
  double nfix_kg_ha = 0;
  double ngrz_kg_ha = 0;
  double nrain_kg_ha = 0;
  double p_app_kg_ha = 0;
  double pauto_kg_ha = 0;
  double pcfrt_kg_ha = 0;
  double peak_runoff_rate = 0;
  double pet_mm = 0;
  double pgrz_kg_ha = 0;
  double plant_et_mm = 0;
  double plant_n_demand_kg_ha = 0;
  double pnd_in_m3 = 0;
  double pnd_out_m3 = 0;
  double pndevp_m3 = 0;
  double pndpcp_m3 = 0;
  double pndsep_m3 = 0;
  double pond_clay_in_t = 0;
  double pond_clay_out_t = 0;
  double pond_large_aggregate_in_t = 0;
  double pond_large_aggregate_out_t = 0;
  double pond_lateral_inflow_mm = 0;
  double pond_sand_in_t = 0;
  double pond_sand_out_t = 0;
  double pond_sediment_removed_t = 0;
  double pond_silt_in_t = 0;
  double pond_silt_out_t = 0;
  double pond_small_aggregate_in_t = 0;
  double pond_small_aggregate_out_t = 0;
  double pot_out_mm = 0;
  double potevp_mm = 0;
  double pothole_sediment_out_t = 0;
  double potpcp_mm = 0;
  double potsep_mm = 0;
  double psed_i_t = 0;
  double psed_o_t = 0;
  double qtile_mm = 0;
  double residue_yield_kg_ha = 0;
  double revap_mm = 0;
  double root_depth_mm = 0;
  double sno_ram = 0;
  double snofall_mm = 0;
  double snomelt_mm = 0;
  double soil_et_mm = 0;
  double sol_ram1 = 0;
  double sublimation_mm = 0;
  double surface_runoff_fraction = 0;
  double surq_cnt_mm = 0;
  double tloss_mm = 0;
  double tuber_yield_kg_ha = 0;
  double tvap_kg_ha = 0;
  double usle_erosion_index = 0;
  double usle_t_ha = 0;
  double vapour_pressure_deficit_kpa = 0;
  double vch1 = 0;
  double water_table_height_mm = 0;
  double wet_in_m3 = 0;
  double wet_out_m3 = 0;
  double wetevp_m3 = 0;
  double wetland_lateral_inflow_mm = 0;
  double wetland_sediment_removed_t = 0;
  double wetpcp_m3 = 0;
  double wetsep_m3 = 0;
  double wsed_i_t = 0;
  double wsed_o_t = 0;
  double yield_n_kg_ha = 0;
  double yield_p_kg_ha = 0;
  double yld = 0;
};

struct hru_day : hru_day_values {
  FieldList fields{"hru_day"};

  // Sets every value of the record to 0.
  void clear() { static_cast<hru_day_values&>(*this) = hru_day_values{}; }
};

}  // namespace velk
