/*
 * Checks how outlet stages, runoff fractions and the two basin families (retention-irrigation, RI,
 * and sedimentation-filtration, Sed-Fil) get their sizes, first through the sizing functions alone
 * and then through check_and_size_urban_bmps on a whole model state. The sizing functions work in
 * place on plain structs: a test fills in the fields that matter, calls, and compares the same
 * struct with numbers worked out by hand. What could not be sized comes back in a report or in
 * notes, and the whole check turns these into console warnings. The state tests also read back the
 * configuration blocks written to the two result files, and depend on the fixture having set the
 * clock, the areas and the open units before run() is called.
 */
#include "urban/urban_bmp_sizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

// The lines of a text, each without its '\n'.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the '\n' and gives no extra line after a final one, so a text ending in '\n'
  // yields just its real lines and an empty text yields none. Lines made of blanks are kept with
  // their blanks, which the block and message tests rely on.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------
// Outlet stages

TEST(OutletStageSizing, SingleStagesOfEachKind) {
  // Each stage is sized alone. The size that does not belong to its type must stay as it was: a
  // weir leaves the orifice diameter at 0, an orifice leaves the crest at 0.
  struct Case {
    const char* name;
    OutletStage stage;
    double weir_length_m, orifice_diameter_m;
  };
  // A given size leaves the design flow out of the result: the given weir has 0.5 x 4 = 2.0 m of
  // crest although its design flow of 2 would call for another length.
  const std::vector<Case> cases = {
      // 2 / (1.84 (single) x 1 x 0.5 x sqrt(0.5)) = 2 / 0.65053825.
      {"weir sized from its design flow",
       {.type = 1, .height_m = 0.5, .design_flow = 2, .discharge_coef = 1},
       3.0743772537,
       0},
      // A type other than 1 or 2 is sized as a weir.
      {"type 0 sized as a weir",
       {.type = 0, .height_m = 0.5, .design_flow = 2, .discharge_coef = 1},
       3.0743772537,
       0},
      // (1 x 0.479081 / 0.6)^0.4 (single) = 0.798468^0.4.
      {"orifice sized from its design flow",
       {.type = 2, .height_m = 0.5, .design_flow = 1, .discharge_coef = 0.6},
       0,
       0.9139092647},
      // Given size: a weir's crest is its height times the width ratio.
      {"given weir",
       {.type = 1, .size_given = 1, .width_ratio = 4, .height_m = 0.5, .design_flow = 2},
       2.0,
       0},
      {"given orifice keeps its diameter",
       {.type = 2,
        .size_given = 1,
        .width_ratio = 4,
        .height_m = 0.5,
        .orifice_diameter_m = 0.3,
        .design_flow = 2},
       0,
       0.3},
  };
  for (const Case& c : cases) {
    // The stage is copied because sizing overwrites it; c.stage keeps the values as read for the
    // comparisons below.
    std::vector<OutletStage> stages = {c.stage};
    // The multiplier of 3 is there to show that the lowest stage is exempt from it: a design flow
    // divided by 3 would fail the design_flow check and shorten the crest.
    const StageSizingReport r = size_outlet_stages(
        stages, {.flow_multiplier = 3, .drainage_area_km2 = 1, .step_minutes = 60});
    EXPECT_NEAR(stages[0].weir_length_m, c.weir_length_m, 1e-9) << c.name;
    EXPECT_NEAR(stages[0].orifice_diameter_m, c.orifice_diameter_m, 1e-9) << c.name;
    // One stage: no multiplier, bottoms and heights as read.
    EXPECT_EQ(stages[0].design_flow, c.stage.design_flow) << c.name;
    EXPECT_EQ(stages[0].height_m, 0.5) << c.name;
    EXPECT_EQ(stages[0].bottom_m, 0) << c.name;
    EXPECT_EQ(r.skipped[0], StageSkip::none) << c.name;
  }
}

TEST(OutletStageSizing, UpperWeirIsSizedNetOfTheLowerWeirs) {
  // Stage 1: h1 = 0.5, C1 = 1, Q1 = 1: L1 = 1 / (1.84 x 0.5^1.5) = 1.5371886.
  // Stage 2: h2 = 0.3, C2 = 0.8, Q2 = 3 less 1.84 x 0.8 x L1 x 0.8^1.5
  // = 3 - 1.6190862 = 1.3809138; L2 = 1.3809138 / (1.84 x 0.8 x 0.3^1.5).
  std::vector<OutletStage> stages = {
      {.type = 1, .height_m = 0.5, .bottom_m = 0.1, .design_flow = 1, .discharge_coef = 1},
      {.type = 1, .height_m = 0.3, .bottom_m = 7, .design_flow = 3, .discharge_coef = 0.8}};
  // Results are written over the inputs: the flow of 3 returns as 1.38 and the height of 0.5 as
  // 0.8. Passing the same vector a second time would therefore give other sizes.
  size_outlet_stages(stages, {.flow_multiplier = 1, .drainage_area_km2 = 1, .step_minutes = 60});
  EXPECT_NEAR(stages[0].weir_length_m, 1.5371886269, 1e-9);
  EXPECT_NEAR(stages[1].design_flow, 1.3809138380, 1e-9);
  EXPECT_NEAR(stages[1].weir_length_m, 5.7092213566, 1e-9);
  // Heights run from each bottom to the top; bottoms stack the heights as read.
  EXPECT_DOUBLE_EQ(stages[0].height_m, 0.8);
  // The top stage has nothing above it, so its height stays 0.3, while the lower one becomes 0.5 +
  // 0.3 = 0.8, the same head that stood in the flow taken off stage 2.
  EXPECT_DOUBLE_EQ(stages[1].height_m, 0.3);
  EXPECT_DOUBLE_EQ(stages[0].bottom_m, 0.1);
  // The 7 read as the bottom of stage 2 is discarded for 0.1 + 0.5 = 0.6; only the bottom of the
  // lowest stage counts as input. The stacking must use the heights as read, since with the new
  // 0.8 it would give 0.9.
  EXPECT_DOUBLE_EQ(stages[1].bottom_m, 0.6);
}

