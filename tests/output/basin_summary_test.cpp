// The closing section of the watershed file: the basin summary blocks in
// their order with their labels and values, and the pesticide summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"
#include "output/run_summaries.h"

namespace velk {
namespace {

using testing::OutputState;
using Lines = std::vector<std::string>;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}
std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += text;
  return out;
}
// The statistics row of an HRU of subbasin 2 with nothing set.
const std::string empty_hru2_row =
    "      2   2   " + blanks(8) + "   .000E+00" + repeat("    0.00", 17);
// text right-justified in width columns.
std::string rj(std::size_t width, const std::string& text) {
  // The text must not be longer than width: the difference is unsigned and would wrap to a huge
  // count of blanks.
  return blanks(width - text.size()) + text;
}

// The page start: "1", the banner from column 5 (no date and time), an empty
// line and the title in three lines.
Lines page_start() {
  // The padding of 80 - 16 = 64 blanks fills a banner of 16 characters to 80 columns, so a banner
  // of another length needs another number here. The three title lines of a, b and c must match
  // the title that the test state carries.
  return {"1",
          "    " + std::string(testing::test_banner) + blanks(80 - 16),
          "",
          "    " + std::string(80, 'a'),
          "    " + std::string(80, 'b'),
          "    " + std::string(80, 'c')};
}

// The lines in more must not come from to itself, because inserting a vector's own range into it
// is not allowed.
void append(Lines& to, const Lines& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The lines of `all` from the first that equals `first`, `count` of them.
Lines block(const Lines& all, const std::string& first, std::size_t count) {
  // Matches whole lines, leading blanks included, which is how two titles with the same words but
  // different indents are told apart. The result is shorter than count where the file ends early
  // and empty where the line is not found, so the size check in expect_lines then reports the
  // failure.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != first) continue;
    const std::size_t end = std::min(all.size(), i + count);
    return Lines(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(end));
  }
  return {};
}

void expect_lines(const Lines& got, const Lines& expected, const std::string& what) {
  // The sizes are compared with ASSERT so that the loop below cannot index past the end of got.
  // ASSERT leaves only this helper; the calling test carries on after it.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i], expected[i]) << what << ", line " << i + 1;
  }
}

// Two HRUs in subbasins 1 and 2; HRU 1 has one planting of CORN, HRU 2 none.
// Every watershed run element e holds e + 1/32, so a label printed with
// the wrong element shows the wrong number.
std::unique_ptr<OutputState> summary_state(const testing::SmallDimensions& d = {}) {
  // The files are not opened here, because some tests first set the project mode or the number of
  // pesticides in use.
  auto o = std::make_unique<OutputState>(d);
  ModelState& s = *o->s;
  s.plant_db_record.CPNM(1).assign("CORN");
  s.plant_db_record.CPNM(2).assign("SOYB");
  hru_state& h = s.hru_state;
  for (int j = 1; j <= 2; ++j) h.subbasin(j) = j;
  // HRU 2 keeps a planting count of 0 and is therefore printed as BARE.
  h.planting_count(1) = 1;
  // Indexed by planting first and HRU second; the value 1 is the database number of CORN set
  // above.
  s.hru_planting.plant_number(1, 1) = 1;
  s.hru_planting.average_yield(1, 1) = 2500;
  s.hru_planting.average_biomass(1, 1) = 4500;
  // 1/32 has an exact binary form, so no rounding error enters. Element 39 prints as 39.03 with
  // two decimals and 39.031 with three.
  for (int e = 1; e <= watershed_vars::count; ++e) s.watershed_sums.run(e) = e + 0.03125;
  return o;
}

// The summary starts a page twice in a row here: once for the section and once for the plant
// values. The final-values heading stands alone between them when there is no irrigation block to
// follow it.
TEST(BasinSummary, OpensWithFinalValuesAndPlantValues) {
  auto o = summary_state();
  o->open_files();
  write_basin_final_summary(*o->s);
  const Lines lines = o->lines("output.std");
  // Without irrigation the plant values follow the final-values heading.
  Lines expected = page_start();
  append(expected, {"    FINAL VALUES", ""});
  append(expected, page_start());
  append(expected,
         {blanks(44) + "Average Plant Values (kg/ha)", "",
          "  HRU       1 SUB   1 CORN  Yld =  2500.0 BIOM =   4500.0  ", "  HRU       2 BARE", "",
          "    HRU STATISTICS", "", blanks(16) + "AVE ANNUAL VALUES", ""});
  ASSERT_GE(lines.size(), expected.size());
  // Only the start of the file is compared, as many lines as are expected; the blocks further down
  // have tests of their own.
  expect_lines(Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected,
               "start of the summary");
}

