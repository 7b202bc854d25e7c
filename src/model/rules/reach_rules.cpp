/*
 * Derives bank and bed material values and channel factors, and rates the main channel of a reach.
 * For the rating, the state is gathered into a shape, checked for positive values, passed through
 * the pure rating function and written to the hydraulic table. The bankfull values for sub-daily
 * routing are then taken from such a rating together with the same shape. Only the table-filling
 * function changes the model state; the material and factor rules work on their arguments alone.
 */
#include "model/rules/reach_rules.h"

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "model/state/input_sources.h"
#include "model/state/model_state.h"
#include "model/table/table.h"

namespace velk {

namespace {

// 5/3 and 1/3.6 as the rating computes them.
constexpr double celerity_factor = 1.6666666666666665;
constexpr double km_per_h_factor = 0.2777777851363761;

// Row of the main channel in the channel_geometry tables; the reach_state fields are indexed by
// reach alone.
constexpr int main_channel = 2;
constexpr int rating_columns = 13;

// Refuses a main-channel value of 0 or less, naming the reach-file line it
// came from.
void require_positive(const ModelState& s, double value, const char* source_field, const char* what,
                      std::int32_t reach) {
  // Written so that NaN is refused as well as 0 and negative values.
  if (value > 0) return;
  s.input_sources.refuse(source_field, reach,
                         "reach " + std::to_string(reach) + ": main channel " + what + " is " +
                             std::to_string(value) + "; it must be greater than 0");
}

}  // namespace

ChannelShape main_channel_shape(const ModelState& s, std::int32_t reach) {
  ChannelShape c;
  c.width_m = s.channel_geometry.width_m.at(main_channel, reach);
  c.depth_m = s.reach_state.main_channel_depth_m.at(reach);
  c.slope = s.channel_geometry.slope.at(main_channel, reach);
  c.manning_n = s.channel_geometry.manning_n.at(main_channel, reach);
  c.length_km = s.reach_state.main_channel_length_km.at(reach);
  c.side_slope = s.reach_state.main_channel_side_slope.at(reach);
  return c;
}

// The checks must come before the rating, which divides by these values or by results that depend
// on them. Length is not checked because it is only a numerator, and a side slope near 0 gets a
// default in channel_rating.
void compute_channel_rating(ModelState& s, std::int32_t reach) {
  const ChannelShape channel = main_channel_shape(s, reach);
  require_positive(s, channel.depth_m, main_channel_depth_source, "depth", reach);
  require_positive(s, channel.width_m, main_channel_width_source, "width", reach);
  require_positive(s, channel.slope, main_channel_slope_source, "slope", reach);
  require_positive(s, channel.manning_n, main_channel_manning_n_source, "Manning n", reach);
  const std::array<double, rating_columns> rating = channel_rating(channel);
  for (int k = 1; k <= rating_columns; ++k) {
    s.reach_state.hydraulic_table.at(k, reach) = rating[k - 1];
  }
}

double bounded_median_diameter_um(double read_um, double default_um) {
  if (read_um <= single(1e-6f)) return default_um;
  if (read_um > 10000) return 10000;
  return read_um;
}

// The limits are 5, 50 and 2000 micrometres, and the four shares add up to 1 apart from rounding.
// A diameter of 50 falls in the silt class and one of 500 in the sand class.
MaterialShares material_shares_from_d50(double d50_um) {
  const double d_mm = d50_um * 0.001;
  const double major = single(0.65f);
  const double minor = single(0.15f);
  const double least = single(0.05f);
  if (d_mm <= single(0.005f)) return {.sand = minor, .silt = minor, .clay = major, .gravel = least};
  if (d_mm <= single(0.05f)) return {.sand = minor, .silt = major, .clay = minor, .gravel = least};
  if (d_mm <= 2) return {.sand = major, .silt = minor, .clay = minor, .gravel = least};
  return {.sand = minor, .silt = minor, .clay = least, .gravel = major};
}

double default_critical_shear(const MaterialShares& shares, double channel_factor) {
  // Silt plus clay in percent. Shares of 0.65 and 0.15 give 80, and the cubic below then yields
  // about 20.27 before the channel factor. The steps run in single precision, so regrouping them
  // can change the last digits.
  const float sc = static_cast<float>((shares.clay + shares.silt) * 100);
  const float cubic = -2.34e-5f * (sc * sc * sc) + 0.1f;
  const float polynomial = cubic + (0.0028f * sc + 0.1779f) * sc;
  return static_cast<double>(polynomial) * channel_factor;
}

double default_erodibility_coef(double critical_shear) {
  // Avoids dividing by zero when the shear stress is 0, as it is with a channel factor of 0.
  // Otherwise the coefficient falls with the root of the stress: 20.27 gives about 0.044.
  if (critical_shear <= single(1e-6f)) return single(0.2f);
  return single(0.2f) / std::sqrt(critical_shear);
}

// A factor of 0 or less becomes 1 under a positive equation code but 0 under code 0. The upper
// bound differs too: 30 becomes 25 or 1. Negative codes are stored as 0.
ChannelFactors bound_channel_factors(int sediment_equation, double erodibility_factor,
                                     double cover_factor) {
  ChannelFactors f{sediment_equation, erodibility_factor, cover_factor};
  if (f.sediment_equation > 0) {
    if (f.erodibility_factor <= 0) f.erodibility_factor = 1;
    if (f.cover_factor <= 0) f.cover_factor = 1;
    if (f.erodibility_factor >= 25) f.erodibility_factor = 25;
    if (f.cover_factor >= 25) f.cover_factor = 25;
  } else {
    f.sediment_equation = 0;
    if (f.erodibility_factor <= 0) f.erodibility_factor = 0;
    if (f.cover_factor <= 0) f.cover_factor = 0;
    if (f.erodibility_factor >= 1) f.erodibility_factor = 1;
    if (f.cover_factor >= 1) f.cover_factor = 1;
  }
  return f;
}

// Expects positive width, depth, slope and Manning n, which compute_channel_rating has checked; a
// direct caller must see to that itself.
std::array<double, 13> channel_rating(const ChannelShape& channel) {
  const double width = channel.width_m;
  const double depth = channel.depth_m;
  const double n = channel.manning_n;
  const double slope = channel.slope;

  float z = static_cast<float>(channel.side_slope <= single(1e-6f) ? 2.0 : channel.side_slope);
  double bottom = width - 2 * depth * z;
  // The sides would meet above the bed, so the bottom takes half the width and z is refitted to
  // keep the top width. Width 10, depth 3 and z 2 give -2, which becomes bottom 5 and z 0.833.
  if (bottom <= 0) {
    bottom = 0.5 * width;
    z = static_cast<float>(0.5 * width / (2 * depth));
  }
  const double side_factor = std::sqrt(z * z + 1.0f);  // in single precision

  std::array<double, 13> t{};
  const double area = (z * depth + bottom) * depth;
  const double radius = area / (bottom + 2 * depth * side_factor);
  t[0] = area;
  t[4] = compute_manning_discharge(area, radius, n, slope);
  t[5] = bottom;
  t[6] = depth;
  // With an area of 1 the discharge equals the velocity.
  t[7] = compute_manning_discharge(1, radius, n, slope);
  t[8] = t[7] * celerity_factor;
  t[9] = channel.length_km * km_per_h_factor / t[8];

  const double low_depth = single(0.1f) * depth;
  const double low_area = (z * low_depth + bottom) * low_depth;
  // 0.2 x depth is twice the low depth, for the two wetted sides; bottom width and z stay those of
  // the full section.
  const double low_radius = low_area / (bottom + single(0.2f) * depth * side_factor);
  t[10] = compute_manning_discharge(1, low_radius, n, slope);
  t[11] = t[10] * celerity_factor;
  t[12] = channel.length_km * km_per_h_factor / t[11];
  return t;
}

BankfullValues bankfull_values(const std::array<double, 13>& rating, const ChannelShape& channel) {
  const double bottom = rating[5];
  const double depth = rating[6];
  BankfullValues v;
  // Recovered from the rated bottom width instead of read from channel.side_slope, which may have
  // been defaulted or refitted. The rating must therefore belong to this same channel.
  v.effective_side_slope = (channel.width_m - bottom) * 0.5 / channel.depth_m;
  v.manning_slope_factor = std::sqrt(channel.slope) / channel.manning_n;
  v.area_m2 = (depth * v.effective_side_slope + bottom) * depth;
  v.wetted_perimeter_m =
      bottom + 2 * depth * std::sqrt(v.effective_side_slope * v.effective_side_slope + 1);
  // Manning flow with the hydraulic radius written out as area over perimeter, hence area to about
  // 5/3 and perimeter to about -2/3.
  v.flow_m3_s = std::pow(v.area_m2, single(1.66667f)) * v.manning_slope_factor *
                std::pow(v.wetted_perimeter_m, single(-0.66667f));
  return v;
}

}  // namespace velk
