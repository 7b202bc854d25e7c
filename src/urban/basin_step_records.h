// The step records one storm-water basin's day is worked through: per step
// four water values and three sediment values, rows 0..steps (row 0 stays 0).
#pragma once

#include <cstdint>
#include <vector>

namespace velk {

struct BasinStepRecords {
  // Water, mm: what enters the device (with the rain on it), what leaves by
  // its drain or underdrain (a retention-irrigation basin: its bypass), what
  // leaves over its weir or as bypass (a retention-irrigation basin: what is
  // pumped to irrigation) and what seeps or recharges into the soil.
  std::vector<double> inflow, outflow, overflow, seepage;
  // Sediment, t, in the inflow, the outflow and the overflow.
  std::vector<double> sed_inflow, sed_outflow, sed_overflow;

  // Zero rows 0..steps; the storage is allocated once and then reused.
  void reset(std::int32_t steps) {
    const std::size_t rows = static_cast<std::size_t>(steps < 0 ? 0 : steps) + 1;
    for (std::vector<double>* v :
         {&inflow, &outflow, &overflow, &seepage, &sed_inflow, &sed_outflow, &sed_overflow}) {
      v->assign(rows, 0.0);
    }
  }
};

}  // namespace velk
