// Named value positions of the operation slots and the defaults they apply.
#include "model/state/hru_operation_slots.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "model/state/model_state.h"

namespace velk {
namespace {

// Checks that the typed operation classes read and write the shared hru_operation tables as
// intended. The fixture builds a fresh state for two HRUs with three slots each. A test writes raw
// numbers into one slot with put, builds the operation class over the same slot and HRU, and
// compares what its accessors return. These objects work on the tables rather than on a copy of
// the slot, so a test may change a table element between two calls, and an accessor may write
// back.
class OperationSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<ModelState>();
    // The table extents come from these dimensions, so they are set before allocate_tables; start
    // values can be written only once the tables exist. Valid indices are then slots 1 to 3 and
    // HRUs 1 to 2.
    s->model_dimensions.hru_dim = 2;
    s->model_dimensions.mgt_record_dim = 3;
    s->allocate_tables();
    s->set_start_values();
  }
  // Writes a record into slot k of HRU j.
  void put(int k, int j, OperationCode code, std::array<int, 3> ints, double int_4,
           std::array<double, 6> reals) {
    // Every value field of the slot is overwritten, so a test can use slot 1 again for another
    // operation without leftovers from the previous one.
    hru_operation& o = s->hru_operation;
    o.op_code(k, j) = code_value(code);
    o.int_1(k, j) = ints[0];
    o.int_2(k, j) = ints[1];
    o.int_3(k, j) = ints[2];
    o.int_4(k, j) = int_4;
    o.real_1(k, j) = reals[0];
    o.real_2(k, j) = reals[1];
    o.real_3(k, j) = reals[2];
    o.real_4(k, j) = reals[3];
    o.real_5(k, j) = reals[4];
    o.real_6(k, j) = reals[5];
  }
  // Operation objects refer to tables inside this state, so none may outlive it. GoogleTest makes
  // a new fixture for each test, so changed slots do not carry over.
  std::unique_ptr<ModelState> s;
};

TEST_F(OperationSlots, PlantingReadsItsPositionsAndRaisesLowHeatUnits) {
  put(2, 2, OperationCode::plant, {52, 0, 0}, 0, {650, 1.5, 800, 0.45, 12, 77});
  PlantOperation op(s->hru_operation, 2, 2);
  EXPECT_EQ(op.code(), OperationCode::plant);
  EXPECT_EQ(op.land_cover(), 52);
  EXPECT_EQ(op.tree_age(), 0);
  EXPECT_EQ(op.initial_lai(), 1.5);
  EXPECT_EQ(op.initial_biomass_kg_ha(), 800);
  EXPECT_EQ(op.harvest_index_override(), 0.45);
  // The slot holds 12 and the accessor multiplies by 1000, while the initial biomass of 800 above
  // is returned unscaled.
  EXPECT_EQ(op.max_biomass_kg_ha(), 12000);
  EXPECT_EQ(op.new_cn2(), 77);
  // 650 heat units run as 1700, and the slot keeps 1700 for later years.
  EXPECT_EQ(op.take_heat_units_to_maturity(), 1700);
  EXPECT_EQ(s->hru_operation.real_1(2, 2), 1700);
  put(1, 1, OperationCode::plant, {1, 0, 5}, 0, {1200, 0, 0, 0, 0, 0});
  // 1200 stays although it is less than 1700: 1700 replaces values that are too low, it is not a
  // minimum for all of them.
  EXPECT_EQ(PlantOperation(s->hru_operation, 1, 1).take_heat_units_to_maturity(), 1200);
}

TEST_F(OperationSlots, RainTriggerPositions) {
  put(1, 1, OperationCode::plant_on_rain_trigger, {7, 30, 2}, 0, {1500, 0, 0, 0.6, 0, 0});
  RainTriggeredPlantOperation plant(s->hru_operation, 1, 1);
  EXPECT_EQ(plant.land_cover(), 7);
  EXPECT_EQ(plant.max_wait_days(), 30);
  EXPECT_EQ(plant.reset_mode(), 2);
  // The slot holds the double 0.6, but the ratio comes back rounded to single precision. Comparing
  // with 0.6 instead of 0.6f would fail.
  EXPECT_EQ(plant.trigger_ratio(), 0.6f);
  put(2, 1, OperationCode::phenology_reset, {0, 10, 1}, 0, {0, 0, 0, 0.4, 0, 0});
  PhenologyResetOperation reset(s->hru_operation, 2, 1);
  EXPECT_EQ(reset.max_wait_days(), 10);
  EXPECT_EQ(reset.reset_mode(), 1);
  EXPECT_EQ(reset.trigger_ratio(), 0.4f);
}

