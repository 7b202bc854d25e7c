// The water budget of a run's routing network, checked command by command
// while the program runs: every reach, reservoir and in-reach structure
// closes its day (the structures also each step) with its inflow taken from
// the inflow location's own values (the steps in a sub-daily run, never the
// rates the routing reads), every location's day water equals the sum of its
// steps, every command that reads a location finds what the commands before
// it left there, and each day of the whole network closes: water yield of the
// land + inlet records + precipitation on reservoirs and structures = outflow
// at the outlets + losses (evaporation, seepage, deep percolation,
// withdrawals, the share a route command removes from its inflow) + change in
// the water of channels, banks, reservoirs, structures, pending transfers and
// the locations that wait for a command further down the table.
//
// Sub-daily reservoirs also close each step; the sediment of every reach
// (daily and sub-daily) and reservoir closes each day, and so does the
// sediment of the whole network.
//
// The land's side is taken from the HRUs themselves, not from the subbasin
// locations: each HRU's water yield (area-weighted) and sediment yield in
// tonnes (with, in sub-daily runs, the solids its impervious area washed
// off). Each subbasin day, what the subbasin command put into its location
// equals what its HRUs yielded, less what its storm-water basins kept and the
// change in what its unit hydrograph carries into the next day. Subbasins
// whose HRUs are routed across landscape units are taken from their
// locations, as are all subbasins of a configuration with landscape-unit
// lines.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/reach_budget.h"

namespace velk {
struct ModelState;
}

namespace velk::testing {

struct NetworkTotals {
  double land_m3 = 0;     // put into their locations by subbasin commands
  double records_m3 = 0;  // put into their locations by inlet record commands
  double precip_m3 = 0;   // on reservoirs and structures
  double outlet_m3 = 0;   // left at locations no command reads
  double losses_m3 = 0;
  long reach_days = 0;
  long reservoir_days = 0;
  long structure_steps = 0;
  long channel_step_days = 0;  // sub-daily reach-days whose every step was closed
  long transfers = 0;          // transfer commands that moved water
  long aerations = 0;

  long landscape_aggregations = 0;  // unit-days aggregated from their HRUs
  long landscape_routings = 0;      // unit-days routed across a unit
  double landscape_run_on_m3 = 0;   // surface runoff routed across units

  double reach_withdrawn_m3 = 0;  // irrigation and water use from reaches
  double reservoir_irrigation_m3 = 0;
  long network_days = 0;
  long hru_days = 0;                // sub-daily HRU-days whose steps were checked
  long irrigation_runoff_days = 0;  // of them, days with irrigation runoff carried in

  // Reservoir steps and sediment.
  long reservoir_steps = 0;            // sub-daily reservoir steps closed one by one
  long daily_sediment_reach_days = 0;  // daily reach-days whose sediment was closed
  double daily_reach_sediment_in_t = 0;
  double daily_reach_eroded_t = 0;  // banks and beds, by the class equations
  long subbasin_class_days = 0;     // sub-daily subbasin-days with sediment classes
  long basin_days = 0;              // days the trapezoidal basin operated
  long sediment_network_days = 0;
  double land_sediment_t = 0;  // yielded by the HRUs of the subbasin commands
  double outlet_sediment_t = 0;
};

// What the HRUs of one subbasin yielded over the run and what its subbasin
// command put into its storage location (in a sub-daily run the sums of the
// location's steps).
struct SubbasinYield {
  double land_water_m3 = 0;    // the HRUs' water yield, weighted by their shares
  double land_sediment_t = 0;  // the HRUs' sediment yield and wash-off
  double entered_water_m3 = 0;
  double entered_sediment_t = 0;
  double basins_kept_water_m3 = 0;  // taken in by storm-water basins and not given back
  double basins_kept_sediment_t = 0;
  double carried_water_m3 = 0;  // change in the unit hydrograph's carry-over
  double carried_sediment_t = 0;
  double deep_aquifer_m3 = 0;  // of land_water_m3: the deep aquifers' return flow
  long days = 0;
};

class NetworkBudgetWatch {
 public:
  explicit NetworkBudgetWatch(int failure_limit = 8) { failures_.limit = failure_limit; }

  // Runs the program on s in the current directory with the watch on every
  // routing command; the failures are added to the running test.
  void run(ModelState& s);

  const NetworkTotals& totals() const { return totals_; }
  // By subbasin number, the subbasins taken from their HRUs.
  const std::map<std::int32_t, SubbasinYield>& subbasin_yields() const { return yields_; }
  const BudgetFailures& failures() const { return failures_; }

  // Called by the trace: runs the current command and checks it.
  void command(ModelState& s);
  // Runs the current command's structure with an observer; false when the
  // process named is none of the two structures.
  bool structure(ModelState& s, const std::string& process);
  // Sub-daily runs: the HRU being summed sends the channel in its steps what
  // its day sends.
  void hru_steps(const ModelState& s);
  void hru_start(const ModelState& s);
  // Runs the landscape-unit process named with its checks; false when the
  // process is neither the aggregation nor the routing across a unit.
  bool landscape(ModelState& s, const std::string& process);
  // Sub-daily runs: keeps the runoff the HRU being summed sends the channel
  // in each step.
  void hru_step_runoff(const ModelState& s);
  // Adds the day's yield of the HRU being summed to its subbasin's.
  void hru_yield(const ModelState& s);
  // Runs the step routing of the subbasin being closed, keeping what its
  // storm-water basins keep and its carry-over's change.
  void subbasin_steps(ModelState& s);

