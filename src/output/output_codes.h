// Codes of "file.cio" that decide what the output steps write and where.
#pragma once

#include <cstdint>

namespace velk {

// run_control.print_frequency.
namespace print_code {
inline constexpr std::int32_t monthly = 0;
inline constexpr std::int32_t daily = 1;
inline constexpr std::int32_t annual = 2;
inline constexpr std::int32_t subdaily_reach = 3;  // daily, with sub-daily reach rows
// Codes 1 and 3 write daily rows: the code with this bit cleared is daily.
inline constexpr std::int32_t subdaily_bit = 2;
}  // namespace print_code

// run_control.special_project_mode.
namespace project_mode {
inline constexpr std::int32_t normal = 0;
inline constexpr std::int32_t two_runs = 1;     // the second run writes the second-run files
inline constexpr std::int32_t year_column = 2;  // a trailing calendar-year column
inline constexpr std::int32_t reach_rows_every_run = 3;
}  // namespace project_mode

// run_control.calendar_dates.
namespace calendar_option {
inline constexpr std::int32_t day_of_year = 0;
inline constexpr std::int32_t month_day_year = 1;
}  // namespace calendar_option

// run_control.pesticide_output: the daily weather rows instead of the
// pesticide rows.
inline constexpr std::int32_t pesticide_weather_rows = 2;

// basin_parameters.rainfall_runoff_routing_option: sub-daily rainfall, Green
// & Ampt runoff and hourly routing.
inline constexpr std::int32_t subdaily_green_ampt_routing = 1;

// basin_parameters.carbon_model: litter, biomass and humus pools, with their
// own daily soil carbon files.
inline constexpr std::int32_t multi_pool_carbon_model = 2;

// A switch of "file.cio" that is on.
inline constexpr std::int32_t switch_on = 1;

}  // namespace velk
