// Filter strips and grassed waterways.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The five particle classes of the day's sediment, t.
struct SedimentClasses {
  double sand_t = 0;
  double silt_t = 0;
  double clay_t = 0;
  double small_aggregate_t = 0;
  double large_aggregate_t = 0;
};

// Takes trapped_t from the classes in the order large aggregates, sand, small
// aggregates, silt, clay, each class giving at most what it holds; with
// round_to_single the remainder is rounded to single precision after each class.
void take_trapped_sediment_from_classes(SedimentClasses& classes, double trapped_t,
                                        bool round_to_single);

// Factor on lateral-flow and groundwater nitrate below a strip of width_m: 1 up
// to about 2.37 m, 0 from about 48.5 m.
double subsurface_nitrate_factor(double width_m);

struct VegetativeStripInputs {
  double runoff_mm = 0;  // surface runoff generated today
  double area_ha = 0;
  double concentrated_fraction = 0;
  double channelized_fraction = 0;
  double area_ratio = 0;  // field area to strip area
  double ksat_mm_h = 0;   // of soil layer 1
  double sediment_t = 0;  // the day's sediment
};
// Area-weighted trapped fractions (0 .. 1) of the strip's uniform and
// concentrated sections.
struct VegetativeStripReductions {
  bool applies = false;  // false: runoff of 1e-4 mm or less, or no field or strip area
  double runoff = 0;
  double sediment = 0;
  double organic_n = 0;
  double nitrate = 0;
  double particulate_p = 0;
  double soluble_p = 0;
};
VegetativeStripReductions vegetative_strip_reductions(const VegetativeStripInputs& in);

struct WaterwayInputs {
  double runoff_mm = 0;  // surface runoff generated today
  double area_km2 = 0;
  double concentration_time_h = 0;
  double depth_m = 0;
  double length_km = 0;
  double manning_n = 0;
  double slope = 0;
  double sediment_coef = 0;
  double full_depth_area_m2 = 0;
  double full_depth_discharge_cms = 0;
  double bottom_width_m = 0;
  double limiting_velocity_ms = 0;
  double sediment_t = 0;  // the day's sediment
};
struct WaterwayDay {
  bool applies = false;  // false: runoff of 0.001 mm or less, or no time of concentration
  double peak_runoff_cms = 0;
  double flow_depth_m = 0;
  double vegetation_trap_fraction = 0;
  double runoff_reduction_fraction = 0;
  double deposited_t = 0;         // in the channel, from what passed the vegetation
  double sediment_ratio = 0;      // leaving to entering sediment
  double sediment_out_t = 0;      // sediment leaving the waterway
  double sediment_removed_t = 0;  // taken from the particle classes
};
// Flow depth, vegetation trapping and channel deposition of one day.
WaterwayDay grassed_waterway_day(const WaterwayInputs& in);

// Reduces the HRU's runoff and loads passing its vegetative filter strip.
void apply_vegetative_filter_strip(ModelState& s, std::int32_t j);

// Reduces the HRU's lateral-flow and groundwater nitrate by its filter-strip width.
void reduce_subsurface_loads_by_filter_strip(ModelState& s, std::int32_t j);

// Traps the share of the HRU's runoff-borne loads that its filter strip holds back.
void apply_filter_strip_trapping(ModelState& s, std::int32_t j);

// Routes the HRU's runoff and sediment through its grassed waterway.
void route_runoff_through_grassed_waterway(ModelState& s, std::int32_t j);

}  // namespace velk
