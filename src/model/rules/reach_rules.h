// Values the reach record derives from the reach file: size shares of bank
// and bed material, default critical shear stresses and erodibility
// coefficients, the bounds of the channel factors, the main-channel rating
// table and the bankfull values of sub-daily routing.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// Shares of sand, silt, clay and gravel in bank or bed material.
struct MaterialShares {
  double sand = 0;
  double silt = 0;
  double clay = 0;
  double gravel = 0;
};

// Median particle diameter (micrometres) as stored: a value not above 1e-6
// takes default_um (50 for the bank, 500 for the bed), one above 10000 is 10000.
double bounded_median_diameter_um(double read_um, double default_um);

// Material shares selected by the median diameter (micrometres).
MaterialShares material_shares_from_d50(double d50_um);

// Default critical shear stress (N/m2) of material with these shares, times
// the channel factor (erodibility factor for the bank, cover factor for the bed).
double default_critical_shear(const MaterialShares& shares, double channel_factor);

// Default erodibility coefficient (cm3/(N s)) for a critical shear stress.
double default_erodibility_coef(double critical_shear);

struct ChannelFactors {
  int sediment_equation = 0;
  double erodibility_factor = 0;
  double cover_factor = 0;
};

// The sediment equation code (below 1: 0) and the erodibility and cover
// factors held to 0..1 under equation 0 and to 1..25 under equations 1 to 4.
ChannelFactors bound_channel_factors(int sediment_equation, double erodibility_factor,
                                     double cover_factor);

// Inputs of the main-channel rating of one reach.
struct ChannelShape {
  double width_m = 0;  // top width
  double depth_m = 0;  // bankfull depth
  double slope = 0;
  double manning_n = 0;
  double length_km = 0;
  double side_slope = 0;  // horizontal to vertical; not above 1e-6: 2
};

// The thirteen values of the reach hydraulic table (index 0 holds value 1):
// bankfull area, three unused zeros, bankfull flow, bottom width, depth, and
// velocity, celerity and storage time constant at bankfull and at 0.1 depth.
std::array<double, 13> channel_rating(const ChannelShape& channel);

// Bankfull values of sub-daily routing, from the rating of the reach.
struct BankfullValues {
  double effective_side_slope = 0;
  double manning_slope_factor = 0;
  double area_m2 = 0;
  double wetted_perimeter_m = 0;
  double flow_m3_s = 0;
};

BankfullValues bankfull_values(const std::array<double, 13>& rating, const ChannelShape& channel);

// The main channel of a reach as the state holds it.
ChannelShape main_channel_shape(const ModelState& s, std::int32_t reach);

// Fills reach_state.hydraulic_table of the reach from its main channel: the
// bankfull area, flow, bottom width and depth, and the velocity, celerity and
// storage time at bankfull and at a tenth of bankfull depth. Throws
// FileLayerError naming the reach, at the reach-file line of the value, when
// its main channel has no positive depth, width, slope or Manning n (the
// rating would divide by zero).
void compute_channel_rating(ModelState& s, std::int32_t reach);

}  // namespace velk
