// Declaration of the state fields: each field of a record type, a table or a
// scalar, is declared once, with its name, extents, start value, lifecycle and
// run-start behaviour, and registers itself in its record's field list.
// Allocation, start values, the daily reset, the clearing of the HRU-day
// record and the run-start save and restore are all driven from these lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/table/model_dimensions.h"
#include "model/table/table.h"

namespace velk {

// One extent of a table: a rule that computes its element count from the
// model dimensions at allocation time, and the index of its first element.
struct Extent {
  std::int64_t (*count)(const model_dimensions&) = nullptr;
  std::int64_t lower = 1;
};

// When a field is given its start value and what happens to it later.
enum class Lifecycle : std::uint8_t {
  run,      // keeps its value from day to day
  daily,    // set to its start-of-day value by reset_daily_variables each day
  hru_day,  // cleared before each HRU-day (clear_hru_day)
  // Set before the allocation (by the sizing pass or at program start); the
  // start values leave it as it is.
  preset,
};

// What a field holds when a run of a repeated-run set starts after another.
// A field that a run-start copy names (copy_of, element_copy_of) is restored
// from that copy and declares `keep`.
enum class RunStart : std::uint8_t {
  keep,         // what the last run left, or its run-start copy
  carry,        // what the last run left, never restored: the run counters
  clear,        // 0 (blank for text)
  one,          // 1
  start_value,  // its declared start value
  from_field,   // the value of the field named by run_start_source (same kind and shape)
};

// Element kind of a field.
enum class ElementKind : std::uint8_t { real, single, integer, text };

template <class T>
struct element_kind_of;
template <>
struct element_kind_of<double> {
  static constexpr ElementKind kind = ElementKind::real;
};
template <>
struct element_kind_of<float> {
  static constexpr ElementKind kind = ElementKind::single;
};
template <>
struct element_kind_of<std::int32_t> {
  static constexpr ElementKind kind = ElementKind::integer;
};
template <std::size_t N>
struct element_kind_of<FixedText<N>> {
  static constexpr ElementKind kind = ElementKind::text;
};

// Widths of the text fields; visit dispatches over these. A text field of
// another width does not compile until its width is added here.
inline constexpr std::array<std::size_t, 10> text_field_widths{1, 4, 5, 8, 10, 13, 16, 17, 80, 240};

template <class T>
constexpr std::size_t text_width_of() {
  if constexpr (element_kind_of<T>::kind == ElementKind::text) {
    return T::size();
  } else {
    return 0;
  }
}

template <class T>
constexpr bool visitable_kind() {
  if constexpr (element_kind_of<T>::kind == ElementKind::text) {
    return std::find(text_field_widths.begin(), text_field_widths.end(), T::size()) !=
           text_field_widths.end();
  } else {
    return true;
  }
}

class FieldBase;

// The fields of one record type (or of one section of it), in declaration order.
class FieldList {
 public:
  explicit FieldList(std::string_view record) : record_(record) {}
  FieldList(const FieldList&) = delete;
  FieldList& operator=(const FieldList&) = delete;

  std::string_view record() const { return record_; }
  const std::vector<FieldBase*>& fields() const { return fields_; }
  void add(FieldBase* field) { fields_.push_back(field); }

 private:
  std::string_view record_;
  std::vector<FieldBase*> fields_;
};

// What every declaration says besides its name, kind, shape and start value.
struct FieldFacts {
  ElementKind kind = ElementKind::real;
  int rank = 0;  // 0 for a scalar
  std::size_t text_width = 0;
  Lifecycle lifecycle = Lifecycle::run;
  RunStart run_start = RunStart::keep;
  std::string_view copy_of = {};
  std::string_view run_start_source = {};
  std::span<const std::string_view> element_copy_of = {};
};

class FieldBase {
 public:
  FieldBase(FieldList& list, std::string_view name, const FieldFacts& facts)
      : record_(list.record()), name_(name), facts_(facts) {
    if (facts.run_start == RunStart::one && facts.kind == ElementKind::text) {
      throw TableError("a text field cannot be set to 1: " + full_name());
    }
    if ((facts.run_start == RunStart::from_field) == facts.run_start_source.empty()) {
      throw TableError("run-start source given without from_field, or missing: " + full_name());
    }
    list.add(this);
  }
  FieldBase(const FieldBase&) = delete;
  FieldBase& operator=(const FieldBase&) = delete;
  virtual ~FieldBase() = default;

