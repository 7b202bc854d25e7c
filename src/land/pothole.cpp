/*
 * Routes a share of the HRU's runoff, sediment and nutrients through a pothole and returns what
 * spills or drains to the HRU's yields. simulate_pothole takes the inflow, spills above the
 * maximum volume, settles sediment, then lets tile flow, seepage and evaporation draw on the
 * remaining water in that order. Each outflow of water except evaporation carries a matching share
 * of the stores, so the water steps and the load steps have to stay in step. The stores live in
 * hru_state and carry over to the next day, while hru_day holds the day's results.
 */
#include "land/pothole.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// The value of pothole_impound_flag that holds the water back; with other values the pothole
// spills, drains and settles.
constexpr std::int32_t impound_water = 1;

// The six nutrient stores of the pothole and the HRU loads they exchange
// with, in the same order.
struct PotholeNutrients {
  // Entry k of stores and entry k of loads must be the same nutrient, because the loops move mass
  // between them by position. Stores are in kg, loads per hectare of the HRU.
  std::array<Table<double, 1>*, 6> stores;
  std::array<Table<double, 1>*, 6> loads;
};

PotholeNutrients pothole_nutrients(hru_state& h) {
  return {{&h.pothole_nitrate_kg, &h.pothole_soluble_p_kg, &h.pothole_organic_n_kg,
           &h.pothole_organic_p_kg, &h.pothole_stable_mineral_p_kg, &h.pothole_active_mineral_p_kg},
          {&h.NSURQ, &h.SOLP, &h.ORGN, &h.ORGP, &h.sediment_stable_mineral_p_kg_ha,
           &h.sediment_active_mineral_p_kg_ha}};
}

// Sediment classes of the pothole and the HRU's class yields, in the same order.
struct PotholeClasses {
  // The pointers reach into hru_state, so writing through them changes the HRU. The total in
  // pothole_sediment_t is stored apart from the five classes and must be reduced along with them.
  std::array<Table<double, 1>*, 5> stores;
  std::array<Table<double, 1>*, 5> yields;
  std::array<Table<double, 1>*, 5> inflows;
};

PotholeClasses pothole_classes(hru_state& h) {
  return {{&h.pothole_sand_t, &h.pothole_silt_t, &h.pothole_clay_t, &h.pothole_small_aggregate_t,
           &h.pothole_large_aggregate_t},
          {&h.sediment_yield_sand_t, &h.sediment_yield_silt_t, &h.sediment_yield_clay_t,
           &h.sediment_yield_small_aggregate_t, &h.sediment_yield_large_aggregate_t},
          {&h.pothole_sand_in_t, &h.pothole_silt_in_t, &h.pothole_clay_in_t,
           &h.pothole_small_aggregate_in_t, &h.pothole_large_aggregate_in_t}};
}

// Fixed layout of the daily pothole row.
const Form& pothole_row_form() {
  static const Form form("(A5,A4,1X,2I5,9F10.2)");
  return form;
}

// Nine values for the form's 9F10.2; a new field also needs a place in the form and in
// write_pothole_row.
struct PotholeRow {
  double volume_in_mm, area_in_ha, spill_mm, seepage_mm, evap_mm, soil_water_mm, tile_mm, volume_mm,
      area_ha;
};

void write_pothole_row(ModelState& s, std::int32_t j, const PotholeRow& r) {
  const hru_state& h = s.hru_state;
  s.units.output(pothole_output_unit)
      .write(pothole_row_form(),
             {h.gis_label_subbasin(j), h.gis_label_hru(j), s.simulation_clock.day,
              s.simulation_clock.calendar_year, r.volume_in_mm, r.area_in_ha, r.spill_mm,
              r.seepage_mm, r.evap_mm, r.soil_water_mm, r.tile_mm, r.volume_mm, r.area_ha});
}

}  // namespace

double pothole_surface_area_ha(double volume_mm, double hru_area_ha, double slope) {
  if (slope <= 0) return hru_area_ha;  // a flat depression spreads over the whole HRU
  // 1 mm over 1 ha is 10 m3. For 100 mm over 1 ha at slope 0.05 the volume is 1000 m3, x is about
  // 19099 and the surface about 0.224 ha. The single-precision steps are part of the result; doing
  // them in double would shift it slightly.
  const float volume_m3 = static_cast<float>(volume_mm * 10 * hru_area_ha);
  const float tripled = 3.0f * volume_m3;
  const double x = tripled / (single(3.1416f) * slope);
  double area = single(3.1416f) * std::pow(x, single(0.6666f)) * 1e-4;
  // A surface of next to nothing, as an empty pothole gives, is raised to 0.001 ha. The HRU's area
  // is applied last, so a smaller HRU still gets its own area.
  if (area <= single(1e-6f)) area = single(0.001f);
  return std::min(hru_area_ha, area);
}

