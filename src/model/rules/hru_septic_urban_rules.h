// Values the HRU septic, urban and conservation-structure fields derive: the
// septic file's scaled items and defaults and the daily effluent depth, the
// edge-of-field and vegetative filter strip values, and the grassed waterway.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

// The items of an HRU septic file from item 2 on, as read (0 when not read).
struct SepticFileValues {
  std::int32_t start_year = 0;        // item 2
  double biozone_depth_mm = 0;        // item 7
  double biozone_thickness_mm = 0;    // item 8
  double biomass_density = 0;         // item 11
  double bod_decay_rate = 0;          // item 12
  double biomass_yield = 0;           // item 13
  double clogging_coef = 0;           // item 14
  double clogging_exp = 0;            // item 15
  double coliform_dieoff_rate = 0;    // item 16
  double tss_retention_fraction = 0;  // item 17
  double mortality_rate = 0;          // item 18
  double respiration_rate = 0;        // item 19
  double sloughing_coef = 0;          // item 20
  double sloughing_exp = 0;           // item 21
  double nitrification_rate = 0;      // item 22
  double denitrification_rate = 0;    // item 23
};

// Scales items 18 to 23, replaces a start year of 0 by calendar_year and gives
// every biozone value not above 1e-6 (after scaling) its default. For an HRU
// whose septic type is at least 1.
void complete_septic_file_values(SepticFileValues& values, std::int32_t calendar_year);

// Daily effluent depth over the drainfield, mm/day.
double septic_effluent_mm(double effluent_flow_per_capita_m3, double population,
                          double drainfield_area_m2);

// The day's effluent as water over the whole HRU (mm, single precision): the
// depth over the drain field spread over the HRU's area; 0 without area.
double septic_effluent_over_hru_mm(double effluent_mm, double drainfield_area_m2, double area_ha);

// Load factor of a depth of water over an HRU: a concentration in mg/L
// times the factor is kg/ha (about 0.01 x the depth, in single-precision steps).
double septic_load_factor(double water_mm, double area_ha);

// Edge-of-field filter strip of the given width (m): the trapped fraction of
// runoff-borne loads and the factor on runoff bacteria and sediment.
double filter_strip_trap_fraction(double width_m);
double filter_strip_bacteria_factor(double width_m);

// Vegetative filter strip values of a dated practice, bounded.
double vfs_concentrated_fraction(double read);
double vfs_area_ratio(double read);
double vfs_channelized_fraction(double read);

// Depth of a grassed waterway: 0.046875 x top width when (8 x top width - 16) x
// depth is not above 0, else as given.
double grassed_waterway_depth_m(double top_width_m, double depth_m);

// Time of concentration of the HRU with its grassed waterway, h.
double waterway_concentration_time_h(double overland_flow_time_h, double length_km,
                                     double manning_n, double hru_area_km2, double slope);

// Inputs of the grassed-waterway table.
struct WaterwayShape {
  double top_width_m = 0;
  double depth_m = 0;
  double manning_n = 0;
  double slope = 0;
  double length_km = 0;
};

// The thirteen elements of the grassed-waterway table (index 0 holds
// element 1): full-depth area, three zeros, full-depth flow, bottom width,
// depth, and velocity, celerity and travel time at full and at 0.1 depth.
std::array<double, 13> grassed_waterway_table(const WaterwayShape& waterway);

}  // namespace velk
