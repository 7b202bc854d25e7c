/*
 * Carries out the dated conservation practices of an HRU and applies the load reductions that some
 * of them set. The scheduler walks the HRU's list through a position kept in the model state and
 * hands each record due today to the function for its code, which overwrites HRU parameters such
 * as curve number, erosion factor, drain, waterway or reduction factors. Those values stay in
 * force until something else changes them. The reduction step is a separate call that multiplies
 * loads already computed, so it has to follow their calculation.
 */
#include "crop/conservation_practices.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "hydro/curve_number_parameters.h"
#include "model/rules/hru_rules.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// The values are matched against the codes stored in the schedule, so renumbering them would make
// existing records run a different practice.
enum PracticeCode : std::int32_t {
  terrace = 1,
  tile_drain = 2,
  contouring = 3,
  filter_strip = 4,
  strip_cropping = 5,
  fire = 6,
  grassed_waterway = 7,
  plant_parameters = 8,
  residue_management = 9,
  generic_reductions = 10,
};

constexpr double small_value = single(1e-6f);
constexpr double least_drain_lag_h = single(0.01f);
constexpr double hours_per_day = 24;

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// Curve numbers from a practice; the reader refuses 0 or less, so a value
// that is not above 0 leaves the curve numbers as they are.
void set_practice_curve_number(ModelState& s, std::int32_t j, double cn2) {
  if (cn2 > 0) set_curve_number_parameters(s, cn2, j);
}

// The erosion factor in force scaled by p / P, P being the HRU's own support
// factor, which keeps its value: practices applied one after the other
// compound. An HRU whose P is 0 has a factor of 0 that no ratio can scale (it
// would give 0 / 0): its factor is built anew with p.
void set_support_practice(ModelState& s, std::int32_t j, double p) {
  // USLE_P is read but not changed here, which is what makes practices compound. With USLE_P 0.5
  // and a factor of 2, a practice of 0.25 gives 1, and a second one of 0.25 gives 0.5.
  hru_state& h = s.hru_state;
  if (h.USLE_P(j) > 0) {
    h.musle_factor(j) = p * h.musle_factor(j) / h.USLE_P(j);
  } else {
    h.musle_factor(j) =
        musle_factor(h.USLE_K(j), p, h.USLE_LS(j), s.hru_layer_state.rock_pct(1, j));
  }
}

// Builds the erosion factor anew from the terrace's own length and support factor, where
// contouring and strip cropping scale the one in force. A terrace therefore discards the effect of
// earlier support practices, while later ones scale its result, so the order of records matters.
void apply_terrace(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  const double slope = h.Slope(j);
  // The length exponent rises from 0 on flat land towards 0.6 on steep land; a slope of 0.05 gives
  // about 0.5.
  const double exponent =
      to_single(single(0.6f) - single(0.6f) * std::exp(-single(35.835f) * slope));
  // The slope is rise over run, so it goes through the arc tangent to get the sine. The polynomial
  // below is evaluated in single precision, and making the sine a double would change its result.
  const float sine = static_cast<float>(std::sin(std::atan(slope)));
  const double steepness = (65.41f * sine + 4.56f) * sine + 0.065f;
  // Stored in the HRU, so the next line and any later rebuilding of the erosion factor use the
  // terraced value.
  h.USLE_LS(j) = steepness * std::pow(p.terrace_slope_length(k, j) * 0.04519161190696504, exponent);
  h.musle_factor(j) = h.USLE_LS(j) * single(11.8f) * s.hru_layer_state.rock_pct(1, j) *
                      h.USLE_K(j) * p.terrace_usle_p(k, j);
  if (p.terrace_cn2(k, j) > small_value) set_curve_number_parameters(s, p.terrace_cn2(k, j), j);
}

