// HRU ponds (daily and sub-daily), wetlands and potholes: their water closes
// day by day, they take the whole share they drain from the HRU, and their
// sediment settles as the rules give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/unit_numbers.h"
#include "land/hru_pond.h"
#include "land/impoundment_quality.h"
#include "land/pothole.h"
#include "land/wetland.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t hru = 1;

// The HRU's flows of one day before the impoundment takes its share.
struct HruDay {
  double surface_mm = 0, lateral_mm = 0, precip_mm = 0, pet_mm = 0, sediment_t = 0;
};

std::unique_ptr<ModelState> impoundment_state(int steps = 0) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = steps});
  hru_state& h = s->hru_state;
  h.area_ha(hru) = 10;
  h.subbasin_fraction(hru) = 1;
  h.watershed_fraction(hru) = 1;
  h.ProfileAWC(hru) = 100;
  h.sol_sw(hru) = 100;
  h.layer_count(hru) = 1;
  s->simulation_clock.month = 6;
  s->simulation_clock.day = 160;
  s->simulation_clock.calendar_year = 2001;
  s->simulation_clock.year_index = 1;
  return s;
}

void start_day(ModelState& s, const HruDay& d) {
  clear_hru_day(s);
  hru_state& h = s.hru_state;
  s.hru_day.surq_cnt_mm = d.surface_mm;
  h.LATQGEN(hru) = d.lateral_mm;
  h.WYLD(hru) = d.surface_mm + d.lateral_mm;
  h.PRECIP(hru) = d.precip_mm;
  s.hru_day.pet_mm = d.pet_mm;
  s.hru_day.effective_precip_mm = d.precip_mm;
  h.sediment_yield_t(hru) = d.sediment_t;
  h.sediment_yield_silt_t(hru) = d.sediment_t;
}

// A pond of 1000 m3 at its principal and (when given) 2000 m3 at its
// emergency spillway, 1 ha at 1000 m3 growing linearly with its volume.
void set_pond(hru_state& h, double fraction, double volume, double emergency) {
  h.pond_fraction(hru) = fraction;
  h.pond_principal_volume_m3(hru) = 1000;
  h.pond_emergency_volume_m3(hru) = emergency;
  h.pond_area_coef(hru) = 0.001;
  h.pond_area_exp(hru) = 1;
  h.pond_evap_coef(hru) = 0.5;
  h.pond_seepage_conductivity_mm_h(hru) = 0.1;
  h.pond_season_start_month(hru) = 5;
  h.pond_season_end_month(hru) = 9;
  h.pond_target_days(hru) = 3;
  h.pond_volume_m3(hru) = volume;
  h.impoundment_sediment_settling_factor(hru) = 0.5;
  h.pond_settling_velocity_m_day(hru) = 1;
}

struct PondCase {
  std::string name;
  double fraction, volume, emergency, seepage_mm_h;
  std::int32_t month;
  std::vector<HruDay> days;
};

const std::vector<PondCase> pond_cases = {
    {"principal spillway only",
     0.3,
     900,
     0,
     0.1,
     6,
     {{4, 1, 10, 5, 2}, {10, 2, 30, 3, 5}, {0, 0.5, 0, 6, 0}, {0, 0, 0, 7, 0}}},
    {"drawdown in season",
     0.5,
     1500,
     2000,
     0.1,
     6,
     {{8, 1, 20, 4, 3}, {2, 0, 0, 5, 1}, {0, 0, 0, 5, 0}, {20, 3, 40, 2, 9}}},
    {"held outside the season",
     0.5,
     1500,
     2000,
     0.1,
     12,
     {{8, 1, 20, 4, 3}, {30, 5, 60, 1, 9}, {0, 0, 0, 5, 0}}},
    {"dries out", 0.1, 30, 0, 50, 6, {{0, 0, 0, 8, 0}, {0.1, 0, 0, 8, 0}, {0, 0, 2, 8, 0}}},
};

