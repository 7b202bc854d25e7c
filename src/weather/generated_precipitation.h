// The precipitation half of the weather generator: wet or dry by a two-state
// Markov chain, the wet day's amount, and the storm of a sub-daily run.
#pragma once

#include <cstdint>
#include <span>

namespace velk {

struct ModelState;

// Wet/dry state of an HRU's previous day (hru_state.wet_dry_state), the row of
// the wet-day probability it selects.
namespace wet_dry {
inline constexpr std::int32_t dry = 1;
inline constexpr std::int32_t wet = 2;
}  // namespace wet_dry

// Distribution of wet-day amounts (run_control.rain_distribution).
inline constexpr std::int32_t skewed_normal_rain = 0;

struct WetDayAmountInputs {
  std::int32_t distribution = skewed_normal_rain;  // otherwise mixed exponential
  double mean_mm = 0;
  double sd_mm = 0;
  double skew = 0;
  double amount_factor = 1;    // multiplier of the skewed-normal amounts
  double exponent = 0;         // of the mixed exponential
  double exponent_factor = 0;  // scales the mixed exponential to its mean
};

// The wet day's amount, mm (at least 0.1), from the uniform u of the day and,
// for the skewed normal, the spare uniform of the HRU's previous wet day, which
// becomes u.
double wet_day_amount(const WetDayAmountInputs& in, double u, double& spare_uniform);

struct StormInputs {
  double precip_mm = 0;
  double concentration_time_h = 0;
  double step_minutes = 0;
  double halfhour_fraction_mode = 0;  // mean share of the day's rain in its wettest half hour
};

// Spreads the day's rain over the steps as a storm of exponentially rising and
// falling intensity, drawing the wettest half-hour share and the time-to-peak
// share from seed. Fills steps[0..n-1] and returns n, the steps the storm
// reached; the amounts of those steps add up to the day's rain unless the day
// ends first. max_halfhour_fraction is the drawn wettest half-hour share.
std::int32_t distribute_storm(const StormInputs& in, std::int32_t& seed, std::span<double> steps,
                              double& max_halfhour_fraction);

// Sets hru_state.PRECIP of HRU j for the day, and in sub-daily runs with
// generated precipitation its storm steps.
void generate_daily_precipitation(ModelState& s, std::int32_t j);

// Fills hru_substep.precip_mm of HRU j for the steps of its storm and sets
// hru_day.max_halfhour_rain_fraction.
void distribute_generated_rain_subdaily(ModelState& s, std::int32_t j);

}  // namespace velk
