/*
 * Works one time step of an HRU's storm-water devices: a soil cell, a ponded basin, a tank and a
 * porous medium. Pure step functions take inputs by value and return water amounts, while the
 * adapters read parameters and carried storage from the model state, call one step function and
 * write the results back. The routing function at the end runs the switched-on kinds in number
 * order, because the tank may take the soil cell's outflow. Storage, water content and cumulative
 * infiltration pass from step to step through the state, so steps must run in time order. Step
 * outflows are overwritten at each run, whereas evaporation and captured volume add up.
 */
#include "urban/in_hru_storm_water_devices.h"

#include <algorithm>
#include <cmath>

#include "core/land_phase_trace.h"
#include "core/single.h"
#include "hydro/potential_evapotranspiration.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Device kinds, in the order the chain runs them.
constexpr std::int32_t soil_cell_kind = 1;
constexpr std::int32_t basin_kind = 2;
constexpr std::int32_t tank_kind = 3;
constexpr std::int32_t medium_kind = 4;
// Bounds the loop that clears the drainage fractions, so it must equal the highest kind number
// above. The kind numbers are also the column indices into the HRU's device state.
constexpr std::int32_t device_kinds = 4;
// Exponents of the relative conductivity of the device soils.
constexpr double kr_saturation_exponent = 0.5;
// With both exponents equal, the inner power a / b in the relative conductivity is 1.
constexpr double kr_shape_exponent = 0.5;
// Highest relative saturation of the porous medium in its drainage.
constexpr double medium_max_saturation = 0.99;
// Successive Green & Ampt values closer than this end the iteration; the
// iteration converges, the cap only guards against values that are not numbers.
constexpr double green_ampt_tolerance_mm = single(0.001f);
// A comparison with a value that is not a number is false, so without this cap such an input would
// never leave the loop.
constexpr int green_ampt_max_iterations = 10000;
// Pond depth (mm) from which the basin evaporates as open water rather than from its soil.
constexpr double open_water_depth_mm = single(0.1f);
constexpr double minutes_per_day = 1440;

// Soil losses (drainage and evaporation) and the infiltration limited so that
// the device soil neither falls below its residual content nor rises above its
// saturated content; what the soil cannot hold stays out of it. A soil that
// starts below its residual content (a device that has not yet been wetted)
// only gains.
struct SoilWaterChange {
  double infiltration_mm = 0;
  double drainage_mm = 0;
  double evaporation_mm = 0;
  double water_content = 0;
};

// Example: depth 0.5 m, content 0.30, residual 0.10 and saturated 0.40 give 100 mm to lose and 50
// mm of room. Infiltration 20, drainage 120 and evaporation 30 mm ask for 150 of 120 mm, so the
// losses shrink by 0.8 to 96 and 24 and the content ends at 0.10.
SoilWaterChange change_soil_water(const DeviceSoil& soil, double depth_m, double theta,
                                  double infiltration_mm, double drainage_mm,
                                  double evaporation_mm) {
  SoilWaterChange out{infiltration_mm, drainage_mm, evaporation_mm, theta};
  const double depth_mm = depth_m > 0 ? 1000 * depth_m : 0;
  const double above_residual_mm = std::max(0.0, theta - soil.residual_wc) * depth_mm;
  const double room_mm = std::max(0.0, soil.saturated_wc - theta) * depth_mm;
  const double losses = drainage_mm + evaporation_mm;
  // Water entering in this step may also leave in it, so it counts toward what the losses can
  // take.
  const double available = above_residual_mm + infiltration_mm;
  if (losses > available) {
    const double share = available / losses;
    out.drainage_mm *= share;
    out.evaporation_mm *= share;
  }
  // Uses the losses after their reduction, since only water that really leaves makes room for
  // infiltration.
  const double taken = out.drainage_mm + out.evaporation_mm;
  // With 50 mm of room and 10 mm of losses, an infiltration of 70 mm is cut to 60 mm, which fills
  // the soil exactly. The caller must use the returned infiltration, not the one it passed in.
  if (out.infiltration_mm - taken > room_mm) out.infiltration_mm = room_mm + taken;
  // A soil without depth keeps its content. It has neither stock nor room, so whatever infiltrates
  // equals what leaves.
  if (depth_mm > 0) out.water_content = theta + (out.infiltration_mm - taken) / depth_mm;
  return out;
}