// Pond before + inflow + rain = pond after + evaporation + seepage + outflow,
// and the HRU loses exactly the inflow: (surface runoff + lateral flow) x f.
TEST(HruPond, DailyPondWaterClosesEveryDay) {
  for (const PondCase& c : pond_cases) {
    SCOPED_TRACE(c.name);
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    set_pond(h, c.fraction, c.volume, c.emergency);
    h.pond_seepage_conductivity_mm_h(hru) = c.seepage_mm_h;
    s->simulation_clock.month = c.month;
    for (std::size_t d = 0; d < c.days.size(); ++d) {
      start_day(*s, c.days[d]);
      const double before = h.pond_volume_m3(hru);
      const double aquifer_before = h.SA_ST(hru);
      simulate_hru_pond_daily(*s, hru);
      const hru_day& day = s->hru_day;
      const auto day_number = static_cast<std::int32_t>(d + 1);
      testing::expect_budget_closes(
          Budget{.balance = "pond water (m3)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"pond_before", before, BudgetSide::storage_before},
                           {"inflow", day.pnd_in_m3, BudgetSide::in},
                           {"rain", day.pndpcp_m3, BudgetSide::in},
                           {"pond_after", h.pond_volume_m3(hru), BudgetSide::storage_after},
                           {"evaporation", day.pndevp_m3, BudgetSide::out},
                           {"seepage", day.pndsep_m3, BudgetSide::out},
                           {"outflow", day.pnd_out_m3, BudgetSide::out}},
                 .absolute_tolerance = 1e-9});
      const HruDay& in = c.days[d];
      EXPECT_NEAR(day.pnd_in_m3, (in.surface_mm + in.lateral_mm) * c.fraction * 10 * 10, 1e-9)
          << "day " << day_number;
      testing::expect_budget_closes(
          Budget{.balance = "HRU water yield (mm)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"yield_before", in.surface_mm + in.lateral_mm, BudgetSide::in},
                           {"pond_outflow", day.pnd_out_m3 / 100, BudgetSide::in},
                           {"pond_inflow", day.pnd_in_m3 / 100, BudgetSide::out},
                           {"yield_after", h.WYLD(hru), BudgetSide::out}}});
      EXPECT_NEAR(h.SA_ST(hru) - aquifer_before, day.pndsep_m3 / 100, 1e-12);
      EXPECT_GE(day.pndevp_m3, 0);
      EXPECT_GE(day.pndsep_m3, 0);
    }
  }
}

// A dry day on a pond of 900 m3 over 0.001 x 900 = 0.9 ha, PET 5 mm, bottom
// conductivity 0.1 mm/h, below its principal spillway. Daily: evaporation
// 0.5 x 10 x 0.9 x 5 = 22.5 m3, seepage 240 x 0.9 x 0.1 = 21.6 m3. In two
// steps (6 x area x PET / 2, no coefficient): 13.5 m3 and 10.8 m3 seepage
// leave 875.7 m3 over 0.8757 ha, then 13.1355 m3 and 10.5084 m3: the day
// holds the last step's values and the pond has lost 47.9439 m3.
TEST(HruPond, EvaporationOfADryDayDailyAndInSteps) {
  struct Case {
    int steps;
    double evaporation_m3, seepage_m3, lost_m3;
  };
  for (const Case& c : {Case{0, 22.5, 21.6, 44.1}, Case{2, 13.1355, 10.5084, 47.9439}}) {
    SCOPED_TRACE(c.steps);
    auto s = impoundment_state(c.steps);
    set_pond(s->hru_state, 0.3, 900, 0);
    start_day(*s, {.pet_mm = 5});
    if (c.steps == 0) {
      simulate_hru_pond_daily(*s, hru);
    } else {
      simulate_hru_pond_subdaily(*s, hru);
    }
    EXPECT_NEAR(s->hru_day.pndevp_m3, c.evaporation_m3, 1e-9);
    EXPECT_NEAR(s->hru_day.pndsep_m3, c.seepage_m3, 1e-9);
    EXPECT_NEAR(s->hru_state.pond_volume_m3(hru), 900 - c.lost_m3, 1e-9);
  }
}