TEST(BasinSummary, IrrigationBlockOnlyWhenTheWatershedWasIrrigated) {
  const std::string title = blanks(20) + "IRRIGATION - AVE. ANNUAL";
  const Lines header{"",
                     "",
                     title,
                     blanks(13) + "HRU" + blanks(10) + "NO.OF " + blanks(11) + "VOLUME",
                     blanks(13) + "NO." + blanks(7) + "APPLICATIONS" + blanks(6) + "APPLIED(MM)",
                     ""};
  // Built from the count of 3 and the 45.5 mm set for HRU 2 in the loop below.
  const std::string row2 = blanks(11) + "     2" + blanks(9) + "   3" + blanks(13) + "  45.500";
  // A row needs more than the single-precision 0.0001 (9.99999975e-5):
  // 0.0001 itself is above it.
  const std::string row1_threshold =
      blanks(11) + "     1" + blanks(9) + "   0" + blanks(13) + "   0.000";
  // The header depends on the watershed total and each row on its own HRU, so the two can
  // disagree. In the third case HRU 1 holds 0.00005 mm: enough for the header, too little for a
  // row.
  struct Case {
    const char* name;
    double hru1_mm, hru2_mm;
    Lines rows;  // after the header; empty with no header: no block at all
    bool has_block;
  };
  const std::vector<Case> cases{
      {"no irrigation", 0, 0, {}, false},
      {"one HRU irrigated", 0, 45.5, {row2}, true},
      {"a total above 0 but no HRU above the threshold", 0.00005, 0, {}, true},
      {"an HRU at 0.0001 mm", 0.0001, 45.5, {row1_threshold, row2}, true},
  };
  for (const Case& c : cases) {
    // A new state for each case, so that neither the amounts nor the output file carry over.
    auto o = summary_state();
    o->open_files();
    ModelState& s = *o->s;
    s.hru_output_sums.irrigation_run_mm(1) = c.hru1_mm;
    s.hru_output_sums.irrigation_run_mm(2) = c.hru2_mm;
    // Set in every case, also where HRU 2 has no irrigation depth: the count alone does not bring
    // up the block. HRU 1 has no count, which is why its row shows 0 applications.
    s.hru_output_sums.irrigation_count_run(2) = 3;
    write_basin_final_summary(s);
    const Lines lines = o->lines("output.std");
    // The block stands between the final-values heading and the page start
    // of the plant values.
    Lines expected{"    FINAL VALUES", ""};
    if (c.has_block) {
      append(expected, header);
      append(expected, c.rows);
    }
    // The "1" that opens the next page closes the expected lines. Without it an extra row at the
    // end of the block would go unnoticed.
    expected.push_back("1");
    expect_lines(block(lines, "    FINAL VALUES", expected.size()), expected, c.name);
  }
}

TEST(BasinSummary, PlantLineGoesOnPastSixPlantings) {
  // Room for eight plantings has to be asked for when the state is made, since the loop below
  // fills slots 1 to 8.
  auto o = summary_state({.plantings = 8});
  o->open_files();
  ModelState& s = *o->s;
  hru_planting& p = s.hru_planting;
  s.hru_state.planting_count(1) = 8;
  for (int k = 1; k <= 8; ++k) {
    // Odd plantings are CORN and even ones SOYB, so a group printed twice or out of order shows in
    // its name as well as in its numbers.
    p.plant_number(k, 1) = k % 2 == 1 ? 1 : 2;
    p.average_yield(k, 1) = 100.0 * k;
    p.average_biomass(k, 1) = 1000.0 * k;
  }
  write_basin_final_summary(s);
  // Builds the text of one planting, with yield and biomass each right-justified in 8 columns. The
  // two blanks at the end belong to the group, so every plant line ends in blanks.
  const auto group = [](const std::string& name, const std::string& yield,
                        const std::string& biomass) {
    return name + "  Yld =" + rj(8, yield) + " BIOM = " + rj(8, biomass) + "  ";
  };
  const std::string first = "  HRU       1 SUB   1 " + group("CORN", "100.0", "1000.0") +
                            group("SOYB", "200.0", "2000.0") + group("CORN", "300.0", "3000.0") +
                            group("SOYB", "400.0", "4000.0") + group("CORN", "500.0", "5000.0") +
                            group("SOYB", "600.0", "6000.0");
  // The seventh and eighth plantings start a new line with the group.
  const std::string second = group("CORN", "700.0", "7000.0") + group("SOYB", "800.0", "8000.0");
  // Asking for three lines and ending on the BARE line of HRU 2 shows that eight plantings take
  // exactly two lines. The continuation line repeats neither the HRU nor the subbasin number.
  expect_lines(block(o->lines("output.std"), first, 3), {first, second, "  HRU       2 BARE"},
               "plant lines of eight plantings");
}

