#include "routing/variable_storage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/bits_memo.h"
#include "core/numeric.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

const double depth_step_m = single(0.01f);
// Twice the length of a 4:1 flood-plain side per metre of rise.
const double flood_plain_sides = single(8.246211051940918f);
// Beyond this many steps (1000 km of water) the search stops: only a flow
// that is not finite, one no channel can carry, or a channel without slope or
// roughness gets here.
constexpr std::int64_t max_depth_steps = 100'000'000;
// Storage below this volume leaves with the outflow.
constexpr double flushed_storage_m3 = 10;

double bankfull_perimeter(const ChannelSection& c) {
  return c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * c.bankfull_depth_m;
}

double manning(const ChannelSection& c, double area, double perimeter) {
  const double radius = perimeter > 0 ? area / perimeter : 0;
  return compute_manning_discharge(area, radius, c.manning_n, c.slope);
}

}  // namespace

namespace {

// The section at step i, i steps of 0.01 m above the bottom (or above
// bankfull). The step is a single-precision value, a multiple of 2^-30 m,
// so i x step is exactly the sum of i steps for every depth below 2^23 m:
// the depths are those of a walk that adds the step at each step.
FlowDepth section_at(const ChannelSection& c, double pbf, bool above_bankfull, std::int64_t i) {
  const double y = static_cast<double>(i) * depth_step_m;
  FlowDepth f;
  if (above_bankfull) {
    f.area_m2 = c.bankfull_area_m2 + (4 * y + 5 * c.bankfull_width_m) * y;
    f.perimeter_m = pbf + 4 * c.bankfull_width_m + flood_plain_sides * y;
    f.depth_m = c.bankfull_depth_m + y;
  } else {
    f.area_m2 = (c.bottom_width_m + c.side_slope * y) * y;
    f.perimeter_m = c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * y;
    f.depth_m = y;
  }
  return f;
}

// The Manning flow grows with the depth, so the steps that carry q follow
// those that do not: gallop up to a step that carries it, then bisect for
// the first one. Without such a step the search ends at the last step.
// flow_at(i) is the Manning flow of step i.
template <class FlowAt>
std::int64_t first_carrying_step(double q, std::int64_t max_steps, FlowAt&& flow_at) {
  const auto carries = [&](std::int64_t i) { return flow_at(i) >= q; };
  std::int64_t below = 0;  // the highest step known not to carry q
  std::int64_t at = 1;     // a step that carries q, once found
  while (!carries(at)) {
    if (at == max_steps) return max_steps;
    below = at;
    at = std::min(2 * at, max_steps);
  }
  while (at - below > 1) {
    const std::int64_t mid = below + (at - below) / 2;
    if (carries(mid)) {
      at = mid;
    } else {
      below = mid;
    }
  }
  return at;
}

// The bankfull perimeter and flow and the Manning flows of the low steps of
// recently searched sections, kept by the bits of the section: a reach
// searches the same section every day, and these depend on the section (and
// the step) alone, so a kept value is the number the search would work out
// again. Unknown flows
// are NaN (a flow that is NaN is worked out every time).
class SectionFlowMemo {
 public:
  static constexpr std::int64_t kept_steps = 4096;

  // The memo of section c. A section looks for its memo in the few slots
  // from its own on: two sections whose slots collide each keep their
  // flows instead of emptying the other's every day. A section found in
  // none of them takes the first unused one, or else empties its own.
  static SectionFlowMemo& of(const ChannelSection& c) {
    thread_local std::vector<SectionFlowMemo> slots(memo_slots(most_slots));
    const std::size_t slot_count = slots.size();
    const Key key = key_of(c);
    std::uint64_t h = 0;
    for (std::uint64_t word : key) h = (h ^ word) * 0x100000001b3ULL;
    const std::size_t home = (h ^ (h >> 29)) % slot_count;
    SectionFlowMemo* taken = &slots[home];
    for (std::size_t p = 0; p < probed_slots; ++p) {
      SectionFlowMemo& m = slots[(home + p) % slot_count];
      if (!m.used_) {
        taken = &m;
        break;
      }
      if (same_words(m.key_, key)) return m;  // mostly apart in the first words
    }
    SectionFlowMemo& m = *taken;
    m.used_ = true;
    m.key_ = key;
    for (std::vector<double>& f : m.flows_) f.clear();
    m.bankfull_perimeter_m_ = bankfull_perimeter(c);
    m.bankfull_flow_cms_ = manning(c, c.bankfull_area_m2, m.bankfull_perimeter_m_);
    return m;
  }