// The same ponds in four steps a day, without rain and evaporation so that
// each term of the day comes from where the water went: the pond gains the
// full share of the step runoff (f x runoff x 10 x 10 ha), loses its seepage
// to the aquifer and its release to the steps; the HRU's water yield and
// sediment yield change as its steps do.
TEST(HruPond, SubdailyPondWaterClosesEveryDay) {
  constexpr int steps = 4;
  for (const PondCase& c : pond_cases) {
    SCOPED_TRACE(c.name);
    auto s = impoundment_state(steps);
    hru_state& h = s->hru_state;
    set_pond(h, std::max(c.fraction, 0.1), c.volume, c.emergency);
    h.pond_seepage_conductivity_mm_h(hru) = c.seepage_mm_h;
    s->simulation_clock.month = c.month;
    for (std::size_t d = 0; d < c.days.size(); ++d) {
      HruDay in = c.days[d];
      in.precip_mm = 0;
      in.pet_mm = 0;
      start_day(*s, in);
      double runoff_before = 0, sediment_before = 0;
      for (int i = 1; i <= steps; ++i) {
        // The day's runoff falls in the first two steps.
        const double share = i <= 2 ? 0.5 : 0;
        s->hru_work.surface_runoff_by_step_mm(i) = in.surface_mm * share;
        s->hru_substep.sediment_t(hru, i) = in.sediment_t * share;
        runoff_before += s->hru_work.surface_runoff_by_step_mm(i);
        sediment_before += s->hru_substep.sediment_t(hru, i);
      }
      const double before = h.pond_volume_m3(hru);
      const double aquifer_before = h.SA_ST(hru);
      const double yield_before = h.WYLD(hru);
      const double sediment_yield_before = h.sediment_yield_t(hru);
      simulate_hru_pond_subdaily(*s, hru);
      const auto day_number = static_cast<std::int32_t>(d + 1);
      double runoff_after = 0, sediment_after = 0;
      for (int i = 1; i <= steps; ++i) {
        runoff_after += s->hru_work.surface_runoff_by_step_mm(i);
        sediment_after += s->hru_substep.sediment_t(hru, i);
      }
      const double f = h.pond_fraction(hru);
      const double inflow_m3 = f * runoff_before * 100;
      const double released_m3 = (runoff_after - (1 - f) * runoff_before) * 100;
      testing::expect_budget_closes(Budget{
          .balance = "sub-daily pond water (m3)",
          .entity = "HRU",
          .number = hru,
          .day = day_number,
          .terms = {{"pond_before", before, BudgetSide::storage_before},
                    {"inflow", inflow_m3, BudgetSide::in},
                    {"pond_after", h.pond_volume_m3(hru), BudgetSide::storage_after},
                    {"seepage_to_aquifer", (h.SA_ST(hru) - aquifer_before) * 100, BudgetSide::out},
                    {"released_to_steps", released_m3, BudgetSide::out}},
          .absolute_tolerance = 1e-9});
      EXPECT_NEAR(h.WYLD(hru) - yield_before, runoff_after - runoff_before, 1e-12)
          << "day " << day_number;
      EXPECT_NEAR(h.sediment_yield_t(hru) - sediment_yield_before, sediment_after - sediment_before,
                  1e-12)
          << "day " << day_number;
    }
  }
}

// A wetland of normal volume 1000 m3 and maximum 1500 m3, 1 ha at 1000 m3.
struct WetlandCase {
  std::string name;
  double fraction, volume, seepage_mm_h;
  std::vector<HruDay> days;
};

TEST(Wetland, WetlandWaterClosesEveryDay) {
  const std::vector<WetlandCase> cases = {
      {"below normal", 0.2, 500, 0.1, {{5, 1, 10, 4, 1}, {0, 0, 0, 5, 0}}},
      {"between normal and maximum", 0.3, 1100, 0.1, {{5, 1, 10, 4, 1}, {1, 0, 0, 5, 0}}},
      {"above maximum", 0.5, 1400, 0.05, {{40, 5, 50, 2, 6}, {30, 2, 30, 2, 3}}},
      {"dries out", 0.05, 20, 20, {{0, 0, 0, 8, 0}, {0.2, 0, 0, 8, 0}}},
  };
  for (const WetlandCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.wetland_fraction(hru) = c.fraction;
    h.wetland_volume_m3(hru) = c.volume;
    h.wetland_normal_volume_m3(hru) = 1000;
    h.wetland_max_volume_m3(hru) = 1500;
    h.wetland_area_coef(hru) = 0.001;
    h.wetland_area_exp(hru) = 1;
    h.wetland_evap_coef(hru) = 0.6;
    h.wetland_seepage_conductivity_mm_h(hru) = c.seepage_mm_h;
    for (std::size_t d = 0; d < c.days.size(); ++d) {
      const HruDay& in = c.days[d];
      start_day(*s, in);
      const double before = h.wetland_volume_m3(hru);
      simulate_hru_wetland(*s, hru);
      const hru_day& day = s->hru_day;
      const auto day_number = static_cast<std::int32_t>(d + 1);
      testing::expect_budget_closes(
          Budget{.balance = "wetland water (m3)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"wetland_before", before, BudgetSide::storage_before},
                           {"inflow", day.wet_in_m3, BudgetSide::in},
                           {"rain", day.wetpcp_m3, BudgetSide::in},
                           {"wetland_after", h.wetland_volume_m3(hru), BudgetSide::storage_after},
                           {"evaporation", day.wetevp_m3, BudgetSide::out},
                           {"seepage", day.wetsep_m3, BudgetSide::out},
                           {"outflow", day.wet_out_m3, BudgetSide::out}},
                 .absolute_tolerance = 1e-6});
      EXPECT_NEAR(day.wet_in_m3, (in.surface_mm + in.lateral_mm) * c.fraction * 100, 1e-9);
      EXPECT_NEAR(h.wetland_seepage_mm(hru), day.wetsep_m3 / 100, 1e-12);
      testing::expect_budget_closes(
          Budget{.balance = "HRU water yield (mm)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"yield_before", in.surface_mm + in.lateral_mm, BudgetSide::in},
                           {"wetland_outflow", day.wet_out_m3 / 100, BudgetSide::in},
                           {"wetland_inflow", day.wet_in_m3 / 100, BudgetSide::out},
                           {"yield_after", h.WYLD(hru), BudgetSide::out}}});
    }
  }
}

