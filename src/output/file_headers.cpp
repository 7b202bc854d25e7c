/*
 * Writes the heading part of the result files: a run banner, the run title and a column line whose
 * names come from output_layout. write_output_file_headers goes through the main files in turn; it
 * settles the print-list columns first, then fetches each file from the units in the state and
 * writes the banner ahead of the column line. The small writers after it take a ready OutputFile
 * and print one fixed heading. Most text goes through Form, which uses Fortran edit descriptors:
 * nX moves right, Tn jumps to a column and / ends a line.
 */
#include "output/file_headers.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_steps.h"
#include "output/row_support.h"

namespace velk {

namespace {

// Writes a form that holds only literals and positions.
void write_literals(OutputFile& out, std::string_view form) {
  // The value list is empty, so a form passed here must not contain an item that asks for a value.
  out.write(Form(form), {});
}

// Writes texts through a form of text items.
void write_texts(OutputFile& out, std::string_view form, const std::vector<std::string>& texts) {
  const std::vector<FormValue> values(texts.begin(), texts.end());
  out.write(Form(form), values);
}

// A fragment without its enclosing parentheses, which the two elevation band headers add when they
// splice it in. The band numbers stand 8 columns apart from 28 to 92; '10' starts at 99 so that
// its last digit falls on 100, in step with the others.
constexpr std::string_view band_columns =
    "1X,'DAY','   YR',T14,'GISnum',T28,'1',T36,'2',T44,'3',T52,'4',T60,'5',T68,'6',T76,'7',"
    "T84,'8',T92,'9',T99,'10'";

// The column line of a file: its identification heading, then the names of
// the selected codes, each printed from its slot of the column-name table.
template <std::size_t N>
void write_column_block(OutputFile& out, std::string_view heading,
                        const std::array<std::string_view, N>& names,
                        const ColumnSelection& selection, int name_width) {
  // For the HRU table this gives "(/,/,A,85A10)". N counts the empty slot 0 too, so the repeat
  // count covers a selection of every column and the names stay on one line.
  const Form form("(/,/,A," + std::to_string(N) + "A" + std::to_string(name_width) + ")");
  std::vector<FormValue> values{heading};
  // Names follow the order of the selection, not of the table. The index into names is unchecked,
  // so each code must be below N.
  for (int p = 1; p <= selection.count; ++p) values.emplace_back(names[selection.codes[p]]);
  out.write(form, values);
  out.mark_column_names();
}

// A selection of every column of a table, for the files printed whole.
ColumnSelection every_column(int count) {
  ColumnSelection all;
  // Maps each position to itself. Positions count from 1, as write_column_block reads them, and
  // slot 0 is left alone.
  for (int c = 1; c <= count; ++c) all.codes[static_cast<std::size_t>(c)] = c;
  all.count = count;
  return all;
}

// The identification headings must match the width of the leading fields in a row, or the column
// names stand beside their values. This one is 44 characters long, the same as the leading fields
// of "output.hru" in column_tables.cpp.
constexpr std::string_view hru_heading_day = "LULC  HRU       GIS  SUB  MGT  MON   AREAkm2";
// Month, day and year replace the single time field, which makes this heading 50 characters long,
// 6 more than the day form.
constexpr std::string_view hru_heading_date = "LULC  HRU       GIS  SUB  MGT MO DA   YR   AREAkm2";
constexpr std::string_view sub_heading_day = "       SUB      GIS  MON   AREAkm2";
constexpr std::string_view sub_heading_date = "       SUB      GIS  MO DA  YR   AREAkm2";
// For subdaily rows: a day and a second time field, 43 characters against 37 in the day form.
constexpr std::string_view rch_heading_step = "       RCH      GIS   DAY   DET     AREAkm2";
constexpr std::string_view rch_heading_day = "       RCH      GIS   MON     AREAkm2";
constexpr std::string_view rch_heading_date = "       RCH      GIS  MO DA   YR     AREAkm2";
constexpr std::string_view rsv_heading = "           RES  MON";

// Every pesticide takes two adjoining columns, soluble and sorbed. Its number and its name are
// therefore pushed twice, while the last line has one 26-character text spanning the pair. In the
// name line a pair is 2 x 17 = 34 characters wide, the same as A26 plus 8X.
void write_pesticide_headings(ModelState& s, OutputFile& out) {
  static const Form title("('Pesticide loadings to main channel by HRU',/)");
  static const Form numbers("('Pesticide #',250(18X,I3,1X))");
  static const Form names("('Pesticide name:      ',250(A16,1X))");
  static const Form kinds("(4X,'GISnum YEAR MON',7X,125(A26,8X))");
  out.write(title, {});
  std::vector<FormValue> values;
  const std::int32_t count = s.model_dimensions.pesticides_in_use;
  for (std::int32_t p = 1; p <= count; ++p) {
    values.emplace_back(s.pesticide_in_use.db_id(p));
    values.emplace_back(s.pesticide_in_use.db_id(p));
  }
  out.write(numbers, values);
  values.clear();
  const auto& db_names = s.pesticide_db_record.name;
  for (std::int32_t p = 1; p <= count; ++p) {
    // Blank for a pesticide counted in use that no reader gave a number.
    const std::int32_t id = s.pesticide_in_use.db_id(p);
    // The range is tested before the lookup, and an id outside it still pushes an empty name,
    // which keeps the later names above their own columns. The cut to 16 characters fits the A16
    // item.
    const std::string_view name = id >= db_names.lower(0) && id <= db_names.upper(0)
                                      ? db_names(id).view().substr(0, 16)
                                      : std::string_view();
    values.emplace_back(name);
    values.emplace_back(name);
  }
  out.write(names, values);
  values.clear();
  for (std::int32_t p = 1; p <= count; ++p) values.emplace_back("SOLUBLE mg       SORBED mg");
  out.write(kinds, values);
}

void write_storm_water_result_headings(Units& units) {
  OutputFile& sedfil = units.output(sedimentation_filter_output_unit);
  write_texts(sedfil, "(A21)", {"SED-FIL Basins output"});
  write_texts(sedfil, "(A200)",
              {"------------------------------   -------------------------- Sedimentation Pond "
               "-----------------------------------   ----------------------------------- Sand "
               "Filter ---------------------------------"});
  write_texts(sedfil, "(5A6,30A12)",
              {"year", "day", "sub", "SFnum", "inflw(m3)", "outflw(m3)", "bypass(m3)",
               "recharg(m3)", "sedin(kg)", "sedout(kg)", "sbypass(kg)", "inflw(m3)", "outflw(m3)",
               "bypass(m3)", "recharg(m3)", "sedin(kg)", "sedout(kg)", "sbypass(kg)"});
  OutputFile& ri = units.output(retention_irrigation_output_unit);
  ri.write_line("Retention-Irrigation output");
  write_texts(ri, "(5A6,30A12)",
              {"year", "day", "sub", "RInum", "inflw(m3)", "qbypass(m3)", "pmpflw(m3)",
               "pmpflw(m3)", "sedin(kg)", "sbypass(kg)", "pmpsed(kg)"});
}

}  // namespace

// The form takes 20 items of 4 per line, so the 60 items fill three lines of 80 characters from
// column 5. When the items run out, the form resumes at its inner group, so the blank line at the
// top is not repeated.
void write_title_block(OutputFile& out, const run_control& run) {
  static const Form form("(/,(T5,20A4))");
  const std::string_view title = run.title.view();
  // The 240 characters as 60 items of 4.
  const auto items = [&]<std::size_t... k>(std::index_sequence<k...>) {
    // Item k covers characters 4k to 4k + 3, the last one 236 to 239. substr throws when its start
    // lies past the end, so the title view must hold at least 236 characters.
    return std::array<FormValue, 60>{FormValue(title.substr(4 * k, 4))...};
  };
  out.write(form, items(std::make_index_sequence<60>()));
}

void write_banner_block(OutputFile& out, const run_control& run) {
  static const Form banner("('1',/,T5,A80,T105,2(I2,'/'),I4,5X,2(I2,':'),I2)");
  const Table<std::int32_t, 1>& when = run.run_date_time;
  // The order of the slots turns a year-first array into month/day/year and then
  // hours:minutes:seconds; slot 4 is not printed. The banner covers columns 5 to 84 and the date
  // starts at 105.
  out.write(banner, {run.program_banner, when(2), when(3), when(1), when(5), when(6), when(7)});
  write_title_block(out, run);
}

// The run control must be filled in before this call, since the print lists, the calendar option
// and the output switches decide what is written. The files are fetched with units.output, except
// "weather_day.out", which is opened here.
void write_output_file_headers(ModelState& s) {
  const run_control& run = s.run_control;
  Units& units = s.units;
  // The three selections are made once and reused for the files of the second run, so both runs
  // print the same columns.
  const ColumnSelection hru =
      select_columns(run.hru_print_vars, run.hru_print_var_count, hru_columns::count);
  const ColumnSelection sub =
      select_columns(run.subbasin_print_vars, run.subbasin_print_var_count,
                     static_cast<int>(output_layout.subbasin_column_names.size()) - 1);
  const ColumnSelection rch =
      select_columns(run.reach_print_vars, run.reach_print_var_count, reach_columns::count);
  const bool two_runs = run.special_project_mode == project_mode::two_runs;

  OutputFile& hru_out = units.output(hru_output_unit);
  write_banner_block(hru_out, run);
  // With any other calendar option the file gets its banner and title but no column line.
  if (run.calendar_dates == calendar_option::day_of_year ||
      run.calendar_dates == calendar_option::month_day_year) {
    write_column_block(
        hru_out,
        run.calendar_dates == calendar_option::day_of_year ? hru_heading_day : hru_heading_date,
        output_layout.hru_column_names, hru, 10);
  }
  // The second file takes the day heading whatever the calendar option says, and its column line
  // does not depend on that option.
  if (two_runs) {
    OutputFile& out = units.output(second_hru_output_unit);
    write_banner_block(out, run);
    write_column_block(out, hru_heading_day, output_layout.hru_column_names, hru, 10);
  }

  OutputFile& sub_out = units.output(subbasin_output_unit);
  write_banner_block(sub_out, run);
  if (run.calendar_dates == calendar_option::day_of_year ||
      run.calendar_dates == calendar_option::month_day_year) {
    write_column_block(
        sub_out,
        run.calendar_dates == calendar_option::day_of_year ? sub_heading_day : sub_heading_date,
        output_layout.subbasin_column_names, sub, 10);
  }

  OutputFile& rch_out = units.output(reach_output_unit);
  write_banner_block(rch_out, run);
  // Subdaily printing is tested first and so wins over the calendar option, because its rows carry
  // two time fields.
  if (run.print_frequency == print_code::subdaily_reach) {
    write_column_block(rch_out, rch_heading_step, output_layout.reach_column_names, rch, 12);
  } else if (run.calendar_dates == calendar_option::day_of_year ||
             run.calendar_dates == calendar_option::month_day_year) {
    write_column_block(
        rch_out,
        run.calendar_dates == calendar_option::day_of_year ? rch_heading_day : rch_heading_date,
        output_layout.reach_column_names, rch, 12);
  }
  if (two_runs) {
    OutputFile& out = units.output(second_reach_output_unit);
    write_banner_block(out, run);
    write_column_block(out, rch_heading_day, output_layout.reach_column_names, rch, 12);
  }

  // The reservoir file has no print list. 41 is the last slot of its name table, and the column
  // line is written for every calendar option.
  const ColumnSelection reservoir = every_column(41);
  write_banner_block(units.output(reservoir_output_unit), run);
  write_column_block(units.output(reservoir_output_unit), rsv_heading,
                     output_layout.reservoir_column_names, reservoir, 12);
  if (two_runs) {
    write_banner_block(units.output(second_reservoir_output_unit), run);
    write_column_block(units.output(second_reservoir_output_unit), rsv_heading,
                       output_layout.reservoir_column_names, reservoir, 12);
  }

  // Printed whole with its 40 columns, under the same identification heading as the HRU file.
  if (run.impoundment_output == switch_on) {
    OutputFile& out = units.output(impoundment_water_output_unit);
    write_banner_block(out, run);
    write_column_block(out, hru_heading_day, output_layout.impoundment_column_names,
                       every_column(40), 10);
  }

  // Any value but 0 turns the pesticide headings on; the weather file further down asks for one
  // particular value of the same setting.
  if (run.pesticide_output != 0) {
    OutputFile& out = units.output(pesticide_output_unit);
    write_banner_block(out, run);
    write_pesticide_headings(s, out);
  }

  // Not tied to any switch, so both storm water units must be available in every run.
  write_storm_water_result_headings(units);

  if (run.pesticide_output == pesticide_weather_rows) {
    write_literals(units.open_output(weather_day_output_unit, "weather_day.out"),
                   "(2X,'SUB',5X,'SUBGIS',1X,' DAY',3X,' YEAR',6X,'SUB_KM',11X,' SLR',5X,'WND',"
                   "4X,'RELH')");
  }
}

void write_soil_nutrient_output_header(OutputFile& out) {
  write_literals(out,
                 "(T25,'SURFACE',T39,'-------  SOIL PROFILE  -------',/,"
                 "T8,'DAY',T15,'GISnum',T25,'SOL_RSD',T37,'SOL_P',T48,'NO3',T57,'ORG_N',"
                 "T67,'ORG_P',T80,'CN',/,"
                 "T26,'(t/ha)',T35,'(kg/ha)',T45,'(kg/ha)',T55,'(kg/ha)',T66,'(kg/ha)')");
}

// The first literal opens the form and the last piece closes it, since band_columns carries no
// parentheses. The T positions in the fragment count from the start of the second line, after the
// slash.
void write_snow_band_output_header(OutputFile& out) {
  write_literals(out,
                 "(32X,'SNOW(mm) at ELEVATION BAND (1-10)',/," + std::string(band_columns) + ")");
}

void write_band_temperature_output_header(OutputFile& out) {
  write_literals(out, "(32X,'Average TEMP(deg C) at ELEVATION BAND (1-10)',/," +
                          std::string(band_columns) + ")");
}

// Fixed T positions leave little room between names: 'SAND_INtons' fills 63 to 73 and the next
// name starts at 74. A longer text would be partly overwritten by its neighbour.
void write_sediment_output_header(OutputFile& out) {
  write_literals(
      out,
      "(T10,'RCH',T17,'GIS',T23,'MON',T31,'AREAkm2',T40,'SED_INtons',T51,'SED_OUTtons',"
      "T63,'SAND_INtons',T74,'SAND_OUTtons',T87,'SILT_INtons',T98,'SILT_OUTtons',"
      "T111,'CLAY_INtons',T122,'CLAY_OUTtons',T135,'SMAG_INtons',T146,'SMAG_OUTtons',"
      "T160,'LAG_INtons',T171,'LAG_OUTtons',T184,'GRA_INtons',T195,'GRA_OUTtons',"
      "T208,'CH_BNKtons',T220,'CH_BEDtons',T232,'CH_DEPtons',T244,'FP_DEPtons',T259,'TSSmg/L')");
}

// The form holds a single text, so the second, empty one starts a new line and leaves a blank line
// under the title. write_ri_configuration_title works the same way.
void write_sedfil_configuration_title(OutputFile& out) {
  write_texts(out, "(A46)", {"Sed-Fil Basins Configuration", ""});
}

void write_ri_configuration_title(OutputFile& out) {
  write_texts(out, "(A46)", {"Retention-Irrigation Basins Configuration", ""});
}

// Spacing comes from the blanks inside the literals, not from T positions. After the first label,
// which ends at column 26, each label is 12 characters long, so a text of another length would
// shift the rest of the line.
void write_water_quality_output_header(OutputFile& out) {
  write_literals(out,
                 "(18X,'WTEMP(C)',' ALGAE_INppm','  ALGAE_Oppm','  ORGN_INppm',' ORGN_OUTppm',"
                 "'   NH4_INppm','  NH4_OUTppm','   NO2_INppm','  NO2_OUTppm','   NO3_INppm',"
                 "'  NO3_OUTppm','  ORGP_INppm',' ORGP_OUTppm','  SOLP_INppm',' SOLP_OUTppm',"
                 "'  CBOD_INppm',' CBOD_OUTppm','   SAT_OXppm',' DISOX_INppm','  DISOX_Oppm',"
                 "' H20VOLUMEm3',' TRVL_TIMEhr')");
}

void write_hourly_flow_output_header(OutputFile& out) {
  write_literals(out,
                 "(T29,'TOTAL',/,T27,'WATER YLD',/,"
                 "T3,'YEAR',T10,'DAY',T15,'HOUR',T22,'HYD',T29,'(m**3)')");
}

void write_soil_storage_output_header(OutputFile& out) {
  write_literals(out,
                 "(T20,'Soil Storage (mm)',/,T25,'Layer #',/,"
                 "T3,'Day',T9,'HRU',T19,'GIS',T34,'1',T46,'2',T58,'3',T70,'4',T82,'5',T93,'6',"
                 "T106,'7',T118,'8',T130,'9',T141,'10')");
}

void write_velocity_output_header(OutputFile& out) {
  write_literals(out, "(T17,'CH_VEL',/,T3,'Day',T7,'Year',T18,'(m/s)')");
}

void write_depth_output_header(OutputFile& out) {
  write_literals(out, "(T17,'AVE WATER',/,T3,'Day',T7,'Year',T18,'DEPTH(m)')");
}

// The second line carries the units. Its 70X matches the first line, where 'PLANT' ends at column
// 70, so the first '(mm)' stands under PRECIPD; the ratio column RTO gets blanks instead of a
// unit.
void write_monsoon_output_header(OutputFile& out) {
  write_literals(out,
                 "(2X,'Sub',2X,'Hru',2X,'Year',3X,'Mon',3X,'Day','   AREAkm2',13X,'CPNM',4X,"
                 "'      PLANT','   PRECIPD ','  PET_DAY ','      RTO',' PRECIPSUM',"
                 "'   PET_SUM ','   SOL_SW',/,"
                 "70X,'     (mm)  ','    (mm)  ',10X,'  (mm)    ','    (mm) ','     (mm)  ')");
}

// A heading is read downwards over three lines. The X counts are relative, so a change in one line
// moves the labels to its right in that line alone and breaks the stacking.
void write_management_output_header(OutputFile& out) {
  write_literals(
      out,
      "(2X,'Sub',2X,'Hru',2X,'Year',3X,'Mon',3X,'Day','   AREAkm2',3X,'crop/fert/pest',4X,"
      "'Operation',4X,'phubase',3X,'phuacc',4X,'sol_sw',4X,'bio_ms',3X,'sol_rsd',7X,'sol',7X,"
      "'sol',5X,'yield',3X,'irr amt',5X,'amt',5X,'mix eff',5X,'strsn',5X,'strsp',3X,'strstmp',"
      "5X,'strsw',5X,'strsa',2X,'irrsc',2X,'irrno',5X,'grain',3X,'biomass',5X,'tuber',3X,"
      "'residue',7X,'nit',6X,'phos',/,"
      "111X,' sumno3',2X,' sumsolp',23X,'frt-kg',17X,' sum',6X,' sum',6X,' sum',6X,' sum',6X,"
      "' sum',20X,'yld',6X,'yld',8X,'yld',6X,'yld',9X,'yld',6X,'yld',/,"
      "85X,'mm',6X,'kg/ha',5X,'kg/ha',5X,'kg/ha',5X,'kg/ha',5X,'kg/ha',5X,'mm',4X,'or dwfert',"
      "3X,'frac',6X,'fertno3',7X,'nh3',6X,'orgn',6X,'solp',6X,'orgp',19X,'kg/ha',4X,'kg/ha',6X,"
      "'kg/ha',4X,'kg/ha',7X,'kg/ha',5X,'kg/ha')");
  // A ruled line of 293 characters and an empty line close the heading.
  out.write_line(std::string(293, '_'));
  out.write_line("");
}

void write_pothole_output_header(OutputFile& out) {
  write_literals(out,
                 "(1X,'SUB',T6,'HRU',T12,'DAY',T17,'YEAR',T26,'VOL-I',T37,'SA-I',T46,'SPILLO',"
                 "T56,'POTSEP',T66,'POTEV',T75,'SOL_SW',T85,'TILE-O',T96,'VOL-F',T106,'SA-F',/,"
                 "T27,'(mm)',T37,'(ha)',T47,'(mm)',T57,'(mm)',T67,'(mm)',T77,'(mm)',T87,'(mm)',"
                 "T97,'(mm)',T107,'(ha)')");
}

// Names and units go through the same form, so the two lists must have equal length and order: 3
// leading texts, 5 in mm, 8 in kg/ha and 1 in mg/l make 17.
void write_septic_output_header(OutputFile& out) {
  constexpr std::string_view form = "(3A5,30A15)";
  write_texts(out, form,
              {"HRU", "YEAR", "DAY", "Precip", "PERC", "sol_ul", "sol_st", "sol_fc", "nh3bgn",
               "nh3end", "no3bgn", "no3end", "nitrN", "denitrN", "solpbgn", "solpend", "solpconc"});
  // The empty texts for year and day still use up their 5-character fields; without them the units
  // would slide left.
  std::vector<std::string> units{"#", "", ""};
  units.insert(units.end(), 5, "(mm)");
  units.insert(units.end(), 8, "(kg/ha)");
  units.push_back("(mg/l)");
  write_texts(out, form, units);
}

void write_carbon_model1_profile_header(OutputFile& out) {
  // One list-directed record of texts: a leading blank, then the texts with no
  // separators between them.
  out.write_line(" year;day;hru;cmass;sol_rsd;mancmass");
}

// The first three names are 5 wide and the rest 15, the HRU number included. The form has room for
// 33 texts on a line and 25 are used.
void write_carbon_model2_profile_header(OutputFile& out) {
  write_texts(out, "(3A5,30A15)",
              {"year",     "day",      "lay",      "hru",     "sol_mass", "sol_cmass", "sol_nmass",
               "sol_LS",   "sol_LM",   "sol_LSC",  "sol_LMC", "sol_HSC",  "sol_HPC",   "sol_BMC",
               "sol_LSN",  "sol_LMN",  "sol_HPN",  "sol_HSN", "sol_BMN",  "sol_no3",   "sol_fop",
               "sol_orgp", "sol_actp", "sol_stap", "sol_solp"});
}

void write_carbon_model2_daily_header(OutputFile& out) {
  std::vector<std::string> names{
      "year",     "day",       "hru",       "rsdc",        "sedc",    "percc",   "latc",
      "emitc",    "grainc",    "surfq_c",   "stoverc",     "NPPC",    "foc",     "rspc",
      "tot_mass", "tot_cmass", "tot_nmass", "tot_LSC",     "tot_LMC", "tot_HSC", "tot_HPC",
      "tot_BMC",  "Biom_C",    "rwtf",      "tot_no3_nh3", "wdntl",   "ET",      "Tillfactor"};
  // Eleven is the length of both arrays in SoilWaterProfile: the top layer and ten depth
  // intervals. All SW names come before the first WFSC name. With the 28 fixed names that makes 50
  // texts, within the 51 the form can put on one line.
  for (int layer = 1; layer <= 11; ++layer) names.push_back("SW" + std::to_string(layer));
  for (int layer = 1; layer <= 11; ++layer) names.push_back("WFSC" + std::to_string(layer));
  write_texts(out, "(A4,A4,A8,48A16)", names);
}

}  // namespace velk