  double bankfull_perimeter_m() const { return bankfull_perimeter_m_; }
  double bankfull_flow_cms() const { return bankfull_flow_cms_; }

  // The kept flows of one side of bankfull.
  class Side {
   public:
    explicit Side(std::vector<double>& f) : f_(f), data_(f.data()), size_(f.size()) {}

    // The flow of step i, from the memo or worked out by compute (and then
    // kept).
    template <class Compute>
    double flow(std::int64_t i, Compute&& compute) {
      if (i >= kept_steps) return compute(i);
      const auto at = static_cast<std::size_t>(i);
      if (at >= size_) grow(at);
      double& f = data_[at];
      if (std::isnan(f)) f = compute(i);
      return f;
    }

   private:
    void grow(std::size_t at) {
      std::size_t size = std::max<std::size_t>(f_.size(), 64);
      while (size <= at) size *= 2;
      f_.resize(size, std::numeric_limits<double>::quiet_NaN());
      data_ = f_.data();
      size_ = f_.size();
    }

    std::vector<double>& f_;
    double* data_;
    std::size_t size_;
  };

  Side side(bool above_bankfull) { return Side(flows_[above_bankfull ? 1 : 0]); }

 private:
  using Key = std::array<std::uint64_t, 7>;
  static constexpr std::size_t most_slots = 1024;
  static constexpr std::size_t probed_slots = 8;

  static Key key_of(const ChannelSection& c) {
    return {std::bit_cast<std::uint64_t>(c.bankfull_depth_m),
            std::bit_cast<std::uint64_t>(c.bankfull_width_m),
            std::bit_cast<std::uint64_t>(c.side_slope),
            std::bit_cast<std::uint64_t>(c.bottom_width_m),
            std::bit_cast<std::uint64_t>(c.bankfull_area_m2),
            std::bit_cast<std::uint64_t>(c.manning_n),
            std::bit_cast<std::uint64_t>(c.slope)};
  }

  bool used_ = false;
  Key key_{};
  double bankfull_perimeter_m_ = 0;
  double bankfull_flow_cms_ = 0;
  std::array<std::vector<double>, 2> flows_;
};

}  // namespace

FlowDepth find_flow_depth(const ChannelSection& c, double q) {
  if (!(q > 0)) return {};
  SectionFlowMemo& memo = SectionFlowMemo::of(c);
  const double pbf = memo.bankfull_perimeter_m();
  const bool above_bankfull = q > memo.bankfull_flow_cms();
  const auto compute = [&](std::int64_t i) {
    const FlowDepth f = section_at(c, pbf, above_bankfull, i);
    return manning(c, f.area_m2, f.perimeter_m);
  };
  SectionFlowMemo::Side kept = memo.side(above_bankfull);
  const std::int64_t at = first_carrying_step(
      q, max_depth_steps, [&](std::int64_t i) { return kept.flow(i, compute); });
  return section_at(c, pbf, above_bankfull, at);
}

FlowDepth find_flow_depth_within(const ChannelSection& c, double q, std::int64_t max_steps) {
  if (!(q > 0) || max_steps < 1) return {};
  const double pbf = bankfull_perimeter(c);
  const double qbf = manning(c, c.bankfull_area_m2, pbf);
  const bool above_bankfull = q > qbf;
  const std::int64_t at = first_carrying_step(q, max_steps, [&](std::int64_t i) {
    const FlowDepth f = section_at(c, pbf, above_bankfull, i);
    return manning(c, f.area_m2, f.perimeter_m);
  });
  return section_at(c, pbf, above_bankfull, at);
}

