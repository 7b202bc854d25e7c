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
  void reserve(std::size_t n) {
    if (n > entries_.size()) entries_.resize(n);
  }
  void clear() { size_ = 0; }
  // target += value.
  void add(double* target, double value) { log(target, tag_add_real, value); }
  void add(std::int32_t* target, std::int32_t value) {
    log(target, tag_add_integer, static_cast<double>(value));
  }
  // Every NaN among the count values from first becomes 0.
  void zero_nans(double* first, std::size_t count) {
    log(first, tag_zero_nans, static_cast<double>(count));
  }
  // Makes every logged change, in the order logged. A range is searched for
  // NaNs the first time, and again only when an addition has made a NaN since
  // it was last searched: no other change makes one.
  void replay() const {
    const double* searched = nullptr;  // the range searched last, clean since
    bool nan_made = false;
    for (std::size_t k = 0; k < size_; ++k) {
      const Entry& e = entries_[k];
      const std::uintptr_t tag = e.target & tag_mask;
      const std::uintptr_t at = e.target & ~tag_mask;
      if (tag == tag_add_real) [[likely]] {
        double& target = *reinterpret_cast<double*>(at);
        target += e.value;
        nan_made |= std::isnan(target);
      } else if (tag == tag_add_integer) {
        *reinterpret_cast<std::int32_t*>(at) += static_cast<std::int32_t>(e.value);
      } else {
        double* first = reinterpret_cast<double*>(at);
        if (first == searched && !nan_made) continue;
        const auto count = static_cast<std::size_t>(e.value);
        for (std::size_t i = 0; i < count; ++i) {
          if (std::isnan(first[i])) first[i] = 0;
        }
        searched = first;
        nan_made = false;
      }
    }
  }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return entries_.size(); }

 private:
  // The kind of change rides in the low bits of the target's address, which
  // the alignment of a double or a 32-bit integer leaves 0.
  static constexpr std::uintptr_t tag_add_real = 0;
  static constexpr std::uintptr_t tag_add_integer = 1;
  static constexpr std::uintptr_t tag_zero_nans = 2;
  static constexpr std::uintptr_t tag_mask = 3;
  static_assert(alignof(double) > tag_mask && alignof(std::int32_t) > tag_mask);
  struct Entry {
    std::uintptr_t target;
    double value;
  };
  void log(void* target, std::uintptr_t tag, double value) {
    if (size_ == entries_.size()) [[unlikely]] grow();
    entries_[size_++] = {reinterpret_cast<std::uintptr_t>(target) | tag, value};
  }
  [[gnu::noinline, gnu::cold]] void grow() {
    entries_.resize(entries_.empty() ? 256 : 2 * entries_.size());
  }
  std::vector<Entry> entries_;  // size_ of them in use
  std::size_t size_ = 0;
};

}  // namespace velk
