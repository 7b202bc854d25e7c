// The tables of "input.std" that echo the main parameters of every
// subbasin, HRU and channel after set-up, and the initial rows of
// "chan.deg"; written once before the runs.
#include <string_view>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/output_steps.h"
#include "output/row_support.h"

namespace velk {

namespace {

// Channel kinds of channel_geometry.
constexpr int tributary = 1;
// The channel kind is the first index of the geometry tables and the subbasin or reach number the
// second.
constexpr int main_channel = 2;
// Rows of reach_state.hydraulic_table holding the storage time constants
// (hours) at bankfull depth and at a tenth of it.
constexpr int storage_time_bankfull = 10;
// Both rows are used only for the MSK_K column of the channel table.
constexpr int storage_time_low = 13;
// basin_parameters.routing_method of Muskingum routing.
constexpr std::int32_t muskingum_routing = 1;

// Both results are one character wide, so an unset mark still fills its A1 field. The views refer
// to string literals and stay valid after the return.
std::string_view mark(bool condition) {
  return condition ? "x" : " ";
}

// One row per subbasin. Latitude, elevation and HRU count are the subbasin's own values, while the
// pond and wetland marks speak for one HRU only: a pond found only in the second HRU leaves the
// mark blank.
void write_subbasin_table(OutputFile& out, const ModelState& s) {
  static const Form header(
      "(/,T10,'Subbasin Input Summary:',/,T10,' Sub Latitude  Elev(m) #HRUs Ponds Elevbnds "
      "Wetlnd')");
  static const Form row("(T10,I6,2F9.2,I6,3X,A1,6X,A1,7X,A1,2X)");
  const subbasin_state& sub = s.subbasin_state;
  out.write(header, {});
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_count; ++i) {
    // The marks show the subbasin's first HRU.
    const std::int32_t f = sub.first_hru(i);
    // f >= 1 is tested first so that a subbasin without HRUs never indexes the HRU tables; its two
    // marks stay blank.
    const bool pond = f >= 1 && s.hru_state.pond_fraction(f) > 0;
    const bool wetland = f >= 1 && s.hru_state.wetland_fraction(f) > 0;
    // Elevation bands are marked from the first band alone, so a subbasin whose band 1 has no area
    // shows none.
    out.write(row, {i, sub.Latitude(i), sub.Elev(i), sub.hru_count(i), mark(pond),
                    mark(s.elevation_band.area_fraction(1, i) > 0), mark(wetland)});
  }
}

// Writes five tables, each with its own pass over the HRUs because a table is printed whole under
// its header. Every row starts with subbasin, HRU number and area. A value list must match its
// Form in order, type and count, so a new column means changing the header, the Form and the list
// together.
void write_hru_tables(OutputFile& out, const ModelState& s) {
  static const Form header1(
      "(/,T10,'HRU Input Summary Table 1:',/,T10,' Sub   HRU   Area(ha) Slope SlpLgth(m) Ovrlnd_N "
      "CondII_CN',' TimeConc(hr) ESCO EPCO')");
  static const Form row1("(T10,I6,1X,I6,F11.2,F6.3,F11.2,F9.3,F10.2,F13.3,2F5.2)");
  static const Form header_cn(
      "(/,T10,'HRU CN Input Summary Table:',/,T10,' Sub   HRU   Area(ha)  LULC      Soil    CN1    "
      "CN2    ','CN3  Wilting Point (mm H2O)  Field Capacity (mm H2O)','  Saturation (mm H2O)')");
  static const Form row_cn("(T10,I6,1X,I6,F11.2,2X,A4,2X,A8,3F7.1,18X,F6.1,19X,F6.1,15X,F6.1)");
  // Same widths as row_cn, with the A4 cover name replaced by a literal; it therefore takes one
  // value fewer.
  static const Form row_cn_bare(
      "(T10,I6,1X,I6,F11.2,2X,'BARR',2X,A8,3F7.1,18X,F6.1,19X,F6.1,15X,F6.1)");
  static const Form header2(
      "(/,T10,'HRU Input Summary Table 2:',/,T10,' Sub   HRU   Area(ha)         SoilName Hydgrp "
      "MaxRtDpth','(mm) Albedo USLE_K USLE_P USLE_LS ProfileAWC(mm) IniSoil','H2O(mm)')");
  static const Form row2("(T10,I6,1X,I6,F11.2,1X,A16,3X,A1,3X,F14.2,3F7.2,F8.2,F11.3,F15.3)");
  static const Form header3(
      "(/,T10,'HRU Input Summary Table 3:',/,T10,' Sub   HRU   Area(ha) Urban Irrig DrainTiles "
      "Pothole',' Pstcide Biomix Septic')");
  static const Form row3("(T10,I6,1X,I6,F11.2,3X,A1,5X,A1,8X,A1,8X,A1,6X,A1,5X,F6.2,1X,A1)");
  static const Form header4(
      "(/,T10,'HRU Input Summary Table 4 (Groundwater):',/,T10,' Sub   HRU   Area(ha) "
      "GWdelay(days), GWalpha(days)',' GWQmin(mm) GWrevap Revapmin(mm) Deepfr NO3(ppm)',' "
      "SolP(ppm)')");
  static const Form row4("(T10,I6,1X,I6,F11.2,2F14.3,F11.3,F8.3,F13.3,F7.3,F9.3,F10.3)");
  const hru_state& h = s.hru_state;
  const std::int32_t n = s.model_dimensions.hru_count;

  // The header Forms hold only literal text and line control, so they are written with an empty
  // value list.
  out.write(header1, {});
  for (std::int32_t j = 1; j <= n; ++j) {
    out.write(row1, {h.subbasin(j), j, h.area_ha(j), h.Slope(j), h.SlpLgth(j), h.Ovrlnd_N(j),
                     h.CN2(j), h.TimeConc(j), h.ESCO(j), h.EPCO(j)});
  }

  out.write(header_cn, {});
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t cover = h.land_cover(j);
    // The soil name gets 8 characters in this table and 16 in table 2, so long names that look
    // alike here can be told apart there.
    const std::string_view soil = h.SoilName(j).view();
    // A cover number of 0 or less must not index the plant table. That HRU goes through the Form
    // that prints BARR itself, and its list leaves the name out, otherwise every later value would
    // shift by one field.
    if (cover > 0) {
      out.write(row_cn, {h.subbasin(j), j, h.area_ha(j), s.plant_db_record.CPNM.at(cover), soil,
                         h.CN1(j), h.CN2(j), h.CN3(j), h.profile_wilting_point_mm(j),
                         h.ProfileAWC(j), h.profile_saturation_mm(j)});
    } else {
      out.write(row_cn_bare,
                {h.subbasin(j), j, h.area_ha(j), soil, h.CN1(j), h.CN2(j), h.CN3(j),
                 h.profile_wilting_point_mm(j), h.ProfileAWC(j), h.profile_saturation_mm(j)});
    }
  }

