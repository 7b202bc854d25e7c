// The day's measured temperature, solar radiation, humidity and wind of
// every HRU from the gage files.
#pragma once

namespace velk {

struct ModelState;

// Each reads the day's record of its file(s) and gives every HRU the value of
// its subbasin's gage; missing values are generated.
void read_measured_temperature(ModelState& s);
void read_measured_solar_radiation(ModelState& s);
void read_measured_relative_humidity(ModelState& s);
void read_measured_wind_speed(ModelState& s);

}  // namespace velk
