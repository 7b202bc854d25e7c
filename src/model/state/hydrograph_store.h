// The routing storage locations and their routed values.
#pragma once

#include <array>

#include "model/table/extents.h"

namespace velk {

// Positions of the routed values of a storage location in hydrograph_store.loads,
// carryover_loads and step_loads (first index), and of the columns of save files.
namespace routed_vars {
inline constexpr int water_temp_degc = 1;  // deg C
inline constexpr int water_m3 = 2;         // water volume
inline constexpr int sediment_t = 3;
inline constexpr int org_n_kg = 4;
inline constexpr int org_p_kg = 5;
inline constexpr int no3_kg = 6;
inline constexpr int min_p_kg = 7;
inline constexpr int spare_08 = 8;  // 8 to 10 are only carried and summed
inline constexpr int spare_09 = 9;
inline constexpr int spare_10 = 10;
inline constexpr int sol_pst_mg = 11;  // soluble pesticide
inline constexpr int sor_pst_mg = 12;  // sorbed pesticide
inline constexpr int chla_kg = 13;
inline constexpr int nh4_kg = 14;
inline constexpr int no2_kg = 15;
inline constexpr int cbod_kg = 16;
inline constexpr int disox_kg = 17;  // dissolved oxygen
inline constexpr int bact_p = 18;    // persistent bacteria
inline constexpr int bact_lp = 19;   // less persistent bacteria
inline constexpr int cmetal1_kg = 20;
inline constexpr int cmetal2_kg = 21;
inline constexpr int cmetal3_kg = 22;
inline constexpr int sand_t = 23;  // 23 to 28: sediment by particle class
inline constexpr int silt_t = 24;
inline constexpr int clay_t = 25;
inline constexpr int small_agg_t = 26;
inline constexpr int large_agg_t = 27;
inline constexpr int gravel_t = 28;
inline constexpr int surq_m3 = 29;  // 29 to 32: flow components of landscape-unit routing
inline constexpr int latq_m3 = 30;
inline constexpr int flow3_m3 = 31;  // a third flow component
inline constexpr int gw_m3 = 32;
inline constexpr int spare_33 = 33;
inline constexpr int salt1 = 34;  // 34 to 43: salt ion loads
inline constexpr int salt2 = 35;
inline constexpr int salt3 = 36;
inline constexpr int salt4 = 37;
inline constexpr int salt5 = 38;
inline constexpr int salt6 = 39;
inline constexpr int salt7 = 40;
inline constexpr int salt8 = 41;
inline constexpr int salt9 = 42;
inline constexpr int salt10 = 43;
inline constexpr int spare_44 = 44;
inline constexpr int spare_45 = 45;

inline constexpr int count = 45;

// The 18 daily values of a save file or inlet record line, in file order; a
// daily save line adds water_temp_degc as its last column.
inline constexpr std::array<int, 18> save_file_order = {
    water_m3,   sediment_t, org_n_kg, org_p_kg,   no3_kg,     nh4_kg,
    no2_kg,     min_p_kg,   cbod_kg,  disox_kg,   chla_kg,    sol_pst_mg,
    sor_pst_mg, bact_p,     bact_lp,  cmetal1_kg, cmetal2_kg, cmetal3_kg};

// The routed values summed into hydrograph_store.run_totals 1..8.
inline constexpr std::array<int, 8> run_total_values = {
    water_m3, sediment_t, org_n_kg, org_p_kg, no3_kg, min_p_kg, sol_pst_mg, sor_pst_mg};

}  // namespace routed_vars

struct hydrograph_store {
  FieldList fields{"hydrograph_store"};

  // Constant-record file name up to the first ".".
  Text<10, 1> reccnstps{fields, "reccnstps", {ext::hydrograph_slot_dim}};
  // Monthly-record file name up to the first ".".
  Text<10, 1> recmonps{fields, "recmonps", {ext::hydrograph_slot_dim}};
  // Code of the subbasin that fills the location.
  Integer<1> subed{fields, "subed", {ext::hydrograph_slot_dim}};
  // Routed values 2..7, 11, 12 summed over the printed years.
  Real<2> run_totals{fields,
                     "run_totals",
                     {ext::fixed<8>, ext::hydrograph_slot_dim},
                     {.run_start = RunStart::clear}};
  // Value (routed_vars), location.
  Real<2> loads{fields,
                "loads",
                {ext::routed_variable_count, ext::hydrograph_slot_dim},
                {.run_start = RunStart::clear}};
  // Added to the next inflow of the location.
  Real<2> carryover_loads{
      fields, "carryover_loads", {ext::routed_variable_count, ext::hydrograph_slot_dim}};
  // Value, location, step.
  Real<3> step_loads{fields,
                     "step_loads",
                     {ext::routed_variable_count, ext::hydrograph_slot_dim, ext::steps_per_day},
                     {.run_start = RunStart::clear}};
  Real<1> drainage_area{fields, "drainage_area", {ext::hydrograph_slot_dim}};              // km2
  Real<1> urban_weighted_area{fields, "urban_weighted_area", {ext::hydrograph_slot_dim}};  // km2
  // Step, location, day of a 4-day ring; m3/s. A location's water of today
  // is the water of its steps (step_loads), which the routing reads; the
  // ring's following days carry what variable-storage reaches forecast.
  Real<3> step_flow_ring{
      fields, "step_flow_ring", {ext::steps_plus1, ext::hydrograph_slot_dim, ext::fixed<4>}};

  // Area draining to the location, km2, carried down the command list by the
  // set-up; also known as drainage_fraction.
  Real<1> upstream_area_km2{fields, "upstream_area_km2", {ext::hydrograph_slot_dim}};
  Table<double, 1>& drainage_fraction = upstream_area_km2;
};

}  // namespace velk
