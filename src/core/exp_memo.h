// exp(x) kept by the bits of x, for exponentials whose arguments repeat (a
// plant coefficient, a layer depth over a root depth that has stopped
// growing). A hit returns exactly what std::exp gave for those bits.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velk {

// Direct-mapped like DoubleMemo, but with no flag of a slot in use: every slot
// starts holding +0 and exp(+0) = 1, which is exact, so an unused slot is a
// true entry. A slot is 16 bytes, reached by one shift of the hash.
class ExpMemo {
 public:
  // Constant: a thread_local memo then needs no guard of its first use.
  constexpr ExpMemo() {
    for (Slot& slot : slots_) slot = {0, 1.0};
  }

  double operator()(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15ULL) >> 56];
    if (slot.bits != bits) slot = {bits, std::exp(x)};
    return slot.value;
  }

 private:
  struct Slot {
    std::uint64_t bits;
    double value;
  };
  std::array<Slot, 256> slots_{};
};

}  // namespace velk