TEST_F(OperationSlots, IrrigationSourcesFallBackToHruDefaultsThenSubbasin) {
  struct Case {
    int code_given;
    double number_given;
    int default_code, default_number, subbasin;
    int want_code, want_number;
  };
  constexpr int shallow = code_value(IrrigationSource::shallow_aquifer);
  constexpr int outside = code_value(IrrigationSource::outside_watershed);
  // The number is truncated before it is tested for zero: 7.9 gives 7, but 0.5 becomes 0 and
  // counts as not given. In the last row the HRU default is 0 as well, so subbasin 4 is used.
  const Case cases[] = {
      {shallow, 7.9, outside, 2, 4, shallow, 7},  // given values; the number is truncated
      {0, 0, outside, 2, 4, outside, 2},          // HRU defaults
      {0, 0.5, outside, 0, 4, outside, 4},        // no default object: the subbasin
  };
  // Both kinds of irrigation take the source code from int_2 and the source number from int_4, and
  // must resolve them alike.
  for (const Case& c : cases) {
    put(1, 2, OperationCode::irrigate, {0, c.code_given, 0}, c.number_given, {25, 0, 0, 0.1, 0, 0});
    IrrigateOperation irr(s->hru_operation, 1, 2);
    EXPECT_EQ(irr.source_code(c.default_code), c.want_code);
    EXPECT_EQ(irr.source_number(c.default_number, c.subbasin), c.want_number);
    put(1, 2, OperationCode::auto_irrigation, {0, c.code_given, 0}, c.number_given,
        {0.8, 0, 0, 0, 0, 0});
    AutoIrrigationOperation aut(s->hru_operation, 1, 2);
    EXPECT_EQ(aut.source_code(c.default_code), c.want_code);
    EXPECT_EQ(aut.source_number(c.default_number, c.subbasin), c.want_number);
  }
}

TEST_F(OperationSlots, DefaultsOfTheCopiedValues) {
  const double tiny = single(0.000001f);
  // Scheduled irrigation efficiency: below 1e-6 (single) it is 1.
  put(1, 1, OperationCode::irrigate, {0, 3, 0}, 1, {25, 0, 0, 0.1, 0, 0});
  EXPECT_EQ(IrrigateOperation(s->hru_operation, 1, 1).efficiency(), 1);
  EXPECT_EQ(IrrigateOperation(s->hru_operation, 1, 1).runoff_fraction(), 0.1);
  // A value exactly at the threshold is kept, since only smaller ones become 1.
  s->hru_operation.real_3(1, 1) = tiny;
  EXPECT_EQ(IrrigateOperation(s->hru_operation, 1, 1).efficiency(), tiny);

  // Automatic irrigation.
  put(1, 1, OperationCode::auto_irrigation, {0, 3, 0}, 1, {0.8, 0, 0, 0.05, 0, 0});
  AutoIrrigationOperation aut(s->hru_operation, 1, 1);
  EXPECT_EQ(aut.trigger(), 1);
  EXPECT_EQ(aut.interval_days(), 1);
  EXPECT_EQ(aut.efficiency(), 1);  // exactly 0
  EXPECT_EQ(aut.max_depth_mm(), single(25.4f));
  // The object made above is used again and must see the new table value, so it cannot have cached
  // the efficiency when it was built.
  s->hru_operation.real_2(1, 1) = 1.3;
  EXPECT_EQ(aut.efficiency(), 1);  // above 1
  s->hru_operation.real_2(1, 1) = -0.5;
  EXPECT_EQ(aut.efficiency(), -0.5);  // a negative value stays
  s->hru_operation.int_1(1, 1) = 2;
  s->hru_operation.int_3(1, 1) = 3;
  EXPECT_EQ(aut.trigger(), 2);
  EXPECT_EQ(aut.interval_days(), 3);

  // Automatic fertilization.
  put(1, 1, OperationCode::auto_fertilization, {4, 1, 0}, 0, {0.9, 0, 0, 0, 0, 0});
  AutoFertilizationOperation fert(s->hru_operation, 1, 1);
  EXPECT_EQ(fert.fertilizer_id(), 4);
  EXPECT_EQ(fert.method(), 1);
  EXPECT_EQ(fert.n_stress_trigger(), 0.9);
  EXPECT_EQ(fert.max_application_kg_ha(), 250);
  EXPECT_EQ(fert.max_annual_kg_ha(), 350);
  EXPECT_EQ(fert.n_target_ratio(), single(1.3f));
  EXPECT_EQ(fert.layer1_fraction(), single(0.8f));
  // Here the comparison includes the threshold, unlike the scheduled irrigation efficiency, which
  // keeps this same value.
  s->hru_operation.real_5(1, 1) = tiny;  // at the threshold: still the default
  EXPECT_EQ(fert.layer1_fraction(), single(0.8f));

  // Fertilizer, harvest only, grazing.
  put(1, 1, OperationCode::fertilize, {9, 0, 0}, 0, {120, 0, 0, 0, 0, 0});
  EXPECT_EQ(FertilizeOperation(s->hru_operation, 1, 1).surface_fraction(), single(0.2f));
  put(1, 1, OperationCode::harvest_only, {0, 0, 0}, 0, {0, 0.4, 0.3, 0, 0, 0});
  HarvestOnlyOperation harvest(s->hru_operation, 1, 1);
  EXPECT_EQ(harvest.harvest_efficiency(), 1);
  EXPECT_EQ(harvest.biomass_harvest_fraction(), 0.4);
  EXPECT_EQ(harvest.residue_removal_fraction(), 0.3);
  put(1, 1, OperationCode::graze, {10, 3, 0}, 0, {40, 15, 0, 0, 0, 0});
  GrazeOperation graze(s->hru_operation, 1, 1);
  EXPECT_EQ(graze.days(), 10);
  EXPECT_EQ(graze.manure_id(), 3);
  // The accessor does not return the stored 40 but 0.95 (single) of it, about 38.
  EXPECT_EQ(graze.manure_kg_ha(), 40 * single(0.95f));
}