  std::string_view record() const { return record_; }
  std::string_view name() const { return name_; }
  // "record.field", as the field is named in messages.
  std::string full_name() const { return std::string(record_) + "." + std::string(name_); }
  ElementKind kind() const { return facts_.kind; }
  // Number of dimensions; 0 for a scalar.
  int rank() const { return facts_.rank; }
  bool is_scalar() const { return facts_.rank == 0; }
  // Characters of a text field, 0 for numbers.
  std::size_t text_width() const { return facts_.text_width; }
  Lifecycle lifecycle() const { return facts_.lifecycle; }
  RunStart run_start() const { return facts_.run_start; }
  // Name ("record.field") of the field this one is the run-start copy of, or empty.
  std::string_view copy_of() const { return facts_.copy_of; }
  // Name of the field a `from_field` field takes its run-start value from.
  std::string_view run_start_source() const { return facts_.run_start_source; }
  // Names of the scalars whose run-start copies are elements 1, 2, ... of
  // this one-dimensional table.
  std::span<const std::string_view> element_copy_of() const { return facts_.element_copy_of; }

  // Creates the table from the dimensions, filled with its blank value.
  virtual void allocate(const model_dimensions& dims) = 0;
  // Sets every element to the declared start value.
  virtual void set_start_value() = 0;
  // Sets every element to 0 (blank for text).
  virtual void clear() = 0;
  // Sets every element to 1 (numbers only).
  virtual void set_to_one() = 0;
  // Sets every element to the value of the start of a day (daily fields).
  virtual void reset_daily() = 0;
  // The same for count elements from first, in storage order (a scalar is
  // element 0).
  virtual void reset_daily_part(std::size_t first, std::size_t count) = 0;
  // Copies every element of a field of the same kind and shape.
  virtual void copy_from(const FieldBase& other) = 0;
  // A table becomes a view of the same field of another state; a scalar
  // keeps its own value.
  virtual void share_storage_of(FieldBase& other) = 0;
  // A table that views another's elements takes a copy of them as its own.
  virtual void own_elements() = 0;
  // The first element of a table (nullptr for a scalar or an empty table).
  virtual const void* element_data() const = 0;
  virtual std::size_t element_count() const = 0;
  // Bytes of the allocated table; 0 for a scalar, which lives in its record.
  virtual std::size_t byte_size() const = 0;
  // Bytes the table would take if created from dims (the largest 64-bit count
  // when that overflows); nothing is allocated.
  virtual std::uint64_t planned_byte_size(const model_dimensions& dims) const = 0;
  // The rule that sizes dimension d (nullptr for a scalar).
  virtual const Extent* extent_rule(int /*d*/) const { return nullptr; }

 private:
  std::string_view record_;
  std::string_view name_;
  FieldFacts facts_;
};

// Optional items of a table declaration.
template <class T>
struct FieldOptions {
  T start{};  // the blank value of the kind (written this way: g++ 12 fails on the call here)
  // Start values element by element, in storage order, for a table whose
  // elements start differently (the month tables); elements past the list
  // take `start`.
  std::span<const T> start_list = {};
  Lifecycle lifecycle = Lifecycle::run;
  // Value a daily field takes at the start of each day (blank unless given).
  T daily_value{};
  // "record.field" of the live field that this field saves at run start.
  std::string_view copy_of = {};
  RunStart run_start = RunStart::keep;
  // "record.field" a `from_field` table takes its run-start value from.
  std::string_view run_start_source = {};
  // The scalars ("record.field") that elements 1, 2, ... of this table save
  // at run start.
  std::span<const std::string_view> element_copy_of = {};
};

// memset in pieces of at most 2 KiB. A memset of more switches to a string
// store (rep stosb), which instruction counts, the measure the benchmarks
// compare, count once per byte; pieces of this size take vector stores,
// which are about as quick. The compiler is not told the size of a piece:
// it would lay out a memset of a known size as a string store of its own.
[[gnu::noinline]] inline void set_bytes_in_pieces(unsigned char* at, int byte, std::size_t bytes,
                                                  std::size_t piece) {
  for (; bytes > piece; bytes -= piece, at += piece) {
    std::size_t size = piece;
#ifdef __GNUC__
    asm("" : "+r"(size));
#endif
    std::memset(at, byte, size);
  }
  std::memset(at, byte, bytes);
}
inline void set_bytes(void* first, int byte, std::size_t bytes) {
  constexpr std::size_t piece = 2048;
  auto* at = static_cast<unsigned char*>(first);
  if (bytes > piece) {
    set_bytes_in_pieces(at, byte, bytes, piece);
  } else {
    std::memset(at, byte, bytes);
  }
}

template <class T>
void throw_kind_mismatch(const FieldBase& from, const FieldBase& to) {
  throw TableError("run-start copy of a different kind: " + from.full_name() + " to " +
                   to.full_name());
}

// A declared state table.
template <class T, int Rank>
class Field : public Table<T, Rank>, public FieldBase {
  static_assert(visitable_kind<T>(), "add the width of this text field to text_field_widths");