  out.write(header2, {});
  for (std::int32_t j = 1; j <= n; ++j) {
    out.write(row2,
              {h.subbasin(j), j, h.area_ha(j), h.SoilName(j), h.Hydgrp(j), h.MaxRtDpth(j),
               h.Albedo(j), h.USLE_K(j), h.USLE_P(j), h.USLE_LS(j), h.ProfileAWC(j), h.sol_sw(j)});
  }

  out.write(header3, {});
  for (std::int32_t j = 1; j <= n; ++j) {
    // Not every column is an x mark: Irrig is printed as its stored code in an A1 field and Biomix
    // as a number in F6.2. The septic mark needs a flag of exactly 1, while the urban, drain,
    // pothole and pesticide marks accept any value above 0.
    out.write(row3, {h.subbasin(j), j, h.area_ha(j), mark(h.urban_method(j) > 0), h.Irrig(j),
                     mark(h.drain_depth_mm(j) > 0), mark(h.pothole_fraction(j) > 0),
                     mark(h.pesticide_flag(j) > 0), h.Biomix(j), mark(h.septic_file_flag(j) == 1)});
  }

  out.write(header4, {});
  for (std::int32_t j = 1; j <= n; ++j) {
    out.write(row4, {h.subbasin(j), j, h.area_ha(j), h.GWdelay(j), h.GWalpha(j), h.GWQmin(j),
                     h.GWrevap(j), h.Revapmin(j), h.Deepfr(j), h.gw_no3_conc_mg_l(j),
                     h.gw_solp_conc_mg_l(j)});
  }
}

