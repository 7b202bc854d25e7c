// Range checks of values read from the input files: a value outside the range
// its process can compute ends the run with an error naming the file, the
// line and the range.
#pragma once

#include <string>
#include <string_view>

namespace velk {

// Throws FileLayerError(file, line, "WHAT VALUE is outside LOW..HIGH, MEANING")
// unless low <= value <= high (a NaN is outside every range).
void require_in_range(const std::string& file, long line, std::string_view what, double value,
                      double low, double high, std::string_view meaning);

// Throws FileLayerError(file, line, "WHAT VALUE is 0 or less; MEANING and must
// be above 0") unless value > 0.
void require_above_zero(const std::string& file, long line, std::string_view what, double value,
                        std::string_view meaning);

// Throws FileLayerError(file, line, "WHAT VALUE is below 0; MEANING and must
// be 0 or more") unless value >= 0.
void require_not_negative(const std::string& file, long line, std::string_view what, double value,
                          std::string_view meaning);

}  // namespace velk