// The same integers 30, 6, 2 go into both slots. Fertilizer reads them as duration, id, frequency;
// pesticide as id, duration, frequency. Swapping the first two positions would therefore show up
// in either class.
TEST_F(OperationSlots, ContinuousApplicationsDifferInFieldOrder) {
  put(1, 1, OperationCode::continuous_fertilizer, {30, 6, 2}, 0, {5, 0, 0, 0, 0, 0});
  ContinuousFertilizerOperation fert(s->hru_operation, 1, 1);
  EXPECT_EQ(fert.duration_days(), 30);
  EXPECT_EQ(fert.fertilizer_id(), 6);
  EXPECT_EQ(fert.frequency_days(), 2);
  put(1, 1, OperationCode::continuous_pesticide, {30, 6, 2}, 0, {5, 0, 0, 0, 0, 0});
  ContinuousPesticideOperation pest(s->hru_operation, 1, 1);
  EXPECT_EQ(pest.pesticide_id(), 30);
  EXPECT_EQ(pest.duration_days(), 6);
  EXPECT_EQ(pest.frequency_days(), 2);
}

TEST_F(OperationSlots, CodesOutsideTheTableAndOutsideTheList) {
  s->hru_operation.op_code(3, 1) = code_value(OperationCode::end_of_year);
  s->hru_operation.op_code(2, 1) = 42;
  EXPECT_EQ(operation_code_at(s->hru_operation, 3, 1), OperationCode::end_of_year);
  EXPECT_EQ(operation_code_at(s->hru_operation, 2, 1), OperationCode::none);
  // The year-end step can move the pointer one past the last slot.
  EXPECT_EQ(operation_code_at(s->hru_operation, 4, 1), OperationCode::none);
  EXPECT_EQ(OperationSlot(s->hru_operation, 2, 1).code(), OperationCode::none);
  // A slot beyond the table is an error that names the table, in every build.
  try {
    OperationSlot bad(s->hru_operation, 4, 1);
    FAIL() << "no error";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("hru_operation.op_code"), std::string::npos);
  }
  // The HRU index is checked too: slot 1 exists, but HRU 3 is beyond the two allocated.
  EXPECT_THROW(OperationSlot(s->hru_operation, 1, 3), TableError);

  // Stored values and the codes they stand for, at the ends of the list.
  const std::pair<std::int32_t, OperationCode> stored_codes[] = {
      {-1, OperationCode::none},
      {0, OperationCode::none},
      {1, OperationCode::plant},
      {17, OperationCode::end_of_year},
      {19, OperationCode::phenology_reset},
      {20, OperationCode::none}};
  for (const auto& [value, code] : stored_codes) {
    EXPECT_EQ(to_operation_code(value), code) << value;
    // Several stored values (-1, 0 and 20 here) map to none, so only real operations can be
    // converted back to the number they came from.
    if (code != OperationCode::none) {
      EXPECT_EQ(code_value(code), value);
    }
  }
}

}  // namespace
}  // namespace velk
