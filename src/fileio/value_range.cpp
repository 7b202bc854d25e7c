/*
 * Each check returns when its condition holds and otherwise throws a FileLayerError that states
 * the value and the rule it broke. The conditions test for the good case, so a NaN, for which
 * every comparison is false, fails all three.
 */
#include "fileio/value_range.h"

#include "fileio/file_error.h"

namespace velk {

void require_in_range(const std::string& file, long line, std::string_view what, double value,
                      double low, double high, std::string_view meaning) {
  if (value >= low && value <= high) return;
  throw FileLayerError(file, line,
                       std::string(what) + " " + value_text(value) + " is outside " +
                           value_text(low) + ".." + value_text(high) + ", " + std::string(meaning));
}

void require_above_zero(const std::string& file, long line, std::string_view what, double value,
                        std::string_view meaning) {
  // A value of exactly 0 is refused here but passes require_not_negative. Turning the test round
  // to value <= 0 would let a NaN through.
  if (value > 0) return;
  throw FileLayerError(file, line,
                       std::string(what) + " " + value_text(value) + " is 0 or less; " +
                           std::string(meaning) + " and must be above 0");
}

void require_not_negative(const std::string& file, long line, std::string_view what, double value,
                          std::string_view meaning) {
  if (value >= 0) return;
  throw FileLayerError(file, line,
                       std::string(what) + " " + value_text(value) + " is below 0; " +
                           std::string(meaning) + " and must be 0 or more");
}

}  // namespace velk