// Has no upper limit here: the relative conductivity clamps to 1 and the medium applies its own
// lower cap. A soil without a range between residual and saturated content gives 0 and so does not
// drain.
double relative_saturation(const DeviceSoil& soil, double theta) {
  const double range = soil.saturated_wc - soil.residual_wc;
  return range > 0 ? std::max(0.0, (theta - soil.residual_wc) / range) : 0;
}

double step_hours(const DeviceStepConditions& at) {
  return at.dt_minutes / 60;
}

// Spreads the day's PET evenly over its minutes: a coefficient of 0.5, 6 mm of PET and a 15-minute
// step give 0.03125 mm.
double soil_evaporation_mm(double coef, const DeviceStepConditions& at) {
  return coef * at.pet_mm * at.dt_minutes / minutes_per_day;
}

// The step's conditions of HRU hru; kinds 1 and 2 also take the day's PET.
DeviceStepConditions step_conditions(const ModelState& s, std::int32_t hru,
                                     std::int32_t time_point) {
  return {
      .dt_minutes = static_cast<double>(s.run_control.time_step_minutes),
      .curve_number = s.hru_state.DAILYCN(hru),
      .suction_mm = s.hru_state.wetting_front_suction_mm(hru),
      .pet_mm = s.hru_day.pet_mm,
      .last_step = time_point == s.model_dimensions.steps_per_day + 1,
  };
}

// The land phase's potential evapotranspiration of the HRU's day. The routine
// also sets the day's maximum plant transpiration, which the evaporation step
// has reduced by then; the devices use only the PET, so that value is kept.
double run_pet_routine(ModelState& s, std::int32_t hru) {
  const double transpiration = s.hru_day.max_plant_transpiration_mm;
  VELK_LAND_PROCESS(compute_potential_evapotranspiration, s, hru);
  s.hru_day.max_plant_transpiration_mm = transpiration;
  return s.hru_day.pet_mm;
}

double connected_impervious_fraction(const ModelState& s, std::int32_t hru) {
  return s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(hru));
}

// m3 as mm over the HRU.
double mm_over_hru(const ModelState& s, std::int32_t hru, double volume_m3) {
  // One mm over one hectare is 10 m3, so 50 m3 over 2 ha is 2.5 mm. An HRU without area gives 0
  // instead of a division by zero.
  const double area_ha = s.hru_state.area_ha(hru);
  return area_ha > 0 ? volume_m3 / (10 * area_ha) : 0;
}

}  // namespace

// Rises with the saturated conductivity and falls with the curve number: 10 mm/h at curve number
// 75 gives about 15.3 mm/h.
double device_effective_conductivity(double ksat_mm_h, double curve_number) {
  const double k = single(56.82f) * std::pow(ksat_mm_h, single(0.286f)) /
                       (1 + single(0.051f) * std::exp(single(0.062f) * curve_number)) -
                   2;
  // The subtracted 2 can push a tight soil to 0 or below; a small positive value keeps the
  // infiltration terms usable.
  return k <= 0 ? single(0.001f) : k;
}

// Falls linearly as the content rises from residual. With saturated 0.45, residual 0.05, field
// capacity 0.30 and content 0.20 it is 0.95 x 0.45 x 0.5, about 0.214.
double device_moisture_deficit(const DeviceSoil& soil, double theta) {
  const double floor = single(0.00095f) * soil.saturated_wc;
  // A soil without a field-capacity range counts as past it.
  if (!(soil.field_capacity > 0)) return floor;
  const double deficit =
      single(0.95f) * soil.saturated_wc * (1 - (theta - soil.residual_wc) / soil.field_capacity);
  // Negative once the content above residual exceeds field capacity, and then the floor applies. A
  // deficit of exactly 0 passes through, and the infiltration handles it as having no suction
  // term.
  return deficit < 0 ? floor : deficit;
}

