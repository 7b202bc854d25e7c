// Header lines of the output files, written when the files are opened, before
// any row. Each function writes the whole header of one file.
#pragma once

namespace velk {

class OutputFile;
struct run_control;

// The opening of every tabular result file: a line holding "1", the program
// banner with the run date and time, an empty line and the title as three
// lines of 80 characters.
void write_banner_block(OutputFile& out, const run_control& run);
// The title block alone: an empty line and the title's three lines.
void write_title_block(OutputFile& out, const run_control& run);

// "output.snu": the daily soil nutrients of every HRU.
void write_soil_nutrient_output_header(OutputFile& out);
// "output.snw": the daily snow of every elevation band.
void write_snow_band_output_header(OutputFile& out);
// "ebandtemp.out": the daily mean air temperature of every elevation band.
void write_band_temperature_output_header(OutputFile& out);
// "output.sed": the reach sediment rows.
void write_sediment_output_header(OutputFile& out);
// "bmp-sedfil.out" and "bmp-ri.out": the title of the configuration block of
// the storm-water basins, and an empty line.
void write_sedfil_configuration_title(OutputFile& out);
void write_ri_configuration_title(OutputFile& out);
// "output.wql": the in-stream water-quality rows.
void write_water_quality_output_header(OutputFile& out);
// "hourq.out": the sub-daily water yield of the storage locations.
void write_hourly_flow_output_header(OutputFile& out);
// "output.swr": the daily soil water of every layer.
void write_soil_storage_output_header(OutputFile& out);
// "output.vel" and "output.dep": the daily reach velocity and depth.
void write_velocity_output_header(OutputFile& out);
void write_depth_output_header(OutputFile& out);
// "monsoon_plt.out": the rain-triggered plantings and phenology resets.
void write_monsoon_output_header(OutputFile& out);
// "output.mgt": one row per executed management operation.
void write_management_output_header(OutputFile& out);
// "output.pot": the daily pothole rows.
void write_pothole_output_header(OutputFile& out);
// "septic.out": the daily septic biozone rows.
void write_septic_output_header(OutputFile& out);
// "deruz_profile.txt" of the one-pool carbon model.
void write_carbon_model1_profile_header(OutputFile& out);
// "deruz_profile.txt" and "deruz_daily.txt" of the multi-pool carbon model.
void write_carbon_model2_profile_header(OutputFile& out);
void write_carbon_model2_daily_header(OutputFile& out);

}  // namespace velk