void apply_tile_drain(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  h.drain_depth_mm(j) = p.tile_depth_mm(k, j);
  h.drain_lag_h(j) = p.tile_lag_h(k, j);
  h.tile_drain_time_h(j) = p.tile_drain_time_h(k, j);
  h.impervious_layer_depth_mm(j) = p.impervious_depth_mm(k, j);
  if (h.drain_depth_mm(j) <= 0) {
    h.drain_layer(j) = 0;
  } else {
    // Picks the first layer whose depth exceeds the drain depth. With layers at 300, 900 and 1500
    // mm, a drain at 800 mm lies in layer 2 and one at exactly 900 mm in layer 3.
    for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
      if (s.hru_layer_state.depth_mm(l, j) > h.drain_depth_mm(j)) {
        h.drain_layer(j) = l;
        break;
      }
    }
  }
  // The part of the drain water released in one day: a lag of 48 h gives 1 - exp(-0.5), about
  // 0.39. Without a drain layer, or with a lag of 0.01 h or less, it is 0, which also keeps a lag
  // of 0 out of the division. It needs the layer chosen above.
  h.tile_flow_lag_factor(j) = h.drain_layer(j) > 0 && h.drain_lag_h(j) > least_drain_lag_h
                                  ? 1 - std::exp(-hours_per_day / h.drain_lag_h(j))
                                  : 0;
}

void apply_filter_strip(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  h.filter_strip_switch(j) = p.filter_strip_flag(k, j);
  // The ratio and the two fractions pass through the shared filter strip rules before they are
  // stored; only the switch is copied as it stands in the record.
  h.filter_strip_area_ratio(j) = vfs_area_ratio(p.filter_area_ratio(k, j));
  h.filter_strip_concentrated_fraction(j) =
      vfs_concentrated_fraction(p.filter_concentrated_fraction(k, j));
  h.filter_strip_channelized_fraction(j) =
      vfs_channelized_fraction(p.filter_channelized_fraction(k, j));
}

void apply_strip_cropping(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  set_practice_curve_number(s, j, p.strip_cn2(k, j));
  set_support_practice(s, j, p.strip_usle_p(k, j));
  // A flat HRU has no overland flow time to change.
  if (!(h.Slope(j) > 0)) return;
  // Overland flow time for the strip's own roughness: Manning's n 0.1, a slope length of 50 and a
  // slope of 0.05 give about 0.36 h.
  const double overland_h =
      to_single(single(0.0556f) * std::pow(p.strip_manning_n(k, j) * h.SlpLgth(j), single(0.6f)) *
                std::pow(h.Slope(j), single(-0.3f)));
  // Swaps only the overland part of the concentration time and keeps the rest: 1.0 h with an
  // overland part of 0.4 h and a new one of 0.36 h becomes 0.96 h.
  h.TimeConc(j) = h.TimeConc(j) - h.overland_flow_time_h(j) + overland_h;
}

void apply_grassed_waterway(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  const double n = p.waterway_manning_n(k, j);
  const double length_km = p.waterway_length(k, j);
  const double width_m = p.waterway_width(k, j);
  const double slope = p.waterway_slope(k, j);
  h.waterway_manning_n(j) = n;
  h.waterway_flag(j) = p.waterway_flag(k, j);
  h.waterway_length_km(j) = length_km;
  h.waterway_top_width_m(j) = width_m;
  h.waterway_slope(j) = slope;
  h.waterway_sediment_coef(j) = p.waterway_sediment_coef(k, j);
  // An HRU of no area or a flat waterway adds no channel flow time.
  h.waterway_concentration_time_h(j) =
      h.area_km2(j) > 0 && slope > 0
          ? waterway_concentration_time_h(h.overland_flow_time_h(j), length_km, n, h.area_km2(j),
                                          slope)
          : h.overland_flow_time_h(j);
  // The depth is derived from the top width and the record's depth together, not copied like the
  // fields above.
  h.waterway_depth_m(j) = grassed_waterway_depth_m(width_m, p.waterway_depth(k, j));
  // Must come last, because it reads the width, depth, roughness, slope and length from the HRU
  // fields set above.
  compute_grassed_waterway_geometry(s, j);
}