double device_relative_conductivity(double se) {
  // Outside 0 to 1 the powers below could take a negative base and return no number.
  se = std::clamp(se, 0.0, 1.0);
  const double a = kr_saturation_exponent;
  const double b = kr_shape_exponent;
  // Example: se = 0.75 gives 1 - sqrt(0.25) = 0.5, and the result is 0.866 x 0.25, about 0.217. At
  // se = 0 it is 0, at se = 1 it is 1.
  const double inner = 1 - std::pow(1 - std::pow(se, a / b), b);
  return std::pow(se, a) * inner * inner;
}

// Returns the cumulative infiltration at the end of the step and the rate that belongs to it, not
// the step's own depth. Callers multiply the rate by the step length and limit it to the water
// present.
DeviceInfiltration device_green_ampt(double before_mm, double suction_term_mm,
                                     double conductivity_mm_h, double dt_hours) {
  const double gain = conductivity_mm_h * dt_hours;
  // Without a suction term the front advances by the conductivity alone.
  if (!(suction_term_mm > 0)) return {before_mm + gain, conductivity_mm_h};
  // The first guess leaves out earlier infiltration and suction; the iteration brings both in.
  double f = gain;
  for (int i = 0; i < green_ampt_max_iterations; ++i) {
    // Solves F = before + K t + S ln((F + S) / (before + S)) by feeding each F back in. K = 10
    // mm/h, 0.25 h, S = 50 mm and nothing before settle near F = 17.5 mm.
    const double next =
        before_mm + gain +
        suction_term_mm * std::log((f + suction_term_mm) / (before_mm + suction_term_mm));
    const bool converged = std::abs(next - f) < green_ampt_tolerance_mm;
    f = next;
    if (converged) break;
  }
  // The suction's share fades as the wetted depth grows: with F = 17.5 mm and S = 50 mm, 10 mm/h
  // becomes about 38.5 mm/h. An F of 0 has no such ratio and gives the plain conductivity.
  const double rate = f > 0 ? conductivity_mm_h * (1 + suction_term_mm / f) : conductivity_mm_h;
  return {f, rate};
}

// Picks one of three formulas by the head over the diameter: full pipe, at least half full, or
// less than half full. The two partial cases measure the smaller circle segment, the empty one
// above half and the wetted one below. Without head or diameter nothing flows.
double basin_outlet_flow_m3_s(double head_m, double diameter_m) {
  if (!(head_m > 0) || !(diameter_m > 0)) return 0;
  const double d = diameter_m;
  const double h = head_m;
  const double r = h / d;
  if (h >= d) {
    return 0.23941498893407478 * d * d *
           std::sqrt(211.28353881835938 * h /
                     (1.1000000014901161 +
                      0.020880000362992288 * std::pow(single(0.8202f) * d, -single(1.33f))));
  }
  // 1.6404 is half of 3.2808, so this is the pipe radius on the same scale as the depths
  // multiplied by 3.2808 below.
  const double rd = single(1.6404f) * d;
  if (h >= 0.5 * d) {
    // Upper half: the empty segment above the water.
    const double t = 2 * std::acos((rd - single(3.2808f) * (d - h)) / rd);
    // Full circle less the empty segment. At h = 0.75 d the angle t is 2 acos(0.5), about 2.094,
    // and it shrinks to 0 as the pipe fills.
    const double area = single(3.14159f) * rd * rd - 0.5 * rd * rd * (t - std::sin(t));
    // The factor of d is 2 pi x 1.6404, the whole circumference, from which the dry arc t x rd is
    // taken.
    const double perimeter = 10.306929187642709 * d - t * rd;
    return 0.0009435687503100124 * area *
           std::pow((area / perimeter) * (area / perimeter), single(0.33333f)) /
           (0.018 - single(0.006f) * r);
  }
  // Lower half: the wetted segment.
  const double t = 2 * std::acos((rd - single(3.2808f) * h) / rd);
  // This is twice the wetted area; the 0.5 in the next line makes up for it, and the closing
  // formula takes the doubled value.
  const double segment = rd * rd * (t - std::sin(t));
  const double radius = 0.5 * segment / (t * rd);
  // Divisor chosen by the fill ratio r: 0.15 gives 1.16 + 0.09 = 1.25, 0.25 gives 1.29 and 0.4
  // gives 1.35 - 0.08 = 1.27.
  double c = 0;
  if (r <= 0.03) {
    c = 1 + 3.3333332008785725 * r;
  } else if (r <= 0.1) {
    c = 1.0485714535628046 + 1.7142857142857142 * r;
  } else if (r <= 0.2) {
    c = 1.16 + single(0.6f) * r;
  } else if (r <= 0.3) {
    c = single(1.29f);
  } else {
    c = 1.35 - single(0.2f) * r;
  }
  return 1.3882255658181084 * segment * std::pow(radius * radius, single(0.33333f)) / c;
}