ChannelSection main_channel_section(const ModelState& s, std::int32_t r) {
  const reach_state& rs = s.reach_state;
  const channel_geometry& g = s.channel_geometry;
  return {.bankfull_depth_m = rs.main_channel_depth_m(r),
          .bankfull_width_m = g.width_m(2, r),
          .side_slope = rs.main_channel_side_slope(r),
          .bottom_width_m = rs.hydraulic_table(6, r),
          .bankfull_area_m2 = rs.hydraulic_table(1, r),
          .manning_n = g.manning_n(2, r),
          .slope = g.slope(2, r)};
}

double take_reach_loss(double loss_m3, double& storage_m3, double& outflow_m3) {
  const double from_storage =
      std::min(loss_m3 * storage_m3 / (storage_m3 + outflow_m3), storage_m3);
  storage_m3 -= from_storage;
  const double from_outflow = std::min(loss_m3 - from_storage, outflow_m3);
  outflow_m3 -= from_outflow;
  return from_storage + from_outflow;
}

double channel_top_width(const ChannelSection& c, double h) {
  if (h <= c.bankfull_depth_m) return c.bottom_width_m + 2 * c.side_slope * h;
  return 5 * c.bankfull_width_m + 8 * (h - c.bankfull_depth_m);
}

VariableStorageDay route_variable_storage_day(const VariableStorageInputs& in) {
  VariableStorageDay d;
  const ChannelSection& c = in.section;
  const double q = (in.storage_m3 + in.inflow_m3) * 1.1574074074074073e-05;
  const FlowDepth depth = find_flow_depth(c, q);
  d.depth_m = depth.depth_m;
  d.area_m2 = depth.area_m2;
  d.flow_rate_cms = q;
  const double top_width = channel_top_width(c, depth.depth_m);
  if (q > 0) {
    // A section without area moves the water through at once.
    d.velocity_m_s = depth.area_m2 > 0 ? q / depth.area_m2 : 0;
    d.travel_time_h = d.velocity_m_s > 0 ? 1000 * in.length_km / (d.velocity_m_s * 3600) : 0;
    const double storage_coefficient = std::min(1.0, 24 / (d.travel_time_h + 24));
    const double volume = in.inflow_m3 + in.storage_m3;
    double out = storage_coefficient * volume;
    double stored = std::max(0.0, volume - out);
    if (out > 0) {
      const double loss = depth.perimeter_m * 24 * in.length_km * in.bed_conductivity_mm_hr;
      d.transmission_loss_m3 = take_reach_loss(loss, stored, out);
    }
    if (out > 0) {
      const double evap_depth_m = in.evaporation_adjust * 0.001 * in.pet_mm;
      double width = top_width;
      const double above_bankfull = depth.depth_m - c.bankfull_depth_m;
      if (above_bankfull > 0 && above_bankfull < evap_depth_m) {
        width = c.bottom_width_m + 2 * c.side_slope * c.bankfull_depth_m;
      }
      d.evaporation_m3 = take_reach_loss(in.length_km * evap_depth_m * 1000 * width, stored, out);
    }
    d.outflow_m3 = std::max(0.0, out);
    d.storage_m3 = stored;
  } else {
    d.flow_rate_cms = 0;
  }
  if (d.storage_m3 < flushed_storage_m3) {
    if (d.storage_m3 > 0) d.outflow_m3 += d.storage_m3;
    d.storage_m3 = 0;
  }
  return d;
}

void store_routed_reach_day(ModelState& s, std::int32_t r, const VariableStorageDay& d) {
  reach_day& day = s.reach_day;
  day.outflow_m3 = d.outflow_m3;
  day.flow_rate_cms = d.flow_rate_cms;
  day.flow_depth_m = d.depth_m;
  day.flow_area_m2 = d.area_m2;
  day.travel_time_h = d.travel_time_h;
  day.transmission_loss_m3 = d.transmission_loss_m3;
  day.evaporation_m3 = d.evaporation_m3;
  s.reach_state.storage_m3(r) = d.storage_m3;
  s.reach_state.ch_vel(r) = d.velocity_m_s;
}