void apply_plant_parameters(ModelState& s, std::int32_t j, std::int32_t k) {
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  plant_db_record& plants = s.plant_db_record;
  const auto plant = static_cast<std::int32_t>(p.update_plant_number(k, j));
  // A plant number outside the database changes nothing.
  if (plant < plants.max_lai.lower() || plant > plants.max_lai.upper()) return;
  // The plant database is indexed by plant, not by HRU, so the new values hold for every HRU that
  // grows this plant.
  plants.max_lai(plant) = p.update_max_lai(k, j);
  plants.harvest_index(plant) = p.update_harvest_index(k, j);
}

void apply_residue_management(ModelState& s, std::int32_t j, std::int32_t k) {
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  double& residue = s.hru_state.residue_management_kg_ha(j);
  // Residue records have fewer slots than the other practices.
  const bool stored = k <= p.residue_flag.extent(0);
  // The slot test has to come first, since it keeps the flag from being read past the end of its
  // table. Without a stored record whose flag is 1 the value returns to 0, so a later record can
  // switch off an earlier one.
  residue = stored && p.residue_flag(k, j) == 1 ? p.min_residue_kg_ha(k, j) : 0;
}

void apply_generic_reductions(ModelState& s, std::int32_t j, std::int32_t k) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  const bool on = p.generic_flag(k, j) == 1;
  // Turns a percentage into the share that is left: 25 gives 0.75. A flag other than 1 gives 1.0
  // for every factor, which cancels an earlier record. Factors are replaced and do not compound.
  const auto factor = [&](const Table<double, 2>& pct) { return on ? 1 - pct(k, j) * 0.01 : 1.0; };
  h.practice_runoff_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_01));
  h.practice_sediment_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_02));
  h.practice_particulate_p_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_03));
  h.practice_soluble_p_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_04));
  h.practice_organic_n_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_05));
  h.practice_nitrate_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_06));
  h.practice_bacteria_factor(j) = static_cast<float>(factor(p.generic_reduction_pct_07));
  // From here on the factors keep double precision: 10 percent gives 0.9, where the rounded ones
  // above hold 0.899999976.
  h.practice_subsurface_flow_factor(j) = factor(p.generic_reduction_pct_08);
  h.practice_subsurface_sediment_factor(j) = factor(p.generic_reduction_pct_09);
  h.practice_subsurface_organic_p_factor(j) = factor(p.generic_reduction_pct_10);
  h.practice_groundwater_soluble_p_factor(j) = factor(p.generic_reduction_pct_11);
  h.practice_subsurface_organic_n_factor(j) = factor(p.generic_reduction_pct_12);
  h.practice_subsurface_nitrate_factor(j) = factor(p.generic_reduction_pct_13);
  h.practice_tile_nitrate_factor(j) = factor(p.generic_reduction_pct_20);
}

// A record without a parameter slot or with an unknown code changes nothing, yet the caller still
// steps past it, so it does not block the records that follow.
void apply_practice(ModelState& s, std::int32_t j, std::int32_t k) {
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  // The parameter part of a record has fewer slots than its date part.
  if (k > p.contour_cn2.extent(0)) return;
  switch (p.practice_code(k, j)) {
    case terrace:
      apply_terrace(s, j, k);
      break;
    case tile_drain:
      apply_tile_drain(s, j, k);
      break;
    case contouring:
      set_support_practice(s, j, p.contour_usle_p(k, j));
      set_practice_curve_number(s, j, p.contour_cn2(k, j));
      break;
    case filter_strip:
      apply_filter_strip(s, j, k);
      break;
    case strip_cropping:
      apply_strip_cropping(s, j, k);
      break;
    // Fire changes only the curve numbers here; plant mass and residue are not touched.
    case fire:
      set_practice_curve_number(s, j, p.fire_cn2(k, j));
      break;
    case grassed_waterway:
      apply_grassed_waterway(s, j, k);
      break;
    case plant_parameters:
      apply_plant_parameters(s, j, k);
      break;
    case residue_management:
      apply_residue_management(s, j, k);
      break;
    case generic_reductions:
      apply_generic_reductions(s, j, k);
      break;
    default:
      break;
  }
}

}  // namespace