// A pothole over 10 ha: release through the tile outlet, seepage through its
// bottom at the soil's conductivity and evaporation below the leaf-area limit.
TEST(Pothole, PotholeWaterClosesEveryDay) {
  struct PotholeCase {
    std::string name;
    double fraction, volume_mm, max_mm, tile_mm, lai;
    std::int32_t impound;
    std::vector<HruDay> days;
  };
  const std::vector<PotholeCase> cases = {
      {"spills", 0.5, 9, 10, 2, 0.5, 0, {{4, 0, 0, 5, 2.2}, {30, 0, 30, 2, 5}}},
      {"drains and dries", 0.2, 3, 50, 1, 1, 0, {{0, 0, 0, 6, 0}, {1, 0, 2, 6, 0}, {0}}},
      {"no evaporation under a full canopy", 0.3, 5, 50, 0.5, 4, 0, {{2, 0, 0, 6, 0}}},
      {"impounding", 0.4, 5, 6, 2, 0.5, 1, {{5, 0, 0, 6, 1}, {10, 0, 0, 6, 1}}},
  };
  for (const PotholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.pothole_fraction(hru) = c.fraction;
    h.pothole_volume_mm(hru) = c.volume_mm;
    h.pothole_max_volume_mm(hru) = c.max_mm;
    h.pothole_tile_rate_mm(hru) = c.tile_mm;
    h.pothole_seepage_conductivity_mm_h(hru) = 0;
    s->hru_layer_state.ksat_mm_h(1, hru) = 0.5;
    h.pothole_impound_flag(hru) = c.impound;
    h.Slope(hru) = 0.05;
    h.LAI(hru) = c.lai;
    s->basin_parameters.evap_lai_limit = 3;
    for (std::size_t d = 0; d < c.days.size(); ++d) {
      const HruDay& in = c.days[d];
      start_day(*s, in);
      const double before = h.pothole_volume_mm(hru);
      const double tile_before = h.pothole_tile_flow_mm(hru);
      const double spill_before = s->watershed_sums.overflow_from_impounded_water;
      const double evap_before = s->watershed_sums.evaporation_from_impounded_water;
      const double seep_before = s->watershed_sums.seepage_into_soil_from_impounded_water;
      h.pothole_seepage_total_mm(hru) = 0;
      simulate_pothole(*s, hru);
      const auto day_number = static_cast<std::int32_t>(d + 1);
      const double tile = h.pothole_tile_flow_mm(hru) - tile_before;
      const double spill = s->watershed_sums.overflow_from_impounded_water - spill_before;
      const double inflow = in.surface_mm * c.fraction;
      testing::expect_budget_closes(
          Budget{.balance = "pothole water (mm)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"pothole_before", before, BudgetSide::storage_before},
                           {"inflow", inflow, BudgetSide::in},
                           {"pothole_after", h.pothole_volume_mm(hru), BudgetSide::storage_after},
                           {"spill", spill, BudgetSide::out},
                           {"tile", tile, BudgetSide::out},
                           {"seepage", h.pothole_seepage_total_mm(hru), BudgetSide::out},
                           {"evaporation",
                            s->watershed_sums.evaporation_from_impounded_water - evap_before,
                            BudgetSide::out}},
                 .absolute_tolerance = 1e-5});
      EXPECT_NEAR(s->watershed_sums.seepage_into_soil_from_impounded_water - seep_before,
                  h.pothole_seepage_total_mm(hru), 1e-12);
      testing::expect_budget_closes(
          Budget{.balance = "HRU water yield (mm)",
                 .entity = "HRU",
                 .number = hru,
                 .day = day_number,
                 .terms = {{"yield_before", in.surface_mm, BudgetSide::in},
                           {"spill", spill, BudgetSide::in},
                           {"tile", tile, BudgetSide::in},
                           {"pothole_inflow", inflow, BudgetSide::out},
                           {"yield_after", h.WYLD(hru), BudgetSide::out}},
                 .absolute_tolerance = 1e-5});
      if (c.lai >= 3) {
        EXPECT_EQ(s->watershed_sums.evaporation_from_impounded_water, evap_before);
      }
      EXPECT_NEAR(h.pothole_surface_area_ha(hru),
                  pothole_surface_area_ha(h.pothole_volume_mm(hru), 10, 0.05), 1e-12);
    }
  }
}

