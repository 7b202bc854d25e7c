/*
 * Works through the management schedule of the current HRU, a list of records with next_operation
 * pointing at the one to run next. The run function tests that record against today's date and
 * then against heat units; dispatch picks a handler by operation code and moves the pointer on.
 * Handlers copy the record's values into HRU state or into current_operation, which is not kept
 * per HRU, so those values must be set before the routine that does the work is called. Some
 * handlers only store settings for later days. The list is worked strictly in order: a record that
 * is not due holds back those behind it.
 */
#include "crop/management_operations.h"

#include "core/single.h"
#include "crop/burning_grazing.h"
#include "crop/fertilizer_pesticide.h"
#include "crop/harvest_kill.h"
#include "crop/irrigation.h"
#include "crop/management_output_lines.h"
#include "crop/plant_growth.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Bound below which the nitrogen target counts as not set. The f suffix rounds the literal to
// single precision first, so dropping it would shift the bound slightly.
constexpr double small_value = single(0.000001f);
// Heat-unit level of a forced run: every heat-unit record lies below it.
constexpr double forced_heat_units = 999;

// Reads the record the pointer stands on now. Before dispatch moves the pointer this is the record
// just run, afterwards it is the next one, and both uses occur below.
bool at_year_end(const ModelState& s, std::int32_t j) {
  return operation_code_at(s.hru_operation, s.hru_state.next_operation(j), j) ==
         OperationCode::end_of_year;
}

// Chooses the sum that heat-unit records are compared with: phuacc while growing_flag is set,
// phubase otherwise. An operation that sets the flag therefore switches the scale for the very
// next record of the same run.
double heat_unit_level(const ModelState& s, std::int32_t j) {
  if (s.current_objects.force_remaining_operations == 1) return forced_heat_units;
  const hru_state& h = s.hru_state;
  return h.growing_flag(j) != 0 ? h.phuacc(j) : h.phubase(j);
}

// Everything is stored before start_plant_growth, which receives only the state and j. The
// management line comes last, when land_cover already holds the new plant.
void plant(ModelState& s, std::int32_t j, PlantOperation op) {
  hru_state& h = s.hru_state;
  current_operation& cur = s.current_operation;
  h.growing_flag(j) = 1;
  cur.initial_lai = op.initial_lai();
  cur.initial_biomass = op.initial_biomass_kg_ha();
  h.harvest_index_override(j) = op.harvest_index_override();
  h.max_biomass_kg_ha(j) = op.max_biomass_kg_ha();
  cur.new_cn2 = op.new_cn2();
  h.tree_age(j) = op.tree_age();
  // An age of 0 switches the flag on; any other age leaves it as it was, since it is not cleared
  // here.
  if (op.tree_age() == 0) h.tree_age_cap_off(j) = 1;
  h.land_cover(j) = op.land_cover();
  h.heat_units_to_maturity(j) = op.take_heat_units_to_maturity();
  start_plant_growth(s, j);
  write_standard_management_line(s, j, plant_name(s, j), mgt_literal::plant);
}

// Stores the record as the HRU's irrigation settings, then applies water at once if the source is
// one that irrigate_from_source serves. For a reach source no water is applied in this call.
void irrigate(ModelState& s, std::int32_t j, IrrigateOperation op) {
  hru_state& h = s.hru_state;
  // irrigate_from_source copies the source code and number into irrsc and irrno, so what is passed
  // here comes from an earlier irrigation and not from this record.
  h.irrigation_source_code(j) = op.source_code(h.irrsc(j));
  h.irrigation_source_number(j) = op.source_number(h.irrno(j), h.subbasin(j));
  if (h.irrigation_source_code(j) == code_value(IrrigationSource::reach)) {
    s.no_reach_irrigation_source = false;
  }
  // A depth below 1e-6 mm is not "no water": irrigate_from_source then asks for ProfileAWC(j)
  // instead. The available water caps the depth too, so a 50 mm record with 30 mm available
  // applies 30 mm.
  h.irrigation_amount_mm(j) = op.depth_mm();
  h.irrigation_efficiency(j) = op.efficiency();
  // Used for this irrigation only while auto_irrigation_threshold(j) is not above 0; otherwise
  // irrigate_from_source takes the automatic irrigation's runoff fraction.
  h.irrigation_runoff_fraction(j) = op.runoff_fraction();
  h.irrigation_type_today(j) = 1;
  if (h.irrigation_source_code(j) >= code_value(IrrigationSource::shallow_aquifer)) {
    irrigate_from_source(s, j);
  }
  if (!management_output_on(s)) return;
  // Prints the depth stored from the record, which can differ from the depth applied.
  ManagementLine(s, j, {}, mgt_literal::irrigate)
      .standard_values()
      .blanks(10)
      .value(h.irrigation_amount_mm(j))
      .blanks(70)
      .integer(h.irrigation_source_code(j), 7)
      .integer(h.irrigation_source_number(j), 7)
      .write(s);
}

