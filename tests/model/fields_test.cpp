#include "model/fields.h"

#include <gtest/gtest.h>

#include "model/extents.h"

namespace velk {
namespace {

// A record declared like the state records, to exercise the mechanism alone.
struct demo_record {
  FieldList fields{"demo_record"};
  Real<1> level{fields, "level", {ext::hru_dim}, {.start = single(0.8f)}};
  Single<2> ring{fields, "ring", {ext::soil_layer_dim, ext::hru_dim}};
  Integer<1> flags{fields, "flags", {ext::fixed<13>}, {.start = 1}};
  Real<1> today{fields, "today", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Text<13, 1> names{fields, "names", {ext::hru_dim}};
  Integer<2> dry{fields, "dry", {ext::subbasin_dim, ext::steps_from_zero}, {.start = 100}};
  Table<double, 1>& level_alias = level;
};

model_dimensions small_dimensions() {
  model_dimensions d;
  d.hru_dim = 3;
  d.soil_layer_dim = 5;
  d.subbasin_dim = 2;
  d.steps_per_day = 24;
  return d;
}

TEST(Fields, RegisterInDeclarationOrderWithFullNames) {
  demo_record r;
  ASSERT_EQ(r.fields.fields().size(), 6u);
  EXPECT_EQ(r.fields.fields()[0]->full_name(), "demo_record.level");
  EXPECT_EQ(r.fields.fields()[5]->name(), "dry");
  EXPECT_EQ(r.level.full_name(), "demo_record.level");
}

TEST(Fields, AllocateFromDimensionsAndSetStartValues) {
  demo_record r;
  const model_dimensions d = small_dimensions();
  for (FieldBase* f : r.fields.fields()) {
    f->allocate(d);
    f->set_start_value();
  }
  EXPECT_EQ(r.level.extent(), 3);
  EXPECT_EQ(r.level(3), 0.800000011920929);
  EXPECT_EQ(r.ring.extent(0), 5);
  EXPECT_EQ(r.ring.extent(1), 3);
  EXPECT_EQ(r.flags.extent(), 13);
  EXPECT_EQ(r.flags(13), 1);
  EXPECT_TRUE(r.names(2).is_blank());
  // The step dimension runs from 0 to steps_per_day.
  EXPECT_EQ(r.dry.lower(1), 0);
  EXPECT_EQ(r.dry.upper(1), 24);
  EXPECT_EQ(r.dry(2, 0), 100);
  EXPECT_EQ(r.dry(2, 24), 100);
  // An alias is the same table.
  r.level_alias(1) = 4.0;
  EXPECT_EQ(r.level(1), 4.0);
}

TEST(Fields, ClearSetsBlankValueAndKeepsExtents) {
  demo_record r;
  const model_dimensions d = small_dimensions();
  r.today.allocate(d);
  r.today.fill(7.0);
  r.today.clear();
  EXPECT_EQ(r.today.extent(), 3);
  EXPECT_EQ(r.today(2), 0.0);
  EXPECT_EQ(r.today.lifecycle(), Lifecycle::daily);
}

}  // namespace
}  // namespace velk