// Half of an HRU draining to a pothole of 9 of its 10 mm, with a 2 mm tile
// outlet and no seepage, on a day of 4 mm runoff carrying 2.2 t: the pothole
// takes 2 mm and spills 1.
std::unique_ptr<ModelState> spilling_pothole_day() {
  auto s = impoundment_state();
  hru_state& h = s->hru_state;
  h.pothole_fraction(hru) = 0.5;
  h.pothole_volume_mm(hru) = 9;
  h.pothole_max_volume_mm(hru) = 10;
  h.pothole_tile_rate_mm(hru) = 2;
  h.pothole_seepage_conductivity_mm_h(hru) = 0;
  h.Slope(hru) = 0.05;
  h.LAI(hru) = 5;
  s->basin_parameters.evap_lai_limit = 3;
  h.pothole_impound_flag(hru) = 0;
  start_day(*s, {.surface_mm = 4, .sediment_t = 2.2});
  return s;
}

// 9 mm held, 4 mm of runoff with 2.2 t of silt and 1 kg/ha of nitrate, half
// of it drained: 11 mm spill 1 mm down to the maximum of 10 mm, with the
// share 1 / 11 of the 1.1 t and 5 kg taken. At 10 mm 0.05 x 10 = 50 % of the
// clay and 0.0005 x 10 = 0.5 % of the silt stay suspended: 1.0 t of silt
// leaves 0.005 t. The tile outlet releases 2 of the 10 mm and a fifth of
// what is suspended.
TEST(Pothole, SpillSettlingAndTileReleaseWorkedByHand) {
  auto s = spilling_pothole_day();
  hru_state& h = s->hru_state;
  h.NSURQ(hru) = 1;
  simulate_pothole(*s, hru);

  EXPECT_NEAR(h.pothole_volume_mm(hru), 8, 1e-6);
  EXPECT_NEAR(h.WYLD(hru), 4 - 2 + 1 + 2, 1e-6);
  EXPECT_NEAR(s->hru_day.surq_cnt_mm, 2, 1e-12);
  EXPECT_NEAR(h.pothole_silt_t(hru), 0.005 * 0.8, 1e-8);
  EXPECT_NEAR(h.pothole_sediment_t(hru), 0.005 * 0.8, 1e-8);
  EXPECT_NEAR(s->hru_day.pothole_sediment_out_t, 0.1 + 0.001, 1e-7);
  EXPECT_NEAR(h.sediment_yield_t(hru), 1.1 + 0.1 + 0.001, 1e-7);
  EXPECT_NEAR(h.sediment_yield_silt_t(hru), 1.1 + 0.1 + 0.001, 1e-7);
  EXPECT_EQ(h.pothole_sand_t(hru), 0);
  EXPECT_NEAR(h.pothole_sediment_in_t(hru), 1.1, 1e-12);
  // Nitrate: 5 kg in, 5 / 11 spilled, then a fifth of 50 / 11 through the tile.
  EXPECT_NEAR(h.pothole_nitrate_kg(hru), 50.0 / 11 * 0.8, 1e-5);
  EXPECT_NEAR(h.NSURQ(hru), 0.5 + (5.0 / 11 + 10.0 / 11) / 10, 1e-6);
  EXPECT_NEAR(h.pothole_tile_flow_mm(hru), 2, 1e-12);
}

// Settling keeps the pothole's total sediment with its classes on a day it
// spills. 2.2 t of runoff sediment, 1.2 t silt and 1.0 t clay, half of it
// drained: the store takes 1.1 t (0.6 + 0.5) and spills 1 / 11 of it, leaving
// 1.0 t (0.545 + 0.455). At 10 mm half the clay and 0.5 % of the silt stay
// suspended: 0.2273 + 0.0027 = 0.23 t, which the total keeps as its ratio to
// the 1.0 t the classes held after the spill. The ratio to the 1.1 t they
// held before the spill would leave 1.0 x 0.23 / 1.1 = 0.209 t in the total
// while its classes hold 0.23 t: 0.021 t that neither spilled nor settled
// would be lost, and the tile outlet would carry less sediment than its
// classes. The tile outlet then releases a fifth (2 of 10 mm).
TEST(Pothole, SettlingKeepsTheTotalSedimentWithItsClassesOnASpillDay) {
  auto s = spilling_pothole_day();
  hru_state& h = s->hru_state;
  h.sediment_yield_silt_t(hru) = 1.2;
  h.sediment_yield_clay_t(hru) = 1.0;
  simulate_pothole(*s, hru);

  const double suspended_t = 0.5 * 10 / 11 * 0.5 + 0.6 * 10 / 11 * 0.005;
  EXPECT_NEAR(suspended_t, 0.23, 1e-12);
  EXPECT_NEAR(h.pothole_clay_t(hru), 0.5 * 10 / 11 * 0.5 * 0.8, 1e-7);
  EXPECT_NEAR(h.pothole_silt_t(hru), 0.6 * 10 / 11 * 0.005 * 0.8, 1e-8);
  EXPECT_NEAR(h.pothole_sediment_t(hru), suspended_t * 0.8, 1e-7);
  EXPECT_NEAR(h.pothole_sediment_t(hru), h.pothole_clay_t(hru) + h.pothole_silt_t(hru), 1e-7);
  // The HRU's yield: half of its own, the spilled 0.1 t and a fifth of 0.23 t.
  EXPECT_NEAR(h.sediment_yield_t(hru), 1.1 + 0.1 + suspended_t * 0.2, 1e-7);
  EXPECT_NEAR(h.sediment_yield_t(hru), h.sediment_yield_clay_t(hru) + h.sediment_yield_silt_t(hru),
              1e-7);
}

