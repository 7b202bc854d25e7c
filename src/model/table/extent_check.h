// Checks that the input readers make where they could meet more entities of a
// kind than the sizing pass counted: the run stops with a message naming the
// file and line instead of writing past a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velk {

// Throws FileLayerError(file, line, ...) when value is below 0 or above limit,
// the number of entries the tables of that kind were created with: "WHAT:
// VALUE is more than VELK can take (at most LIMIT WHAT)". `what` names the
// entities in the plural, e.g. "management operations".
void require_within_extent(const std::string& file, long line, std::string_view what,
                           std::int64_t value, std::int64_t limit);

// Throws FileLayerError(file, line, ...) when value, a number read from the
// input that indexes a table, lies outside first..last.
void require_table_index(const std::string& file, long line, std::string_view what,
                         std::int64_t value, std::int64_t first, std::int64_t last);

// Throws FileLayerError(file, line, "DATABASE holds no WHAT VALUE (...)") when
// value, a record number of the database file `database`, lies outside
// first..last (last below 1: the database holds no record). field, when
// given, names where the value was read ("columns 20-23 (I4)") before it.
void require_database_record(const std::string& file, long line, std::string_view what,
                             std::int64_t value, std::int64_t first, std::int64_t last,
                             const std::string& database, std::string_view field = {});

}  // namespace velk
