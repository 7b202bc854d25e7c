// The HRU's day added into its monthly sums, the watershed's day and the
// pesticide outputs.
#include "output/hru_accumulation.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::small_state;

std::unique_ptr<ModelState> printed_year_state() {
  auto s = small_state();
  s->run_control.skip_years = 1;
  s->simulation_clock.year_index = 2;
  s->current_objects.run_index = 1;
  hru_state& h = s->hru_state;
  h.area_ha(1) = 2;
  h.watershed_fraction(1) = 0.25;
  return s;
}

TEST(HruAccumulation, AYearWithoutOutputAddsNothing) {
  auto s = printed_year_state();
  s->simulation_clock.year_index = 1;
  s->hru_state.PRECIP(1) = 10;
  s->hru_day.pndevp_m3 = 5;
  accumulate_hru_daily_output(*s, 1);
  for (double v : s->hru_output_sums.monthly) EXPECT_EQ(v, 0);
  for (double v : s->hru_output_sums.impoundment_monthly) EXPECT_EQ(v, 0);
  for (double v : s->watershed_sums.daily) EXPECT_EQ(v, 0);
}

TEST(HruAccumulation, MonthlyVectorsOfTheHru) {
  namespace v = hru_output_vars;
  namespace iv = impoundment_output_vars;
  auto s = printed_year_state();
  hru_state& h = s->hru_state;
  hru_day& d = s->hru_day;
  h.PRECIP(1) = 10;
  h.sediment_yield_t(1) = 3;  // 1.5 t/ha over 2 ha
  h.water_stress_factor(1) = 0.75;
  h.NLATQ(1) = 0.5;
  h.LATQGEN(1) = 4;
  d.pond_lateral_inflow_mm = 1;
  d.wetland_lateral_inflow_mm = 0.5;
  s->hru_soil_temperature_node.vsol_tmp(5, 1) = 100;  // not summed
  s->hru_soil_temperature_node.vsol_tmp(6, 1) = 4;
  s->hru_soil_temperature_node.vsol_tmp(7, 1) = 6;
  d.bactp_runoff = 2;
  d.bactp_sediment = 3;
  h.sediment_active_mineral_p_kg_ha(1) = 0.25;
  h.sediment_stable_mineral_p_kg_ha(1) = 0.5;
  d.pndevp_m3 = 100;            // 5 mm over 2 ha
  d.psed_i_t = 1;               // 0.5 t/ha
  d.potevp_mm = 7;              // already mm
  h.pothole_inflow_mm(1) = 40;  // takes the volume factor too: 2 mm
  h.pothole_sediment_in_t(1) = 3;
  s->run_control.impoundment_output = switch_on;
  for (int day = 0; day < 2; ++day) accumulate_hru_daily_output(*s, 1);

  const Table<double, 2>& m = s->hru_output_sums.monthly;
  EXPECT_EQ(m(v::precip_mm, 1), 20);
  EXPECT_EQ(m(v::syld_t_ha, 1), 3);
  EXPECT_EQ(m(v::w_strs_days, 1), 0.5);
  EXPECT_EQ(m(v::sol_tmp_sum, 1), 10);
  EXPECT_EQ(m(v::bactp_sum, 1), 10);
  EXPECT_EQ(m(v::sedp_kg_ha, 1), 1.5);
  EXPECT_EQ(m(v::lno3_kg_ha, 1), m(v::nlatq_kg_ha, 1));
  EXPECT_EQ(m(v::latq_cnt_mm, 1), 5);
  EXPECT_EQ(m(v::latq_gen_mm, 1), 8);
  // The irrigation element is the irrigation operation's.
  EXPECT_EQ(m(v::irr_mm, 1), 0);
  const Table<double, 2>& imp = s->hru_output_sums.impoundment_monthly;
  EXPECT_EQ(imp(iv::pnd_evap_mm, 1), 10);
  EXPECT_EQ(imp(iv::pnd_sed_in_t_ha, 1), 1);
  EXPECT_EQ(imp(iv::pot_evap_mm, 1), 14);
  EXPECT_EQ(imp(iv::pot_in_mm, 1), 4);
  EXPECT_EQ(imp(iv::pot_sed_in_t_ha, 1), 3);
  // HRU 2 is untouched.
  EXPECT_EQ(m(v::precip_mm, 2), 0);

  // Without the impoundment rows nothing reads the impoundment sums: they
  // are left as they are, the HRU's own sums still grow.
  s->run_control.impoundment_output = 0;
  accumulate_hru_daily_output(*s, 1);
  EXPECT_EQ(imp(iv::pnd_evap_mm, 1), 10);
  EXPECT_EQ(imp(iv::pot_in_mm, 1), 4);
  EXPECT_EQ(m(v::precip_mm, 1), 30);
}

TEST(HruAccumulation, WatershedDayWeightsDepthsAndAddsMassesAsTheyAre) {
  namespace w = watershed_vars;
  auto s = printed_year_state();
  s->hru_state.PRECIP(1) = 8;
  s->hru_state.TMP_MX(1) = 20;
  s->hru_state.sediment_yield_t(1) = 3;
  s->hru_day.pnd_in_m3 = 50;
  s->hru_day.pnd_out_m3 = 20;
  s->watershed_sums.daily(w::sw_mm) = std::numeric_limits<double>::quiet_NaN();
  accumulate_hru_daily_output(*s, 1);
  const Table<double, 1>& day = s->watershed_sums.daily;
  EXPECT_EQ(day(w::precip_mm), 2);
  EXPECT_EQ(day(w::tmp_mx), 5);
  EXPECT_EQ(day(w::sed_t), 3);
  EXPECT_EQ(day(w::pond_inflow), 50);
  EXPECT_EQ(day(w::pnd_net_in), 30);
  // A value that is not a number holds 0 after the additions.
  EXPECT_EQ(day(w::sw_mm), 0);
}

