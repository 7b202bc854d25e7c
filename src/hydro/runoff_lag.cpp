/*
 * Splits store plus runoff, floored at zero, so that the released and stored parts sum to it.
 */
#include "hydro/runoff_lag.h"

#include <algorithm>

namespace velk {

LaggedRunoff lag_runoff(double store_mm, double runoff_mm, double lag_factor) {
  const double total = std::max(store_mm + runoff_mm, 0.0);
  const double released = lag_factor * total;
  return {.released_mm = released, .stored_mm = total - released};
}

}  // namespace velk
