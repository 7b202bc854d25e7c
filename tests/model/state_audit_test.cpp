// Whole-state checks over every declared table: each is registered once under
// a unique name and every run-start copy has a live table of the same shape.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/allocation.h"
#include "model/model_state.h"

namespace velk {
namespace {

void set_dimensions(model_dimensions& d) {
  d.hru_dim = 3;
  d.subbasin_dim = 2;
  d.reach_dim = 4;
  d.reservoir_dim = 2;
  d.hydrograph_slot_dim = 7;
  d.landscape_unit_dim = 3;
  d.soil_layer_dim = 6;
  d.mgt_record_dim = 5;
  d.planting_dim = 3;
  d.pesticide_slot_dim = 2;
  d.weather_station_dim = 2;
  d.year_dim = 4;
  d.steps_per_day = 5;
  d.plant_db_dim = 2;
  d.tillage_db_dim = 2;
  d.pesticide_db_dim = 2;
  d.fertilizer_db_dim = 2;
  d.urban_db_dim = 2;
  d.septic_db_dim = 1;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 1;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 1;
  d.dated_record_dim = 1;
  set_fixed_counts(d);
}

TEST(StateAudit, EveryTableIsRegisteredOnceUnderAUniqueName) {
  ModelState s;
  std::set<const FieldBase*> tables;
  std::set<std::string> names;
  for (const FieldBase* f : s.all_fields()) {
    EXPECT_TRUE(tables.insert(f).second) << f->full_name() << " registered twice";
    EXPECT_TRUE(names.insert(f->full_name()).second) << f->full_name() << " declared twice";
    EXPECT_FALSE(f->name().empty()) << "a table of " << f->record() << " has no name";
    EXPECT_EQ(s.find_field(f->full_name()), f) << f->full_name();
  }
}

TEST(StateAudit, AllocationSizesEveryTableAndTheSizesAddUp) {
  ModelState s;
  set_dimensions(s.model_dimensions);
  s.allocate_tables();
  std::size_t bytes = 0;
  for (const FieldBase* f : s.all_fields()) bytes += f->byte_size();
  EXPECT_EQ(s.table_bytes(), bytes);
}

TEST(StateAudit, EveryRunStartCopyHasALiveTableOfTheSameShape) {
  ModelState s;
  set_dimensions(s.model_dimensions);
  s.allocate_tables();
  for (const FieldBase* f : s.all_fields()) {
    if (f->copy_of().empty()) continue;
    const FieldBase* live = s.find_field(f->copy_of());
    ASSERT_NE(live, nullptr) << f->full_name() << " copies no field " << f->copy_of();
    EXPECT_NE(live, f) << f->full_name() << " copies itself";
    EXPECT_TRUE(live->copy_of().empty()) << f->full_name() << " copies a copy";
    EXPECT_EQ(live->element_count(), f->element_count()) << f->full_name();
    EXPECT_EQ(live->byte_size(), f->byte_size()) << f->full_name();
  }
  // A copy of a different kind or shape would throw here.
  EXPECT_NO_THROW(s.save_run_start_copies());
  EXPECT_NO_THROW(s.restore_run_start_copies());
}

}  // namespace
}  // namespace velk
