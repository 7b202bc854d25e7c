/*
 * Compares numbers read from input with bounds the caller supplies, and either returns silently or
 * throws FileLayerError carrying the file and line. The three checks share no state and differ in
 * their bounds and wording. Nothing is clamped, so a call must come before the value is used as a
 * count or index.
 */
#include "model/table/extent_check.h"

#include <algorithm>

#include "fileio/file_error.h"

namespace velk {

void require_within_extent(const std::string& file, long line, std::string_view what,
                           std::int64_t value, std::int64_t limit) {
  // Tested first, since a negative count would pass the upper-bound test below.
  if (value < 0) {
    throw FileLayerError(
        file, line,
        std::string(what) + ": " + std::to_string(value) + " is below 0; a count is 0 or more");
  }
  // The limit itself passes: with limit 5, 5 returns and 6 throws.
  if (value <= limit) return;
  throw FileLayerError(file, line,
                       std::string(what) + ": " + std::to_string(value) +
                           " is more than VELK can take (at most " + std::to_string(limit) + " " +
                           std::string(what) + ")");
}

void require_table_index(const std::string& file, long line, std::string_view what,
                         std::int64_t value, std::int64_t first, std::int64_t last) {
  // Both ends are inclusive; an empty range such as 1 to 0 rejects every value.
  if (value >= first && value <= last) return;
  throw FileLayerError(file, line,
                       std::string(what) + " " + std::to_string(value) +
                           " is outside the range the model state was sized for (" +
                           std::to_string(first) + " to " + std::to_string(last) + ")");
}

void require_database_record(const std::string& file, long line, std::string_view what,
                             std::int64_t value, std::int64_t first, std::int64_t last,
                             const std::string& database, std::string_view field) {
  if (value >= first && value <= last) return;
  const std::string prefix = field.empty() ? std::string() : std::string(field) + ": ";
  std::string holds;
  // Without this case an empty database would be described as holding "1 to 0".
  if (last < 1) {
    holds = first == 0 ? "it holds no record; 0 means none" : "it holds no record";
  } else {
    holds = "the numbers it holds: " + std::to_string(first) + " to " + std::to_string(last);
    // With first 0 and last 12 this reads "0 (none) or 1 to 12".
    if (first == 0) holds = "the numbers it holds: 0 (none) or 1 to " + std::to_string(last);
  }
  throw FileLayerError(file, line,
                       prefix + database + " holds no " + std::string(what) + " " +
                           std::to_string(value) + " (" + holds + ")");
}

}  // namespace velk