// Loses drainage and evaporation in dry steps too; infiltration and excess arise only with inflow.
// Water that the soil cannot take becomes excess at once, as no pond is kept.
SoilCellStep simulate_soil_cell_step(const SoilCellInputs& in, const DeviceStepConditions& at) {
  SoilCellStep out;
  out.cumulative_inflow_mm = in.cumulative_inflow_mm;
  out.cumulative_infiltration_mm = in.cumulative_infiltration_mm;
  out.cumulative_excess_mm = in.cumulative_excess_mm;
  const double dth = step_hours(at);
  const double theta = in.water_content;
  const double r = in.inflow_mm;
  double infiltration = 0;
  if (r > 0) {
    const double k = device_effective_conductivity(in.soil.ksat_mm_h, at.curve_number);
    const double suction = device_moisture_deficit(in.soil, theta) * at.suction_mm;
    const DeviceInfiltration ga = device_green_ampt(in.cumulative_infiltration_mm, suction, k, dth);
    // At a rate of 38 mm/h over 0.25 h, an inflow of 5 mm (20 mm/h) enters whole, while one of 12
    // mm (48 mm/h) is held to 9.5 mm.
    infiltration = r / dth < ga.rate_mm_h ? r : ga.rate_mm_h * dth;
  }
  // Drainage follows the content at the start of the step; water infiltrating now raises it only
  // from the next step on.
  const double drainage = in.drain_coef * in.soil.ksat_mm_h * dth *
                          device_relative_conductivity(relative_saturation(in.soil, theta));
  const SoilWaterChange w = change_soil_water(in.soil, in.depth_m, theta, infiltration, drainage,
                                              soil_evaporation_mm(in.evaporation_coef, at));
  out.water_content = w.water_content;
  out.infiltration_mm = w.infiltration_mm;
  out.drainage_mm = w.drainage_mm;
  out.evaporation_mm = w.evaporation_mm;
  if (r > 0) {
    const double excess_before = out.cumulative_excess_mm;
    out.cumulative_inflow_mm += r;
    // Adds the infiltration the soil accepted, not the potential one, so that the rest shows up as
    // excess below.
    out.cumulative_infiltration_mm += w.infiltration_mm;
    out.cumulative_excess_mm = out.cumulative_inflow_mm - out.cumulative_infiltration_mm;
    out.excess_mm = out.cumulative_excess_mm - excess_before;
  } else if (at.last_step) {
    // A dry last step ends the event.
    out.cumulative_inflow_mm = 0;
    // A wet last step skips this reset, and the next call then continues the same event with the
    // carried totals.
    out.cumulative_infiltration_mm = 0;
    out.cumulative_excess_mm = 0;
  }
  return out;
}

