// Test support: the daily forcing of the real catchment in the shared data
// folder, and its conversion into measured-weather files of the program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velk::testing {

// One day of the basin-mean forcing.
struct ForcingDay {
  int year = 0;
  int month = 0;
  int day = 0;
  int day_of_year = 0;
  double day_length_s = 0;
  double precip_mm = 0;
  double solar_w_m2 = 0;  // daylight average
  double tmax_c = 0;
  double tmin_c = 0;
  double vapour_pressure_pa = 0;

  // Daily total shortwave radiation, MJ/m2.
  double solar_mj_m2() const { return solar_w_m2 * day_length_s / 1e6; }
};

struct BasinForcing {
  double latitude = 0;
  double elevation_m = 0;
  double area_m2 = 0;
  std::vector<ForcingDay> days;
};

// The folder of the real catchment: ../shared/data/realbasin beside the
// source tree. May not exist.
std::filesystem::path real_basin_dir();

// Reads a forcing file of three header values (latitude, elevation, area), a
// column-header line and one whitespace-separated row per day. Throws
// std::runtime_error naming the file and line of a row it cannot read.
BasinForcing read_basin_forcing(const std::filesystem::path& file);

// Writes into dir the measured-weather files of one gage: "pcp1.pcp"
// (precipitation), "tmp1.tmp" (maximum and minimum temperature) and
// "slr1.slr" (solar radiation), one record per day with its year and day of
// year, values rounded to the decimals of their fields.
void write_gage_files(const BasinForcing& forcing, const std::filesystem::path& dir);

// Writes into dir the weather-generator statistics file `name`, derived from
// the forcing: monthly means and standard deviations of the temperatures,
// mean monthly precipitation, the spread and skew of wet-day amounts, the
// wet-day transition probabilities and counts, an estimate of the largest
// half-hour rainfall (a fixed share of the month's largest daily amount),
// mean solar radiation, mean relative humidity from the vapour pressure, and
// a fixed wind speed (the forcing has no wind).
void write_weather_statistics(const BasinForcing& forcing, const std::filesystem::path& dir,
                              const std::string& name);

// Writes into dir the gage files and the weather statistics ("station.wgn")
// that the real catchment's input set takes from the shared forcing; false,
// with the reason in why_not, when the forcing is absent.
bool write_real_basin_weather(const std::filesystem::path& dir, std::string& why_not);

}  // namespace velk::testing
