// The watershed lines of "output.std" (and "output2.std" in the two-run mode):
// the year header and the day, month and year lines.
#pragma once

namespace velk {

class OutputFile;
struct ModelState;

// The watershed file of the current run: "output.std" in the first run,
// "output2.std" in later runs of the two-run mode, otherwise none.
OutputFile* watershed_output_file(ModelState& s);

// The day line from the watershed values of the day.
void write_watershed_day_line(ModelState& s);
// The month line of the month just closed (simulation_clock.previous_month).
void write_watershed_month_line(ModelState& s);
// The year line of the year just closed.
void write_watershed_year_line(ModelState& s);

}  // namespace velk