// The day's row of the worked pothole above: 11 mm over 0.24 ha after the
// inflow (a cone of slope 0.05 holding 1100 m3: 3.1416 x (3300 / (3.1416 x
// 0.05))^0.6666 x 1e-4 ha), 1 mm spilled, 2 mm through the tile, 8 mm left
// over 0.19 ha; an impounding day writes no row.
TEST(Pothole, DailyRowOfThePothole) {
  testing::ScratchDir dir;
  auto s = impoundment_state();
  hru_state& h = s->hru_state;
  s->units.open_output(pothole_output_unit, (dir / "output.pot").string());
  s->run_control.impoundment_output = 1;
  h.gis_label_subbasin(hru).assign("00001");
  h.gis_label_hru(hru).assign("0001");
  h.pothole_fraction(hru) = 0.5;
  h.pothole_volume_mm(hru) = 9;
  h.pothole_max_volume_mm(hru) = 10;
  h.pothole_tile_rate_mm(hru) = 2;
  h.pothole_seepage_conductivity_mm_h(hru) = 0;
  h.Slope(hru) = 0.05;
  h.LAI(hru) = 5;
  s->basin_parameters.evap_lai_limit = 3;
  h.pothole_impound_flag(hru) = 0;
  start_day(*s, {.surface_mm = 4});
  simulate_pothole(*s, hru);
  h.pothole_impound_flag(hru) = 1;
  start_day(*s, {.surface_mm = 4});
  simulate_pothole(*s, hru);
  s->units.close(pothole_output_unit);
  EXPECT_EQ(dir.read("output.pot"),
            "000010001   160 2001     11.00      0.24      1.00      0.00      0.00      0.00"
            "      2.00      8.00      0.19\n");
}

// Shares of clay and silt kept in suspension: 0.05 v and 0.0005 v up to 10
// and 1000 mm, then 1 - 5 / v and 1 - 500 / v.
TEST(Pothole, SuspendedClayAndSiltShares) {
  struct Case {
    double volume_mm, clay, silt;
  };
  const Case cases[] = {
      {4, 0.2, 0.002}, {10, 0.5, 0.005}, {20, 0.75, 0.01}, {1000, 0.995, 0.5}, {2000, 0.9975, 0.75},
  };
  for (const Case& c : cases) {
    const PotholeSettling kept = settle_pothole_sediment(c.volume_mm);
    EXPECT_NEAR(kept.clay_kept, c.clay, 1e-6) << c.volume_mm << " mm";
    EXPECT_NEAR(kept.silt_kept, c.silt, 1e-6) << c.volume_mm << " mm";
  }
  EXPECT_EQ(pothole_sediment_ratio(0.25, 0.25, 2), 0.25);
  EXPECT_EQ(pothole_sediment_ratio(0, 0, 0), 0);
}