 public:
  Field(FieldList& list, std::string_view name, std::array<Extent, Rank> extents,
        FieldOptions<T> options = {})
      : Table<T, Rank>(),
        FieldBase(list, name,
                  {.kind = element_kind_of<T>::kind,
                   .rank = Rank,
                   .text_width = text_width_of<T>(),
                   .lifecycle = options.lifecycle,
                   .run_start = options.run_start,
                   .copy_of = options.copy_of,
                   .run_start_source = options.run_start_source,
                   .element_copy_of = options.element_copy_of}),
        rules_(extents),
        start_(options.start),
        start_list_(options.start_list),
        daily_value_(options.daily_value),
        daily_byte_(repeated_byte(daily_value_)) {
    full_name_ = full_name();
    Table<T, Rank>::set_name(full_name_);
  }

  using Table<T, Rank>::operator();
  using Table<T, Rank>::fill;

  void allocate(const model_dimensions& dims) override {
    typename Table<T, Rank>::Extents counts{}, lower{};
    for (int d = 0; d < Rank; ++d) {
      counts[d] = rules_[d].count(dims);
      lower[d] = rules_[d].lower;
    }
    Table<T, Rank>::allocate(counts, lower);
    fresh_ = std::is_arithmetic_v<T>;
  }
  void set_start_value() override {
    // A number table just made holds zero bytes: a start value of zero bytes
    // is there without a write, which would map every page of the table.
    if (!(fresh_ && repeated_byte(start_) == 0)) Table<T, Rank>::fill(start_);
    fresh_ = false;
    const std::size_t n = std::min(start_list_.size(), Table<T, Rank>::size());
    std::copy_n(start_list_.begin(), n, Table<T, Rank>::data());
  }
  void clear() override { Table<T, Rank>::fill(blank_value<T>()); }
  void set_to_one() override {
    if constexpr (std::is_arithmetic_v<T>) Table<T, Rank>::fill(T{1});
    fresh_ = false;
  }
  void reset_daily() override { reset_elements(Table<T, Rank>::data(), Table<T, Rank>::size()); }
  void reset_daily_part(std::size_t first, std::size_t count) override {
    reset_elements(Table<T, Rank>::data() + first, count);
  }
  void copy_from(const FieldBase& other) override {
    const auto* same = dynamic_cast<const Table<T, Rank>*>(&other);
    if (same == nullptr) throw_kind_mismatch<T>(other, *this);
    Table<T, Rank>::copy_from(*same);
    fresh_ = false;
  }
  void share_storage_of(FieldBase& other) override {
    auto* same = dynamic_cast<Table<T, Rank>*>(&other);
    if (same == nullptr) throw_kind_mismatch<T>(other, *this);
    Table<T, Rank>::share_storage_of(*same);
    Table<T, Rank>::set_name(full_name_);
    fresh_ = false;
  }
  void own_elements() override { Table<T, Rank>::own_elements(); }
  const void* element_data() const override { return Table<T, Rank>::data(); }
  std::size_t element_count() const override { return Table<T, Rank>::size(); }
  std::size_t byte_size() const override { return Table<T, Rank>::size() * sizeof(T); }
  std::uint64_t planned_byte_size(const model_dimensions& dims) const override {
    std::array<std::uint64_t, Rank> counts{};
    for (int d = 0; d < Rank; ++d) {
      counts[d] = static_cast<std::uint64_t>(std::max<std::int64_t>(rules_[d].count(dims), 0));
      if (counts[d] == 0) return 0;
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t bytes = sizeof(T);
    for (const std::uint64_t e : counts) {
      if (bytes > max / e) return max;
      bytes *= e;
    }
    return bytes;
  }
  const T& start_value() const { return start_; }
  const Extent* extent_rule(int d) const override { return &rules_[d]; }

 private:
  // The byte that every byte of value's storage holds, or -1 when they differ
  // (0 for a numeric 0, a blank for blank text; -0.0 has a sign byte).
  static int repeated_byte(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::array<unsigned char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    for (const unsigned char b : bytes) {
      if (b != bytes[0]) return -1;
    }
    return bytes[0];
  }
  // Sets count elements from first to the daily value: one memset when the
  // value is a single byte repeated (all but the few daily fields that start
  // the day at 1).
  void reset_elements(T* first, std::size_t count) {
    if (count == 0) return;
    if (daily_byte_ >= 0) {
      set_bytes(first, daily_byte_, count * sizeof(T));
    } else {
      std::fill_n(first, count, daily_value_);
    }
  }

  std::array<Extent, Rank> rules_;
  T start_;
  std::span<const T> start_list_;
  T daily_value_;
  int daily_byte_;  // repeated_byte(daily_value_)
  // Made by allocate and given no value since: the caller writes nothing to
  // a table between making it and giving it its start value.
  bool fresh_ = false;
  std::string full_name_;
};

// Optional items of a scalar declaration.
template <class T>
struct ScalarOptions {
  T start{};
  Lifecycle lifecycle = Lifecycle::run;
  RunStart run_start = RunStart::keep;
  // "record.field" of the live scalar that this scalar saves at run start.
  std::string_view copy_of = {};
};

// The declaration of a watershed-wide scalar: the value itself is a plain
// member of the record (VELK_SCALAR), this object registers it and gives it the
// interface of a one-element table, so that visits treat both alike.
template <class T>
class Scalar final : public FieldBase {
  static_assert(visitable_kind<T>(), "add the width of this text field to text_field_widths");