// One row per subbasin, with its tributary channel on the left and its main channel on the right.
// The main channel has a depth column that the tributary lacks.
void write_channel_table(OutputFile& out, const ModelState& s) {
  static const Form title("(/,T10,'Tributary/Main Channel Characteristics')");
  static const Form header_muskingum(
      "(T10,'     |--------------Tributary--------------------|','---------------------Main"
      "---------------------------','----------|',/,T10,' Sub  Length(km) Slope Width(m) "
      "Cond(mm/hr)     N',1X,'Length(km) Slope Width(m) Depth(m) Cond(mm/hr)     N','      "
      "MSK_K')");
  static const Form row_muskingum(
      "(T10,I6,2X,F10.2,F6.3,F9.2,F12.4,1X,F5.3,1X,F10.2,F6.3,2F9.2,F12.4,1X,F5.3,1X,F8.2)");
  static const Form header_storage(
      "(T10,'     |--------------Tributary--------------------|','---------------------Main"
      "---------------------------|',/,T10,' Sub  Length(km) Slope Width(m) Cond(mm/hr)     "
      "N',1X,'Length(km) Slope Width(m) Depth(m) Cond(mm/hr)     N')");
  static const Form row_storage(
      "(T10,I6,2X,F10.2,F6.3,F9.2,F12.4,1X,F5.3,1X,F10.2,F6.3,2F9.2,F12.4,1X,F5.3)");
  // This one flag selects both the header and the row layout, so the MSK_K heading and its value
  // appear together or not at all.
  const bool muskingum = s.basin_parameters.routing_method == muskingum_routing;
  const channel_geometry& ch = s.channel_geometry;
  const reach_state& reach = s.reach_state;
  out.write(title, {});
  out.write(muskingum ? header_muskingum : header_storage, {});
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_count; ++i) {
    // The HRUs hold their shares of the tributary channel; the first HRU's
    // share over its fraction of the subbasin is the whole length (0 for an
    // HRU without a share of the subbasin).
    const std::int32_t f = s.subbasin_state.first_hru(i);
    // With a share of 1.5 km and a subbasin fraction of 0.25, the printed length is 1.5 / 0.25 = 6
    // km. A subbasin without HRUs gets fraction 0, which skips both the HRU lookup and the
    // division.
    const double fraction = f >= 1 ? s.hru_state.subbasin_fraction(f) : 0.0;
    const double length_km =
        fraction > 0 ? s.hru_state.tributary_channel_length_km(f) / fraction : 0.0;
    if (muskingum) {
      // A weighted sum of the two time constants, in hours: weights 0.75 and 0.25 with constants 8
      // and 12 give 6 + 3 = 9. The weights are used as they are, without being scaled to add up to
      // 1. The hydraulic table must be filled before this runs.
      const double storage_k =
          s.basin_parameters.muskingum_weight_normal *
              reach.hydraulic_table(storage_time_bankfull, i) +
          s.basin_parameters.muskingum_weight_low * reach.hydraulic_table(storage_time_low, i);
      out.write(row_muskingum,
                {i, length_km, ch.slope(tributary, i), ch.width_m(tributary, i),
                 ch.conductivity_mm_hr(tributary, i), ch.manning_n(tributary, i),
                 reach.main_channel_length_km(i), ch.slope(main_channel, i),
                 ch.width_m(main_channel, i), reach.main_channel_depth_m(i),
                 ch.conductivity_mm_hr(main_channel, i), ch.manning_n(main_channel, i), storage_k});
    } else {
      // The same twelve values in the same order as the Muskingum row, without the storage
      // constant at the end; a change to one list belongs in the other too.
      out.write(row_storage,
                {i, length_km, ch.slope(tributary, i), ch.width_m(tributary, i),
                 ch.conductivity_mm_hr(tributary, i), ch.manning_n(tributary, i),
                 reach.main_channel_length_km(i), ch.slope(main_channel, i),
                 ch.width_m(main_channel, i), reach.main_channel_depth_m(i),
                 ch.conductivity_mm_hr(main_channel, i), ch.manning_n(main_channel, i)});
    }
  }
}

// The loop runs over the routing commands, not the subbasins, so j is a reach number. Each row
// gives the reach, then depth, width and slope of its main channel, with no heading.
void write_initial_channel_dimensions(OutputFile& out, const ModelState& s) {
  static const Form row("(I6,3F12.4)");
  for (std::int32_t j = 1; j <= s.model_dimensions.route_command_count; ++j) {
    out.write(
        row, {j, s.reach_state.main_channel_depth_m(j), s.channel_geometry.width_m(main_channel, j),
              s.channel_geometry.slope(main_channel, j)});
  }
}

}  // namespace

// The two files are independent: a null result skips only that file's part. Within "input.std" the
// order of the calls is the order of the tables. The helpers take the state as const, so printing
// does not alter the values the run starts from.
void write_input_summary_tables(ModelState& s) {
  if (OutputFile* out = result_file(s.units, input_summary_unit)) {
    write_subbasin_table(*out, s);
    write_hru_tables(*out, s);
    write_channel_table(*out, s);
  }
  if (OutputFile* out = result_file(s.units, channel_degradation_unit)) {
    write_initial_channel_dimensions(*out, s);
  }
}

}  // namespace velk
