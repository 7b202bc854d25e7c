/*
 * Computes the daily sediment and nutrient loads from the impervious part of an urban HRU and
 * mixes them into the yields the HRU already holds, weighted by the impervious fraction. One
 * method evaluates a storm regression per constituent; the other tracks solids through a build-up
 * age that runoff reduces and dry days increase. The numeric functions take plain values and leave
 * the model state alone, while the apply functions gather their inputs and write the results back.
 * Both methods end in the same sediment and nutrient blending.
 */
#include "urban/urban_runoff_loads.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr std::int32_t regression_method = 1;
constexpr std::int32_t buildup_washoff_method = 2;
constexpr std::int32_t region_count = 3;

// Storm-load coefficients b1..b5 by constituent and precipitation region.
using Coefficients = std::array<float, 5>;
// The outer index is the numeric value of UrbanConstituent and the next one is the region minus 1,
// so the order of the rows must stay in step with the enum.
constexpr std::array<std::array<Coefficients, region_count>, 3> regression_coefficients{{
    {{{1778.0f, 0.867f, 0.728f, 0.157f, 2.367f},
      {812.0f, 1.236f, 0.436f, 0.202f, 1.938f},
      {97.7f, 1.002f, 1.009f, 0.837f, 2.818f}}},
    {{{20.2f, 0.825f, 1.07f, 0.479f, 1.258f},
      {4.04f, 0.936f, 0.937f, 0.692f, 1.373f},
      {1.66f, 0.703f, 0.465f, 0.521f, 1.845f}}},
    {{{1.725f, 0.884f, 0.826f, 0.467f, 2.13f},
      {0.697f, 1.008f, 0.628f, 0.469f, 1.79f},
      {1.618f, 0.954f, 0.789f, 0.289f, 2.247f}}},
}};

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// The urban type's row, or 0 when the type lies outside the database.
std::int32_t urban_row(const ModelState& s, std::int32_t j) {
  const std::int32_t row = s.hru_state.urban_type(j);
  const Table<double, 1>& fimp = s.urban_db_record.impervious_fraction;
  return row >= fimp.lower(0) && row <= fimp.upper(0) ? row : 0;
}

// Blends the urban solids into the sediment yield: all of them go to silt;
// the other classes keep only their pervious share.
void blend_urban_sediment(hru_state& h, std::int32_t j, double solids_t, double fimp) {
  // Total and silt take the same urban amount, which keeps the classes adding up to the total.
  // With a fraction of 0.4, solids of 5 t and a yield of 10 t, 4 t of it silt, the total becomes 8
  // t, silt 4.4 t and the others 3.6 t.
  h.sediment_yield_t(j) = blend_urban_load(h.sediment_yield_t(j), solids_t, fimp);
  h.sediment_yield_silt_t(j) = blend_urban_load(h.sediment_yield_silt_t(j), solids_t, fimp);
  h.sediment_yield_sand_t(j) *= 1 - fimp;
  h.sediment_yield_clay_t(j) *= 1 - fimp;
  h.sediment_yield_small_aggregate_t(j) *= 1 - fimp;
  h.sediment_yield_large_aggregate_t(j) *= 1 - fimp;
}

void blend_urban_nutrients(hru_state& h, std::int32_t j, const UrbanWashoffLoads& l, double fimp) {
  h.NSURQ(j) = blend_urban_load(h.NSURQ(j), l.nitrate_kg_ha, fimp);
  h.ORGN(j) = blend_urban_load(h.ORGN(j), l.organic_n_kg_ha, fimp);
  h.ORGP(j) = blend_urban_load(h.ORGP(j), l.organic_p_kg_ha, fimp);
  h.SOLP(j) = blend_urban_load(h.SOLP(j), l.soluble_p_kg_ha, fimp);
}

void apply_regression_loads(ModelState& s, std::int32_t j, double fimp) {
  hru_state& h = s.hru_state;
  // Both rain and runoff must exceed 0.1 mm; otherwise the yields stay as they are, without even
  // the reduction to their pervious share.
  if (!(s.hru_day.effective_precip_mm > single(0.1f)) || !(h.SURQ_GEN(j) > single(0.1f))) return;
  const double solids_kg = compute_urban_regression_load(s, j, UrbanConstituent::suspended_solids);
  const double n_kg = compute_urban_regression_load(s, j, UrbanConstituent::total_nitrogen);
  const double p_kg = compute_urban_regression_load(s, j, UrbanConstituent::total_phosphorus);
  // An HRU without area has no storm load per ha: its urban loads stay 0.
  const double area_ha = h.area_km2(j) * 100;
  UrbanWashoffLoads loads{.solids_t = 0.001 * solids_kg};
  if (area_ha > 0) {
    // Nitrogen is split 70/30 into organic and nitrate, phosphorus 75/25 into organic and soluble.
    // For example, 10 kg of nitrogen on 20 ha gives 0.35 and 0.15 kg/ha.
    loads.organic_n_kg_ha = single(0.7f) * n_kg / area_ha;
    loads.nitrate_kg_ha = single(0.3f) * n_kg / area_ha;
    loads.organic_p_kg_ha = 0.75 * p_kg / area_ha;
    loads.soluble_p_kg_ha = 0.25 * p_kg / area_ha;
  }
  blend_urban_sediment(h, j, loads.solids_t, fimp);
  blend_urban_nutrients(h, j, loads, fimp);
}