 public:
  using value_type = T;

  Scalar(FieldList& list, std::string_view name, T& value, const ScalarOptions<T>& options)
      : FieldBase(list, name,
                  {.kind = element_kind_of<T>::kind,
                   .rank = 0,
                   .text_width = text_width_of<T>(),
                   .lifecycle = options.lifecycle,
                   .run_start = options.run_start,
                   .copy_of = options.copy_of}),
        value_(value),
        start_(options.start) {}

  T& operator()() { return value_; }
  const T& operator()() const { return value_; }
  void fill(const T& v) { value_ = v; }
  std::size_t size() const { return 1; }
  T* data() { return &value_; }
  const T* data() const { return &value_; }
  T* begin() { return &value_; }
  T* end() { return &value_ + 1; }
  const T* begin() const { return &value_; }
  const T* end() const { return &value_ + 1; }
  const T& start_value() const { return start_; }

  void allocate(const model_dimensions&) override {}
  void set_start_value() override { value_ = start_; }
  void clear() override { value_ = blank_value<T>(); }
  void set_to_one() override {
    if constexpr (std::is_arithmetic_v<T>) value_ = T{1};
  }
  void reset_daily() override { value_ = blank_value<T>(); }
  void reset_daily_part(std::size_t first, std::size_t count) override {
    if (first == 0 && count > 0) value_ = blank_value<T>();
  }
  void copy_from(const FieldBase& other) override {
    const auto* same = dynamic_cast<const Scalar<T>*>(&other);
    if (same == nullptr) throw_kind_mismatch<T>(other, *this);
    value_ = same->value_;
  }
  void share_storage_of(FieldBase&) override {}
  void own_elements() override {}
  const void* element_data() const override { return nullptr; }
  // Saves the value into element k of a one-dimensional table of its kind, or
  // takes it back from there.
  void copy_to_element(FieldBase& table, std::int64_t k) const { as_table(table).at(k) = value_; }
  void copy_from_element(const FieldBase& table, std::int64_t k) {
    value_ = as_table(const_cast<FieldBase&>(table)).at(k);
  }
  std::size_t element_count() const override { return 1; }
  std::size_t byte_size() const override { return 0; }
  std::uint64_t planned_byte_size(const model_dimensions&) const override { return 0; }