// Faults that lose water or mass, or divide by zero, each with the sound
// result worked by hand.
TEST(Impoundments, FaultCases) {
  // A pond and a wetland whose own surface (5 ha) exceeds the 3 ha drained
  // still receive the whole share taken: (4 + 1) mm x 3 ha x 10 = 150 m3 and
  // 2 t x 0.3 = 0.6 t of sediment.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    set_pond(h, 0.3, 5000, 0);
    h.pond_principal_volume_m3(hru) = 10000;
    start_day(*s, {.surface_mm = 4, .lateral_mm = 1, .sediment_t = 2});
    simulate_hru_pond_daily(*s, hru);
    EXPECT_NEAR(s->hru_day.pnd_in_m3, 150, 1e-9) << "pond inflow";
    EXPECT_NEAR(s->hru_day.psed_i_t, 0.6, 1e-12) << "pond sediment inflow";
    EXPECT_NEAR(s->hru_day.pond_lateral_inflow_mm, 0.3, 1e-12);
  }
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.wetland_fraction(hru) = 0.3;
    h.wetland_volume_m3(hru) = 5000;
    h.wetland_normal_volume_m3(hru) = 10000;
    h.wetland_max_volume_m3(hru) = 20000;
    h.wetland_area_coef(hru) = 0.001;
    h.wetland_area_exp(hru) = 1;
    start_day(*s, {.surface_mm = 4, .lateral_mm = 1, .sediment_t = 2});
    simulate_hru_wetland(*s, hru);
    EXPECT_NEAR(s->hru_day.wet_in_m3, 150, 1e-9) << "wetland inflow";
    EXPECT_NEAR(s->hru_day.wsed_i_t, 0.6, 1e-12) << "wetland sediment inflow";
    EXPECT_NEAR(h.wetland_volume_m3(hru), 5150, 1e-9);
  }
  // The sub-daily pond takes half of the loads at every step, each time of
  // what the earlier steps left: of 2 kg/ha over 10 ha, 10 + 5 + 2.5 + 1.25 =
  // 18.75 kg, leaving the HRU 2 x 0.5^4 = 0.125 kg/ha (no outflow below the
  // principal volume, no settling rate).
  {
    auto s = impoundment_state(4);
    hru_state& h = s->hru_state;
    set_pond(h, 0.5, 100, 0);
    start_day(*s, {});
    h.NSURQ(hru) = 2;
    simulate_hru_pond_subdaily(*s, hru);
    EXPECT_NEAR(h.pond_nitrate_surface_kg(hru), 18.75, 1e-12);
    EXPECT_NEAR(h.NSURQ(hru), 0.125, 1e-12);
  }
  // Drawdown from 2000 m3 toward the target of 1000 m3 (wet profile) over 2
  // days: the daily pond releases 500 m3; each of four steps applies the
  // same rule, half of the excess, leaving 1000 + 1000 x 0.5^4 = 1062.5 m3,
  // and the day holds the last step's release, 62.5 m3.
  for (const int steps : {0, 4}) {
    auto s = impoundment_state(steps);
    hru_state& h = s->hru_state;
    set_pond(h, 0.5, 2000, 3000);
    h.pond_area_coef(hru) = 0;
    h.pond_target_days(hru) = 2;
    start_day(*s, {});
    if (steps == 0) {
      simulate_hru_pond_daily(*s, hru);
      EXPECT_NEAR(h.pond_volume_m3(hru), 1500, 1e-9);
    } else {
      simulate_hru_pond_subdaily(*s, hru);
      EXPECT_NEAR(h.pond_volume_m3(hru), 1062.5, 1e-9);
      EXPECT_NEAR(s->hru_day.pnd_out_m3, 62.5, 1e-9);
      // The HRU's yield is what the steps carry: the 937.5 m3 released over
      // its 10 ha, 9.375 mm.
      EXPECT_NEAR(h.WYLD(hru), 9.375, 1e-9);
    }
  }
  // No drawdown days and no water capacity: one day, the target the
  // principal volume: the whole 1000 m3 excess leaves.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    set_pond(h, 0.5, 2000, 3000);
    h.pond_area_coef(hru) = 0;
    h.pond_target_days(hru) = 0;
    h.ProfileAWC(hru) = 0;
    start_day(*s, {});
    simulate_hru_pond_daily(*s, hru);
    EXPECT_NEAR(s->hru_day.pnd_out_m3, 1000, 1e-9);
    EXPECT_NEAR(h.pond_volume_m3(hru), 1000, 1e-9);
  }
  // A wetland without normal or maximum volume passes all its water on;
  // its nutrient settling and release have no volume left to divide by.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.wetland_fraction(hru) = 0.2;
    h.wetland_area_coef(hru) = 0.001;
    h.wetland_area_exp(hru) = 1;
    h.wetland_p_settling(2, hru) = 0.1;
    start_day(*s, {.surface_mm = 5});
    h.ORGP(hru) = 1;
    simulate_hru_wetland(*s, hru);
    EXPECT_NEAR(s->hru_day.wet_out_m3, 100, 1e-9);
    EXPECT_EQ(h.wetland_volume_m3(hru), 0);
    EXPECT_FALSE(std::isnan(h.ORGP(hru)));
    EXPECT_FALSE(std::isnan(h.wetland_secchi_depth_m(hru)));
  }
  // An impounding pothole keeps the 2 mm share it takes of 5 mm of runoff.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.pothole_fraction(hru) = 0.4;
    h.pothole_volume_mm(hru) = 1;
    h.pothole_max_volume_mm(hru) = 50;
    h.Slope(hru) = 0.05;
    h.pothole_impound_flag(hru) = 1;
    start_day(*s, {.surface_mm = 5});
    simulate_pothole(*s, hru);
    EXPECT_NEAR(h.pothole_volume_mm(hru), 3, 1e-6);
    EXPECT_NEAR(h.pothole_inflow_mm(hru), 2, 1e-6);
    EXPECT_NEAR(h.WYLD(hru), 3, 1e-12);
    EXPECT_GT(h.pothole_surface_area_ha(hru), 0);
  }
  // A pothole holding water but no classed sediment keeps no sediment,
  // rather than 0 / 0.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.pothole_fraction(hru) = 0.4;
    h.pothole_volume_mm(hru) = 20;
    h.pothole_max_volume_mm(hru) = 50;
    h.pothole_sediment_t(hru) = 1;
    h.pothole_impound_flag(hru) = 0;
    h.Slope(hru) = 0.05;
    start_day(*s, {});
    simulate_pothole(*s, hru);
    EXPECT_EQ(h.pothole_sediment_t(hru), 0);
  }
  // A flat HRU spreads its pothole over the whole HRU instead of dividing by
  // a slope of 0.
  EXPECT_EQ(pothole_surface_area_ha(5, 10, 0), 10);
  // An HRU of no area leaves its pond and wetland untouched.
  {
    auto s = impoundment_state();
    hru_state& h = s->hru_state;
    h.area_ha(hru) = 0;
    set_pond(h, 0.5, 100, 0);
    h.wetland_fraction(hru) = 0.5;
    start_day(*s, {.surface_mm = 5});
    simulate_hru_pond_daily(*s, hru);
    simulate_hru_wetland(*s, hru);
    EXPECT_EQ(h.pond_volume_m3(hru), 100);
    EXPECT_EQ(s->hru_day.surq_cnt_mm, 5);
  }
}

