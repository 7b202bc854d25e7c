// Whole-state checks over every declared field: each is registered once under
// a unique name, every run-start copy has a live field of the same shape, and
// the scalars take their declared start values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/sizing/allocation.h"
#include "model/state/model_state.h"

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

// The watershed scalars take their start values from their declarations: the
// start-value pass sets each back to it, but the scalars set before the
// allocation (declared preset).
TEST(StateAudit, EveryScalarTakesItsDeclaredStartValue) {
  ModelState s;
  std::size_t scalars = 0;
  for (FieldBase* f : s.all_fields()) {
    if (!f->is_scalar()) continue;
    ++scalars;
    visit(*f, [&](auto& field) {
      using T = typename std::remove_cvref_t<decltype(field)>::value_type;
      if constexpr (requires { field(); }) {
        EXPECT_TRUE(field() == field.start_value()) << f->full_name() << " starts elsewhere";
        if constexpr (std::is_arithmetic_v<T>) {
          field() = static_cast<T>(field.start_value() + 7);
        } else {
          field().assign("left by a run");
        }
      }
    });
  }
  EXPECT_GE(scalars, 330u + 101u);
  s.set_start_values();
  const std::set<std::string> preset = {"run_control.time_step_hours",
                                        "run_control.program_banner"};
  for (const FieldBase* f : s.all_fields()) {
    if (!f->is_scalar()) continue;
    EXPECT_EQ(f->lifecycle() == Lifecycle::preset, preset.count(f->full_name()) == 1)
        << f->full_name();
    visit(*f, [&](const auto& field) {
      if constexpr (requires { field(); }) {
        EXPECT_EQ(field() == field.start_value(), f->lifecycle() != Lifecycle::preset)
            << f->full_name();
      }
    });
  }
}

// A field named by a run-start copy is restored from it and declares nothing
// else for the run start; every copy and source names a field.
TEST(StateAudit, RunStartDeclarationsAreConsistent) {
  ModelState s;
  for (const FieldBase* f : s.all_fields()) {
    if (!f->copy_of().empty()) {
      EXPECT_EQ(s.find_field(f->copy_of())->run_start(), RunStart::keep) << f->full_name();
    }
    for (std::string_view name : f->element_copy_of()) {
      const FieldBase* scalar = s.find_field(name);
      ASSERT_NE(scalar, nullptr) << name;
      EXPECT_TRUE(scalar->is_scalar()) << name;
      EXPECT_EQ(scalar->kind(), f->kind()) << name;
    }
    if (f->run_start() == RunStart::from_field) {
      const FieldBase* source = s.find_field(f->run_start_source());
      ASSERT_NE(source, nullptr) << f->full_name();
      EXPECT_EQ(source->kind(), f->kind()) << f->full_name();
      EXPECT_EQ(source->rank(), f->rank()) << f->full_name();
    }
  }
  EXPECT_EQ(s.run_control.saved_start_integers.element_copy_of().size(), 6u);
  EXPECT_EQ(s.run_control.saved_start_reals.element_copy_of().size(), 4u);
}

}  // namespace
}  // namespace velk