TEST(BasinSummary, HruStatisticsRow) {
  auto o = summary_state();
  o->open_files();
  ModelState& s = *o->s;
  hru_state& h = s.hru_state;
  // Sixteen characters, of which the row prints the first eight.
  h.SoilName(1).assign("Loamy sand soil1");
  h.area_km2(1) = 1.5;
  h.CN2(1) = 75.5;
  h.ProfileAWC(1) = 120;
  h.USLE_LS(1) = 0.25;
  h.MIXEF(1) = 0.3;
  namespace hv = hru_output_vars;
  Table<double, 2>& run = s.hru_output_sums.run;
  // The first index is the output variable and the second the HRU. Each column gets its own
  // number, so a value printed under the wrong heading is noticed.
  run(hv::irr_mm, 1) = 45.5;
  run(hv::nauto_kg_ha, 1) = 10;
  run(hv::pauto_kg_ha, 1) = 2.5;
  run(hv::precip_mm, 1) = 800;
  run(hv::surq_gen_mm, 1) = 100.25;
  run(hv::gw_q_mm, 1) = 50;
  // Has no column of its own: it is added to the groundwater flow, 50 + 10 = 60.00 under GWQmm.
  run(hv::latq_gen_mm, 1) = 10;
  run(hv::et_mm, 1) = 500;
  run(hv::syld_t_ha, 1) = 1.75;
  run(hv::nsurq_kg_ha, 1) = 3;
  // Added to the nitrate in surface runoff, 3 + 1.5 = 4.50 under NO3kgh.
  run(hv::nlatq_kg_ha, 1) = 1.5;
  run(hv::orgn_kg_ha, 1) = 12;
  // Differs from the 100.25 generated above because the row prints both, the generated runoff in
  // the middle and this one in the last column.
  run(hv::surq_cnt_mm, 1) = 95;
  // Biomass and yield come from arrays of their own, one value per HRU, and not from the run
  // table.
  s.hru_output_sums.biomass_run_t_ha(1) = 6.5;
  s.hru_output_sums.yield_run_t_ha(1) = 3.25;
  write_basin_final_summary(s);
  const std::string columns =
      "   HRU" + blanks(1) + " SUB" + blanks(2) + "SOIL" + blanks(7) + "AREAkm2" + blanks(4) +
      "CN" + blanks(5) + "AWCmm" + blanks(3) + "USLE_LS" + blanks(2) + "IRRmm" + blanks(2) +
      "AUTONkh " + "AUTOPkh " + blanks(1) + "MIXEF" + blanks(1) + "PRECmm" + blanks(1) +
      "SURQGENmm" + blanks(3) + "GWQmm" + blanks(4) + "ETmm" + blanks(3) + "SEDth " + blanks(1) +
      "NO3kgh " + blanks(1) + "ORGNkgh " + "BIOMth" + blanks(3) + "YLDth" + blanks(2) + "SURQmm";
  // Soil name cut to 8 characters; groundwater plus lateral flow; nitrate
  // of surface runoff plus lateral flow.
  const std::string row1 =
      "      1   1   Loamy sa   .150E+01   75.50  120.00    0.25   45.50"
      "   10.00    2.50    0.30  800.00  100.25   60.00  500.00    1.75"
      "    4.50   12.00    6.50    3.25   95.00";
  // The three lines must follow each other directly. HRU 2 also gets a row although nothing is set
  // for it: a blank soil name, an area of zero and 17 zero columns.
  expect_lines(block(o->lines("output.std"), columns, 3), {columns, row1, empty_hru2_row},
               "HRU statistics");
}

TEST(BasinSummary, MonthlyValuesAndStressDays) {
  auto o = summary_state();
  o->open_files();
  ModelState& s = *o->s;
  // Only February is filled, with 10.5 times the column number, so a swapped column or a shifted
  // month shows at once.
  for (int c = 1; c <= 8; ++c) s.watershed_sums.monthly_climate(2, c) = 10.5 * c;
  watershed_sums& w = s.watershed_sums;
  w.water_stress_days = 1.5;
  w.temperature_stress_days = 2.25;
  w.nitrogen_stress_days = 3.75;
  w.phosphorus_stress_days = 4;
  w.aeration_stress_days = 0.5;
  write_basin_final_summary(s);
  const std::string title = blanks(16) + "AVE MONTHLY BASIN VALUES";
  const std::string zero_month = repeat("     0.00", 8);
  Lines expected{
      title,
      blanks(19) + "SNOW" + blanks(22) + "WATER" + blanks(15) + "SED",
      "  MON" + blanks(5) + "RAIN" + blanks(5) + "FALL" + blanks(3) + "SURF Q" + blanks(4) +
          "LAT Q" + blanks(4) + "YIELD" + blanks(7) + "ET" + blanks(4) + "YIELD" + blanks(6) +
          "PET",
      blanks(10) + "(MM)" + blanks(5) + "(MM)" + blanks(5) + "(MM)" + blanks(5) + "(MM)" +
          blanks(5) + "(MM)" + blanks(5) + "(MM)" + blanks(3) + "(T/HA)" + blanks(5) + "(MM)",
      "    1" + zero_month,
      "    2    10.50    21.00    31.50    42.00    52.50    63.00    73.50    84.00",
  };
  // The remaining months are printed too, with zeros, so the table has twelve rows whatever the
  // data holds.
  for (int m = 3; m <= 12; ++m) expected.push_back(rj(5, std::to_string(m)) + zero_month);
  append(expected,
         {"", "     AVE ANNUAL BASIN STRESS DAYS", blanks(14) + " WATER STRESS DAYS =     1.50",
          blanks(14) + " TEMPERATURE STRESS DAYS =     2.25",
          blanks(14) + " NITROGEN STRESS DAYS =     3.75",
          blanks(14) + " PHOSPHORUS STRESS DAYS =     4.00",
          blanks(14) + " AERATION STRESS DAYS =     0.50"});
  // The water balance that follows starts a new page, so its page start has to come right after
  // the last stress line.
  append(expected, page_start());
  const Lines lines = o->lines("output.std");
  expect_lines(block(lines, title, expected.size()), expected, "monthly values and stress days");
  // Three empty lines stand between the last HRU row and the monthly title.
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != title) ++at;
  // Makes sure that four lines exist before the title; otherwise the range below would begin
  // before the start of the file.
  ASSERT_GE(at, 4u);
  expect_lines(
      Lines(lines.begin() + static_cast<long>(at) - 4, lines.begin() + static_cast<long>(at)),
      {empty_hru2_row, "", "", ""}, "before the monthly table");
}

