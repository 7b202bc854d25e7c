// The one table of unit numbers. Every file connection of the program is
// opened, read, written, rewound and closed through the number given here.
//
// Numbering:
// - Files that exist once (the outputs, the solar, humidity, wind, PET and
//   deposition files, the land-use update file, the debug files) have fixed
//   numbers below 9,900,000, each its own (checked below).
// - The readers of the input chain open their file, read it and close it
//   before another reader opens the same unit, so they share a few numbers
//   (101 to 114 and a handful more); none of them is held for the run.
// - Numbered files (weather gage file k, record file n, save file n,
//   reservoir n's outflow file) take unit base + n, each kind with a base of
//   its own, a multiple of 10,000,000. A number read from a six-column field
//   lies in -99,999 .. 999,999, so two kinds never meet and no numbered unit
//   meets a fixed one.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velk {

// The range of every file number a numbered unit is given.
inline constexpr std::int32_t min_file_number = -99'999;
inline constexpr std::int32_t max_file_number = 999'999;
// Distance between the bases of two kinds of numbered files.
inline constexpr std::int32_t numbered_unit_spacing = 10'000'000;

enum class NumberedFile : std::int32_t {
  precipitation = 1,
  temperature,
  subdaily_record,
  daily_record,
  dated_record,
  save,
  concentration_save,
  reservoir_daily_outflow,
};
inline constexpr std::int32_t numbered_file_kinds = 8;

// The unit of file n (min_file_number .. max_file_number) of a kind.
constexpr int numbered_file_unit(NumberedFile kind, std::int32_t n) {
  return static_cast<std::int32_t>(kind) * numbered_unit_spacing + n;
}

// Measured weather: precipitation and temperature gage file k, and the files
// of one gage set each.
constexpr int precip_file_unit(std::int32_t k) {
  return numbered_file_unit(NumberedFile::precipitation, k);
}
constexpr int temp_file_unit(std::int32_t k) {
  return numbered_file_unit(NumberedFile::temperature, k);
}
inline constexpr int solar_file_unit = 137;
inline constexpr int humidity_file_unit = 138;
inline constexpr int wind_file_unit = 139;
inline constexpr int pet_file_unit = 140;

// Inlet record files read day by day (sub-daily, daily, dated event records).
enum class RecordFile { subdaily, daily, dated };
constexpr int record_file_unit(RecordFile kind, std::int32_t n) {
  switch (kind) {
    case RecordFile::subdaily:
      return numbered_file_unit(NumberedFile::subdaily_record, n);
    case RecordFile::daily:
      return numbered_file_unit(NumberedFile::daily_record, n);
    case RecordFile::dated:
      break;
  }
  return numbered_file_unit(NumberedFile::dated_record, n);
}

// Save files and concentration save files of the save commands.
constexpr int save_file_unit(std::int32_t n) {
  return numbered_file_unit(NumberedFile::save, n);
}
constexpr int concentration_file_unit(std::int32_t n) {
  return numbered_file_unit(NumberedFile::concentration_save, n);
}

// The measured daily outflow of reservoir n (outflow method 3).
constexpr int reservoir_daily_outflow_unit(std::int32_t n) {
  return numbered_file_unit(NumberedFile::reservoir_daily_outflow, n);
}

// The daily deposition records (deposition mode 2).
inline constexpr int deposition_file_unit = 127;
// Land-use update files, read on the days the schedule names.
inline constexpr int land_use_update_unit = 9123;