  struct StructureDay {
    double precip_m3 = 0;
    double evaporation_m3 = 0;
    double seepage_m3 = 0;
    double sediment_in_t = 0;
    double sediment_out_t = 0;
    // The trapezoidal basin: its steps today and the sediment its last held.
    long basin_steps = 0;
    double basin_sediment_after_t = 0;
    double basin_settled_t = 0;
  };
  ModelState* state = nullptr;
  StructureDay structure_day;

 private:
  struct Day {
    std::int32_t run = 0, year = 0, day = 0;
    bool operator==(const Day&) const = default;
  };
  double water(const ModelState& s, std::int32_t l) const;
  // Whether subbasin n's land side is taken from its HRUs.
  bool land_from_hrus(const ModelState& s, std::int32_t n) const;
  // The water (m3) and sediment (t) subbasin n's unit hydrograph carries
  // into the next day.
  double carried_water(const ModelState& s, std::int32_t n) const;
  double carried_sediment(const ModelState& s, std::int32_t n) const;
  // The subbasin's day: its location holds what its HRUs yielded, less what
  // its basins kept and its carry-over took.
  void check_subbasin_yield(const ModelState& s, std::int32_t n, std::int32_t l);
  double storage(const ModelState& s) const;
  // Sub-daily runs: the sediment of location l's steps.
  double sediment(const ModelState& s, std::int32_t l) const;
  void find_outlets(const ModelState& s);
  void start_day(const ModelState& s);
  void close_day();
  void check_location(const ModelState& s, std::int32_t l, const std::string& what);
  void check_channel_steps(const ModelState& s, std::int32_t r, double channel_before_m3,
                           std::int32_t out);
  // Sub-daily runs: each step of the reservoir that just ran closes, with
  // its inflow from the steps the inflow location held before it.
  void check_reservoir_steps(const ModelState& s, std::int32_t r, std::int32_t out, bool operating,
                             double volume_before_m3);
  // Sub-daily runs: the subbasin location's sediment classes are the sums
  // of its steps and its bacteria the flow-weighted means of its steps.
  void check_subbasin_classes(const ModelState& s, std::int32_t l, std::int32_t subbasin);
  // The trapezoidal basin of reach r carries into the next day no more
  // sediment than its last step held.
  void check_basin_day_end(const ModelState& s, std::int32_t r);
  // Daily runs: the sediment of the reach that just ran closes.
  struct ReachSedimentBefore {
    double inflow_t = 0;
    double suspended_t = 0;
    double deposit_t = 0;
    double floodplain_t = 0;
  };
  void check_daily_reach_sediment(const ModelState& s, std::int32_t r, std::int32_t inflow,
                                  std::int32_t out, const ReachSedimentBefore& before);
  // The network's sediment, day by day: what the land and the inlet
  // records put in and the channels erode = what leaves at the outlets, is
  // withdrawn, settles in reservoirs and basins or on flood plains, and the
  // change in what reaches, reservoirs, structures, transfers and waiting
  // locations hold. The simple daily equation's deposit exchanges with the
  // suspension (its bed term), so it is not counted as held.
  struct SedimentCommand {
    int icode = 0;
    std::int32_t ic = 0, inum1 = 0, inum2 = 0, source = 0;
    double keep = 1;
    double inflow_t = 0;       // the read location and its pending transfer
    double source_t = 0;       // a transfer's source location
    double floodplain_t = 0;   // of the reach, daily class equations
    double concentration = 0;  // of the reservoir
  };
  double sediment_of(const ModelState& s, std::int32_t l) const;
  double sediment_held(const ModelState& s) const;
  SedimentCommand sediment_before(const ModelState& s);
  void sediment_after(const ModelState& s, const SedimentCommand& c);
  void close_sediment_day();
  double consume(const ModelState& s, std::int32_t l, const std::string& by);
  void write(const ModelState& s, std::int32_t l, const std::string& by);
  void fail(const std::string& message);
  void check_aggregation(ModelState& s);
  void check_landscape_route(ModelState& s, std::int32_t mode);

  BudgetFailures failures_;
  NetworkTotals totals_;
  bool started_ = false;
  Day day_;
  std::set<std::int32_t> outlets_;
  std::map<std::int32_t, double> pending_;
  // The day's network terms.
  double day_in_ = 0, day_out_ = 0, day_losses_ = 0;
  double storage_start_ = 0, storage_now_ = 0;
  double pending_start_ = 0;
  std::string day_label_;
  double hru_store_before_ = 0;
  // The reach's inflow of each step and, when a structure runs after it,
  // the outflow the route left in each step.
  std::vector<double> step_in_;
  std::vector<double> step_out_;
  // The step runoff of every HRU (mm), HRU by HRU, the step fastest.
  std::vector<double> hru_step_runoff_mm_;
  // Set while a routing line runs a routing across a unit, whose water
  // passed to the land or left unrouted then counts as the network's loss.
  bool landscape_routing_line_ = false;
  double landscape_losses_m3_ = 0;
  // The reservoir's inflow of each step.
  std::vector<double> reservoir_step_in_;
  // The day's sediment terms and what each location waits with.
  std::map<std::int32_t, double> sediment_pending_;
  double sediment_in_ = 0, sediment_eroded_ = 0, sediment_out_ = 0, sediment_sinks_ = 0;
  double sediment_held_start_ = 0, sediment_pending_start_ = 0;
  bool sediment_day_open_ = false;
  // Set once a landscape-unit command runs: their sediment is not followed
  // by the network's sediment balance.
  bool landscape_seen_ = false;
  // Set when the configuration holds a landscape-unit line.
  bool landscape_lines_ = false;
  // The subbasin command being run: its HRUs' yield and what its basins
  // kept and its carry-over took today.
  SubbasinYield subbasin_day_;
  std::map<std::int32_t, SubbasinYield> yields_;
};

}  // namespace velk::testing
