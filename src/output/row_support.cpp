/*
 * Answers what a row writer has to know before it prints: whether its file is open, which columns
 * a print list selects, whether an HRU is listed and what its plant is called.
 */
#include "output/row_support.h"

#include "model/state/model_state.h"

namespace velk {

OutputFile* result_file(Units& units, int unit) {
  return units.is_open(unit) ? &units.output(unit) : nullptr;
}

ColumnSelection select_columns(const Table<std::int32_t, 1>& list, std::int32_t count,
                               int column_count) {
  ColumnSelection selection;
  // Codes are stored from index 1, so the 85 slots of the array hold at most 84 of them.
  const int capacity = static_cast<int>(selection.codes.size()) - 1;
  for (std::int64_t k = list.lower(); k <= list.upper(); ++k) {
    if (selection.count >= count || selection.count >= capacity) break;
    const std::int32_t code = list(k);
    if (code < 1 || code > column_count) continue;
    selection.codes[static_cast<std::size_t>(++selection.count)] = code;
  }
  return selection;
}

bool is_printed_hru(const run_control& run, std::int32_t j) {
  const Table<std::int32_t, 1>& list = run.printed_hrus;
  // The list of every HRU holds HRU j at entry j.
  if (j >= list.lower() && j <= list.upper() && list(j) == j) return true;
  // Positive entries alone are counted: in the list 0, 7, 9 with a printed count of 2, both 7 and
  // 9 are compared.
  std::int32_t seen = 0;
  for (std::int64_t k = list.lower(); k <= list.upper() && seen < run.printed_hru_count; ++k) {
    if (list(k) <= 0) continue;
    if (list(k) == j) return true;
    ++seen;
  }
  return false;
}

std::string_view land_cover_label(const ModelState& s, std::int32_t j) {
  const std::int32_t cover = s.hru_state.land_cover(j);
  if (cover <= 0) return "NOCR";
  return s.plant_db_record.CPNM.at(cover).view();
}

}  // namespace velk
