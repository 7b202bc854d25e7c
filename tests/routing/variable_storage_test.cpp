// Variable-storage routing: the flow-depth search, the day's routing and its
// water budget.
#include "routing/variable_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "../support/budget.h"
#include "core/numeric.h"
#include "core/single.h"

namespace velk {
namespace {

// D 1 m, W 10 m, z 2: bottom 6 m, bankfull area (6 + 2) x 1 = 8 m2.
const ChannelSection channel{.bankfull_depth_m = 1,
                             .bankfull_width_m = 10,
                             .side_slope = 2,
                             .bottom_width_m = 6,
                             .bankfull_area_m2 = 8,
                             .manning_n = 0.05,
                             .slope = 0.001};

double bankfull_flow() {
  const double p = 6 + 2 * std::sqrt(5.0);
  return compute_manning_discharge(8, 8 / p, 0.05, 0.001);
}

TEST(FlowDepthSearch, StepsOfOneCentimetreInTheChannelAndOnTheFloodPlain) {
  EXPECT_EQ(find_flow_depth(channel, 0).depth_m, 0);
  EXPECT_EQ(find_flow_depth(channel, -1).depth_m, 0);
  const FlowDepth tiny = find_flow_depth(channel, 1e-9);
  EXPECT_FLOAT_EQ(tiny.depth_m, 0.01f);
  EXPECT_NEAR(tiny.area_m2, (6 + 2 * 0.01) * 0.01, 1e-8);
  // At the bankfull capacity the trapezoid serves (its single-precision
  // steps reach 1 m only just above it).
  const double qbf = bankfull_flow();
  const FlowDepth at = find_flow_depth(channel, qbf);
  EXPECT_NEAR(at.area_m2, (6 + 2 * at.depth_m) * at.depth_m, 1e-9);
  EXPECT_NEAR(at.depth_m, 1.0, 0.011);
  // Above it the flood-plain column, which widens the perimeter by 4 W at once.
  const FlowDepth above = find_flow_depth(channel, qbf * 1.0001);
  const double y = above.depth_m - 1;
  EXPECT_GE(y, 0.01 - 1e-6);
  EXPECT_NEAR(above.area_m2, 8 + (4 * y + 50) * y, 1e-6);
  EXPECT_NEAR(above.perimeter_m, 6 + 2 * std::sqrt(5.0) + 40 + 8.246211051940918 * y, 1e-5);
}

TEST(FlowDepthSearch, TheFoundDepthIsTheFirstWhoseFlowReachesTheRate) {
  for (double q : {0.05, 0.3, 1.0, 2.5}) {
    SCOPED_TRACE(q);
    const FlowDepth f = find_flow_depth(channel, q);
    const double h = f.depth_m;
    auto flow_at = [](double depth) {
      const double a = (6 + 2 * depth) * depth;
      const double p = 6 + 2 * std::sqrt(5.0) * depth;
      return compute_manning_discharge(a, a / p, 0.05, 0.001);
    };
    EXPECT_GE(flow_at(h), q);
    EXPECT_LT(flow_at(h - 0.01), q);
  }
}

TEST(FlowDepthSearch, TopWidthIsTheTrapezoidsOrTheFloodPlains) {
  EXPECT_DOUBLE_EQ(channel_top_width(channel, 0.5), 6 + 2 * 2 * 0.5);
  EXPECT_DOUBLE_EQ(channel_top_width(channel, 1.5), 50 + 8 * 0.5);
}

VariableStorageInputs day(double inflow, double storage) {
  return {.section = channel,
          .length_km = 5,
          .bed_conductivity_mm_hr = 0.5,
          .inflow_m3 = inflow,
          .storage_m3 = storage,
          .pet_mm = 5,
          .evaporation_adjust = single(0.6f)};
}

// Water closes day by day over a wet spell and a dry tail, and the dry tail
// empties what the channel stored.
TEST(VariableStorageRouting, WaterClosesEveryDayAndADryTailEmptiesTheReach) {
  const double inflows[] = {50000, 200000, 80000, 10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double storage = 3000;
  int day_number = 0;
  for (double inflow : inflows) {
    ++day_number;
    const VariableStorageDay d = route_variable_storage_day(day(inflow, storage));
    testing::expect_budget_closes(
        {.balance = "reach water",
         .entity = "reach",
         .number = 1,
         .day = day_number,
         .terms = {{"inflow_m3", inflow, testing::BudgetSide::in},
                   {"outflow_m3", d.outflow_m3, testing::BudgetSide::out},
                   {"transmission_loss_m3", d.transmission_loss_m3, testing::BudgetSide::out},
                   {"evaporation_m3", d.evaporation_m3, testing::BudgetSide::out},
                   {"storage_before_m3", storage, testing::BudgetSide::storage_before},
                   {"storage_after_m3", d.storage_m3, testing::BudgetSide::storage_after}},
         .relative_tolerance = 1e-12});
    EXPECT_GE(d.outflow_m3, 0);
    EXPECT_GE(d.storage_m3, 0);
    storage = d.storage_m3;
  }
  EXPECT_EQ(storage, 0);
}

TEST(VariableStorageRouting, WithoutLossesTheStorageCoefficientSplitsTheWater) {
  VariableStorageInputs in = day(100000, 0);
  in.bed_conductivity_mm_hr = 0;
  in.pet_mm = 0;
  const VariableStorageDay d = route_variable_storage_day(in);
  const FlowDepth f = find_flow_depth(channel, 100000.0 / 86400);
  const double v = (100000.0 / 86400) / f.area_m2;
  const double tt = 1000 * 5 / (v * 3600);
  EXPECT_DOUBLE_EQ(d.velocity_m_s, v);
  EXPECT_DOUBLE_EQ(d.travel_time_h, tt);
  EXPECT_DOUBLE_EQ(d.outflow_m3, 24 / (tt + 24) * 100000);
  EXPECT_DOUBLE_EQ(d.storage_m3, 100000 - 24 / (tt + 24) * 100000);
}

TEST(VariableStorageRouting, StorageBelowTenCubicMetresLeavesWithTheOutflow) {
  // A reach of no length has no travel time: all water leaves, and nothing is
  // lost on the way.
  VariableStorageInputs in = day(8, 0);
  in.length_km = 0;
  VariableStorageDay d = route_variable_storage_day(in);
  EXPECT_EQ(d.outflow_m3, 8);
  EXPECT_EQ(d.storage_m3, 0);
  const VariableStorageDay dry = route_variable_storage_day(day(0, 0));
  EXPECT_EQ(dry.outflow_m3, 0);
  EXPECT_EQ(dry.flow_rate_cms, 0);
  EXPECT_EQ(dry.depth_m, 0);
}

TEST(VariableStorageRouting, EvaporationJustAboveBankfullUsesTheBankfullTopWidth) {
  // Evaporation of 0.004 m on water standing y above bankfull takes the
  // flood-plain width 50 + 8 y; an evaporation depth above y the bankfull top
  // width (10 m).
  VariableStorageInputs in = day(bankfull_flow() * 86400 * 1.0001, 0);
  in.bed_conductivity_mm_hr = 0;
  in.evaporation_adjust = 1;
  in.pet_mm = 4;
  VariableStorageDay d = route_variable_storage_day(in);
  const double y = d.depth_m - 1;
  ASSERT_GT(y, 0.004);
  EXPECT_NEAR(d.evaporation_m3, 5 * 0.004 * 1000 * (50 + 8 * y), 1e-6);
  in.pet_mm = 1000 * (y + 0.001);
  d = route_variable_storage_day(in);
  EXPECT_NEAR(d.evaporation_m3, 5 * (y + 0.001) * 1000 * 10, 1e-6);
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// The walk the search stands for: up the steps of 0.01 m (single precision),
// adding the step at each, to the first step whose Manning flow reaches q or
// to the last step.
FlowDepth walk_up_the_steps(const ChannelSection& c, double q, std::int64_t steps) {
  FlowDepth f;
  if (!(q > 0)) return f;
  const double step = single(0.01f);
  const auto manning = [&](double area, double perimeter) {
    return compute_manning_discharge(area, perimeter > 0 ? area / perimeter : 0, c.manning_n,
                                     c.slope);
  };
  const double pbf =
      c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * c.bankfull_depth_m;
  const bool above = q > manning(c.bankfull_area_m2, pbf);
  double y = 0;
  for (std::int64_t i = 0; i < steps; ++i) {
    y += step;
    if (above) {
      f.area_m2 = c.bankfull_area_m2 + (4 * y + 5 * c.bankfull_width_m) * y;
      f.perimeter_m = pbf + 4 * c.bankfull_width_m + single(8.246211051940918f) * y;
    } else {
      f.area_m2 = (c.bottom_width_m + c.side_slope * y) * y;
      f.perimeter_m = c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * y;
    }
    if (manning(f.area_m2, f.perimeter_m) >= q) break;
  }
  f.depth_m = above ? c.bankfull_depth_m + y : y;
  return f;
}

// Channels of several shapes, the last without slope to speak of.
const ChannelSection shapes[] = {
    channel,
    {.bankfull_depth_m = 0.2,
     .bankfull_width_m = 1.2,
     .side_slope = 2,
     .bottom_width_m = 0.4,
     .bankfull_area_m2 = 0.16,
     .manning_n = 0.014,
     .slope = 0.05},
    {.bankfull_depth_m = 6,
     .bankfull_width_m = 150,
     .side_slope = 0.5,
     .bottom_width_m = 144,
     .bankfull_area_m2 = 882,
     .manning_n = 0.1,
     .slope = 1e-5},
    {.bankfull_depth_m = 0.8,
     .bankfull_width_m = 5,
     .side_slope = 2,
     .bottom_width_m = 1.8,
     .bankfull_area_m2 = 2.72,
     .manning_n = 0.04,
     .slope = 1e-38},
};

// The search takes the depth of step i as i x step: that is exactly the sum
// the walk adds up, at every one of the 1e8 steps.
TEST(FlowDepthSearch, TheDepthOfEveryStepIsTheSumOfItsSteps) {
  const double step = single(0.01f);
  double y = 0;
  std::int64_t differing = 0;
  for (std::int64_t i = 1; i <= 100'000'000; ++i) {
    y += step;
    differing += y != static_cast<double>(i) * step;
  }
  EXPECT_EQ(differing, 0);
}

// Over channels of several shapes and flows from 1e-9 to 1e38 m3/s (the
// flows that a bound of 5000 steps stops included), the flows at and
// beside the capacity of each step among them, the search gives the bytes of
// the walk.
TEST(FlowDepthSearch, GivesTheDepthOfTheWalkForEveryFlow) {
  constexpr std::int64_t steps = 5000;
  for (const ChannelSection& c : shapes) {
    std::vector<double> flows;
    for (double q = 1e-9; q < 1e38; q *= 1.3) flows.push_back(q);
    flows.push_back(1e38);
    flows.push_back(std::numeric_limits<double>::infinity());
    for (std::int64_t i : {1, 2, 3, 99, 100, 101, 1023, 1024, 4097, 4999, 5000}) {
      for (bool flood_plain : {false, true}) {
        const double y = static_cast<double>(i) * single(0.01f);
        const double a = flood_plain ? c.bankfull_area_m2 + (4 * y + 5 * c.bankfull_width_m) * y
                                     : (c.bottom_width_m + c.side_slope * y) * y;
        const double pbf =
            c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * c.bankfull_depth_m;
        const double p =
            flood_plain ? pbf + 4 * c.bankfull_width_m + single(8.246211051940918f) * y
                        : c.bottom_width_m + 2 * std::sqrt(c.side_slope * c.side_slope + 1) * y;
        const double q = compute_manning_discharge(a, a / p, c.manning_n, c.slope);
        flows.insert(flows.end(), {std::nextafter(q, 0.0), q, std::nextafter(q, 1e300)});
      }
    }
    for (const double q : flows) {
      const FlowDepth walked = walk_up_the_steps(c, q, steps);
      const FlowDepth found = find_flow_depth_within(c, q, steps);
      ASSERT_EQ(found.depth_m, walked.depth_m) << "q " << q << " slope " << c.slope;
      ASSERT_EQ(found.area_m2, walked.area_m2) << "q " << q;
      ASSERT_EQ(found.perimeter_m, walked.perimeter_m) << "q " << q;
    }
  }
}

// The search of the routing keeps the flows of the low steps of each section
// it has searched; over the shapes in turn, a section one bit away from one
// of them, and flows that end below, at and past the kept steps, in and
// above the channel, it gives the bytes of the search that keeps nothing,
// whether a flow is searched first or again.
TEST(FlowDepthSearch, KeptStepFlowsGiveTheDepthsOfTheSearchThatKeepsNone) {
  std::vector<ChannelSection> sections(std::begin(shapes), std::end(shapes));
  ChannelSection nudged = shapes[0];
  nudged.manning_n = std::nextafter(nudged.manning_n, 1.0);
  sections.push_back(nudged);
  std::vector<double> flows;
  for (double q = 1e-6; q < 1e9; q *= 1.7) flows.push_back(q);
  flows.insert(flows.end(), {1e38, std::numeric_limits<double>::infinity()});
  for (int round = 0; round < 3; ++round) {
    for (const double q : flows) {
      for (const ChannelSection& c : sections) {
        const FlowDepth kept = find_flow_depth(c, q);
        const FlowDepth direct = find_flow_depth_within(c, q, 100'000'000);
        ASSERT_EQ(kept.depth_m, direct.depth_m) << "q " << q << " slope " << c.slope;
        ASSERT_EQ(kept.area_m2, direct.area_m2) << "q " << q;
        ASSERT_EQ(kept.perimeter_m, direct.perimeter_m) << "q " << q;
      }
    }
  }
}

// More sections than the memo has slots, searched in turn day after day:
// sections whose slots collide share the few slots from theirs, and once
// those are all held a section empties its own. Whichever memo a section
// finds, reuses or takes, the search gives the bytes of the search that
// keeps nothing.
TEST(FlowDepthSearch, ManySectionsSharingSlotsGiveTheDepthsOfTheSearchThatKeepsNone) {
  std::vector<ChannelSection> sections;
  for (int i = 0; i < 1500; ++i) {
    ChannelSection c = shapes[i % std::size(shapes)];
    c.slope = 0.0001 * (1 + i);
    c.bankfull_width_m += 0.25 * (i % 7);
    sections.push_back(c);
  }
  const double flows[] = {1e-6, 0.3, 2.5, 40, 900, 1e38};
  for (int day = 0; day < 3; ++day) {
    for (std::size_t n = 0; n < sections.size(); ++n) {
      const ChannelSection& c = sections[n];
      const double q = flows[(n + static_cast<std::size_t>(day)) % std::size(flows)];
      const FlowDepth kept = find_flow_depth(c, q);
      const FlowDepth direct = find_flow_depth_within(c, q, 100'000'000);
      ASSERT_EQ(kept.depth_m, direct.depth_m) << "section " << n << " q " << q;
      ASSERT_EQ(kept.area_m2, direct.area_m2) << "section " << n << " q " << q;
      ASSERT_EQ(kept.perimeter_m, direct.perimeter_m) << "section " << n << " q " << q;
    }
  }
}

// A flow no channel carries stops at the last of the 1e8 steps: 1e6 m of
// water (1e8 x 0.009999999776482582) above bankfull, found at once.
TEST(FlowDepthSearch, AFlowNoChannelCarriesEndsAtTheLastStep) {
  const FlowDepth f = find_flow_depth(channel, 1e38);
  EXPECT_EQ(f.depth_m, 1 + 999999.9776482582);
}

}  // namespace
}  // namespace velk
