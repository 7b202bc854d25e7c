// A memo of a pure function of a few doubles, kept by the bits of the
// arguments: the routing works out some powers and exponentials of values
// that repeat from day to day (a water temperature, a basin constant), and a
// kept value is the number the function would give again. DoubleMemo is the
// small one-argument form the land processes use.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velk {

// Whether two keys of bits are the same, word by word from the first: the
// few words compare in registers, without the call of a byte comparison.
template <std::size_t N>
bool same_words(const std::array<std::uint64_t, N>& a, const std::array<std::uint64_t, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Direct-mapped: each key has one slot, and a key that finds its slot held
// by another key works the value out and takes the slot.
template <class Value, std::size_t Arity, std::size_t SlotBits = 12>
class BitsMemo {
 public:
  using Key = std::array<std::uint64_t, Arity>;

  static Key key_of(const std::array<double, Arity>& args) {
    Key key{};
    for (std::size_t i = 0; i < Arity; ++i) key[i] = std::bit_cast<std::uint64_t>(args[i]);
    return key;
  }

  // The value of the arguments, from the memo or worked out by compute(args).
  template <class Compute>
  const Value& get(const std::array<double, Arity>& args, Compute&& compute) {
    const Key key = key_of(args);
    std::uint64_t h = 0;
    for (std::uint64_t word : key) h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
    if (slots_.empty()) slots_.resize(std::size_t{1} << SlotBits);
    Slot& slot = slots_[static_cast<std::size_t>(h >> (64 - SlotBits))];
    if (!slot.used || !same_words(slot.key, key)) {
      slot.value = compute(args);
      slot.key = key;
      slot.used = true;
    }
    return slot.value;
  }

 private:
  struct Slot {
    Key key{};
    bool used = false;
    Value value{};
  };
  std::vector<Slot> slots_;  // allocated at the first use
};

}  // namespace velk