TEST(OutletStageSizing, MultiplierOrificesBelowAndFullyServedStages) {
  // Three stages of height 1: an orifice, a weir, a weir. Multiplier 2
  // halves the design flows of stages 2 and 3 only.
  std::vector<OutletStage> stages = {
      {.type = 2, .height_m = 1, .design_flow = 1, .discharge_coef = 1},
      {.type = 1, .height_m = 1, .design_flow = 2 * 1.84000003337860107, .discharge_coef = 1},
      {.type = 1, .height_m = 1, .design_flow = 0.5, .discharge_coef = 1}};
  size_outlet_stages(stages, {.flow_multiplier = 2, .drainage_area_km2 = 1, .step_minutes = 60});
  EXPECT_EQ(stages[0].design_flow, 1);
  // Stage 2: the orifice below passes nothing as a weir; Q = 1.84 (single),
  // L = 1.84 / (1.84 x 1 x 1) = 1.
  EXPECT_DOUBLE_EQ(stages[1].design_flow, 1.84000003337860107);
  // The flow was entered as twice the single-precision 1.84, so halving it gives exactly the
  // constant of the weir formula and the crest is 1. A plain 1.84 would be off by about 2e-8, far
  // more than EXPECT_DOUBLE_EQ lets through.
  EXPECT_DOUBLE_EQ(stages[1].weir_length_m, 1);
  // Stage 3: Q = 0.25; the weir of stage 2 passes 1.84 x 1 x 2^1.5 = 5.2 > 0.25.
  EXPECT_EQ(stages[2].design_flow, 0);
  // 0.25 - 5.2 is negative, and the net flow is held at 0 instead of being stored below it. A flow
  // of 0 then gives a crest of 0, not a negative length.
  EXPECT_EQ(stages[2].weir_length_m, 0);
  // Heights to the top: 3, 2, 1; bottoms 0, 1, 2.
  EXPECT_DOUBLE_EQ(stages[0].height_m, 3);
  EXPECT_DOUBLE_EQ(stages[1].height_m, 2);
  EXPECT_DOUBLE_EQ(stages[2].height_m, 1);
  EXPECT_DOUBLE_EQ(stages[1].bottom_m, 1);
  EXPECT_DOUBLE_EQ(stages[2].bottom_m, 2);
}

TEST(OutletStageSizing, MissingDesignFlowIsEstimatedFromTheDesignRunoff) {
  // 10 x 500 x 3.6 km2 / (60 x 60 s) = 5 m3/s; L = 5 / (1.84 x 1 x 1).
  std::vector<OutletStage> stages = {
      {.type = 1, .height_m = 1, .design_flow = -2, .discharge_coef = 1, .design_runoff = 10}};
  // A design flow below 0 counts as missing just like one of 0, so the -2 is replaced by the
  // estimate and takes no part in it.
  const StageSizingReport r = size_outlet_stages(
      stages, {.flow_multiplier = 1, .drainage_area_km2 = 3.6, .step_minutes = 60});
  EXPECT_DOUBLE_EQ(stages[0].design_flow, 5);
  EXPECT_NEAR(stages[0].weir_length_m, 2.7173912551, 1e-9);
  // The flag tells that the estimate failed, not that an estimate was needed: here the flow was
  // missing, but a runoff of 10 gave a usable one.
  EXPECT_FALSE(r.design_flow_unknown[0]);
}

