// A small cache of a function of one double, keyed by the argument's bits, for
// values computed again and again from arguments that seldom change (a soil
// layer's porosity or clay content). A hit returns exactly what the function
// gave for those bits.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace velk {

class DoubleMemo {
 public:
  template <class F>
  double operator()(double x, F&& f) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    Entry& e = kept_[(bits * 0x9E3779B97F4A7C15ULL) >> 56];
    if (!e.known || e.bits != bits) e = {bits, f(x), true};
    return e.value;
  }

 private:
  struct Entry {
    std::uint64_t bits = 0;
    double value = 0;
    bool known = false;
  };
  std::array<Entry, 256> kept_{};
};

}  // namespace velk