TEST(BasinSummary, WaterBalanceAndImpoundedWater) {
  auto o = summary_state();
  o->open_files();
  ModelState& s = *o->s;
  watershed_sums& w = s.watershed_sums;
  // This and the four values below are separate fields and not elements of the run array, so they
  // are set by hand.
  w.septic_inflow = 2.5;
  w.tile_from_impounded_water = 0.125;
  w.evaporation_from_impounded_water = 1.5;
  w.seepage_into_soil_from_impounded_water = 2.75;
  w.overflow_from_impounded_water = 4;
  write_basin_final_summary(s);
  // Each value is its watershed element + 1/32.
  const std::string at15 = blanks(14);
  // Indented by 9 blanks, while the nutrient block uses the same words after 14. The exact match
  // in block() therefore finds the water balance and not the nutrients.
  const std::string title = blanks(9) + "AVE ANNUAL BASIN VALUES";
  // The whole part of each number gives the watershed element it was read from, so SNOW FALL comes
  // from element 39 and TILE Q from element 109. PRECIP, ET and PET print one decimal, which hides
  // the 1/32: 7.03125 becomes 7.0. The impounded-water lines have three decimals. Blanks before
  // and after the numbers differ from line to line and are part of the format being checked.
  const Lines expected{title,
                       "",
                       at15 + "PRECIP =      1.0 MM",
                       at15 + "SNOW FALL =   39.03 MM",
                       at15 + "SNOW MELT =    36.03 MM",
                       at15 + "SUBLIMATION =    37.03 MM",
                       at15 + "SURFACE RUNOFF Q =     3.03 MM",
                       at15 + "LATERAL SOIL Q =    4.03 MM",
                       at15 + "TILE Q =   109.03 MM",
                       at15 + "GROUNDWATER (SHAL AQ) Q =   104.03 MM",
                       at15 + "GROUNDWATER (DEEP AQ) Q =   113.03 MM",
                       at15 + "REVAP (SHAL AQ => SOIL/PLANTS) =  105.03 MM",
                       at15 + "DEEP AQ RECHARGE =   106.03 MM",
                       at15 + "TOTAL AQ RECHARGE =  107.03 MM",
                       at15 + "TOTAL WATER YLD =     6.03 MM",
                       at15 + "PERCOLATION OUT OF SOIL =    5.03 MM",
                       at15 + "ET =      7.0 MM",
                       at15 + "PET =    108.0MM",
                       at15 + "TRANSMISSION LOSSES =    38.03 MM",
                       at15 + "SEPTIC INFLOW =     2.50 MM",
                       at15 + "TOTAL SEDIMENT LOADING =     12.03 T/HA",
                       at15 + "TILE FROM IMPOUNDED WATER =     0.125 (MM)",
                       at15 + "EVAPORATION FROM IMPOUNDED WATER =     1.500 (MM)",
                       at15 + "SEEPAGE INTO SOIL FROM IMPOUNDED WATER =    2.750 (MM)",
                       at15 + "OVERFLOW FROM IMPOUNDED WATER =    4.000 (MM)"};
  Lines with_page = page_start();
  append(with_page, expected);
  append(with_page, page_start());
  const Lines lines = o->lines("output.std");
  // The page start before the block is the third of the section.
  const Lines got = block(lines, title, expected.size() + page_start().size());
  // The found lines begin at the title, so the page start at the front of with_page is skipped in
  // the comparison. The one at the end stays and shows that nothing is printed after the overflow
  // line.
  expect_lines(got,
               Lines(with_page.begin() + static_cast<long>(page_start().size()), with_page.end()),
               "water balance");
}

