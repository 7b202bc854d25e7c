// Design sizes and defaults of the storm-water basins, devices and the
// trapezoidal in-reach structure, for the device readers and checks.
#pragma once

namespace velk {

struct reach_trapezoid_structure;

// Water-quality runoff measure of a sedimentation-filtration basin from its
// runoff fraction, the impervious and the urban area draining to the
// subbasin's devices (ha). 0 when no urban area drains to the devices.
double sedfil_design_runoff(double runoff_fraction, double impervious_ha, double urban_ha);
// The same measure for a retention-irrigation basin.
double ri_design_runoff(double runoff_fraction, double impervious_ha, double urban_ha);
// Design volume (m3) and design surface area (m2) of a basin from its measure.
double bmp_design_volume_m3(double design_runoff);
double bmp_design_area_m2(double design_runoff);
// Diameter (mm) of a drain pipe sized from the surface it drains (m2).
double drain_diameter_from_area_mm(double area_m2);
// Number of sub-daily steps over which a retention-irrigation basin is
// pumped out: its drawdown time less the 12 dry hours, in steps.
double ri_pump_steps(double drawdown_hr, double step_minutes);

// Start month and year of a storm-water basin.
struct BasinStart {
  double month;
  double year;
};
// A month outside 0..12 becomes 0 and then 1; a year of 0 or between 0 and
// 1000 becomes the first simulated calendar year.
BasinStart basin_start(double month, double year, int calendar_year);

// Capacity (m3) of a kind-3 store whose capacity is not given: the capture
// depth over the area draining to it.
double kind3_default_capacity_m3(double capture_depth_mm, double drainage_fraction,
                                 double connected_impervious_fraction, double hru_area_ha);

// Applies the lower and upper limits of an enabled trapezoidal structure at
// location n.
void apply_trapezoid_structure_limits(reach_trapezoid_structure& t, int n, int calendar_year);

}  // namespace velk
