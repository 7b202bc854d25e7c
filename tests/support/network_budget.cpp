/*
 * Runs the model under a tracer and checks, while it runs, that the routing network neither makes
 * nor loses water and sediment. Two hooks do the work: record notes values at points of the land
 * phase, and stands_in runs certain processes itself, reading stores and inflows before the call
 * and comparing them afterwards. The method command is the hub: it opens and closes days, keeps in
 * pending_ the water that each location still holds for a later reader, and gathers the day's
 * inflow and losses. close_day balances these sums against the change in storage. Values from
 * before a process must be read before it runs, because it overwrites the model state. Budgets
 * that do not close collect in failures_, which run hands on at the end.
 */
#include "support/network_budget.h"
#include "support/traced_run.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/land_phase_trace.h"
#include "land/subdaily_summation.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "routing/landscape_unit_routing.h"
#include "routing/storage_structures.h"
#include "run/main_program.h"
#include "run/routing_commands.h"

namespace velk::testing {

namespace {

namespace v = routed_vars;
namespace cc = command_code;

// Budgets close to this share of their largest term (single-precision
// roundings of the routing stay well inside it); water that goes missing
// does not.
constexpr double relative = 1e-6;
// The floor under the relative share, for terms near zero. In the direct comparisons below the two
// add up: a day value of 1000 m3 may differ from its steps by 1e-6 + 1e-3 = 0.001001 m3.
constexpr double absolute = 1e-6;

// Both conditions are needed: with the option set but no steps in the day there would be nothing
// to sum, and the even shares per step would divide by zero. Code that divides by steps_per_day
// relies on this test.
bool subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0 &&
         s.model_dimensions.steps_per_day > 0;
}

// Takes the range from the table itself, so it does not matter whether its first index is 0 or 1.
// Entries of objects that take no part in the run are summed too.
template <class T>
double table_sum(const T& t) {
  double sum = 0;
  for (std::int64_t i = t.lower(0); i <= t.upper(0); ++i) sum += t(i);
  return sum;
}

// The commands whose ic names the location they fill. The transfer is left out: it changes its
// source in place, and its ic tells the kind of source, not a location. find_outlets builds its
// set of written locations from this list.
bool writes_location(int code) {
  switch (code) {
    case cc::subbasin:
    case cc::route:
    case cc::reservoir:
    case cc::add:
    case cc::subdaily_record:
    case cc::monthly_record:
    case cc::annual_record:
    case cc::daily_record:
    case cc::constant_record:
    case cc::aeration_structure:
    case cc::dated_record:
    case cc::landscape_unit:
    case cc::landscape_unit_routing:
      return true;
    default:
      return false;
  }
}

// The commands that bring water and sediment into the network from records. Their loads count as
// the day's inflow, both in command and in sediment_after.
bool is_record(int code) {
  return code == cc::subdaily_record || code == cc::monthly_record || code == cc::annual_record ||
         code == cc::daily_record || code == cc::constant_record || code == cc::dated_record;
}

// Takes notes at named points of the land phase and leaves the model state alone. The context is
// the watch itself, whose state pointer run sets before the model starts. Names that are not
// listed are ignored.
void record(void* context, std::string_view process) {
  auto* watch = static_cast<NetworkBudgetWatch*>(context);
  if (process == "simulate_hru_surface_hydrology") watch->hru_start(*watch->state);
  // The steps as the HRU's runoff made them, before the impoundments act
  // on the day and its steps alike.
  if (process == "simulate_hru_wetland" && subdaily(*watch->state)) {
    watch->hru_steps(*watch->state);
  }
  if (process == "accumulate_hru_steps_into_subbasin") watch->hru_step_runoff(*watch->state);
  if (process == "accumulate_hru_into_subbasin_daily") watch->hru_yield(*watch->state);
}

// Returns true once it has run the named process itself, with the checks around it, and false for
// a name it does not handle. landscape and structure do nothing for names that are not theirs, so
// trying one after the other has no side effect.
bool stands_in(void* context, std::string_view process) {
  auto* watch = static_cast<NetworkBudgetWatch*>(context);
  if (process == "execute_routing_command") {
    watch->command(*watch->state);
    return true;
  }
  if (process == "route_subbasin_step_runoff") {
    watch->subbasin_steps(*watch->state);
    return true;
  }
  if (watch->landscape(*watch->state, std::string(process))) return true;
  return watch->structure(*watch->state, std::string(process));
}

// What observe_structure_step needs beyond the step itself. The pointers are borrowed from the
// watch, and the object lives on the stack of structure for the length of one simulation call.
struct StructureContext {
  NetworkBudgetWatch* watch;
  BudgetFailures* failures;
  long* steps;
  std::int32_t reach;
  std::int32_t day;
  std::int32_t year;
  bool trapezoid = false;
};

// The trapezoidal basin keeps its sediment as a concentration and lets it
// settle: a step may hold or release less sediment than it had and took in,
// never more.
void check_basin_sediment_step(const StructureContext& c, const StructureStep& k) {
  // What is missing at the end of the step has settled. With 2 t held, 1 t taken in, 0.5 t
  // released and 2.4 t kept, 0.1 t settled and the step passes; with 2.6 t kept the result is -0.1
  // t and the step fails.
  const double settled =
      k.sediment_before_t + k.inflow_sediment_t - k.sediment_out_t - k.sediment_after_t;
  // The larger of what was available and what came out sets the scale, so the tolerance also fits
  // when the sides differ.
  const double scale =
      std::max({k.sediment_before_t + k.inflow_sediment_t, k.sediment_out_t, k.sediment_after_t});
  // Rounding may make the settled mass slightly negative. At a scale of 3 t the limit is 1e-9 +
  // 3e-6 t.
  if (settled >= -(1e-9 + relative * scale)) return;
  std::ostringstream m;
  m.precision(17);
  m << "trapezoidal basin of reach " << c.reach << " on day " << c.day << " of " << c.year
    << " step " << k.step << ": held " << k.sediment_before_t << " t and took in "
    << k.inflow_sediment_t << " t, released " << k.sediment_out_t << " t and kept "
    << k.sediment_after_t << " t: " << -settled << " t more than it had";
  c.failures->report(::testing::AssertionFailure() << m.str());
}

// Called for each step of a structure. It adds the step to the day's structure sums, which the
// reach budget in command uses as terms, and then closes the water of the step alone. The sums run
// on over both kinds of structure, because command clears them once per route command.
void observe_structure_step(void* context, const StructureStep& k) {
  auto* c = static_cast<StructureContext*>(context);
  NetworkBudgetWatch::StructureDay& d = c->watch->structure_day;
  d.precip_m3 += k.precip_m3;
  d.evaporation_m3 += k.evaporation_m3;
  d.seepage_m3 += k.seepage_m3;
  d.sediment_in_t += k.inflow_sediment_t;
  d.sediment_out_t += k.sediment_out_t;
  ++*c->steps;
  // Just the trapezoidal basin lets sediment settle in a way that its budget cannot close, so its
  // steps get the one-sided check and a sum of what settled.
  if (c->trapezoid) {
    check_basin_sediment_step(*c, k);
    d.basin_settled_t +=
        k.sediment_before_t + k.inflow_sediment_t - k.sediment_out_t - k.sediment_after_t;
    // Overwritten at each step, so after the last one it holds the mass at the end of the day,
    // which check_basin_day_end compares with what goes into tomorrow.
    d.basin_sediment_after_t = k.sediment_after_t;
    d.basin_steps += 1;
  }
  const std::string balance = "structure water of step " + std::to_string(k.step);
  c->failures->report(budget_closes(
      Budget{.balance = balance,
             .entity = "reach",
             .number = c->reach,
             .day = c->day,
             .year = c->year,
             .terms = {{"inflow_m3", k.inflow_m3, BudgetSide::in},
                       {"precipitation_m3", k.precip_m3, BudgetSide::in},
                       {"outflow_m3", k.outflow_m3, BudgetSide::out},
                       {"evaporation_m3", k.evaporation_m3, BudgetSide::out},
                       {"seepage_m3", k.seepage_m3, BudgetSide::out},
                       {"volume_before_m3", k.volume_before_m3, BudgetSide::storage_before},
                       {"volume_after_m3", k.volume_after_m3, BudgetSide::storage_after}},
             .absolute_tolerance = absolute,
             .relative_tolerance = relative}));
}

}  // namespace

// The water of location l in m3; an index outside the table counts as empty. In sub-daily runs it
// is the sum of the steps and not the day value, so the budgets test the steps themselves, and
// check_location ties the day value to them.
double NetworkBudgetWatch::water(const ModelState& s, std::int32_t l) const {
  const hydrograph_store& h = s.hydrograph_store;
  if (l < h.loads.lower(1) || l > h.loads.upper(1)) return 0;
  if (!subdaily(s)) return h.loads(v::water_m3, l);
  double sum = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    sum += h.step_loads(v::water_m3, l, k);
  }
  return sum;
}

// Sums the steps whatever the kind of run, so it is meant for sub-daily runs. sediment_of picks
// between this sum and the day value.
double NetworkBudgetWatch::sediment(const ModelState& s, std::int32_t l) const {
  const hydrograph_store& h = s.hydrograph_store;
  if (l < h.loads.lower(1) || l > h.loads.upper(1)) return 0;
  double sum = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    sum += h.step_loads(v::sediment_t, l, k);
  }
  return sum;
}

// The water in m3 held in the network outside the locations: channels, banks, reservoirs,
// structures, transfers under way and runoff carried to the next day. close_day compares its value
// before and after the day, so a store left out here would show up as lost or made water.
double NetworkBudgetWatch::storage(const ModelState& s) const {
  double sum = table_sum(s.reach_state.storage_m3) + table_sum(s.reach_state.bank_storage_m3) +
               table_sum(s.reservoir_state.volume_m3) +
               table_sum(s.reach_storage_structure.water_volume_m3) +
               table_sum(s.reach_trapezoid_structure.initial_volume_m3);
  // Transferred water waits here until the receiving reach or reservoir takes it in. Counted as a
  // store, it leaves its source without being a loss and arrives without being an inflow.
  const Table<double, 2>& carry = s.hydrograph_store.carryover_loads;
  for (std::int64_t d = carry.lower(1); d <= carry.upper(1); ++d) sum += carry(v::water_m3, d);
  for (std::int32_t n = 1; n <= s.model_dimensions.subbasin_dim; ++n) {
    // Carried runoff is a store just where the day's inflow was counted at the HRUs. Elsewhere the
    // inflow is counted when it reaches the location, so runoff still on its way has not been
    // counted yet.
    if (land_from_hrus(s, n)) sum += carried_water(s, n);
  }
  return sum;
}

