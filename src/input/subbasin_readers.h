// Readers of a subbasin file and of every file it names: the HRU files, the
// weather-generator statistics, the water-use, band, pond and wetland files.
// Each reads the file open on its unit and closes it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/state/input_sources.h"

namespace velk {

struct ModelState;

// Subbasin file on unit 101, subbasin simulation_clock.day; reads every HRU
// file and the per-subbasin files it names.
void read_subbasin_file(ModelState& s);
// Sets the areas of landscape units 1 (unflagged HRUs) and 2 (flagged ones)
// of subbasin i from its HRUs' current fractions of subbasin_area_km2 and,
// when the subbasin's HRUs are routed by units, each HRU's share of its
// unit: share x unit area is the HRU's area.
void set_landscape_unit_shares(ModelState& s, std::int32_t i, double subbasin_area_km2);
// Weather-generator statistics file on unit 114.
void read_weather_generator_file(ModelState& s);
// Frees the deviates the weather-generator files kept while they were read.
void forget_precip_correction_deviates();
// Water-use file on unit 105.
void read_water_use_file(ModelState& s);
// Elevation-band snow parameter file on unit 113.
void read_band_parameter_file(ModelState& s);
// Pond and wetland file on unit 104, and the storm-water device files it names.
void read_pond_and_urban_bmp_files(ModelState& s);

// Files of HRU current_objects.hru.
// HRU septic file on unit 172 (the file must exist).
void read_septic_file(ModelState& s);
// Tile-drainage file on unit 112.
void read_hru_drainage_file(ModelState& s);
// HRU general file on unit 108.
void read_hru_general_file(ModelState& s);
// Soil-chemistry file on unit 106.
void read_soil_chemical_file(ModelState& s);
// Management file on unit 109.
void read_management_file(ModelState& s);
// Soil file on unit 107.
void read_soil_file(ModelState& s);
// Groundwater file on unit 110.
void read_groundwater_file(ModelState& s);
// Conservation practice file on unit 111.
void read_conservation_practices_file(ModelState& s);

// Places a layer boundary of the profile of HRU current_objects.hru at
// depth_mm and returns the layer whose bottom now lies there (see the soil
// file reader). A boundary that would leave a layer of zero or negative
// thickness, or more layers than the tables hold, ends the run with an error
// naming the HRU and `where` the depth was read, or else the soil file (unit
// 107) at line 0.
std::int32_t insert_soil_layer_boundary(ModelState& s, double depth_mm,
                                        const std::optional<SourceLine>& where = std::nullopt);
// Saturated conductivity (mm/h) estimated from a layer's clay percentage.
void estimate_conductivity_from_clay(double clay_pct, double& ksat_mm_h);

}  // namespace velk
