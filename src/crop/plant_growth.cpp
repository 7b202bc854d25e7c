/*
 * Carries the plant of one HRU through a day: root depth and water uptake, heat units, potential
 * biomass, nutrient uptake, stress, leaf area and harvest index. The steps pass their results
 * through the HRU state and the day's record, so their order matters. Water uptake runs first and
 * leaves the root depth and the water and aeration factors that growth reads; growth sets the
 * potential biomass increase before nitrogen uptake, which limits its demand by it. Starting a
 * plant clears the seasonal counters these steps build up.
 */
#include "crop/plant_growth.h"

#include <algorithm>
#include <cmath>

#include "core/exp_memo.h"
#include "core/single.h"
#include "crop/auto_fertilization.h"
#include "hydro/curve_number_parameters.h"
#include "model/state/model_state.h"
#include "soil/layer_columns.h"

namespace velk {

namespace {

// Keeps the temperature quotient's denominator off zero, and is the limit under which a nutrient
// demand or optimum counts as none.
constexpr double small_value = single(0.000001f);
constexpr std::int32_t tree_type = 7;

// Drops the digits a float can't hold, so 0.1 comes back as about 0.1000000015. Removing the round
// trip would shift results in their last digits.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// Annual classes whose roots grow with the heat units.
bool roots_grow(std::int32_t plant_type) {
  return plant_type == 1 || plant_type == 2 || plant_type == 4 || plant_type == 5;
}

bool is_legume(std::int32_t plant_type) {
  return plant_type >= 1 && plant_type <= 3;
}

// The comparison is strict: with 2 skipped years the watershed sums begin at year index 3.
bool is_past_skip_years(const ModelState& s) {
  return s.simulation_clock.year_index > s.run_control.skip_years;
}

// exp(x) of the uptake's depth distribution. Its argument comes from the
// layer depths and the root depth, which stays the same for days on end once
// the roots are grown: kept by the argument's bits.
double uptake_depth_exp(double x) {
  constinit thread_local ExpMemo kept;
  return kept(x);
}

// exp(x) of one term of the day's growth, kept by the argument's bits in a
// store of the term's own. The arguments repeat: a coefficient of the plant, a
// leaf area held at its maximum, heat units that did not grow on a cold day,
// and HRUs that grow the same plant under the same weather.
enum class GrowthTerm {
  temperature_stress,
  light_interception,
  co2_efficiency,
  leaf_development,
  leaf_area_growth,
  harvest_index,
  n_uptake_stage,
  p_uptake_stage,
};

// Each enumerator makes its own instantiation and so its own store per thread. A new exponential
// term needs a new enumerator to keep its arguments apart from the others.
template <GrowthTerm term>
double growth_exp(double x) {
  constinit thread_local ExpMemo kept;
  return kept(x);
}

// Soil uptake of one nutrient from the root zone: the potential is cumulative
// over depth, so a layer short of its share leaves the rest to the next.
// Returns the uptake.
[[gnu::always_inline]] inline double take_up_from_layers(ModelState& s, std::int32_t j,
                                                         Table<double, 2>& pool, double demand,
                                                         double distribution, double normalizer) {
  const double root_depth = s.hru_day.root_depth_mm;
  double taken = 0;
  // Both values are divisors below. Without roots or a positive normalizer nothing is taken and
  // the pool stays as it was.
  if (root_depth <= 0 || normalizer <= 0) return 0;
  const std::int32_t n = s.hru_state.layer_count(j);
  if (n < 1) return 0;
  const LayerColumns column(pool, j);
  const double* depth = column(s.hru_layer_state.depth_mm);
  double* amount = column(pool);
  // The root zone: the layers down to the first whose bottom reaches the root
  // depth, or all of them.
  for (std::int32_t i = 0; i < n; ++i) {
    // Cutting the depth at the root depth keeps the exponent from passing -distribution, so a
    // layer that reaches below the roots is asked for no more than the share at the root depth.
    const double z = std::min(depth[i], root_depth);
    const double potential =
        demand * (1 - uptake_depth_exp(-distribution * z / root_depth)) / normalizer;
    // With cumulative potentials of 6 and 10 and only 4 in the top layer, the first layer gives 4
    // and the second may be asked for 10 - 4 = 6. A negative store would make the uptake negative,
    // so the total can fall below 0; the callers floor their sums.
    const double u = std::min(potential - taken, amount[i]);
    taken += u;
    amount[i] -= u;
    if (depth[i] >= root_depth) break;
  }
  return taken;
}

// The automatic fertilization, kept out of the flattened day's body: it runs
// seldom and would bring its management lines into the hot path.
[[gnu::noinline]] void call_auto_fertilize_nitrogen(ModelState& s, std::int32_t j) {
  auto_fertilize_nitrogen(s, j);
}

}  // namespace

void start_plant_growth(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const current_operation& cur = s.current_operation;
  // Heat units, nutrient contents and stress sums restart from 0 here. Leaf area and biomass are
  // not among the values cleared: they change only when the operation brings a positive starting
  // leaf area.
  h.growing_flag(j) = 1;
  h.dormant_flag(j) = 0;
  h.phuacc(j) = 0;
  h.plant_n_kg_ha(j) = 0;
  h.plant_p_kg_ha(j) = 0;
  h.late_season_actual_et_mm(j) = 0;
  h.late_season_potential_et_mm(j) = 0;
  h.lai_dev_fraction(j) = 0;
  h.harvest_index(j) = 0;
  h.lai_before_decline(j) = 0;
  h.rwtf(j) = 0;
  h.rotation_index(j) += 1;
  h.strsw(j) = 0;
  h.strstmp(j) = 0;
  h.strsn(j) = 0;
  h.strsp(j) = 0;
  h.strsa(j) = 0;
  // The index runs from 1 to the number of crops: in a rotation of 3, crop 3 steps to 4 and wraps
  // to 1.
  if (h.rotation_index(j) > h.rotation_crop_count(j)) h.rotation_index(j) = 1;
  if (cur.initial_lai > 0) {
    h.LAI(j) = cur.initial_lai;
    h.bio_ms(j) = cur.initial_biomass;
  }
  if (cur.new_cn2 > 0) set_curve_number_parameters(s, cur.new_cn2, j);
}

// Flattened: the day's uptake and growth and the factors they call are built
// into one body, which saves the calls and the values they read again.
[[gnu::flatten]] void update_cover_and_grow_plant(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  // Cover is renewed before the growing test, so bare or harvested HRUs get it too. It uses the
  // biomass from before today's growth: 5000 kg/ha of biomass with 1000 of residue gives 0.8 *
  // 5000 + 1000 = 5000.
  h.soil_cover_kg_ha(jj) =
      std::max(0.0, single(0.8f) * h.bio_ms(jj) + s.hru_layer_state.sol_rsd(1, j));
  if (h.growing_flag(jj) != 1) return;
  take_up_plant_water(s, j);
  if (h.growing_flag(jj) == 1) grow_plant(s, j);
}

// Returns 1 for no stress and falls towards 0 as the water above field capacity fills the pore
// space up to saturation. The curve is worked in float, and widening it would change the last
// digits.
double aeration_stress(double soil_water_mm, double field_capacity_mm, double saturation_mm) {
  const double span = saturation_mm - field_capacity_mm;
  if (soil_water_mm <= field_capacity_mm || span <= 0) return 1;
  const float share = static_cast<float>((soil_water_mm - field_capacity_mm) / span);
  // x turns positive at a share of about 0.85, so wetness below that does no harm. A share of 0.9
  // gives x of about 33.3 and a factor near 0.13; full saturation gives about 0.004.
  const float x = 666.2226f * share - 566.2892f;
  if (x <= 0) return 1;
  return static_cast<double>(1.0f - x / (x + std::exp(2.9014f - 0.03867f * x)));
}

void take_up_plant_water(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_layer_state& layer = s.hru_layer_state;
  hru_day& day = s.hru_day;
  const std::int32_t cover = h.land_cover(jj);
  const FromOne plant{cover};
  const plant_db_record& db = s.plant_db_record;

  double max_root = h.MaxRtDpth(jj);
  // The database depth is in metres, hence the factor 1000. Cover 0 has no plant record, so the
  // row is read only for a positive cover.
  if (cover > 0) max_root = std::min(max_root, db.max_root_depth_m(plant) * 1000);
  max_root = to_single(max_root);
  const std::int32_t type = cover > 0 ? db.plant_type(plant) : 0;
  // Growing roots reach full depth at a heat-unit fraction of 0.4: with a maximum of 1000 mm, a
  // fraction of 0.2 gives 500 mm. They start from at least 10 mm. Other plant types have the full
  // depth from the first day.
  const double root_depth = roots_grow(type)
                                ? std::max(10.0, std::min(max_root, 2.5 * max_root * h.phuacc(jj)))
                                : max_root;
  // Stored ahead of the early return below, because nutrient uptake reads the day's root depth
  // even when the plant asks for no water.
  day.root_depth_mm = root_depth;
  h.root_depth_mm(jj) = root_depth;

  const double demand = day.max_plant_transpiration_mm;
  // Demand is the divisor of the stress factor at the end. A day with next to none counts as
  // unstressed and leaves the soil water alone.
  if (demand <= single(0.01f)) {
    h.water_stress_factor(jj) = 1;
    return;
  }
  // In drier soil the aeration factor keeps the value it came in with.
  if (h.sol_sw(jj) > h.ProfileAWC(jj)) {
    h.aeration_stress_factor(jj) =
        aeration_stress(h.sol_sw(jj), h.ProfileAWC(jj), h.profile_saturation_mm(jj));
  }

  const double distribution = s.basin_parameters.water_uptake_distribution;
  const double normalizer = s.basin_parameters.water_uptake_normalizer;
  const double epco = h.EPCO(jj);
  const std::int32_t n = h.layer_count(jj);
  double taken = 0;
  double above = 0;
  double sw = 0;
  if (n >= 1) {
    const LayerColumns column(layer.sol_st, j);
    const double* depth = column(layer.depth_mm);
    const double* field_capacity = column(layer.sol_fc);
    double* water = column(layer.sol_st);
    // The root zone (the layers down to the first whose bottom reaches the root
    // depth, or all of them) gives water; the profile's sum runs beside it in
    // layer order and goes on below.
    // A layer's potential (cumulative to its bottom) is 0 without a positive
    // normalizer, the whole demand over it for roots of 0.01 mm or less, else
    // by the depth distribution: the same rule for every layer, chosen once.
    const bool by_depth = normalizer > 0 && !(root_depth <= single(0.01f));
    const double flat = normalizer > 0 ? demand / normalizer : 0;
    std::int32_t i = 0;
    for (; i < n; ++i) {
      const double potential =
          by_depth ? demand *
                         (1 - uptake_depth_exp(-distribution * std::min(depth[i], root_depth) /
                                               root_depth)) /
                         normalizer
                   : flat;
      // The layer's own share plus the part epco of what the layers above fell short. With
      // cumulative potentials of 4 above and 7 here, 3 taken so far and epco 0.5, the layer is
      // asked for 3 + 0.5 = 3.5 mm.
      double want = (potential - above) + (above - taken) * epco;
      const double st = water[i];
      const double fc = field_capacity[i];
      // Below a quarter of field capacity uptake gets harder. The factor is 1 at the quarter, so
      // there is no jump, about 0.08 at an eighth and about 0.007 in an empty layer.
      if (fc > 0 && st < 0.25 * fc) want *= std::exp(20 * st / fc - 5);
      const double u = std::min(st, want);
      // A layer that is drawn empty keeps 1e-6 mm, so the store stays above zero.
      water[i] = std::max(st - u, 1e-6);
      taken += u;
      above = potential;
      sw += water[i];
      if (depth[i] >= root_depth) {
        // Moves past this layer, already in the sum, so that the loop below doesn't count its
        // water twice.
        ++i;
        break;
      }
    }
    for (; i < n; ++i) sw += water[i];
  }
  // The profile total is summed afresh from the layers, which keeps it in step with their floored
  // values.
  h.sol_sw(jj) = sw;
  h.water_stress_factor(jj) = taken / demand;
  day.plant_et_mm = taken;
}

double plant_temperature_stress(const TemperatureStressInputs& in) {
  double factor = 0;
  if (in.t_mean_c - in.base_c > 0) {
    // Above the optimum the distance is mirrored, so heat slows growth as cold does. With base 8
    // and optimum 25, a mean of 16.5 gives q = 1 and a factor of 0.9, while 30 gives about 0.98.
    // From 42 on, g is no longer positive and the factor is 0.
    const double g = in.t_mean_c > in.optimal_c ? 2 * in.optimal_c - in.base_c - in.t_mean_c
                                                : in.t_mean_c - in.base_c;
    const double q = (in.optimal_c - in.t_mean_c) / (g + small_value);
    const double r = q * q;
    factor =
        r <= 200 && g > 0 ? growth_exp<GrowthTerm::temperature_stress>(-single(0.1054f) * r) : 0;
  }
  // A cold night overrides a mild day: with an annual mean of 10, a minimum of -5 or lower stops
  // growth.
  if (in.t_min_c <= in.annual_mean_c - 15) factor = 0;
  return factor;
}

void grow_plant(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const plant_db_record& db = s.plant_db_record;
  const std::int32_t cover = h.land_cover(jj);
  const FromOne plant{cover};
  // The cover test has to come before the plant record is read. A dormant plant gathers no heat
  // units.
  if (h.dormant_flag(jj) == 1 || cover < 1) return;
  const std::int32_t type = db.plant_type(plant);
  const double decline = db.lai_decline_fraction(plant);

  // The day's share of the heat units to maturity: a mean of 20 over a base of 8 with 1200 units
  // needed gives 0.01. Days below the base add nothing and take nothing back.
  const double delta =
      h.heat_units_to_maturity(jj) > single(0.1f)
          ? (h.TMP_AV(jj) - db.base_temperature_c(plant)) / h.heat_units_to_maturity(jj)
          : 0;
  h.phuacc(jj) += std::max(0.0, delta);
  const double x = h.phuacc(jj);

  // Past maturity the day ends here, without growth, nutrient uptake or stress sums. If leaf
  // decline starts later than maturity, leaf area falls in a line from its last value to 0 at a
  // fraction of 1.2; a start of 1.1 leaves half at 1.15.
  if (x > 1) {
    if (decline > 1 && x > decline) {
      h.LAI(jj) =
          std::max(0.0, ((decline - x) / (single(1.2f) - decline) + 1) * h.lai_before_decline(jj));
    }
    return;
  }

  const std::int32_t sub = h.subbasin(jj);
  const FromOne subbasin{sub};
  h.temperature_stress_factor(jj) = plant_temperature_stress({
      .t_mean_c = h.TMP_AV(jj),
      .t_min_c = h.TMP_MN(jj),
      .base_c = db.base_temperature_c(plant),
      .optimal_c = db.optimal_temperature_c(plant),
      .annual_mean_c = s.subbasin_state.annual_mean_temp_c(subbasin),
  });

  // Half of the solar radiation counts as usable for growth, and the canopy takes its part by
  // Beer's law. The added 0.05 lets a plant without leaves yet catch some light and get started.
  const double intercepted =
      0.5 * h.SOLAR(jj) *
      (1 - growth_exp<GrowthTerm::light_interception>(-db.light_extinction_coef(plant) *
                                                      (h.LAI(jj) + single(0.05f))));
  const double co2 = s.subbasin_state.co2_ppm(subbasin);
  double rue = co2 > 330 ? 100 * co2 /
                               (co2 + growth_exp<GrowthTerm::co2_efficiency>(
                                          db.co2_curve_c1(plant) - db.co2_curve_c2(plant) * co2))
                         : db.radiation_use_efficiency(plant);
  const double vpd = day.vapour_pressure_deficit_kpa;
  // Each kPa above 1 costs the plant's decline rate: an efficiency of 30 with a rate of 8 drops to
  // 22 at 2 kPa. The floor is 27 percent of the database value, even when CO2 has raised the
  // efficiency.
  if (vpd > 1) {
    rue = std::max(rue + (1 - vpd) * db.rue_decline_per_vpd(plant),
                   single(0.27f) * db.radiation_use_efficiency(plant));
  }
  // This is the potential before stress. It must be set before the nitrogen uptake, whose demand
  // is limited by it.
  day.biomass_increase = std::max(0.0, intercepted * rue);

  const double limiting =
      std::max(0.0, std::min({h.water_stress_factor(jj), h.temperature_stress_factor(jj),
                              h.aeration_stress_factor(jj)}));
  // When water, temperature or aeration stops growth outright, the plant takes up no nutrients.
  // The factors are set to 1 so that the day isn't also counted as a nutrient stress day.
  if (limiting > 0) {
    take_up_plant_nitrogen(s, j);
    take_up_plant_phosphorus(s, j);
  } else {
    h.n_stress_factor(jj) = 1;
    h.p_stress_factor(jj) = 1;
  }
  // Runs after the uptake has set today's nitrogen factor and before the factors are copied below,
  // so changes it makes to them are still seen. Types 1 to 3, the legumes, are left out.
  if (type >= 4 && type <= 7 && h.auto_fert_n_stress_trigger(jj) > 0) {
    call_auto_fertilize_nitrogen(s, j);
  }

  const double w = h.water_stress_factor(jj);
  const double t = h.temperature_stress_factor(jj);
  const double n = h.n_stress_factor(jj);
  const double p = h.p_stress_factor(jj);
  const double a = h.aeration_stress_factor(jj);

  double growth = 1;
  const double target = h.max_biomass_kg_ha(jj);
  if (target > single(0.01f)) {
    // The increase shrinks as the target nears: with a target of 10000 and 4000 reached, 100
    // becomes 60. Growth stays 1 on this path, so stress slows neither biomass nor leaf area.
    day.biomass_increase = (target - h.bio_ms(jj)) * day.biomass_increase / target;
  } else {
    growth = std::min(1.0, std::max(0.0, std::min({w, t, n, p, a})));
  }
  const double increase = day.biomass_increase * growth;
  double bio = h.bio_ms(jj) + increase;
  double age_fraction = 1;
  // The test for at least one year to maturity protects the division below. A tree of age 3 with
  // 10 years to maturity may hold 0.3 of its maximum biomass, and its height and leaf area limits
  // shrink by the same fraction.
  const bool capped_tree =
      type == tree_type && h.tree_age_cap_off(jj) == 0 && db.years_to_maturity(plant) >= 1;
  if (capped_tree) {
    age_fraction = static_cast<double>(static_cast<float>(h.tree_age(jj)) /
                                       static_cast<float>(db.years_to_maturity(plant)));
    bio = std::min(bio, to_single(db.max_tree_biomass_kg_ha(plant) * age_fraction));
  }
  h.bio_ms(jj) = std::max(0.0, bio);
  if (s.basin_parameters.carbon_model == 2) h.NPPC(jj) += increase * single(0.42f);

  // Moves in a line from the starting ratio to the one at maturity: 0.4 and 0.2 give 0.3 at half
  // the heat units.
  h.rwtf(jj) = db.root_shoot_ratio_start(plant) +
              (db.root_shoot_ratio_maturity(plant) - db.root_shoot_ratio_start(plant)) * x;

  // Yesterday's value has to be read before it is overwritten, since leaf area grows by the
  // difference between the two.
  const double dev_prev = h.lai_dev_fraction(jj);
  const double dev = x / (x + growth_exp<GrowthTerm::leaf_development>(db.lai_curve_c1(plant) -
                                                                       db.lai_curve_c2(plant) * x));
  h.lai_dev_fraction(jj) = dev;
  h.canopy_height_m(jj) =
      db.max_canopy_height_m(plant) * (type == tree_type ? age_fraction : std::sqrt(dev));

  if (x <= decline) {
    // Leaf growth fades out close to the maximum. From 2 with a maximum of 4, a development step
    // of 0.02 and a growth factor of 0.81 add about 0.02 * 4 * 0.9 = 0.07.
    const double lai_max = db.max_lai(plant) * (type == tree_type ? age_fraction : 1.0);
    const double lai_start = std::min(h.LAI(jj), lai_max);
    h.LAI(jj) = std::min(
        lai_max,
        lai_start + (dev - dev_prev) * lai_max * std::sqrt(growth) *
                        (1 - growth_exp<GrowthTerm::leaf_area_growth>(5 * (lai_start - lai_max))));
    // Kept up to date while leaves grow, so the decline starts from the last leaf area reached.
    h.lai_before_decline(jj) = h.LAI(jj);
    if (h.LAI(jj) > s.hru_output_sums.lai_max_year(jj)) s.hru_output_sums.lai_max_year(jj) = h.LAI(jj);
  } else if (decline < 1) {
    // Falls in a line to 0 at maturity: with decline from 0.8, half of the leaf area is left at
    // 0.9. The test for a start below 1 keeps the divisor positive.
    h.LAI(jj) = (1 - x) * h.lai_before_decline(jj) / (1 - decline);
  }
  h.LAI(jj) = std::max(h.LAI(jj), db.min_lai_dormancy(plant));

  if (x > 0.5 && x < decline) {
    h.late_season_actual_et_mm(jj) += day.plant_et_mm + day.soil_et_mm;
    h.late_season_potential_et_mm(jj) += day.pet_mm;
  }
  // The curve rises late: about 10 percent of the plant's harvest index at half the heat units and
  // 97 percent at maturity.
  h.harvest_index(jj) = db.harvest_index(plant) * 100 * x /
                       (100 * x + growth_exp<GrowthTerm::harvest_index>(single(11.1f) - 10 * x));

  // Stress is added up in days, so a factor of 0.7 counts as 0.3 of a day.
  h.strsw(jj) += 1 - w;
  h.strstmp(jj) += 1 - t;
  h.strsn(jj) += 1 - n;
  h.strsp(jj) += 1 - p;
  h.strsa(jj) += 1 - a;
  if (is_past_skip_years(s)) {
    watershed_sums& ws = s.watershed_sums;
    const double share = h.watershed_fraction(jj);
    add_to_shared_sum(s, ws.water_stress_days, (1 - w) * share);
    add_to_shared_sum(s, ws.temperature_stress_days, (1 - t) * share);
    add_to_shared_sum(s, ws.nitrogen_stress_days, (1 - n) * share);
    add_to_shared_sum(s, ws.phosphorus_stress_days, (1 - p) * share);
    add_to_shared_sum(s, ws.aeration_stress_days, (1 - a) * share);
  }
}

// Compares the plant's content with its optimum. Half the optimum or less gives 0, three quarters
// gives b of about 50 and a factor near 0.84, and from about 99.5 percent on the factor is 1.
double nutrient_stress_factor(double actual, double optimal) {
  if (optimal <= small_value) return 1;
  const double b = 200 * actual / (optimal + single(0.0001f)) - 100;
  if (b <= 0) return 0;
  if (b < 99) return b / (b + std::exp(single(3.535f) - single(0.02597f) * b));
  return 1;
}

double legume_n_fixation(const FixationInputs& in) {
  const double shortfall = in.shortfall_kg_ha;
  if (shortfall <= 0) return 0;
  const double fc = single(0.85f) * in.field_capacity_mm;
  const double water = fc > 0 ? in.soil_water_mm / fc : 0;
  double nitrate = 1;
  if (in.layer_count > 0) {
    const double q = in.profile_nitrate_kg_ha;
    if (q > 300) {
      nitrate = 0;
    } else if (q > 100) {
      nitrate = 1.5 - single(0.0005f) * q;
    }
  }
  const double x = in.heat_unit_fraction;
  double stage = 0;
  // Fixation follows the plant's age: none up to 0.15 of the heat units, rising to full at 0.30,
  // level to 0.55 and back to 0 at 0.75. Fractions of 0.225 and 0.65 both give about a half.
  if (x > single(0.15f) && x <= single(0.30f)) {
    stage = single(6.67f) * x - 1;
  } else if (x > single(0.30f) && x <= single(0.55f)) {
    stage = 1;
  } else if (x > single(0.55f) && x <= single(0.75f)) {
    stage = 3.75 - 5 * x;
  }
  double fixed = std::max(0.0, std::min({1.0, water, nitrate}) * stage) * shortfall;
  // The coefficient blends two answers: 1 takes the estimate, held to 6 kg/ha, and 0 covers the
  // whole shortfall. A shortfall of 10, an estimate of 5 and a coefficient of 0.5 give 7.5, before
  // the daily maximum applies.
  fixed = std::min(shortfall, shortfall + (std::min(6.0, fixed) - shortfall) * in.fixation_coef);
  return std::min(in.fixation_max_kg_ha, fixed);
}

void take_up_plant_nitrogen(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const plant_db_record& db = s.plant_db_record;
  const std::int32_t cover = h.land_cover(jj);
  const FromOne plant{cover};
  const double x = h.phuacc(jj);
  const double f1 = db.n_uptake_fractions(1, cover);
  const double f3 = db.n_uptake_fractions(3, cover);
  const double stage = x / (x + growth_exp<GrowthTerm::n_uptake_stage>(
                                    db.n_uptake_curve_c1(plant) - db.n_uptake_curve_c2(plant) * x));
  h.optimal_plant_n_fraction(jj) = (1 - stage) * (f1 - f3) + f3;
  // Taking at least the present content as the optimum keeps the demand from going negative. The
  // second limit ties demand to growth: a mature fraction of 0.01 and an increase of 100 kg/ha
  // allow at most 4.
  const double optimal = std::max(h.optimal_plant_n_fraction(jj) * h.bio_ms(jj), h.plant_n_kg_ha(jj));
  const double demand = std::min(4 * f3 * day.biomass_increase, optimal - h.plant_n_kg_ha(jj));
  day.plant_n_demand_kg_ha = demand;
  h.n_stress_factor(jj) = 1;
  if (demand < small_value) return;

  const basin_parameters& basin = s.basin_parameters;
  h.NUP(jj) += take_up_from_layers(s, j, s.hru_layer_state.sol_no3, demand,
                                  basin.n_uptake_distribution, basin.n_uptake_normalizer);
  if (h.NUP(jj) < 0) h.NUP(jj) = 0;
  const std::int32_t type = db.plant_type(plant);
  if (is_legume(type) && demand > h.NUP(jj)) {
    double nitrate = 0;
    // Summed after the uptake, so the nitrate just taken no longer counts.
    for (std::int32_t l = 1; l <= h.layer_count(jj); ++l) nitrate += s.hru_layer_state.sol_no3(l, j);
    day.nfix_kg_ha = legume_n_fixation({
        .shortfall_kg_ha = demand - h.NUP(jj),
        .soil_water_mm = h.sol_sw(jj),
        .field_capacity_mm = h.ProfileAWC(jj),
        .profile_nitrate_kg_ha = nitrate,
        .layer_count = h.layer_count(jj),
        .heat_unit_fraction = x,
        .fixation_coef = basin.n_fixation_coef,
        .fixation_max_kg_ha = basin.n_fixation_max,
    });
    if (is_past_skip_years(s))
      add_to_shared_sum(s, s.watershed_sums.n_fixation, day.nfix_kg_ha * h.watershed_fraction(jj));
  } else if (is_legume(type)) {
    day.nfix_kg_ha = 0;
  }
  // Fixation is set above for legumes only, so for other types it must come in as 0. The whole of
  // NUP then goes to the plant, which relies on NUP starting the day at 0.
  h.NUP(jj) += day.nfix_kg_ha;
  h.plant_n_kg_ha(jj) += h.NUP(jj);
  if (is_legume(type)) {
    h.n_stress_factor(jj) = 1;
    return;
  }
  const double factor = nutrient_stress_factor(h.plant_n_kg_ha(jj), optimal);
  // A plant poor in nitrogen isn't held back if today's demand was met, as the better of the two
  // factors counts. At half the optimal content the first is 0, but 3 supplied of 4 asked gives
  // 0.75.
  const double ratio = demand > single(0.00001f) ? to_single(h.NUP(jj) / demand) : 1.0;
  h.n_stress_factor(jj) = std::min(1.0, std::max(factor, ratio));
}

void take_up_plant_phosphorus(ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  const plant_db_record& db = s.plant_db_record;
  const std::int32_t cover = h.land_cover(jj);
  const FromOne plant{cover};
  const double x = h.phuacc(jj);
  const double f1 = db.p_uptake_fractions(1, cover);
  const double f3 = db.p_uptake_fractions(3, cover);
  const double stage = x / (x + growth_exp<GrowthTerm::p_uptake_stage>(
                                    db.p_uptake_curve_c1(plant) - db.p_uptake_curve_c2(plant) * x));
  h.optimal_plant_p_fraction(jj) = (1 - stage) * (f1 - f3) + f3;
  const double optimal = std::max(h.optimal_plant_p_fraction(jj) * h.bio_ms(jj), h.plant_p_kg_ha(jj));
  // Asks for half as much again as the gap, so the plant can store some: an optimum of 10 with 8
  // held gives a demand of 3. Unlike nitrogen, it isn't tied to the day's growth.
  const double demand = 1.5 * (optimal - h.plant_p_kg_ha(jj));
  h.p_stress_factor(jj) = 1;
  if (demand < small_value) return;
  const basin_parameters& basin = s.basin_parameters;
  h.PUP(jj) += take_up_from_layers(s, j, s.hru_layer_state.solution_p, demand,
                                  basin.p_uptake_distribution, basin.p_uptake_normalizer);
  if (h.PUP(jj) < 0) h.PUP(jj) = 0;
  h.plant_p_kg_ha(jj) += h.PUP(jj);
  // Only the content counts here, for legumes as well; a met demand doesn't lift the factor by
  // itself.
  h.p_stress_factor(jj) = nutrient_stress_factor(h.plant_p_kg_ha(jj), optimal);
  if (is_past_skip_years(s))
    add_to_shared_sum(s, s.watershed_sums.p_uptake, h.PUP(jj) * h.watershed_fraction(jj));
}

}  // namespace velk
