#include "routing/landscape_unit_commands.h"

#include <array>

#include "core/land_phase_trace.h"
#include "land/subbasin_summation.h"
#include "model/state/hydrograph_store.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/hydrograph_operations.h"
#include "routing/landscape_unit_routing.h"

namespace velk {

namespace {

constexpr std::int32_t upland_unit = 1;
constexpr std::int32_t lowland_unit = 2;
// Storage locations reserved for each subbasin with landscape units.
constexpr std::int32_t locations_per_subbasin = 4;
// Capacity coefficient of the lowland unit's sediment transport.
constexpr double lowland_capacity_coefficient = 50;
// The routing across the lowland spreads the water over the unit's HRUs.
constexpr std::int32_t spread_over_unit = 1;

// Records the command just executed in the routing-command row numbered like
// its output location.
void record_command_row(ModelState& s, std::int32_t inum1, std::int32_t inum2, std::int32_t inum3,
                        bool with_inum3) {
  routing_command& row = s.routing_command;
  const std::int32_t l = s.current_command.ic;
  row.inum1(l) = inum1;
  row.inum2(l) = inum2;
  if (with_inum3) row.inum3(l) = inum3;
  row.ic(l) = l;
}

// The water the routing across the lowland put into its soil left the land
// in the HRUs' yields, and what that soil passed on joins the delivery: the
// subbasin's and the watershed's yields of the day, and the running totals of
// the subbasin's location, count what the location now hands the network, so
// the water the lowland keeps is counted as yield once, when it leaves.
void count_delivery_as_yield(
    ModelState& s, std::int32_t subbasin, std::int32_t delivery,
    const std::array<double, routed_vars::run_total_values.size()>& handed_over,
    double handed_over_m3) {
  hydrograph_store& store = s.hydrograph_store;
  for (std::size_t t = 0; t < handed_over.size(); ++t) {
    store.run_totals(static_cast<std::int64_t>(t) + 1, delivery) +=
        store.loads(routed_vars::run_total_values[t], delivery) - handed_over[t];
  }
  const double change_m3 = store.loads(routed_vars::water_m3, delivery) - handed_over_m3;
  const double watershed_ha = s.watershed_constants.area_ha;
  const double subbasin_ha = s.subbasin_state.watershed_fraction(subbasin) * watershed_ha;
  if (subbasin_ha > 0) s.subbasin_state.water_yield_mm(subbasin) += change_m3 / (10 * subbasin_ha);
  if (watershed_ha > 0) {
    add_to_shared_column(s, s.watershed_sums.daily.column(), [&](auto add) {
      add(watershed_vars::wyld_mm, change_m3 / (10 * watershed_ha));
    });
  }
  add_subbasin_day_to_output(s, subbasin);
}

}  // namespace

LowlandUnitValues derive_lowland_unit_values(const LowlandUnitInputs& in) {
  LowlandUnitValues out;
  out.area_km2 = in.area_km2;
  out.erodibility = in.erodibility;
  if (in.hru_count > 0) {
    const float r = 1.0f / static_cast<float>(in.hru_count);
    out.mean_slope_length_m = in.slope_length_sum_m * r;
    out.mean_slope = r * in.slope_sum;
  }
  out.capacity_coefficient = lowland_capacity_coefficient;
  // The upland unit drains across the lowland's mean slope length.
  out.area_per_slope_length =
      out.mean_slope_length_m > 0 ? in.upland_area_km2 / out.mean_slope_length_m : 0;
  return out;
}

void run_landscape_unit_commands(ModelState& s, std::int32_t subbasin) {
  const std::int32_t n = s.subbasin_state.hru_count(subbasin);
  const std::int32_t first = s.subbasin_state.first_hru(subbasin);
  landscape_unit& lu = s.landscape_unit;
  current_command& cmd = s.current_command;
  const std::int32_t delivery = cmd.ic;
  const std::int32_t l =
      s.model_dimensions.command_line_count + locations_per_subbasin * (subbasin - 1);
  // The reserved locations and both units must exist, and the unit needs HRUs.
  if (n < 1 || l < 1 || l + 3 > s.hydrograph_store.loads.upper(1) ||
      lu.area_km2.upper(1) < lowland_unit || lu.hru_fraction.upper(1) < first + n - 1) {
    add_subbasin_day_to_output(s, subbasin);
    return;
  }
  std::array<double, routed_vars::run_total_values.size()> handed_over{};
  for (std::size_t t = 0; t < handed_over.size(); ++t) {
    handed_over[t] = s.hydrograph_store.loads(routed_vars::run_total_values[t], delivery);
  }
  const double handed_over_m3 = s.hydrograph_store.loads(routed_vars::water_m3, delivery);
  s.current_objects.scratch_index_a = subbasin;

  cmd.ic = l;
  cmd.inum1 = upland_unit;
  cmd.inum2 = subbasin;
  VELK_LAND_PROCESS(aggregate_landscape_unit, s);
  accumulate_hydrograph_totals(s);
  record_command_row(s, upland_unit, subbasin, 0, false);

  // The lowland unit's parameters from the subbasin's HRUs: its area the
  // total of the flagged HRUs that form it, its erodibility weighted by the
  // HRUs' shares in the unit, its slope and slope length plain means. Each
  // share is the HRU's part of the unit's area, so the unit's area must be
  // that of its own HRUs: the area of all the subbasin's HRUs would count the
  // lowland HRUs' yields over the upland's area as well, and a share-weighted
  // sum of the HRU areas falls short of the unit when it has several HRUs.
  const hru_state& h = s.hru_state;
  float area = 0;
  float erodibility = 0;
  float slope_length = 0;
  float slope = 0;
  for (std::int32_t j = first; j < first + n; ++j) {
    if (h.landscape_routing_flag(j) != 0) area = static_cast<float>(area + h.area_km2(j));
    erodibility = static_cast<float>(erodibility + lu.hru_fraction(lowland_unit, j) * h.USLE_K(j));
    slope_length = static_cast<float>(slope_length + h.SlpLgth(j));
    slope = static_cast<float>(slope + h.Slope(j));
  }
  lu.area_km2(subbasin, lowland_unit) = area;

  cmd.ic = l + 1;
  cmd.inum1 = lowland_unit;
  VELK_LAND_PROCESS(aggregate_landscape_unit, s);
  accumulate_hydrograph_totals(s);
  record_command_row(s, lowland_unit, subbasin, 0, false);

  cmd.ic = l + 2;
  cmd.inum1 = lowland_unit;
  cmd.inum2 = l;
  cmd.inum3 = subbasin;
  cmd.real_value = 1.0;
  const LowlandUnitValues lowland =
      derive_lowland_unit_values({.hru_count = n,
                                  .area_km2 = area,
                                  .erodibility = erodibility,
                                  .slope_length_sum_m = slope_length,
                                  .slope_sum = slope,
                                  .upland_area_km2 = lu.area_km2(subbasin, upland_unit)});
  lu.erodibility(subbasin, lowland_unit) = lowland.erodibility;
  lu.mean_slope_length_m(subbasin, lowland_unit) = lowland.mean_slope_length_m;
  lu.mean_slope(subbasin, lowland_unit) = lowland.mean_slope;
  lu.capacity_coefficient(subbasin, lowland_unit) = lowland.capacity_coefficient;
  lu.area_per_slope_length(subbasin, lowland_unit) = lowland.area_per_slope_length;
  VELK_LAND_PROCESS(route_landscape_unit, s, spread_over_unit);
  accumulate_hydrograph_totals(s);
  record_command_row(s, lowland_unit, l, subbasin, true);

  cmd.inum1 = l + 2;
  cmd.inum2 = l + 1;
  cmd.ic = l + 3;
  add_hydrographs(s);
  accumulate_hydrograph_totals(s);
  record_command_row(s, l + 2, l + 1, 0, false);

  // The routed upland water and the lowland's own leave the subbasin through
  // the subbasin command's location, by day and by step.
  copy_location(s, l + 3, delivery);
  count_delivery_as_yield(s, subbasin, delivery, handed_over, handed_over_m3);
}

}  // namespace velk