void apply_buildup_washoff_loads(ModelState& s, std::int32_t j, std::int32_t row, double fimp) {
  hru_state& h = s.hru_state;
  const urban_db_record& db = s.urban_db_record;
  const DailyWashoff day = wash_off_urban_solids_daily({
      .buildup_days = h.urban_buildup_days(j),
      .runoff_mm = h.SURQ_GEN(j),
      .halfhour_rain_fraction = s.hru_day.max_halfhour_rain_fraction,
      .concentration_time_h = h.TimeConc(j),
      .peak_runoff_m3_s = s.hru_day.peak_runoff_rate,
      .area_km2 = h.area_km2(j),
      .area_ha = h.area_ha(j),
      .max_kg_curb_km = db.max_solids_kg_curb_km(row),
      .half_buildup_days = db.half_buildup_days(row),
      .washoff_coefficient = db.washoff_coefficient(row),
      .curb_km_per_ha = db.curb_length_density(row),
      .total_n_mg_kg = db.total_n_mg_kg(row),
      .no3_mg_kg = db.no3_mg_kg(row),
      .total_p_mg_kg = db.total_p_mg_kg(row),
  });
  // The age is stored on dry days too, since that is how the build-up grows; the yields change
  // only when something was washed.
  h.urban_buildup_days(j) = day.buildup_days;
  if (!day.washed) return;
  s.hru_day.max_halfhour_rain_fraction = day.halfhour_rain_fraction;
  blend_urban_sediment(h, j, day.loads.solids_t, fimp);
  blend_urban_nutrients(h, j, day.loads, fimp);
}

}  // namespace

double urban_regression_load_kg(const RegressionStorm& storm) {
  // Clamping keeps the table index valid: region 0 uses the first column and region 7 the third.
  const std::int32_t region = std::clamp(storm.region, 1, region_count);
  const Coefficients& b =
      regression_coefficients[static_cast<std::size_t>(storm.constituent)][region - 1];
  // The regression works in inches and square miles, and its result is divided by 2.205 to turn
  // pounds into kilograms.
  const double p_in = storm.precip_mm / single(25.4f);
  const double area_mi2 = storm.area_km2 / single(2.589f);
  const double fimp = storm.impervious_fraction;
  // A fraction of 0 makes the area factor 0, as every b3 is positive, and so the load is 0. The +
  // 1 keeps the base of the b4 power above 0.
  return double{b[0]} * std::pow(p_in, double{b[1]}) * std::pow(area_mi2 * fimp, double{b[2]}) *
         std::pow(100 * fimp + 1, double{b[3]}) * double{b[4]} / single(2.205f);
}

double compute_urban_regression_load(const ModelState& s, std::int32_t j,
                                     UrbanConstituent constituent) {
  const hru_state& h = s.hru_state;
  // A type outside the database gives row 0, which is passed on as an impervious fraction of 0 and
  // yields no load.
  const std::int32_t row = urban_row(s, j);
  return urban_regression_load_kg({
      .constituent = constituent,
      .region = s.subbasin_state.urban_load_region(h.subbasin(j)),
      .precip_mm = s.hru_day.effective_precip_mm,
      .area_km2 = h.area_km2(j),
      .impervious_fraction = row > 0 ? s.urban_db_record.impervious_fraction(row) : 0,
  });
}

// The curve saturates: with a maximum of 200 and a half time of 5 days, age 5 gives 100 and age 15
// gives 150. The denominator test avoids 0 / 0 when both times are 0.
double urban_buildup_kg_curb_km(double max_kg_curb_km, double half_buildup_days, double age_days) {
  const double denominator = half_buildup_days + age_days;
  return denominator > 0 ? max_kg_curb_km * age_days / denominator : 0;
}

