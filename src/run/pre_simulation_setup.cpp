// Set-up of the HRUs before the simulation: freeze-thaw parameters, area fractions
// and water-use scaling.

#include <cmath>

#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "model/state/model_state.h"
#include "model/table/table.h"
#include "run/setup.h"
#include "run/setup_stages.h"

namespace velk {

namespace {

// Record commands whose command line gives the drainage area of their store.
bool record_gives_area(int icode) {
  using namespace command_code;
  // compute_area_fractions takes real_value of these commands as an area in km2; its first pass
  // leaves the stores of other commands alone.
  return icode == subdaily_record || icode == monthly_record || icode == annual_record ||
         icode == daily_record || icode == constant_record;
}

}  // namespace

void read_freeze_thaw_parameters(ModelState& s) {
  InputFile& in = s.units.open_input(freeze_thaw_unit, "velkftin.prm");
  auto& f = s.freeze_thaw_parameters;
  // The values are read in the order the file holds them, so these calls cannot be swapped.
  in.read_list({f.soil_conductivity_factor});
  // A factor of 0 conducts no heat and still solves; below 0 the solver diverges.
  require_not_negative(in.name(), in.line_number(), "soil conductivity factor",
                       f.soil_conductivity_factor,
                       "it multiplies the heat conductivity of the soil");
  in.read_list({f.snow_conductivity_factor});
  require_not_negative(in.name(), in.line_number(), "snow conductivity factor",
                       f.snow_conductivity_factor,
                       "it multiplies the heat conductivity of the snow");
  in.read_list({f.csv_output});
  // Keeps its place in the reading order: node_spacing_base comes after it in the file.
  in.read_list({f.spare_parameter});
  in.read_list({f.node_spacing_base});
  s.units.close(freeze_thaw_unit);
}

// Divides by the watershed area, which must not be 0. With 50 km2, area_ha becomes 5000 and a
// subbasin of 10 km2 gets the fraction 0.2.
void compute_area_fractions(ModelState& s) {
  const double area = s.watershed_constants.area_km2;
  s.watershed_constants.area_ha = 100 * area;
  auto& sub = s.subbasin_state;
  auto& hru = s.hru_state;
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_count; ++i) {
    sub.watershed_fraction(i) = sub.area_km2(i) / area;
  }
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    hru.watershed_fraction(j) = hru.area_km2(j) / area;
    const std::int32_t cover = hru.land_cover(j);
    // The test for cover below 1 must come first, since such a number has no plant record to look
    // up. HRUs whose cover has a radiation use efficiency of practically 0 are left out of the
    // sum.
    if (cover < 1 || s.plant_db_record.radiation_use_efficiency.at(cover) > single(1.0e-6f)) {
      sub.hru_fraction_sum.at(hru.subbasin(j)) += hru.subbasin_fraction(j);
    }
  }

  const auto& cmd = s.routing_command;
  auto& store_area = s.hydrograph_store.upstream_area_km2;
  const std::int32_t lines = s.model_dimensions.hydrograph_slot_dim;
  // Record areas are filled in a pass of their own, so the second pass finds them even when the
  // record stands after the command that uses it.
  for (std::int32_t k = 1; k <= lines && cmd.icode(k) != command_code::end; ++k) {
    if (record_gives_area(cmd.icode(k))) store_area.at(cmd.ic(k)) = cmd.real_value(k);
  }
  // Follows the command order, since a command reads stores that earlier ones filled. Subbasins of
  // 10 and 15 km2 in stores 1 and 2, added into store 3, give 25; a route from store 3 hands 25 to
  // its own store and its reach.
  for (std::int32_t k = 1; k <= lines && cmd.icode(k) != command_code::end; ++k) {
    const std::int32_t ic = cmd.ic(k);
    const std::int32_t inum1 = cmd.inum1(k);
    const std::int32_t inum2 = cmd.inum2(k);
    switch (cmd.icode(k)) {
      case command_code::subbasin: {
        const double drained = sub.watershed_fraction.at(inum1) * area;
        store_area.at(ic) = drained;
        s.reach_state.drainage_area_km2.at(inum1) = drained;
        // Clears the fractions that the landscape unit commands build up again by adding, so a
        // subbasin's command must come before those of its units.
        if (s.basin_parameters.routing_unit_option == 1) {
          const std::int32_t first = sub.first_hru.at(inum1);
          for (std::int32_t j = first; j < first + sub.hru_count.at(inum1); ++j) {
            hru.subbasin_fraction.at(j) = 0;
            hru.watershed_fraction.at(j) = 0;
          }
        }
        break;
      }
      case command_code::route:
        store_area.at(ic) = store_area.at(inum2);
        s.reach_state.drainage_area_km2.at(inum1) = store_area.at(inum2);
        break;
      case command_code::reservoir:
      case command_code::landscape_unit_routing:
        store_area.at(ic) = store_area.at(inum2);
        break;
      case command_code::add:
        store_area.at(ic) = store_area.at(inum1) + store_area.at(inum2);
        break;
      case command_code::landscape_unit: {
        store_area.at(ic) = cmd.real_value(k);
        const double unit_area = s.landscape_unit.area_km2.at(inum2, inum1);
        const double subbasin_area = sub.area_km2.at(inum2);
        const std::int32_t first = sub.first_hru.at(inum2);
        for (std::int32_t j = 1; j <= sub.hru_count.at(inum2); ++j) {
          const std::int32_t h = first + j - 1;
          const double f = s.landscape_unit.hru_fraction.at(inum1, h);
          // Adds, because an HRU may have shares in several units. Half of a 4 km2 unit in a 10
          // km2 subbasin adds 0.2 here and, in a watershed of 50 km2, 0.04 below.
          hru.subbasin_fraction.at(h) += f * unit_area / subbasin_area;
          hru.watershed_fraction.at(h) += f * unit_area / area;
        }
        break;
      }
      default:
        break;
    }
  }
}