PotholeSettling settle_pothole_sediment(double volume_mm) {
  const float v = static_cast<float>(volume_mm);
  PotholeSettling out;
  // The two branches meet at 0.5, for clay at 10 mm and for silt at 1000 mm, so the share does not
  // jump. At 100 mm, 0.95 of the clay but only 0.05 of the silt stays suspended. The linear branch
  // also keeps a volume of 0 out of the division.
  out.clay_kept = v > 10.0f ? 1.0f - 5.0f / v : 0.05f * v;
  out.silt_kept = v > 1000.0f ? 1.0f - 500.0f / v : 0.0005f * v;
  return out;
}

double pothole_sediment_ratio(double silt_t, double clay_t, double class_sum_t) {
  if (class_sum_t <= 0) return 0;  // nothing in the classes leaves nothing suspended
  return static_cast<float>((silt_t + clay_t) / class_sum_t);
}

void simulate_pothole(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double f = h.pothole_fraction(j);
  const double area = h.area_ha(j);
  // Cleared before the area test, so an HRU without area still leaves zeros for the day. The area
  // is a divisor further down.
  day.potpcp_mm = 0;
  day.potevp_mm = 0;
  day.potsep_mm = 0;
  day.pot_out_mm = 0;
  day.pothole_sediment_out_t = 0;
  if (area <= 0) return;

  const double runoff = day.surq_cnt_mm;
  // With f = 0.25 and 20 mm of runoff, 15 mm stays with the HRU, and 5 mm leaves its water yield
  // and enters the pothole.
  day.surq_cnt_mm = (1 - f) * runoff;
  const double taken = runoff - day.surq_cnt_mm;
  h.WYLD(j) -= taken;
  const double inflow = static_cast<float>(f * runoff);
  h.pothole_volume_mm(j) += inflow;
  h.pothole_inflow_mm(j) += inflow;
  const double v1 = h.pothole_volume_mm(j);
  h.pothole_surface_area_ha(j) = pothole_surface_area_ha(v1, area, h.Slope(j));
  // While impounding, the pothole keeps the runoff it takes and nothing else.
  if (h.pothole_impound_flag(j) == impound_water) return;
  const double area_in = h.pothole_surface_area_ha(j);

  const PotholeClasses cls = pothole_classes(h);
  // The stores take their share f before the yields are cut to 1 - f; the other order would lose
  // mass. The inflow records hold the store after the addition, including what was left from
  // earlier days.
  h.pothole_sediment_t(j) += f * h.sediment_yield_t(j);
  h.pothole_sediment_in_t(j) = h.pothole_sediment_t(j);
  for (std::size_t k = 0; k < cls.stores.size(); ++k) {
    (*cls.stores[k])(j) += f * (*cls.yields[k])(j);
    (*cls.inflows[k])(j) = (*cls.stores[k])(j);
    (*cls.yields[k])(j) *= 1 - f;
  }
  h.sediment_yield_t(j) *= 1 - f;

  const PotholeNutrients nut = pothole_nutrients(h);
  // Turns loads per hectare into kg: with 40 ha and f = 0.25, a load of 2 kg/ha brings 20 kg.
  const double drained_ha = static_cast<float>(area * f);
  for (std::size_t k = 0; k < nut.stores.size(); ++k) {
    (*nut.stores[k])(j) += (*nut.loads[k])(j)*drained_ha;
    (*nut.loads[k])(j) *= 1 - f;
  }
  h.NLATQ(j) *= 1 - f;

  // Spill above the maximum volume, with its share of sediment and nutrients.
  double spill = 0;
  const double vmax = h.pothole_max_volume_mm(j);
  if (v1 > vmax) {
    h.WYLD(j) += v1 - vmax;
    h.pothole_volume_mm(j) = vmax;
    spill = static_cast<float>(v1 - vmax);
    // The spill's part of the water before spilling: 100 mm against a maximum of 80 mm spills 20
    // mm, a share of 0.2. With a maximum of 0 the share is 1 and the stores empty.
    const double share = vmax + spill > 0 ? static_cast<float>(spill / (vmax + spill)) : 1.0;
    const double sediment_spilled = h.pothole_sediment_t(j) * share;
    h.pothole_sediment_t(j) -= sediment_spilled;
    day.pothole_sediment_out_t = sediment_spilled;
    h.sediment_yield_t(j) += sediment_spilled;
    for (std::size_t k = 0; k < cls.stores.size(); ++k) {
      const double spilled = (*cls.stores[k])(j)*share;
      (*cls.stores[k])(j) -= spilled;
      (*cls.yields[k])(j) += spilled;
    }
    // Nutrients go back as kg over the whole HRU area, since the loads are per hectare of the HRU
    // and not of the part that drains to the pothole.
    for (std::size_t k = 0; k < nut.stores.size(); ++k) {
      const double spilled = static_cast<float>((*nut.stores[k])(j)*share);
      (*nut.stores[k])(j) -= spilled;
      (*nut.loads[k])(j) += spilled / area;
    }
  }

  double tile = 0;
  double seepage = 0;
  double evap = 0;
  double tile_soluble_p = 0;
  double volume = h.pothole_volume_mm(j);
  // Below this depth nothing settles, decays or leaves, and the shares further down are never
  // divided by a vanishing volume.
  if (volume > single(1e-6f)) {
    // Coarse sediment settles out; part of the clay and silt stays suspended.
    // The total follows its classes from what they hold now, after the spill:
    // their sum before the spill would take the spilled share out of the
    // total a second time, losing sediment the classes still hold.
    const PotholeSettling kept = settle_pothole_sediment(volume);
    // Must be summed before the classes settle. With 2 t of sand, 4 t of silt and 4 t of clay at
    // 100 mm, 0.2 t of silt and 3.8 t of clay remain, and the total is multiplied by 4 / 10.
    double class_sum = 0;
    for (Table<double, 1>* c : cls.stores) class_sum += (*c)(j);
    h.pothole_clay_t(j) *= kept.clay_kept;
    h.pothole_silt_t(j) *= kept.silt_kept;
    h.pothole_sand_t(j) = 0;
    h.pothole_small_aggregate_t(j) = 0;
    h.pothole_large_aggregate_t(j) = 0;
    h.pothole_sediment_t(j) *=
        pothole_sediment_ratio(h.pothole_silt_t(j), h.pothole_clay_t(j), class_sum);
    // The organic and mineral stores keep three quarters of the clay's share, 0.7125 at 100 mm.
    // Nitrate and soluble phosphorus do not settle; they shrink by their own decay rates.
    const double bound_kept = static_cast<float>(kept.clay_kept * 0.75f);
    h.pothole_organic_n_kg(j) *= bound_kept;
    h.pothole_organic_p_kg(j) *= bound_kept;
    h.pothole_stable_mineral_p_kg(j) *= bound_kept;
    h.pothole_active_mineral_p_kg(j) *= bound_kept;
    h.pothole_nitrate_kg(j) *= 1 - h.pothole_nitrate_decay_rate(j);
    h.pothole_soluble_p_kg(j) *= 1 - h.pothole_soluble_p_decay_rate(j);

    // Kept as the base of the tile's share, because volume goes on falling from here.
    const double before_tile = static_cast<float>(volume);
    tile = static_cast<float>(std::min(h.pothole_tile_rate_mm(j), volume));
    h.WYLD(j) += tile;
    h.pothole_tile_flow_mm(j) += tile;
    volume -= tile;

    // Without a positive conductivity of its own, the pothole seeps at the rate of the top soil
    // layer.
    const double conductivity = h.pothole_seepage_conductivity_mm_h(j) > 0
                                    ? h.pothole_seepage_conductivity_mm_h(j)
                                    : s.hru_layer_state.ksat_mm_h(1, j);
    // 24 hours over the wetted surface, spread as a depth over the HRU: 0.5 mm/h under 2 ha in an
    // HRU of 20 ha gives 1.2 mm. The surface is the one set from v1, before the spill.
    seepage = std::min(conductivity * 240 * h.pothole_surface_area_ha(j) / (10 * area), volume);
    volume -= seepage;
    h.pothole_seepage_total_mm(j) = seepage;

    double soil_water = 0;
    for (std::int32_t k = 1; k <= h.layer_count(j); ++k)
      soil_water += s.hru_layer_state.sol_st(k, j);
    h.sol_sw(j) = soil_water;

    const double limit = s.basin_parameters.evap_lai_limit;
    // Evaporation falls in a straight line from the full PET on bare water to none at the limit:
    // an LAI of 1.5 with a limit of 3 and 4 mm of PET gives 2 mm, if that much water is left.
    if (h.LAI(j) < limit) {
      evap = std::min(volume, (1 - h.LAI(j) / limit) * day.pet_mm);
      volume -= evap;
    }
    h.pothole_volume_mm(j) = volume;

    // Loads leave with the tile outflow in proportion to the water released.
    if (before_tile > single(1e-6f)) {
      const double share = tile / before_tile;
      const double sediment_out =
          std::min(h.pothole_sediment_t(j), h.pothole_sediment_t(j) * share);
      h.pothole_sediment_t(j) -= sediment_out;
      day.pothole_sediment_out_t += sediment_out;
      h.sediment_yield_t(j) += sediment_out;
      for (std::size_t k = 0; k < nut.stores.size(); ++k) {
        double& store = (*nut.stores[k])(j);
        const double released = std::min(store, store * share);
        store -= released;
        (*nut.loads[k])(j) += released / area;
        // Picks the soluble phosphorus by the address of its table, for the HRU total and the
        // watershed sum below.
        if (nut.stores[k] == &h.pothole_soluble_p_kg) tile_soluble_p = released;
      }
      h.pothole_soluble_p_out_total_kg(j) += tile_soluble_p;
      // Settling has already set sand and aggregates to 0, so only silt and clay can leave with
      // the tile flow.
      for (Table<double, 1>* c : {&h.pothole_silt_t, &h.pothole_clay_t}) {
        const double released = (*c)(j)*share;
        (*c)(j) -= released;
        (c == &h.pothole_silt_t ? h.sediment_yield_silt_t : h.sediment_yield_clay_t)(j) += released;
      }
    }
    // Loads lost with the seepage leave the HRU's yield out.
    const double before_seepage = static_cast<float>(before_tile - tile);
    if (before_seepage > single(1e-6f)) {
      // Measured against the water left after the tile flow: of 50 mm with 10 mm drained, 8 mm of
      // seepage takes 0.2 of each store.
      const double share = seepage / before_seepage;
      // Rounding to single can put the share slightly above 1 when seepage empties the pothole;
      // the minimum stops the total at 0.
      h.pothole_sediment_t(j) -= std::min(h.pothole_sediment_t(j), h.pothole_sediment_t(j) * share);
      for (Table<double, 1>* store : nut.stores) {
        (*store)(j) -= std::min((*store)(j), (*store)(j)*share);
      }
      for (Table<double, 1>* c : cls.stores) (*c)(j) -= (*c)(j)*share;
    }
  }

  // Days in the skipped years stay out of the watershed sums, and so do impounding days, which
  // returned earlier.
  if (s.simulation_clock.year_index > s.run_control.skip_years) {
    watershed_sums& w = s.watershed_sums;
    const double share = h.watershed_fraction(j);
    add_to_shared_sum(s, w.solp_yield_surf_inlet_riser,
                      static_cast<float>(tile_soluble_p) * share / area);
    add_to_shared_sum(s, w.tile_from_impounded_water, tile * share);
    add_to_shared_sum(s, w.overflow_from_impounded_water, spill * share);
    add_to_shared_sum(s, w.evaporation_from_impounded_water, evap * share);
    add_to_shared_sum(s, w.seepage_into_soil_from_impounded_water, seepage * share);
    add_to_shared_sum(s, w.precip_on_impounded_water, day.effective_precip_mm * share);
  }

  // Brings the surface in line with the volume left at the end of the day; area_in keeps the
  // earlier surface for the row.
  h.pothole_surface_area_ha(j) = pothole_surface_area_ha(h.pothole_volume_mm(j), area, h.Slope(j));

  if (s.run_control.impoundment_output == 1) {
    write_pothole_row(s, j,
                      {.volume_in_mm = static_cast<float>(v1),
                       .area_in_ha = static_cast<float>(area_in),
                       .spill_mm = spill,
                       .seepage_mm = seepage,
                       .evap_mm = evap,
                       .soil_water_mm = h.sol_sw(j),
                       .tile_mm = tile,
                       .volume_mm = h.pothole_volume_mm(j),
                       .area_ha = h.pothole_surface_area_ha(j)});
  }
}

}  // namespace velk
