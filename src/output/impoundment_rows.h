// The pond, wetland and pothole rows of the HRUs ("output.wtr").
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// The 40 values of one impoundment row in printed column order, from index
// 1; index 0 is unused.
using impoundment_row = std::array<double, 41>;

// Whether HRU j has a pothole, or a pond or wetland of at least a hundredth
// of its area: only those HRUs get impoundment rows.
bool has_impoundment_rows(const ModelState& s, std::int32_t j);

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