// The nutrient amounts printed at the end are not set in this function, so the line has to follow
// apply_fertilizer. The return for switched-off output comes after the application, so output
// settings do not change the simulation.
void fertilize(ModelState& s, std::int32_t j, FertilizeOperation op) {
  current_operation& cur = s.current_operation;
  cur.fertilizer_id = op.fertilizer_id();
  cur.fertilizer_amount = op.amount_kg_ha();
  cur.fertilizer_surface_fraction = op.surface_fraction();
  apply_fertilizer(s, j);
  if (!management_output_on(s)) return;
  ManagementLine(s, j, fertilizer_name(s, cur.fertilizer_id), mgt_literal::fertilize)
      .standard_values()
      .blanks(20)
      .value(cur.fertilizer_amount)
      .blanks(10)
      .value(cur.fert_no3_kg_ha)
      .value(cur.fert_nh3_kg_ha)
      .value(cur.fert_orgn_kg_ha)
      .value(cur.fert_solp_kg_ha)
      .value(cur.fert_orgp_kg_ha)
      .write(s);
}

void spray_pesticide(ModelState& s, std::int32_t j, PesticideOperation op) {
  current_operation& cur = s.current_operation;
  s.hru_state.pesticide_flag(j) = 1;
  cur.pesticide_id = op.pesticide_id();
  cur.pesticide_amount = op.amount_kg_ha();
  cur.pesticide_depth = op.depth_mm();
  apply_pesticide(s, j);
  if (!management_output_on(s)) return;
  ManagementLine(s, j, pesticide_name(s, cur.pesticide_id), mgt_literal::pesticide)
      .standard_values()
      .blanks(20)
      .value(cur.pesticide_amount)
      .write(s);
}

// Writes no management line because harvest_and_kill_plant writes its own. Both heat-unit sums are
// zeroed after that call; outside a forced run, a following record with a fraction of 0.15 then
// sees a level of 0 and waits.
void harvest_and_kill(ModelState& s, std::int32_t j, HarvestAndKillOperation op) {
  s.current_operation.new_cn2 = op.new_cn2();
  harvest_and_kill_plant(s, j);
  s.hru_state.phubase(j) = 0;
  s.hru_state.phuacc(j) = 0;
}

void till(ModelState& s, std::int32_t j, TillageOperation op) {
  current_operation& cur = s.current_operation;
  cur.tillage_id = op.tillage_id();
  cur.new_cn2 = op.new_cn2();
  mix_soil_layers(s, j, 0);
  if (!management_output_on(s)) return;
  const tillage_db_record& till_db = s.tillage_db_record;
  // Keeps the table read below within its bounds: an id outside them prints an efficiency of 0. It
  // guards only the output line, as the mixing has already been done.
  const bool known = cur.tillage_id >= till_db.mixing_efficiency.lower() &&
                     cur.tillage_id <= till_db.mixing_efficiency.upper();
  ManagementLine(s, j, tillage_name(s, cur.tillage_id), mgt_literal::tillage)
      .standard_values()
      .blanks(30)
      .value(known ? till_db.mixing_efficiency(cur.tillage_id) : 0.0)
      .write(s);
}

// Unlike a kill, this does not zero the heat units; harvest_only lowers them and the plant grows
// on, so later heat-unit records are compared with the reduced sum. The yields are printed from
// hru_day after the call.
void harvest(ModelState& s, std::int32_t j, HarvestOnlyOperation op) {
  current_operation& cur = s.current_operation;
  cur.biomass_harvest_fraction = op.biomass_harvest_fraction();
  cur.residue_removal_fraction = op.residue_removal_fraction();
  cur.harvest_efficiency = op.harvest_efficiency();
  harvest_only(s, j);
  if (!management_output_on(s)) return;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  ManagementLine(s, j, plant_name(s, j), mgt_literal::harvest_only)
      .standard_values()
      .value(day.yld)
      .blanks(30)
      .value(h.strsn(j))
      .value(h.strsp(j))
      .value(h.strstmp(j))
      .value(h.strsw(j))
      .value(h.strsa(j))
      .blanks(14)
      .value(day.grain_yield_kg_ha)
      .value(day.biomass_yield_kg_ha)
      .value(day.tuber_yield_kg_ha)
      .value(day.residue_yield_kg_ha)
      .value(day.yield_n_kg_ha)
      .value(day.yield_p_kg_ha)
      .write(s);
}

