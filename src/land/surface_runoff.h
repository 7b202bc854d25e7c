// Curve number of the day, surface runoff by curve number (daily) or by
// Green & Ampt infiltration (sub-daily), and soil cracks that take runoff.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

struct RetentionInputs {
  double max_retention_mm = 0;  // retention at the dry curve number
  double curve_w1 = 0;          // shape coefficients of the retention curve
  double curve_w2 = 0;
  double soil_water_mm = 0;  // profile water above wilting point
};

// Retention (mm) of the soil-moisture curve S = Smax (1 - W / (W + exp(w1 - w2 W))).
double retention_from_soil_water(const RetentionInputs& in);

// True when urban land-use slot `slot` of subbasin `sub` (5 characters) names
// HRU j's urban type (4 characters, blank-padded).
bool urban_slot_names_hru_type(const ModelState& s, std::int32_t sub, std::int32_t slot,
                               std::int32_t j);

// Curve number of a retention, never above that of 3 mm.
double curve_number_from_retention(double retention_mm);

// Daily curve-number runoff (mm) of water_mm at curve number cn.
double curve_number_runoff(double water_mm, double cn);

// Cumulative infiltration (mm) at the end of a ponded Green & Ampt step of
// dt_minutes that starts from previous_mm, by repeated substitution.
double green_ampt_cumulative_infiltration(double previous_mm, double suction_deficit_mm,
                                          double conductivity_mm_h, double dt_minutes);

// Sets the HRU's curve number of the day from its soil water or retention.
void update_daily_curve_number(ModelState& s, std::int32_t j);

// Generates the HRU's surface runoff of the day by the basin's runoff option.
void compute_surface_runoff(ModelState& s, std::int32_t j);

// Green & Ampt infiltration and runoff of the HRU's sub-daily steps.
void compute_runoff_green_ampt_subdaily(ModelState& s, std::int32_t j);

// Sizes the HRU's soil cracks of the day from the layers' dryness.
void compute_soil_crack_volume(ModelState& s, std::int32_t j);

// Lets the HRU's cracks take surface runoff (and, sub-daily, step runoff).
void reduce_runoff_by_crack_flow(ModelState& s, std::int32_t j);

}  // namespace velk
