/*
 * Checks the phenology reset from the inside out: the rolling precipitation and PET sums, the
 * trigger that counts days and compares the moisture ratio, then the daily update that joins both,
 * changes the plant and writes a row. The first two stages work on a bare record taken from the
 * template, while the last runs on a small model state with two HRUs. State carries over from day
 * to day in the record, so the simulated days within a test depend on their order. An armed record
 * fires once, and later days must leave both the plant and the output file alone.
 */
#include "land/phenology_reset.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/phenology_reset_record.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

// A record of three days whose rings hold 1, 2, 3 mm of precipitation and
// 2 mm of PET a day; the rings' values live in the two arrays beside it.
struct ThreeDayRecord {
  std::array<float, 3> precip{1, 2, 3};
  std::array<float, 3> pet{2, 2, 2};
  phenology_reset_record r = phenology_reset_template();

  // The sums must match the ring contents at the start (1 + 2 + 3 = 6 and 3 x 2 = 6), because each
  // roll adjusts them by the new value minus the leaving one and would carry a wrong start
  // forward.
  ThreeDayRecord() {
    r.window_days = 3;
    r.precip_ring = PhenologyRing(precip.data(), 3);
    r.pet_ring = PhenologyRing(pet.data(), 3);
    r.precip_sum = 6;
    r.pet_sum = 6;
  }
  // The rings refer to the arrays of this same object, so a copied record would still point at the
  // arrays of the original.
  ThreeDayRecord(const ThreeDayRecord&) = delete;
  ThreeDayRecord& operator=(const ThreeDayRecord&) = delete;
};

// One day's input with the slot it is expected to overwrite and the sums expected afterwards.
struct WindowDay {
  double precip_mm;
  double pet_mm;
  int cursor;
  float precip_sum;
  float pet_sum;
};

TEST(PhenologyWindows, EachDayReplacesTheValueOfThreeDaysAgo) {
  ThreeDayRecord record;
  phenology_reset_record& r = record.r;
  const std::vector<WindowDay> days = {
      {4, 1, 1, 9, 5},  // 6 + 4 - 1, 6 + 1 - 2
      {0, 3, 2, 7, 6},  // 9 - 2, 5 + 3 - 2
      {5, 0, 3, 9, 4},  // 7 + 5 - 3, 6 - 2
      {0, 0, 1, 5, 3},  // back to slot 1: 9 - 4, 4 - 1
  };
  int day = 0;
  for (const WindowDay& d : days) {
    ++day;
    // Adding up the slots gives a total independent of the running sum, so the two can be compared
    // after the roll.
    float ring_before = 0;
    for (int k = 1; k <= 3; ++k) ring_before += r.precip_ring(k);
    // The slot about to be written still holds its oldest value here; after the roll that value is
    // gone.
    const float leaving = r.precip_ring(d.cursor);
    roll_phenology_windows(r, d.precip_mm, d.pet_mm);
    float ring_after = 0;
    for (int k = 1; k <= 3; ++k) ring_after += r.precip_ring(k);
    EXPECT_EQ(r.cursor, d.cursor) << "day " << day;
    EXPECT_EQ(r.precip_sum, d.precip_sum) << "day " << day;
    EXPECT_EQ(r.pet_sum, d.pet_sum) << "day " << day;
    // The added 0.5 keeps the ratio finite when the PET sum is zero. On day 1 it is 9 / 5.5, about
    // 1.64.
    EXPECT_EQ(r.ratio, d.precip_sum / (d.pet_sum + 0.5f)) << "day " << day;
    EXPECT_EQ(r.precip_ring(d.cursor), static_cast<float>(d.precip_mm));
    // What the day adds the oldest day takes, and the sum stays the rings'.
    expect_budget_closes(
        Budget{.balance = "precipitation window",
               .entity = "HRU",
               .number = 1,
               .day = day,
               .terms = {{"ring_before_mm", ring_before, BudgetSide::storage_before},
                         {"precip_mm", d.precip_mm, BudgetSide::in},
                         {"leaving_mm", leaving, BudgetSide::out},
                         {"ring_after_mm", ring_after, BudgetSide::storage_after}},
               .absolute_tolerance = 1e-5});
    // Exact equality holds because these small whole numbers have no rounding error in float.
    EXPECT_EQ(r.precip_sum, ring_after) << "day " << day;
  }
}