// Takes no record because a kill has no values to read. The sums are zeroed last, so the kill and
// its line still find the old values in the state.
void kill(ModelState& s, std::int32_t j) {
  kill_plant(s, j);
  write_standard_management_line(s, j, {}, mgt_literal::kill);
  s.hru_state.phubase(j) = 0;
  s.hru_state.phuacc(j) = 0;
}

// The settings, the zero day count and the active flag must all be in place before graze_daily,
// which gets nothing but the state and j.
void graze(ModelState& s, std::int32_t j, GrazeOperation op) {
  hru_state& h = s.hru_state;
  h.graze_manure_id(j) = op.manure_id();
  h.graze_days(j) = op.days();
  h.graze_eat_kg_ha(j) = op.eat_kg_ha();
  h.graze_trample_kg_ha(j) = op.trample_kg_ha();
  h.graze_manure_kg_ha(j) = op.manure_kg_ha();
  h.graze_day_counter(j) = 0;
  h.graze_active(j) = 1;
  // The operation grazes the first day; the land phase grazes every active
  // day after the day's operations, this one included, so the first day is
  // grazed twice.
  graze_daily(s, j);
  if (!management_output_on(s)) return;
  ManagementLine(s, j, {}, mgt_literal::graze)
      .standard_values()
      .blanks(20)
      .value(h.graze_manure_kg_ha(j))
      .write(s);
}

// Stores settings only; no water is applied here. A threshold above 0 also affects scheduled
// irrigations, which then use the runoff fraction stored here.
void schedule_auto_irrigation(ModelState& s, std::int32_t j, AutoIrrigationOperation op) {
  hru_state& h = s.hru_state;
  h.auto_irrigation_trigger(j) = op.trigger();
  h.auto_irrigation_threshold(j) = op.threshold();
  h.auto_irrigation_efficiency(j) = op.efficiency();
  h.auto_irrigation_max_mm(j) = op.max_depth_mm();
  h.auto_irrigation_runoff_fraction(j) = op.runoff_fraction();
  h.auto_irrigation_source_code(j) = op.source_code(h.irrsc(j));
  h.auto_irrigation_interval(j) = op.interval_days();
  h.auto_irrigation_source_number(j) = op.source_number(h.irrno(j), h.subbasin(j));
  if (h.auto_irrigation_source_code(j) == code_value(IrrigationSource::reach)) {
    s.no_reach_irrigation_source = false;
  }
  // Starts at a full interval and not at 0: with an interval of 5 days the counter begins at 5.
  h.auto_irrigation_day_counter(j) = h.auto_irrigation_interval(j);
  write_standard_management_line(s, j, {}, mgt_literal::auto_irrigation_scheduled);
}

void schedule_auto_fertilization(ModelState& s, std::int32_t j, AutoFertilizationOperation op) {
  hru_state& h = s.hru_state;
  h.auto_fert_id(j) = op.fertilizer_id();
  h.auto_fert_method(j) = op.method();
  h.auto_fert_n_stress_trigger(j) = op.n_stress_trigger();
  h.auto_fert_max_application_kg_ha(j) = op.max_application_kg_ha();
  h.auto_fert_max_annual_kg_ha(j) = op.max_annual_kg_ha();
  h.auto_fert_n_ratio(j) = op.n_target_ratio();
  h.auto_fert_layer1_fraction(j) = op.layer1_fraction();
  const std::int32_t cover = h.land_cover(j);
  // The target is derived only when none is set, so a value already present survives later
  // records, even after a change of land cover. A cover outside the plant table leaves it unset,
  // so planting has to come before this record for a target to be derived.
  if (h.auto_fert_n_target_kg_ha(j) < small_value && cover >= 1 &&
      cover <= s.plant_db_record.yield_n_fraction.upper()) {
    // With a yield nitrogen fraction of 0.02 and a radiation use efficiency of 30, the target is
    // 0.02 x 150 x 30 = 90 kg/ha.
    h.auto_fert_n_target_kg_ha(j) = s.plant_db_record.yield_n_fraction(cover) * 150 *
                                    s.plant_db_record.radiation_use_efficiency(cover);
  }
}

