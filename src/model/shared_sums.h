// The changes a subbasin run beside others makes to values it shares with
// the rest of the watershed: each addend and its target, in the order made,
// replayed after the block in command order, so that every sum is formed in
// the same order as on one thread.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velk {

class SharedSumLog {
 public:
  void reserve(std::size_t n) { entries_.reserve(n); }
  void clear() { entries_.clear(); }
  // target += value.
  void add(double* target, double value) { entries_.push_back({target, value, Kind::add_real}); }
  void add(std::int32_t* target, std::int32_t value) {
    entries_.push_back({target, static_cast<double>(value), Kind::add_integer});
  }
  // Every NaN among the count values from first becomes 0.
  void zero_nans(double* first, std::size_t count) {
    entries_.push_back({first, static_cast<double>(count), Kind::zero_nans});
  }
  // Makes every logged change, in the order logged.
  void replay() const {
    for (const Entry& e : entries_) {
      switch (e.kind) {
        case Kind::add_real:
          *static_cast<double*>(e.target) += e.value;
          break;
        case Kind::add_integer:
          *static_cast<std::int32_t*>(e.target) += static_cast<std::int32_t>(e.value);
          break;
        case Kind::zero_nans: {
          double* first = static_cast<double*>(e.target);
          const auto count = static_cast<std::size_t>(e.value);
          for (std::size_t k = 0; k < count; ++k) {
            if (std::isnan(first[k])) first[k] = 0;
          }
          break;
        }
      }
    }
  }
  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return entries_.capacity(); }

 private:
  enum class Kind : std::uint8_t { add_real, add_integer, zero_nans };
  struct Entry {
    void* target;
    double value;
    Kind kind;
  };
  std::vector<Entry> entries_;
};

}  // namespace velk