void route_reach_variable_storage_daily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  const reach_state& rs = s.reach_state;
  const double inflow_m3 =
      s.hydrograph_store.loads(routed_vars::water_m3, s.current_command.inum2) *
      (1 - s.current_command.real_value);
  const VariableStorageDay d = route_variable_storage_day({
      .section = main_channel_section(s, r),
      .length_km = rs.main_channel_length_km(r),
      .bed_conductivity_mm_hr = s.channel_geometry.conductivity_mm_hr(2, r),
      .inflow_m3 = inflow_m3,
      .storage_m3 = rs.storage_m3(r),
      .pet_mm = s.hru_day.pet_mm,
      .evaporation_adjust = s.basin_parameters.reach_evaporation_adjust,
  });
  store_routed_reach_day(s, r, d);
  if (!(d.flow_rate_cms > 0)) {
    s.reach_state.prev_step_inflow(r) = 0;
    s.reach_state.prev_step_outflow(r) = 0;
  }
}

namespace {

double f32(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Flow (m3/s), area and widths of the rating section at depth h; above
// bankfull the depth is held at bankfull or more.
struct SectionFlow {
  double flow = 0;
  double area = 0;
  double top_width = 0;
  double floodplain_width = 0;
};

SectionFlow section_flow(const RatingSection& c, double q, double& h) {
  SectionFlow f;
  if (q <= c.bankfull_flow_cms) {
    const double a = f32(c.side_slope * h);
    f.area = (a + c.bottom_width_m) * h;
    const float p = static_cast<float>(2 * c.side_factor * h + c.bottom_width_m);
    // A section without perimeter carries nothing.
    if (p > 0 && f.area > 0) {
      f.flow = f32(std::pow(f.area, 1.6666699647903442) * c.slope_factor /
                   std::pow(p, 0.666670024394989f));
    }
    f.top_width = 2 * a + c.bottom_width_m;
    return f;
  }
  h = std::max(h, c.bankfull_depth_m);
  const float y = static_cast<float>(h - c.bankfull_depth_m);
  const float ac = static_cast<float>(c.width_m * y + c.bankfull_area_m2);
  const float rc =
      c.bankfull_perimeter_m > 0 ? static_cast<float>(ac / c.bankfull_perimeter_m) : 0.0f;
  const float qc = static_cast<float>(std::pow(rc, 0.666670024394989f) * ac * c.slope_factor);
  const float af = static_cast<float>(3 * c.width_m * y);
  // A flood plain without roughness carries nothing.
  const float qf = c.floodplain_manning_n > 0
                       ? static_cast<float>(std::pow(y, 0.666670024394989f) * af *
                                            std::sqrt(c.slope) / c.floodplain_manning_n)
                       : 0.0f;
  f.flow = qc + qf;
  f.area = ac + af;
  f.top_width = c.width_m;
  f.floodplain_width = 4 * c.width_m;
  return f;
}

}  // namespace

DischargeDepth solve_depth_from_discharge(const RatingSection& c, double q) {
  DischargeDepth d;
  if (!(q > 0)) return d;
  const double tolerance_scale = f32(std::max(q, 1.0));
  double h = 0.5 * c.bankfull_depth_m;
  double h_prev = 0;
  double e_prev = 0;
  constexpr int max_evaluations = 10;
  for (int it = 1; it <= max_evaluations; ++it) {
    const SectionFlow f = section_flow(c, q, h);
    d.area_m2 = f.area;
    d.top_width_m = f.top_width;
    d.floodplain_width_m = f.floodplain_width;
    d.depth_m = h;
    const double e = f32(f.flow - q);
    if (std::abs(e / tolerance_scale) < single(0.001f)) return d;
    double next = h;
    if (it == 1) {
      next = h + f32(single(0.1f) * h);
    } else {
      const double slope = f32((e_prev - e) / (h - h_prev));
      // A flat or undefined secant leaves the depth where it is.
      if (!(slope != 0) || !std::isfinite(slope)) return d;
      next = h + f32(e / slope);
    }
    h_prev = f32(h);
    e_prev = e;
    h = next;
  }
  d.depth_m = h;
  return d;
}

namespace {

// The work series of one call: four ring days end to end, with room for a
// long recession. Held across calls so that the day loop allocates only when
// the step count first needs it.
struct StepSeries {
  std::vector<double> inflow;
  std::vector<double> outflow;
  void reset(std::size_t size) {
    if (inflow.size() < size) {
      inflow.resize(size);
      outflow.resize(size);
    }
    std::fill_n(inflow.begin(), size, 0.0);
    std::fill_n(outflow.begin(), size, 0.0);
  }
};

constexpr std::int32_t series_days = 100;
constexpr std::int32_t ring_days = 4;

}  // namespace

void route_reach_variable_storage_subdaily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const std::int32_t out = cmd.ic;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double dt = s.run_control.time_step_hours;
  reach_substep& st = s.reach_substep;
  st.evaporation_m3.fill(0);
  st.transmission_loss_m3.fill(0);
  if (n <= 0 || !(dt > 0)) return;

