// The calendar on the state: the month-start tables held in state tables and
// the month of the clock's day.
#pragma once

#include "core/calendar.h"
#include "model/table/table.h"

namespace velk {

struct ModelState;

// A month-start table held in a 1-based state table of 13 elements.
MonthStarts month_starts_of(const Table<std::int32_t, 1>& table);

// simulation_clock.month from simulation_clock.day_of_year and
// simulation_clock.month_start_days.
void set_month_from_day_of_year(ModelState& s);

}  // namespace velk
