// The output steps called by the main program and the year and day loop.
#pragma once

namespace velk {

struct ModelState;

// Writes the general section of "input.std".
void write_run_options_summary(ModelState& s);
// Writes the input summary tables of "input.std".
void write_input_summary_tables(ModelState& s);
// Writes the banner, title and column headers of the periodic output files.
void write_output_file_headers(ModelState& s);
// Writes the average-annual rows and the final watershed summary of a run.
void write_run_summaries(ModelState& s);
// Writes the average-annual pesticide summary of a run.
void write_pesticide_final_summary(ModelState& s);
// Zeroes the yearly counters and sums and the monthly accumulators.
void reset_yearly_counters(ModelState& s);
// Writes the year heading of the watershed output.
void write_watershed_year_header(ModelState& s);
// Writes the day's rows of the daily outputs.
void write_daily_outputs(ModelState& s);
// Writes the day's "output.snu" rows.
void write_soil_nutrient_daily_output(ModelState& s);
// Writes the monthly rows (and the yearly ones at a year change) when the
// month has changed.
void write_monthly_outputs(ModelState& s);

}  // namespace velk
