// The loads and read positions of the inlet record files.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Keeps what the inlet record files supply, in groups that differ by how the load varies in time.
// Constant files have one value per file, annual files one per file and simulated year, and
// monthly files one per file, year and month; these three groups carry the same set of
// constituents. Dated-event files keep only their current line, made up of year, day and six
// loads. Subdaily and daily files have a read position here but no load columns. File numbers
// count separately within each kind, because each kind has its own dimension.
struct point_source_record {
  // Declared ahead of the columns because their initializers pass it on; a column placed above it
  // would be handed a list that has not been constructed yet.
  FieldList fields{"point_source_record"};

  // Read positions, by record-file number
  Integer<1> subdaily_first_read{fields,
                                 "subdaily_first_read",
                                 {ext::subdaily_record_dim},
                                 {.start = 1, .run_start = RunStart::one}};
  // Gets 1 both as its start value and through the run-start option, as do the subdaily and dated
  // positions. The load columns pass no such options.
  Integer<1> daily_first_read{fields,
                              "daily_first_read",
                              {ext::daily_record_dim},
                              {.start = 1, .run_start = RunStart::one}};
  // Shares its file number with the dated year, day and load columns below, so one index gives the
  // whole state of a dated-event file.
  Integer<1> dated_first_read{fields,
                              "dated_first_read",
                              {ext::dated_record_dim},
                              {.start = 1, .run_start = RunStart::one}};
  Integer<1> dated_year{fields, "dated_year", {ext::dated_record_dim}};
  // Identifies the held line only together with dated_year, since the same day number recurs in
  // other years.
  Integer<1> dated_day{fields, "dated_day", {ext::dated_record_dim}};

  // Current line of each dated-event file
  Real<1> dated_flow{fields, "dated_flow", {ext::dated_record_dim}};
  // There is one element per file and no time index, so storing the next line of a file replaces
  // this one. The six loads, the year and the day have to be replaced together, or a load would be
  // paired with the wrong date.
  Real<1> dated_sediment{fields, "dated_sediment", {ext::dated_record_dim}};
  Real<1> dated_organic_n{fields, "dated_organic_n", {ext::dated_record_dim}};
  Real<1> dated_organic_p{fields, "dated_organic_p", {ext::dated_record_dim}};
  Real<1> dated_nitrate{fields, "dated_nitrate", {ext::dated_record_dim}};
  // Last of the dated loads. This kind has no columns for ammonia, nitrite, bacteria, metals,
  // chlorophyll, oxygen or pesticide, unlike the constant, annual and monthly kinds.
  Real<1> dated_mineral_p{fields, "dated_mineral_p", {ext::dated_record_dim}};

  // Daily loads of the constant record files, by file number
  Real<1> constant_water_m3{fields, "constant_water_m3", {ext::constant_record_dim}};
  // With the file number as its only index, one value serves for each day. The name's suffix gives
  // the unit: m3 for water, t for sediment, kg for most other constituents, ct for bacteria and mg
  // for pesticide.
  Real<1> constant_sed_t{fields, "constant_sed_t", {ext::constant_record_dim}};
  Real<1> constant_orgn_kg{fields, "constant_orgn_kg", {ext::constant_record_dim}};
  Real<1> constant_orgp_kg{fields, "constant_orgp_kg", {ext::constant_record_dim}};
  Real<1> constant_no3_kg{fields, "constant_no3_kg", {ext::constant_record_dim}};
  Real<1> constant_minp_kg{fields, "constant_minp_kg", {ext::constant_record_dim}};
  Real<1> constant_nh3_kg{fields, "constant_nh3_kg", {ext::constant_record_dim}};
  Real<1> constant_no2_kg{fields, "constant_no2_kg", {ext::constant_record_dim}};
  Real<1> constant_bactp_ct{fields, "constant_bactp_ct", {ext::constant_record_dim}};
  Real<1> constant_bactlp_ct{fields, "constant_bactlp_ct", {ext::constant_record_dim}};
  Real<1> constant_cmetal1_kg{fields, "constant_cmetal1_kg", {ext::constant_record_dim}};
  Real<1> constant_cmetal2_kg{fields, "constant_cmetal2_kg", {ext::constant_record_dim}};
  Real<1> constant_cmetal3_kg{fields, "constant_cmetal3_kg", {ext::constant_record_dim}};
  Real<1> constant_chla_kg{fields, "constant_chla_kg", {ext::constant_record_dim}};
  Real<1> constant_disox_kg{fields, "constant_disox_kg", {ext::constant_record_dim}};
  Real<1> constant_cbod_kg{fields, "constant_cbod_kg", {ext::constant_record_dim}};
  // The two pesticide loads are in mg while the neighbouring columns are in kg, so a sum or copy
  // across constituents cannot use one factor: 0.002 kg is 2000 mg.
  Real<1> constant_solpst_mg{fields, "constant_solpst_mg", {ext::constant_record_dim}};
  Real<1> constant_sorpst_mg{fields, "constant_sorpst_mg", {ext::constant_record_dim}};