TEST(BasinSummary, NutrientBacteriaAndSepticBlocks) {
  auto o = summary_state();
  o->open_files();
  ModelState& s = *o->s;
  watershed_sums& w = s.watershed_sums;
  // Distinct values: the n-th scalar of the blocks holds n + 0.5.
  double* const scalars[] = {&w.solp_yield_tile,
                             &w.solp_yield_surf_inlet_riser,
                             &w.p_leached,
                             &w.p_uptake,
                             &w.active_to_solution_p_flow,
                             &w.active_to_stable_p_flow,
                             &w.n_fertilizer_applied,
                             &w.p_fertilizer_applied,
                             &w.n_fixation,
                             &w.denitrification,
                             &w.humus_min_on_active_org_n,
                             &w.active_to_stable_org_n,
                             &w.humus_min_on_active_org_p,
                             &w.min_from_fresh_org_n,
                             &w.min_from_fresh_org_p,
                             &w.no3_in_rainfall,
                             &w.initial_no3_in_soil,
                             &w.final_no3_in_soil,
                             &w.initial_org_n_in_soil,
                             &w.final_org_n_in_soil,
                             &w.initial_min_p_in_soil,
                             &w.final_min_p_in_soil,
                             &w.initial_org_p_in_soil,
                             &w.final_org_p_in_soil,
                             &w.no3_in_fert,
                             &w.ammonia_in_fert,
                             &w.org_n_in_fert,
                             &w.mineral_p_in_fert,
                             &w.org_p_in_fert,
                             &w.n_removed_in_yield,
                             &w.p_removed_in_yield,
                             &w.ammonia_volatilization,
                             &w.ammonia_nitrification,
                             &w.no3_evap_layer_2_to_1,
                             &w.die_gro_p_q,
                             &w.die_gro_lp_q,
                             &w.die_gro_p_sed,
                             &w.die_gro_lp_sed,
                             &w.bact_p_runoff,
                             &w.bact_lp_runoff,
                             &w.bact_p_sediment,
                             &w.bact_lp_sediment,
                             &w.bact_p_incorp,
                             &w.bact_lp_incorp,
                             &w.nitrate_septic,
                             &w.ammonia_septic,
                             &w.org_n_septic,
                             &w.fresh_orgn_septic,
                             &w.org_p_septic,
                             &w.fresh_orgp_septic,
                             &w.sol_p_septic,
                             &w.bod_septic};
  // Every field gets a value ending in .5, counted in the order of the list: the first holds 1.5
  // and the last, bod_septic, 52.5. A new scalar put in the middle of the list shifts every
  // expected number after it.
  double n = 1;
  for (double* v : scalars) *v = n++ + 0.5;
  write_basin_final_summary(s);
  // The units are kept apart because the blocks spell them differently: capital KG/HA for
  // nutrients, small kg/ha for the septic values and No/M2 for bacteria.
  const std::string at15 = blanks(14), at20 = blanks(19), kg = " (KG/HA)", no = " (No/M2)",
                    sk = " (kg/ha)";
  const std::string title = at15 + "AVE ANNUAL BASIN VALUES";
  Lines expected = page_start();
  // Two sources are mixed in the nutrient lines. A number ending in .031 is an element of the run
  // array, such as 40 for ORGANIC N, and one ending in .500 is a scalar from the list above. Two
  // lines leave the shared unit text: SOLP YIELD (TILE) has no blank before its unit, and the
  // evaporation line has no unit at all.
  append(expected, {title,
                    "",
                    "",
                    at15 + "NUTRIENTS",
                    at20 + "ORGANIC N =    40.031" + kg,
                    at20 + "ORGANIC P =    41.031" + kg,
                    at20 + "NO3 YIELD (SQ) =    42.031" + kg,
                    at20 + "NO3 YIELD (LAT) =   45.031" + kg,
                    at20 + "NO3 YIELD (TILE) =    111.031" + kg,
                    at20 + "SOLP YIELD (TILE) =    1.500(KG/HA)",
                    at20 + "SOLP YIELD (SURF INLET RISER) =    2.500" + kg,
                    at20 + "SOL P YIELD =   43.031" + kg,
                    at20 + "NO3 LEACHED =    46.031" + kg,
                    at20 + "P LEACHED =     3.500" + kg,
                    at20 + "N UPTAKE =    44.031" + kg,
                    at20 + "P UPTAKE =    4.500" + kg,
                    at20 + "NO3 YIELD (GWQ) =   110.031" + kg,
                    at20 + "ACTIVE TO SOLUTION P FLOW =         5.500" + kg,
                    at20 + "ACTIVE TO STABLE P FLOW =         6.500" + kg,
                    at20 + "N FERTILIZER APPLIED =     7.500" + kg,
                    at20 + "P FERTILIZER APPLIED =     8.500" + kg,
                    at20 + "N FIXATION =     9.500" + kg,
                    at20 + "DENITRIFICATION =    10.500" + kg,
                    at20 + "HUMUS MIN ON ACTIVE ORG N =    11.500" + kg,
                    at20 + "ACTIVE TO STABLE ORG N =    12.500" + kg,
                    at20 + "HUMUS MIN ON ACTIVE ORG P =   13.500" + kg,
                    at20 + "MIN FROM FRESH ORG N =   14.500" + kg,
                    at20 + "MIN FROM FRESH ORG P =   15.500" + kg,
                    at20 + "NO3 IN RAINFALL =      16.500" + kg,
                    at20 + "INITIAL NO3 IN SOIL =      17.500" + kg,
                    at20 + "FINAL NO3 IN SOIL =        18.500" + kg,
                    at20 + "INITIAL ORG N IN SOIL =      19.500" + kg,
                    at20 + "FINAL ORG N IN SOIL =        20.500" + kg,
                    at20 + "INITIAL MIN P IN SOIL =      21.500" + kg,
                    at20 + "FINAL MIN P IN SOIL =        22.500" + kg,
                    at20 + "INITIAL ORG P IN SOIL =      23.500" + kg,
                    at20 + "FINAL ORG P IN SOIL =      24.500" + kg,
                    at20 + "NO3 IN FERT =    25.500" + kg,
                    at20 + "AMMONIA IN FERT =    26.500" + kg,
                    at20 + "ORG N IN FERT =    27.500" + kg,
                    at20 + "MINERAL P IN FERT =    28.500" + kg,
                    at20 + "ORG P IN FERT =    29.500" + kg,
                    at20 + "N REMOVED IN YIELD =    30.500" + kg,
                    at20 + "P REMOVED IN YIELD =    31.500" + kg,
                    at20 + "AMMONIA VOLATILIZATION =    32.500" + kg,
                    at20 + "AMMONIA NITRIFICATION =     33.500" + kg,
                    at20 + "NO3 EVAP-LAYER 2 TO 1 =   34.500",
                    "",
                    at20 + "DIE-GRO P Q =          35.5" + no,
                    at20 + "DIE-GRO LP Q =          36.5" + no,
                    at20 + "DIE-GRO P SED =         37.5" + no,
                    at20 + "DIE-GRO LP SED =         38.5" + no,
                    at20 + "BACT P RUNOFF =         39.5" + no,
                    at20 + "BACT LP RUNOFF =         40.5" + no,
                    at20 + "BACT P SEDIMENT =         41.5" + no,
                    at20 + "BACT LP SEDIMENT =         42.5" + no,
                    at20 + "BACT P INCORP =         43.5" + no,
                    at20 + "BACT LP INCORP =         44.5" + no,
                    "",
                    at20 + "NITRATE SEPTIC =        45.50" + sk,
                    at20 + "AMMONIA SEPTIC =        46.50" + sk,
                    at20 + "ORG N SEPTIC =        47.50" + sk,
                    at20 + "FRESH ORGN SEPTIC =        48.50" + sk,
                    at20 + "ORG P SEPTIC =        49.50" + sk,
                    at20 + "FRESH ORGP SEPTIC =        50.50" + sk,
                    at20 + "SOL P SEPTIC =        51.50" + sk,
                    at20 + "BOD SEPTIC =        52.50" + sk});
  const Lines lines = o->lines("output.std");
  // The section ends with these blocks, after the third page start.
  ASSERT_GE(lines.size(), expected.size());
  // Counted back from the end of the file, so the comparison also fails if anything is written
  // after the BOD line.
  expect_lines(Lines(lines.end() - static_cast<long>(expected.size()), lines.end()), expected,
               "nutrient, bacteria and septic blocks");
}