// Whatever element of the watershed day holds a NaN (of either sign), the
// HRU's day leaves none there: those it adds to and those it does not, in the
// blocks of the scan and past them. Infinities are numbers and stay.
TEST(HruAccumulation, ANanAnywhereInTheWatershedDayIsZeroed) {
  namespace w = watershed_vars;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto count = static_cast<std::int64_t>(printed_year_state()->watershed_sums.daily.size());
  ASSERT_GT(count, 16);
  for (std::int64_t e = 1; e <= count; ++e) {
    for (const double bad : {nan, -nan}) {
      auto s = printed_year_state();
      s->hru_state.PRECIP(1) = 8;  // 2 after the weight 0.25
      Table<double, 1>& day = s->watershed_sums.daily;
      const std::int64_t far = e == count ? 1 : count;  // an element other than e
      if (far != w::precip_mm) day(far) = far == 1 ? -inf : inf;
      day(e) = bad;
      accumulate_hru_daily_output(*s, 1);
      for (std::int64_t k = 1; k <= count; ++k) {
        const double expected = k == e ? 0
                                : k == far && far != w::precip_mm ? (far == 1 ? -inf : inf)
                                : k == w::precip_mm ? 2
                                                    : 0;
        EXPECT_EQ(day(k), expected) << "NaN at " << e << ", element " << k;
      }
    }
  }
}


TEST(HruAccumulation, WhichRunsFeedTheWatershedDay) {
  struct Case {
    int run_index, project_mode;
    double precip;
  };
  // The second run of the two-run mode writes watershed lines, so it feeds
  // them; later forecast runs do not.
  for (const Case& c : {Case{1, 0, 2}, Case{2, 0, 0}, Case{2, 2, 0}, Case{2, 1, 2}}) {
    auto s = printed_year_state();
    s->current_objects.run_index = c.run_index;
    s->run_control.special_project_mode = c.project_mode;
    s->hru_state.PRECIP(1) = 8;
    accumulate_hru_daily_output(*s, 1);
    EXPECT_EQ(s->watershed_sums.daily(watershed_vars::precip_mm), c.precip)
        << "run " << c.run_index << " mode " << c.project_mode;
    // The HRU's own sums grow in every run.
    EXPECT_EQ(s->hru_output_sums.monthly(hru_output_vars::precip_mm, 1), 8);
  }
}

TEST(HruAccumulation, ForecastDaysGoToTheForecastTotalsOnly) {
  auto s = printed_year_state();
  s->simulation_clock.forecast_active = 1;
  s->hru_state.watershed_fraction(2) = 0.75;
  s->hru_state.area_ha(2) = 6;
  s->hru_state.PRECIP(1) = 8;
  s->hru_state.PRECIP(2) = 4;
  s->hru_day.surq_cnt_mm = 1;
  s->hru_day.tloss_mm = 3;
  accumulate_hru_daily_output(*s, 1);
  accumulate_hru_daily_output(*s, 2);
  EXPECT_EQ(s->simulation_clock.forecast_days, 1);
  EXPECT_EQ(s->watershed_sums.qst_values(forecast_vars::precip_mm), 2 + 3);
  EXPECT_EQ(s->watershed_sums.qst_values(forecast_vars::surq_cnt_plus_tloss_mm), 4);
  EXPECT_EQ(s->watershed_sums.daily(watershed_vars::precip_mm), 0);
}

TEST(HruAccumulation, PesticideOutputsOfTheDay) {
  namespace pv = watershed_pesticide_vars;
  auto s = printed_year_state();
  s->model_dimensions.pesticides_in_use = 1;
  s->hru_pesticide_state.dissolved_runoff_loss(1, 1) = 0.5;
  s->hru_pesticide_state.sorbed_runoff_loss(1, 1) = 0.25;
  s->pesticide_in_use.lateral_load_today(1) = 0.125;
  s->pesticide_in_use.second_load_today(1) = 2;
  accumulate_hru_daily_output(*s, 1);
  // Without the pesticide flag nothing is written.
  EXPECT_EQ(s->hru_pesticide_state.daily_output(1, 1, 1), 0);
  s->hru_state.pesticide_flag(1) = 1;
  accumulate_hru_daily_output(*s, 1);
  const Table<double, 3>& out = s->hru_pesticide_state.daily_output;
  EXPECT_EQ(out(1, 1, 1), 0.5 * 2e6);
  EXPECT_EQ(out(1, 2, 1), 0.25 * 2e6);
  EXPECT_EQ(out(1, 3, 1), 0.75e6);
  EXPECT_EQ(out(1, 4, 1), 0.125 * 2e6);
  const Table<double, 2>& w = s->watershed_sums.pesticide_daily;
  EXPECT_EQ(w(1, pv::surq_dissolved_mg_ha), 0.5e6 * 0.25);
  EXPECT_EQ(w(1, pv::surq_sorbed_mg_ha), 0.25e6 * 0.25);
  EXPECT_EQ(w(1, pv::leached_kg_ha), 0.5);
  EXPECT_EQ(w(1, pv::lateral_kg_ha), 0.125 * 0.25);
}

}  // namespace
}  // namespace velk