void apply_scheduled_conservation_practices(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  const std::int32_t year = s.simulation_clock.calendar_year;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const auto slots = static_cast<std::int32_t>(p.practice_code.extent(0));
  // Records of today apply in list order; the first record not dated today
  // stops the list, so a record dated before the run holds back every record
  // after it.
  for (std::int32_t& k = h.next_practice(j); k >= 1 && k <= slots; ++k) {
    // The counter is a reference into the HRU state, so the position outlasts the call. With
    // records for days 100, 100 and 130, the call on day 100 applies two and stops at the third,
    // where the next call resumes. A second call on the same day therefore repeats nothing.
    if (p.year(k, j) != year || p.day_of_year(k, j) != day) break;
    apply_practice(s, j, k);
  }
}

// Searches the whole list from slot 1, not from the current position, so an update that has
// already been applied still counts.
bool schedules_plant_parameter_update(const ModelState& s, std::int32_t j) {
  const hru_scheduled_practice& p = s.hru_scheduled_practice;
  // Slots beyond the parameter tables are left out because apply_practice ignores them too.
  const std::int64_t slots = std::min(p.practice_code.extent(0), p.contour_cn2.extent(0));
  for (std::int32_t k = 1; k <= slots; ++k) {
    if (p.practice_code(k, j) == plant_parameters) return true;
  }
  return false;
}

// Rebuilds the waterway's lookup table from the HRU fields. It has to run again after any of the
// five inputs changes, or the table would describe the old channel.
void compute_grassed_waterway_geometry(ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const std::array<double, 13> table =
      grassed_waterway_table(WaterwayShape{.top_width_m = h.waterway_top_width_m(j),
                                           .depth_m = h.waterway_depth_m(j),
                                           .manning_n = h.waterway_manning_n(j),
                                           .slope = h.waterway_slope(j),
                                           .length_km = h.waterway_length_km(j)});
  // The state table counts its entries from 1 and the array from 0, so entry 1 takes table[0].
  for (std::int32_t e = 1; e <= 13; ++e) s.hru_state.waterway_table(e, j) = table[e - 1];
}

// Scales the loads in place, so it may run only once for each HRU and day; a second call would
// reduce them twice. Factors of 1 leave the loads unchanged.
void apply_hru_bmp_reduction_factors(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  // The organic nitrogen and runoff nitrate factors are applied where those
  // loads are computed, so they are not applied here again.
  const double sediment = h.practice_sediment_factor(j);
  // The total and its size classes take the same factor, so the share of each class in the total
  // is preserved.
  for (Table<double, 1>* t :
       {&h.sediment_yield_t, &h.sediment_yield_sand_t, &h.sediment_yield_silt_t,
        &h.sediment_yield_clay_t, &h.sediment_yield_small_aggregate_t,
        &h.sediment_yield_large_aggregate_t}) {
    (*t)(j) *= sediment;
  }
  // One factor serves the mineral and organic phosphorus carried by sediment; soluble and
  // groundwater phosphorus have their own.
  const double particulate_p = h.practice_particulate_p_factor(j);
  h.sediment_active_mineral_p_kg_ha(j) *= particulate_p;
  h.sediment_stable_mineral_p_kg_ha(j) *= particulate_p;
  h.ORGP(j) *= particulate_p;
  h.SOLP(j) *= h.practice_soluble_p_factor(j);
  h.P_GW(j) *= h.practice_groundwater_soluble_p_factor(j);
  // The same subsurface factor applies to this load and to the next one.
  h.NLATQ(j) *= h.practice_subsurface_nitrate_factor(j);
  h.NO3GW(j) *= h.practice_subsurface_nitrate_factor(j);
  // The bacteria loads sit in the day's record, which has no HRU index, so the record must still
  // hold the values of HRU j at this point.
  const double bacteria = h.practice_bacteria_factor(j);
  day.bactp_runoff *= bacteria;
  day.bactlp_runoff *= bacteria;
  day.bactp_sediment *= bacteria;
  day.bactlp_sediment *= bacteria;
}

}  // namespace velk