  Table<double, 3>& ring = s.hydrograph_store.step_flow_ring;
  const Table<std::int32_t, 1>& slot = s.simulation_clock.step_ring_day_slots;
  const std::int32_t today = slot(1);

  // Indexed from 1: place 0 is unused.
  const std::int32_t size = series_days * n;
  static StepSeries series;
  series.reset(static_cast<std::size_t>(size) + 1);
  std::vector<double>& I = series.inflow;
  std::vector<double>& O = series.outflow;
  // Today's inflow is the water of the inflow location's steps, whichever
  // command left it there; the ring's following days hold what upstream
  // reaches forecast. The reach takes the share of its inflow the command
  // keeps.
  const double keep = 1 - cmd.real_value;
  const double step_s = 3600 * dt;
  for (std::int32_t d = 2; d <= ring_days; ++d) {
    for (std::int32_t k = 1; k <= n + 1; ++k) I[(d - 1) * n + k] = ring(k, in, slot(d)) * keep;
  }
  for (std::int32_t k = 1; k <= n; ++k) {
    I[k] = s.hydrograph_store.step_loads(routed_vars::water_m3, in, k) * keep / step_s;
  }

  reach_state& rs = s.reach_state;
  const channel_geometry& g = s.channel_geometry;
  const double D = rs.main_channel_depth_m(r);
  const double W = g.width_m(2, r);
  const double z = rs.main_channel_side_slope(r);
  const double slope = g.slope(2, r);
  const double manning_n = g.manning_n(2, r);
  const double L = rs.main_channel_length_km(r);
  const double K = g.conductivity_mm_hr(2, r);
  rs.manning_slope_factor(r) = manning_n > 0 ? std::sqrt(slope) / manning_n : 0;
  const double ze = rs.effective_side_slope(r);
  const RatingSection section{
      .bottom_width_m = rs.hydraulic_table(6, r),
      .bankfull_depth_m = rs.hydraulic_table(7, r),
      .side_slope = ze,
      .side_factor = std::sqrt(ze * ze + 1),
      .bankfull_flow_cms = rs.bankfull_flow_m3_s(r),
      .bankfull_area_m2 = rs.bankfull_area_m2(r),
      .bankfull_perimeter_m = rs.bankfull_wetted_perimeter_m(r),
      .slope_factor = rs.manning_slope_factor(r),
      .width_m = W,
      .slope = slope,
      .floodplain_manning_n = g.manning_n(1, r),
  };
  const double b = section.bottom_width_m;
  const double fall_m = f32(1000 * L * slope);
  const double tl = f32(L * 0.2777777851363761);
  const double storage = rs.storage_m3(r);
  // The fall ratio of the inflow and outflow depths; 1 on a channel without fall.
  auto fall_ratio = [&](double upper_m, double lower_m) {
    return fall_m > 0 ? (upper_m + fall_m - lower_m) / fall_m : 1.0;
  };