void start_continuous_fertilizer(ModelState& s, std::int32_t j, ContinuousFertilizerOperation op) {
  hru_state& h = s.hru_state;
  h.cont_fert_duration(j) = op.duration_days();
  h.cont_fert_id(j) = op.fertilizer_id();
  h.cont_fert_frequency(j) = op.frequency_days();
  h.cont_fert_amount_kg_ha(j) = op.amount_kg_ha();
  h.cont_fert_active(j) = 1;
  // The fertilizer's day count starts at 1 and the driver counts each day
  // before the call, so a duration of D days makes D - 1 calls.
  h.cont_fert_days(j) = 1;
  h.cont_fert_day_counter(j) = h.cont_fert_frequency(j);
}

void start_continuous_pesticide(ModelState& s, std::int32_t j, ContinuousPesticideOperation op) {
  hru_state& h = s.hru_state;
  h.cont_pest_id(j) = op.pesticide_id();
  h.cont_pest_duration(j) = op.duration_days();
  h.cont_pest_frequency(j) = op.frequency_days();
  h.cont_pest_amount_kg_ha(j) = op.amount_kg_ha();
  h.cont_pest_active(j) = 1;
  // The day count starts at 0 here, whereas continuous fertilizer starts at 1; the two are not
  // interchangeable.
  h.cont_pest_days(j) = 0;
  h.cont_pest_day_counter(j) = h.cont_pest_frequency(j);
}

void burn(ModelState& s, std::int32_t j, BurnOperation op) {
  s.current_operation.burn_remaining_fraction = op.remaining_fraction();
  burn_residue_and_biomass(s, j);
  write_standard_management_line(s, j, {}, mgt_literal::burn);
}

// Uses the same per-HRU record as plant_on_rain_trigger, so the later of the two operations
// overwrites the other's settings and restarts the wait at 0 days. The growing flag is left alone.
void arm_phenology_reset(ModelState& s, std::int32_t j, PhenologyResetOperation op) {
  phenology_reset_record& reset = s.hru_state.phenology_reset(j);
  reset.armed = 1;
  reset.enabled = 1;
  reset.mode = op.reset_mode();
  reset.days_waited = 0;
  reset.trigger_ratio = op.trigger_ratio();
  reset.max_wait_days = op.max_wait_days();
}

// A planting that waits for the rain trigger: the plant starts when it fires.
void plant_on_rain_trigger(ModelState& s, std::int32_t j, RainTriggeredPlantOperation op) {
  hru_state& h = s.hru_state;
  current_operation& cur = s.current_operation;
  phenology_reset_record& reset = h.phenology_reset(j);
  // Set at once, before the trigger fires, so heat-unit records behind this one are already
  // compared with phuacc.
  h.growing_flag(j) = 1;
  cur.initial_lai = op.initial_lai();
  cur.initial_biomass = op.initial_biomass_kg_ha();
  reset.enabled = 1;
  reset.trigger_ratio = op.trigger_ratio();
  h.max_biomass_kg_ha(j) = op.max_biomass_kg_ha();
  cur.new_cn2 = op.new_cn2();
  reset.max_wait_days = op.max_wait_days();
  reset.mode = op.reset_mode();
  // Tests the age the HRU already holds, not one from the record, and so differs from plant.
  if (h.tree_age(j) == 0) h.tree_age_cap_off(j) = 1;
  h.land_cover(j) = op.land_cover();
  reset.armed = 1;
  reset.days_waited = 0;
  h.heat_units_to_maturity(j) = op.take_heat_units_to_maturity();
}

// Runs the record at the pointer when it ends the year.
void dispatch_if_year_end(ModelState& s, std::int32_t j) {
  // Dispatch has normally moved the pointer by now, so this sees the following record. If the
  // year-end record itself was just run, the pointer still stands on it and running it again
  // merely sets schedule_done once more.
  if (at_year_end(s, j)) dispatch_management_operation(s, j);
}

}  // namespace

