// A memo of a pure function of a few doubles, kept by the bits of the
// arguments: the routing works out some powers and exponentials of values
// that repeat from day to day (a water temperature, a basin constant), and a
// kept value is the number the function would give again. DoubleMemo is the
// small one-argument form the land processes use.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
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

// The most slots, as a power of 2, that a memo of the routing takes at its
// first use: the values kept repeat across the reaches of a day, so a run
// with few reaches keeps a small memo (see memo_slot_bits_for_reaches).
inline std::atomic<int> memo_slot_bits{30};

// The slots of a memo that holds at most `most`.
inline std::size_t memo_slots(std::size_t most) {
  return std::min(most, std::size_t{1} << memo_slot_bits.load(std::memory_order_relaxed));
}

// 64 slots a reach, from 2^6 up.
inline int memo_slot_bits_for_reaches(int reaches) {
  return std::max(
      6, static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(reaches, 1)) * 64u - 1)));
}

// Direct-mapped: each key has one slot, and a key that finds its slot held
// by another key works the value out and takes the slot. It holds 2^SlotBits
// slots, or fewer where memo_slot_bits says so.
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
    if (slots_.empty()) {
      slots_.resize(memo_slots(std::size_t{1} << SlotBits));
      bits_ = std::countr_zero(slots_.size());
    }
    Slot& slot = slots_[static_cast<std::size_t>(h >> (64 - bits_))];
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
  int bits_ = static_cast<int>(SlotBits);
};

}  // namespace velk
