// Asks the cache for an HRU's elements before its land phase runs. The state
// is laid out field by field, so one HRU-day reads a few hundred tables at
// places no hardware prefetcher foresees; from some hundreds of HRUs on, the
// waits for those reads take a large part of the day. The land phase names
// the HRU it will reach two HRUs on, and the fields it touches on at least
// one HRU-day in ten are fetched for it. Nothing is read or written: results
// cannot change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velk {

struct ModelState;

class HruPrefetch {
 public:
  // The fields ("record.field") fetched for an HRU: those the land phase of
  // a watershed with every process on reads or writes on at least one
  // HRU-day in ten.
  static std::span<const std::string_view> fields();

  // HRUs from which the fetches are made: below, the tables of the day stay
  // in the cache from HRU to HRU and the fetches only cost (a run of 100
  // HRUs took some 5 % longer with them, one of 300 about as long, one of
  // 1,000 a third less).
  static constexpr std::int32_t fetched_from_hrus = 256;

  // Plans the fetches from the tables of s as they are now allocated (none
  // below from_hrus HRUs); a listed field that s does not declare, or that
  // is not indexed by HRU, is left out.
  void plan(const ModelState& s, std::int32_t from_hrus = fetched_from_hrus);
  // Drops the plan (the tables are made anew).
  void clear() { planned_ = false; }
  bool planned() const { return planned_; }

  // Fetches the elements of HRU j (nothing for j outside the HRUs); of a
  // table by HRU and month, only those of the month (1 to 12) in use.
  void fetch(std::int32_t j, std::int32_t month) const;

  // The addresses fetch(j) asks for, in the order it asks (for tests): a byte
  // of each line of a block (of a short run, its first and last byte, which
  // may share a line), the element itself for a table of one number per HRU.
  std::vector<const void*> lines_of(std::int32_t j, std::int32_t month) const;

 private:
  static constexpr std::uintptr_t line_bytes = 64;
  static constexpr std::size_t phases = 16;
  // The elements of HRU j in a table: `count` runs of `bytes` bytes, the
  // first at origin + j * bytes, each `spacing` bytes after the one before.
  struct Block {
    const char* origin;
    std::int64_t bytes;
    std::int64_t count;
    std::int64_t spacing;
  };
  std::vector<Block> blocks_;
  // Blocks of one run (count 1) of at most two lines' worth of bytes, apart
  // by size: a run of up to 64 bytes lies on the lines of its first and last
  // byte, one of up to 128 bytes on those and the line 64 bytes on.
  struct Run {
    const char* origin;
    std::int64_t bytes;
  };
  std::vector<Run> short_runs_, long_runs_;
  // Tables of one 8- or 4-byte number per HRU, by the HRU number modulo 16
  // at which an element opens a line (origin: the address of element 0).
  std::array<std::vector<const char*>, phases> doubles_, integers_;
  // Tables of 8-byte numbers by HRU and month: element (j, m) at
  // monthly_[t] + m * monthly_spacing_[t] + j * 8.
  std::vector<const char*> monthly_;
  std::vector<std::int64_t> monthly_spacing_;
  std::int32_t hru_count_ = 0;
  bool planned_ = false;

  void add_block(const char* first_element, std::int64_t lower, std::int64_t bytes,
                 std::int64_t count, std::int64_t spacing);
  // Fetches the lines of HRU j, or (Fetch false) lists them into lines.
  // Kept out of the analysis across functions: GCC 12 finds a function that
  // only prefetches free of effects and drops the calls to it (clang, which
  // does not know the attribute, is kept from inlining it).
  template <bool Fetch>
#if defined(__clang__)
  [[gnu::noinline]]
#else
  [[gnu::noipa]]
#endif
  void
  walk(std::int32_t j, std::int32_t month, std::vector<const void*>* lines) const;
};

}  // namespace velk