  double inflow_sum = 0;
  for (std::int32_t k = 1; k <= n; ++k) inflow_sum += I[k];
  // Nothing new routed today: what earlier days scheduled for today leaves,
  // or, when nothing was, the reach keeps the little that came in. An inflow
  // row of all zeros is treated so too, so that today's ring row always
  // holds what leaves the reach.
  bool write_ring = true;
  if (inflow_sum <= single(0.01f)) {
    double scheduled = 0;
    for (std::int32_t k = 1; k <= n; ++k) scheduled += ring(k, out, today);
    if (scheduled > single(0.01f)) {
      for (std::int32_t d = 1; d <= ring_days; ++d) {
        for (std::int32_t k = 1; k <= n + 1; ++k) O[(d - 1) * n + k] = ring(k, out, slot(d));
      }
    } else {
      write_ring = false;
    }
  } else {
    std::int32_t lag_steps = s.subbasin_state.max_lag_steps(r);
    // The routing covers at least one step before a recession can end it.
    const std::int32_t window = std::max(lag_steps, 1);
    double O1 = f32(ring(1, out, today));
    double I1 = 0;
    double S1 = 0;
    std::int32_t k0 = 1;
    if (storage > single(0.001f) && O1 > single(0.0001f)) {
      I1 = f32(ring(n, in, slot(4)));
      S1 = f32(storage / (dt * 3600));
    } else if (lag_steps >= 1) {
      I1 = f32(I[1]);
      k0 = window + 1;
      float cumulative = 0;
      const double travel_per_step = f32(tl / dt);
      for (std::int32_t j = 1; j <= std::min(window, size); ++j) {
        const double q = I[j];
        cumulative = static_cast<float>(cumulative + q);
        const double h1 = solve_depth_from_discharge(section, q).depth_m;
        const double q2 = q / f32(std::sqrt(fall_ratio(h1, 0)));
        const double a2 = solve_depth_from_discharge(section, q2).area_m2;
        const double x = f32(static_cast<float>(2 * cumulative) - q) - a2 * travel_per_step;
        if (x > 0) {
          k0 = j;
          break;
        }
        S1 = f32(S1 + q);
        I1 = f32(q);
        O[j] = 0;
      }
    } else {
      I1 = f32(I[1]);
    }
    double tt1 = 0;
    double tt2 = 0;
    bool first = true;
    for (std::int32_t k = k0; k <= size; ++k) {
      const double I2 = I[k];
      const double Im = (I1 + I2) / 2;
      double O2 = (I1 + I2 + O1) / 3;
      const DischargeDepth din = solve_depth_from_discharge(section, I2);
      if (first) {
        const double v_in = din.area_m2 > 0 ? I2 / din.area_m2 : 0;
        tt1 = tl / f32(std::max(v_in, 0.1));
        first = false;
      } else {
        tt1 = tt2;
      }
      const double V = f32(Im + S1);
      double low = 0;
      double high = f32(std::max({I1, I2, O1}));
      constexpr int max_passes = 20;
      for (int pass = 1; pass <= max_passes; ++pass) {
        const DischargeDepth dout = solve_depth_from_discharge(section, O2);
        const float ratio =
            static_cast<float>(std::max(fall_ratio(din.depth_m, dout.depth_m), 0.75));
        const double areas = dout.area_m2 + din.area_m2;
        const double mean = areas > 0 ? std::sqrt(ratio) * (O2 + I2) / areas : 0;
        const double v = f32(std::max(mean, 0.05));
        tt2 = f32(tl / v);
        const double sc = f32(std::min(2 * dt / (f32(tt2 + tt1) + dt), 0.99));
        const double e = f32(f32(sc * V) - O2);
        if (std::abs(e / (O2 + single(0.0001f))) < single(0.001f)) break;
        if (e <= 0) {
          high = f32(O2);
        } else {
          low = f32(O2);
        }
        O2 = f32((high + low) * 0.5 + single(0.0001f));
        if (high - low < single(0.001f)) break;
      }
      O2 = f32(std::max(O2, 0.0001));
      O[k] = O2;
      if (k > window && O[k - 1] <= 1) {
        lag_steps = std::max(lag_steps, k - 1);
        break;
      }
      S1 = f32(V - O2);
      I1 = f32(I2);
      O1 = O2;
    }
    s.subbasin_state.max_lag_steps(r) = lag_steps;
  }