// Tells whether the HRU yields give the land's input for subbasin n: the routing configuration
// holds no landscape lines and the subbasin's option is 0. A number outside the table gives false.
// landscape_lines_ is set by find_outlets, which must therefore run before the first call.
bool NetworkBudgetWatch::land_from_hrus(const ModelState& s, std::int32_t n) const {
  const Table<std::int32_t, 1>& option = s.subbasin_state.landscape_routing_option;
  return !landscape_lines_ && n >= option.lower(0) && n <= option.upper(0) && option(n) == 0;
}

// Runoff waiting for the next day, turned from mm over the subbasin into m3: 1 mm on 1 ha is 10
// m3. For example, 2 mm on a subbasin with 0.25 of a 200 ha watershed are 2 * 10 * 50 = 1000 m3.
// Daily runs carry nothing here.
double NetworkBudgetWatch::carried_water(const ModelState& s, std::int32_t n) const {
  const Table<double, 2>& carry = s.subbasin_substep.runoff_carryover;
  if (!subdaily(s) || n < carry.lower(0) || n > carry.upper(0)) return 0;
  double mm = 0;
  for (std::int64_t k = carry.lower(1); k <= carry.upper(1); ++k) mm += carry(n, k);
  return mm * 10 * s.subbasin_state.watershed_fraction(n) * s.watershed_constants.area_ha;
}

// The counterpart of carried_water. The store is already in t, so no area enters.
double NetworkBudgetWatch::carried_sediment(const ModelState& s, std::int32_t n) const {
  const Table<double, 2>& carry = s.subbasin_substep.sediment_carryover;
  if (!subdaily(s) || n < carry.lower(0) || n > carry.upper(0)) return 0;
  double t = 0;
  for (std::int64_t k = carry.lower(1); k <= carry.upper(1); ++k) t += carry(n, k);
  return t;
}

// Adds the yield of the current HRU to the sums of the subbasin's day. command clears these sums
// before it runs the subbasin command, during which this is called for one HRU after another.
void NetworkBudgetWatch::hru_yield(const ModelState& s) {
  const std::int32_t j = s.current_objects.hru;
  const std::int32_t n = s.current_command.inum1;
  const hru_state& h = s.hru_state;
  const subbasin_state& sub = s.subbasin_state;
  // The subbasin's water is the mean depth of its HRUs, weighted by their
  // shares, over its area.
  double shares = 0;
  // The HRUs of a subbasin have consecutive numbers from first_hru, so the sum covers the whole
  // subbasin, not just the HRUs handled so far.
  for (std::int32_t i = sub.first_hru(n); i < sub.first_hru(n) + sub.hru_count(n); ++i) {
    shares += h.subbasin_fraction(i);
  }
  // Dividing by the sum keeps the weights at 1 in total even if the shares do not add up to 1.
  // With shares 0.5 and 0.3, the second HRU has 0.375 of the area; on 100 ha each mm of its yield
  // is 375 m3. If the shares sum to zero, the factor is 0 and nothing is divided.
  const double m3_per_mm = shares > 0
                               ? h.subbasin_fraction(j) / shares * 10 * sub.watershed_fraction(n) *
                                     s.watershed_constants.area_ha
                               : 0;
  subbasin_day_.land_water_m3 += h.WYLD(j) * m3_per_mm;
  subbasin_day_.deep_aquifer_m3 += h.GW_Q_D(j) * m3_per_mm;
  // In sub-daily runs too the yield holds the solids washed off.
  subbasin_day_.land_sediment_t += h.sediment_yield_t(j);
}

// Runs route_subbasin_step_runoff and works out from the state before and after it what the basins
// kept and how much more is carried into the next day. check_subbasin_yield needs both amounts to
// explain why less, or more, than the HRU yield arrives at the location.
void NetworkBudgetWatch::subbasin_steps(ModelState& s) {
  const std::int32_t n = s.current_command.inum1;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const subbasin_substep& sub = s.subbasin_substep;
  // Reads the arrays afresh at each call. The process changes bmp_runoff and bmp_sediment in
  // place, so the first call gives the inflow of the basins and the second their outflow.
  const auto sums = [&] {
    std::pair<double, double> water_sediment{0, 0};
    for (std::int32_t k = 1; k <= steps; ++k) {
      water_sediment.first += sub.bmp_runoff(n, k);
      water_sediment.second += sub.bmp_sediment(n, k);
    }
    return water_sediment;
  };
  // The basins' inflow before, their outflow after (mm over the subbasin, t).
  const auto [water_in_mm, sediment_in_t] = sums();
  // The carryover must be read before the process runs, since it uses up yesterday's store and
  // leaves a new one.
  const double carried_water_before = carried_water(s, n);
  const double carried_sediment_before = carried_sediment(s, n);
  route_subbasin_step_runoff(s, n);
  const auto [water_out_mm, sediment_out_t] = sums();
  const double area_ha = s.subbasin_state.watershed_fraction(n) * s.watershed_constants.area_ha;
  // Negative on a day when the basins release more than they take in. The factor 10 turns mm on ha
  // into m3, as in carried_water.
  subbasin_day_.basins_kept_water_m3 += (water_in_mm - water_out_mm) * 10 * area_ha;
  subbasin_day_.basins_kept_sediment_t += sediment_in_t - sediment_out_t;
  // The change and not the level is added, because water carried over from yesterday was part of
  // yesterday's yield.
  subbasin_day_.carried_water_m3 += carried_water(s, n) - carried_water_before;
  subbasin_day_.carried_sediment_t += carried_sediment(s, n) - carried_sediment_before;
}

// Closes the way from the HRUs to the location of the subbasin. If the HRUs yield 1000 m3 and 900
// m3 reach the location, the basins must have kept and the carryover must have gained 100 m3
// together.
void NetworkBudgetWatch::check_subbasin_yield(const ModelState& s, std::int32_t n, std::int32_t l) {
  const SubbasinYield& d = subbasin_day_;
  failures_.report(budget_closes(
      Budget{.balance = "water from the land",
             .entity = "subbasin",
             .number = n,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"hru_water_yield_m3", d.land_water_m3, BudgetSide::in},
                       {"into_location_m3", water(s, l), BudgetSide::out},
                       {"kept_by_basins_m3", d.basins_kept_water_m3, BudgetSide::out},
                       {"carried_to_next_day_m3", d.carried_water_m3, BudgetSide::storage_change}},
             .absolute_tolerance = 1e-6,
             .relative_tolerance = relative}));
  // The same balance in t. sediment_of reads steps or the day value to suit the run, and the floor
  // is tighter than the one for water.
  failures_.report(budget_closes(
      Budget{.balance = "sediment from the land",
             .entity = "subbasin",
             .number = n,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"hru_sediment_yield_and_washoff_t", d.land_sediment_t, BudgetSide::in},
                       {"into_location_t", sediment_of(s, l), BudgetSide::out},
                       {"kept_by_basins_t", d.basins_kept_sediment_t, BudgetSide::out},
                       {"carried_to_next_day_t", d.carried_sediment_t, BudgetSide::storage_change}},
             .absolute_tolerance = 1e-9,
             .relative_tolerance = relative}));
}

// Messages beyond the limit are dropped, so a fault that repeats at each step does not flood the
// test output. The limit is shared with the budget failures, since both go into the same list.
void NetworkBudgetWatch::fail(const std::string& message) {
  if (static_cast<int>(failures_.messages.size()) < failures_.limit) {
    failures_.messages.push_back(message);
  }
}

// Checks in sub-daily runs that the day value of a location is the sum of its steps, and that the
// steps are finite and not negative beyond rounding. Daily runs have no steps to compare, so it
// returns at once.
void NetworkBudgetWatch::check_location(const ModelState& s, std::int32_t l,
                                        const std::string& what) {
  if (!subdaily(s)) return;
  const hydrograph_store& h = s.hydrograph_store;
  // These columns are amounts, which add up over the steps. Sediment classes and bacteria are left
  // to check_subbasin_classes, because bacteria are held per unit of water and must be averaged.
  for (int c :
       {v::water_m3, v::sediment_t, v::org_n_kg, v::org_p_kg, v::no3_kg, v::min_p_kg, v::sol_pst_mg,
        v::sor_pst_mg, v::chla_kg, v::nh4_kg, v::no2_kg, v::cbod_kg, v::disox_kg}) {
    double sum = 0;
    for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
      const double x = h.step_loads(c, l, k);
      // A tiny negative value passes as rounding, down to -1e-9. NaN fails the first test.
      if (!std::isfinite(x) || x < -1e-9) {
        std::ostringstream m;
        m << "location " << l << " (" << what << ") " << day_label_ << " step " << k
          << ": routed value " << c << " is " << x;
        fail(m.str());
      }
      sum += x;
    }
    const double day = h.loads(c, l);
    // Written as the negation of "within the tolerance", so a NaN on either side fails:
    // comparisons with NaN are false, and a plain "greater than" would let it pass.
    if (!(std::abs(day - sum) <= absolute + relative * std::max(std::abs(day), std::abs(sum)))) {
      std::ostringstream m;
      m.precision(17);
      m << "location " << l << " (" << what << ") " << day_label_ << ": the day holds " << day
        << " of routed value " << c << ", its steps " << sum;
      fail(m.str());
    }
  }
}

// Called before a command uses up location l. It checks that the water there is what the earlier
// commands left, so a change made between two commands is noticed, and returns the amount for the
// budget of the command.
double NetworkBudgetWatch::consume(const ModelState& s, std::int32_t l, const std::string& by) {
  const double w = water(s, l);
  // A location that was not written yet gets an entry of 0 here, so reading one that holds water
  // is reported.
  const double left = pending_[l];
  if (!(std::abs(w - left) <= absolute + relative * std::max(std::abs(w), std::abs(left)))) {
    std::ostringstream m;
    m.precision(17);
    m << "location " << l << " read by " << by << " " << day_label_ << " holds " << w
      << " m3, the commands before it left " << left << " m3";
    fail(m.str());
  }
  // The water now belongs to the reading command. Without this, close_day would count it a second
  // time as still waiting.
  pending_[l] = 0;
  return w;
}

// Called after a command has filled location l; it records the new content as waiting for a
// reader. Water still waiting there from before would be overwritten and lost, so more than the
// absolute floor of it is a failure, except at an outlet, where no command is expected to read.
void NetworkBudgetWatch::write(const ModelState& s, std::int32_t l, const std::string& by) {
  double& p = pending_[l];
  if (p > absolute && !outlets_.contains(l)) {
    std::ostringstream m;
    m.precision(17);
    m << "location " << l << " written by " << by << " " << day_label_ << " still held " << p
      << " m3 that no command read";
    fail(m.str());
  }
  // Must come after the command has run, since it reads what the location holds now. The old
  // remainder has to be tested before this line replaces it.
  p = water(s, l);
}

