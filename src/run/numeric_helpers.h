// Small formulas shared by many processes: Manning's discharge, the S-curve
// fit, and a few general numeric checks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velk {

// Discharge (m3/s) of a cross-section of area_m2 with the hydraulic radius (m),
// Manning's n and the slope (m/m). No guard: n = 0 gives infinity, a negative
// slope NaN.
double compute_manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n,
                                 double slope);

// The coefficients of y = x / (x + exp(c1 - c2 x)) through (x1, y1) and
// (x2, y2). No guard: y of 0 or 1, or x1 = x2, give infinite or NaN values.
void fit_s_curve_coefficients(double y1, double y2, double x1, double x2, double& c1, double& c2);

// The complementary error function by a fourth-order rational approximation.
double approximate_erfc(double z);

// 1 when one of the first count values lies below its low or above its high
// bound, else 0.
std::int32_t check_values_in_bounds(std::int32_t count, std::span<const double> values,
                                    std::span<const double> lows, std::span<const double> highs);

// True when the whole text, apart from surrounding blanks, is one 32-bit
// integer with an optional sign.
bool check_text_is_integer(std::string_view text);

}  // namespace velk
