// The subbasin rows and daily weather rows.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Writes the subbasin's daily row from its averaged sums.
void write_daily_subbasin_output(ModelState& s, std::int32_t subbasin);
// Writes the closed month's subbasin rows.
void write_subbasin_monthly_output(ModelState& s);
// Writes the closed year's subbasin rows.
void write_subbasin_annual_output(ModelState& s);

}  // namespace velk
