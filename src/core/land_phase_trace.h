// An observer of the land phase for tests: when one is set, it is told the
// name of every process as the land-phase driver and the subbasin summation
// call it (and of the reach and reservoir commands of the routing walk), and it may stand in for a
// process, which then does not run. No observer is set in a normal run, and then a call costs one
// test.
#pragma once

#include <string_view>

namespace velk {

struct LandPhaseTrace {
  void (*record)(void* context, std::string_view process) = nullptr;
  void* context = nullptr;
  // When set and true for a process, the observer's stand-in takes its place
  // and the process itself is not called.
  bool (*replaces)(void* context, std::string_view process) = nullptr;
};

// The observer in use; record is null when there is none.
inline LandPhaseTrace land_phase_trace;

// Tells the observer, if there is one, that the named process is called;
// true when the observer stands in for it.
inline bool trace_land_phase_call(std::string_view process) {
  if (land_phase_trace.record == nullptr) return false;
  land_phase_trace.record(land_phase_trace.context, process);
  return land_phase_trace.replaces != nullptr &&
         land_phase_trace.replaces(land_phase_trace.context, process);
}

}  // namespace velk

// Calls a land-phase process and names it to the observer first, unless the
// observer stands in for it.
#define VELK_LAND_PROCESS(process, ...) \
  (::velk::trace_land_phase_call(#process) ? void() : (void)process(__VA_ARGS__))
