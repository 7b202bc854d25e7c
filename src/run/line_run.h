#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velk {

// The lines first .. end - 1 of a thread's run not yet taken, in one atomic
// word (first in the low half, end in the high half): the owner takes from
// the front, other threads from the back, and a line is taken exactly once.
class alignas(64) LineRun {
 public:
  void set(std::int32_t first, std::int32_t end) {
    range_.store(pack(first, end), std::memory_order_relaxed);
  }
  std::int32_t left() const {
    const std::uint64_t r = range_.load(std::memory_order_relaxed);
    return std::max(end_of(r) - first_of(r), 0);
  }
  std::int32_t take_front() { return take(true); }
  std::int32_t take_back() { return take(false); }

 private:
  // Takes the first line (front) or the last one; -1 when none is left.
  std::int32_t take(bool front) {
    std::uint64_t r = range_.load(std::memory_order_relaxed);
    for (;;) {
      const std::int32_t first = first_of(r);
      const std::int32_t end = end_of(r);
      if (first >= end) return -1;
      const std::uint64_t rest = front ? pack(first + 1, end) : pack(first, end - 1);
      if (range_.compare_exchange_weak(r, rest, std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
        return front ? first : end - 1;
      }
    }
  }
  static std::uint64_t pack(std::int32_t first, std::int32_t end) {
    return static_cast<std::uint32_t>(first) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(end)) << 32;
  }
  static std::int32_t first_of(std::uint64_t r) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
  }
  static std::int32_t end_of(std::uint64_t r) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r >> 32));
  }
  std::atomic<std::uint64_t> range_{0};
};

// The next line for the thread of run `own`: the front of its own run; once
// that is done, the last line left of the first run that has lines left; -1
// when no line is left. The lines' results are taken up in line order, so
// helping the first unfinished run lets the runs end in that order and the
// taking up follow them, instead of waiting for every run at the end.
template <class Runs>
std::int32_t take_next_line(Runs& runs, std::size_t own) {
  if (const std::int32_t k = runs[own].take_front(); k >= 0) return k;
  for (LineRun& run : runs) {
    if (const std::int32_t k = run.take_back(); k >= 0) return k;
  }
  return -1;
}

}  // namespace velk