// Needs the final subbasin fractions, so it follows compute_area_fractions. It scales in place and
// must run once only: a withdrawal of 30 with fraction 0.25 becomes 7.5, and a second call would
// scale it again.
void scale_hru_water_use_by_fraction(ModelState& s) {
  auto& hru = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const double fraction = hru.subbasin_fraction(j);
    for (int month = 1; month <= 12; ++month) {
      hru.pond_withdrawal(j, month) *= fraction;
      hru.shallow_aquifer_withdrawal(j, month) *= fraction;
      hru.deep_aquifer_withdrawal(j, month) *= fraction;
    }
    // A limit of practically 0 counts as not given and takes the HRU's ProfileAWC.
    if (std::abs(hru.irrigation_max_diversion_mm(j)) < single(1.0e-6f)) {
      hru.irrigation_max_diversion_mm(j) = hru.ProfileAWC(j);
    }
  }
}

void init_hrus_before_simulation(ModelState& s) {
  s.hru_layer_state.total_organic_c.fill(0);
  s.hru_layer_state.total_organic_n.fill(0);

  auto& routed = s.basin_parameters.routed_pesticide_id;
  // Turns the pesticide's number into its slot in place, so a second call would look up a slot as
  // if it were a number; 0 or less stays as it is.
  if (routed > 0) routed = s.pesticide_db_record.pesticide_slot.at(routed);

  std::int32_t used = 0;
  for (const std::int32_t mark : s.model_dimensions.pesticide_used_marks) used += mark;
  s.model_dimensions.pesticides_in_use = used;

  read_freeze_thaw_parameters(s);

  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    // The init functions called here get the HRU number through the clock's day field, not as an
    // argument.
    s.simulation_clock.day = j;
    init_soil_carbon_and_nutrients(s);
    init_hru_parameters(s);
  }

  compute_area_fractions(s);
  scale_hru_water_use_by_fraction(s);
  compute_concentration_times(s);
  init_hru_ponds_and_wetlands(s);
}

}  // namespace velk
