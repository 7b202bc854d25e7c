// The record commands: loads from outside the simulated land put into a
// storage location, from constant, annual, monthly, daily, dated event and
// sub-daily record files.
#pragma once

namespace velk {

struct ModelState;

// Each fills location current_command.ic from record file current_command.inum1.
void load_constant_records(ModelState& s);
void load_annual_records(ModelState& s);
void load_monthly_records(ModelState& s);
void load_daily_records(ModelState& s);
void load_dated_event_records(ModelState& s);
void load_subdaily_records(ModelState& s);

}  // namespace velk
