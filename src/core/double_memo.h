// A small cache of a function of one double, keyed by the argument's bits, for
// values computed again and again from arguments that seldom change (a soil
// layer's porosity or clay content). A hit returns exactly what the function
// gave for those bits. With one slot it keeps the value of the argument last
// seen.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace velk {

template <std::size_t Slots>
class BasicDoubleMemo {
  static_assert(Slots == 1 || Slots == 256, "one slot, or 256 by the top byte of the hash");

 public:
  template <class F>
  double operator()(double x, F&& f) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    Entry& e = kept_[slot(bits)];
    if (!e.known || e.bits != bits) e = {bits, f(x), true};
    return e.value;
  }
  // Forgets every kept value (the function itself has changed).
  void clear() { kept_ = {}; }

 private:
  struct Entry {
    std::uint64_t bits = 0;
    double value = 0;
    bool known = false;
  };
  static std::size_t slot(std::uint64_t bits) {
    if constexpr (Slots == 1) {
      return 0;
    } else {
      return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 56);
    }
  }
  std::array<Entry, Slots> kept_{};
};

using DoubleMemo = BasicDoubleMemo<256>;
// The value of the argument last seen.
using LastValueMemo = BasicDoubleMemo<1>;

}  // namespace velk
