// HRU identity, topography, hydrology parameters and groundwater: values that
// describe the unit and change only by management, practices or land-use updates.
#pragma once

#include <array>
#include <cstdint>

#include "model/table/extents.h"

namespace velk {

// Holds the per-HRU settings that the processes read, and below the struct the numbering and
// starting seeds of the random weather streams. A weather draw goes in two steps: its role
// constant is turned into a stream number by run_control.seed_stream_order, and that stream is
// then taken from the HRU's column of random_seeds. The struct computes nothing, so where one
// value depends on another, the code that writes the first has to renew the second. The HRU is the
// last index of every table here.
struct hru_state_identity {
  // Named after the whole record and not after this struct: the impoundment section uses the same
  // name, so a field is "hru_state.area_ha" whichever section holds it, and two sections must not
  // use one field name. It stands ahead of the tables because their initializers use it.
  FieldList fields{"hru_state"};

  Real<1> surface_runoff_lag{fields, "surface_runoff_lag", {ext::hru_dim}};
  Integer<1> landscape_routing_flag{fields, "landscape_routing_flag", {ext::hru_dim}};
  Text<5, 1> gis_label_subbasin{fields, "gis_label_subbasin", {ext::hru_dim}};
  Text<4, 1> gis_label_hru{fields, "gis_label_hru", {ext::hru_dim}};
  Real<1> GWalpha{fields, "GWalpha", {ext::hru_dim}};
  Real<1> deep_aquifer_alpha{fields, "deep_aquifer_alpha", {ext::hru_dim}};
  Real<1> gw_recession_factor{fields, "gw_recession_factor", {ext::hru_dim}};
  Real<1> deep_aquifer_recession_factor{fields, "deep_aquifer_recession_factor", {ext::hru_dim}};
  Real<1> surface_runoff_lag_factor{fields, "surface_runoff_lag_factor", {ext::hru_dim}};
  Real<1> canopy_storage_max_mm{fields, "canopy_storage_max_mm", {ext::hru_dim}};
  Real<1> tributary_channel_length_km{fields, "tributary_channel_length_km", {ext::hru_dim}};
  // A reference has no storage and is not entered in the field list, so a lookup by name knows
  // only the first name. A write through either name shows in both. As a reference member it also
  // deletes the struct's implicit copy assignment.
  Table<double, 1>& tributary_manning_n =
      tributary_channel_length_km;  // second name of the same field
  // Curve numbers for dry (CN1), average (CN2) and wet (CN3) soil, so CN1 <= CN2 <= CN3 within an
  // HRU. They are three separate tables: writing a new CN2 leaves the other two at their old
  // values.
  Real<1> CN1{fields, "CN1", {ext::hru_dim}};
  Real<1> CN2{fields, "CN2", {ext::hru_dim}};
  Real<1> CN3{fields, "CN3", {ext::hru_dim}};
  // The five classes (sand, silt, clay, small and large aggregates) come in the same order as in
  // the pond, wetland and pothole tables.
  Real<1> sed_frac_sand{fields, "sed_frac_sand", {ext::hru_dim}};
  Real<1> sed_frac_silt{fields, "sed_frac_silt", {ext::hru_dim}};
  Real<1> sed_frac_clay{fields, "sed_frac_clay", {ext::hru_dim}};
  Real<1> sed_frac_small_agg{fields, "sed_frac_small_agg", {ext::hru_dim}};
  Real<1> sed_frac_large_agg{fields, "sed_frac_large_agg", {ext::hru_dim}};
  Real<1> drainage_coefficient_mm{fields, "drainage_coefficient_mm", {ext::hru_dim}};
  Real<1> drain_depth_mm{fields, "drain_depth_mm", {ext::hru_dim}};
  Real<1> GWdelay{fields, "GWdelay", {ext::hru_dim}};
  Real<1> impervious_layer_depth_mm{fields, "impervious_layer_depth_mm", {ext::hru_dim}};
  Real<1> lateral_no3_reduction_param{fields, "lateral_no3_reduction_param", {ext::hru_dim}};
  Real<1> musle_tconc_factor{fields, "musle_tconc_factor", {ext::hru_dim}};
  Real<1> EPCO{fields, "EPCO", {ext::hru_dim}};
  Real<1> ESCO{fields, "ESCO", {ext::hru_dim}};
  Real<1> initial_soil_water_fraction{fields, "initial_soil_water_fraction", {ext::hru_dim}};
  Real<1> drain_lag_h{fields, "drain_lag_h", {ext::hru_dim}};
  Real<1> gw_delay_factor{fields, "gw_delay_factor", {ext::hru_dim}};
  Real<1> gw_no3_decay_factor{fields, "gw_no3_decay_factor", {ext::hru_dim}};
  Real<1> GWrevap{fields, "GWrevap", {ext::hru_dim}};
  Real<1> gw_solp_conc_mg_l{fields, "gw_solp_conc_mg_l", {ext::hru_dim}};
  Real<1> gw_no3_conc_mg_l{fields, "gw_no3_conc_mg_l", {ext::hru_dim}};
  Real<1> GWQmin{fields, "GWQmin", {ext::hru_dim}};
  Real<1> watershed_fraction{fields, "watershed_fraction", {ext::hru_dim}};
  // land_use_scaled_fraction below keeps the value of this share that the pond and wetland sizes
  // were last scaled to. With 0.20 kept there and 0.25 here, the sizes need a factor of 1.25; a
  // kept 0 means no update yet and cannot serve as divisor.
  Real<1> subbasin_fraction{fields, "subbasin_fraction", {ext::hru_dim}};
  // The same area as area_km2 in another unit, 100 ha to the km2: 250 ha go with 2.5 km2. Code
  // that changes one has to write the other too.
  Real<1> area_ha{fields, "area_ha", {ext::hru_dim}};
  Real<1> area_km2{fields, "area_km2", {ext::hru_dim}};
  Real<1> Slope{fields, "Slope", {ext::hru_dim}};
  Integer<1> subbasin{fields, "subbasin", {ext::hru_dim}};
  Integer<1> hru_in_subbasin{fields, "hru_in_subbasin", {ext::hru_dim}};
  Integer<1> subbasin_gis_number{fields, "subbasin_gis_number", {ext::hru_dim}};
  Real<1> lateral_k_multiplier{fields, "lateral_k_multiplier", {ext::hru_dim}};
  Real<1> flow_sediment_conc{fields, "flow_sediment_conc", {ext::hru_dim}};
  Real<1> lateral_flow_lag_factor{fields, "lateral_flow_lag_factor", {ext::hru_dim}};
  // Works as a layer number only from 1 to the HRU's layer_count.
  Integer<1> drain_layer{fields, "drain_layer", {ext::hru_dim}};
  Real<1> drain_pump_capacity_mm_h{fields, "drain_pump_capacity_mm_h", {ext::hru_dim}};
  Real<1> Deepfr{fields, "Deepfr", {ext::hru_dim}};
  Real<1> drain_effective_radius_mm{fields, "drain_effective_radius_mm", {ext::hru_dim}};
  Real<1> Revapmin{fields, "Revapmin", {ext::hru_dim}};
  Real<1> drain_spacing_mm{fields, "drain_spacing_mm", {ext::hru_dim}};
  Real<1> max_depression_storage_input_mm{
      fields, "max_depression_storage_input_mm", {ext::hru_dim}};
  Real<1> max_sediment_concentration_mg_l{
      fields, "max_sediment_concentration_mg_l", {ext::hru_dim}};
  Real<1> lateral_flow_slope_length_m{fields, "lateral_flow_slope_length_m", {ext::hru_dim}};
  Real<1> SlpLgth{fields, "SlpLgth", {ext::hru_dim}};
  Real<1> max_retention_mm{fields, "max_retention_mm", {ext::hru_dim}};
  Real<1> Albedo{fields, "Albedo", {ext::hru_dim}};
  Real<1> crack_volume_potential{fields, "crack_volume_potential", {ext::hru_dim}};
  Integer<1> layer_count{fields, "layer_count", {ext::hru_dim}};
  Real<1> ProfileAWC{fields, "ProfileAWC", {ext::hru_dim}};
  Real<1> profile_saturation_mm{fields, "profile_saturation_mm", {ext::hru_dim}};
  Real<1> profile_wilting_point_mm{fields, "profile_wilting_point_mm", {ext::hru_dim}};
  Real<1> MaxRtDpth{fields, "MaxRtDpth", {ext::hru_dim}};
  Real<1> overland_flow_time_h{fields, "overland_flow_time_h", {ext::hru_dim}};
  Real<1> TimeConc{fields, "TimeConc", {ext::hru_dim}};
  // One value per HRU; the table of the same name in hru_scheduled_practice holds one per slot and
  // HRU.
  Real<1> tile_drain_time_h{fields, "tile_drain_time_h", {ext::hru_dim}};
  Real<1> tile_flow_lag_factor{fields, "tile_flow_lag_factor", {ext::hru_dim}};
  Real<1> USLE_K{fields, "USLE_K", {ext::hru_dim}};
  Real<1> musle_factor{fields, "musle_factor", {ext::hru_dim}};
  Real<1> USLE_LS{fields, "USLE_LS", {ext::hru_dim}};
  Real<1> USLE_P{fields, "USLE_P", {ext::hru_dim}};
  Real<1> wetting_front_suction_mm{fields, "wetting_front_suction_mm", {ext::hru_dim}};
  // Coefficient first, HRU second, so the two coefficients of an HRU are neighbours in memory, 16
  // bytes together.
  Real<2> cn_curve_coefs{fields, "cn_curve_coefs", {ext::fixed<2>, ext::hru_dim}};
  // Stream first, HRU second: each HRU has ten streams of its own, so its draws do not depend on
  // the order in which the HRUs are run. The table is cleared at the start of a run, so the
  // starting seeds have to be written after that and before the first draw.
  Integer<2> random_seeds{
      fields, "random_seeds", {ext::fixed<10>, ext::hru_dim}, {.run_start = RunStart::clear}};
  Text<16, 1> SoilName{fields, "SoilName", {ext::hru_dim}};
  Text<1, 1> Hydgrp{fields, "Hydgrp", {ext::hru_dim}};

