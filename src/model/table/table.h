// Dense 1- to 3-dimensional tables of the model state.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/fixed_text.h"
#include "core/single.h"

namespace velk {

// Raised when a table would need more bytes than a 64-bit size can hold, or an
// index lies outside a table (debug builds).
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Blank value of an element kind: 0 for numbers, blanks for text.
template <class T>
constexpr T blank_value() {
  return T{};
}

namespace detail {
// Table storage from calloc. Large blocks are fresh pages, which the system
// gives zeroed and maps only when first written; an element inserted without
// a value keeps the zero bytes (every element kind whose blank is zero bytes
// is made that way; nothing else is inserted without a value).
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// Product of extents times element size, or throws when it overflows 64 bits.
std::size_t checked_byte_size(std::string_view name, const std::int64_t* extents, int rank,
                              std::size_t element_size);
[[noreturn]] void throw_index_error(std::string_view name, int dim, std::int64_t index,
                                    std::int64_t lower, std::int64_t extent);
[[noreturn]] void throw_not_from_one_error(std::string_view name, std::int64_t lower);
}  // namespace detail

// An index of a dimension that starts at 1, as the entity dimensions do
// (HRUs, subbasins, reaches). t(FromOne{j}) reaches the element without the
// table's lower bound, so that a run of accesses to one entity's values in
// different tables does the index arithmetic once; debug builds check that
// the table starts at 1.
struct FromOne {
  std::int64_t index;
};

// The elements t(1, j), t(2, j), ... of one column of a table whose first
// index starts at 1 (a column is contiguous: the first index is fastest).
// Made once for an entity, it reaches each of the entity's values at a fixed
// offset, where t(i, j) works out the column's place again for every access.
template <class T>
class TableColumn {
 public:
  TableColumn(T* first, std::int64_t extent, std::string_view name)
      : first_(first), extent_(extent), name_(name) {}

  T& operator()(std::int64_t i) const {
#ifndef NDEBUG
    if (i < 1 || i > extent_) detail::throw_index_error(name_, 1, i, 1, extent_);
#endif
    return first_[i - 1];
  }
  std::int64_t size() const { return extent_; }
  T* begin() const { return first_; }
  T* end() const { return first_ + extent_; }

 private:
  T* first_;
  std::int64_t extent_;
  std::string_view name_;
};

// Table<T, Rank>: indexed from a lower bound (1 unless set) in every
// dimension, first index fastest, created filled with the blank value.
template <class T, int Rank>
class Table {
  static_assert(Rank >= 1 && Rank <= 3, "tables have 1 to 3 dimensions");

 public:
  using value_type = T;
  using Extents = std::array<std::int64_t, Rank>;

  Table() { extent_.fill(0), lower_.fill(1), stride_.fill(0); }
  explicit Table(const Extents& extents, std::string_view name = {}) : Table() {
    name_ = name;
    allocate(extents);
  }
  // A copy owns its elements, even when the original is a view.
  Table(const Table& other) { *this = other; }
  Table(Table&& other) noexcept { *this = std::move(other); }
  Table& operator=(const Table& other) {
    if (this == &other) return *this;
    copy_shape(other);
    data_.assign(other.base_, other.base_ + other.count_);
    base_ = data_.data();
    return *this;
  }
  Table& operator=(Table&& other) noexcept {
    if (this == &other) return *this;
    copy_shape(other);
    const bool owned = other.base_ == other.data_.data();
    data_ = std::move(other.data_);
    base_ = owned ? data_.data() : other.base_;
    other.base_ = nullptr;
    other.count_ = 0;
    return *this;
  }