// Does not check the pointer: the caller must ensure that it lies between 1 and
// operation_count(j).
void dispatch_management_operation(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_operation& ops = s.hru_operation;
  const std::int32_t k = h.next_operation(j);
  switch (operation_code_at(ops, k, j)) {
    case OperationCode::none:
      // An empty record has no effect, but the pointer still moves past it below.
      break;
    case OperationCode::plant:
      plant(s, j, PlantOperation(ops, k, j));
      break;
    case OperationCode::irrigate:
      irrigate(s, j, IrrigateOperation(ops, k, j));
      break;
    case OperationCode::fertilize:
      fertilize(s, j, FertilizeOperation(ops, k, j));
      break;
    case OperationCode::pesticide:
      spray_pesticide(s, j, PesticideOperation(ops, k, j));
      break;
    case OperationCode::harvest_and_kill:
      harvest_and_kill(s, j, HarvestAndKillOperation(ops, k, j));
      break;
    case OperationCode::tillage:
      till(s, j, TillageOperation(ops, k, j));
      break;
    case OperationCode::harvest_only:
      harvest(s, j, HarvestOnlyOperation(ops, k, j));
      break;
    case OperationCode::kill:
      kill(s, j);
      break;
    case OperationCode::graze:
      graze(s, j, GrazeOperation(ops, k, j));
      break;
    case OperationCode::auto_irrigation:
      schedule_auto_irrigation(s, j, AutoIrrigationOperation(ops, k, j));
      break;
    case OperationCode::auto_fertilization:
      schedule_auto_fertilization(s, j, AutoFertilizationOperation(ops, k, j));
      break;
    case OperationCode::street_sweeping:
      write_standard_management_line(s, j, {}, mgt_literal::street_sweeping);
      break;
    case OperationCode::release_or_impound:
      h.pothole_impound_flag(j) = ReleaseOrImpoundOperation(ops, k, j).impound_flag();
      write_standard_management_line(s, j, {}, mgt_literal::release_or_impound);
      break;
    case OperationCode::continuous_fertilizer:
      start_continuous_fertilizer(s, j, ContinuousFertilizerOperation(ops, k, j));
      break;
    case OperationCode::continuous_pesticide:
      start_continuous_pesticide(s, j, ContinuousPesticideOperation(ops, k, j));
      break;
    case OperationCode::burn:
      burn(s, j, BurnOperation(ops, k, j));
      break;
    case OperationCode::end_of_year:
      // Stops both loops of run_due_management_operations; the pointer stays on this record.
      h.schedule_done(j) = 1;
      break;
    case OperationCode::plant_on_rain_trigger:
      plant_on_rain_trigger(s, j, RainTriggeredPlantOperation(ops, k, j));
      break;
    case OperationCode::phenology_reset:
      arm_phenology_reset(s, j, PhenologyResetOperation(ops, k, j));
      break;
  }
  // Other records advance the pointer, wrapping at the end of the list: with 5 records it goes
  // from 5 to 6 and then back to 1.
  if (!at_year_end(s, j)) {
    h.next_operation(j) += 1;
    if (h.next_operation(j) > h.operation_count(j)) h.next_operation(j) = 1;
  }
}

void run_due_management_operations(ModelState& s) {
  const std::int32_t j = s.current_objects.hru;
  hru_state& h = s.hru_state;
  const hru_operation& ops = s.hru_operation;
  const std::int32_t today = s.simulation_clock.day_of_year;

  // Records dated today, in list order; the year-end record behind the last
  // one runs in the same call.
  while (h.schedule_done(j) == 0) {
    const std::int32_t k = h.next_operation(j);
    // Also covers an HRU without operations: with a count of 0, any pointer value fails the test.
    if (k < 1 || k > h.operation_count(j)) break;
    const std::int32_t due_day = ops.day_of_year(k, j);
    // A day of 0 or less marks a record without a date, which is left to the heat-unit loop. The
    // match is exact, so dated records need to be listed in date order.
    if (due_day <= 0 || due_day != today) break;
    dispatch_management_operation(s, j);
    dispatch_if_year_end(s, j);
  }

  // Records due by heat units: the level must exceed the record's fraction.
  while (h.schedule_done(j) == 0) {
    const std::int32_t k = h.next_operation(j);
    if (k < 1 || k > h.operation_count(j)) return;
    // Indexed by HRU first and record second, the reverse of day_of_year above.
    const double fraction = ops.heat_unit_fraction(j, k);
    // The level is read anew on each pass because the operation just run may have changed it. A
    // level of 0.15 does not run a record with fraction 0.15, but 0.16 does. A fraction of 0 or
    // less ends the loop even in a forced run.
    if (fraction <= 0 || heat_unit_level(s, j) <= fraction) return;
    dispatch_management_operation(s, j);
    dispatch_if_year_end(s, j);
  }
}

}  // namespace velk
