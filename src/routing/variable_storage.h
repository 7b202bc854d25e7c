// Variable-storage routing of one day of water through a main channel, with
// the trapezoidal section, its flood plain and the flow-depth search.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// A trapezoidal main channel with a flood plain above bankfull.
struct ChannelSection {
  double bankfull_depth_m = 0;  // D
  double bankfull_width_m = 0;  // W, top width at bankfull
  double side_slope = 0;        // z, horizontal to vertical
  double bottom_width_m = 0;    // b
  double bankfull_area_m2 = 0;  // Abf
  double manning_n = 0;
  double slope = 0;  // m/m
};

struct FlowDepth {
  double depth_m = 0;
  double area_m2 = 0;
  double perimeter_m = 0;
};

// The first 0.01 m multiple of depth (above 0, or above bankfull) whose
// Manning flow reaches q (m3/s); depth 0 for q <= 0.
// Found by galloping and bisection over the step index in O(log n) Manning
// evaluations, at most 1e8 steps; the result is that of the walk up the steps.
FlowDepth find_flow_depth(const ChannelSection& section, double q_cms);
// The same search over at most max_steps steps.
FlowDepth find_flow_depth_within(const ChannelSection& section, double q_cms,
                                 std::int64_t max_steps);
// Top width of the water surface at a depth.
double channel_top_width(const ChannelSection& section, double depth_m);

struct VariableStorageInputs {
  ChannelSection section;
  double length_km = 0;
  double bed_conductivity_mm_hr = 0;
  double inflow_m3 = 0;   // inflow taken by the reach today
  double storage_m3 = 0;  // water in the reach at the start of the day
  double pet_mm = 0;
  double evaporation_adjust = 0;
};

// What a channel flow routine leaves of a reach's day.
struct VariableStorageDay {
  double outflow_m3 = 0;
  double flow_rate_cms = 0;
  double depth_m = 0;
  double area_m2 = 0;
  double velocity_m_s = 0;
  double travel_time_h = 0;
  double transmission_loss_m3 = 0;
  double evaporation_m3 = 0;
  double storage_m3 = 0;  // water left in the reach
};

// One day: what leaves the reach and what it keeps. Storage before + inflow =
// outflow + transmission loss + evaporation + storage after.
VariableStorageDay route_variable_storage_day(const VariableStorageInputs& in);

// The main channel of reach r as the state holds it.
ChannelSection main_channel_section(const ModelState& s, std::int32_t r);

// Takes a loss of the reach from the water stored in proportion to it and the
// rest from the outflow, never more than either holds; returns what was taken.
double take_reach_loss(double loss_m3, double& storage_m3, double& outflow_m3);

// Stores a routed day of reach r in the reach-day values, the reach's storage
// and its velocity.
void store_routed_reach_day(ModelState& s, std::int32_t r, const VariableStorageDay& d);

// Routes reach current_command.inum1 for the day into the reach-day values.
void route_reach_variable_storage_daily(ModelState& s);
// The rating section of sub-daily routing: the trapezoid of the channel rating
// with its effective side slope, and above bankfull a flood plain three
// channel widths wide with the tributary channel's roughness.
struct RatingSection {
  double bottom_width_m = 0;        // b
  double bankfull_depth_m = 0;      // Dt, of the rating
  double side_slope = 0;            // ze
  double side_factor = 0;           // sqrt(ze^2 + 1)
  double bankfull_flow_cms = 0;     // Qbf
  double bankfull_area_m2 = 0;      // Abf
  double bankfull_perimeter_m = 0;  // Pbf
  double slope_factor = 0;          // sqrt(slope) / n of the channel
  double width_m = 0;               // W
  double slope = 0;
  double floodplain_manning_n = 0;
};

struct DischargeDepth {
  double area_m2 = 0;
  double depth_m = 0;
  double top_width_m = 0;
  double floodplain_width_m = 0;
};

// Depth of a discharge (m3/s) on the rating section by a secant search of at
// most ten evaluations from half the bankfull depth; all 0 for q <= 0.
DischargeDepth solve_depth_from_discharge(const RatingSection& section, double q_cms);

// Routes the day's water of reach current_command.inum1 in sub-daily steps
// over the variable-storage channel: today's and the next three days' inflow
// rates of the flow ring give the reach's outflow rates for the same four
// days; today's steps leave the reach, the rest is its forecast.
void route_reach_variable_storage_subdaily(ModelState& s);

}  // namespace velk
