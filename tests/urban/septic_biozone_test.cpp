#include "urban/septic_biozone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fileio/unit_numbers.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

constexpr std::int32_t hru = 1;
constexpr std::int32_t bz = 2;  // the biozone layer; layer 3 lies below it

// HRU 1 of 10 ha, half the watershed, with its drain field over the whole
// HRU (so the effluent's depth over the field is its depth over the HRU)
// and its biozone 20 mm thick in layer 2
// (porosity 0.5, wilting point 0.1, field capacity 0.3: 8 mm at saturation,
// 4 mm at field capacity), at 20 deg C so the temperature factor is 1. The
// profile ends at 1000 mm, the biozone's top lies at 200 mm. Effluent of
// 200 mg/L BOD, 70 TSS, 60 ammonium, 1 nitrate, 20 organic N, 10 mineral P,
// 5 organic P and 1e6 coliform.
class SepticBiozone : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_;
  ModelState& s;
  std::filesystem::path dir;

  SepticBiozone() : state_(testing::small_state({.hrus = 1, .layers = 3})), s(*state_) {
    hru_state& h = s.hru_state;
    hru_layer_state& ly = s.hru_layer_state;
    h.area_ha(hru) = 10;
    h.watershed_fraction(hru) = 0.5;
    h.layer_count(hru) = 3;
    h.septic_layer(hru) = bz;
    h.septic_status(hru) = 1;
    h.septic_type(hru) = 1;
    h.septic_drainfield_area_m2(hru) = 1e5;
    h.septic_biozone_thickness_mm(hru) = 20;
    h.septic_biozone_depth_mm(hru) = 200;
    h.septic_bod_decay_rate(hru) = 0.5;
    h.septic_coliform_dieoff_rate(hru) = 0.11;
    h.septic_nitrification_rate(hru) = 0.086;
    h.septic_denitrification_rate(hru) = 0.00432;
    h.septic_clogging_coef(hru) = 8000;
    h.septic_clogging_exp(hru) = 0.7;
    h.septic_biomass_density(hru) = 1000;
    h.septic_biomass_yield(hru) = 0.42;
    h.septic_tss_retention_fraction(hru) = 0.1;
    h.septic_mortality_rate(hru) = 0.025;
    h.septic_respiration_rate(hru) = 0.0156;
    h.septic_sloughing_coef(hru) = 4e-8;
    h.septic_sloughing_exp(hru) = 1.5;
    h.septic_p_partition_coef(hru) = 200;
    h.septic_p_sorption_max(hru) = 1000;
    h.septic_p_limit_slope(hru) = 0.1;
    h.septic_p_limit_intercept(hru) = 0;
    h.septic_restore_days(hru) = 5;
    s.basin_parameters.bact_temp_factor = 1.07;
    for (std::int32_t l = 1; l <= 3; ++l) ly.temperature_c(l, hru) = 20;
    ly.depth_mm(1, hru) = 100;
    ly.depth_mm(2, hru) = 220;
    ly.depth_mm(3, hru) = 1000;
    ly.porosity(bz, hru) = 0.5;
    ly.wilting_point_fraction(bz, hru) = 0.1;
    ly.field_capacity_fraction(bz, hru) = 0.3;
    ly.sol_ul(bz, hru) = 8;
    ly.sol_fc(bz, hru) = 4;
    septic_db_record& db = s.septic_db_record;
    db.bod_mg_l(1) = 200;
    db.tss_mg_l(1) = 70;
    db.nh4_n_mg_l(1) = 60;
    db.no3_n_mg_l(1) = 1;
    db.organic_n_mg_l(1) = 20;
    db.mineral_p_mg_l(1) = 10;
    db.organic_p_mg_l(1) = 5;
    db.fecal_coliform(1) = 1e6;
    s.simulation_clock.calendar_year = 2001;
    s.simulation_clock.year_index = 1;
    s.simulation_clock.day_of_year = 1;
    dir = std::filesystem::temp_directory_path() /
          ("velk_septic_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    s.units.open_output(septic_output_unit, (dir / "septic.out").string());
  }
  ~SepticBiozone() override { std::filesystem::remove_all(dir); }

  std::string septic_rows() {
    s.units.close(septic_output_unit);
    std::ifstream in(dir / "septic.out");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The day's water, and the effluent the soil-water routine adds to the
  // biozone before the step: concentration (mg/L) x effluent (mm over the
  // HRU) x 0.01 kg/ha. The system's own effluent depth is over its drain field.
  // The soil-water routine also books the effluent in the watershed's sums.
  void water_day(double effluent_mm, double soil_water_mm, double inflow_mm, double perc_mm) {
    hru_state& h = s.hru_state;
    hru_layer_state& ly = s.hru_layer_state;
    h.septic_effluent_mm(hru) = effluent_mm * 10 * 1e4 / h.septic_drainfield_area_m2(hru);
    h.septic_percolation_mm(hru) = perc_mm;
    ly.percolation_mm(bz - 1, hru) = inflow_mm;
    ly.sol_st(bz, hru) = soil_water_mm;
    const double q = effluent_mm * 0.01;
    ly.nh4_kg_ha(bz, hru) += 60 * q;
    ly.sol_no3(bz, hru) += 1 * q;
    ly.solution_p(bz, hru) += 10 * q;
    h.septic_bod_conc(hru) += 200 * q;
    add_septic_effluent_sums(s, hru, effluent_mm);
  }

  // The watershed's septic sums: effluent water, N and P loads, BOD.
  std::array<double, 9> septic_sums() const {
    const watershed_sums& w = s.watershed_sums;
    return {w.septic_inflow,     w.nitrate_septic,    w.ammonia_septic,
            w.org_n_septic,      w.fresh_orgn_septic, w.org_p_septic,
            w.fresh_orgp_septic, w.sol_p_septic,      w.bod_septic};
  }

  double nitrogen() const {
    const hru_layer_state& ly = s.hru_layer_state;
    return ly.nh4_kg_ha(bz, hru) + ly.sol_no3(bz, hru) + ly.nh4_kg_ha(bz + 1, hru);
  }
  double phosphorus() const {
    const hru_layer_state& ly = s.hru_layer_state;
    return ly.solution_p(bz, hru) + ly.active_mineral_p(bz, hru) + ly.solution_p(bz + 1, hru);
  }
};

// Day 1: no biomass yet, so nothing decays or nitrifies. 2 mm of effluent
// (200 m3) into 5 mm of soil water with 1 mm from above: 800 m3 pass.
// BOD: 4 kg/ha -> 50 mg/L, the biozone keeps 0.01 x 5 x 50 = 2.5 kg/ha.
// Coliform: the soil water's share 5/7 of the mix holds none: 2/7 x 1e6.
// Ammonium 1.2 kg/ha, 0.2 x 200/800 of it (0.06) moves down.
// Phosphorus: 0.2 kg/ha (2 kg, 2.5 mg/L); the 40,000 m3 of soil below can
// sorb 500 mg/kg; equilibrium 64 x (2000 x 0.1 / 64,000) / 10 = 0.02 kg/ha in
// solution, 0.18 to active mineral P; 0.25 mg/L, of which 0.01 x 2 x 0.25 =
// 0.005 kg/ha leaches. Biomass 0.42 x (200 x 200 - 50 x 200) / 10,000 = 1.26;
// dead 0.1 x 200 x 70 / 10,000 = 0.14. Saturation 0.5 x 20 = 10 mm.
TEST_F(SepticBiozone, TheFirstDayWorkedByHand) {
  water_day(2, 5, 1, 2);
  const std::array<double, 9> booked = septic_sums();
  simulate_septic_biozone(s, hru);
  const hru_state& h = s.hru_state;
  const hru_layer_state& ly = s.hru_layer_state;
  EXPECT_NEAR(h.septic_bod_conc(hru), 2.5, 1e-12);
  EXPECT_NEAR(h.septic_fecal_coliform(hru), 2e6 / 7, 1e-6);
  EXPECT_NEAR(ly.nh4_kg_ha(bz, hru), 1.14, 1e-8);
  EXPECT_NEAR(ly.nh4_kg_ha(bz + 1, hru), 0.06, 1e-8);
  EXPECT_NEAR(ly.sol_no3(bz, hru), 0.02, 1e-12);
  EXPECT_NEAR(ly.active_mineral_p(bz, hru), 0.18, 1e-8);
  EXPECT_NEAR(ly.solution_p(bz, hru), 0.015, 1e-8);
  EXPECT_NEAR(ly.solution_p(bz + 1, hru), 0.005, 1e-8);
  EXPECT_NEAR(h.septic_live_biomass(hru), 1.26, 1e-12);
  EXPECT_NEAR(h.septic_biomass_total(hru), 1.26, 1e-12);
  EXPECT_NEAR(h.septic_dead_biomass(hru), 0.14, 1e-12);
  EXPECT_NEAR(ly.sol_ul(bz, hru), 10, 1e-12);
  EXPECT_EQ(ly.sol_fc(bz, hru), 4);
  EXPECT_EQ(h.septic_status(hru), 1);
  // Effluent sums over the watershed (half of it): 2 mm x 0.5 = 1 mm, and
  // each concentration x 2 mm x 0.01 x 0.5 kg/ha (the factor 0.02 of 2 mm
  // is formed in single precision: 1e-7 relative). The soil-water routine
  // booked them; the biozone adds nothing to them.
  const watershed_sums& w = s.watershed_sums;
  EXPECT_EQ(septic_sums(), booked);
  EXPECT_NEAR(w.septic_inflow, 1, 1e-12);
  EXPECT_NEAR(w.nitrate_septic, 0.01, 1e-9);
  EXPECT_NEAR(w.ammonia_septic, 0.6, 1e-7);
  EXPECT_NEAR(w.org_n_septic, 0.1, 1e-8);
  EXPECT_NEAR(w.fresh_orgn_septic, 0.1, 1e-8);
  EXPECT_NEAR(w.org_p_septic, 0.025, 1e-8);
  EXPECT_NEAR(w.fresh_orgp_septic, 0.025, 1e-8);
  EXPECT_NEAR(w.sol_p_septic, 0.1, 1e-8);
  EXPECT_NEAR(w.bod_septic, 2, 1e-7);
  EXPECT_EQ(septic_rows(),
            "    1 2001    1         0.0000         2.0000        10.0000         5.0000"
            "         4.0000         1.2000         1.1400         0.0200         0.0200"
            "         0.0000         0.0000         0.2000         0.0150         0.2500\n");
}

// A drain field of 100 m2 on the 10 ha: the 200 m3 of the first day are
// 2000 mm over the field and, spread over the HRU, the same 2 mm the biozone
// and the sums work with as when the field covers the HRU. Taken over the
// field they would make 1000 times the biomass and the loads.
TEST_F(SepticBiozone, ASmallDrainFieldsEffluentIsSpreadOverTheHru) {
  s.hru_state.septic_drainfield_area_m2(hru) = 100;
  water_day(2, 5, 1, 2);
  EXPECT_DOUBLE_EQ(s.hru_state.septic_effluent_mm(hru), 2000);
  simulate_septic_biozone(s, hru);
  const hru_state& h = s.hru_state;
  EXPECT_NEAR(h.septic_bod_conc(hru), 2.5, 1e-12);
  EXPECT_NEAR(h.septic_fecal_coliform(hru), 2e6 / 7, 1e-6);
  EXPECT_NEAR(h.septic_live_biomass(hru), 1.26, 1e-12);
  EXPECT_NEAR(h.septic_dead_biomass(hru), 0.14, 1e-12);
  EXPECT_NEAR(s.hru_layer_state.nh4_kg_ha(bz + 1, hru), 0.06, 1e-8);
  EXPECT_NEAR(s.watershed_sums.septic_inflow, 1, 1e-12);
  EXPECT_NEAR(s.watershed_sums.ammonia_septic, 0.6, 1e-7);
}

// A day without water (no effluent, no soil water, nothing from above) has no
// volume to form concentrations in and no inflow to mix: BOD, coliform and
// soluble P keep their values and nothing moves down, where dividing would
// give NaN.
TEST_F(SepticBiozone, ADayWithoutVolumeOrInflowSkipsTheSteps) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  h.septic_biomass_total(hru) = 10;
  h.septic_bod_conc(hru) = 1;
  h.septic_fecal_coliform(hru) = 5;
  ly.nh4_kg_ha(bz, hru) = 1;
  ly.solution_p(bz, hru) = 0.3;
  water_day(0, 0, 0, 0);
  simulate_septic_biozone(s, hru);
  EXPECT_EQ(h.septic_bod_conc(hru), 1);
  EXPECT_EQ(h.septic_fecal_coliform(hru), 5);
  EXPECT_EQ(ly.solution_p(bz, hru), 0.3);
  EXPECT_EQ(ly.nh4_kg_ha(bz + 1, hru), 0);
  EXPECT_EQ(ly.solution_p(bz + 1, hru), 0);
  for (double v : {ly.nh4_kg_ha(bz, hru), ly.sol_no3(bz, hru), ly.active_mineral_p(bz, hru),
                   h.septic_biomass_total(hru), h.septic_dead_biomass(hru), ly.sol_fc(bz, hru),
                   ly.sol_ul(bz, hru)}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  EXPECT_LT(ly.nh4_kg_ha(bz, hru), 1);  // the biomass still nitrifies
  EXPECT_EQ(septic_rows().find("NaN"), std::string::npos);
}

// Six weeks of daily effluent: nitrogen and phosphorus of the biozone and the
// layer below close every day (denitrification leaves, the restoration of a
// failed system clears the biozone); the system clogs, fails, counts its days
// once the soil-water routine starts the count, and is restored clean.
TEST_F(SepticBiozone, MassClosesThroughFailureAndRecovery) {
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  int failure_day = 0;
  int last_failure_day = 0;
  int restore_day = 0;
  int active_days = 0;
  double denitrified_total = 0;
  for (int day = 1; day <= 42; ++day) {
    s.simulation_clock.day_of_year = day;
    s.hru_day.dnit_kg_ha = 0;
    const double n_start = nitrogen();
    const double p_start = phosphorus();
    const double bod_start = h.septic_bod_conc(hru);
    water_day(2, 5, 1, 2);
    const double n_in = nitrogen() - n_start;
    const double p_in = phosphorus() - p_start;
    const double bod_in = h.septic_bod_conc(hru) - bod_start;
    const bool was_failing = h.septic_status(hru) == 2;
    // The soil-water routine starts the count once a failing system's water
    // reaches the surface.
    if (was_failing && h.septic_failed_days(hru) == 0) h.septic_failed_days(hru) = 1;
    const double bz_n = ly.nh4_kg_ha(bz, hru) + ly.sol_no3(bz, hru);
    const double bz_p = ly.solution_p(bz, hru) + ly.active_mineral_p(bz, hru);
    simulate_septic_biozone(s, hru);
    const bool restored = was_failing && h.septic_status(hru) == 1;
    if (!was_failing && h.septic_status(hru) == 2) {
      if (failure_day == 0) failure_day = day;
      last_failure_day = day;
    }
    if (restored && restore_day == 0) restore_day = day;
    if (!was_failing) ++active_days;
    denitrified_total += s.hru_day.dnit_kg_ha;
    testing::expect_budget_closes({
        .balance = "biozone nitrogen",
        .entity = "HRU",
        .number = hru,
        .day = day,
        .terms = {{"start_kg_ha", n_start, testing::BudgetSide::storage_before},
                  {"effluent_kg_ha", n_in, testing::BudgetSide::in},
                  {"denitrified_kg_ha", s.hru_day.dnit_kg_ha, testing::BudgetSide::out},
                  {"cleared_kg_ha", restored ? bz_n : 0.0, testing::BudgetSide::out},
                  {"end_kg_ha", nitrogen(), testing::BudgetSide::storage_after}},
        .absolute_tolerance = 1e-12,
    });
    testing::expect_budget_closes({
        .balance = "biozone phosphorus",
        .entity = "HRU",
        .number = hru,
        .day = day,
        .terms = {{"start_kg_ha", p_start, testing::BudgetSide::storage_before},
                  {"effluent_kg_ha", p_in, testing::BudgetSide::in},
                  {"cleared_kg_ha", restored ? bz_p : 0.0, testing::BudgetSide::out},
                  {"end_kg_ha", phosphorus(), testing::BudgetSide::storage_after}},
        .absolute_tolerance = 1e-12,
    });
    // BOD only decays or leaves: the biozone never holds more than it had.
    EXPECT_LE(h.septic_bod_conc(hru), bod_start + bod_in + 1e-12) << "HRU 1 day " << day;
    EXPECT_GE(h.septic_bod_conc(hru), 0) << "HRU 1 day " << day;
    EXPECT_GE(h.septic_fecal_coliform(hru), 0) << "HRU 1 day " << day;
    EXPECT_LE(h.septic_fecal_coliform(hru), 1e6) << "HRU 1 day " << day;
    if (restored) {
      EXPECT_EQ(h.septic_failed_days(hru), 0);
      EXPECT_EQ(h.septic_biomass_total(hru), 0);
      EXPECT_EQ(h.septic_dead_biomass(hru), 0);
      EXPECT_EQ(h.septic_bod_conc(hru), 0);
      EXPECT_EQ(h.septic_fecal_coliform(hru), 0);
      EXPECT_NEAR(ly.sol_ul(bz, hru), 8, 1e-12);
      EXPECT_NEAR(ly.sol_fc(bz, hru), 4, 1e-12);
    }
  }
  ASSERT_GT(failure_day, 0) << "the biozone never clogged in six weeks";
  // Failing days: the count starts at 1 and reaches 5 on the fourth failing
  // day after the failure.
  EXPECT_EQ(restore_day, failure_day + 4);
  // The failure time is that of the latest failure, in year 1.
  EXPECT_NEAR(h.septic_failure_year(hru), static_cast<float>(last_failure_day) * (1.0f / 365.0f),
              1e-7);
  EXPECT_NEAR(s.watershed_sums.denitrification, 0.5 * denitrified_total, 1e-12);
  // One row per active day: neither failing days nor restore days write one.
  const std::string rows = septic_rows();
  EXPECT_LE(active_days, 42 - 4);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), active_days);
  EXPECT_EQ(rows.find("NaN"), std::string::npos);
}

// Years without printed output still add the effluent, but no nitrification,
// denitrification or row.
TEST_F(SepticBiozone, SkippedYearsAddOnlyTheEffluentSums) {
  s.run_control.skip_years = 1;
  s.hru_state.septic_biomass_total(hru) = 50;
  s.hru_layer_state.sol_no3(bz, hru) = 1;
  for (int day = 1; day <= 3; ++day) {
    s.simulation_clock.day_of_year = day;
    water_day(2, 5, 1, 2);
    simulate_septic_biozone(s, hru);
  }
  EXPECT_NEAR(s.watershed_sums.septic_inflow, 3, 1e-12);
  EXPECT_NEAR(s.watershed_sums.ammonia_septic, 3 * 0.6, 3e-7);
  EXPECT_EQ(s.watershed_sums.denitrification, 0);
  EXPECT_EQ(s.watershed_sums.ammonia_nitrification, 0);
  EXPECT_EQ(s.hru_day.dnit_kg_ha, 0);
  EXPECT_EQ(septic_rows(), "");
}

}  // namespace
}  // namespace velk
