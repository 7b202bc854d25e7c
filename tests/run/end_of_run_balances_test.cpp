/*
 * Checks compute_end_of_run_balances on small states whose sums are filled in by hand. The
 * function leaves its results in the fields that held the start-of-run storages, so each test sets
 * those first and reads the same names after the call. Flows come from the run sums and final
 * storages from the HRU, reservoir and daily state.
 */
#include <gtest/gtest.h>

#include "model/state/hru_operation_slots.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "run/setup.h"
#include "support/setup_state.h"

namespace velk {
namespace {

using testing::setup_state;

// The second case works out as 500 - 50 - 20 - 300 - 40 + 5 + 30 = 125 from the flows, plus 110 -
// 94 = 16 from storage, giving 141. Losses enter with a plus sign, unlike the other outgoing
// terms.
TEST(EndOfRunBalances, WatershedWaterBalance) {
  struct Case {
    double precip, surface, lateral, et, percolation, losses, irrigation, balance;
  };
  // Nothing moving leaves start snow + start soil - final snow - final soil.
  for (const Case& c :
       {Case{0, 0, 0, 0, 0, 0, 0, 10 + 100 - (4 + 90)}, Case{500, 50, 20, 300, 40, 5, 30, 141}}) {
    auto s = setup_state();
    auto& w = s->watershed_sums;
    w.initial_snow_water = 10;
    w.initial_soil_water = 100;
    // Final soil water is read from the daily sums, not the run sums.
    w.daily(watershed_vars::sw_mm) = 90;
    w.run(watershed_vars::precip_mm) = c.precip;
    w.run(watershed_vars::surq_mm) = c.surface;
    w.run(watershed_vars::latq_mm) = c.lateral;
    w.run(watershed_vars::et_mm) = c.et;
    w.run(watershed_vars::perc_mm) = c.percolation;
    w.run(watershed_vars::tloss_mm) = c.losses;
    s->hru_state.SNO(1) = 4;
    // A fraction of 1 lets this HRU's 4 of snow count in full in the watershed mean.
    s->hru_state.watershed_fraction(1) = 1;
    s->hru_state.irrsc(1) = code_value(IrrigationSource::reach);  // an irrigated HRU
    s->hru_output_sums.irrigation_run_mm(1) = c.irrigation;
    compute_end_of_run_balances(*s);
    EXPECT_DOUBLE_EQ(w.initial_soil_water, c.balance) << c.precip;
    // Without ponds or reservoirs their start values stay.
    EXPECT_EQ(w.initial_pond_volume, 0);
  }
}

// Final storage is 1000 m3, and its sediment is 1000 * 0.002 = 2. The water left over is 70 m3, so
// 70 * 0.1 / 50 gives about 0.14 mm, as 1 m3 per ha is 0.1 mm.
TEST(EndOfRunBalances, PondBudget) {
  auto s = setup_state();
  auto& w = s->watershed_sums;
  w.pond_budget_area_ha = 50;
  w.initial_pond_volume = 1000;
  w.initial_pond_sediment = 2;
  w.run(watershed_vars::pond_evap) = 100;
  w.run(watershed_vars::pond_seep) = 50;
  w.run(watershed_vars::pond_precip) = 20;
  w.run(watershed_vars::pond_inflow) = 400;
  w.run(watershed_vars::pond_outflow) = 200;
  w.run(watershed_vars::pond_sed_in) = 5;
  w.run(watershed_vars::pond_sed_out) = 3;
  w.run(watershed_vars::pond_sed_other) = 1;  // further loss
  s->hru_state.pond_volume_m3(1) = 1000;
  s->hru_state.pond_sediment_concentration(1) = 0.002;
  compute_end_of_run_balances(*s);
  // The factor is the single-precision 0.1 widened to double; a plain 0.1 differs by more than
  // EXPECT_DOUBLE_EQ tolerates.
  EXPECT_DOUBLE_EQ(w.initial_pond_volume, (1000 - 150 + 400 + 20 - 1200) * single(0.1f) / 50);
  EXPECT_DOUBLE_EQ(w.initial_pond_sediment, (5 + 2 - (3 + 1 + 2)) / 50.0);
}

TEST(EndOfRunBalances, ReservoirBudgetOverTheReservoirsTheCommandsName) {
  auto s = setup_state({.reservoirs = 2, .command_lines = 3});
  auto& w = s->watershed_sums;
  w.reservoir_budget_area_ha = 100;
  w.initial_reservoir_volume = 5000;
  w.initial_reservoir_sediment = 2;
  s->routing_command.icode(1) = command_code::reservoir;
  s->routing_command.inum1(1) = 2;
  auto& res = s->reservoir_state;
  // So large a volume would swamp the expected 1060 m3 if reservoir 1 were summed too.
  res.volume_m3(1) = 1e6;  // reservoir 1 is named by no command
  res.volume_m3(2) = 4000;
  res.sediment_t_m3(2) = 0.001;
  auto& out = s->reservoir_output_sums.run;
  using namespace reservoir_output_vars;
  out(evap_m3, 1) = 1e5;
  out(sed_in_t, 2) = 8;
  out(sed_out_t, 2) = 3;
  out(evap_m3, 2) = 100;
  out(seepage_m3, 2) = 50;
  out(precip_m3, 2) = 10;
  out(inflow_m3, 2) = 600;
  out(outflow_m3, 2) = 400;
  compute_end_of_run_balances(*s);
  EXPECT_DOUBLE_EQ(w.initial_reservoir_volume,
                   (5000 - 150 + 600 + 10 - (400 + 4000)) * single(0.1f) / 100);
  EXPECT_DOUBLE_EQ(w.initial_reservoir_sediment, (8 + 2 - (3 + 4.0)) / 100);
}

// The area must be strictly greater than the threshold: a value equal to it forms no budget, and
// neither does 0, which also avoids a division by zero.
TEST(EndOfRunBalances, BudgetsNeedAnAreaAboveTheSinglePrecisionThreshold) {
  struct Case {
    double area_ha;
    bool formed;
  };
  // 0.0001 as a double lies just above the single-precision 0.0001.
  for (const Case& c : {Case{0.0001, true}, Case{single(0.0001f), false}, Case{0, false}}) {
    auto s = setup_state({.reservoirs = 1, .command_lines = 3});
    auto& w = s->watershed_sums;
    s->routing_command.icode(1) = command_code::reservoir;
    s->routing_command.inum1(1) = 1;
    w.pond_budget_area_ha = c.area_ha;
    w.reservoir_budget_area_ha = c.area_ha;
    w.initial_pond_volume = 10;
    w.initial_pond_sediment = 2;
    w.initial_reservoir_volume = 20;
    w.initial_reservoir_sediment = 4;
    compute_end_of_run_balances(*s);
    if (c.formed) {
      EXPECT_DOUBLE_EQ(w.initial_pond_volume, 10 * single(0.1f) / c.area_ha);
      EXPECT_DOUBLE_EQ(w.initial_pond_sediment, 2 / c.area_ha);
      EXPECT_DOUBLE_EQ(w.initial_reservoir_volume, 20 * single(0.1f) / c.area_ha);
      EXPECT_DOUBLE_EQ(w.initial_reservoir_sediment, 4 / c.area_ha);
    } else {
      // With no budget formed, the start values stay as they were, neither scaled nor divided.
      EXPECT_EQ(w.initial_pond_volume, 10) << c.area_ha;
      EXPECT_EQ(w.initial_pond_sediment, 2) << c.area_ha;
      EXPECT_EQ(w.initial_reservoir_volume, 20) << c.area_ha;
      EXPECT_EQ(w.initial_reservoir_sediment, 4) << c.area_ha;
    }
  }
}

}  // namespace
}  // namespace velk