// Outputs opened before the run and written through it.
inline constexpr int input_summary_unit = 24;              // "input.std", the readers' messages
inline constexpr int watershed_output_unit = 26;           // "output.std"
inline constexpr int hru_output_unit = 28;                 // "output.hru"
inline constexpr int hru_binary_output_unit = 33333;       // "outputb.hru"
inline constexpr int pesticide_output_unit = 30;           // "output.pes"
inline constexpr int subbasin_output_unit = 31;            // "output.sub"
inline constexpr int subbasin_binary_output_unit = 66666;  // "outputb.sub"
inline constexpr int reach_output_unit = 7;                // "output.rch"
inline constexpr int reservoir_output_unit = 8;            // "output.rsv"
inline constexpr int reach_binary_output_unit = 77777;     // "outputb.rch"
inline constexpr int sediment_output_unit = 84;            // "output.sed"
inline constexpr int sedimentation_filter_output_unit = 77778;  // "bmp-sedfil.out"
inline constexpr int retention_irrigation_output_unit = 77779;  // "bmp-ri.out"
inline constexpr int water_quality_output_unit = 82;            // "output.wql"
inline constexpr int hourly_flow_output_unit = 83;              // "hourq.out"
inline constexpr int reach_data_unit = 11;                      // "rch.dat"
inline constexpr int hru_data_unit = 12;                        // "hru.dat"
inline constexpr int subbasin_data_unit = 13;                   // "sub.dat"
inline constexpr int reservoir_data_unit = 14;                  // "rsv.dat"
inline constexpr int command_output_unit = 11123;               // "hyd.out"
inline constexpr int channel_degradation_unit = 16;             // "chan.deg"
inline constexpr int quality_summary_unit = 18;                 // "velk.qst"
inline constexpr int soil_storage_output_unit = 129;            // "output.swr"
inline constexpr int velocity_output_unit = 141;                // "output.vel"
inline constexpr int depth_output_unit = 142;                   // "output.dep"
inline constexpr int monsoon_output_unit = 144;                 // "monsoon_plt.out"
inline constexpr int soil_nutrient_output_unit = 121;           // "output.snu"
inline constexpr int snow_band_output_unit = 115;               // "output.snw"
inline constexpr int band_temperature_output_unit = 116;        // "ebandtemp.out"
inline constexpr int management_output_unit = 143;              // "output.mgt"
inline constexpr int impoundment_water_output_unit = 29;        // "output.wtr"
inline constexpr int pothole_output_unit = 125;                 // "output.pot"
inline constexpr int second_watershed_output_unit = 19;         // "output2.std"
inline constexpr int second_reach_output_unit = 20;             // "output2.rch"
inline constexpr int second_hru_output_unit = 21;               // "output2.hru"
inline constexpr int second_reservoir_output_unit = 22;         // "output2.rsv"
inline constexpr int septic_output_unit = 173;                  // "septic.out"
// Opened by the output file headers when the daily weather rows are asked for.
inline constexpr int weather_day_output_unit = 1033;  // "weather_day.out"
// "deruz_profile.txt" of carbon model 1 or 2, and "deruz_daily.txt".
inline constexpr int carbon_model1_profile_unit = 100;
inline constexpr int carbon_model2_profile_unit = 98;
inline constexpr int carbon_model2_daily_unit = 1001;
// Debug files of the soil-temperature model.
inline constexpr int temperature_csv_unit = 5963852;   // "temperature.csv"
inline constexpr int intermediate_csv_unit = 5963853;  // "intermediate.csv"

// Units of the input chain, each closed by its reader.
inline constexpr int cio_unit = 101;             // "file.cio"
inline constexpr int routing_config_unit = 102;  // the routing configuration
inline constexpr int basin_file_unit = 103;      // the basin parameter file
inline constexpr int plant_unit = 104;           // the databases: 104 .. 108
inline constexpr int tillage_unit = 105;
inline constexpr int pesticide_unit = 106;
inline constexpr int fertilizer_unit = 107;
inline constexpr int urban_unit = 108;
inline constexpr int forecast_unit = 109;  // forecast weather statistics
inline constexpr int stream_quality_unit = 101;
inline constexpr int land_use_schedule_unit = 122;  // "lup.dat"
inline constexpr int septic_db_unit = 171;
// Object files of the routing commands and the files they lead to.
inline constexpr int subbasin_unit = 101;
inline constexpr int reach_file_unit = 103;
inline constexpr int reach_water_quality_unit = 104;
inline constexpr int reservoir_file_unit = 105;
inline constexpr int monthly_outflow_unit = 101;  // a reservoir's monthly outflows
inline constexpr int lake_water_quality_unit = 106;
inline constexpr int monthly_records_unit = 107;
inline constexpr int yearly_records_unit = 108;
inline constexpr int constant_records_unit = 109;
inline constexpr int landscape_unit_file_unit = 113;
// Files named by a subbasin file and its HRU lines.
inline constexpr int pond_unit = 104;
inline constexpr int water_use_unit = 105;
inline constexpr int chemistry_unit = 106;
inline constexpr int soil_unit = 107;
inline constexpr int hru_general_unit = 108;
inline constexpr int management_file_unit = 109;
inline constexpr int groundwater_unit = 110;
inline constexpr int practice_unit = 111;
inline constexpr int drainage_unit = 112;
inline constexpr int elevation_band_unit = 113;
inline constexpr int weather_generator_unit = 114;
inline constexpr int hru_septic_unit = 172;
inline constexpr int freeze_thaw_unit = 5963851;  // "velkftin.prm"
// The first and last unit of the input chain, closed together at the end.
inline constexpr int first_input_chain_unit = 101;
inline constexpr int last_input_chain_unit = 109;

// Every unit a file may hold for the whole run, apart from the numbered ones,
// with the file it holds.
struct HeldUnit {
  int unit;
  std::string_view file;
};
// The names of the files a run writes under fixed names, and of the
// completion marker: no input may bear one of them.
inline constexpr std::string_view result_file_names[] = {
    "input.std",         "output.std",      "output.hru",    "output.sub",      "output.rch",
    "output.rsv",        "output.sed",      "output.pes",    "output.wql",      "output.swr",
    "output.snu",        "output.snw",      "ebandtemp.out", "output.vel",      "output.dep",
    "output.mgt",        "output.wtr",      "output.pot",    "hourq.out",       "hyd.out",
    "chan.deg",          "velk.qst",        "rch.dat",       "hru.dat",         "sub.dat",
    "rsv.dat",           "bmp-sedfil.out",  "bmp-ri.out",    "monsoon_plt.out", "septic.out",
    "outputb.hru",       "outputb.sub",     "outputb.rch",   "weather_day.out", "output2.std",
    "output2.hru",       "output2.rch",     "output2.rsv",   "temperature.csv", "intermediate.csv",
    "deruz_profile.txt", "deruz_daily.txt", "fin.fin",
};
inline bool is_result_file_name(std::string_view name) {
  for (std::string_view result : result_file_names) {
    if (name == result) return true;
  }
  return false;
}

