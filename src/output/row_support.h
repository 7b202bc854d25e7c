// Helpers shared by the row writers: the column selection of a print list,
// the printed-HRU test and the land-cover label of an HRU row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/table/table.h"

namespace velk {

class OutputFile;
class Units;
struct ModelState;
struct run_control;

// The result file on `unit`, or nullptr when the unit is not open: the
// master-file reader opens every result file before the run, and a state
// made without it (a test of one stage) has no result files.
OutputFile* result_file(Units& units, int unit);

// The column codes of a print list in list order. Entries of 0 or less and
// codes above the table's column count are skipped; at most `count` codes
// (the number of positive entries the reader counted) are taken.
struct ColumnSelection {
  std::array<int, 85> codes{};
  int count = 0;
};
ColumnSelection select_columns(const Table<std::int32_t, 1>& list, std::int32_t count,
                               int column_count);

// Whether HRU j stands among the positive entries of the printed-HRU list.
bool is_printed_hru(const run_control& run, std::int32_t j);

// The plant name of the HRU's land cover, or "NOCR" without one.
std::string_view land_cover_label(const ModelState& s, std::int32_t j);

}  // namespace velk
