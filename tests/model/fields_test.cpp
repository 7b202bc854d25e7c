#include "model/table/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/table/extents.h"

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

// A table made anew holds zeros without a write; its start value is written
// only when it is not zero bytes, or when the table has been given values
// since it was made (a second start, a copy, ones).
TEST(Fields, StartValuesOverTablesMadeAnewAndUsed) {
  demo_record r;
  model_dimensions d = small_dimensions();
  for (FieldBase* f : r.fields.fields()) f->allocate(d);
  for (FieldBase* f : r.fields.fields()) f->set_start_value();
  for (int l = 1; l <= 5; ++l) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(r.ring(l, j), 0.0f);
  }
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(r.today(j), 0.0);
  // Values written after the start: a second start sets them back.
  r.ring(2, 3) = 7.5f;
  r.today(1) = -1.0;
  r.ring.set_start_value();
  r.today.set_start_value();
  EXPECT_EQ(r.ring(2, 3), 0.0f);
  EXPECT_EQ(r.today(1), 0.0);
  // A table made again after use is zero again, larger or smaller.
  r.ring(5, 3) = 2.0f;
  d.hru_dim = 40;
  r.ring.allocate(d);
  for (float v : r.ring) EXPECT_EQ(v, 0.0f);
  d.hru_dim = 2;
  r.ring.allocate(d);
  for (float v : r.ring) EXPECT_EQ(v, 0.0f);
  // Ones after making, then the start value: zeros again.
  r.today.allocate(d);
  r.today.set_to_one();
  r.today.set_start_value();
  for (double v : r.today) EXPECT_EQ(v, 0.0);
  // A start of -0.0 is not zero bytes: it is written.
  Real<1> signed_zero{r.fields, "signed_zero", {ext::hru_dim}, {.start = -0.0}};
  signed_zero.allocate(d);
  signed_zero.set_start_value();
  EXPECT_TRUE(std::signbit(signed_zero(1)));
  EXPECT_TRUE(std::signbit(signed_zero(2)));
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

// Whether every element of a table holds exactly the bytes of value (so that
// -0.0 is not taken for 0).
template <class T>
bool holds_bytes_of(const Table<T, 1>& t, std::int64_t first, std::int64_t last, const T& value) {
  for (std::int64_t i = first; i <= last; ++i) {
    if (std::memcmp(&t(i), &value, sizeof(T)) != 0) return false;
  }
  return true;
}

// The daily reset of a five-element table whose day starts at daily_value,
// over elements that held dirty: the whole table, and a part of it that
// leaves its neighbours alone.
template <class T>
void check_daily_reset(const T& daily_value, const T& dirty) {
  FieldList list{"demo_daily"};
  Field<T, 1> f{
      list, "values", {ext::fixed<5>}, {.lifecycle = Lifecycle::daily, .daily_value = daily_value}};
  f.allocate(small_dimensions());
  f.fill(dirty);
  f.reset_daily();
  EXPECT_TRUE(holds_bytes_of<T>(f, 1, 5, daily_value));
  f.fill(dirty);
  f.reset_daily_part(1, 2);  // elements 2 and 3
  EXPECT_TRUE(holds_bytes_of<T>(f, 2, 3, daily_value));
  EXPECT_TRUE(holds_bytes_of<T>(f, 1, 1, dirty));
  EXPECT_TRUE(holds_bytes_of<T>(f, 4, 5, dirty));
  f.reset_daily_part(5, 0);
  EXPECT_TRUE(holds_bytes_of<T>(f, 4, 5, dirty));
}

// A byte fill of any length sets exactly its bytes, in one piece or in
// several pieces of 2 KiB and a last one of what remains.
TEST(Fields, AByteFillSetsExactlyItsBytesInPiecesOfAnyLength) {
  constexpr std::size_t guard = 16;
  for (const std::size_t bytes : {0u, 1u, 8u, 2047u, 2048u, 2049u, 4096u, 4097u, 6151u}) {
    for (const std::size_t offset : {0u, 3u}) {
      std::vector<unsigned char> buffer(guard + offset + bytes + guard, 0xAB);
      set_bytes(buffer.data() + guard + offset, 0x5C, bytes);
      for (std::size_t k = 0; k < buffer.size(); ++k) {
        const bool inside = k >= guard + offset && k < guard + offset + bytes;
        ASSERT_EQ(buffer[k], inside ? 0x5C : 0xAB)
            << "byte " << k << " of a fill of " << bytes << " at " << offset;
      }
    }
  }
}