// Finds the locations that are written but not read by a later command; their water leaves the
// network at the end of the day. If a subbasin fills location 1 and a route reads 1 and fills 2,
// the outlet is 2. Also notes whether the configuration has landscape lines.
void NetworkBudgetWatch::find_outlets(const ModelState& s) {
  const routing_command& rc = s.routing_command;
  std::set<std::int32_t> written;
  std::set<std::int32_t> read;
  for (std::int32_t k = 1; k <= s.model_dimensions.command_line_count; ++k) {
    // Scanning stops at the end command, so lines behind it have no say in what is read or
    // written.
    const int code = rc.icode(k);
    if (code == cc::end) break;
    if (writes_location(code)) written.insert(rc.ic(k));
    if (code == cc::landscape_unit || code == cc::landscape_unit_routing) landscape_lines_ = true;
    if (code == cc::route || code == cc::reservoir) read.insert(rc.inum2(k));
    // An addition reads two locations, both named by its inum fields. A transfer is not listed as
    // a reader: it takes part of the water and leaves the rest to another command, or to the
    // outlet.
    if (code == cc::add) read.insert({rc.inum1(k), rc.inum2(k)});
    if (code == cc::aeration_structure) read.insert(rc.inum1(k));
    if (code == cc::landscape_unit_routing) read.insert(rc.inum2(k));
  }
  for (std::int32_t l : written) {
    if (!read.contains(l)) outlets_.insert(l);
  }
}

// Takes the starting values of the day's water budget. command calls it before the first command
// of the day runs and after close_day has finished the day before, so the outlets are already
// emptied.
void NetworkBudgetWatch::start_day(const ModelState& s) {
  started_ = true;
  day_ = {s.current_objects.run_index, s.simulation_clock.calendar_year,
          s.simulation_clock.day_of_year};
  day_label_ = "on day " + std::to_string(day_.day) + " of " + std::to_string(day_.year);
  // storage_now_ starts equal to the opening value and is renewed after each command.
  storage_start_ = storage_now_ = storage(s);
  // Water that no command has read by the end of a day stays in the network and is carried into
  // this day's budget.
  pending_start_ = 0;
  for (const auto& [l, w] : pending_) pending_start_ += w;
  day_in_ = day_out_ = day_losses_ = 0;
}

// Closes the water budget of the day that has ended. It runs at the first command of the next day
// or after the last one of the run, and uses storage_now_ from the day's last command instead of
// reading the stores again.
void NetworkBudgetWatch::close_day() {
  // The sediment is closed first, while day_ still names the ended day.
  close_sediment_day();
  double outlets = 0;
  // Water at an outlet has left the network. Its entry is set to zero so that it is not also
  // counted as waiting, today or tomorrow.
  for (std::int32_t l : outlets_) {
    outlets += pending_[l];
    pending_[l] = 0;
  }
  day_out_ += outlets;
  totals_.outlet_m3 += outlets;
  double pending_end = 0;
  for (const auto& [l, w] : pending_) pending_end += w;
  ++totals_.network_days;
  // Inflow, opening stores and opening waiting water must equal outlets, losses, closing stores
  // and closing waiting water. With 100 m3 in, 70 m3 at the outlets and 10 m3 lost, stores and
  // waiting water must have grown by 20 m3.
  failures_.report(budget_closes(
      Budget{.balance = "routing network water",
             .entity = "run",
             .number = day_.run,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"yield_records_precipitation_m3", day_in_, BudgetSide::in},
                       {"outlets_m3", day_out_, BudgetSide::out},
                       {"losses_m3", day_losses_, BudgetSide::out},
                       {"stores_before_m3", storage_start_, BudgetSide::storage_before},
                       {"waiting_before_m3", pending_start_, BudgetSide::storage_before},
                       {"stores_after_m3", storage_now_, BudgetSide::storage_after},
                       {"waiting_after_m3", pending_end, BudgetSide::storage_after}},
             .absolute_tolerance = 1e-3,
             .relative_tolerance = relative}));
}

// Notes what the lag store of the current HRU holds as it enters the day. The value of the last
// step is the one left by yesterday, and it must be read before today's runoff overwrites it.
// hru_steps uses it as the opening store.
void NetworkBudgetWatch::hru_start(const ModelState& s) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (!subdaily(s)) return;
  hru_store_before_ = s.hru_substep.runoff_lag_store(1, s.current_objects.hru, n);
}

// Closes the surface runoff of the current HRU for the day, in mm over the HRU, and compares the
// day's runoff to the channel with the sum of the steps. It relies on hru_start having been called
// for the same HRU earlier in the day.
void NetworkBudgetWatch::hru_steps(const ModelState& s) {
  const std::int32_t j = s.current_objects.hru;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const hru_work& w = s.hru_work;

  // Runoff from pervious and impervious ground is kept in separate arrays; both reach the channel.
  double steps = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    steps += w.surface_runoff_by_step_mm(k) + w.impervious_runoff_by_step_mm(k);
  }
  // The runoff the HRU generated today (carried irrigation runoff and water
  // leaving the top of the profile included) reaches the channel in its
  // steps, is lost to the tributary's bed or waits in the lag store.
  failures_.report(budget_closes(
      Budget{.balance = "sub-daily surface runoff",
             .entity = "HRU",
             .number = j,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"generated_mm", s.hru_state.SURQ_GEN(j), BudgetSide::in},
                       {"steps_to_channel_mm", steps, BudgetSide::out},
                       {"tributary_loss_mm", s.hru_day.tloss_mm, BudgetSide::out},
                       {"store_before_mm", hru_store_before_, BudgetSide::storage_before},
                       {"store_after_mm", s.hru_substep.runoff_lag_store(1, j, n),
                        BudgetSide::storage_after}},
             .absolute_tolerance = absolute,
             .relative_tolerance = relative}));
  ++totals_.hru_days;
  if (s.hru_day.irrigation_runoff_carry_mm > 0) ++totals_.irrigation_runoff_days;
  // The budget above uses the steps alone, so it could close while the day value says something
  // else. This comparison ties the two together.
  const double day = s.hru_day.surq_cnt_mm;
  if (!(std::abs(day - steps) <= absolute + relative * std::max(std::abs(day), steps))) {
    std::ostringstream m;
    m.precision(17);
    m << "HRU " << j << " " << day_label_ << ": " << day
      << " mm of surface runoff reach the channel, its steps hold " << steps << " mm";
    fail(m.str());
  }
}

// Closes the channel water of reach r step by step: each step opens with the volume at which the
// one before ended, and the first with the volume from before the command. An error is thus tied
// to the step where it arises instead of showing in the day's sum alone.
void NetworkBudgetWatch::check_channel_steps(const ModelState& s, std::int32_t r,
                                             double channel_before_m3, std::int32_t out) {
  const reach_day& d = s.reach_day;
  // Withdrawals and held outflow act on the day's water after the routing.
  if (d.withdrawn_m3 > 0 || s.reach_state.hold_outflow_flag(r) == 1) return;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const reach_substep& st = s.reach_substep;
  // The bank return flow joins the outflow without having been in the channel, so it is taken off
  // again in equal parts. With 240 m3 returned over 24 steps, a step that releases 110 m3 has let
  // 100 m3 out of the channel.
  const double bank_return = d.bank_return_flow_m3 / n;
  double previous = channel_before_m3;
  for (std::int32_t k = 1; k <= n; ++k) {
    // step_out_ is filled if a storage structure ran during this command, and then holds the
    // outflow as the channel released it. Without a structure the output location still shows the
    // channel's own outflow.
    const double leaving =
        step_out_.empty() ? s.hydrograph_store.step_loads(v::water_m3, out, k) : step_out_[k];
    const std::string balance = "channel water of step " + std::to_string(k);
    failures_.report(budget_closes(
        Budget{.balance = balance,
               .entity = "reach",
               .number = r,
               .day = day_.day,
               .year = day_.year,
               .terms = {{"inflow_m3", step_in_[k], BudgetSide::in},
                         {"outflow_less_bank_return_m3", leaving - bank_return, BudgetSide::out},
                         {"transmission_loss_m3", st.transmission_loss_m3(k), BudgetSide::out},
                         {"evaporation_m3", st.evaporation_m3(k), BudgetSide::out},
                         {"channel_before_m3", previous, BudgetSide::storage_before},
                         {"channel_after_m3", st.storage_end_m3(k), BudgetSide::storage_after}},
               .absolute_tolerance = absolute,
               .relative_tolerance = relative}));
    previous = st.storage_end_m3(k);
  }
  ++totals_.channel_step_days;
}

// Checks the values that check_location leaves out, for the location a subbasin has filled: the
// five sediment classes as sums over the steps and the bacteria as means. It needs steps, so
// command calls it in sub-daily runs.
void NetworkBudgetWatch::check_subbasin_classes(const ModelState& s, std::int32_t l,
                                                std::int32_t subbasin) {
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  // Reports one value whose day and step figures differ by more than the tolerance. Here a NaN
  // also ends up in the report, because the early return asks for "within the tolerance".
  const auto report = [&](const char* value, double day, double steps) {
    if (std::abs(day - steps) <= absolute + relative * std::max(std::abs(day), std::abs(steps))) {
      return;
    }
    std::ostringstream m;
    m.precision(17);
    m << "location " << l << " (subbasin " << subbasin << ") " << day_label_ << ": the day holds "
      << day << " of " << value << ", its steps " << steps;
    fail(m.str());
  };
  const struct {
    int column;
    const char* name;
  } classes[] = {{v::sand_t, "sand"},
                 {v::silt_t, "silt"},
                 {v::clay_t, "clay"},
                 {v::small_agg_t, "small aggregates"},
                 {v::large_agg_t, "large aggregates"}};
  double day_classes = 0;
  for (const auto& c : classes) {
    double steps = 0;
    for (std::int32_t k = 1; k <= n; ++k) steps += h.step_loads(c.column, l, k);
    report(c.name, h.loads(c.column, l), steps);
    day_classes += h.loads(c.column, l);
  }
  // Counts the days on which the classes held something, since a comparison of zeros proves
  // little.
  if (day_classes > 0) ++totals_.subbasin_class_days;
  // Bacteria are held per unit of water: the day's is the steps' mean,
  // weighted by their water.
  for (const auto& [column, name] : {std::pair{v::bact_p, "persistent bacteria"},
                                     std::pair{v::bact_lp, "less persistent bacteria"}}) {
    // With 10 units in a step of 1 m3 and 40 units in one of 3 m3, the day must hold (10 * 1 + 40
    // * 3) / 4 = 32.5. A plain mean of the steps would give 25.
    double weighted = 0;
    double water = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      weighted += h.step_loads(column, l, k) * h.step_loads(v::water_m3, l, k);
      water += h.step_loads(v::water_m3, l, k);
    }
    // Without water there is no mean, and the division would be by zero, so such a day is passed
    // over.
    if (water > 0) report(name, h.loads(column, l), weighted / water);
  }
}