  // Creates the table with the given extents (below 0 counts as 0) and lower
  // bounds, filled with the blank value. Any earlier contents are dropped.
  void allocate(Extents extents, Extents lower = ones()) {
    for (auto& e : extents) e = std::max<std::int64_t>(e, 0);
    detail::checked_byte_size(name_, extents.data(), Rank, sizeof(T));
    extent_ = extents;
    lower_ = lower;
    std::int64_t stride = 1;
    bias_ = 0;
    for (int d = 0; d < Rank; ++d) {
      stride_[d] = stride;
      bias_ += lower_[d] * stride;
      stride *= extent_[d];
    }
    if constexpr (std::is_arithmetic_v<T>) {
      // The storage comes zeroed: no element is written, and a page of a
      // large table costs nothing until an element on it is.
      Storage fresh(static_cast<std::size_t>(stride));
      data_.swap(fresh);
    } else {
      data_.assign(static_cast<std::size_t>(stride), blank_value<T>());
    }
    base_ = data_.data();
    count_ = data_.size();
  }

  // Makes this table a view of other's elements (same shape, no storage of
  // its own): a worker's copy of the state shares the entity tables this way.
  void share_storage_of(Table& other) {
    copy_shape(other);
    data_.clear();
    data_.shrink_to_fit();
    base_ = other.base_;
  }

  // A view becomes a table of its own, holding a copy of the elements viewed.
  void own_elements() {
    if (base_ == data_.data()) return;
    data_.assign(base_, base_ + count_);
    base_ = data_.data();
  }

  void set_name(std::string_view name) { name_ = name; }
  std::string_view name() const { return name_; }

  T& operator()(std::int64_t i) requires(Rank == 1) { return base_[offset({i})]; }
  const T& operator()(std::int64_t i) const requires(Rank == 1) { return base_[offset({i})]; }
  T& operator()(FromOne i) requires(Rank == 1) { return base_[offset_from_one(i)]; }
  const T& operator()(FromOne i) const requires(Rank == 1) { return base_[offset_from_one(i)]; }
  T& operator()(FromOne i, FromOne j) requires(Rank == 2) { return base_[offset_from_one(i, j)]; }
  const T& operator()(FromOne i, FromOne j) const requires(Rank == 2) {
    return base_[offset_from_one(i, j)];
  }
  T& operator()(std::int64_t i, std::int64_t j) requires(Rank == 2) {
    return base_[offset({i, j})];
  }
  const T& operator()(std::int64_t i, std::int64_t j) const requires(Rank == 2) {
    return base_[offset({i, j})];
  }
  T& operator()(std::int64_t i, std::int64_t j, std::int64_t k) requires(Rank == 3) {
    return base_[offset({i, j, k})];
  }
  const T& operator()(std::int64_t i, std::int64_t j, std::int64_t k) const
      requires(Rank == 3) {
    return base_[offset({i, j, k})];
  }

  // Checked access for indices that come from input: an index outside the
  // table throws TableError naming the table and index in every build.
  T& at(std::int64_t i) requires(Rank == 1) { return base_[checked_offset({i})]; }
  T& at(std::int64_t i, std::int64_t j) requires(Rank == 2) {
    return base_[checked_offset({i, j})];
  }
  T& at(std::int64_t i, std::int64_t j, std::int64_t k) requires(Rank == 3) {
    return base_[checked_offset({i, j, k})];
  }
  const T& at(std::int64_t i) const requires(Rank == 1) { return base_[checked_offset({i})]; }
  const T& at(std::int64_t i, std::int64_t j) const requires(Rank == 2) {
    return base_[checked_offset({i, j})];
  }
  const T& at(std::int64_t i, std::int64_t j, std::int64_t k) const requires(Rank == 3) {
    return base_[checked_offset({i, j, k})];
  }
  // Column j of a two-dimensional table, or the one column of a
  // one-dimensional one; the first index must start at 1.
  TableColumn<T> column() requires(Rank == 1) {
    check_starts_at_one();
    return {base_, extent_[0], name_};
  }
  TableColumn<const T> column() const requires(Rank == 1) {
    check_starts_at_one();
    return {base_, extent_[0], name_};
  }
  TableColumn<T> column(std::int64_t j) requires(Rank == 2) {
    check_starts_at_one();
    return {base_ + offset({1, j}), extent_[0], name_};
  }
  TableColumn<const T> column(std::int64_t j) const requires(Rank == 2) {
    check_starts_at_one();
    return {base_ + offset({1, j}), extent_[0], name_};
  }

