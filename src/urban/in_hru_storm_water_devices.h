// In-HRU urban storm-water devices (sub-daily runs): four device kinds that
// take a share of the runoff of an urban HRU's directly connected impervious
// area at every step and release part of it.
//
// Where the water goes: kind 1 (soil cell) releases its surface excess and the
// drainage from its soil bottom as outflow; kind 2 (basin over a soil)
// releases overflow and outlet flow, and the drainage from its soil bottom
// enters the HRU's soil; kind 3 (tank) releases its overflow, and the land
// phase empties it into the top soil layer after dry spells; kind 4 (porous
// medium) releases overflow and drainage, and the water it infiltrates into
// the ground enters the HRU's soil. The device state per HRU and kind is in
// hru_urban_bmp; captured_volume holds the day's water the kind kept (its
// evaporation and its gain in storage, m3, negative when it lost storage), so
// that the day's infiltration into the HRU's soil, formed from what neither
// runoff nor the devices kept, holds the water that left the devices towards
// the soil. hru_day.urban_device_evaporation_mm sums the day's evaporation of
// the HRU's devices (mm over the HRU), water that leaves the HRU outside its
// evapotranspiration.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Soil of a device: its hydraulic values (volumetric contents).
struct DeviceSoil {
  double ksat_mm_h = 0;
  double saturated_wc = 0;
  double residual_wc = 0;
  double field_capacity = 0;
};

// Values of one step that every device kind reads.
struct DeviceStepConditions {
  double dt_minutes = 0;
  double curve_number = 0;  // the HRU's curve number of the day
  double suction_mm = 0;    // the HRU's wetting-front suction
  double pet_mm = 0;        // the day's potential evapotranspiration
  bool last_step = false;   // the day's last step
};

// Effective Green & Ampt conductivity (mm/h) of a device soil of
// saturated conductivity ksat_mm_h under the day's curve number.
double device_effective_conductivity(double ksat_mm_h, double curve_number);

// Green & Ampt moisture deficit of a device soil at water content theta.
double device_moisture_deficit(const DeviceSoil& soil, double theta);

// Relative conductivity of a device soil at relative saturation se.
double device_relative_conductivity(double se);

struct DeviceInfiltration {
  double cumulative_mm = 0;  // at the end of the step
  double rate_mm_h = 0;      // infiltration capacity
};

// Green & Ampt infiltration over one step of dt_hours from the cumulative
// infiltration before_mm, under the suction term suction_term_mm.
DeviceInfiltration device_green_ampt(double before_mm, double suction_term_mm,
                                     double conductivity_mm_h, double dt_hours);

// Flow (m3/s) through the circular outlet of diameter_m of a kind-2 basin
// under head_m of water above its crest.
double basin_outlet_flow_m3_s(double head_m, double diameter_m);

// Kind 1: depths in mm over the area draining to the device.
struct SoilCellInputs {
  double inflow_mm = 0;
  DeviceSoil soil;
  double depth_m = 0;
  double evaporation_coef = 0;
  double drain_coef = 0;
  double water_content = 0;
  double cumulative_inflow_mm = 0;
  double cumulative_infiltration_mm = 0;
  double cumulative_excess_mm = 0;
};

struct SoilCellStep {
  double water_content = 0;
  double cumulative_inflow_mm = 0;
  double cumulative_infiltration_mm = 0;
  double cumulative_excess_mm = 0;
  double infiltration_mm = 0;  // into the device soil
  double excess_mm = 0;        // runs off at once
  double drainage_mm = 0;      // from the soil bottom, leaves as outflow
  double evaporation_mm = 0;
};

// One step of a soil cell.
SoilCellStep simulate_soil_cell_step(const SoilCellInputs& in, const DeviceStepConditions& at);

// Kind 2: volumes in m3; depths of the basin soil in mm over the basin area.
struct BasinInputs {
  double inflow_m3 = 0;
  double basin_area_m2 = 0;
  double max_depth_m = 0;
  double outlet_on = 0;  // exactly 1: the basin has a raised outlet
  double outlet_height_m = 0;
  double outlet_diameter_m = 0;
  DeviceSoil soil;
  double soil_depth_m = 0;
  double evaporation_coef = 0;
  double drain_coef = 0;
  double stored_m3 = 0;
  double water_content = 0;
};

struct DeviceBasinStep {
  double stored_m3 = 0;
  double water_content = 0;
  double overflow_m3 = 0;
  double outlet_m3 = 0;
  double infiltration_mm = 0;  // from the pond into the basin soil
  double drainage_mm = 0;      // from the soil bottom into the HRU's soil
  double soil_evaporation_mm = 0;
  double open_water_evaporation_m3 = 0;
};

// One step of a basin over a soil.
DeviceBasinStep simulate_basin_step(const BasinInputs& in, const DeviceStepConditions& at);

struct TankStep {
  double stored_m3 = 0;
  double overflow_m3 = 0;
};

// One step of a tank of capacity_m3 that holds stored_m3 and receives inflow_m3.
TankStep simulate_tank_step(double inflow_m3, double capacity_m3, double stored_m3);

// Kind 4: depths in mm over the area draining to the device; the water
// content is a fraction of the medium depth.
struct MediumInputs {
  double inflow_mm = 0;
  double media_depth_mm = 0;
  double porosity = 0;
  DeviceSoil soil;  // the medium: its saturated content is the porosity
  double drain_coef = 0;
  double drain_factor = 0;
  double water_content = 0;
  double cumulative_infiltration_mm = 0;
};

struct MediumStep {
  double water_content = 0;
  double cumulative_infiltration_mm = 0;
  double overflow_mm = 0;
  double drainage_mm = 0;      // leaves as outflow
  double infiltration_mm = 0;  // into the ground, the HRU's soil
};

// One step of a porous storage medium.
MediumStep simulate_medium_step(const MediumInputs& in, const DeviceStepConditions& at);

// One step of each device kind for HRU hru of subbasin subbasin, urban slot
// slot, step time_point (2 to steps per day + 1); inflow_mm is the step's
// runoff of the connected impervious area as a depth over it (kind 3: with
// its bypass set, kind 1's outflow as a depth over the HRU).
void simulate_urban_bmp_type1_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm);
void simulate_urban_bmp_type2_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm);
void simulate_urban_bmp_type3_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm);
void simulate_urban_bmp_type4_subdaily(ModelState& s, std::int32_t subbasin, std::int32_t hru,
                                       std::int32_t time_point, std::int32_t slot,
                                       double inflow_mm);

// Routes one step's impervious water depth_mm of HRU hru (urban slot slot of
// subbasin subbasin, time point time_point) through the slot's devices: sets
// the HRU's drainage fraction and step outflow of every device kind on.
void route_urban_runoff_through_bmps_subdaily(ModelState& s, std::int32_t& subbasin,
                                              std::int32_t& hru, std::int32_t& time_point,
                                              std::int32_t& slot, double& depth_mm);

}  // namespace velk
