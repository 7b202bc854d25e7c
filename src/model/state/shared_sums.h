// The changes a subbasin run beside others makes to values it shares with
// the rest of the watershed: each addend and its target, in the order made,
// replayed after the block in command order, so that every sum is formed in
// the same order as on one thread.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velk {

class SharedSumLog {
 public:
  SharedSumLog() = default;
  // Moves keep the storage (and so the place of the entries); a copy would
  // not, and none is needed.
  SharedSumLog(SharedSumLog&&) noexcept = default;
  SharedSumLog& operator=(SharedSumLog&&) noexcept = default;
  SharedSumLog(const SharedSumLog&) = delete;
  SharedSumLog& operator=(const SharedSumLog&) = delete;

  void reserve(std::size_t n) {
    if (n > capacity_) resize(n);
  }
  void clear() {
    size_ = 0;
    unusual_ = false;
    zeroed_.fill(0);
  }
  // target += value. Most addends are +0, and most of those need no entry:
  // adding +0 changes only a -0 (to +0), and once a target has had its +0,
  // no later addition can make it -0 again (a sum is -0 only when both terms
  // are), nor can a search for NaNs. So only a target's first +0 is kept.
  void add(double* target, double value) {
    if (std::bit_cast<std::uint64_t>(value) == 0) [[likely]] {
      const auto at = reinterpret_cast<std::uintptr_t>(target);
      std::uintptr_t& seen = zeroed_[(at >> 3) % zero_places];
      if (seen == at) return;
      seen = at;
    } else if (!std::isfinite(value)) [[unlikely]] {
      // An addition can only make a NaN from a NaN or an infinity: a log
      // without either replays without looking for new NaNs.
      unusual_ = true;
    }
    log(target, tag_add_real, value);
  }
  void add(std::int32_t* target, std::int32_t value) {
    log(target, tag_add_integer, static_cast<double>(value));
  }
  // Every NaN among the count values from first becomes 0.
  void zero_nans(double* first, std::size_t count) {
    log(first, tag_zero_nans, static_cast<double>(count));
  }
  // Makes every logged change, in the order logged. A range is searched for
  // NaNs the first time, and again only when an addition may have made a NaN
  // since it was last searched: no other change makes one.
  void replay() const {
    if (unusual_) {
      replay_tracking_nans();
      return;
    }
    // No addend is a NaN or an infinity: an addition to a range searched
    // clean leaves it clean, so each range is searched only at its first turn.
    const double* searched = nullptr;
    // The bounds are kept apart from the members, which the additions could
    // otherwise be taken to change.
    const Entry* const end = entries_ + size_;
    for (const Entry* entry = entries_; entry != end; ++entry) {
      const Entry& e = *entry;
      const std::uintptr_t tag = e.target & tag_mask;
      if (tag == tag_add_real) [[likely]] {
        *reinterpret_cast<double*>(e.target) += e.value;
        continue;
      }
      const std::uintptr_t at = e.target & ~tag_mask;
      if (tag == tag_add_integer) {
        *reinterpret_cast<std::int32_t*>(at) += static_cast<std::int32_t>(e.value);
      } else if (reinterpret_cast<const double*>(at) != searched) {
        zero_nans_in(reinterpret_cast<double*>(at), e.value);
        searched = reinterpret_cast<const double*>(at);
      }
    }
  }
  std::size_t size() const { return size_; }
  // Targets whose addresses are a multiple of zero_places doubles apart
  // share a place in the record of the targets given a +0.
  static constexpr std::size_t zero_places = 256;
  std::size_t capacity() const { return capacity_; }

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
  static void zero_nans_in(double* first, double count_value) {
    const auto count = static_cast<std::size_t>(count_value);
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isnan(first[i])) first[i] = 0;
    }
  }
  // The replay of a log with a NaN or an infinity among its addends: a range
  // is searched again when an addition has made a NaN since its last search.
  void replay_tracking_nans() const {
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
        zero_nans_in(first, e.value);
        searched = first;
        nan_made = false;
      }
    }
  }
  void log(void* target, std::uintptr_t tag, double value) {
    if (size_ == capacity_) [[unlikely]] grow();
    entries_[size_++] = {reinterpret_cast<std::uintptr_t>(target) | tag, value};
  }
  [[gnu::noinline, gnu::cold]] void grow() { resize(capacity_ == 0 ? 256 : 2 * capacity_); }
  void resize(std::size_t n) {
    storage_.resize(n);
    entries_ = storage_.data();
    capacity_ = n;
  }
  std::vector<Entry> storage_;
  Entry* entries_ = nullptr;  // storage_'s, size_ of them in use
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool unusual_ = false;  // an addend is a NaN or an infinity
  // Targets given a +0 since the log was cleared, each at a place set by its
  // address; a target whose place another took is given its +0 again, which
  // changes nothing.
  std::array<std::uintptr_t, zero_places> zeroed_{};
};

}  // namespace velk
