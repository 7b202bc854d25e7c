// The sub-daily steps of a routing storage location: in a sub-daily run a
// location's water of the day is the water of its steps, which the routing
// reads; these helpers change a location's steps and day values together.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// True in a sub-daily run with at least one step a day.
bool has_location_steps(const ModelState& s);

// Adds the values a transfer left pending for destination number d to
// location l, by day and, in a sub-daily run, in equal shares to every step,
// and clears the pending values.
void take_pending_transfer(ModelState& s, std::int32_t d, std::int32_t l);

// Copies every routed value of location from to location to, by day and by step.
void copy_location(ModelState& s, std::int32_t from, std::int32_t to);

// The sum of a routed value over the steps of location l.
double step_sum(const ModelState& s, int column, std::int32_t l);

// Sets the day values of location l that its steps carry (water, sediment
// and the summed loads) to the sums of its steps, and moves the location's
// running totals by the same amounts when with_totals is set.
void sum_steps_into_day(ModelState& s, std::int32_t l, bool with_totals);

}  // namespace velk