TEST(BasinSummary, BlocksComeInTheirOrder) {
  auto o = summary_state();
  o->open_files();
  // Without some irrigation the second block in the list would not be printed.
  o->s->hru_output_sums.irrigation_run_mm(1) = 10;
  write_basin_final_summary(*o->s);
  const Lines lines = o->lines("output.std");
  const std::vector<std::string> firsts{
      "    FINAL VALUES",
      blanks(20) + "IRRIGATION - AVE. ANNUAL",
      blanks(44) + "Average Plant Values (kg/ha)",
      "    HRU STATISTICS",
      blanks(16) + "AVE MONTHLY BASIN VALUES",
      "     AVE ANNUAL BASIN STRESS DAYS",
      blanks(9) + "AVE ANNUAL BASIN VALUES",
      blanks(14) + "TILE FROM IMPOUNDED WATER =     0.000 (MM)",
      blanks(14) + "AVE ANNUAL BASIN VALUES",
      blanks(14) + "NUTRIENTS",
      blanks(19) + "DIE-GRO P Q =           0.0 (No/M2)",
      blanks(19) + "NITRATE SEPTIC =         0.00 (kg/ha)",
  };
  // The search never goes back: after each hit it continues on the next line. A block that exists
  // but stands too early is therefore reported just like a missing one. The two lines that share
  // the title AVE ANNUAL BASIN VALUES are told apart by their indents.
  std::size_t at = 0;
  for (const std::string& first : firsts) {
    std::size_t i = at;
    while (i < lines.size() && lines[i] != first) ++i;
    ASSERT_LT(i, lines.size()) << "missing or out of order: \"" << first << "\"";
    at = i + 1;
  }
  // Four page starts: the section's, the plant values', the water balance's
  // and the nutrients'.
  int pages = 0;
  // A page start is counted by its first line, which holds nothing but "1". The irrigation block
  // is present here and adds no page of its own.
  for (const std::string& l : lines) pages += l == "1" ? 1 : 0;
  EXPECT_EQ(pages, 4);
}

TEST(BasinSummary, SecondRunOfTwoRunModeGoesToTheSecondFile) {
  // The first run's section in "output.std".
  auto first = summary_state();
  first->open_files();
  write_basin_final_summary(*first->s);
  const Lines first_lines = first->lines("output.std");

  // The same values in the second run of the two-run mode.
  auto second = summary_state();
  // Set before open_files, so that the files are opened with the two-run mode already chosen. The
  // run index is changed only afterwards.
  second->s->run_control.special_project_mode = project_mode::two_runs;
  second->open_files();
  second->s->current_objects.run_index = 2;
  write_basin_final_summary(*second->s);
  // The second run must leave the first file empty, not just fill the second one.
  EXPECT_TRUE(second->read("output.std").empty());
  const Lines second_lines = second->lines("output2.std");
  ASSERT_EQ(second_lines.size(), first_lines.size());
  const std::string labelled = "  HRU       1 SUB   1 CORN  Yld =  2500.0 BIOM =   4500.0  ";
  // The files are compared line by line, so the second must have the same number of lines in the
  // same order. The planting line is the single exception, and it is recognised by its text in the
  // first file.
  for (std::size_t i = 0; i < first_lines.size(); ++i) {
    if (first_lines[i] == labelled) {
      // No subbasin number, no labels.
      EXPECT_EQ(second_lines[i], " HRU      1 CORN  2500.0  4500.0  ");
    } else {
      EXPECT_EQ(second_lines[i], first_lines[i]) << "line " << i + 1;
    }
  }

  // Later runs of forecast cycles write nothing.
  auto forecast = summary_state();
  forecast->open_files();
  // The same run index as above but without the two-run mode: the index alone does not lead to the
  // second file.
  forecast->s->current_objects.run_index = 2;
  write_basin_final_summary(*forecast->s);
  EXPECT_TRUE(forecast->read("output.std").empty());
}

