// Values the reservoir record derives from the reservoir file: the spillway
// points with their defaults, the surface-area relation through them, and the
// settling of suspended sediment.
#pragma once

namespace velk {

// Spillway points of a reservoir: volumes in m3, areas in ha.
struct SpillwayPoints {
  double principal_volume_m3 = 0;
  double emergency_volume_m3 = 0;
  double principal_area_ha = 0;
  double emergency_area_ha = 0;
};

// The spillway points from the values read (volumes in 10^4 m3), each value
// not above 0 replaced by its default, volumes converted to m3.
SpillwayPoints reservoir_spillway_points(double principal_volume_1e4_m3,
                                         double emergency_volume_1e4_m3, double principal_area_ha,
                                         double emergency_area_ha);

// Surface area (ha) = coef x volume (m3) ^ exp.
struct SurfaceAreaRelation {
  double coef = 0;
  double exp = 0;
};

// The relation through both spillway points, or with exponent 0.9 through the
// principal point when the points do not rise or the fitted exponent exceeds 0.9.
SurfaceAreaRelation reservoir_surface_area_relation(const SpillwayPoints& points);

// Median particle diameter (micrometres) of the settling values: not above 0: 10.
double reservoir_median_diameter_um(double read_um);

// Settling velocity of the median particle, m/day.
double reservoir_settling_velocity(double median_diameter_um);

// Share of the sediment excess above equilibrium left after one day, or after
// one step when sub_daily_steps is above 0 (runs that route in sub-daily steps).
double reservoir_settling_decay(double median_diameter_um, int sub_daily_steps);

}  // namespace velk