// The sediment of a location in t, from the steps in sub-daily runs and from the day value
// otherwise. Like water, it gives 0 for an index outside the table.
double NetworkBudgetWatch::sediment_of(const ModelState& s, std::int32_t l) const {
  const hydrograph_store& h = s.hydrograph_store;
  if (l < h.loads.lower(1) || l > h.loads.upper(1)) return 0;
  return subdaily(s) ? sediment(s, l) : h.loads(v::sediment_t, l);
}

// The sediment in t held by the network outside the locations, the counterpart of storage:
// suspended and deposited in the reaches, suspended in reservoirs and structures, under transfer
// and carried from the land.
double NetworkBudgetWatch::sediment_held(const ModelState& s) const {
  const reach_state& rs = s.reach_state;
  const bool daily = !subdaily(s);
  double held = 0;
  for (std::int64_t r = rs.sediment_storage_t.lower(0); r <= rs.sediment_storage_t.upper(0); ++r) {
    held += rs.sediment_storage_t(r);
    // In daily runs with equation 0, the exchange between water and deposit enters the day's
    // budget as a net erosion term in sediment_after. Counting the deposit as a store as well
    // would enter the same mass twice.
    if (!(daily && rs.sediment_equation(r) == 0)) held += rs.channel_deposit_t(r);
  }
  const reservoir_state& res = s.reservoir_state;
  for (std::int64_t r = res.volume_m3.lower(0); r <= res.volume_m3.upper(0); ++r) {
    // Volume times concentration: 2000 m3 at 0.0005 t/m3 hold 1 t.
    held += res.volume_m3(r) * res.sediment_t_m3(r);
  }
  held += table_sum(s.reach_storage_structure.sediment_t);
  const reach_trapezoid_structure& b = s.reach_trapezoid_structure;
  for (std::int64_t r = b.initial_volume_m3.lower(0); r <= b.initial_volume_m3.upper(0); ++r) {
    // 1 mg/l is 1 g/m3, or 1e-6 t/m3, so 5000 m3 at 200 mg/l hold 1 t. Reaches without an active
    // basin are skipped.
    if (b.enabled(r) == 1) held += b.initial_volume_m3(r) * 1e-6 * b.initial_sediment_mg_l(r);
  }
  const Table<double, 2>& carry = s.hydrograph_store.carryover_loads;
  for (std::int64_t d = carry.lower(1); d <= carry.upper(1); ++d) held += carry(v::sediment_t, d);
  for (std::int32_t n = 1; n <= s.model_dimensions.subbasin_dim; ++n) {
    if (land_from_hrus(s, n)) held += carried_sediment(s, n);
  }
  return held;
}

// Takes down what sediment_after needs from the state before the command runs, and opens the
// sediment day at its first command. It must run before execute_routing_command, which may change
// the command's own fields as well as the loads and stores.
NetworkBudgetWatch::SedimentCommand NetworkBudgetWatch::sediment_before(const ModelState& s) {
  if (!sediment_day_open_) {
    sediment_day_open_ = true;
    // The opening stores are read here and not in start_day; close_sediment_day has cleared the
    // flag for the day before, so this happens once a day.
    sediment_held_start_ = sediment_held(s);
    sediment_pending_start_ = 0;
    for (const auto& [l, x] : sediment_pending_) sediment_pending_start_ += x;
    sediment_in_ = sediment_eroded_ = sediment_out_ = sediment_sinks_ = 0;
  }
  const current_command& cm = s.current_command;
  SedimentCommand c{.icode = cm.icode, .ic = cm.ic, .inum1 = cm.inum1, .inum2 = cm.inum2};
  const hydrograph_store& h = s.hydrograph_store;
  if (c.icode == cc::route || c.icode == cc::reservoir) {
    const std::int32_t r = c.inum1;
    // For a route command real_value is the share that does not enter the reach: 0.2 leaves keep
    // at 0.8. A reservoir takes in the whole inflow.
    c.keep = c.icode == cc::route ? 1 - cm.real_value : 1;
    // Mass brought by an earlier transfer enters together with the inflow location's load.
    c.inflow_t = sediment_of(s, c.inum2) + h.carryover_loads(v::sediment_t, r);
    // Flood plain deposits add up over the run, so the day's part is the difference from this
    // value.
    if (c.icode == cc::route) c.floodplain_t = s.reach_state.floodplain_deposit_t(r);
    if (c.icode == cc::reservoir) c.concentration = s.reservoir_state.sediment_t_m3(r);
  }
  if (c.icode == cc::transfer) {
    const transfer_window& tw = s.transfer_window;
    // A slot outside the table leaves the source at its default, and sediment_after then has no
    // source to adjust.
    if (cm.window_slot >= tw.source_location.lower(0) &&
        cm.window_slot <= tw.source_location.upper(0)) {
      c.source = tw.source_location(cm.window_slot);
      c.source_t = sediment_of(s, c.source);
    }
  }
  return c;
}

// Books the sediment of the command just run: what entered the network, what was eroded, what was
// withdrawn or settled, and which locations now hold mass for a later reader. It mirrors what
// command does for water but reports nothing itself; close_sediment_day makes the check.
void NetworkBudgetWatch::sediment_after(const ModelState& s, const SedimentCommand& c) {
  const Table<double, 2>& e = s.reach_output_sums.daily;
  const auto put = [&](std::int32_t l) { sediment_pending_[l] = sediment_of(s, l); };
  switch (c.icode) {
    case cc::subbasin: {
      if (s.basin_parameters.skip_land_phase != 0) break;
      const bool from_hrus = land_from_hrus(s, c.inum1);
      // Where the HRU yields are known, they are the input, and what the basins kept is booked as
      // a sink below. Otherwise the input is what reached the location, with such losses already
      // taken off.
      const double land_t = from_hrus ? subbasin_day_.land_sediment_t : sediment_of(s, c.ic);
      sediment_in_ += land_t;
      totals_.land_sediment_t += land_t;
      if (from_hrus) sediment_sinks_ += subbasin_day_.basins_kept_sediment_t;
      put(c.ic);
      break;
    }
    case cc::route: {
      const std::int32_t r = c.inum1;
      // The inflow location has been used up. It is cleared before put writes the output, so the
      // order also holds when both are the same location.
      sediment_pending_[c.inum2] = 0;
      sediment_sinks_ += c.inflow_t * (1 - c.keep) + s.reach_day.withdrawn_sediment_t;
      // A reach whose inflow location has its own number skips the sediment equations under this
      // setting, so in daily runs no erosion or deposit term is booked for it.
      const bool own = c.inum2 == r && s.run_control.own_inflow_sediment_routing == 0;
      const int code = s.reach_state.sediment_equation(r);
      // Sub-daily runs report erosion of the bed. The deposit stays in sediment_held, so it is not
      // a sink, but what settled in the trapezoidal basin is gone from the network.
      if (subdaily(s)) {
        sediment_eroded_ += e(reach_output_vars::ch_bed_t, r);
        sediment_sinks_ += structure_day.basin_settled_t;
      } else if (!own && code == 0) {
        // Bed uptake less deposition: with 2 t taken up and 3 t laid down the term is -1 t, which
        // lowers the input side.
        sediment_eroded_ += e(reach_output_vars::ch_bed_t, r) - e(reach_output_vars::ch_dep_t, r);
      } else if (!own && code >= 1 && code <= 4) {
        // Under the class equations the banks and bed feed the water, and the channel deposit is a
        // store in sediment_held. Just the growth of the flood plain deposit leaves the network.
        sediment_eroded_ += e(reach_output_vars::ch_bnk_t, r) + e(reach_output_vars::ch_bed_t, r);
        sediment_sinks_ += s.reach_state.floodplain_deposit_t(r) - c.floodplain_t;
      }
      put(c.ic);
      break;
    }
    case cc::reservoir:
      sediment_pending_[c.inum2] = 0;
      // Irrigation takes its water at the concentration from before the command, so the value
      // saved by sediment_before is used, not the one the reservoir has now.
      sediment_sinks_ +=
          s.reservoir_day.sediment_deposited_t + s.reservoir_day.irrigation_m3 * c.concentration;
      put(c.ic);
      break;
    case cc::add:
      sediment_pending_[c.inum1] = 0;
      sediment_pending_[c.inum2] = 0;
      put(c.ic);
      break;
    case cc::aeration_structure:
      sediment_pending_[c.inum1] = 0;
      put(c.ic);
      break;
    case cc::transfer:
      // The source loses what was moved, so the difference is negative. The same mass now sits in
      // the carryover loads, which sediment_held counts.
      if (c.source != 0) sediment_pending_[c.source] += sediment_of(s, c.source) - c.source_t;
      break;
    default:
      if (is_record(c.icode)) {
        sediment_in_ += sediment_of(s, c.ic);
        put(c.ic);
      }
      break;
  }
}

// Closes the sediment budget of the day, in the same way as close_day does for water. Without a
// command since the last closing there is no open day and it returns.
void NetworkBudgetWatch::close_sediment_day() {
  if (!sediment_day_open_) return;
  sediment_day_open_ = false;
  double outlets = 0;
  // Sums and clears the outlets first, so the run's total and the waiting mass stay right even if
  // the budget below is skipped.
  for (std::int32_t l : outlets_) {
    outlets += sediment_pending_[l];
    sediment_pending_[l] = 0;
  }
  totals_.outlet_sediment_t += outlets;
  double pending_end = 0;
  for (const auto& [l, x] : sediment_pending_) pending_end += x;
  // Sediment moved by landscape units is not booked in sediment_after, so after the first such
  // process the day budget has no complete set of terms and is left out.
  if (landscape_seen_ || state == nullptr) return;
  ++totals_.sediment_network_days;
  failures_.report(budget_closes(
      Budget{.balance = "routing network sediment",
             .entity = "run",
             .number = day_.run,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"land_and_records_t", sediment_in_, BudgetSide::in},
                       {"eroded_t", sediment_eroded_, BudgetSide::in},
                       {"outlets_t", outlets, BudgetSide::out},
                       {"withdrawn_and_settled_t", sediment_sinks_, BudgetSide::out},
                       {"held_before_t", sediment_held_start_, BudgetSide::storage_before},
                       {"waiting_before_t", sediment_pending_start_, BudgetSide::storage_before},
                       {"held_after_t", sediment_held(*state), BudgetSide::storage_after},
                       {"waiting_after_t", pending_end, BudgetSide::storage_after}},
             .absolute_tolerance = 1e-4,
             .relative_tolerance = relative}));
}

