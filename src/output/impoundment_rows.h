// The pond, wetland and pothole rows of the HRUs.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Writes the HRU's daily pond, wetland and pothole row when it has any of them.
void write_daily_pothole_output(ModelState& s, std::int32_t j);
// Writes the closed month's pond, wetland and pothole rows.
void write_impoundment_monthly_output(ModelState& s);
// Writes the closed year's pond, wetland and pothole rows.
void write_impoundment_annual_output(ModelState& s);
// Writes the pond, wetland and pothole rows of the run sums already turned
// into annual means (`years` printed in the time field).
void write_impoundment_average_annual_output(ModelState& s, double years);

}  // namespace velk
