#include "land/water_table.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr double wet_target_m = 0;
constexpr double dry_target_m = 2.5;
constexpr std::int32_t ring_days = 30;
// Largest share of its distance to the target the depth closes in a day.
constexpr double max_daily_rate = 0.1;

// Scales loads so that their concentration in the day's yield is the cap:
// only when the cap is positive and exceeded.
template <std::size_t N>
void cap_loads(const std::array<double*, N>& loads, double cap_mg_l, double mg_l_per_kg_ha) {
  if (!(cap_mg_l > 0)) return;
  double sum = 0;
  for (const double* load : loads) sum += *load;
  const double concentration = static_cast<float>(sum * mg_l_per_kg_ha);
  if (!(concentration > cap_mg_l) || !(sum > 0)) return;
  const double scale = cap_mg_l / (sum * mg_l_per_kg_ha);
  for (double* load : loads) *load *= scale;
}

}  // namespace

double climatic_water_table_depth(const ClimaticWaterTableInputs& in) {
  return climatic_water_table_depth(in.balance_ring_mm, in.pet_ring_mm, in.depth_m);
}

RingSums sum_rings_in_single(std::span<const double, 30> balance_ring_mm,
                             std::span<const double, 30> pet_ring_mm) {
#ifdef __SSE2__
  // The two sums ride in the two lanes of one register: each step widens the
  // pair, adds the day's pair and rounds both lanes to single, the same
  // operations lane by lane as the scalar steps.
  __m128 sums = _mm_setzero_ps();
#pragma GCC unroll 30
  for (std::size_t d = 0; d < balance_ring_mm.size(); ++d) {
    const __m128d day = _mm_loadh_pd(_mm_load_sd(&balance_ring_mm[d]), &pet_ring_mm[d]);
    sums = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(sums), day));
  }
  return {.balance = _mm_cvtss_f32(sums),
          .pet = _mm_cvtss_f32(_mm_shuffle_ps(sums, sums, _MM_SHUFFLE(1, 1, 1, 1)))};
#else
  float balance = 0;
  float pet = 0;
  for (std::size_t d = 0; d < balance_ring_mm.size(); ++d) {
    balance = static_cast<float>(balance + balance_ring_mm[d]);
    pet = static_cast<float>(pet + pet_ring_mm[d]);
  }
  return {.balance = balance, .pet = pet};
#endif
}

double climatic_water_table_depth(std::span<const double, 30> balance_ring_mm,
                                  std::span<const double, 30> pet_ring_mm, double depth_m) {
  const auto [balance, pet] = sum_rings_in_single(balance_ring_mm, pet_ring_mm);
  const bool has_pet = pet > single(1e-4f);
  // Without PET in the window the ratio is not formed; the rate is then 0.
  const float ratio = has_pet ? balance / pet : 0.0f;
  const double target = has_pet && ratio > 0 ? wet_target_m : dry_target_m;
  const double rate = has_pet ? static_cast<double>(static_cast<float>(std::min(
                                    max_daily_rate, std::fabs(static_cast<double>(ratio)))))
                              : 0.0;
  const double depth = depth_m < single(1e-6f) ? 0.0 : depth_m;
  return (target - depth) * rate + depth;
}

void update_climatic_water_table(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  h.water_table_target_wet_m(jj) = wet_target_m;
  h.water_table_target_dry_m(jj) = dry_target_m;
  const std::int32_t d = s.simulation_clock.day_cycle_30;
  if (d >= 1 && d <= ring_days) {
    h.wtab_balance_ring(d, j) = day.effective_precip_mm - (day.surq_cnt_mm + day.pet_mm);
    h.wtab_pet_ring(d, j) = day.pet_mm;
  }
  h.WTAB_CLI(jj) = climatic_water_table_depth(
      std::span<const double, ring_days>(&h.wtab_balance_ring(1, j), ring_days),
      std::span<const double, ring_days>(&h.wtab_pet_ring(1, j), ring_days), h.WTAB_CLI(jj));
}

void cap_yield_concentrations(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double yield_mm = h.WYLD(j);
  if (!(yield_mm > single(0.1f))) return;
  const float factor = static_cast<float>(100 / yield_mm);
  const double m = factor;
  const double area = h.area_ha(j);
  const double sediment_cap = h.max_sediment_concentration_mg_l(j);
  if (sediment_cap > 0 && area > 0) {
    const double c = static_cast<float>(factor * single(1000.0f) * h.sediment_yield_t(j) / area);
    if (c > sediment_cap) h.sediment_yield_t(j) = area * 0.001 * sediment_cap / m;
  }
  cap_loads(std::array{&h.NLATQ(j), &h.NSURQ(j), &h.NO3GW(j)}, h.max_nitrate_concentration_mg_l(j),
            m);
  cap_loads(std::array{&h.P_GW(j), &h.SOLP(j)}, h.max_soluble_p_concentration_mg_l(j), m);
  cap_loads(std::array{&h.ORGN(j)}, h.max_organic_n_concentration_mg_l(j), m);
  cap_loads(std::array{&h.sediment_active_mineral_p_kg_ha(j), &h.ORGP(j),
                       &h.sediment_stable_mineral_p_kg_ha(j)},
            h.max_organic_p_concentration_mg_l(j), m);
}

}  // namespace velk
