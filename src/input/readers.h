// Readers of the input files, called by the main program in its fixed order.
#pragma once

namespace velk {

struct ModelState;

// Reads "file.cio" into run_control.
void read_master_control_file(ModelState& s);
// Reads the basin parameter file.
void read_basin_parameters(ModelState& s);
// Reads the stream water-quality parameter file.
void read_stream_quality_parameters(ModelState& s);
// Reads the forecast weather statistics file.
void read_forecast_weather_statistics(ModelState& s);
// Reads the plant database.
void read_plant_database(ModelState& s);
// Reads the tillage database.
void read_tillage_database(ModelState& s);
// Reads the pesticide database.
void read_pesticide_database(ModelState& s);
// Reads the fertilizer database.
void read_fertilizer_database(ModelState& s);
// Reads the urban land-type database.
void read_urban_land_type_database(ModelState& s);
// Reads the septic database.
void read_septic_database(ModelState& s);
// Reads "lup.dat", the land-use update schedule.
void read_land_use_update_schedule(ModelState& s);
// Applies the land-use update due today.
void apply_land_use_update(ModelState& s);
// Reads the routing configuration and every file it names.
void read_routing_config(ModelState& s);
// Creates the save files the routing file named, once every input of the run
// is open: refuses a name that is an input, an output, "fin.fin" or another
// save file, at the routing line that named it. Then creates the result files
// kept back until now, refusing one that bears the name of an input.
void create_save_files(ModelState& s);
// Reads the atmospheric deposition file.
void read_atmospheric_deposition(ModelState& s);
// Reads the day's record of the daily deposition file into the subbasins'
// values of today; false at the end of the file (or when no deposition file is
// open). A record that cannot be read is ignored. Allocates nothing.
bool read_daily_deposition_record(ModelState& s);
// Says once, in "input.std" and on the console, that the daily deposition file
// has no record for simulation_clock.day of simulation_clock.calendar_year;
// the day loop calls it where the end of that file ends the year's days.
void report_deposition_file_exhausted(ModelState& s);
// Opens the measured weather files and reads their headers.
void open_measured_weather_files(ModelState& s);
// Opens the soil-temperature debug files and writes their headers.
void open_debug_csv_files(ModelState& s);

// Readers of the object files named by the routing configuration.
// Reads the reach file open on unit 103 for reach current_objects.reach.
void read_reach_file(ModelState& s);
// Reads the reach water-quality file open on unit 104.
void read_reach_water_quality_file(ModelState& s);
// Reads the reservoir file open on unit 105 for reservoir simulation_clock.day.
void read_reservoir_file(ModelState& s);
// Reads the lake water-quality file open on unit 106.
void read_lake_water_quality_file(ModelState& s);
// Gives the reservoir simulation_clock.day its lake water-quality defaults.
void set_lake_water_quality_defaults(ModelState& s);
// Reads the constant record file open on unit 109.
void read_point_source_constant_file(ModelState& s);
// Reads the yearly record file open on unit 108.
void read_point_source_yearly_file(ModelState& s);
// Reads the monthly record file open on unit 107.
void read_point_source_monthly_file(ModelState& s);
// Reads the landscape-unit file open on unit 113.
void read_landscape_unit_file(ModelState& s);

}  // namespace velk
