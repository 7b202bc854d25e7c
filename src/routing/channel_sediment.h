// Channel sediment routing of the reach day: deposition and re-entrainment of
// the six particle classes by the reach's transport equation.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// One day of the simple transport-capacity routing of a reach's total sediment.
struct SimpleBagnoldInputs {
  double outflow_m3 = 0;
  double depth_m = 0;
  double flow_rate_cms = 0;
  double area_m2 = 0;
  double storage_m3 = 0;  // water left in the reach after routing
  double inflow_t = 0;    // sediment taken in today
  double storage_t = 0;   // suspended in the reach from the day before
  double channel_deposit_t = 0;
  double peak_rate_factor = 0;
  double capacity_coef = 0;  // t/m3
  double capacity_exp = 0;
  double erodibility = 0;  // of the month
  double cover_factor = 0;
};
struct SimpleBagnoldDay {
  bool routed = true;  // false on a day without outflow or depth: nothing changes
  double peak_rate_cms = 0;
  double out_t = 0;
  double storage_t = 0;
  double channel_deposit_t = 0;
  double deposited_t = 0;
  double reentrained_t = 0;
  double degraded_t = 0;
};
// Sediment in + stored before + re-entrained + degraded = out + stored after +
// deposited (with floors at 1e-6 t).
SimpleBagnoldDay route_simple_bagnold_day(const SimpleBagnoldInputs& in);

// One day of the sediment routing by particle class (sand, silt, clay, small
// and large aggregates, gravel) with bed and bank erosion, settling and the
// flood plain, by transport equation 1 to 4.
struct ClassRoutingInputs {
  int code = 1;
  double outflow_m3 = 0;
  double depth_m = 0;
  double flow_rate_cms = 0;
  double area_m2 = 0;
  double storage_m3 = 0;
  double inflow_t = 0;
  std::array<double, 6> class_inflow_t{};
  double suspended_total_t = 0;
  std::array<double, 6> suspended{};
  double channel_deposit_t = 0;
  std::array<double, 6> deposit{};
  double floodplain_deposit_t = 0;
  double floodplain_silt_t = 0;
  double floodplain_clay_t = 0;
  double channel_deposit_prev_t = 0;
  double floodplain_deposit_prev_t = 0;
  double peak_rate_factor = 0;
  double capacity_coef = 0;
  double capacity_exp = 0;
  double side_slope = 0;
  double bottom_width_m = 0;
  double bankfull_area_m2 = 0;
  double bankfull_depth_m = 0;
  double width_m = 0;
  double slope = 0;
  double length_km = 0;
  double bank_erodibility = 0;
  double bed_erodibility = 0;
  double bank_critical_shear = 0;
  double bed_critical_shear = 0;
  double bank_bulk_density = 0;
  double bed_bulk_density = 0;
  std::array<double, 4> bank_fractions{};  // sand, silt, clay, gravel
  std::array<double, 4> bed_fractions{};
  double bed_d50_um = 0;
};
struct ClassRoutingDay {
  bool routed = true;
  double peak_rate_cms = 0;
  double out_t = 0;
  std::array<double, 6> class_out_t{};
  double suspended_total_t = 0;
  std::array<double, 6> suspended{};
  double channel_deposit_t = 0;
  std::array<double, 6> deposit{};
  double floodplain_deposit_t = 0;
  double floodplain_silt_t = 0;
  double floodplain_clay_t = 0;
  double bank_t = 0;
  double bed_t = 0;
  double channel_deposition_t = 0;
  double floodplain_deposition_t = 0;
  double tss_mg_l = 0;
};
ClassRoutingDay route_sediment_classes_day(const ClassRoutingInputs& in);

// A main channel that the day's flow may cut deeper, wider and flatter.
struct ChannelDegradationInputs {
  double depth_m = 0;       // bankfull depth now
  double slope = 0;         // main-channel slope now
  double length_km = 0;     // main-channel length
  double flow_depth_m = 0;  // of the day
  double passed_m3 = 0;     // water that passed through the reach today
  double erodibility = 0;   // channel erodibility factor
  double width_depth_ratio = 0;
  double initial_depth_m = 0;
  double initial_slope = 0;
  double initial_length_km = 0;
  bool single_precision_cut = true;  // the daily routines round the cut
};

struct ChannelDegradation {
  bool changed = false;
  double depth_m = 0;
  double width_m = 0;
  double slope = 0;
};

// The downcut of one day: only while the channel has cut down less than its
// initial fall (initial slope x initial length) and more than 1.4e6 m3 passed.
ChannelDegradation degrade_channel(const ChannelDegradationInputs& in);

// Applies the day's downcut to reach r when the basin lets channels degrade,
// and recomputes the reach's rating from the new channel.
void apply_channel_degradation(ModelState& s, std::int32_t r, bool single_precision_cut = true);

void route_sediment_simple_bagnold(ModelState& s);
void route_sediment_bed_bank_bagnold(ModelState& s);
void route_sediment_grain_size_power_law(ModelState& s);
void route_sediment_stream_power(ModelState& s);
void route_sediment_yang(ModelState& s);

}  // namespace velk
