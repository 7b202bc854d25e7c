#include "soil/water_yield_quality.h"

#include <algorithm>
#include <cmath>

#include "core/double_memo.h"
#include "core/single.h"
#include "hydro/water_temperature.h"
#include "model/state/model_state.h"

namespace velk {

double water_yield_temperature_k(double water_temperature_c) {
  return std::max(single(0.1f), water_temperature_c) + single(273.15f);
}

namespace {

double ln_oxygen_saturation(double t) {
  return ((157570.09375 / t - 139.34410095214844) + 12437999616 / (t * t * t)) +
         (-862194892800 / (t * t * t * t) - 66423080 / (t * t));
}

// exp(x) kept by the bits of x: the saturation's logarithm repeats across the
// HRUs of a subbasin's day (one water temperature), and so do the dissolved
// oxygen's exponents.
double kept_exp(double x) {
  thread_local DoubleMemo kept;
  return kept(x, [](double v) { return std::exp(v); });
}

// The kernel, inlined into the HRU's adapter.
[[gnu::always_inline]] inline WaterYieldQuality quality_of_yield(const WaterYieldInputs& in) {
  WaterYieldQuality out;
  if (in.water_yield_mm <= single(1e-4f)) return out;
  out.applies = true;
  out.chla_ug_l = (in.no3_kg_ha + in.organic_n_kg_ha) * 100 * in.chla_coef / in.water_yield_mm;
  const double carbon =
      in.carbon_model == 2 ? in.area_ha * in.sediment_carbon_kg_ha
                           : in.organic_carbon_pct * 10 * in.enrichment_ratio * in.sediment_yield_t;
  const double volume = in.water_yield_mm * in.area_km2;
  const double added = volume > 0 ? carbon * single(2.7f) / volume : 0;
  out.cbod_mg_l = in.cbod_before_mg_l + added;
  const double ln_saturation = ln_oxygen_saturation(in.temperature_k);
  const double saturation = kept_exp(ln_saturation);
  out.do_saturation_mg_l = saturation;
  // A CBOD too small to move the logarithm leaves the exponent equal to it
  // (or a zero of the other sign), whose exp is the saturation.
  const double exponent = -single(0.1f) * out.cbod_mg_l + ln_saturation;
  out.dissolved_oxygen_mg_l =
      std::min(exponent == ln_saturation ? saturation : kept_exp(exponent), saturation);
  return out;
}

}  // namespace

double water_yield_oxygen_saturation_mg_l(double temperature_k) {
  return std::exp(ln_oxygen_saturation(temperature_k));
}

WaterYieldQuality water_yield_quality(const WaterYieldInputs& in) { return quality_of_yield(in); }

void compute_water_yield_quality(ModelState& s, std::int32_t j) {
  compute_water_temperature(s, s.current_command.inum1);
  reach_day& rd = s.reach_day;
  rd.water_temperature = water_yield_temperature_k(rd.water_temperature);

  hru_state& h = s.hru_state;
  // The HRU's values are reached without the tables' lower bounds.
  const FromOne jj{j};
  const WaterYieldQuality q = quality_of_yield({
      .water_yield_mm = h.WYLD(jj),
      .no3_kg_ha = h.NSURQ(jj),
      .organic_n_kg_ha = h.ORGN(jj),
      .chla_coef = s.stream_quality_parameters.subbasin_chla_coef,
      .carbon_model = s.basin_parameters.carbon_model,
      .sediment_carbon_kg_ha = h.sedc(jj),
      .area_ha = h.area_ha(jj),
      .area_km2 = h.area_km2(jj),
      .organic_carbon_pct = s.hru_layer_state.organic_carbon_pct(FromOne{1}, jj),
      .enrichment_ratio = s.hru_day.enrichment_ratio,
      .sediment_yield_t = h.sediment_yield_t(jj),
      .cbod_before_mg_l = h.runoff_cbod_mg_l(jj),
      .temperature_k = rd.water_temperature,
  });
  h.runoff_chla_ug_l(jj) = q.chla_ug_l;
  h.runoff_cbod_mg_l(jj) = q.cbod_mg_l;
  h.runoff_dissolved_oxygen_mg_l(jj) = q.dissolved_oxygen_mg_l;
  if (q.applies) rd.do_saturation = q.do_saturation_mg_l;
}

}  // namespace velk
