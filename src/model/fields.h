// Declaration of the state tables: each field of a record type is declared
// once, with its name, extents, start value and lifecycle, and registers itself
// in its record's field list. Allocation, start values, the daily reset and
// the run-start copies are all driven from these lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_dimensions.h"
#include "model/table.h"

namespace velk {

// One extent of a table: a rule that computes its element count from the
// model dimensions at allocation time, and the index of its first element.
struct Extent {
  std::int64_t (*count)(const model_dimensions&) = nullptr;
  std::int64_t lower = 1;
};

// When a field is given its start value and what happens to it later.
enum class Lifecycle : std::uint8_t {
  run,    // keeps its value from day to day and from run to run
  daily,  // set to 0 (blank) by reset_daily_variables at the start of each day
};

class FieldBase;

// The fields of one record type (or of one part of it), in declaration order.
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

class FieldBase {
 public:
  FieldBase(FieldList& list, std::string_view name, Lifecycle lifecycle,
            std::string_view copy_of)
      : record_(list.record()), name_(name), lifecycle_(lifecycle), copy_of_(copy_of) {
    list.add(this);
  }
  FieldBase(const FieldBase&) = delete;
  FieldBase& operator=(const FieldBase&) = delete;
  virtual ~FieldBase() = default;

  std::string_view record() const { return record_; }
  std::string_view name() const { return name_; }
  // "record.field", as the field is named in messages.
  std::string full_name() const { return std::string(record_) + "." + std::string(name_); }
  Lifecycle lifecycle() const { return lifecycle_; }
  // Name ("record.field") of the field this one is the run-start copy of, or empty.
  std::string_view copy_of() const { return copy_of_; }

  // Creates the table from the dimensions, filled with its blank value.
  virtual void allocate(const model_dimensions& dims) = 0;
  // Sets every element to the declared start value.
  virtual void set_start_value() = 0;
  // Sets every element to 0 (blank for text).
  virtual void clear() = 0;
  // Sets every element to the value of the start of a day (daily fields).
  virtual void reset_daily() = 0;
  // Copies every element of a field of the same kind and shape.
  virtual void copy_from(const FieldBase& other) = 0;
  virtual std::size_t element_count() const = 0;
  virtual std::size_t byte_size() const = 0;
  // Bytes the table would take if created from dims (the largest 64-bit count
  // when that overflows); nothing is allocated.
  virtual std::uint64_t planned_byte_size(const model_dimensions& dims) const = 0;

 private:
  std::string_view record_;
  std::string_view name_;
  Lifecycle lifecycle_;
  std::string_view copy_of_;
};

// Optional parts of a field declaration.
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
};

// A declared state table.
template <class T, int Rank>
class Field : public Table<T, Rank>, public FieldBase {
 public:
  Field(FieldList& list, std::string_view name, std::array<Extent, Rank> extents,
        FieldOptions<T> options = {})
      : Table<T, Rank>(),
        FieldBase(list, name, options.lifecycle, options.copy_of),
        rules_(extents),
        start_(options.start),
        start_list_(options.start_list),
        daily_value_(options.daily_value) {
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
  }
  void set_start_value() override {
    Table<T, Rank>::fill(start_);
    const std::size_t n = std::min(start_list_.size(), Table<T, Rank>::size());
    std::copy_n(start_list_.begin(), n, Table<T, Rank>::data());
  }
  void clear() override { Table<T, Rank>::fill(blank_value<T>()); }
  void reset_daily() override { Table<T, Rank>::fill(daily_value_); }
  void copy_from(const FieldBase& other) override {
    const auto* same = dynamic_cast<const Table<T, Rank>*>(&other);
    if (same == nullptr) {
      throw TableError("run-start copy of a different kind: " + other.full_name() + " to " +
                       full_name());
    }
    Table<T, Rank>::copy_from(*same);
  }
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

 private:
  std::array<Extent, Rank> rules_;
  T start_;
  std::span<const T> start_list_;
  T daily_value_;
  std::string full_name_;
};

// Element kinds of the record Parts.
template <int Rank>
using Real = Field<double, Rank>;
template <int Rank>
using Single = Field<float, Rank>;
template <int Rank>
using Integer = Field<std::int32_t, Rank>;
template <std::size_t N, int Rank>
using Text = Field<FixedText<N>, Rank>;

}  // namespace velk
