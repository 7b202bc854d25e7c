// Operations on the routing storage locations: the add command, the running
// totals of a location and its sub-daily water rows in "hourq.out".
#pragma once

namespace velk {

struct ModelState;

// Merges locations current_command.inum1 and inum2 into current_command.ic:
// water, temperature and bacteria flow-weighted, loads summed.
void add_hydrographs(ModelState& s);

// Adds water, sediment, organic N and P, nitrate, soluble P and the two
// pesticides of location current_command.ic to its running totals.
void accumulate_hydrograph_totals(ModelState& s);

// Appends the water of each sub-daily step of location current_command.ic
// to "hourq.out" when that output is on and the year is printed.
void write_subdaily_hydrograph_output(ModelState& s);

}  // namespace velk