// The pond spills above its maximum depth first. Infiltration, outlet flow and evaporation are
// then estimated from the same pond depth and afterwards limited in turn to the water left.
DeviceBasinStep simulate_basin_step(const BasinInputs& in, const DeviceStepConditions& at) {
  DeviceBasinStep out;
  const double dth = step_hours(at);
  const double area = in.basin_area_m2;
  const double theta = in.water_content;
  const double volume = in.stored_m3 + in.inflow_m3;
  const double max_volume = in.max_depth_m * area;
  out.overflow_m3 = std::max(0.0, volume - max_volume);
  const double held = std::min(volume, max_volume);
  // A basin without area or water gets depth 0, which skips infiltration, the outlet and
  // open-water evaporation.
  const double depth_mm = area > 0 && held > 0 ? 1000 * held / area : 0;
  double infiltration = 0;
  if (depth_mm > 0) {
    // Each wet step starts a fresh infiltration event.
    const double k = device_effective_conductivity(in.soil.ksat_mm_h, at.curve_number);
    // The ponded depth adds to the suction head, so a deeper pond infiltrates faster.
    const double suction = device_moisture_deficit(in.soil, theta) * (at.suction_mm + depth_mm);
    const DeviceInfiltration ga = device_green_ampt(0, suction, k, dth);
    infiltration = std::min(depth_mm, ga.rate_mm_h * dth);
  }
  const double drainage = in.drain_coef * in.soil.ksat_mm_h * dth *
                          device_relative_conductivity(relative_saturation(in.soil, theta));
  double outlet = 0;
  const double crest_mm = 1000 * in.outlet_height_m;
  if (in.outlet_on == 1 && depth_mm > crest_mm) {
    const double head_m = (depth_mm - crest_mm) / 1000;
    const double q = basin_outlet_flow_m3_s(head_m, in.outlet_diameter_m);
    // The outlet can draw only the water above its crest; 60 x minutes turns the flow per second
    // into the step's volume.
    outlet = std::max(0.0, std::min(held - in.outlet_height_m * area, 60 * at.dt_minutes * q));
  }
  const bool open_water = depth_mm >= open_water_depth_mm;
  // With 200 m2, 6 mm of PET and a 60-minute step this is 200 x 0.006 / 24 = 0.05 m3.
  double evaporation = open_water ? area * at.pet_mm / 1000 * at.dt_minutes / minutes_per_day : 0;
  const double soil_evaporation = open_water ? 0 : soil_evaporation_mm(in.evaporation_coef, at);
  const SoilWaterChange w =
      change_soil_water(in.soil, in.soil_depth_m, theta, infiltration, drainage, soil_evaporation);
  // The pond gives its water to the soil first, then to the outlet and the air,
  // each at most what is left.
  const double left = std::max(0.0, held - area * w.infiltration_mm / 1000);
  outlet = std::min(outlet, left);
  evaporation = std::min(evaporation, left - outlet);
  out.stored_m3 = std::max(0.0, left - outlet - evaporation);
  out.outlet_m3 = outlet;
  out.open_water_evaporation_m3 = evaporation;
  out.water_content = w.water_content;
  out.infiltration_mm = w.infiltration_mm;
  out.drainage_mm = w.drainage_mm;
  out.soil_evaporation_mm = w.evaporation_mm;
  return out;
}

// Water leaves the tank here only by spilling: capacity 10, stored 8 and inflow 5 m3 give 10
// stored and 3 spilled.
TankStep simulate_tank_step(double inflow_m3, double capacity_m3, double stored_m3) {
  const double volume = stored_m3 + inflow_m3;
  if (volume > capacity_m3) return {capacity_m3, volume - capacity_m3};
  return {volume, 0};
}

// The inflow enters the pores first and only what exceeds the porosity overflows. Infiltration
// here is water leaving the medium, so it lowers the content together with drainage.
MediumStep simulate_medium_step(const MediumInputs& in, const DeviceStepConditions& at) {
  MediumStep out;
  const double depth = in.media_depth_mm;
  const double phi = in.porosity;
  const double residual = in.soil.residual_wc;
  out.water_content = in.water_content;
  // The last step clears the total whether or not water came in, unlike the soil cell, which
  // clears only after a dry one.
  out.cumulative_infiltration_mm = at.last_step ? 0 : in.cumulative_infiltration_mm;
  // A medium without depth holds nothing: its inflow overflows.
  if (!(depth > 0)) {
    out.overflow_mm = std::max(0.0, in.inflow_mm);
    return out;
  }
  const double dth = step_hours(at);
  double theta = in.water_content + in.inflow_mm / depth;
  const double water = theta * depth;
  const double capacity = phi * depth;
  double held = water;
  // Depth 300 mm, porosity 0.4, content 0.3 and 45 mm of inflow make 135 mm against a capacity of
  // 120, so 15 mm overflows.
  if (water > capacity) {
    out.overflow_mm = water - capacity;
    theta = phi;
    held = capacity;
  }
  DeviceSoil medium = in.soil;
  // The adapter leaves the saturated content unset; the porosity stands in for it before any
  // saturation or deficit is worked out.
  medium.saturated_wc = phi;
  double se = relative_saturation(medium, theta);
  double infiltration = 0;
  if (theta > residual) {
    se = std::min(se, medium_max_saturation);
    const double k = device_effective_conductivity(medium.ksat_mm_h, at.curve_number);
    const double suction = device_moisture_deficit(medium, theta) * (at.suction_mm + held);
    const DeviceInfiltration ga = device_green_ampt(in.cumulative_infiltration_mm, suction, k, dth);
    infiltration = std::min(held, ga.rate_mm_h * dth);
    if (!at.last_step)
      out.cumulative_infiltration_mm = in.cumulative_infiltration_mm + infiltration;
  }
  double drainage =
      in.drain_coef * medium.ksat_mm_h * in.drain_factor * dth * device_relative_conductivity(se);
  if (theta - (drainage + infiltration) / depth < residual) {
    // The water above the residual content is shared between the two losses.
    const double total = drainage + infiltration;
    // With 300 mm of depth, content 0.15 and residual 0.05, 30 mm can leave. Drainage 10 and
    // infiltration 30 mm give p = 0.25, hence 7.5 and 22.5 mm, ending at the residual content.
    const double p = total > 0 ? drainage / total : 0.5;
    const double above = (theta - residual) * depth;
    // A medium still below its residual content has a negative amount above it, so both losses
    // become 0 and it keeps its inflow.
    infiltration = std::max(0.0, (1 - p) * above);
    drainage = std::max(0.0, p * above);
  }
  out.water_content = std::min(phi, theta - (infiltration + drainage) / depth);
  out.drainage_mm = drainage;
  out.infiltration_mm = infiltration;
  return out;
}

