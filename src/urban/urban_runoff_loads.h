// Urban runoff loads of daily runs: the storm-load regressions, the build-up
// curve of solids on impervious surfaces and their daily wash-off, and the
// blend that gives the impervious share of the HRU's yields to urban loads.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Constituents of the storm-load regressions.
enum class UrbanConstituent { suspended_solids = 0, total_nitrogen = 1, total_phosphorus = 2 };

// Storm load of a constituent, kg, for a storm of precip_mm over area_km2 of
// which impervious_fraction is impervious, in precipitation region 1 to 3.
struct RegressionStorm {
  UrbanConstituent constituent = UrbanConstituent::suspended_solids;
  std::int32_t region = 1;
  double precip_mm = 0;
  double area_km2 = 0;
  double impervious_fraction = 0;
};
double urban_regression_load_kg(const RegressionStorm& storm);

// The regression storm load of the HRU's day, kg; changes nothing.
double compute_urban_regression_load(const ModelState& s, std::int32_t j,
                                     UrbanConstituent constituent);

// Solids built up on the impervious surfaces after age_days, kg per curb km:
// max_kg x age / (half_days + age), 0 when the denominator is not above 0.
double urban_buildup_kg_curb_km(double max_kg_curb_km, double half_buildup_days, double age_days);

// The age that gives the build-up remaining_kg: half_days x R / (max - R),
// 0 when nothing remains (or the surface cannot hold it).
double urban_buildup_age_days(double max_kg_curb_km, double half_buildup_days,
                              double remaining_kg_curb_km);

// Loads washed off the HRU: solids in t, nutrients in kg/ha.
struct UrbanWashoffLoads {
  double solids_t = 0;
  double nitrate_kg_ha = 0;
  double organic_n_kg_ha = 0;
  double organic_p_kg_ha = 0;
  double soluble_p_kg_ha = 0;
};

// Nutrients carried by washed_kg_ha of solids (mg/kg concentrations in the
// solids), and the solids in t over area_ha.
UrbanWashoffLoads urban_washoff_loads(double washed_kg_ha, double area_ha, double total_n_mg_kg,
                                      double no3_mg_kg, double total_p_mg_kg);

// One day of build-up and wash-off on the impervious surfaces.
struct DailyWashoffInputs {
  double buildup_days = 0;  // age of the solids at the start of the day
  double runoff_mm = 0;     // surface runoff generated today
  double halfhour_rain_fraction = 0;
  double concentration_time_h = 0;
  double peak_runoff_m3_s = 0;
  double area_km2 = 0;
  double area_ha = 0;
  double max_kg_curb_km = 0;
  double half_buildup_days = 0;
  double washoff_coefficient = 0;  // per mm of runoff
  double curb_km_per_ha = 0;
  double total_n_mg_kg = 0;
  double no3_mg_kg = 0;
  double total_p_mg_kg = 0;
};
struct DailyWashoff {
  bool washed = false;  // false on a dry day: only the age grew
  double buildup_days = 0;
  double halfhour_rain_fraction = 0;  // 1e-6 in place of 0 on a day of wash-off
  UrbanWashoffLoads loads{};
};
DailyWashoff wash_off_urban_solids_daily(const DailyWashoffInputs& in);

// (1 - impervious_fraction) x value + impervious_fraction x urban_value.
double blend_urban_load(double value, double urban_value, double impervious_fraction);

// Sets the urban loads of the HRU's day by regression or build-up and wash-off.
void compute_urban_runoff_loads(ModelState& s, std::int32_t j);

}  // namespace velk