// Closes the sediment of one reach in a daily run. Which terms take part depends on the reach's
// equation code; terms that do not apply enter as 0. Without either kind of equation, inflow plus
// suspended mass must equal outflow, withdrawal and what stays suspended.
void NetworkBudgetWatch::check_daily_reach_sediment(const ModelState& s, std::int32_t r,
                                                    std::int32_t inflow, std::int32_t out,
                                                    const ReachSedimentBefore& before) {
  const reach_state& rs = s.reach_state;
  const Table<double, 2>& e = s.reach_output_sums.daily;
  const bool own_inflow = inflow == r && s.run_control.own_inflow_sediment_routing == 0;
  const int code = rs.sediment_equation(r);
  // The simple equation reports what it takes back from its deposit with
  // what it degrades from the bed, and what it deposits: the bed and the
  // deposit are one term, the exchange of the suspension with the channel.
  // The class equations erode banks and bed and settle onto the channel
  // (kept) and the flood plain (gone).
  const bool simple = code == 0 && !own_inflow;
  const bool classes = code >= 1 && code <= 4 && !own_inflow;
  // The deposit is a store just for the class equations. The simple equation has it in the
  // exchange terms already.
  const double deposit_after = classes ? rs.channel_deposit_t(r) : 0;
  const double deposit_before = classes ? before.deposit_t : 0;
  // Under the simple equation, 10 t of inflow and 2 t taken up from the bed can leave as 9 t of
  // outflow and 3 t of deposit with the suspended load unchanged.
  failures_.report(budget_closes(Budget{
      .balance = "reach sediment (inflow from location " + std::to_string(inflow) + ")",
      .entity = "reach",
      .number = r,
      .day = day_.day,
      .year = day_.year,
      .terms = {{"inflow_t", before.inflow_t, BudgetSide::in},
                {"bank_eroded_t", classes ? e(reach_output_vars::ch_bnk_t, r) : 0.0,
                 BudgetSide::in},
                {"bed_taken_up_t", simple || classes ? e(reach_output_vars::ch_bed_t, r) : 0.0,
                 BudgetSide::in},
                {"outflow_t", s.hydrograph_store.loads(v::sediment_t, out), BudgetSide::out},
                {"withdrawn_t", s.reach_day.withdrawn_sediment_t, BudgetSide::out},
                {"channel_deposited_t", simple ? e(reach_output_vars::ch_dep_t, r) : 0.0,
                 BudgetSide::out},
                {"floodplain_deposited_t",
                 classes ? rs.floodplain_deposit_t(r) - before.floodplain_t : 0.0, BudgetSide::out},
                {"suspended_before_t", before.suspended_t, BudgetSide::storage_before},
                {"deposit_before_t", deposit_before, BudgetSide::storage_before},
                {"suspended_after_t", rs.sediment_storage_t(r), BudgetSide::storage_after},
                {"deposit_after_t", deposit_after, BudgetSide::storage_after}},
      .absolute_tolerance = 1e-5,
      .relative_tolerance = relative}));
  ++totals_.daily_sediment_reach_days;
  totals_.daily_reach_sediment_in_t += before.inflow_t;
  if (classes)
    totals_.daily_reach_eroded_t +=
        e(reach_output_vars::ch_bnk_t, r) + e(reach_output_vars::ch_bed_t, r);
}

// Closes the water of reservoir r step by step, each step opening with the volume at which the
// last one ended. Before its start date, the terms other than inflow and outflow are 0 and the
// volume stands still, so each step must release what came in.
void NetworkBudgetWatch::check_reservoir_steps(const ModelState& s, std::int32_t r,
                                               std::int32_t out, bool operating,
                                               double volume_before_m3) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const reservoir_substep& st = s.reservoir_substep;
  // Known for the whole day only, and charged in full to the first step in the terms below.
  const double irrigation = s.reservoir_day.irrigation_m3;
  // Water use is entered in full as leaving, and the returned share as coming in, because that
  // share is part of the outflow. Of 100 m3 used with a share of 0.3, 70 m3 are really gone.
  const double returned_share = s.reservoir_state.water_use_return_fraction(r);
  double previous = volume_before_m3;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double leaving = s.hydrograph_store.step_loads(v::water_m3, out, k);
    const std::string balance = "reservoir water of step " + std::to_string(k);
    // A reservoir not yet operating passes each step as it came.
    const double after = operating ? st.storage_end_m3(k) : previous;
    // Hides the step arrays of a reservoir that is not operating, whose entries do not describe
    // this reservoir's day.
    const auto term = [&](double x) { return operating ? x : 0.0; };
    failures_.report(budget_closes(
        Budget{.balance = balance,
               .entity = "reservoir",
               .number = r,
               .day = day_.day,
               .year = day_.year,
               .terms = {{"inflow_m3", reservoir_step_in_[k], BudgetSide::in},
                         {"precipitation_m3", term(st.precip_m3(k)), BudgetSide::in},
                         {"water_use_returned_m3", term(st.water_use_m3(k) * returned_share),
                          BudgetSide::in},
                         {"outflow_m3", leaving, BudgetSide::out},
                         {"evaporation_m3", term(st.evaporation_m3(k)), BudgetSide::out},
                         {"seepage_m3", term(st.seepage_m3(k)), BudgetSide::out},
                         {"water_use_m3", term(st.water_use_m3(k)), BudgetSide::out},
                         {"irrigation_m3", k == 1 ? irrigation : 0.0, BudgetSide::out},
                         {"volume_before_m3", previous, BudgetSide::storage_before},
                         {"volume_after_m3", after, BudgetSide::storage_after}},
               .absolute_tolerance = absolute,
               .relative_tolerance = relative}));
    previous = after;
    ++totals_.reservoir_steps;
  }
  // The steps end where the day ends.
  const double volume = s.reservoir_state.volume_m3(r);
  // Closed steps could still end at another volume than the one the reservoir keeps for tomorrow,
  // so the chain is tied to the day's state at its end.
  if (!(std::abs(previous - volume) <= absolute + relative * std::abs(volume))) {
    std::ostringstream m;
    m.precision(17);
    m << "reservoir " << r << " " << day_label_ << ": its last step ends with " << previous
      << " m3, the reservoir holds " << volume << " m3";
    fail(m.str());
  }
}

// The basin starts tomorrow from a volume and a concentration, not from a mass. Their product must
// not exceed the mass left by the last step: with 1 t held, 5000 m3 at 200 mg/l pass and at 210
// mg/l, which make 1.05 t, fail. Less is accepted, because sediment may settle.
void NetworkBudgetWatch::check_basin_day_end(const ModelState& s, std::int32_t r) {
  ++totals_.basin_days;
  const reach_trapezoid_structure& b = s.reach_trapezoid_structure;
  // What the basin carries into tomorrow, by its volume and concentration.
  const double carried = b.initial_volume_m3(r) * 1e-6 * b.initial_sediment_mg_l(r);
  const double held = structure_day.basin_sediment_after_t;
  if (carried <= held + 1e-9 + relative * held) return;
  std::ostringstream m;
  m.precision(17);
  m << "trapezoidal basin of reach " << r << " " << day_label_ << ": ends the day holding " << held
    << " t of sediment and carries " << carried << " t into the next";
  fail(m.str());
}

// Runs a storage structure with an observer that sees each of its steps. For other process names
// it returns false and changes nothing.
bool NetworkBudgetWatch::structure(ModelState& s, const std::string& process) {
  const bool staged = process == "simulate_reach_storage_structure";
  const bool trapezoid = process == "simulate_reach_trapezoid_storage_structure";
  if (!staged && !trapezoid) return false;
  StructureContext context{this,
                           &failures_,
                           &totals_.structure_steps,
                           s.current_command.inum1,
                           s.simulation_clock.day_of_year,
                           s.simulation_clock.calendar_year,
                           trapezoid};
  // Points to the local context, which outlives the simulation call below.
  const StructureObserver observer{&observe_structure_step, &context};
  // Saves the outflow of the channel before a structure holds back part of it, for
  // check_channel_steps. command empties the array before each route, so if two structures run in
  // turn, the second does not replace the channel's outflow by that of the first.
  if (step_out_.empty()) {
    const std::int32_t n = s.model_dimensions.steps_per_day;
    step_out_.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t k = 1; k <= n; ++k) {
      step_out_[k] = s.hydrograph_store.step_loads(v::water_m3, s.current_command.ic, k);
    }
  }
  if (staged) {
    simulate_reach_storage_structure(s, &observer);
  } else {
    // Cleared so that the check below goes by the steps of this call. If the basin made none,
    // basin_sediment_after_t says nothing about it and must not be compared.
    structure_day.basin_steps = 0;
    simulate_reach_trapezoid_storage_structure(s, &observer);
    if (structure_day.basin_steps > 0) check_basin_day_end(s, s.current_command.inum1);
  }
  return true;
}

