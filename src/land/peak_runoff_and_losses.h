// The HRU's surface runoff on its way to the tributary channel: the lag
// store, the wettest half hour of the day's rain, the peak rate and the
// water the tributary loses to its bed.
#pragma once

#include <cstdint>

#include "hydro/runoff_lag.h"

namespace velk {

struct ModelState;

// Peak runoff rate (m3/s) of runoff_mm over area_km2 with the wettest
// half-hour share of the rain and the time of concentration (h).
double peak_runoff_rate(double runoff_mm, double area_km2, double halfhour_fraction,
                        double concentration_time_h);

struct TransmissionInputs {
  double runoff_mm = 0;
  double peak_rate_m3_s = 0;
  double area_km2 = 0;
  double bed_conductivity_mm_h = 0;
  double channel_width_m = 0;
  double channel_length_km = 0;
};

struct TransmissionResult {
  double runoff_mm = 0;
  double peak_rate_m3_s = 0;
  double loss_mm = 0;
};

// Runoff and peak rate after the tributary's bed losses.
TransmissionResult lose_to_tributary_bed(const TransmissionInputs& in);

// Lags the HRU's generated runoff into the day's runoff to the channel.
void lag_surface_runoff(ModelState& s, std::int32_t j);

// Sub-daily runs: runoff that joins HRU j's day after its steps were lagged
// (water that leaves the top of the soil profile), spread evenly over the
// steps and passed through the steps' lag store as the day's runoff was;
// returns the depth released to the channel today (mm), which the lagged
// step runoff also holds.
double lag_added_subdaily_runoff(ModelState& s, std::int32_t j, double runoff_mm);

// Sets the share of the day's rain in its wettest half hour.
void compute_max_half_hour_rain_fraction(ModelState& s, std::int32_t j);

// Sets the day's peak runoff rate of the HRU.
void compute_peak_runoff_rate(ModelState& s, std::int32_t j);

// Takes the tributary's bed losses from the HRU's runoff and peak rate.
void compute_tributary_transmission_losses(ModelState& s, std::int32_t j);

}  // namespace velk