  // Daily loads of the annual record files: file, simulated year
  Real<2> annual_water_m3{fields, "annual_water_m3", {ext::annual_record_dim, ext::year_dim}};
  // The second index is the simulated year, not the calendar year: in a run that begins in 1995,
  // the loads for 1997 belong to the third year. The value is a load per day, so 730 t spread
  // evenly over a 365-day year is held as 2.
  Real<2> annual_sed_t{fields, "annual_sed_t", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_orgn_kg{fields, "annual_orgn_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_orgp_kg{fields, "annual_orgp_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_no3_kg{fields, "annual_no3_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_minp_kg{fields, "annual_minp_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_nh3_kg{fields, "annual_nh3_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_no2_kg{fields, "annual_no2_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_bactp_ct{fields, "annual_bactp_ct", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_bactlp_ct{fields, "annual_bactlp_ct", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_cmetal1_kg{fields, "annual_cmetal1_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_cmetal2_kg{fields, "annual_cmetal2_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_cmetal3_kg{fields, "annual_cmetal3_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_chla_kg{fields, "annual_chla_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_disox_kg{fields, "annual_disox_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_cbod_kg{fields, "annual_cbod_kg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_solpst_mg{fields, "annual_solpst_mg", {ext::annual_record_dim, ext::year_dim}};
  Real<2> annual_sorpst_mg{fields, "annual_sorpst_mg", {ext::annual_record_dim, ext::year_dim}};

  // Daily loads of the monthly record files: file, simulated year, month
  Real<3> monthly_water_m3{
      fields, "monthly_water_m3", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  // Indexed by file, simulated year and month in that order: March of the second year for file 4
  // is (4, 2, 3). Each constituent has its own table of this shape, so 3 files and 10 years take 3
  // x 10 x 12 = 360 elements per constituent.
  Real<3> monthly_sed_t{
      fields, "monthly_sed_t", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_orgn_kg{
      fields, "monthly_orgn_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_orgp_kg{
      fields, "monthly_orgp_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_no3_kg{
      fields, "monthly_no3_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_minp_kg{
      fields, "monthly_minp_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_nh3_kg{
      fields, "monthly_nh3_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_no2_kg{
      fields, "monthly_no2_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_bactp_ct{
      fields, "monthly_bactp_ct", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_bactlp_ct{
      fields, "monthly_bactlp_ct", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  // The three metals are separate tables, not one table with a metal index, so code that handles
  // them has to name each one.
  Real<3> monthly_cmetal1_kg{
      fields, "monthly_cmetal1_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_cmetal2_kg{
      fields, "monthly_cmetal2_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_cmetal3_kg{
      fields, "monthly_cmetal3_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_chla_kg{
      fields, "monthly_chla_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_disox_kg{
      fields, "monthly_disox_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_cbod_kg{
      fields, "monthly_cbod_kg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  Real<3> monthly_solpst_mg{
      fields, "monthly_solpst_mg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};
  // Closes the monthly set, which matches the constant and annual sets constituent by constituent.
  // A constituent added to one kind needs a column in the other two to keep them parallel.
  Real<3> monthly_sorpst_mg{
      fields, "monthly_sorpst_mg", {ext::monthly_record_dim, ext::year_dim, ext::fixed<12>}};

  // Daily record file header
  VELK_SCALAR(std::int32_t, daily_layout_flag);  // line 5 of the daily record file read last
};

}  // namespace velk
