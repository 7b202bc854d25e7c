// The two in-reach storage structures that act on the sub-daily steps of the
// water leaving a reach: a pool behind staged outlets or a rating curve, and
// a trapezoidal basin with a permanent pool, an outlet pipe or rating curve,
// an overflow and sediment settling.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Rating-curve flow rate (m3/s) at a stage (m) by form 1..5; 0 for any other
// form, and for the logarithmic and negative-power forms at a stage of 0.
struct RatingCurve {
  std::int32_t form = 0;
  double constant = 0;     // R0
  double coef = 0;         // R1
  double square_coef = 0;  // R2
  double linear_coef = 0;  // RL
  double exponent = 0;     // Rb
};
double rating_flow_rate_cms(const RatingCurve& curve, double stage_m);

// One outlet stage of the pool structure.
struct StructureOutlet {
  bool orifice = false;  // otherwise a weir
  double height_m = 0;
  double orifice_diameter_m = 0;
  double weir_length_m = 0;
  double count = 0;
};

// Flow (m3) through the outlets in a step of step_minutes at stage h, before
// the dead-volume limit.
double staged_outlet_flow_m3(const StructureOutlet* outlets, std::int32_t outlet_count,
                             double multiplier, double stage_m, double step_minutes);

// One step of the pool structure.
struct PoolStepInputs {
  double volume_m3 = 0;   // pool at the start of the step
  double sediment_t = 0;  // pool sediment at the start of the step
  double inflow_m3 = 0;
  double inflow_sediment_t = 0;
  double release_m3 = 0;  // what the outlets or the rating would release
  double stage_m = 0;
  double precip_mm = 0;
  double pet_mm = 0;  // potential evapotranspiration of the step
  double evaporation_coef = 0;
  double conductivity_mm_hr = 0;
  double channel_slope = 0;  // > 0
  double shape_coef = 0;     // > 0
  double step_minutes = 0;
};
struct PoolStep {
  double outflow_m3 = 0;
  double sediment_out_t = 0;
  double volume_m3 = 0;
  double sediment_t = 0;
  double precip_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
};
PoolStep route_pool_step(const PoolStepInputs& in);

// The water and sediment of one step of an in-reach structure, told to an
// observer (tests) after the step: inflow + precipitation = outflow +
// evaporation + seepage + (volume after - volume before).
struct StructureStep {
  std::int32_t step = 0;
  double inflow_m3 = 0;
  double precip_m3 = 0;
  double outflow_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
  double volume_before_m3 = 0;
  double volume_after_m3 = 0;
  double inflow_sediment_t = 0;
  double sediment_out_t = 0;
  double sediment_before_t = 0;
  double sediment_after_t = 0;
};
struct StructureObserver {
  void (*step)(void* context, const StructureStep& step) = nullptr;
  void* context = nullptr;
};

// Passes every sub-daily step of location current_command.ic through the
// pool structure of reach current_command.inum1.
void simulate_reach_storage_structure(ModelState& s, const StructureObserver* observer = nullptr);

// Geometry of the trapezoidal basin from its permanent pool volume Vd, depth
// d, side slope z and length/width ratio f; valid is false when no real
// bottom width holds Vd at depth d.
struct TrapezoidGeometry {
  bool valid = false;
  double side_slope = 0;
  double ratio = 0;
  double bottom_width_m = 0;
  double bottom_length_m = 0;
  double bottom_area_m2 = 0;
  double overflow_volume_m3 = 0;
};
TrapezoidGeometry trapezoid_geometry(double pool_volume_m3, double pool_depth_m, double side_slope,
                                     double ratio, double design_max_stage_m);
double trapezoid_volume_m3(const TrapezoidGeometry& g, double stage_m);
double trapezoid_surface_area_m2(const TrapezoidGeometry& g, double stage_m);
double trapezoid_wetted_area_m2(const TrapezoidGeometry& g, double stage_m);
// The stage that holds a volume, by Newton's method from 0.1.
double trapezoid_stage_m(const TrapezoidGeometry& g, double volume_m3);

// Default permanent pool volume (m3) of a basin draining an area (km2) with
// an urban area (km2).
double default_trapezoid_pool_volume_m3(double drainage_area_km2, double urban_area_km2);
// Overflow stage (m above the permanent pool) that the fixed design storm
// reaches in a basin of pool volume Vd and length/width ratio f with side
// slope z and the given pipe, on a drainage area with curve number cn2.
struct DesignStormInputs {
  double pool_volume_m3 = 0;
  double ratio = 0;
  double side_slope = 0;
  double pipe_diameter_m = 0;
  double pipe_length_m = 0;
  double pipe_roughness = 0;
  double entrance_loss_coef = 0;
  double cn2 = 0;
  double drainage_area_km2 = 0;
};
double design_storm_max_stage_m(const DesignStormInputs& in);

// Sets the overflow stage of the trapezoidal basin of reach current_command.inum1.
void size_reach_trapezoid_storage_structure(ModelState& s);

// One step of the trapezoidal basin.
struct BasinStepInputs {
  double volume_m3 = 0;
  double sediment_t = 0;
  double inflow_m3 = 0;
  double inflow_sediment_t = 0;
  double pool_volume_m3 = 0;  // Vd
  double pool_depth_m = 0;    // d
  bool rating = false;        // otherwise the outlet pipe
  RatingCurve curve;
  double pipe_diameter_m = 0;
  double pipe_length_m = 0;
  double pipe_roughness = 0;
  double entrance_loss_coef = 0;
  double conductivity_mm_hr = 0;
  double evaporation_coef = 0;
  double particle_size = 0;
  double settling_coef = 0;
  double min_sediment_mg_l = 0;
  double still_settling_factor = 1;  // g0
  double water_temp_c = 0;
  double precip_mm = 0;
  double pet_mm = 0;  // of the step
  double step_minutes = 0;
};
struct BasinStep {
  double outflow_m3 = 0;  // overflow and outlet
  double sediment_out_t = 0;
  double volume_m3 = 0;
  double sediment_t = 0;
  double overflow_m3 = 0;
  double precip_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
};
BasinStep route_basin_step(const TrapezoidGeometry& g, const BasinStepInputs& in);

// Passes every sub-daily step of location current_command.ic through the
// trapezoidal basin of reach current_command.inum1.
void simulate_reach_trapezoid_storage_structure(ModelState& s,
                                                const StructureObserver* observer = nullptr);

}  // namespace velk
