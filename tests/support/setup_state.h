// An allocated model state of chosen small dimensions for the set-up tests.
#pragma once

#include <memory>

#include "support/small_state.h"

namespace velk::testing {

// Exposes the few dimensions a set-up test varies and passes them to small_state, which does the
// allocation, while the others are fixed here.
struct SetupDimensions {
  int hrus = 1;
  int subbasins = 1;
  int reaches = 1;
  int reservoirs = 1;
  int command_lines = 4;
  int layers = 2;
  int steps_per_day = 0;
};

// Plantings, pesticide slots and weather stations are not named, so they keep the defaults of
// SmallDimensions. Designated initializers must follow that struct's declaration order.
inline std::unique_ptr<ModelState> setup_state(const SetupDimensions& d = {}) {
  return small_state({.hrus = d.hrus,
                      .subbasins = d.subbasins,
                      .steps_per_day = d.steps_per_day,
                      .operation_slots = 2,
                      .reaches = d.reaches,
                      .reservoirs = d.reservoirs,
                      .command_lines = d.command_lines,
                      .landscape_units = 2,
                      .layers = d.layers,
                      .years = 2,
                      .plants = 3,
                      .pesticides = 2});
}

}  // namespace velk::testing