  // Land-use updates: the subbasin fraction that the HRU's pond and wetland
  // sizes and withdrawals were last scaled to (0 before the first update).
  Real<1> land_use_scaled_fraction{fields, "land_use_scaled_fraction", {ext::hru_dim}};
  // HRU general file
  Real<1> retention_adjust_coef{fields, "retention_adjust_coef", {ext::hru_dim}};
  Real<1> spare_fraction_1{fields, "spare_fraction_1", {ext::hru_dim}};  // read, used by no process
  Real<1> spare_fraction_2{fields, "spare_fraction_2", {ext::hru_dim}};
  Real<1> spare_value_1{fields, "spare_value_1", {ext::hru_dim}};
  Integer<1> spare_switch_1{fields, "spare_switch_1", {ext::hru_dim}};
  Integer<1> spare_switch_2{fields, "spare_switch_2", {ext::hru_dim}};
  // Groundwater file
  Real<1> water_table_height_m{fields, "water_table_height_m", {ext::hru_dim}};
  // Water yielded per volume of aquifer, as a fraction: at 0.05, a water table 0.1 m higher stands
  // for 5 mm of water.
  Real<1> specific_yield{fields, "specific_yield", {ext::hru_dim}};
};

// Roles of the weather draws; role r draws from the HRU's stream
// run_control.seed_stream_order(r) of hru_state.random_seeds.
namespace seed_role {
// A role is not a stream number. If seed_stream_order(1) were 3, the wet or dry day would be drawn
// from stream 3, whose starting seed is default_weather_seeds[2], as the array counts from 0 and
// the streams from 1.
inline constexpr int wet_dry_day = 1;
inline constexpr int solar_radiation = 2;
inline constexpr int precipitation_amount = 3;
inline constexpr int half_hour_intensity = 4;
inline constexpr int wind_speed = 5;
// The role whose stream is copied to stream 10. The copy has no entry among the nine default
// seeds, so it has to be made once this role's stream has its seed.
inline constexpr int half_hour_rain_fraction = 6;
inline constexpr int relative_humidity = 7;
inline constexpr int max_temperature = 8;
// Roles end at 9, as many as there are default seeds; stream 10 is reached by its own constant and
// not by a role.
inline constexpr int min_temperature = 9;
}  // namespace seed_role

// Stream 10 of hru_state.random_seeds: the copy of the role-6 stream that the
// sub-daily rainfall distribution draws from.
inline constexpr int subdaily_rain_seed_stream = 10;

// Starting seeds of streams 1 to 9, the same for every HRU.
inline constexpr std::array<std::int32_t, 9> default_weather_seeds{
    748932582,  1985072130, 1631331038, 67377721, 366304404,
    1094585182, 1767585417, 1980520317, 392682216};

}  // namespace velk