inline constexpr HeldUnit held_fixed_units[] = {
    {solar_file_unit, "the solar radiation file"},
    {humidity_file_unit, "the relative humidity file"},
    {wind_file_unit, "the wind speed file"},
    {pet_file_unit, "the potential evapotranspiration file"},
    {deposition_file_unit, "the atmospheric deposition file"},
    {land_use_update_unit, "a land-use update file"},
    {input_summary_unit, "input.std"},
    {watershed_output_unit, "output.std"},
    {hru_output_unit, "output.hru"},
    {hru_binary_output_unit, "outputb.hru"},
    {pesticide_output_unit, "output.pes"},
    {subbasin_output_unit, "output.sub"},
    {subbasin_binary_output_unit, "outputb.sub"},
    {reach_output_unit, "output.rch"},
    {reservoir_output_unit, "output.rsv"},
    {reach_binary_output_unit, "outputb.rch"},
    {sediment_output_unit, "output.sed"},
    {sedimentation_filter_output_unit, "bmp-sedfil.out"},
    {retention_irrigation_output_unit, "bmp-ri.out"},
    {water_quality_output_unit, "output.wql"},
    {hourly_flow_output_unit, "hourq.out"},
    {reach_data_unit, "rch.dat"},
    {hru_data_unit, "hru.dat"},
    {subbasin_data_unit, "sub.dat"},
    {reservoir_data_unit, "rsv.dat"},
    {command_output_unit, "hyd.out"},
    {channel_degradation_unit, "chan.deg"},
    {quality_summary_unit, "velk.qst"},
    {soil_storage_output_unit, "output.swr"},
    {velocity_output_unit, "output.vel"},
    {depth_output_unit, "output.dep"},
    {monsoon_output_unit, "monsoon_plt.out"},
    {soil_nutrient_output_unit, "output.snu"},
    {weather_day_output_unit, "weather_day.out"},
    {snow_band_output_unit, "output.snw"},
    {band_temperature_output_unit, "ebandtemp.out"},
    {management_output_unit, "output.mgt"},
    {impoundment_water_output_unit, "output.wtr"},
    {pothole_output_unit, "output.pot"},
    {second_watershed_output_unit, "output2.std"},
    {second_reach_output_unit, "output2.rch"},
    {second_hru_output_unit, "output2.hru"},
    {second_reservoir_output_unit, "output2.rsv"},
    {septic_output_unit, "septic.out"},
    {carbon_model1_profile_unit, "deruz_profile.txt"},
    {carbon_model2_profile_unit, "deruz_profile.txt"},
    {carbon_model2_daily_unit, "deruz_daily.txt"},
    {temperature_csv_unit, "temperature.csv"},
    {intermediate_csv_unit, "intermediate.csv"},
};

// What a unit number stands for, for messages: "unit 20000003 (temperature
// file 3)".
std::string describe_unit(int unit);

namespace unit_numbering_checks {

constexpr bool fixed_units_are_distinct_and_below_numbered() {
  for (const HeldUnit& a : held_fixed_units) {
    if (a.unit < 1 || a.unit > numbered_unit_spacing + min_file_number - 1) return false;
    int seen = 0;
    for (const HeldUnit& b : held_fixed_units) seen += a.unit == b.unit ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(fixed_units_are_distinct_and_below_numbered());
// The input chain's units hold no file for the run.
constexpr bool input_chain_units_are_not_held() {
  constexpr int chain[] = {cio_unit,
                           routing_config_unit,
                           basin_file_unit,
                           plant_unit,
                           tillage_unit,
                           pesticide_unit,
                           fertilizer_unit,
                           urban_unit,
                           forecast_unit,
                           groundwater_unit,
                           practice_unit,
                           drainage_unit,
                           elevation_band_unit,
                           weather_generator_unit,
                           land_use_schedule_unit,
                           septic_db_unit,
                           hru_septic_unit,
                           freeze_thaw_unit};
  for (const HeldUnit& a : held_fixed_units) {
    for (const int b : chain) {
      if (a.unit == b) return false;
    }
  }
  return true;
}
static_assert(input_chain_units_are_not_held());
// The last kind's range still fits a 32-bit unit number.
static_assert(static_cast<std::int64_t>(numbered_file_kinds) * numbered_unit_spacing +
                  max_file_number <=
              std::numeric_limits<std::int32_t>::max());
static_assert(max_file_number - min_file_number < numbered_unit_spacing);

}  // namespace unit_numbering_checks

}  // namespace velk
