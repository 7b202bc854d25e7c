// The column names of the tabular result files and the column codes of the
// print lists of "file.cio": column c of a file prints the name in slot c of
// its table, and a print-list code c selects that column.
#pragma once

#include <array>
#include <string_view>

#include "model/state/output_vars.h"

namespace velk {

// Columns of "output.hru" in printed order (hru_output_row).
namespace hru_columns {
// The highest column number, equal to the last constant of this namespace. hru_column_names has
// one slot more (85) because slot 0 is empty, and write_output_file_headers hands this value to
// select_columns along with the print list. A new column needs this count, the array extent and
// the name text changed together.
inline constexpr int count = 84;
// Each number ties a constant to the name text in the same slot and to the code a print list uses.
// Renumbering still compiles but moves the constant off its heading: precip_mm = 1 belongs to "
// PRECIPmm" in slot 1.
inline constexpr int precip_mm = 1;
inline constexpr int snofall_mm = 2;
inline constexpr int snomelt_mm = 3;
inline constexpr int irr_mm = 4;
inline constexpr int pet_mm = 5;
inline constexpr int et_mm = 6;
inline constexpr int sw_init_mm = 7;
inline constexpr int sw_end_mm = 8;
inline constexpr int perc_mm = 9;
inline constexpr int gw_rchg_mm = 10;
inline constexpr int da_rchg_mm = 11;
inline constexpr int revap_mm = 12;
inline constexpr int sa_irr_mm = 13;
inline constexpr int da_irr_mm = 14;
inline constexpr int sa_st_mm = 15;
inline constexpr int da_st_mm = 16;
inline constexpr int surq_gen_mm = 17;
inline constexpr int surq_cnt_mm = 18;
inline constexpr int tloss_mm = 19;
// Headed "LATQGENmm". Its counterpart latq_cnt_mm is in slot 78, so the two are not neighbours as
// surq_gen_mm and surq_cnt_mm are (17 and 18).
inline constexpr int latq_gen_mm = 20;
inline constexpr int gw_q_mm = 21;
inline constexpr int wyld_mm = 22;
// The name ends in "CN", which unit_of lists with "-", so the manual shows a number without a
// unit.
inline constexpr int daily_cn = 23;
// Slots 24 to 27 end in "dgC" in the name table, which unit_of turns into "deg C"; the constants
// shorten it to _c.
inline constexpr int tmp_av_c = 24;
inline constexpr int tmp_mx_c = 25;
inline constexpr int tmp_mn_c = 26;
inline constexpr int sol_tmp_c = 27;
inline constexpr int solar_mj_m2 = 28;
inline constexpr int syld_t_ha = 29;
inline constexpr int usle_t_ha = 30;
inline constexpr int n_app_kg_ha = 31;
inline constexpr int p_app_kg_ha = 32;
inline constexpr int nauto_kg_ha = 33;
inline constexpr int pauto_kg_ha = 34;
inline constexpr int ngrz_kg_ha = 35;
inline constexpr int pgrz_kg_ha = 36;
inline constexpr int ncfrt_kg_ha = 37;
inline constexpr int pcfrt_kg_ha = 38;
inline constexpr int nrain_kg_ha = 39;
inline constexpr int nfix_kg_ha = 40;
// An identifier cannot hold a hyphen, so f_mn_kg_ha goes with "F-MNkg/ha"; slots 42 to 47 follow
// the same pattern.
inline constexpr int f_mn_kg_ha = 41;
inline constexpr int a_mn_kg_ha = 42;
inline constexpr int a_sn_kg_ha = 43;
inline constexpr int f_mp_kg_ha = 44;
inline constexpr int ao_lp_kg_ha = 45;
inline constexpr int l_ap_kg_ha = 46;
inline constexpr int a_sp_kg_ha = 47;
inline constexpr int dnit_kg_ha = 48;
inline constexpr int nup_kg_ha = 49;
inline constexpr int pup_kg_ha = 50;
inline constexpr int orgn_kg_ha = 51;
inline constexpr int orgp_kg_ha = 52;
inline constexpr int sedp_kg_ha = 53;
inline constexpr int nsurq_kg_ha = 54;
inline constexpr int nlatq_kg_ha = 55;
// Easily mixed up with lno3_kg_ha: this is "NO3Lkg/ha" in slot 56, the other "LNO3kg/ha" in slot
// 76.
inline constexpr int no3l_kg_ha = 56;
inline constexpr int no3gw_kg_ha = 57;
inline constexpr int solp_kg_ha = 58;
inline constexpr int p_gw_kg_ha = 59;
// The endings "STRS" of slots 60 to 63 are given the unit "days" by unit_of.
inline constexpr int w_strs = 60;
inline constexpr int tmp_strs = 61;
inline constexpr int n_strs = 62;
inline constexpr int p_strs = 63;
inline constexpr int biom_t_ha = 64;
inline constexpr int lai = 65;
inline constexpr int yld_t_ha = 66;
// In a full row this column and the next are each preceded by one extra blank, passed as {67, 68}
// in result_column_tables. The leading fields take 44 characters, so column 66 ends at 44 + 660 =
// 704, column 67 covers 706 to 715 and column 68 covers 717 to 726.
inline constexpr int bactp_ct = 67;
inline constexpr int bactlp_ct = 68;
// From here on both extra blanks count: column c ends at 44 + 10c + 2, which is 736 for column 69.
inline constexpr int wtab_cli_m = 69;
inline constexpr int wtab_sol_m = 70;
inline constexpr int sno_mm = 71;
inline constexpr int cmup_kg_ha = 72;
inline constexpr int cmtot_kg_ha = 73;
inline constexpr int qtile_mm = 74;
inline constexpr int tno3_kg_ha = 75;
inline constexpr int lno3_kg_ha = 76;
inline constexpr int gw_q_d_mm = 77;
inline constexpr int latq_cnt_mm = 78;
inline constexpr int tvap_kg_ha = 79;
// The name texts of slots 80 and 81 end in a blank, so unit_of can see their "mm" only after
// trimmed has removed it.
inline constexpr int si_mm = 80;
// Not the same column as irr_mm: this one is headed "IRmm", that one "IRRmm" in slot 4.
inline constexpr int ir_mm = 81;
inline constexpr int snowe_mm = 82;
inline constexpr int nit_kg_ha = 83;
inline constexpr int vol_kg_ha = 84;
}  // namespace hru_columns

// Columns of "output.rch" in printed order (reach_output_row).
namespace reach_columns {
// One less than the 59 slots of reach_column_names. The constants written out here start at 43;
// the using-directive below adds the names of reach_leading_positions to this namespace.
inline constexpr int count = 58;
using namespace reach_leading_positions;
// Reach rows have no extra blanks, so with every column printed column c ends at 37 + 12c; column
// 43 covers 542 to 553.
inline constexpr int tot_n_kg = 43;
inline constexpr int tot_p_kg = 44;
// The heading spells its unit "Mg/l", which has an entry of its own in unit_of because the
// comparison is case-sensitive.
inline constexpr int no3_conc_mg_l = 45;
inline constexpr int wtmp_degc = 46;
// The ten salt columns are consecutive, so salt n is column 46 + n: salt7 is 46 + 7 = 53. Their
// names match no unit ending and are listed with "-".
inline constexpr int salt1 = 47;
inline constexpr int salt2 = 48;
inline constexpr int salt3 = 49;
inline constexpr int salt4 = 50;
inline constexpr int salt5 = 51;
inline constexpr int salt6 = 52;
inline constexpr int salt7 = 53;
inline constexpr int salt8 = 54;
inline constexpr int salt9 = 55;
inline constexpr int salt10 = 56;
inline constexpr int sar = 57;
inline constexpr int ec = 58;
}  // namespace reach_columns

// The five column-name tables, indexed from 1 by column number (slot 0 is
// empty). Each name is printed exactly as stored, leading and trailing blanks
// included: 10 characters in the HRU, subbasin and impoundment tables, 12 in
// the reach and reservoir tables.
struct OutputLayout {
  // The extent is hru_columns::count + 1. Too many texts do not compile, but a text left out does:
  // the later names move down one slot and the last slot stays empty.
  std::array<std::string_view, 85> hru_column_names;
  // Has no count constant: write_output_file_headers takes the highest code as size() - 1, here
  // 27, so the bound follows the extent.
  std::array<std::string_view, 28> subbasin_column_names;
  // The extent is reach_columns::count + 1; the last text, in slot 58, is the one for ec.
  std::array<std::string_view, 59> reach_column_names;
  // No print list applies to this table. Its headings are printed whole through every_column(41),
  // so that literal has to change along with the extent.
  std::array<std::string_view, 42> reservoir_column_names;
  // Printed whole as well, through every_column(40). The WET names repeat the order of the PND
  // names 14 slots later: PNDPCPmm is slot 1 and WETPCPmm slot 15.
  std::array<std::string_view, 41> impoundment_column_names;
};

// Constant texts: no input changes them, so they are one table for the
// program rather than part of the state.
inline constexpr OutputLayout output_layout{
    .hru_column_names{
        "",           "  PRECIPmm", " SNOFALLmm", " SNOMELTmm", "     IRRmm", "     PETmm",
        "      ETmm", " SW_INITmm", "  SW_ENDmm", "    PERCmm", " GW_RCHGmm", " DA_RCHGmm",
        "   REVAPmm", "  SA_IRRmm", "  DA_IRRmm", "   SA_STmm", "   DA_STmm", "SURQ_GENmm",
        "SURQ_CNTmm", "   TLOSSmm", " LATQGENmm", "    GW_Qmm", "    WYLDmm", "   DAILYCN",
        " TMP_AVdgC", " TMP_MXdgC", " TMP_MNdgC", "SOL_TMPdgC", "SOLARMJ/m2", "  SYLDt/ha",
        "  USLEt/ha", "N_APPkg/ha", "P_APPkg/ha", "NAUTOkg/ha", "PAUTOkg/ha", " NGRZkg/ha",
        " PGRZkg/ha", "NCFRTkg/ha", "PCFRTkg/ha", "NRAINkg/ha", " NFIXkg/ha", " F-MNkg/ha",
        " A-MNkg/ha", " A-SNkg/ha", " F-MPkg/ha", "AO-LPkg/ha", " L-APkg/ha", " A-SPkg/ha",
        " DNITkg/ha", "  NUPkg/ha", "  PUPkg/ha", " ORGNkg/ha", " ORGPkg/ha", " SEDPkg/ha",
        "NSURQkg/ha", "NLATQkg/ha", " NO3Lkg/ha", "NO3GWkg/ha", " SOLPkg/ha", " P_GWkg/ha",
        "    W_STRS", "  TMP_STRS", "    N_STRS", "    P_STRS", "  BIOMt/ha", "       LAI",
        "   YLDt/ha", "  BACTPct ", "  BACTLPct", " WTAB_CLIm", " WTAB_SOLm", "     SNOmm",
        " CMUPkg/ha", "CMTOTkg/ha", "   QTILEmm", " TNO3kg/ha", " LNO3kg/ha", "  GW_Q_Dmm",
        " LATQCNTmm", " TVAPkg/ha", "     SImm ", "     IRmm ", "   SNOWEmm", "  NITkg/ha",
        "  VOLkg/ha",
    },
    .subbasin_column_names{
        "",           "  PRECIPmm", " SNOMELTmm", "     PETmm", "      ETmm", "      SWmm",
        "    PERCmm", "    SURQmm", "    GW_Qmm", "    WYLDmm", "  SYLDt/ha", " ORGNkg/ha",
        " ORGPkg/ha", "NSURQkg/ha", " SOLPkg/ha", " SEDPkg/ha", " LAT Q(mm)", "LATNO3kg/h",
        "GWNO3kg/ha", "CHOLAmic/L", "CBODU mg/L", " DOXQ mg/L", " TNO3kg/ha", "   QTILEmm",
        " TVAPkg/ha", "     SImm ", "     IRmm ", "   SNOWEmm",
    },
    .reach_column_names{
        "",
        "  FLOW_INcms",
        " FLOW_OUTcms",
        "     EVAPcms",
        "    TLOSScms",
        "  SED_INtons",
        " SED_OUTtons",
        " SEDCONCmg/L",
        "   ORGN_INkg",
        "  ORGN_OUTkg",
        "   ORGP_INkg",
        "  ORGP_OUTkg",
        "    NO3_INkg",
        "   NO3_OUTkg",
        "    NH4_INkg",
        "   NH4_OUTkg",
        "    NO2_INkg",
        "   NO2_OUTkg",
        "   MINP_INkg",
        "  MINP_OUTkg",
        "   CHLA_INkg",
        "  CHLA_OUTkg",
        "   CBOD_INkg",
        "  CBOD_OUTkg",
        "  DISOX_INkg",
        " DISOX_OUTkg",
        " SOLPST_INmg",
        "SOLPST_OUTmg",
        " SORPST_INmg",
        "SORPST_OUTmg",
        "  REACTPSTmg",
        "    VOLPSTmg",
        "  SETTLPSTmg",
        "RESUSP_PSTmg",
        "DIFFUSEPSTmg",
        "REACBEDPSTmg",
        "   BURYPSTmg",
        "   BED_PSTmg",
        " BACTP_OUTct",
        "BACTLP_OUTct",
        "  CMETAL#1kg",
        "  CMETAL#2kg",
        "  CMETAL#3kg",
        "     TOT Nkg",
        "     TOT Pkg",
        " NO3ConcMg/l",
        "    WTMPdegc",
        "     Salt1  ",
        "     Salt2  ",
        "     Salt3  ",
        "     Salt4  ",
        "     Salt5  ",
        "     Salt6  ",
        "     Salt7  ",
        "     Salt8  ",
        "     Salt9  ",
        "     Salt10 ",
        "       SAR  ",
        "        EC  ",
    },
    .reservoir_column_names{
        "",
        "    VOLUMEm3",
        "  FLOW_INcms",
        " FLOW_OUTcms",
        "    PRECIPm3",
        "      EVAPm3",
        "   SEEPAGEm3",
        "  SED_INtons",
        " SED_OUTtons",
        " SED_CONCppm",
        "   ORGN_INkg",
        "  ORGN_OUTkg",
        " RES_ORGNppm",
        "   ORGP_INkg",
        "  ORGP_OUTkg",
        " RES_ORGPppm",
        "    NO3_INkg",
        "   NO3_OUTkg",
        "  RES_NO3ppm",
        "    NO2_INkg",
        "   NO2_OUTkg",
        "  RES_NO2ppm",
        "    NH3_INkg",
        "   NH3_OUTkg",
        "  RES_NH3ppm",
        "   MINP_INkg",
        "  MINP_OUTkg",
        " RES_MINPppm",
        "   CHLA_INkg",
        "  CHLA_OUTkg",
        "SECCHIDEPTHm",
        "   PEST_INmg",
        "  REACTPSTmg",
        "    VOLPSTmg",
        "  SETTLPSTmg",
        "RESUSP_PSTmg",
        "DIFFUSEPSTmg",
        "REACBEDPSTmg",
        "   BURYPSTmg",
        "  PEST_OUTmg",
        "PSTCNCWmg/m3",
        "PSTCNCBmg/m3",
    },
    .impoundment_column_names{
        "",           "  PNDPCPmm", "  PND_INmm", "PSED_It/ha", "  PNDEVPmm", "  PNDSEPmm",
        " PND_OUTmm", "PSED_Ot/ha", " PNDVOLm^3", "PNDORGNppm", " PNDNO3ppm", "PNDORGPppm",
        "PNDMINPppm", "PNDCHLAppm", "  PNDSECIm", "  WETPCPmm", "  WET_INmm", "WSED_It/ha",
        "  WETEVPmm", "  WETSEPmm", " WET_OUTmm", "WSED_Ot/ha", " WETVOLm^3", "WETORGNppm",
        " WETNO3ppm", "WETORGPppm", "WETMINPppm", "WETCHLAppm", "  WETSECIm", "  POTPCPmm",
        "  POT_INmm", "OSED_It/ha", "  POTEVPmm", "  POTSEPmm", " POT_OUTmm", "OSED_Ot/ha",
        " POTVOLm^3", "  POT_SAha", "HRU_SURQmm", "PLANT_ETmm", " SOIL_ETmm",
    },
};

}  // namespace velk