// Runs one routing command with the checks of its kind around it. Each case reads the inflow and
// stores, runs the command, closes its budget, adds to the day's and the run's sums and hands the
// output to write. Cases that read a location call consume first, because the command may
// overwrite it.
void NetworkBudgetWatch::command(ModelState& s) {
  // The command's fields, kept: the command may change its copy.
  const struct {
    std::int32_t icode, ic, inum1, inum2, window_slot;
    double real_value;
  } c{s.current_command.icode, s.current_command.ic,          s.current_command.inum1,
      s.current_command.inum2, s.current_command.window_slot, s.current_command.real_value};
  const Day today{s.current_objects.run_index, s.simulation_clock.calendar_year,
                  s.simulation_clock.day_of_year};
  // The outlets must be known before a day is opened, since the opening stores depend on
  // landscape_lines_ and write asks for the outlets.
  if (!started_) find_outlets(s);
  if (!started_ || !(today == day_)) {
    // The change of day shows at its first command, so the old day is closed here, before the new
    // opening values are taken.
    if (started_) close_day();
    start_day(s);
  }
  hydrograph_store& h = s.hydrograph_store;
  const std::int32_t day = today.day;
  const std::int32_t year = today.year;
  const std::string command = "command " + std::to_string(s.current_objects.command_index);
  // Must follow the change of day, which closes the old sediment day, and precede the command.
  const SedimentCommand sediment_command = sediment_before(s);
  switch (c.icode) {
    case cc::subbasin: {
      // Cleared here because the hooks fill it while the command below runs the HRUs of the
      // subbasin.
      subbasin_day_ = {};
      execute_routing_command(s);
      // Without the land phase, the HRUs have yielded nothing that could be checked or counted.
      if (s.basin_parameters.skip_land_phase != 0) break;
      const double w = water(s, c.ic);
      const bool from_hrus = land_from_hrus(s, c.inum1);
      if (from_hrus) {
        check_subbasin_yield(s, c.inum1, c.ic);
        // Sums over the run for each subbasin, kept beside the day's check.
        SubbasinYield& y = yields_[c.inum1];
        const SubbasinYield& d = subbasin_day_;
        y.land_water_m3 += d.land_water_m3;
        y.land_sediment_t += d.land_sediment_t;
        y.entered_water_m3 += w;
        y.entered_sediment_t += sediment_of(s, c.ic);
        y.basins_kept_water_m3 += d.basins_kept_water_m3;
        y.basins_kept_sediment_t += d.basins_kept_sediment_t;
        y.carried_water_m3 += d.carried_water_m3;
        y.carried_sediment_t += d.carried_sediment_t;
        y.deep_aquifer_m3 += d.deep_aquifer_m3;
        ++y.days;
        // What the basins keep leaves the network's water.
        totals_.losses_m3 += d.basins_kept_water_m3;
        // The land's whole yield is counted as inflow just below, so what the basins kept must be
        // booked as a loss for the day to close.
        day_losses_ += d.basins_kept_water_m3;
      }
      // Yield from the HRUs where it is known, otherwise the water that arrived. storage uses the
      // same test, so carried runoff is a store in the first case and left out in the second.
      const double land = from_hrus ? subbasin_day_.land_water_m3 : w;
      totals_.land_m3 += land;
      day_in_ += land;
      write(s, c.ic, command);
      check_location(s, c.ic, "subbasin " + std::to_string(c.inum1));
      if (subdaily(s)) check_subbasin_classes(s, c.ic, c.inum1);
      break;
    }
    case cc::route: {
      const std::int32_t r = c.inum1;
      // real_value is the share of the inflow that does not enter the reach; with 0.2 the reach
      // gets 0.8 of it and the rest is a loss.
      const double keep = 1 - c.real_value;
      const double in = consume(s, c.inum2, command);
      // Water transferred to the reach earlier. It must be read now, because the routing takes it
      // in, and it is not reduced by keep.
      const double pending = h.carryover_loads(v::water_m3, r);
      const bool land = s.subbasin_state.hru_count(r) > 0;
      // With HRUs under the reach, bed losses can reach their aquifers, so the opening values come
      // from reach_water_before and include the deep aquifer. Without them, channel and bank are
      // the stores to watch.
      const ReachWaterBefore before =
          land ? reach_water_before(s, r)
               : ReachWaterBefore{.channel_m3 = s.reach_state.storage_m3(r),
                                  .bank_m3 = s.reach_state.bank_storage_m3(r)};
      const bool steps = subdaily(s);
      const double sediment_in =
          steps ? sediment(s, c.inum2) * keep + h.carryover_loads(v::sediment_t, r) : 0;
      const double suspended_before = s.reach_state.sediment_storage_t(r);
      const double deposit_before = s.reach_state.channel_deposit_t(r);
      const double staged_sediment_before = s.reach_storage_structure.sediment_t(r);
      const double staged_before = s.reach_storage_structure.water_volume_m3(r);
      const double trapezoid_before = s.reach_trapezoid_structure.initial_volume_m3(r);
      const std::int32_t n = s.model_dimensions.steps_per_day;
      // One entry more than there are steps, because steps count from 1; entry 0 stays unused.
      step_in_.assign(static_cast<std::size_t>(n) + 1, 0.0);
      if (steps) {
        for (std::int32_t k = 1; k <= n; ++k) {
          // Transferred water enters in equal parts. If a step brings 50 m3 with keep at 0.8 and
          // 240 m3 wait for 24 steps, the step gets 40 + 10 = 50 m3.
          step_in_[k] = h.step_loads(v::water_m3, c.inum2, k) * keep + pending / n;
        }
      }
      const ReachSedimentBefore sediment_before{
          .inflow_t =
              (h.loads(v::sediment_t, c.inum2) + h.carryover_loads(v::sediment_t, r)) * keep,
          .suspended_t = suspended_before,
          .deposit_t = deposit_before,
          .floodplain_t = s.reach_state.floodplain_deposit_t(r)};
      // An empty step_out_ tells structure to save the channel's outflow, and check_channel_steps
      // that no structure ran. The structure sums must start at zero for each reach.
      step_out_.clear();
      structure_day = {};
      execute_routing_command(s);
      // Daily runs get their own sediment budget here; the one for sub-daily runs follows the
      // water budget.
      if (!steps) check_daily_reach_sediment(s, r, c.inum2, c.ic, sediment_before);
      const double out = water(s, c.ic);
      if (steps) check_channel_steps(s, r, before.channel_m3, c.ic);
      // Without land under the reach the deep share of the bed loss leaves.
      const double deep = land ? reach_deep_aquifer_m3(s, r) - before.deep_m3
                               : s.reach_day.transmission_loss_m3 *
                                     s.basin_parameters.transmission_loss_to_deep_fraction;
      const reach_day& d = s.reach_day;
      // The reach budget covers channel, bank and structures together, so exchange between them
      // cancels out and just the flows across their outer border appear as terms.
      ++totals_.reach_days;
      failures_.report(budget_closes(Budget{
          .balance = "reach water (inflow from location " + std::to_string(c.inum2) + ")",
          .entity = "reach",
          .number = r,
          .day = day,
          .year = year,
          .terms = {{"inflow_m3", in * keep, BudgetSide::in},
                    {"pending_transfer_m3", pending, BudgetSide::in},
                    {"structure_precipitation_m3", structure_day.precip_m3, BudgetSide::in},
                    {"outflow_m3", out, BudgetSide::out},
                    {"withdrawn_m3", d.withdrawn_m3, BudgetSide::out},
                    {"channel_evaporation_m3", d.evaporation_m3, BudgetSide::out},
                    {"bank_evaporation_m3", s.hru_day.revap_mm, BudgetSide::out},
                    {"deep_aquifer_m3", deep, BudgetSide::out},
                    {"structure_evaporation_m3", structure_day.evaporation_m3, BudgetSide::out},
                    {"structure_seepage_m3", structure_day.seepage_m3, BudgetSide::out},
                    {"channel_before_m3", before.channel_m3, BudgetSide::storage_before},
                    {"bank_before_m3", before.bank_m3, BudgetSide::storage_before},
                    {"structures_before_m3", staged_before + trapezoid_before,
                     BudgetSide::storage_before},
                    {"channel_after_m3", s.reach_state.storage_m3(r), BudgetSide::storage_after},
                    {"bank_after_m3", s.reach_state.bank_storage_m3(r), BudgetSide::storage_after},
                    {"structures_after_m3",
                     s.reach_storage_structure.water_volume_m3(r) +
                         s.reach_trapezoid_structure.initial_volume_m3(r),
                     BudgetSide::storage_after}},
          .absolute_tolerance = absolute,
          .relative_tolerance = relative}));
      // The channel's sediment, sub-daily runs: what the inflow location's
      // steps bring and the eroded bed leave, are withdrawn with the water,
      // settle, stay suspended or are held by the staged structure (the
      // trapezoidal basin keeps no sediment mass: its budget is not closed
      // here).
      if (steps && s.reach_trapezoid_structure.enabled(r) != 1) {
        // The floor grows with the number of steps: with 24 steps it is 1e-5 + 24 * 1e-6 = 3.4e-5
        // t.
        failures_.report(budget_closes(Budget{
            .balance = "reach sediment (inflow from location " + std::to_string(c.inum2) + ")",
            .entity = "reach",
            .number = r,
            .day = day,
            .year = year,
            .terms = {{"inflow_t", sediment_in, BudgetSide::in},
                      {"degraded_t", s.reach_output_sums.daily(reach_output_vars::ch_bed_t, r),
                       BudgetSide::in},
                      {"outflow_t", sediment(s, c.ic), BudgetSide::out},
                      {"withdrawn_t", d.withdrawn_sediment_t, BudgetSide::out},
                      {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                      {"deposit_before_t", deposit_before, BudgetSide::storage_before},
                      {"structure_before_t", staged_sediment_before, BudgetSide::storage_before},
                      {"suspended_after_t", s.reach_state.sediment_storage_t(r),
                       BudgetSide::storage_after},
                      {"deposit_after_t", s.reach_state.channel_deposit_t(r),
                       BudgetSide::storage_after},
                      {"structure_after_t", s.reach_storage_structure.sediment_t(r),
                       BudgetSide::storage_after}},
            // Each step drops a suspended load and inflow below 1e-6 t.
            .absolute_tolerance = 1e-5 + n * 1e-6,
            .relative_tolerance = relative}));
      }
      // The same outflows as in the budget above, plus the share of the inflow that did not enter
      // the reach. The network budget needs that share, since consume has taken the full amount
      // off the waiting water.
      const double losses = in * (1 - keep) + d.withdrawn_m3 + d.evaporation_m3 +
                            s.hru_day.revap_mm + deep + structure_day.evaporation_m3 +
                            structure_day.seepage_m3;
      totals_.losses_m3 += losses;
      day_losses_ += losses;
      totals_.reach_withdrawn_m3 += d.withdrawn_m3;
      totals_.precip_m3 += structure_day.precip_m3;
      // Rain on the structures is new water for the network, so it joins the land's yield as the
      // day's inflow.
      day_in_ += structure_day.precip_m3;
      write(s, c.ic, command);
      check_location(s, c.ic, "reach " + std::to_string(r));
      break;
    }
    case cc::reservoir: {
      const std::int32_t r = c.inum1;
      const double in = consume(s, c.inum2, command);
      const double pending = h.carryover_loads(v::water_m3, r);
      const double volume_before = s.reservoir_state.volume_m3(r);
      const std::int32_t n = s.model_dimensions.steps_per_day;
      reservoir_step_in_.assign(static_cast<std::size_t>(n) + 1, 0.0);
      // Like the inflow of a reach, but a reservoir takes the whole content of its inflow
      // location.
      if (subdaily(s)) {
        for (std::int32_t k = 1; k <= n; ++k) {
          reservoir_step_in_[k] = h.step_loads(v::water_m3, c.inum2, k) + pending / n;
        }
      }
      const reservoir_state& rst = s.reservoir_state;
      const simulation_clock& clock = s.simulation_clock;
      // A reservoir that starts in month 6 of a year is not operating in month 5 of that year, is
      // operating from month 6, and stays so in month 1 of the next.
      const bool operating =
          clock.calendar_year > rst.start_year(r) ||
          (clock.calendar_year == rst.start_year(r) && clock.month >= rst.start_month(r));
      const double sediment_in =
          (subdaily(s) ? sediment(s, c.inum2) : h.loads(v::sediment_t, c.inum2)) +
          h.carryover_loads(v::sediment_t, r);
      const double suspended_before = volume_before * s.reservoir_state.sediment_t_m3(r);
      // Saved because the command changes the concentration, while irrigation is charged at the
      // old one.
      const double concentration_before = s.reservoir_state.sediment_t_m3(r);
      execute_routing_command(s);
      const reservoir_day& d = s.reservoir_day;
      {
        const reservoir_state& rs = s.reservoir_state;
        const double sediment_out = subdaily(s) ? sediment(s, c.ic) : h.loads(v::sediment_t, c.ic);
        failures_.report(budget_closes(Budget{
            .balance = "reservoir sediment (inflow from location " + std::to_string(c.inum2) + ")",
            .entity = "reservoir",
            .number = r,
            .day = day,
            .year = year,
            .terms = {{"inflow_t", sediment_in, BudgetSide::in},
                      {"outflow_t", sediment_out, BudgetSide::out},
                      {"settled_t", d.sediment_deposited_t, BudgetSide::out},
                      {"irrigation_t", d.irrigation_m3 * concentration_before, BudgetSide::out},
                      {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                      {"suspended_after_t", rs.volume_m3(r) * rs.sediment_t_m3(r),
                       BudgetSide::storage_after}},
            .absolute_tolerance = 1e-5,
            .relative_tolerance = relative}));
      }
      // Needs the volume from before the command as the opening of its first step.
      if (subdaily(s)) check_reservoir_steps(s, r, c.ic, operating, volume_before);
      // Settling takes sediment out of the water; it never puts any in.
      if (d.sediment_deposited_t < -(absolute + relative * (sediment_in + suspended_before))) {
        std::ostringstream m;
        m.precision(17);
        m << "reservoir " << r << " " << day_label_ << ": releases and keeps "
          << -d.sediment_deposited_t << " t of sediment more than it held and took in";
        fail(m.str());
      }
      const double out = water(s, c.ic);
      // Water use leaves but for the share it returns to the outflow.
      const double kept_use = d.water_use_m3 * (1 - rst.water_use_return_fraction(r));
      ++totals_.reservoir_days;
      failures_.report(budget_closes(Budget{
          .balance = "reservoir water (inflow from location " + std::to_string(c.inum2) + ")",
          .entity = "reservoir",
          .number = r,
          .day = day,
          .year = year,
          .terms = {{"inflow_m3", in, BudgetSide::in},
                    {"pending_transfer_m3", pending, BudgetSide::in},
                    {"precipitation_m3", d.precip_m3, BudgetSide::in},
                    {"outflow_m3", out, BudgetSide::out},
                    {"evaporation_m3", d.evaporation_m3, BudgetSide::out},
                    {"seepage_m3", d.seepage_m3, BudgetSide::out},
                    {"irrigation_m3", d.irrigation_m3, BudgetSide::out},
                    {"water_use_kept_m3", kept_use, BudgetSide::out},
                    {"volume_before_m3", volume_before, BudgetSide::storage_before},
                    {"volume_after_m3", s.reservoir_state.volume_m3(r), BudgetSide::storage_after}},
          .absolute_tolerance = absolute,
          .relative_tolerance = relative}));
      // What leaves the network at the reservoir. Settled sediment is booked in sediment_after,
      // and the returned share of the water use is in the outflow already.
      const double losses = d.evaporation_m3 + d.seepage_m3 + d.irrigation_m3 + kept_use;
      totals_.reservoir_irrigation_m3 += d.irrigation_m3;
      totals_.losses_m3 += losses;
      day_losses_ += losses;
      totals_.precip_m3 += d.precip_m3;
      day_in_ += d.precip_m3;
      write(s, c.ic, command);
      check_location(s, c.ic, "reservoir " + std::to_string(r));
      break;
    }
    // A transfer moves water from a location or a reservoir into the carryover of its target,
    // where it waits until the target's command runs.
    case cc::transfer: {
      const transfer_window& tw = s.transfer_window;
      const bool named = c.window_slot >= tw.source_location.lower(0) &&
                         c.window_slot <= tw.source_location.upper(0);
      // A slot outside the table names no source; location 0 then stands for "none" and skips the
      // adjustments at the end of the case.
      const std::int32_t l = named ? tw.source_location(c.window_slot) : 0;
      // In a transfer, ic gives the kind of source, with 2 for a reservoir whose number is in
      // inum1.
      const bool reservoir = c.ic == 2;
      const double w_before = water(s, l);
      const double v_before = reservoir ? s.reservoir_state.volume_m3(c.inum1) : 0;
      const double stores_before = storage(s);
      execute_routing_command(s);
      const double w_after = water(s, l);
      const double v_after = reservoir ? s.reservoir_state.volume_m3(c.inum1) : 0;
      // The change of the network's stores without that of the source reservoir is what was added
      // to the carryover. If a reservoir falls from 1000 to 900 m3 and the total stays the same,
      // moved is 0 - (-100) = 100 m3.
      const double moved = (storage(s) - stores_before) - (v_after - v_before);
      if (moved > 0) ++totals_.transfers;
      failures_.report(budget_closes(
          Budget{.balance = "transfer water (source location " + std::to_string(l) + ")",
                 .entity = reservoir ? "reservoir" : "reach",
                 .number = c.inum1,
                 .day = day,
                 .year = year,
                 .terms = {{"source_before_m3", w_before + v_before, BudgetSide::in},
                           {"source_after_m3", w_after + v_after, BudgetSide::out},
                           {"pending_added_m3", moved, BudgetSide::out}},
                 .absolute_tolerance = absolute,
                 .relative_tolerance = relative}));
      // The source is not consumed: what is left still waits for its own reader, so the entry is
      // lowered by the amount taken. Otherwise the next consume would report a difference.
      if (l != 0) pending_[l] += w_after - w_before;
      if (l != 0) check_location(s, l, "transfer source");
      break;
    }
    case cc::add: {
      const double a = consume(s, c.inum1, command);
      // If both inputs are the same location, it is read once. A second consume would find the
      // waiting water already at 0 and report it, and the sum would count the content twice.
      const double b = c.inum2 == c.inum1 ? 0 : consume(s, c.inum2, command);
      execute_routing_command(s);
      const double out = water(s, c.ic);
      failures_.report(budget_closes(Budget{.balance = "add water",
                                            .entity = "location",
                                            .number = c.ic,
                                            .day = day,
                                            .year = year,
                                            .terms = {{"first_m3", a, BudgetSide::in},
                                                      {"second_m3", b, BudgetSide::in},
                                                      {"sum_m3", out, BudgetSide::out}},
                                            .absolute_tolerance = absolute,
                                            .relative_tolerance = relative}));
      write(s, c.ic, command);
      check_location(s, c.ic, "add");
      break;
    }
    case cc::aeration_structure: {
      // Aeration changes the quality of the water and not its amount, so the two locations must
      // agree in m3.
      const double from = consume(s, c.inum1, command);
      execute_routing_command(s);
      ++totals_.aerations;
      failures_.report(budget_closes(Budget{
          .balance = "aeration water",
          .entity = "location",
          .number = c.ic,
          .day = day,
          .year = year,
          .terms = {{"from_m3", from, BudgetSide::in}, {"to_m3", water(s, c.ic), BudgetSide::out}},
          .absolute_tolerance = absolute,
          .relative_tolerance = relative}));
      write(s, c.ic, command);
      check_location(s, c.ic, "aeration");
      break;
    }
    case cc::landscape_unit: {
      // Ends the daily sediment budgets, see close_sediment_day.
      landscape_seen_ = true;
      execute_routing_command(s);
      const double w = water(s, c.ic);
      // The unit's output location holds water straight from the land, so all of it is inflow to
      // the network.
      totals_.land_m3 += w;
      day_in_ += w;
      write(s, c.ic, command);
      break;
    }
    case cc::landscape_unit_routing: {
      landscape_seen_ = true;
      // The whole inflow is taken off the waiting water here; the part that does not reach the
      // output comes back as landscape losses below.
      consume(s, c.inum2, command);
      // Tells landscape that the routing process belongs to a routing line and not to the land
      // phase of a subbasin, which decides the mode passed on.
      landscape_routing_line_ = true;
      // check_landscape_route fills this while the command runs. It is cleared first so that a
      // line that routes nothing adds no old losses. Routing inside the land phase sets it too,
      // but those losses are not added: the subbasin's inflow is counted behind them.
      landscape_losses_m3_ = 0;
      execute_routing_command(s);
      landscape_routing_line_ = false;
      totals_.losses_m3 += landscape_losses_m3_;
      day_losses_ += landscape_losses_m3_;
      write(s, c.ic, command);
      break;
    }
    default: {
      execute_routing_command(s);
      // The record commands are new water for the network. Commands of other kinds just run,
      // without a budget of their own.
      if (is_record(c.icode)) {
        const double w = water(s, c.ic);
        totals_.records_m3 += w;
        day_in_ += w;
        write(s, c.ic, command);
        check_location(s, c.ic, "records");
      }
      break;
    }
  }
  // Runs for each kind of command, also after an early break, so both books move on together.
  sediment_after(s, sediment_command);
  // Kept after each command, so close_day finds the stores as the last command of the day left
  // them.
  storage_now_ = storage(s);
}

// Saves the step runoff of the current HRU. hru_work has room for one HRU at a time, while
// check_aggregation needs the steps of the HRUs of a whole landscape unit.
void NetworkBudgetWatch::hru_step_runoff(const ModelState& s) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const std::int32_t j = s.current_objects.hru;
  const std::size_t row = static_cast<std::size_t>(n) + 1;
  // Allocated at the first call, with a row for each HRU number up to the last index of WYLD.
  if (hru_step_runoff_mm_.empty()) {
    hru_step_runoff_mm_.assign(row * (static_cast<std::size_t>(s.hru_state.WYLD.upper(0)) + 1), 0);
  }
  const hru_work& w = s.hru_work;
  for (std::int32_t k = 1; k <= n; ++k) {
    // Row by HRU, column by step, both counted from 1. With 24 steps a row has 25 entries, and
    // step 5 of HRU 3 is at 3 * 25 + 5 = 80.
    hru_step_runoff_mm_[static_cast<std::size_t>(j) * row + static_cast<std::size_t>(k)] =
        w.surface_runoff_by_step_mm(k) + w.impervious_runoff_by_step_mm(k);
  }
}

// Runs the two landscape processes with their checks and returns false for other names. Either one
// ends the daily sediment budgets, also when it runs inside the land phase of a subbasin without a
// landscape line.
bool NetworkBudgetWatch::landscape(ModelState& s, const std::string& process) {
  if (process == "aggregate_landscape_unit" || process == "route_landscape_unit") {
    landscape_seen_ = true;
  }
  if (process == "aggregate_landscape_unit") {
    check_aggregation(s);
    return true;
  }
  if (process == "route_landscape_unit") {
    // A routing line spreads over the unit it names, the land phase over its
    // lowland unit.
    check_landscape_route(s, landscape_routing_line_ ? s.current_command.inum1 : 1);
    return true;
  }
  return false;
}

// The unit's location holds the day's water yield of its HRUs over their
// areas in the unit; in sub-daily runs each step holds the runoff the HRUs
// sent the channel in that step and an even share of the rest of their yield.
void NetworkBudgetWatch::check_aggregation(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t ic = c.ic;
  const std::int32_t u = c.inum1;
  const std::int32_t sb = c.inum2;
  // Runs first; the expected amounts are then worked out from the HRU yields and areas and
  // compared with what the location holds.
  aggregate_landscape_unit(s);
  ++totals_.landscape_aggregations;
  const bool steps = subdaily(s);
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const std::size_t row = static_cast<std::size_t>(n) + 1;
  std::vector<double> step_m3(row, 0.0);
  double yield_m3 = 0;
  const hru_state& h = s.hru_state;
  for (std::int32_t k = 1; k <= s.subbasin_state.hru_count(sb); ++k) {
    const std::int32_t j = s.subbasin_state.first_hru(sb) + k - 1;
    // The HRU's area in the unit, ha.
    const double w = static_cast<float>(s.landscape_unit.hru_fraction(u, j) * 100 *
                                        s.landscape_unit.area_km2(sb, u));
    // HRUs with practically no area in this unit are skipped. Without that, the loop over the
    // subbasin would treat HRUs of other units as members.
    if (w <= static_cast<double>(1e-9f)) continue;
    // 4 mm from an HRU with 0.25 of a 2 km2 unit, which is 50 ha, are 4 * 10 * 50 = 2000 m3.
    yield_m3 += h.WYLD(j) * 10 * w;
    if (!steps || hru_step_runoff_mm_.empty()) continue;
    double runoff_mm = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      runoff_mm += hru_step_runoff_mm_[static_cast<std::size_t>(j) * row + i];
    }
    // A day yield below the step runoff holds only that share of each step.
    const double share = runoff_mm > h.WYLD(j) ? h.WYLD(j) / runoff_mm : 1;
    // With 4 steps, a yield of 10 mm and 6 mm of step runoff, each step gets its runoff and 1 mm
    // more. With a yield of 3 mm, each step keeps half its runoff and the rest is 0. In both cases
    // the steps add up to the yield.
    const double rest_mm = std::max(0.0, h.WYLD(j) - runoff_mm) / n;
    for (std::int32_t i = 1; i <= n; ++i) {
      step_m3[i] +=
          (hru_step_runoff_mm_[static_cast<std::size_t>(j) * row + i] * share + rest_mm) * 10 * w;
    }
  }
  const hydrograph_store& st = s.hydrograph_store;
  const std::string balance = "landscape unit " + std::to_string(u) + " aggregation water";
  failures_.report(
      budget_closes(Budget{.balance = balance,
                           .entity = "location",
                           .number = ic,
                           .day = day_.day,
                           .year = day_.year,
                           .terms = {{"hru_water_yield_m3", yield_m3, BudgetSide::in},
                                     {"location_water_m3", water(s, ic), BudgetSide::out}},
                           .absolute_tolerance = absolute,
                           .relative_tolerance = relative}));
  if (!steps) return;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::string step_balance = balance + " of step " + std::to_string(i);
    failures_.report(budget_closes(Budget{
        .balance = step_balance,
        .entity = "location",
        .number = ic,
        .day = day_.day,
        .year = day_.year,
        .terms = {{"hru_step_runoff_and_even_rest_m3", step_m3[i], BudgetSide::in},
                  {"location_step_water_m3", st.step_loads(v::water_m3, ic, i), BudgetSide::out}},
        .absolute_tolerance = absolute,
        .relative_tolerance = relative}));
  }
  check_location(s, ic, "landscape unit " + std::to_string(u));
}