// A record before the day is counted, and the result expected after it. The day count rises only
// while the record is both enabled and armed.
struct TriggerCase {
  std::string name;
  std::int32_t enabled;
  std::int32_t armed;
  std::int32_t max_wait_days;
  std::int32_t days_waited;
  float ratio;
  bool fires;
  std::int32_t days_waited_after;
};

class PhenologyTrigger : public ::testing::TestWithParam<TriggerCase> {};

// The day is counted before the limit is tested: 4 days waited with a limit of 5 become 5 and
// fire, while 3 become 4 and do not. A limit of 0 means no limit, and the ratio must exceed the
// trigger, not just equal it.
TEST_P(PhenologyTrigger, FiresOnTheWaitLimitOrTheMoistureRatio) {
  const TriggerCase& c = GetParam();
  phenology_reset_record r = phenology_reset_template();
  r.enabled = c.enabled;
  r.armed = c.armed;
  r.max_wait_days = c.max_wait_days;
  r.days_waited = c.days_waited;
  r.ratio = c.ratio;
  EXPECT_EQ(count_phenology_trigger(r), c.fires);
  EXPECT_EQ(r.days_waited, c.days_waited_after);
  EXPECT_EQ(r.armed, c.fires ? 0 : c.armed);
  // Once fired, the record waits for no further trigger.
  if (c.fires) {
    EXPECT_FALSE(count_phenology_trigger(r));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhenologyTrigger,
    ::testing::Values(
        // Trigger ratio 0.5 throughout.
        TriggerCase{"first_armed_day_at_wait_limit_one", 1, 1, 1, 0, 0.1f, true, 1},
        TriggerCase{"wait_limit_and_ratio_on_one_day", 1, 1, 1, 0, 0.9f, true, 1},
        TriggerCase{"ratio_above_trigger", 1, 1, 30, 4, 0.6f, true, 5},
        TriggerCase{"ratio_equal_to_trigger", 1, 1, 30, 4, 0.5f, false, 5},
        TriggerCase{"wait_limit_reached", 1, 1, 5, 4, 0.1f, true, 5},
        TriggerCase{"before_the_wait_limit", 1, 1, 5, 3, 0.1f, false, 4},
        TriggerCase{"no_wait_limit_and_dry", 1, 1, 0, 40, 0.1f, false, 41},
        TriggerCase{"fired_record", 1, 0, 5, 2, 0.9f, false, 2},
        TriggerCase{"not_enabled", 0, 1, 5, 2, 0.9f, false, 2}),
    [](const auto& info) { return info.param.name; });

// Two HRUs of 0.6 and 0.4 km2 with corn, the day's rows in a scratch directory.
class PhenologyRows : public ::testing::Test {
 protected:
  // Members are built in order, so the working directory has changed before the constructor opens
  // its output under a relative name.
  testing::ScratchDir dir;
  testing::WorkingDirectory cd{dir.path()};
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 2});
  ModelState& s = *state;

  PhenologyRows() {
    s.units.open_output(monsoon_output_unit, "monsoon_plt.out");
    s.plant_db_record.CPNM(1) = FixedText<4>("CORN");
    s.simulation_clock.calendar_year = 2001;
    s.simulation_clock.month = 1;
    hru_state& h = s.hru_state;
    for (int j = 1; j <= 2; ++j) {
      h.land_cover(j) = 1;
      h.gis_label_subbasin(j) = FixedText<5>("00001");
      h.gis_label_hru(j) = FixedText<4>(j == 1 ? "0001" : "0002");
      h.rotation_crop_count(j) = 3;
      h.rotation_index(j) = 1;
    }
    h.area_km2(1) = 0.6;
    h.area_km2(2) = 0.4;
    h.sol_sw(1) = 123.456;
    h.sol_sw(2) = 80;
  }

  // Mode 1 restarts the growing plant and mode 0 plants the next crop. The zeroed count makes the
  // next day run the first day of waiting.
  void arm(std::int32_t j, std::int32_t mode, std::int32_t max_wait_days) {
    phenology_reset_record& r = s.hru_state.phenology_reset(j);
    r.enabled = 1;
    r.armed = 1;
    r.mode = mode;
    r.max_wait_days = max_wait_days;
    r.days_waited = 0;
  }

  // Precipitation and PET are day values not indexed by HRU, so they are set just before each
  // update.
  void run_day(std::int32_t j, int day_of_year, double precip_mm, double pet_mm) {
    s.simulation_clock.day_of_year = day_of_year;
    s.hru_day.effective_precip_mm = precip_mm;
    s.hru_day.pet_mm = pet_mm;
    update_phenology_reset(s, j);
  }

  // Closing the output first puts buffered rows on disk before the read, so call this after the
  // last day that may write.
  std::string rows() {
    s.units.output(monsoon_output_unit).close();
    return dir.read("monsoon_plt.out");
  }
};