// Values of one repeated byte are set by one byte fill, the others element by
// element; both must give the daily value's exact bytes.
TEST(Fields, TheDailyResetGivesEveryElementTheDailyValue) {
  for (const double v : {0.0, -0.0, 1.0, single(0.8f)}) {
    SCOPED_TRACE(v);
    check_daily_reset<double>(v, 7.5);
  }
  for (const float v : {0.0f, -0.0f, 1.0f}) {
    SCOPED_TRACE(v);
    check_daily_reset<float>(v, 7.5f);
  }
  for (const std::int32_t v : {0, -1, 1, 0x01010101}) {
    SCOPED_TRACE(v);
    check_daily_reset<std::int32_t>(v, 9);
  }
  check_daily_reset<FixedText<4>>(FixedText<4>{}, FixedText<4>{"dirt"});
  check_daily_reset<FixedText<4>>(FixedText<4>{"ab"}, FixedText<4>{"dirt"});
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Scalars declared beside tables, as the watershed records declare them.
struct demo_watershed {
  FieldList fields{"demo_watershed"};
  VELK_SCALAR(double, threshold, .start = -1.0);
  VELK_SCALAR(std::int32_t, count, .run_start = RunStart::clear);
  VELK_SCALAR(FixedText<13>, file_name);
  VELK_SCALAR(double, step_hours, .lifecycle = Lifecycle::preset);
  Real<3> grid{fields, "grid", {ext::fixed<2>, ext::fixed<3>, ext::fixed<4>}};
  Single<1> weights{fields, "weights", {ext::fixed<2>}};
  Text<4, 2> codes{fields, "codes", {ext::fixed<2>, ext::fixed<2>}};
};

// What visit hands over: kind, rank and text width of the element type.
struct Seen {
  std::string type;
  int rank = -1;
};

template <class F>
Seen seen_by_visit(F& field) {
  Seen seen;
  visit(field, [&](auto& f) {
    using Typed = std::remove_cvref_t<decltype(f)>;
    using T = typename Typed::value_type;
    if constexpr (std::is_same_v<T, double>) seen.type = "double";
    if constexpr (std::is_same_v<T, float>) seen.type = "float";
    if constexpr (std::is_same_v<T, std::int32_t>) seen.type = "int32";
    if constexpr (std::is_same_v<T, FixedText<13>>) seen.type = "text13";
    if constexpr (std::is_same_v<T, FixedText<4>>) seen.type = "text4";
    if constexpr (requires { f.extents(); }) {
      seen.rank = static_cast<int>(std::tuple_size_v<typename Typed::Extents>);
    } else {
      seen.rank = 0;
    }
  });
  return seen;
}

TEST(Fields, VisitHandsOverTheFieldAsItsOwnType) {
  demo_record r;
  demo_watershed w;
  struct Case {
    FieldBase* field;
    const char* type;
    int rank;
  };
  const Case cases[] = {{&r.level, "double", 1},
                        {&r.ring, "float", 2},
                        {&r.flags, "int32", 1},
                        {&r.names, "text13", 1},
                        {&r.dry, "int32", 2},
                        {&w.threshold_declared, "double", 0},
                        {&w.count_declared, "int32", 0},
                        {&w.file_name_declared, "text13", 0},
                        {&w.grid, "double", 3},
                        {&w.weights, "float", 1},
                        {&w.codes, "text4", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->full_name());
    const Seen seen = seen_by_visit(*c.field);
    EXPECT_EQ(seen.type, c.type);
    EXPECT_EQ(seen.rank, c.rank);
    EXPECT_EQ(c.field->rank(), c.rank);
    const FieldBase& as_const = *c.field;
    EXPECT_EQ(seen_by_visit(as_const).type, c.type);
    // Only numbers are visited as numbers.
    EXPECT_EQ(visit_numeric(*c.field, [](auto&) {}), c.field->kind() != ElementKind::text);
  }
  // A declared field visited as itself.
  EXPECT_EQ(seen_by_visit(w.grid).rank, 3);
  EXPECT_EQ(seen_by_visit(w.count_declared).type, "int32");
}

TEST(Fields, AScalarIsAPlainMemberWithItsDeclaration) {
  demo_watershed w;
  ASSERT_EQ(w.fields.fields().size(), 7u);
  EXPECT_EQ(w.fields.fields()[0]->full_name(), "demo_watershed.threshold");
  EXPECT_EQ(w.threshold, -1.0);  // the start value, from the declaration alone
  EXPECT_TRUE(w.file_name.is_blank());
  w.count += 4;
  w.file_name.assign("pcp1.pcp");
  EXPECT_EQ(w.count_declared(), 4);
  EXPECT_EQ(w.count_declared.element_count(), 1u);
  EXPECT_EQ(w.count_declared.byte_size(), 0u);  // held in the record, not in a table
  w.threshold = 3;
  w.threshold_declared.set_start_value();
  EXPECT_EQ(w.threshold, -1.0);
  w.count_declared.set_to_one();
  EXPECT_EQ(w.count, 1);
  w.file_name_declared.clear();
  EXPECT_TRUE(w.file_name.is_blank());
  EXPECT_EQ(w.count_declared.run_start(), RunStart::clear);
  EXPECT_EQ(w.step_hours_declared.lifecycle(), Lifecycle::preset);

  // Copies between scalars of one kind, and into an element of a table.
  demo_watershed other;
  other.threshold = 9;
  w.threshold_declared.copy_from(other.threshold_declared);
  EXPECT_EQ(w.threshold, 9);
  EXPECT_THROW(w.threshold_declared.copy_from(other.count_declared), TableError);
  model_dimensions d;
  for (FieldBase* f : w.fields.fields()) f->allocate(d);
  Real<1> saved{w.fields, "saved", {ext::fixed<3>}};
  saved.allocate(d);
  w.threshold_declared.copy_to_element(saved, 2);
  EXPECT_EQ(saved(2), 9);
  saved(2) = 5;
  w.threshold_declared.copy_from_element(saved, 2);
  EXPECT_EQ(w.threshold, 5);
  EXPECT_THROW(w.count_declared.copy_to_element(saved, 1), TableError);
}

TEST(Fields, ARunStartDeclarationMustBeComplete) {
  FieldList list{"demo"};
  EXPECT_THROW((Real<1>{list, "a", {ext::hru_dim}, {.run_start = RunStart::from_field}}),
               TableError);
  EXPECT_THROW((Real<1>{list, "b", {ext::hru_dim}, {.run_start_source = "demo.c"}}), TableError);
  EXPECT_THROW((Text<4, 1>{list, "d", {ext::hru_dim}, {.run_start = RunStart::one}}), TableError);
  EXPECT_TRUE(list.fields().empty());
}

}  // namespace
}  // namespace velk
