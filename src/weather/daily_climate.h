// The day's weather of every HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Weather source codes of run_control (precip_source and the others).
namespace weather_source {
inline constexpr std::int32_t measured = 1;
inline constexpr std::int32_t generated = 2;
}  // namespace weather_source

// PET methods of basin_parameters.pet_method that the weather serves.
namespace pet_method {
inline constexpr std::int32_t penman_monteith = 1;
inline constexpr std::int32_t read_from_file = 3;
}  // namespace pet_method

// Sets the day's precipitation, temperatures, radiation, humidity, wind and
// day length of every HRU from the measured files or the weather generator,
// then applies the monthly climate-change adjustments and the elevation-band
// corrections; with PET read from a file, also the day's PET.
void run_daily_climate(ModelState& s);

// Reads the day's record of the PET file into watershed_daily.pet_from_file.
void read_daily_pet(ModelState& s);

// Reads through the records of every measured weather file the run reads as
// the days of the run will (from its first day to its last, or to the day
// the forecast weather takes over) and leaves each file where it was: a file
// without the record of its first simulated day, or one that ends before
// the last day, ends the run before any day is simulated, with the error
// the day's read would give.
void check_measured_weather_covers_run(ModelState& s);

// Adds the month's climate-change adjustments to the weather of HRU j.
void apply_climate_change(ModelState& s, std::int32_t j);

// Band temperatures and precipitation of HRU j from the lapse rates, and the
// HRU's values as their area-weighted means (subbasins with bands only).
void apply_elevation_bands(ModelState& s, std::int32_t j);

}  // namespace velk
