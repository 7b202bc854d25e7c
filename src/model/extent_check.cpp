/*
 * Range checks for numbers taken from input files: each function returns silently when the value
 * fits and otherwise throws a FileLayerError that carries the file, the line and the bound that
 * was broken. They share no state and differ in their bounds and in the wording of the message.
 */
#include "model/extent_check.h"

#include <algorithm>

#include "fileio/file_error.h"

namespace velk {

void require_within_extent(const std::string& file, long line, std::string_view what,
                           std::int64_t value, std::int64_t limit) {
  if (value < 0) {
    throw FileLayerError(
        file, line,
        std::string(what) + ": " + std::to_string(value) + " is below 0; a count is 0 or more");
  }
  // The limit itself still fits: with a limit of 10, 10 passes and 11 is refused.
  if (value <= limit) return;
  throw FileLayerError(file, line,
                       std::string(what) + ": " + std::to_string(value) +
                           " is more than the model state was sized for (" + std::to_string(limit) +
                           ")");
}

void require_table_index(const std::string& file, long line, std::string_view what,
                         std::int64_t value, std::int64_t first, std::int64_t last) {
  if (value >= first && value <= last) return;
  throw FileLayerError(file, line,
                       std::string(what) + " " + std::to_string(value) +
                           " is outside the range the model state was sized for (" +
                           std::to_string(first) + " to " + std::to_string(last) + ")");
}

void require_database_record(const std::string& file, long line, std::string_view what,
                             std::int64_t value, std::int64_t first, std::int64_t last,
                             const std::string& database) {
  if (value >= first && value <= last) return;
  // Later cases override earlier ones: first 0 and last 5 give "0 (none) or 1 to 5", 0 and 0 give
  // "0 (none) only", 1 and 0 give "none".
  std::string range = std::to_string(first) + " to " + std::to_string(last);
  if (first == 0) range = "0 (none) or 1 to " + std::to_string(last);
  if (last < std::max<std::int64_t>(first, 1)) range = first == 0 ? "0 (none) only" : "none";
  throw FileLayerError(file, line,
                       database + " holds no " + std::string(what) + " " + std::to_string(value) +
                           " (the numbers it holds: " + range + ")");
}

}  // namespace velk