void simulate_urban_bmp_type1_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t k = soil_cell_kind;
  DeviceStepConditions at = step_conditions(s, hru, time_point);
  // The conditions were filled with the PET stored before this routine ran, so the fresh value
  // must replace it.
  at.pet_mm = run_pet_routine(s, hru);
  const double depth_m = u.kind1_soil_depth_m(subbasin, slot);
  const SoilCellStep step = simulate_soil_cell_step(
      {
          .inflow_mm = inflow_mm,
          .soil = {.ksat_mm_h = u.kind1_soil_ksat_mm_hr(subbasin, slot),
                   .saturated_wc = u.kind1_soil_saturated_wc(subbasin, slot),
                   .residual_wc = u.kind1_soil_residual_wc(subbasin, slot),
                   .field_capacity = u.kind1_soil_fc(subbasin, slot)},
          .depth_m = depth_m,
          .evaporation_coef = u.kind1_et_coef(subbasin, slot),
          .drain_coef = u.kind1_drain_coef(subbasin, slot),
          .water_content = b.soil_water_content(hru, k),
          .cumulative_inflow_mm = b.cumulative_inflow_mm(hru, k),
          .cumulative_infiltration_mm = b.cumulative_infiltration_mm(hru, k),
          .cumulative_excess_mm = b.cumulative_excess_mm(hru, k),
      },
      at);
  // Depths over the drained area become depths over the HRU.
  const double share =
      u.kind1_drainage_fraction(subbasin, slot) * connected_impervious_fraction(s, hru);
  // Compares with the content still held in the state, so it must come before the write-back
  // below.
  const double stored_gain_mm =
      (step.water_content - b.soil_water_content(hru, k)) * 1000 * depth_m;
  // Drained area shares multiply: a drainage fraction of 0.5 on 0.4 connected impervious area
  // turns 10 mm leaving the cell into 2 mm over the HRU.
  b.step_outflow_mm(hru, k) = (step.drainage_mm + step.excess_mm) * share;
  s.hru_day.urban_device_evaporation_mm += share * step.evaporation_mm;
  b.captured_volume(hru, k) +=
      share * 10 * s.hru_state.area_ha(hru) * (step.evaporation_mm + stored_gain_mm);
  b.soil_water_content(hru, k) = step.water_content;
  b.cumulative_inflow_mm(hru, k) = step.cumulative_inflow_mm;
  b.cumulative_infiltration_mm(hru, k) = step.cumulative_infiltration_mm;
  b.cumulative_excess_mm(hru, k) = step.cumulative_excess_mm;
}