  if (write_ring) {
    for (std::int32_t d = 1; d <= ring_days; ++d) {
      for (std::int32_t k = 1; k <= n + 1; ++k) ring(k, out, slot(d)) = O[(d - 1) * n + k];
    }
  }

  const ChannelSection channel{
      .bankfull_depth_m = D, .bankfull_width_m = W, .side_slope = z, .bottom_width_m = b};
  const float zf = static_cast<float>(z);
  const double side = std::sqrt(zf * zf + 1.0f);
  const double evap_factor = s.basin_parameters.reach_evaporation_adjust * s.hru_day.pet_mm;
  double previous_storage = storage;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double rate = O[k];
    double outflow = rate * step_s;
    st.flow_rate_cms(k) = rate;
    const DischargeDepth dk = solve_depth_from_discharge(section, rate);
    const double h = dk.depth_m;
    st.depth_m(k) = h;
    st.flow_area_m2(k) = dk.area_m2;
    const double perimeter =
        f32(h <= D ? b + 2 * side * h
                   : b + 2 * side * D + 4 * W + single(8.246211051940918f) * (h - D));
    st.hydraulic_radius_m(k) = perimeter > single(0.01f) ? dk.area_m2 / perimeter : 0;
    double loss = 0;
    double evap = 0;
    st.travel_time_h(k) = 0;
    if (rate > 0) {
      const double tt = dk.area_m2 * L / (rate * single(3.6f));
      st.travel_time_h(k) = tt;
      const double hours = std::min(tt, 1.0);
      s.reach_day.travel_time_h += hours;
      loss = std::min(K * L * perimeter * hours, outflow);
      outflow -= loss;
      if (outflow > 0) {
        const double top = f32(channel_top_width(channel, h));
        evap = std::min(std::max(top * evap_factor * hours * L / n, 0.0), outflow);
        outflow -= evap;
      }
    }
    const double inflow = f32(I[k] * step_s);
    double end = (inflow + previous_storage) - (loss + outflow + evap);
    if (end < 0) {
      // The water the reach lacks is taken from the outflow, then from the
      // evaporation and the bed loss, so that no water is made.
      double lack = -end;
      end = 0;
      for (double* part : {&outflow, &evap, &loss}) {
        const double taken = std::min(lack, *part);
        *part -= taken;
        lack -= taken;
      }
      if (outflow < single(1e-12f)) outflow = 0;
    }
    // The in-stream processes mix each step into the water the reach held
    // at its start.
    st.storage_start_m3(k) = previous_storage;
    st.outflow_m3(k) = outflow;
    st.transmission_loss_m3(k) = loss;
    st.evaporation_m3(k) = evap;
    st.storage_end_m3(k) = end;
    previous_storage = end;
  }

  reach_day& day = s.reach_day;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double rate = std::max(0.0, st.outflow_m3(k) / step_s);
    st.flow_rate_cms(k) = rate;
    ring(k, out, today) = rate;
    day.evaporation_m3 += st.evaporation_m3(k);
    day.transmission_loss_m3 += st.transmission_loss_m3(k);
    day.outflow_m3 += st.outflow_m3(k);
    day.flow_area_m2 += st.flow_area_m2(k);
    day.flow_depth_m += st.depth_m(k);
    day.flow_rate_cms += st.flow_rate_cms(k);
  }
  rs.storage_m3(r) = st.storage_end_m3(n);
  day.flow_area_m2 /= n;
  day.flow_depth_m /= n;
  day.flow_rate_cms /= n;
}

}  // namespace velk
