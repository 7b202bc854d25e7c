/*
 * Sets the clock's month from its day of year using the state's month-start table. A table without
 * 13 elements throws TableError before the month is changed.
 */
#include "model/rules/clock_rules.h"

#include <string>

#include "model/state/model_state.h"

namespace velk {

MonthStarts month_starts_of(const Table<std::int32_t, 1>& table) {
  if (table.size() != 13) {
    throw TableError("month-start table " + std::string(table.name()) +
                     " does not have 13 elements");
  }
  return MonthStarts(table.data(), 13);
}

void set_month_from_day_of_year(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  set_month_from_day_of_year(clock.day_of_year, month_starts_of(clock.month_start_days),
                             clock.month);
}

}  // namespace velk