// Two pesticides in use; HRU 1 (a quarter of the watershed, two layers)
// holds pesticide 1, HRU 2 has no pesticide flag.
std::unique_ptr<OutputState> pesticide_state() {
  auto o = std::make_unique<OutputState>(
      testing::SmallDimensions{.pesticides = 2, .pesticide_slots = 2});
  ModelState& s = *o->s;
  // The loop over pesticides goes by this count, and not by the two slots the tables were sized
  // for; the last pesticide test sets it to 0 and gets no output.
  s.model_dimensions.pesticides_in_use = 2;
  s.pesticide_db_record.name(1).assign("ATRAZINE");
  s.pesticide_db_record.name(2).assign("METOLACHLOR-LONGX");  // 17 characters
  // Slots and database numbers are crossed on purpose: slot 1 uses entry 2 and slot 2 uses entry
  // 1. Using a slot number to look up a name would then print the wrong pesticide.
  s.pesticide_in_use.db_id(1) = 2;
  s.pesticide_in_use.db_id(2) = 1;
  pesticide_in_use& used = s.pesticide_in_use;
  Table<double, 2>& loads = s.watershed_sums.pesticide_run;
  namespace pv = watershed_pesticide_vars;
  // The report is in mg/ha, a million times the number in kg/ha, so this amount prints as 2000.
  used.applied_total(1) = 0.002;  // kg/ha
  used.decayed_total(1) = 0.0005;
  // The run table mixes units: the two runoff loads are held in mg/ha, while the leached and
  // lateral loads below are in kg/ha and still have to be converted.
  loads(1, pv::surq_dissolved_mg_ha) = 12.5;  // already mg/ha
  loads(1, pv::surq_sorbed_mg_ha) = 0.75;
  loads(1, pv::leached_kg_ha) = 0.0000125;
  loads(1, pv::lateral_kg_ha) = 0.000003;
  hru_state& h = s.hru_state;
  // HRU 2 is left without this flag but is given amounts further down, so counting it by mistake
  // would add 0.75 x 1 kg/ha, or 750000 mg/ha, to the totals.
  h.pesticide_flag(1) = 1;
  h.watershed_fraction(1) = 0.25;
  h.layer_count(1) = 2;
  h.watershed_fraction(2) = 0.75;
  h.layer_count(2) = 2;
  hru_pesticide_state& p = s.hru_pesticide_state;
  // Indexed by pesticide slot and then HRU; the layer amounts below take the layer as a third
  // index.
  p.foliar_amount_kg_ha(1, 1) = 0.004;
  p.layer_amount_kg_ha(1, 1, 1) = 0.008;
  p.layer_amount_kg_ha(1, 1, 2) = 0.004;
  // HRU 1 has two layers, so this large amount must not enter the soil total. If it did, the total
  // would rise by 250000 mg/ha.
  p.layer_amount_kg_ha(1, 1, 3) = 1;  // below the HRU's last layer
  p.foliar_amount_kg_ha(1, 2) = 1;    // an HRU without the flag
  p.layer_amount_kg_ha(1, 2, 1) = 1;
  return o;
}