// The water the inflow location holds is routed across the unit's HRUs: what
// leaves their soils reaches the output location, the rest stays in their
// soil, potholes and aquifer recharge; the water of the inflow outside the
// flow components it routes passes on to the output location; only the share
// the command does not take stays behind. Sub-daily runs close each step with
// the day's land term in the share of the step's inflow. The inflow's nitrate
// and mineral P pass on whole.
void NetworkBudgetWatch::check_landscape_route(ModelState& s, std::int32_t mode) {
  // The command's fields are copied before the process runs, and so are inflow, steps and
  // nutrients, because the process may change them.
  const current_command& c = s.current_command;
  const std::int32_t ic = c.ic;
  const std::int32_t u = c.inum1;
  const std::int32_t from = c.inum2;
  const std::int32_t sb = c.inum3;
  const double f = c.real_value;
  const hydrograph_store& h = s.hydrograph_store;
  const bool steps = subdaily(s);
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double in_m3 = water(s, from);
  std::vector<double> step_in(static_cast<std::size_t>(n) + 1, 0.0);
  if (steps) {
    for (std::int32_t k = 1; k <= n; ++k) step_in[k] = h.step_loads(v::water_m3, from, k);
  }
  // The flow components the command routes.
  const double run_on = (c.window_slot == 0 ? h.loads(v::surq_m3, from) : 0) +
                        (c.flag_3 == 0 ? h.loads(v::flow3_m3, from) : 0);
  // A run-on below this floor counts as none. The flag decides whether the amount goes into the
  // run's sum, and has no part in the budgets below.
  const bool run_on_routed =
      (c.window_slot == 0 || c.flag_3 == 0) && f * run_on > static_cast<double>(1e-6f);
  const double no3_in_kg = f * h.loads(v::no3_kg, from);
  const double min_p_in_kg = f * h.loads(v::min_p_kg, from);
  if (run_on_routed) totals_.landscape_run_on_m3 += f * run_on;

  // The receiving HRUs' stores (mm) and areas (km2).
  struct Receiving {
    std::int32_t j;
    double area_km2;
    double before_mm;
  };
  std::vector<Receiving> receiving;
  // The water an HRU holds in mm: pothole, recharge received from the landscape and the soil
  // layers. The difference between two calls is what the routing left in the unit.
  const auto store_mm = [&s](std::int32_t j) {
    double sum = s.hru_state.pothole_volume_mm(j) + s.hru_state.landscape_recharge_in_mm(j);
    for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
      sum += s.hru_layer_state.sol_st(l, j);
    }
    return sum;
  };
  for (std::int32_t k = 1; k <= s.subbasin_state.hru_count(sb); ++k) {
    const std::int32_t j = s.subbasin_state.first_hru(sb) + k - 1;
    // Mode 0 spreads over the whole subbasin, other modes over the landscape unit u, so both the
    // share and the area change with it.
    const double share =
        mode == 0 ? s.hru_state.subbasin_fraction(j) : s.landscape_unit.hru_fraction(u, j);
    const double area =
        mode == 0 ? s.subbasin_state.area_km2(sb) : s.landscape_unit.area_km2(sb, u);
    if (static_cast<float>(share) <= 1e-9f) continue;
    // The store is read here, before the routing, and again after it for the same list of HRUs.
    receiving.push_back({j, static_cast<float>(area * share), store_mm(j)});
  }

  route_landscape_unit(s, mode);
  ++totals_.landscape_routings;

  double to_land_m3 = 0;
  // 1 mm on 1 km2 is 1000 m3. The result is negative if the HRUs give up more than they take in,
  // and then adds to the outflow side of the inflow.
  for (const Receiving& r : receiving)
    to_land_m3 += (store_mm(r.j) - r.before_mm) * r.area_km2 * 1000;
  const double removed_m3 = (1 - f) * in_m3;
  const double out_m3 = water(s, ic);
  const std::string balance = "routing across landscape unit " + std::to_string(u) +
                              " (inflow from location " + std::to_string(from) + ")";
  failures_.report(budget_closes(
      Budget{.balance = balance,
             .entity = "location",
             .number = ic,
             .day = day_.day,
             .year = day_.year,
             .terms = {{"inflow_m3", in_m3, BudgetSide::in},
                       {"outflow_m3", out_m3, BudgetSide::out},
                       {"into_unit_soil_pothole_recharge_m3", to_land_m3, BudgetSide::out},
                       {"share_not_taken_m3", removed_m3, BudgetSide::out}},
             .absolute_tolerance = 1e-3,
             .relative_tolerance = relative}));
  // Water that went into the unit's land or was not taken has left the network. command adds it to
  // the losses when the process belongs to a routing line.
  landscape_losses_m3_ = to_land_m3 + removed_m3;
  for (const auto& [name, column, in_kg] : {std::tuple{"nitrate", v::no3_kg, no3_in_kg},
                                            std::tuple{"mineral P", v::min_p_kg, min_p_in_kg}}) {
    failures_.report(
        budget_closes(Budget{.balance = balance + " " + name,
                             .entity = "location",
                             .number = ic,
                             .day = day_.day,
                             .year = day_.year,
                             .terms = {{"inflow_taken_kg", in_kg, BudgetSide::in},
                                       {"outflow_kg", h.loads(column, ic), BudgetSide::out}},
                             .absolute_tolerance = 1e-9,
                             .relative_tolerance = relative}));
  }
  if (!steps) return;
  for (std::int32_t k = 1; k <= n; ++k) {
    // The land term is known for the day only and is split by inflow: a step with 50 of 200 m3
    // gets a quarter. On a day without inflow each step gets 1/n, which also avoids dividing by
    // zero.
    const double share = in_m3 > 0 ? step_in[k] / in_m3 : 1.0 / n;
    const std::string step_balance = balance + " of step " + std::to_string(k);
    failures_.report(budget_closes(Budget{
        .balance = step_balance,
        .entity = "location",
        .number = ic,
        .day = day_.day,
        .year = day_.year,
        .terms = {{"inflow_m3", f * step_in[k], BudgetSide::in},
                  {"outflow_m3", h.step_loads(v::water_m3, ic, k), BudgetSide::out},
                  {"into_unit_soil_pothole_recharge_m3", to_land_m3 * share, BudgetSide::out}},
        .absolute_tolerance = 1e-3,
        .relative_tolerance = relative}));
  }
  check_location(s, ic, "routing across landscape unit " + std::to_string(u));
}

// Runs the model from start to end with the hooks attached. state is set first, since record and
// stands_in read the model through it. The last day has no following command to close it, so it is
// closed here, unless no command ran. The failures are handed over once, after that closing.
void NetworkBudgetWatch::run(ModelState& s) {
  state = &s;
  testing::run_model_traced(s, {&record, this, &stands_in});
  if (started_) close_day();
  failures_.add_failures();
}

}  // namespace velk::testing
