// The values of the HRU being simulated today, cleared before each HRU-day.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_day {
  FieldList fields{"hru_day"};

  // Water of the day, mm.
  double snofall_mm = 0;
  double snomelt_mm = 0;
  double sublimation_mm = 0;
  double pet_mm = 0;
  double et_mm = 0;
  double plant_et_mm = 0;
  double soil_et_mm = 0;
  double da_rchg_mm = 0;
  double revap_mm = 0;
  double surq_cnt_mm = 0;
  double tloss_mm = 0;
  double qtile_mm = 0;
  double pond_lateral_inflow_mm = 0;
  double wetland_lateral_inflow_mm = 0;
  // Soil loss, t/ha, and the harvested yield of the day, t/ha.
  double usle_t_ha = 0;
  double yld = 0;
  // Nutrients applied, fixed, mineralised and moved, kg/ha.
  double tvap_kg_ha = 0;
  double n_app_kg_ha = 0;
  double p_app_kg_ha = 0;
  double nauto_kg_ha = 0;
  double pauto_kg_ha = 0;
  double ngrz_kg_ha = 0;
  double pgrz_kg_ha = 0;
  double ncfrt_kg_ha = 0;
  double pcfrt_kg_ha = 0;
  double nrain_kg_ha = 0;
  double nfix_kg_ha = 0;
  double f_mn_kg_ha = 0;
  double a_mn_kg_ha = 0;
  double a_sn_kg_ha = 0;
  double f_mp_kg_ha = 0;
  double ao_lp_kg_ha = 0;
  double l_ap_kg_ha = 0;
  double a_sp_kg_ha = 0;
  double dnit_kg_ha = 0;
  // Bacteria in runoff and with sediment, counts.
  double bactp_runoff = 0;
  double bactp_sediment = 0;
  double bactlp_runoff = 0;
  double bactlp_sediment = 0;
  // Pond and wetland flows (m3) and sediment (t).
  double pndpcp_m3 = 0;
  double pnd_in_m3 = 0;
  double pndevp_m3 = 0;
  double pndsep_m3 = 0;
  double pnd_out_m3 = 0;
  double wetpcp_m3 = 0;
  double wet_in_m3 = 0;
  double wetevp_m3 = 0;
  double wetsep_m3 = 0;
  double wet_out_m3 = 0;
  double psed_i_t = 0;
  double psed_o_t = 0;
  double wsed_i_t = 0;
  double wsed_o_t = 0;
  double pond_sediment_removed_t = 0;
  double wetland_sediment_removed_t = 0;
  // Pothole flows (mm) and sediment out (t).
  double potpcp_mm = 0;
  double potevp_mm = 0;
  double potsep_mm = 0;
  double pot_out_mm = 0;
  double pothole_sediment_out_t = 0;
};

}  // namespace velk