TEST(PesticideSummary, BlocksInMilligramsPerHectare) {
  auto o = pesticide_state();
  o->open_files();
  ModelState& s = *o->s;
  write_pesticide_final_summary(s);
  const std::string at20 = blanks(19), mg = " mg/ha";
  const std::string zero = "         0.0000";
  // The pesticides come in slot order, which puts database entry 2 first. Names fill 16
  // characters: the longer one loses its last letter and ATRAZINE is padded with blanks. Nothing
  // is set for slot 2, yet its block is printed in full with zeros.
  const Lines expected{
      "",
      "AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #  2: METOLACHLOR-LONG",
      at20 + "APPLIED =       2000.0000" + mg,
      at20 + "DECAYED =        500.0000" + mg,
      at20 + "IN SURFACE RUNOFF ENTERING STREAM (DISSOLVED) =         12.5000" + mg,
      at20 + "IN SURFACE RUNOFF ENTERING STREAM (SORBED) =          0.7500" + mg,
      at20 + "LEACHED OUT OF SOIL PROFILE =         12.5000" + mg,
      at20 + "IN LATERAL FLOW ENTERING STREAM =          3.0000" + mg,
      "",
      // 0.25 x 0.004 kg/ha on the plants; 0.25 x (0.008 + 0.004) in the soil.
      at20 + "FINAL AMOUNT OF PESTICIDE ON PLANT =       1000.0000" + mg,
      at20 + "FINAL AMOUNT OF PESTICIDE IN GROUND =       3000.0000" + mg,
      "",
      "AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #  1: ATRAZINE        ",
      at20 + "APPLIED = " + zero + mg,
      at20 + "DECAYED = " + zero + mg,
      at20 + "IN SURFACE RUNOFF ENTERING STREAM (DISSOLVED) = " + zero + mg,
      at20 + "IN SURFACE RUNOFF ENTERING STREAM (SORBED) = " + zero + mg,
      at20 + "LEACHED OUT OF SOIL PROFILE = " + zero + mg,
      at20 + "IN LATERAL FLOW ENTERING STREAM = " + zero + mg,
      "",
      at20 + "FINAL AMOUNT OF PESTICIDE ON PLANT = " + zero + mg,
      at20 + "FINAL AMOUNT OF PESTICIDE IN GROUND = " + zero + mg,
  };
  // The whole file is compared, since no other summary has written to it.
  expect_lines(o->lines("output.std"), expected, "pesticide summary");
  // The amounts kept in kg/ha now stand in mg/ha; the runoff loads were
  // already.
  namespace pv = watershed_pesticide_vars;
  // The conversion is made in the state itself, so these fields hold another unit after the call
  // than before it. Code that reads them later has to expect mg/ha.
  EXPECT_DOUBLE_EQ(s.pesticide_in_use.applied_total(1), 2000);
  EXPECT_DOUBLE_EQ(s.pesticide_in_use.decayed_total(1), 500);
  EXPECT_DOUBLE_EQ(s.watershed_sums.pesticide_run(1, pv::leached_kg_ha), 12.5);
  EXPECT_DOUBLE_EQ(s.watershed_sums.pesticide_run(1, pv::lateral_kg_ha), 3);
  EXPECT_DOUBLE_EQ(s.watershed_sums.pesticide_run(1, pv::surq_dissolved_mg_ha), 12.5);
  EXPECT_DOUBLE_EQ(s.watershed_sums.pesticide_run(1, pv::surq_sorbed_mg_ha), 0.75);
}

TEST(PesticideSummary, TargetFileByRun) {
  // The target depends on the run index and the mode together: index 2 goes to the second file in
  // the two-run mode and nowhere in the normal one.
  struct Case {
    const char* name;
    int run_index, project_mode;
    bool first_file, second_file;
  };
  const std::vector<Case> cases{
      {"first run", 1, project_mode::normal, true, false},
      {"second run of the two-run mode", 2, project_mode::two_runs, false, true},
      {"a later forecast cycle", 2, project_mode::normal, false, false},
  };
  for (const Case& c : cases) {
    // Each case needs a new state, because the summary changes the amounts in place.
    auto o = pesticide_state();
    ModelState& s = *o->s;
    s.run_control.special_project_mode = c.project_mode;
    o->open_files();
    // Opened by hand in every case, so that the second file can be checked in the normal mode as
    // well.
    o->open(second_watershed_output_unit, "output2.std");
    s.current_objects.run_index = c.run_index;
    write_pesticide_final_summary(s);
    EXPECT_EQ(!o->read("output.std").empty(), c.first_file) << c.name;
    EXPECT_EQ(!o->read("output2.std").empty(), c.second_file) << c.name;
    // The conversion is made whether or not anything is written.
    EXPECT_DOUBLE_EQ(s.pesticide_in_use.applied_total(1), 2000) << c.name;
  }
  // No pesticide in use: nothing.
  auto o = pesticide_state();
  // Changed after the state was built with two pesticides, so the data is still there and only the
  // count keeps the summary from printing.
  o->s->model_dimensions.pesticides_in_use = 0;
  o->open_files();
  write_pesticide_final_summary(*o->s);
  EXPECT_TRUE(o->read("output.std").empty());
}

TEST(RunSummariesSeptic, SepticTotalsBecomeYearlyMeans) {
  auto o = summary_state();
  ModelState& s = *o->s;
  // Two years make each total half of what is set below: 30 becomes 15, 8 becomes 4 and 1 becomes
  // 0.5. The area of 4 ha does not enter, as a division by it would give other numbers.
  s.run_control.simulation_years = 2;
  s.watershed_constants.area_ha = 4;
  s.simulation_clock.calendar_year = 2004;
  s.simulation_clock.non_leap_year = 1;
  o->open_files();
  watershed_sums& w = s.watershed_sums;
  w.septic_inflow = 30;
  w.nitrate_septic = 8;
  w.bod_septic = 1;
  // Runs the step that turns totals into means as well as the printing. The means replace the
  // totals in the state, and the two lines checked at the end show that the printed values are the
  // means.
  write_run_summaries(s);
  EXPECT_DOUBLE_EQ(w.septic_inflow, 15);
  EXPECT_DOUBLE_EQ(w.nitrate_septic, 4);
  EXPECT_DOUBLE_EQ(w.bod_septic, 0.5);
  const Lines lines = o->lines("output.std");
  // With a count of 1, block() serves as a search for one exact line: the size is 1 if the line is
  // in the file and 0 if not.
  EXPECT_EQ(block(lines, blanks(14) + "SEPTIC INFLOW =    15.00 MM", 1).size(), 1u);
  EXPECT_EQ(block(lines, blanks(19) + "NITRATE SEPTIC =         4.00 (kg/ha)", 1).size(), 1u);
}

}  // namespace
}  // namespace velk
