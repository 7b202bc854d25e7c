#include "model/extent_check.h"

#include "fileio/file_error.h"

namespace velk {

void require_within_extent(const std::string& file, long line, std::string_view what,
                           std::int64_t value, std::int64_t limit) {
  if (value < 0) {
    throw FileLayerError(
        file, line,
        std::string(what) + ": " + std::to_string(value) + " is below 0; a count is 0 or more");
  }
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

}  // namespace velk
