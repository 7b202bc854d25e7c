// The end of each run: the printed-year count, the run sums turned into
// yearly means, the average-annual rows and the run's closing tables.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// What the printed-year count of a run depends on.
struct PrintedYearInputs {
  std::int32_t simulation_years = 0;
  std::int32_t skip_years = 0;
  std::int32_t first_day = 0;  // day of year the first year starts on, 0 for 1 January
  std::int32_t last_day = 0;   // day of year the last year ends on, 0 for 31 December
  std::int32_t forecast_days = 0;
  std::int32_t last_year_days = 365;  // length of the last simulated year
};

// The number of printed years of a run: every printed year counts 1, except
// a first year that starts after 1 January and a last year that ends before
// 31 December, which count their simulated days over the length of the last
// simulated year. A first year that starts late counts as such even when it
// is also the last (a one-year run from day F counts (D - F + 1) / D,
// whatever its last day). The forecast days are added to a partial first
// year and taken from a partial last year.
double printed_year_count(const PrintedYearInputs& in);

// The basin summary of "output.std" ("output2.std" in the second run of the
// two-run mode).
void write_basin_final_summary(ModelState& s);

}  // namespace velk