 private:
  Table<T, 1>& as_table(FieldBase& table) const {
    auto* t = dynamic_cast<Table<T, 1>*>(&table);
    if (t == nullptr) throw_kind_mismatch<T>(*this, table);
    return *t;
  }

  T& value_;
  T start_;
};

// Declares a scalar of a record: a plain member `name` of type `type`, given
// its start value, and its registration in the record's field list. Options as
// designated initializers of ScalarOptions: VELK_SCALAR(double, x, .start = 1).
#define VELK_SCALAR(type, name, ...)                          \
  type name = ::velk::ScalarOptions<type>{__VA_ARGS__}.start; \
  ::velk::Scalar<type> name##_declared {                      \
    fields, #name, name, ::velk::ScalarOptions<type> {        \
      __VA_ARGS__                                             \
    }                                                         \
  }

namespace detail {

template <class Base, class Target>
using same_constness = std::conditional_t<std::is_const_v<Base>, const Target, Target>;

template <class T, class Base, class F>
void visit_rank(Base& f, F& fn) {
  switch (f.rank()) {
    case 0:
      fn(static_cast<same_constness<Base, Scalar<T>>&>(f));
      return;
    case 1:
      fn(static_cast<same_constness<Base, Field<T, 1>>&>(f));
      return;
    case 2:
      fn(static_cast<same_constness<Base, Field<T, 2>>&>(f));
      return;
    case 3:
      fn(static_cast<same_constness<Base, Field<T, 3>>&>(f));
      return;
    default:
      throw TableError("field of an unknown rank: " + f.full_name());
  }
}

template <std::size_t I, class Base, class F>
void visit_text(Base& f, F& fn) {
  if constexpr (I < text_field_widths.size()) {
    if (f.text_width() == text_field_widths[I]) {
      visit_rank<FixedText<text_field_widths[I]>>(f, fn);
    } else {
      visit_text<I + 1>(f, fn);
    }
  } else {
    throw TableError("text field of an unknown width: " + f.full_name());
  }
}

}  // namespace detail

// Calls fn with the field as its own type: Field<T, Rank>& for a table (a
// Table<T, Rank>), Scalar<T>& for a scalar; fn is a generic callable such as
// [](auto& field) { field.fill({}); }. Both have value_type, fill, size,
// data, begin and end.
template <class Base, class F>
requires std::is_base_of_v<FieldBase, std::remove_const_t<Base>>
void visit(Base& any_field, F&& fn) {
  detail::same_constness<Base, FieldBase>& field = any_field;
  switch (field.kind()) {
    case ElementKind::real:
      return detail::visit_rank<double>(field, fn);
    case ElementKind::single:
      return detail::visit_rank<float>(field, fn);
    case ElementKind::integer:
      return detail::visit_rank<std::int32_t>(field, fn);
    case ElementKind::text:
      return detail::visit_text<0>(field, fn);
  }
}

// As visit, for numeric fields only: returns false (fn not called) for text.
template <class Base, class F>
requires std::is_base_of_v<FieldBase, std::remove_const_t<Base>>
bool visit_numeric(Base& field, F&& fn) {
  bool numeric = false;
  visit(field, [&](auto& f) {
    if constexpr (std::is_arithmetic_v<typename std::remove_cvref_t<decltype(f)>::value_type>) {
      fn(f);
      numeric = true;
    }
  });
  return numeric;
}

// A record whose fields are split over several sections by what they hold,
// each section with its own field list; the sections are listed once, in the
// template arguments, which give both the members and the field lists.
template <class... Sections>
struct SplitRecord : Sections... {
  std::array<FieldList*, sizeof...(Sections)> field_lists() {
    return {&static_cast<Sections&>(*this).fields...};
  }
};

// Element kinds of the declared tables.
template <int Rank>
using Real = Field<double, Rank>;
template <int Rank>
using Single = Field<float, Rank>;
template <int Rank>
using Integer = Field<std::int32_t, Rank>;
template <std::size_t N, int Rank>
using Text = Field<FixedText<N>, Rank>;

}  // namespace velk