void simulate_urban_bmp_type2_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t k = basin_kind;
  DeviceStepConditions at = step_conditions(s, hru, time_point);
  // A 2 ha HRU with fractions 0.4 and 0.5 drains 4000 m2; an area ratio of 0.05 then gives a 200
  // m2 basin, and 10 mm of inflow is 40 m3.
  const double drained_m2 = 10000 * connected_impervious_fraction(s, hru) *
                            u.kind2_drainage_fraction(subbasin, slot) * s.hru_state.area_ha(hru);
  const double area_m2 = u.kind2_area_ratio(subbasin, slot) * drained_m2;
  const double soil_depth_m = u.kind2_soil_depth_m(subbasin, slot);
  const BasinInputs in{
      .inflow_m3 = drained_m2 * inflow_mm / 1000,
      .basin_area_m2 = area_m2,
      .max_depth_m = u.kind2_max_depth_m(subbasin, slot),
      .outlet_on = u.kind2_outlet_on(subbasin, slot),
      .outlet_height_m = u.kind2_outlet_height_m(subbasin, slot),
      .outlet_diameter_m = u.kind2_outlet_diameter_m(subbasin, slot),
      .soil = {.ksat_mm_h = u.kind2_soil_ksat_mm_hr(subbasin, slot),
               .saturated_wc = u.kind2_soil_saturated_wc(subbasin, slot),
               .residual_wc = u.kind2_soil_residual_wc(subbasin, slot),
               .field_capacity = u.kind2_soil_fc(subbasin, slot)},
      .soil_depth_m = soil_depth_m,
      .evaporation_coef = u.kind2_et_coef(subbasin, slot),
      .drain_coef = u.kind2_drain_coef(subbasin, slot),
      .stored_m3 = b.stored_volume_m3(hru, k),
      .water_content = b.soil_water_content(hru, k),
  };
  at.pet_mm = run_pet_routine(s, hru);
  const DeviceBasinStep step = simulate_basin_step(in, at);
  const double evaporation_m3 =
      step.open_water_evaporation_m3 + step.soil_evaporation_mm * area_m2 / 1000;
  // Sums the change of the pond and of the soil beneath it; the inputs hold copies of the starting
  // values.
  const double stored_gain_m3 = step.stored_m3 - in.stored_m3 +
                                (step.water_content - in.water_content) * soil_depth_m * area_m2;
  // Soil drainage is not part of this outflow, while the soil cell's adapter does count its own.
  b.step_outflow_mm(hru, k) = mm_over_hru(s, hru, step.overflow_m3 + step.outlet_m3);
  b.captured_volume(hru, k) += evaporation_m3 + stored_gain_m3;
  s.hru_day.urban_device_evaporation_mm += mm_over_hru(s, hru, evaporation_m3);
  b.stored_volume_m3(hru, k) = step.stored_m3;
  b.soil_water_content(hru, k) = step.water_content;
}

void simulate_urban_bmp_type3_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t, std::int32_t slot, double inflow_mm) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t k = tank_kind;
  const double area_ha = s.hru_state.area_ha(hru);
  // Through the bypass the inflow is kind 1's outflow as a depth over the HRU.
  const double inflow_m3 = u.kind3_bypass(subbasin, slot) != 0
                               ? 10 * area_ha * inflow_mm
                               : 10 * area_ha * u.kind3_drainage_fraction(subbasin, slot) *
                                     connected_impervious_fraction(s, hru) * inflow_mm;
  // The inflow is already a volume here, so the tank needs no area of its own.
  const TankStep step = simulate_tank_step(inflow_m3, u.kind3_capacity_m3(subbasin, slot),
                                           b.stored_volume_m3(hru, k));
  b.step_outflow_mm(hru, k) = mm_over_hru(s, hru, step.overflow_m3);
  // What does not spill stays in the tank, so this is the step's gain in storage.
  b.captured_volume(hru, k) += inflow_m3 - step.overflow_m3;
  b.stored_volume_m3(hru, k) = step.stored_m3;
}