// Inverts the build-up curve: with a maximum of 200 and a half time of 5 days, a remainder of 40
// gives 5 * 40 / 160 = 1.25 days. A remainder at or above the maximum has no finite age and
// returns 0, as does an empty surface.
double urban_buildup_age_days(double max_kg_curb_km, double half_buildup_days,
                              double remaining_kg_curb_km) {
  if (!(remaining_kg_curb_km > 0) || !(max_kg_curb_km > remaining_kg_curb_km)) return 0;
  return half_buildup_days * remaining_kg_curb_km / (max_kg_curb_km - remaining_kg_curb_km);
}

UrbanWashoffLoads urban_washoff_loads(double washed_kg_ha, double area_ha, double total_n_mg_kg,
                                      double no3_mg_kg, double total_p_mg_kg) {
  // The factor 1e-6 turns mg/kg into a mass ratio: 50 kg/ha of solids at 1000 mg/kg carry 0.05
  // kg/ha of nitrogen. Organic nitrogen is the total less nitrate, so the total content must not
  // be below the nitrate content. Solids are tonnes for the whole HRU, the nutrients kg per ha.
  const double total_n = 1e-6 * washed_kg_ha * total_n_mg_kg;
  const double nitrate = to_single(1e-6 * washed_kg_ha * no3_mg_kg);
  return {
      .solids_t = 0.001 * washed_kg_ha * area_ha,
      .nitrate_kg_ha = nitrate,
      .organic_n_kg_ha = total_n - nitrate,
      .organic_p_kg_ha = 7.5e-7 * washed_kg_ha * total_p_mg_kg,
      .soluble_p_kg_ha = 2.5e-7 * washed_kg_ha * total_p_mg_kg,
  };
}

DailyWashoff wash_off_urban_solids_daily(const DailyWashoffInputs& in) {
  DailyWashoff out{.buildup_days = in.buildup_days,
                   .halfhour_rain_fraction = in.halfhour_rain_fraction};
  // A day with 0.1 mm of runoff or less only ages the surface by one day and returns zero loads.
  if (!(in.runoff_mm > single(0.1f))) {
    out.buildup_days += 1;
    return out;
  }
  out.washed = true;
  const double t = in.buildup_days;
  const double buildup = urban_buildup_kg_curb_km(in.max_kg_curb_km, in.half_buildup_days, t);
  double a = in.halfhour_rain_fraction;
  // A fraction of 0 would divide by log(1) = 0 below. The tiny substitute gives a very long
  // duration, which the 24-hour limit then cuts, and it is also handed back to the caller.
  if (a == 0) a = single(1e-6f);
  out.halfhour_rain_fraction = a;
  // A half-hour fraction of 1 or more leaves no finite rise time: the whole day.
  const double duration_h =
      a < 1 ? std::min(24.0, in.concentration_time_h - single(2.3025f) / std::log(1 - a)) : 24.0;
  // An HRU without area has no runoff intensity and washes nothing off.
  const double intensity_mm_h =
      in.area_km2 > 0 ? single(3.6f) * in.peak_runoff_m3_s / in.area_km2 : 0;
  // The exponent is capped at 24, where exp(-24) leaves about 4e-11 of the build-up, so stronger
  // storms make no further difference.
  const float x = static_cast<float>(in.washoff_coefficient * intensity_mm_h * duration_h);
  double remaining = buildup * static_cast<double>(std::exp(-std::min(24.0f, x)));
  // Traces below 1e-6 are dropped, which restarts the age at exactly 0.
  if (remaining < single(1e-6f)) remaining = 0;
  out.buildup_days = urban_buildup_age_days(in.max_kg_curb_km, in.half_buildup_days, remaining);
  const double washed_kg_ha = std::max(0.0, (buildup - remaining) * in.curb_km_per_ha);
  out.loads = urban_washoff_loads(washed_kg_ha, in.area_ha, in.total_n_mg_kg, in.no3_mg_kg,
                                  in.total_p_mg_kg);
  return out;
}

// With a fraction of 0.4, a value of 2 and an urban value of 5 give 0.6 * 2 + 0.4 * 5 = 3.2.
double blend_urban_load(double value, double urban_value, double impervious_fraction) {
  return (1 - impervious_fraction) * value + impervious_fraction * urban_value;
}

// The yields present on entry are taken as the pervious part, so they must be computed beforehand,
// and a second call on the same day would blend them again. An unknown method or an urban type
// outside the database changes nothing.
void compute_urban_runoff_loads(ModelState& s, std::int32_t j) {
  const std::int32_t method = s.hru_state.urban_method(j);
  if (method != regression_method && method != buildup_washoff_method) return;
  const std::int32_t row = urban_row(s, j);
  if (row == 0) return;
  const double fimp = s.urban_db_record.impervious_fraction(row);
  if (method == regression_method) {
    apply_regression_loads(s, j, fimp);
  } else {
    apply_buildup_washoff_loads(s, j, row, fimp);
  }
}

}  // namespace velk