// Day 2 is wetter still, with a ratio of 40 / 3.5, yet adds no row because the first reset
// disarmed the record.
TEST_F(PhenologyRows, AResetOnAWetFirstDayWritesOneRowAndRestartsThePlant) {
  hru_state& h = s.hru_state;
  h.dormant_flag(1) = 1;
  h.phuacc(1) = 0.7;
  // The wait limit of 1 and the ratio 10 / (2 + 0.5) = 4 both hold on day 1.
  arm(1, 1, 1);
  run_day(1, 1, 10, 2);
  EXPECT_EQ(h.growing_flag(1), 1);
  EXPECT_EQ(h.dormant_flag(1), 0);
  EXPECT_EQ(h.phuacc(1), 0);
  run_day(1, 2, 30, 1);
  EXPECT_EQ(rows(),
            "00001 0001  2001     1     1 .60000E+00            CORN    PHENO-RESET"
            "     10.00      2.00      4.00     10.00      2.00    123.46\n");
}

// The count reaches 1, 2 and 3 on days 10 to 12, so only day 12 plants, moving the rotation from 1
// to 2 and taking the initial leaf area and biomass from the current operation.
TEST_F(PhenologyRows, APlantingWaitsForItsLimitAndStartsOnce) {
  hru_state& h = s.hru_state;
  s.current_operation.initial_lai = 0.25;
  s.current_operation.initial_biomass = 40;
  // Dry days: 0 mm against 4 mm of PET; the third armed day is the limit.
  arm(2, 0, 3);
  run_day(2, 10, 0, 4);
  run_day(2, 11, 0, 4);
  EXPECT_EQ(h.rotation_index(2), 1);
  EXPECT_EQ(h.LAI(2), 0);
  run_day(2, 12, 0, 4);
  EXPECT_EQ(h.growing_flag(2), 1);
  EXPECT_EQ(h.rotation_index(2), 2);
  EXPECT_EQ(h.LAI(2), 0.25);
  EXPECT_EQ(h.bio_ms(2), 40);
  // A wet day after the start changes nothing.
  run_day(2, 13, 60, 1);
  EXPECT_EQ(h.rotation_index(2), 2);
  // Day 12: PET sum 12 mm, ratio 0 / 12.5.
  EXPECT_EQ(rows(),
            "00001 0002  2001     1    12 .40000E+00            CORN          PLANT"
            "      0.00      4.00      0.00      0.00     12.00     80.00\n");
}

}  // namespace
}  // namespace velk
