// The kinds of atmospheric-deposition file, and the targets of one record of
// the daily file, bound once when the file is positioned so that the day loop
// reads each record without allocating.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fileio/input_file.h"
#include "model/state/subbasin_state.h"

namespace velk {

// Values of basin_parameters.atmospheric_deposition_mode.
namespace deposition_mode {
inline constexpr std::int32_t constant = 0;  // one line of four values per subbasin
inline constexpr std::int32_t monthly = 1;   // a run of monthly records per subbasin
inline constexpr std::int32_t daily = 2;     // one record a day, read by the day loop
}  // namespace deposition_mode

class DailyDepositionRead {
 public:
  // The record's year and day, then for each station 1..stations its rain NH4
  // and NO3 concentrations and dry NH4 and NO3 loads, into the subbasin
  // tables of today's values (which are never resized).
  void bind(subbasin_state& sub, std::int32_t stations) {
    items_.clear();
    items_.reserve(2 + 4 * static_cast<std::size_t>(stations > 0 ? stations : 0));
    items_.emplace_back(record_year_);
    items_.emplace_back(record_day_);
    for (std::int32_t st = 1; st <= stations; ++st) {
      items_.emplace_back(sub.rain_nh4_mg_l_today.at(st));
      items_.emplace_back(sub.rain_no3_mg_l_today.at(st));
      items_.emplace_back(sub.dry_nh4_kg_ha_today.at(st));
      items_.emplace_back(sub.dry_no3_kg_ha_today.at(st));
    }
  }
  // Whether the targets were bound for this many stations.
  bool is_bound_for(std::int32_t stations) const {
    return items_.size() == 2 + 4 * static_cast<std::size_t>(stations > 0 ? stations : 0);
  }
  std::span<const ListItem> items() const { return items_; }
  std::int32_t record_year() const { return record_year_; }
  std::int32_t record_day() const { return record_day_; }

 private:
  std::int32_t record_year_ = 0;
  std::int32_t record_day_ = 0;
  std::vector<ListItem> items_;
};

}  // namespace velk