void simulate_urban_bmp_type4_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t k = medium_kind;
  const double depth_mm = u.kind4_media_depth_mm(subbasin, slot);
  // The porosity comes from the kind's saturated content. The medium has no evaporation, so the
  // PET routine is not run for it.
  const MediumStep step = simulate_medium_step(
      {
          .inflow_mm = inflow_mm,
          .media_depth_mm = depth_mm,
          .porosity = u.kind4_saturated_wc(subbasin, slot),
          .soil = {.ksat_mm_h = u.kind4_soil_ksat_mm_hr(subbasin, slot),
                   .residual_wc = u.kind4_soil_residual_wc(subbasin, slot),
                   .field_capacity = u.kind4_soil_fc(subbasin, slot)},
          .drain_coef = u.kind4_drain_coef(subbasin, slot),
          .drain_factor = u.kind4_drain_factor(subbasin, slot),
          .water_content = b.soil_water_content(hru, k),
          .cumulative_infiltration_mm = b.cumulative_infiltration_mm(hru, k),
      },
      step_conditions(s, hru, time_point));
  const double share =
      u.kind4_drainage_fraction(subbasin, slot) * connected_impervious_fraction(s, hru);
  // Read before the new content is stored. Infiltrated and drained water has left the medium and
  // is not counted as captured.
  const double stored_gain_mm =
      depth_mm > 0 ? (step.water_content - b.soil_water_content(hru, k)) * depth_mm : 0;
  b.step_outflow_mm(hru, k) = share * (step.drainage_mm + step.overflow_mm);
  b.captured_volume(hru, k) += 10 * s.hru_state.area_ha(hru) * share * stored_gain_mm;
  b.soil_water_content(hru, k) = step.water_content;
  b.cumulative_infiltration_mm(hru, k) = step.cumulative_infiltration_mm;
}

// The arguments are read but not changed. Kinds 1, 2 and 4 get the same depth and scale it by
// their own drainage fractions, so they work side by side rather than in series.
void route_urban_runoff_through_bmps_subdaily(ModelState& s, std::int32_t& subbasin,
                                              std::int32_t& hru, std::int32_t& time_point,
                                              std::int32_t& slot, double& depth_mm) {
  hru_urban_bmp& b = s.hru_urban_bmp;
  // Only this HRU's fractions are cleared: the caller reads no other HRU's.
  for (std::int32_t k = 1; k <= device_kinds; ++k) b.drainage_fraction(hru, k) = 0;
  // The fractions are already cleared by now, so a run without sub-daily steps reports no drained
  // area. It also keeps a step length of 0 out of the divisions.
  if (s.run_control.time_step_minutes <= 0) return;
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  const std::int32_t sub = subbasin;
  const std::int32_t j = hru;
  const std::int32_t step = time_point;
  const std::int32_t at = slot;
  // A copy, so the depth stays fixed for the later devices even if the reference points into state
  // that an earlier one changes.
  const double r = depth_mm;
  if (u.kind1_on(sub, at) == 1) {
    b.drainage_fraction(j, soil_cell_kind) = u.kind1_drainage_fraction(sub, at);
    simulate_urban_bmp_type1_subdaily(s, sub, j, step, at, r);
  }
  if (u.kind2_on(sub, at) == 1) {
    b.drainage_fraction(j, basin_kind) = u.kind2_drainage_fraction(sub, at);
    simulate_urban_bmp_type2_subdaily(s, sub, j, step, at, r);
  }
  if (u.kind3_on(sub, at) == 1) {
    b.drainage_fraction(j, tank_kind) = u.kind3_drainage_fraction(sub, at);
    if (u.kind3_bypass(sub, at) != 0) {
      // With kind 1 off, its outflow column may still hold an older value, so 0 is used instead.
      const double kind1_outflow =
          u.kind1_on(sub, at) == 1 ? b.step_outflow_mm(j, soil_cell_kind) : 0;
      simulate_urban_bmp_type3_subdaily(s, sub, j, step, at, kind1_outflow);
      // This water is now in the tank or its overflow; leaving it here would count it twice. It
      // must be cleared after the outflow has been read.
      b.step_outflow_mm(j, soil_cell_kind) = 0;
    } else {
      simulate_urban_bmp_type3_subdaily(s, sub, j, step, at, r);
    }
  }
  if (u.kind4_on(sub, at) == 1) {
    b.drainage_fraction(j, medium_kind) = u.kind4_drainage_fraction(sub, at);
    simulate_urban_bmp_type4_subdaily(s, sub, j, step, at, r);
  }
}

}  // namespace velk
