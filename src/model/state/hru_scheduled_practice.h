// The dated conservation-practice records of every HRU (slot first, HRU second;
// the salt tables have the salt number third).
#pragma once

#include "model/table/extents.h"

namespace velk {

// Declares the tables that hold the dated conservation-practice operations of each HRU, spread
// over groups of values by kind of practice. The day, year and practice code of the records have
// tables of their own beside the values. The struct has no logic: constructing it hands the name
// and extents of each table to the field list, which gives them names of the form "record.field".
// The first index runs fastest, so the slots of one HRU lie side by side in memory.
struct hru_scheduled_practice {
  // Must stay ahead of the tables: members are constructed in the order they are declared, and
  // each table takes this list in its initializer.
  FieldList fields{"hru_scheduled_practice"};

  // 21 Real slots of 8 bytes make 168 bytes per HRU, so reading all slots of one HRU touches three
  // or four 64-byte cache lines, while reading one slot over the HRUs steps 168 bytes each time.
  Real<2> contour_cn2{fields, "contour_cn2", {ext::fixed<21>, ext::hru_dim}};
  Real<2> contour_usle_p{fields, "contour_usle_p", {ext::fixed<21>, ext::hru_dim}};
  // Held as Real although it is a number of a plant, so it needs converting to an integer before
  // it can index a table.
  Real<2> update_plant_number{fields, "update_plant_number", {ext::fixed<21>, ext::hru_dim}};
  Real<2> tile_depth_mm{fields, "tile_depth_mm", {ext::fixed<21>, ext::hru_dim}};
  Real<2> impervious_depth_mm{fields, "impervious_depth_mm", {ext::fixed<21>, ext::hru_dim}};
  // hru_state has a field of this name too, with one value per HRU. The record name in front keeps
  // the two apart by name; in code, this one needs the slot as well.
  Real<2> tile_drain_time_h{fields, "tile_drain_time_h", {ext::fixed<21>, ext::hru_dim}};
  Real<2> tile_lag_h{fields, "tile_lag_h", {ext::fixed<21>, ext::hru_dim}};
  Real<2> fire_cn2{fields, "fire_cn2", {ext::fixed<21>, ext::hru_dim}};
  // A flag held as Real, like filter_strip_flag, whereas residue_flag and generic_flag are
  // Integer.
  Real<2> waterway_flag{fields, "waterway_flag", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_manning_n{fields, "waterway_manning_n", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_length{fields, "waterway_length", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_width{fields, "waterway_width", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_depth{fields, "waterway_depth", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_slope{fields, "waterway_slope", {ext::fixed<21>, ext::hru_dim}};
  Real<2> waterway_sediment_coef{fields, "waterway_sediment_coef", {ext::fixed<21>, ext::hru_dim}};
  Real<2> update_harvest_index{fields, "update_harvest_index", {ext::fixed<21>, ext::hru_dim}};
  // Day, year and practice code are sized by mgt_record_dim, not by the fixed 21 of the value
  // tables. A slot number used on both groups has to stay within the smaller of the two extents.
  Integer<2> day_of_year{fields, "day_of_year", {ext::mgt_record_dim, ext::hru_dim}};
  Integer<2> year{fields, "year", {ext::mgt_record_dim, ext::hru_dim}};
  Integer<2> practice_code{fields, "practice_code", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> update_max_lai{fields, "update_max_lai", {ext::fixed<21>, ext::hru_dim}};
  Real<2> strip_manning_n{fields, "strip_manning_n", {ext::fixed<21>, ext::hru_dim}};
  Real<2> strip_cn2{fields, "strip_cn2", {ext::fixed<21>, ext::hru_dim}};
  Real<2> strip_usle_p{fields, "strip_usle_p", {ext::fixed<21>, ext::hru_dim}};
  Real<2> terrace_cn2{fields, "terrace_cn2", {ext::fixed<21>, ext::hru_dim}};
  Real<2> terrace_usle_p{fields, "terrace_usle_p", {ext::fixed<21>, ext::hru_dim}};
  Real<2> terrace_slope_length{fields, "terrace_slope_length", {ext::fixed<21>, ext::hru_dim}};
  Real<2> filter_strip_flag{fields, "filter_strip_flag", {ext::fixed<21>, ext::hru_dim}};
  Real<2> filter_area_ratio{fields, "filter_area_ratio", {ext::fixed<21>, ext::hru_dim}};
  Real<2> filter_concentrated_fraction{
      fields, "filter_concentrated_fraction", {ext::fixed<21>, ext::hru_dim}};
  Real<2> filter_channelized_fraction{
      fields, "filter_channelized_fraction", {ext::fixed<21>, ext::hru_dim}};
  // 20 slots here and in residue_flag, not 21: a loop bound borrowed from a neighbouring table
  // would run on into the first slot of the next HRU.
  Real<2> min_residue_kg_ha{fields, "min_residue_kg_ha", {ext::fixed<20>, ext::hru_dim}};
  Integer<2> residue_flag{fields, "residue_flag", {ext::fixed<20>, ext::hru_dim}};
  Integer<2> generic_flag{fields, "generic_flag", {ext::fixed<21>, ext::hru_dim}};
  // The number in the name tells the values apart and is not a slot: 01 to 21 are separate tables,
  // each with 21 slots of its own. They are not declared in number order; eight stand here and the
  // other thirteen at the end of the struct.
  Real<2> generic_reduction_pct_01{
      fields, "generic_reduction_pct_01", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_05{
      fields, "generic_reduction_pct_05", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_06{
      fields, "generic_reduction_pct_06", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_08{
      fields, "generic_reduction_pct_08", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_09{
      fields, "generic_reduction_pct_09", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_10{
      fields, "generic_reduction_pct_10", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_12{
      fields, "generic_reduction_pct_12", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_20{
      fields, "generic_reduction_pct_20", {ext::fixed<21>, ext::hru_dim}};
  // With the first index running fastest, the 20 slots of an HRU are adjacent for one salt, but
  // the next salt of the same HRU lies 20 x the HRU count elements on: 6,000 elements for 300
  // HRUs. Loops are cheapest with the salt outermost and the slot innermost.
  Single<3> salt_surface_runoff{
      fields, "salt_surface_runoff", {ext::fixed<20>, ext::hru_dim, ext::fixed<10>}};
  Single<3> salt_lateral_flow{
      fields, "salt_lateral_flow", {ext::fixed<20>, ext::hru_dim, ext::fixed<10>}};
  Single<3> salt_groundwater{
      fields, "salt_groundwater", {ext::fixed<20>, ext::hru_dim, ext::fixed<10>}};
  Single<3> salt_tile_flow{
      fields, "salt_tile_flow", {ext::fixed<20>, ext::hru_dim, ext::fixed<10>}};

  // Conservation practice file: the values not yet declared
  Real<2> generic_reduction_pct_02{
      fields, "generic_reduction_pct_02", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_03{
      fields, "generic_reduction_pct_03", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_04{
      fields, "generic_reduction_pct_04", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_07{
      fields, "generic_reduction_pct_07", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_11{
      fields, "generic_reduction_pct_11", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_13{
      fields, "generic_reduction_pct_13", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_14{
      fields, "generic_reduction_pct_14", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_15{
      fields, "generic_reduction_pct_15", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_16{
      fields, "generic_reduction_pct_16", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_17{
      fields, "generic_reduction_pct_17", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_18{
      fields, "generic_reduction_pct_18", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_19{
      fields, "generic_reduction_pct_19", {ext::fixed<21>, ext::hru_dim}};
  Real<2> generic_reduction_pct_21{
      fields, "generic_reduction_pct_21", {ext::fixed<21>, ext::hru_dim}};
  Real<2> strip_spare_value{fields, "strip_spare_value", {ext::fixed<21>, ext::hru_dim}};
  // Single, not Integer, in spite of its name, and with the 20 slots of the other salt tables.
  Single<2> salt_record_int{fields, "salt_record_int", {ext::fixed<20>, ext::hru_dim}};
};

}  // namespace velk