// The surface area of an HRU's share s of an impoundment is c x s x V^x:
// with c = 4 / 80000^(2/3) and x = 2/3 the whole pond has 1 ha at 10000 m3
// and 4 ha at 80000 m3; a quarter share of 2500 m3 has 0.25 x 4 x
// (2500 / 80000)^(2/3) = (1/32)^(2/3) = 0.0992126 ha, of 20000 m3
// (1/4)^(2/3) = 0.3968503 ha.
TEST(Impoundments, ShareAreaIsTheShareOfTheCurveAtTheVolume) {
  const double coef = 4 / std::pow(80000, 2.0 / 3.0);
  struct Case {
    double share, volume_m3, area_ha;
  };
  const Case cases[] = {
      {1, 10000, 1}, {1, 80000, 4}, {0.25, 2500, 0.0992126}, {0.25, 20000, 0.3968503}};
  for (const Case& c : cases) {
    EXPECT_NEAR(impoundment_share_area_ha(coef, 2.0 / 3.0, c.share, c.volume_m3), c.area_ha, 1e-7)
        << "share " << c.share << " at " << c.volume_m3 << " m3";
  }
  EXPECT_EQ(impoundment_share_area_ha(coef, 2.0 / 3.0, 0, 100), 0);
}

// The daily pond's surface is c x s x V^x, the sub-daily step's c x V^x: a
// pond of 500 m3 (0.001 x 500 = 0.5 ha by the curve) on an HRU holding half
// its subbasin takes 10 x 0.5 x 0.5 x 10 mm = 25 m3 of rain in a day, and
// 10 x 0.5 x 10 mm = 50 m3 when the 10 mm fall in the last of four steps
// (the day holds the last step's rain; no seepage keeps the volume at 500 m3).
TEST(HruPond, DailyAreaTakesTheHruShareAndTheStepAreaDoesNot) {
  for (const int steps : {0, 4}) {
    auto s = impoundment_state(steps);
    hru_state& h = s->hru_state;
    set_pond(h, 0.5, 500, 0);
    h.subbasin_fraction(hru) = 0.5;
    start_day(*s, {.precip_mm = 10});
    if (steps == 0) {
      simulate_hru_pond_daily(*s, hru);
      EXPECT_NEAR(s->hru_day.pndpcp_m3, 25, 1e-9);
    } else {
      h.pond_seepage_conductivity_mm_h(hru) = 0;
      s->hru_substep.precip_mm(hru, 4) = 10;
      simulate_hru_pond_subdaily(*s, hru);
      EXPECT_NEAR(s->hru_day.pndpcp_m3, 50, 1e-9);
    }
  }
}

// The settled excess leaves large aggregates first, then sand, small
// aggregates, silt and clay.
TEST(Impoundments, SettledExcessTakesTheClassesInOrder) {
  struct Case {
    double excess;
    double large, sand, small, silt, clay;
  };
  // Start: large 1, sand 2, small 3, silt 4, clay 5.
  const Case cases[] = {
      {0.5, 0.5, 2, 3, 4, 5}, {2.5, 0, 0.5, 3, 4, 5}, {9, 0, 0, 0, 1, 5}, {20, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    double large = 1, sand = 2, small = 3, silt = 4, clay = 5;
    settle_classes_in_order({.large_aggregate = large,
                             .sand = sand,
                             .small_aggregate = small,
                             .silt = silt,
                             .clay = clay},
                            c.excess);
    EXPECT_EQ(large, c.large) << c.excess;
    EXPECT_EQ(sand, c.sand) << c.excess;
    EXPECT_EQ(small, c.small) << c.excess;
    EXPECT_EQ(silt, c.silt) << c.excess;
    EXPECT_EQ(clay, c.clay) << c.excess;
  }
}

}  // namespace
}  // namespace velk