  // Whether an index lies inside the table.
  bool contains(const Extents& index) const {
    for (int d = 0; d < Rank; ++d) {
      const std::int64_t rel = index[d] - lower_[d];
      if (rel < 0 || rel >= extent_[d]) return false;
    }
    return true;
  }

  void fill(const T& value) { std::fill(base_, base_ + count_, value); }
  // Copies the elements of a table of the same shape.
  void copy_from(const Table& other) {
    if (other.extent_ != extent_) {
      throw TableError("copy between tables of different shapes: " + std::string(other.name_) +
                       " to " + std::string(name_));
    }
    std::copy(other.base_, other.base_ + other.count_, base_);
  }

  std::int64_t extent(int dim = 0) const { return extent_[dim]; }
  std::int64_t lower(int dim = 0) const { return lower_[dim]; }
  std::int64_t upper(int dim = 0) const { return lower_[dim] + extent_[dim] - 1; }
  const Extents& extents() const { return extent_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() { return base_; }
  const T* data() const { return base_; }
  T* begin() { return base_; }
  T* end() { return base_ + count_; }
  const T* begin() const { return base_; }
  const T* end() const { return base_ + count_; }

  static constexpr Extents ones() {
    Extents e{};
    e.fill(1);
    return e;
  }

 private:
  void copy_shape(const Table& other) {
    name_ = other.name_;
    extent_ = other.extent_;
    lower_ = other.lower_;
    stride_ = other.stride_;
    bias_ = other.bias_;
    count_ = other.count_;
  }

  std::size_t offset_from_one(FromOne i) const {
#ifndef NDEBUG
    check_starts_at_one();
    if (i.index < 1 || i.index > extent_[0]) {
      detail::throw_index_error(name_, 1, i.index, 1, extent_[0]);
    }
#endif
    return static_cast<std::size_t>(i.index - 1);
  }
  // Of a two-dimensional table both of whose indices start at 1.
  std::size_t offset_from_one(FromOne i, FromOne j) const {
#ifndef NDEBUG
    const Extents index{i.index, j.index};
    for (int d = 0; d < Rank; ++d) {
      if (lower_[d] != 1) detail::throw_not_from_one_error(name_, lower_[d]);
      if (index[d] < 1 || index[d] > extent_[d]) {
        detail::throw_index_error(name_, d + 1, index[d], 1, extent_[d]);
      }
    }
#endif
    return static_cast<std::size_t>((i.index - 1) + (j.index - 1) * stride_[1]);
  }
  void check_starts_at_one() const {
    if (lower_[0] != 1) detail::throw_not_from_one_error(name_, lower_[0]);
  }

  std::size_t checked_offset(const Extents& index) const {
    std::int64_t off = 0;
    for (int d = 0; d < Rank; ++d) {
      const std::int64_t rel = index[d] - lower_[d];
      if (rel < 0 || rel >= extent_[d]) {
        detail::throw_index_error(name_, d + 1, index[d], lower_[d], extent_[d]);
      }
      off += rel * stride_[d];
    }
    return static_cast<std::size_t>(off);
  }

  // The element offset of an index: the first stride is 1 and the lower
  // bounds are folded into one bias, so an access is one multiply-add per
  // further dimension.
  std::size_t offset(const Extents& index) const {
#ifndef NDEBUG
    for (int d = 0; d < Rank; ++d) {
      const std::int64_t rel = index[d] - lower_[d];
      if (rel < 0 || rel >= extent_[d]) {
        detail::throw_index_error(name_, d + 1, index[d], lower_[d], extent_[d]);
      }
    }
#endif
    std::int64_t off = index[0] - bias_;
    for (int d = 1; d < Rank; ++d) off += index[d] * stride_[d];
    return static_cast<std::size_t>(off);
  }

  std::string_view name_;
  Extents extent_;
  Extents lower_;
  Extents stride_;
  std::int64_t bias_ = 0;  // sum of lower bound times stride over the dimensions
  using Storage = std::vector<T, detail::ZeroedAllocator<T>>;
  Storage data_;
  T* base_ = nullptr;  // data_, or the elements of the table this one views
  std::size_t count_ = 0;
};

}  // namespace velk