TEST(OutletStageSizing, StagesThatCannotBeSizedKeepTheirSizes) {
  // The report has two independent parts. A negative design runoff raises both the unknown flow
  // and a skip reason, while a coefficient or height of 0 gives a skip reason alone because the
  // flow itself is known.
  struct Case {
    const char* name;
    OutletStage stage;
    bool flow_unknown;
    StageSkip skip;
  };
  // The first two cases reach the estimate with -1 x 500 x 2 / 3600 = -0.28 m3/s, which is below 0
  // and cannot size anything. The others would divide by a coefficient or by a height power of 0.
  const std::vector<Case> cases = {
      {"negative design runoff, weir",
       {.type = 1, .height_m = 1, .discharge_coef = 1, .design_runoff = -1, .weir_length_m = 0},
       true,
       StageSkip::negative_design_flow},
      {"negative design runoff, orifice",
       {.type = 2, .height_m = 1, .discharge_coef = 1, .design_runoff = -1},
       true,
       StageSkip::negative_design_flow},
      {"weir of coefficient 0",
       {.type = 1, .height_m = 1, .design_flow = 1, .discharge_coef = 0},
       false,
       StageSkip::no_discharge_coef},
      {"orifice of coefficient 0",
       {.type = 2, .height_m = 1, .design_flow = 1, .discharge_coef = 0},
       false,
       StageSkip::no_discharge_coef},
      {"weir of height 0",
       {.type = 1, .height_m = 0, .design_flow = 1, .discharge_coef = 1},
       false,
       StageSkip::no_height},
  };
  for (const Case& c : cases) {
    std::vector<OutletStage> stages = {c.stage};
    const StageSizingReport r = size_outlet_stages(
        stages, {.flow_multiplier = 1, .drainage_area_km2 = 2, .step_minutes = 60});
    EXPECT_EQ(r.design_flow_unknown[0], c.flow_unknown) << c.name;
    EXPECT_EQ(r.skipped[0], c.skip) << c.name;
    // A skipped stage keeps the 0 it came with, so no infinite or undefined size gets into later
    // arithmetic.
    EXPECT_EQ(stages[0].weir_length_m, 0) << c.name;
    EXPECT_EQ(stages[0].orifice_diameter_m, 0) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Runoff fractions

TEST(RunoffFractions, FamiliesAboveOneAndTogetherAboveOne) {
  // Scaling goes in two passes: a family whose sum is above 1 is first brought to 1, then both are
  // divided by their joint sum if that is still above 1. The order shows in the second case: 0.6 /
  // 1.2 = 0.5, then 0.5 / 1.5 = 1/3, while a single pass over the sum of 1.7 would give 0.353.
  struct Case {
    const char* name;
    std::vector<double> sedfil, ri, want_sedfil, want_ri;
    bool changed;
  };
  // The last case stops after the first pass: 1.5 and 0.5 sum to 2 and become 0.75 and 0.25, and
  // with an RI sum of 0 the total is 1, which is not above 1. The zeros must not be divided by
  // their own sum.
  const std::vector<Case> cases = {
      {"both within 1 together", {0.3, 0.2}, {0.4}, {0.3, 0.2}, {0.4}, false},
      // Sed-Fil 1.2 becomes 1; with RI 0.5 the two divert 1.5: each / 1.5.
      {"one family above 1", {0.6, 0.6}, {0.5}, {1.0 / 3, 1.0 / 3}, {1.0 / 3}, true},
      {"each within 1, together 1.2", {0.5}, {0.7}, {0.5 / 1.2}, {0.7 / 1.2}, true},
      {"a lone RI family above 1", {}, {0.8, 0.4}, {}, {0.8 / 1.2, 0.4 / 1.2}, true},
      {"a family of sum 0 stays", {1.5, 0.5}, {0, 0}, {0.75, 0.25}, {0, 0}, true},
  };
  // Taken by value because limit_runoff_fractions changes the two vectors in place and the table
  // is const.
  for (Case c : cases) {
    // The call itself does the scaling, so it has to stand before the loops that compare the
    // fractions.
    EXPECT_EQ(limit_runoff_fractions(c.sedfil, c.ri), c.changed) << c.name;
    for (std::size_t k = 0; k < c.sedfil.size(); ++k) {
      EXPECT_NEAR(c.sedfil[k], c.want_sedfil[k], 1e-15) << c.name << " Sed-Fil " << k + 1;
    }
    for (std::size_t k = 0; k < c.ri.size(); ++k) {
      EXPECT_NEAR(c.ri[k], c.want_ri[k], 1e-15) << c.name << " RI " << k + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Retention-irrigation basins

// 10 ha of urban area drain to the devices, 4 ha of it impervious: for a
// fraction of 0.5 the RI design runoff is 0.5 x 10 x (0.05 + 0.15 x 0.4) =
// 0.55, the design volume 3048.0165 x 0.55 = 1676.409 m3 and the design
// area 2032.011 x 0.55 = 1117.606 m2; the Sed-Fil design runoff is
// 0.5 x 10 x (0.025 + 0.0833 x 0.4) = 0.2916667, its design volume 889.0048
// m3 and area 592.6699 m2.
constexpr BasinSizingInputs ten_hectares{
    .urban_ha = 10, .impervious_ha = 4, .step_minutes = 60, .calendar_year = 1998};

TEST(RiBasinSizing, AutomaticSize) {
  // Without user_size the basin is sized from its design runoff, and even the drawdown of 5 hours
  // given here is replaced. Month 13 and year 500 are out of range and fall back to 1 and to the
  // calendar year of the inputs.
  RiBasin b{.runoff_fraction = 0.5, .start_month = 13, .start_year = 500, .drawdown_hr = 5};
  const BasinNotes notes = size_ri_basin(b, ten_hectares);
  EXPECT_NEAR(b.volume_m3, 1676.4090899, 1e-6);
  EXPECT_NEAR(b.surface_area_m2, 1117.6060599, 1e-6);
  EXPECT_EQ(b.depth_m, 1.5);
  EXPECT_EQ(b.drawdown_hr, 60);
  EXPECT_EQ(b.seepage_mm_hr, 2.5);
  // This is the single-precision 0.6 widened to double. The exact comparison fails against a plain
  // 0.6, as it would for the other long constants in these tests.
  EXPECT_EQ(b.evaporation_coef, 0.6000000238418579);
  // (60 x 60 - 720) / 60 = 48 steps of 1676.409 / 48 m3.
  EXPECT_EQ(b.pump_steps, 48);
  EXPECT_NEAR(b.pump_volume_per_step_m3, 34.9251894, 1e-6);
  EXPECT_EQ(b.start_month, 1);
  EXPECT_EQ(b.start_year, 1998);
  EXPECT_FALSE(notes.zero_fraction || notes.no_urban_area || notes.no_surface_area);
}

TEST(RiBasinSizing, GivenSizes) {
  // All cases but the one with an area below 1 keep the given area and volume and derive the rest:
  // depth is volume over area, at least 1 m, and the pumping time is the drawdown less 720
  // minutes, counted in steps.
  struct Case {
    const char* name;
    RiBasin basin;
    int step_minutes;
    double volume_m3, area_m2, depth_m, drawdown_hr, pump_steps, per_step_m3;
  };
  // The step length changes just the split: 4320 - 720 = 3600 minutes are 60 steps of an hour or
  // 240 of a quarter hour, so the volume per step falls from 16.67 to 4.17 m3.
  const std::vector<Case> cases = {
      // Depth 1000 / 500 = 2; drawdown 0 becomes 72: (4320 - 720) / 60 = 60 steps.
      {"defaults of a given basin",
       {.runoff_fraction = 0.5, .user_size = 1, .surface_area_m2 = 500, .volume_m3 = 1000},
       60,
       1000,
       500,
       2,
       72,
       60,
       1000.0 / 60},
      {"quarter-hour steps",
       {.runoff_fraction = 0.5, .user_size = 1, .surface_area_m2 = 500, .volume_m3 = 1000},
       15,
       1000,
       500,
       2,
       72,
       240,
       1000.0 / 240},
      // A depth of 1000 / 2000 = 0.5 becomes 1.
      {"a shallow basin is 1 m deep",
       {.runoff_fraction = 0.5,
        .user_size = 1,
        .surface_area_m2 = 2000,
        .volume_m3 = 1000,
        .drawdown_hr = 24},
       60,
       1000,
       2000,
       1,
       24,
       12,
       1000.0 / 12},
      // An area below 1: the design volume over a depth of 1.5 m.
      {"a given area below 1 takes the design size",
       {.runoff_fraction = 0.5,
        .user_size = 1,
        .surface_area_m2 = 0.5,
        .volume_m3 = 1000,
        .drawdown_hr = 36},
       60,
       1676.4090899,
       1676.4090899 / 1.5,
       1.5,
       36,
       24,
       1676.4090899 / 24},
      // (10 x 60 - 720) / 60 = -2 steps: the basin is pumped over one step.
      {"a drawdown of 12 hours or less pumps over one step",
       {.runoff_fraction = 0.5,
        .user_size = 1,
        .surface_area_m2 = 500,
        .volume_m3 = 1000,
        .drawdown_hr = 10},
       60,
       1000,
       500,
       2,
       10,
       1,
       1000},
  };
  for (const Case& c : cases) {
    // Both the basin and the inputs are copied, since size_ri_basin writes into the basin and
    // ten_hectares is a constant shared by the tests.
    RiBasin b = c.basin;
    BasinSizingInputs in = ten_hectares;
    in.step_minutes = c.step_minutes;
    size_ri_basin(b, in);
    // A given area below 1 m2 throws away the given volume as well: 1000 m3 becomes the design
    // volume of 1676.4 m3, so that area, volume and depth still agree.
    EXPECT_NEAR(b.volume_m3, c.volume_m3, 1e-6) << c.name;
    EXPECT_NEAR(b.surface_area_m2, c.area_m2, 1e-6) << c.name;
    EXPECT_NEAR(b.depth_m, c.depth_m, 1e-12) << c.name;
    EXPECT_EQ(b.drawdown_hr, c.drawdown_hr) << c.name;
    EXPECT_EQ(b.seepage_mm_hr, 2.5) << c.name;
    // A given basin without its own coefficient gets 0.1, where the automatic basin above gets
    // 0.6.
    EXPECT_EQ(b.evaporation_coef, 0.10000000149011612) << c.name;
    // The count never falls below 1 here: with 10 hours it would be -2 and the pumped volume
    // negative, and with exactly 12 hours it would be 0 and the volume would be divided by 0.
    EXPECT_DOUBLE_EQ(b.pump_steps, c.pump_steps) << c.name;
    EXPECT_NEAR(b.pump_volume_per_step_m3, c.per_step_m3, 1e-6) << c.name;
  }
}

TEST(RiBasinSizing, BasinsThatCannotBeSizedSayWhy) {
  // The three notes are separate and can come together: a given basin with neither area nor urban
  // land raises both no_urban_area and no_surface_area.
  struct Case {
    const char* name;
    RiBasin basin;
    double urban_ha;
    bool zero_fraction, no_urban_area, no_surface_area;
    double volume_m3, area_m2, depth_m;
  };
  // A fraction of 0 ends the sizing at once, so even the depth stays 0. Without urban area the
  // sizing goes on: the automatic basin keeps its 40 m2 and 80 m3 but gets the fixed depth of 1.5,
  // not 80 / 40 = 2, and the given basin without area gets the least depth of 1.
  const std::vector<Case> cases = {
      {"fraction 0 is left alone",
       {.runoff_fraction = 0, .volume_m3 = 7},
       10,
       true,
       false,
       false,
       7,
       0,
       0},
      {"automatic without urban area keeps its sizes",
       {.runoff_fraction = 0.5, .surface_area_m2 = 40, .volume_m3 = 80},
       0,
       false,
       true,
       false,
       80,
       40,
       1.5},
      {"given without area nor urban area",
       {.runoff_fraction = 0.5, .user_size = 1},
       0,
       false,
       true,
       true,
       0,
       0,
       1},
  };
  for (const Case& c : cases) {
    RiBasin b = c.basin;
    BasinSizingInputs in = ten_hectares;
    in.urban_ha = c.urban_ha;
    // With both areas at 0 the impervious share would be 0 / 0, so this also checks that the share
    // is not formed when no urban area drains to the basin.
    in.impervious_ha = 0;
    const BasinNotes notes = size_ri_basin(b, in);
    EXPECT_EQ(notes.zero_fraction, c.zero_fraction) << c.name;
    EXPECT_EQ(notes.no_urban_area, c.no_urban_area) << c.name;
    EXPECT_EQ(notes.no_surface_area, c.no_surface_area) << c.name;
    EXPECT_EQ(b.volume_m3, c.volume_m3) << c.name;
    EXPECT_EQ(b.surface_area_m2, c.area_m2) << c.name;
    EXPECT_EQ(b.depth_m, c.depth_m) << c.name;
    // The value differs from case to case, but it must be a number: a NaN or an infinity here
    // would be carried into the pumping of each step.
    EXPECT_TRUE(std::isfinite(b.pump_volume_per_step_m3)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Sedimentation-filtration basins

TEST(SedfilBasinSizing, AutomaticFullBasin) {
  // Both drains given: the pond drain from the design runoff, 1000 x
  // sqrt(0.0138067 x 0.2916667) = 63.458 mm; the filter drain 1524 mm.
  SedfilBasin b{.runoff_fraction = 0.5,
                .type = 1,
                .drain_orifice_limit = 3,
                .pond_drain_given = 1,
                .filter_drain_given = 1,
                .start_month = -2};
  // Neither sizes nor media values are given, so what follows is either a design size or a
  // default. The two drain flags matter: with them set the pond drain comes from the design
  // runoff, while the next test leaves them out and gets drains from the areas.
  const BasinNotes notes = size_sedfil_basin(b, ten_hectares);
  EXPECT_NEAR(b.pond_volume_m3, 889.0048134, 1e-6);
  EXPECT_NEAR(b.pond_surface_area_m2, 592.6698756, 1e-6);
  EXPECT_NEAR(b.pond_drain_diameter_mm, 63.4582293, 1e-6);
  // 613.3846 x 0.2916667.
  EXPECT_NEAR(b.filter_surface_area_m2, 178.9038444, 1e-6);
  // A full basin has its whole filter area in use, so the fraction is 1; the filter-only basin
  // below gets 0.85 instead.
  EXPECT_EQ(b.filter_area_fraction, 1);
  EXPECT_EQ(b.pond_weir_length, 10);
  EXPECT_EQ(b.filter_drain_diameter_mm, 1524);
  EXPECT_EQ(b.filter_depth_mm, 420);
  EXPECT_EQ(b.max_ponding_mm, 1200);
  // The lower limits of the media and the start date.
  EXPECT_EQ(b.drain_orifice_limit, 1);
  EXPECT_EQ(b.filter_ksat_mm_hr, 1);
  EXPECT_EQ(b.particle_size_mm, 0.019999999552965164);
  EXPECT_EQ(b.filter_grain_size_mm, 0.7620000243186951);
  EXPECT_EQ(b.filter_porosity, 0.44999998807907104);
  EXPECT_EQ(b.particle_density, 0.5);
  EXPECT_EQ(b.removal_coef, 0.10000000149011612);
  EXPECT_EQ(b.start_month, 1);
  EXPECT_EQ(b.start_year, 1998);
  EXPECT_FALSE(notes.zero_fraction || notes.no_urban_area);
}

TEST(SedfilBasinSizing, AutomaticFilterOnlyBasinWithDrainsFromAreas) {
  // Type 2: the filter area is the design volume's number, 889.0048; its
  // drain 1000 x sqrt(6.7946e-6 x 889.0048) = 77.72 mm; no pond, so the
  // pond drain from an area of 0 is raised to 10 mm; fraction 0 -> 0.85.
  SedfilBasin b{.runoff_fraction = 0.5, .type = 2};
  size_sedfil_basin(b, ten_hectares);
  // Type 2 has no pond, so its area is set to 0. The drain formula would then give a diameter of
  // 0, which is why the 10 mm minimum shows up two lines further on.
  EXPECT_EQ(b.pond_surface_area_m2, 0);
  EXPECT_NEAR(b.filter_surface_area_m2, 889.0048134, 1e-6);
  EXPECT_NEAR(b.filter_drain_diameter_mm, 77.7201409, 1e-6);
  EXPECT_EQ(b.pond_drain_diameter_mm, 10);
  EXPECT_EQ(b.filter_area_fraction, 0.8500000238418579);
}

TEST(SedfilBasinSizing, GivenSizes) {
  // Type 5 becomes 1; a pond area below 1 takes the design sizes; a pond
  // drain below 0.1 mm becomes 152.4 mm (single); a maximum ponding below 5
  // becomes 1200; the full filter of area 0: 10010.4367 x 0.2916667 / (7 +
  // 0.0076444 x 1200) = 180.527 m2.
  SedfilBasin full{.runoff_fraction = 0.5,
                   .type = 5,
                   .user_size = 1,
                   .pond_drain_given = 1,
                   .filter_drain_given = 1,
                   .pond_surface_area_m2 = 0.5,
                   .pond_drain_diameter_mm = 0.05,
                   .filter_area_fraction = 0.3,
                   .filter_drain_diameter_mm = 200,
                   .filter_depth_mm = 50,
                   .max_ponding_mm = 3};
  // The ponding of 3 has to be replaced by 1200 before the filter area is worked out: with 3 the
  // divisor would be 7.02 instead of 16.17 and the area about 416 m2 instead of 180.5.
  size_sedfil_basin(full, ten_hectares);
  EXPECT_EQ(full.type, 1);
  EXPECT_NEAR(full.pond_volume_m3, 889.0048134, 1e-6);
  EXPECT_NEAR(full.pond_surface_area_m2, 592.6698756, 1e-6);
  // Two limits apply to a given pond drain: below 0.1 mm it counts as not given and becomes 152.4
  // mm, while a small but real value, such as the 5 mm of the partial basin below, is raised to 10
  // mm.
  EXPECT_EQ(full.pond_drain_diameter_mm, 152.39999389648438);
  EXPECT_EQ(full.max_ponding_mm, 1200);
  EXPECT_NEAR(full.filter_surface_area_m2, 180.5273884, 1e-6);
  // The fraction of 0.3 that was given does not survive, because a full basin uses its filter area
  // entirely.
  EXPECT_EQ(full.filter_area_fraction, 1);
  EXPECT_EQ(full.filter_drain_diameter_mm, 200);
  // The given 50 mm is raised to the least filter depth of 100 mm; the 300 mm of the next basin is
  // above it.
  EXPECT_EQ(full.filter_depth_mm, 100);

  // A partial filter of area 0 under 600 mm of ponding: the design volume's
  // number and a fraction of 1 / (4 + 0.0043635 x 600) = 0.1511005.
  SedfilBasin partial{.runoff_fraction = 0.5,
                      .type = 2,
                      .user_size = 1,
                      .pond_drain_given = 1,
                      .filter_drain_given = 1,
                      .pond_surface_area_m2 = 300,
                      .pond_drain_diameter_mm = 5,
                      .filter_drain_diameter_mm = 8,
                      .filter_depth_mm = 300,
                      .max_ponding_mm = 600};
  size_sedfil_basin(partial, ten_hectares);
  EXPECT_NEAR(partial.filter_surface_area_m2, 889.0048134, 1e-6);
  EXPECT_NEAR(partial.filter_area_fraction, 0.1511005311, 1e-9);
  // The filter drain is compared before the pond drain is raised: 5 and 8
  // mm end as 10 and 8.
  EXPECT_EQ(partial.pond_drain_diameter_mm, 10);
  EXPECT_EQ(partial.filter_drain_diameter_mm, 8);
  // With user_size set, a filter-only basin keeps the pond area it was given, unlike the automatic
  // one, which has it set to 0.
  EXPECT_EQ(partial.pond_surface_area_m2, 300);
}

TEST(SedfilBasinSizing, BasinsWithoutDesignRunoffKeepTheirSizes) {
  // Neither case has user_size, so with a design runoff the sizes of 30, 60 and 20 would be
  // overwritten. A fraction of 0 does not end the sizing here as it does for an RI basin: the
  // defaults are still filled in.
  struct Case {
    const char* name;
    double fraction, urban_ha;
    bool zero_fraction, no_urban_area;
  };
  for (const Case& c : std::vector<Case>{{"fraction 0", 0, 10, true, false},
                                         {"no urban area", 0.5, 0, false, true}}) {
    SedfilBasin b{.runoff_fraction = c.fraction,
                  .type = 1,
                  .pond_surface_area_m2 = 30,
                  .pond_volume_m3 = 60,
                  .filter_surface_area_m2 = 20};
    BasinSizingInputs in = ten_hectares;
    in.urban_ha = c.urban_ha;
    const BasinNotes notes = size_sedfil_basin(b, in);
    EXPECT_EQ(notes.zero_fraction, c.zero_fraction) << c.name;
    EXPECT_EQ(notes.no_urban_area, c.no_urban_area) << c.name;
    EXPECT_EQ(b.pond_volume_m3, 60) << c.name;
    EXPECT_EQ(b.pond_surface_area_m2, 30) << c.name;
    EXPECT_EQ(b.filter_surface_area_m2, 20) << c.name;
    // The defaults that need no design runoff still apply.
    EXPECT_EQ(b.filter_depth_mm, 420) << c.name;
    EXPECT_EQ(b.filter_area_fraction, 1) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Configuration blocks

const std::string wide_blank(46, ' ');
// The blocks separate their parts with lines of blanks, 46 after the subbasin line and 17 after
// the sizes, not with empty lines. Trimming either would break the comparisons.
const std::string blank(17, ' ');

TEST(ConfigurationBlocks, RetentionIrrigationBlock) {
  // Sizes are printed with one decimal in a fixed width, so 1676.409 appears as 1676.4; the blanks
  // before each number belong to the expected text.
  const RiBasin b{.surface_area_m2 = 1117.606, .volume_m3 = 1676.409, .drawdown_hr = 60};
  EXPECT_EQ(
      lines_of(ri_configuration_block(1, 2, b)),
      (std::vector<std::string>{
          "Subbasin #:    1", wide_blank, "     RI #:    2", "   Total volume =    1676.4 m^3",
          "   Surface area =    1117.6 m^2", "  Drawdown time =      60.0 hr", blank}));
}

TEST(ConfigurationBlocks, SedimentationFiltrationBlocksByType) {
  // One set of sizes serves all types, so a block that lacks the pond or the filter lacks it
  // because of its type and not because a size is 0.
  const SedfilBasin base{.pond_surface_area_m2 = 592.67,
                         .pond_volume_m3 = 889.005,
                         .pond_drain_diameter_mm = 63.458,
                         .filter_surface_area_m2 = 178.904,
                         .filter_drain_diameter_mm = 1524,
                         .filter_depth_mm = 420,
                         .max_ponding_mm = 1200};
  const std::vector<std::string> head = {"Subbasin #:   12", wide_blank, "SED-FIL #:    3"};
  const std::vector<std::string> pond = {"Sedimentation pond", "   Total volume =     889.0 m^3",
                                         "   Surface area =     592.7 m^2",
                                         " Drain Pipe Dia =      63.5 mm", blank};
  const std::vector<std::string> filter = {"Sand Filter",
                                           "   Surface area =     178.9 m^2",
                                           "    Max ponding =    1200.0 mm",
                                           "   Filter depth =     420.0 mm",
                                           " Drain Pipe Dia =    1524.0 mm",
                                           blank};
  const std::string automatic = "This SED-FIL size is automatically estimated based on WQV.";
  struct Case {
    std::int32_t type, user_size;
    std::vector<std::vector<std::string>> parts;
  };
  // The sentence on automatic sizing depends on user_size alone and the parts on the type. Type 0
  // is named as a pond only but, unlike type 3, lists no sizes.
  const std::vector<Case> cases = {
      {1, 0, {{automatic, "           Full type sed-fil selected"}, pond, filter}},
      {2, 1, {{"           Partial type sed-fil selected"}, filter}},
      {3, 1, {{"           Sedimentation pond only selected"}, pond}},
      {0, 0, {{automatic, "           Sedimentation pond only selected"}}},
  };
  for (const Case& c : cases) {
    SedfilBasin b = base;
    b.type = c.type;
    b.user_size = c.user_size;
    std::vector<std::string> want = head;
    for (const auto& part : c.parts) want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(lines_of(sedfil_configuration_block(12, 3, b)), want) << "type " << c.type;
  }
}

// ---------------------------------------------------------------------------
// The whole check on a model state

class SizingOnState : public ::testing::Test {
 protected:
  void SetUp() override {
    s = testing::small_state({.subbasins = 2, .command_lines = 3});
    // check_and_size_urban_bmps is given no subbasin number; the fixture puts it in the clock's
    // day field, and the messages and blocks then name subbasin 2. A test that changes this field
    // changes which rows of the tables are checked.
    s->simulation_clock.day = sub;
    s->simulation_clock.calendar_year = 2001;
    s->run_control.time_step_minutes = 60;
    s->subbasin_state.area_km2(sub) = 3.6;
    s->subbasin_state.bmp_urban_area_ha(sub) = 10;
    s->subbasin_state.bmp_impervious_area_ha(sub) = 4;
    // Both result files must be open before the check runs, since the configuration blocks are
    // written to these units.
    s->units.open_output(sedimentation_filter_output_unit, dir / "bmp-sedfil.out");
    s->units.open_output(retention_irrigation_output_unit, dir / "bmp-ri.out");
  }
  // Runs the check; returns the console text.
  std::string run() {
    std::ostringstream console;
    check_and_size_urban_bmps(*s, console);
    // Closing the units brings buffered text into the files, so dir.read has to come after run().
    // SetUp alone opens them, so a test can call run() just once if it needs the blocks.
    s->units.close_all();
    return console.str();
  }

  // The second of two subbasins, so that code reading or writing row 1 by mistake would miss the
  // values set here.
  static constexpr std::int32_t sub = 2;
  // Declared before the state and so destroyed after it: the state and its files go first, the
  // directory they are in last.
  testing::ScratchDir dir;
  std::unique_ptr<ModelState> s;
};

TEST_F(SizingOnState, StagedStructureDefaultsAndSizesInTheStructureTables) {
  // The stage count, multiplier, year and length-width ratio start out of range or unset, and each
  // must be put right before the one stage is sized: with a count of 0 there would be no stage to
  // size.
  reach_storage_structure& r = s->reach_storage_structure;
  r.enabled(sub) = 1;
  r.stage_count(sub) = 0;
  r.flow_multiplier(sub) = -1;
  r.start_year(sub) = 1000;
  r.length_width_ratio(sub) = 3;
  // One weir whose design flow comes from 10 mm over the subbasin's 3.6 km2
  // in hourly steps: 5 m3/s; the routing location's drainage area, not yet
  // written while input is read, is not used.
  s->hydrograph_store.drainage_area(sub) = 0;
  r.stage_type(sub, 1) = 1;
  r.stage_design_head_m(sub, 1) = 1;
  r.stage_design_rain_mm(sub, 1) = 10;
  // The crest follows from the design head of 1, not from this height: with 0.25 the power of 1.5
  // would be 0.125 and the crest 21.7 m instead of 2.72 m.
  r.stage_height_m(sub, 1) = 0.25;
  // Filling in defaults and estimating a flow that works out are silent; the console is for what
  // could not be done.
  EXPECT_EQ(run(), "");
  EXPECT_EQ(r.stage_count(sub), 1);
  EXPECT_EQ(r.flow_multiplier(sub), 1);
  EXPECT_EQ(r.start_month(sub), 1);
  EXPECT_EQ(r.start_year(sub), 2001);
  EXPECT_EQ(r.evaporation_coef(sub), 0.10000000149011612);
  EXPECT_EQ(r.length_width_ratio(sub), 1);
  EXPECT_DOUBLE_EQ(r.stage_design_flow_cms(sub, 1), 5);
  // 5 / (1.84 (single) x 1 x 1^1.5); the discharge coefficient starts at 1.
  EXPECT_NEAR(r.stage_weir_length_m(sub, 1), 2.7173912551, 1e-9);
  EXPECT_EQ(r.stage_height_m(sub, 1), 0.25);
  EXPECT_EQ(r.stage_design_head_m(sub, 1), 1);
}

TEST_F(SizingOnState, StagedStructureMessages) {
  reach_storage_structure& r = s->reach_storage_structure;
  r.enabled(sub) = 1;
  r.stage_count(sub) = 3;
  r.flow_multiplier(sub) = 1;
  for (int i = 1; i <= 3; ++i) {
    r.stage_type(sub, i) = 1;
    r.stage_design_head_m(sub, i) = 1;
    r.stage_design_flow_cms(sub, i) = 1;
  }
  // A flow of 0 asks for the estimate, and the negative rain makes that fail. Stage 2 stays valid,
  // and stage 3 fails for another reason, so the warnings must tell the stages apart.
  r.stage_design_flow_cms(sub, 1) = 0;
  r.stage_design_rain_mm(sub, 1) = -4;  // cannot give a design flow
  r.stage_discharge_coef(sub, 3) = 0;
  // The failed estimate is reported first, then one warning for each stage left unsized, in stage
  // order. The numbers are padded to a fixed width, and the padding is part of the text.
  EXPECT_EQ(lines_of(run()),
            (std::vector<std::string>{
                " Error.. Could not estimate emergency spillway volume",
                " Please enter necessary data in *.pnd input file", " for subbasin :             2",
                " Urban BMP Warning!! outlet stage            1 of subbasin            2 is not "
                "sized: its design flow is below 0",
                " Urban BMP Warning!! outlet stage            3 of subbasin            2 is not "
                "sized: its discharge coefficient is 0 or less"}));
  // -4 x 500 x 3.6 / 3600 = -2 m3/s stays; stage 1 has no crest.
  EXPECT_DOUBLE_EQ(r.stage_design_flow_cms(sub, 1), -2);
  EXPECT_EQ(r.stage_weir_length_m(sub, 1), 0);
  EXPECT_EQ(r.stage_weir_length_m(sub, 3), 0);
  // Stage 2 lies above a stage that kept a crest of 0. It must still get a finite crest, so one
  // bad stage does not spoil those above it.
  EXPECT_TRUE(std::isfinite(r.stage_weir_length_m(sub, 2)));
}

TEST_F(SizingOnState, TrapezoidCheckBoundsTheTrapezoidsOwnFields) {
  reach_trapezoid_structure& t = s->reach_trapezoid_structure;
  reach_storage_structure& r = s->reach_storage_structure;
  t.enabled(sub) = 1;
  t.start_month(sub) = 0;
  t.start_year(sub) = 3;
  // The one value here that is too large: 1.5 is cut to 0.99, while the slope, the ratio and the
  // pipe length of 1 are raised to their lower limits of 3, 2 and 2.
  t.evaporation_coef(sub) = 1.5;
  t.side_slope(sub) = 1;
  t.length_width_ratio(sub) = 1;
  t.pipe_length_m(sub) = 1;
  t.entrance_loss_coef(sub) = -0.5;
  // An enabled staged structure would have this 0 replaced by 0.1, so finding it still 0 after the
  // run shows that the trapezoid's check wrote to its own table alone.
  r.evaporation_coef(sub) = 0;
  run();
  EXPECT_EQ(t.start_month(sub), 1);
  EXPECT_EQ(t.start_year(sub), 2001);
  EXPECT_EQ(t.evaporation_coef(sub), 0.99000000953674316);
  EXPECT_EQ(t.bottom_conductivity(sub), 0.0099999997764825821);
  EXPECT_EQ(t.side_slope(sub), 3);
  EXPECT_EQ(t.length_width_ratio(sub), 2);
  EXPECT_EQ(t.pipe_diameter_m(sub), 0.15240000188350677);
  EXPECT_EQ(t.pipe_length_m(sub), 2);
  EXPECT_EQ(t.pipe_roughness(sub), 0.012000000104308128);
  EXPECT_EQ(t.entrance_loss_coef(sub), 0);
  // The staged structure, not enabled, keeps its values.
  EXPECT_EQ(r.start_month(sub), 0);
  EXPECT_EQ(r.start_year(sub), 0);
  EXPECT_EQ(r.evaporation_coef(sub), 0);
}

TEST_F(SizingOnState, RescaleWarningAndBasinBlocks) {
  // The fractions are chosen to need both scaling passes, and RI basin 1 has a fraction of 0,
  // which stays 0 through the scaling and is then reported as not sized.
  subbasin_state& st = s->subbasin_state;
  subbasin_bmp& b = s->subbasin_bmp;
  st.sedfil_count(sub) = 2;
  st.ri_count(sub) = 2;
  b.sedfil_runoff_fraction(sub, 1) = 0.6;
  b.sedfil_runoff_fraction(sub, 2) = 0.6;
  b.sedfil_type(sub, 1) = 2;
  b.sedfil_type(sub, 2) = 0;
  b.ri_runoff_fraction(sub, 1) = 0;
  b.ri_runoff_fraction(sub, 2) = 0.5;
  const std::string console = run();
  EXPECT_EQ(
      lines_of(console),
      (std::vector<std::string>{
          "  ", " Urban BMP Warning!!", " In subbasin             2",
          " The fraction runoff draining to urban BMPs",
          "  are larger than one, so the fraction values", "  were automatically reassigned", "  ",
          " Urban BMP Warning!! RI basin            1 of subbasin            2 is not sized: "
          "its runoff fraction is 0"}));
  // Sed-Fil 1.2 -> 1, then with RI 0.5 each / 1.5.
  EXPECT_DOUBLE_EQ(b.sedfil_runoff_fraction(sub, 1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(b.sedfil_runoff_fraction(sub, 2), 1.0 / 3);
  EXPECT_DOUBLE_EQ(b.ri_runoff_fraction(sub, 2), 1.0 / 3);

  // RI basin 2 of fraction 1/3: X = 1/3 x 10 x 0.11 = 0.3666667, volume
  // 1117.606 m3, area 745.070 m2; basin 1 gets no block.
  EXPECT_NEAR(b.ri_volume_m3(sub, 2), 1117.6060599, 1e-6);
  EXPECT_EQ(b.ri_pump_steps(sub, 2), 48);
  EXPECT_EQ(
      lines_of(dir.read("bmp-ri.out")),
      (std::vector<std::string>{
          "Subbasin #:    2", wide_blank, "     RI #:    2", "   Total volume =    1117.6 m^3",
          "   Surface area =     745.1 m^2", "  Drawdown time =      60.0 hr", blank}));
  // Sed-Fil fraction 1/3: Xs = 1/3 x 10 x 0.0583333 = 0.1944444; type 2:
  // filter area 3048.0165 x 0.1944444 = 592.670 m2; its drain 1000 x
  // sqrt(6.7946e-6 x 592.670) = 63.458 mm replaces the automatic 1524 mm
  // (its drain is not given); type 0 writes no sizes.
  EXPECT_EQ(
      lines_of(dir.read("bmp-sedfil.out")),
      (std::vector<std::string>{"Subbasin #:    2", wide_blank, "SED-FIL #:    1",
                                "This SED-FIL size is automatically estimated based on WQV.",
                                "           Partial type sed-fil selected", "Sand Filter",
                                "   Surface area =     592.7 m^2", "    Max ponding =    1200.0 mm",
                                "   Filter depth =     420.0 mm", " Drain Pipe Dia =      63.5 mm",
                                blank, "Subbasin #:    2", wide_blank, "SED-FIL #:    2",
                                "This SED-FIL size is automatically estimated based on WQV.",
                                "           Sedimentation pond only selected"}));
  // The tables hold the full value and the block just its rounding: 592.6698756 is printed as
  // 592.7.
  EXPECT_NEAR(b.sedfil_filter_surface_area_m2(sub, 1), 592.6698756, 1e-6);
  EXPECT_NEAR(b.sedfil_filter_drain_diameter_mm(sub, 1), 63.4582293, 1e-6);
}

TEST_F(SizingOnState, NoDrainingUrbanAreaSkipsTheDesignSizes) {
  subbasin_state& st = s->subbasin_state;
  subbasin_bmp& b = s->subbasin_bmp;
  st.bmp_urban_area_ha(sub) = 0;
  st.bmp_impervious_area_ha(sub) = 0;
  st.sedfil_count(sub) = 1;
  st.ri_count(sub) = 1;
  // Two fractions of 0.5 sum to exactly 1, which is not above 1, so no rescaling message comes
  // before the expected warnings.
  b.sedfil_runoff_fraction(sub, 1) = 0.5;
  b.sedfil_type(sub, 1) = 3;
  b.ri_runoff_fraction(sub, 1) = 0.5;
  b.ri_user_size(sub, 1) = 1;
  // The RI basins are reported before the Sed-Fil basins. The RI basin gives two messages because
  // it has user_size set but no area: neither its design runoff nor its own sizes can give a
  // depth.
  EXPECT_EQ(lines_of(run()),
            (std::vector<std::string>{
                " Urban BMP Warning!! RI basin            1 of subbasin            2 is not sized "
                "from its design runoff: no urban area drains to the basins",
                " Urban BMP Warning!! RI basin            1 of subbasin            2 gets no depth "
                "from its volume: its surface area is 0 or less",
                " Urban BMP Warning!! SED-FIL basin            1 of subbasin            2 is not "
                "sized from its design runoff: no urban area drains to the basins"}));
  EXPECT_EQ(b.ri_depth_m(sub, 1), 1);
  // The volume is 0 and the step count at least 1, so the pumped volume is a plain 0 and not 0 /
  // 0.
  EXPECT_EQ(b.ri_pump_volume_per_step_m3(sub, 1), 0);
  EXPECT_EQ(b.sedfil_pond_surface_area_m2(sub, 1), 0);
  EXPECT_EQ(b.sedfil_pond_drain_diameter_mm(sub, 1), 10);
}

}  // namespace
}  // namespace velk
