// Temperature coefficients of the in-stream rates, shared by both in-stream
// water quality options: a rate at 20 deg C is corrected by theta^(T - 20).
#pragma once

#include "core/single.h"

namespace velk::instream_theta {

inline constexpr double theta_algae_settling = single(1.024f);
inline constexpr double theta_benthic_p = single(1.074f);
inline constexpr double theta_benthic_nh4 = single(1.074f);
inline constexpr double theta_organic_n_settling = single(1.024f);
inline constexpr double theta_organic_p_settling = single(1.024f);
inline constexpr double theta_ammonium_oxidation = single(1.083f);
inline constexpr double theta_nitrite_oxidation = single(1.047f);
inline constexpr double theta_organic_n_hydrolysis = single(1.047f);
inline constexpr double theta_organic_p_mineralization = single(1.047f);
inline constexpr double theta_cbod_decay = single(1.047f);
inline constexpr double theta_reaeration = single(1.024f);
inline constexpr double theta_cbod_settling = single(1.024f);
inline constexpr double theta_benthic_oxygen = single(1.06f);
inline constexpr double theta_algal_growth = single(1.047f);
inline constexpr double theta_algal_respiration = single(1.047f);

}  // namespace velk::instream_theta
