// A stand-in for the ThreadSanitizer runtime that counts the cache lines
// moving between threads. Built with clang's thread-sanitizer instrumentation
// but linked with this file in place of the sanitizer's library (see
// line_moves.py), the model calls __tsan_readN / __tsan_writeN before every
// load and store of its own code. Each 64-byte line keeps which threads hold
// it and which one wrote it last, and an access counts as a move when
//   - a thread reads a line another thread wrote and it does not hold, or
//   - a thread writes a line another thread holds.
// That is what a coherent cache does between cores (capacity and eviction
// aside), so the counts show which lines cross cores and where, on a machine
// whose hardware counters are out of reach. They are counts, not times: a
// move that a store buffer or a prefetch hides costs little.
//
// Counting starts once the first thread has made LINE_MOVES_SKIP million
// accesses (default 0), so that reading the inputs can be left out. At exit
// the counts go to LINE_MOVES_OUT (default "line_moves.txt"): a header line
// "accesses A reads R writes W", then one line per pair of sites
// "reads writes site last_writer_site", the sites as offsets in the program
// file (0: none, or the same thread).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/mman.h>
#include <vector>

namespace {

using u64 = std::uint64_t;

struct Line {
  u64 tag;
  u64 writer_site;
  std::uint32_t holders;  // one bit per thread (threads 32 apart share a bit)
  std::uint32_t writer;
};
constexpr int line_bits = 24;
constexpr u64 no_writer = 0xffffffffu;

struct Site {
  u64 site;
  u64 writer_site;
  u64 reads;
  u64 writes;
};
constexpr int site_bits = 20;

Line* lines = nullptr;
Site* sites = nullptr;
std::atomic_flag sites_lock = ATOMIC_FLAG_INIT;
std::atomic<int> next_thread{0};
thread_local int thread_number = -1;
std::atomic<bool> counting{false};
u64 first_thread_accesses = 0;
u64 skip = 0;
u64 reads = 0;
u64 writes = 0;

u64 spread(u64 x, int bits) { return (x * 0x9E3779B97F4A7C15ull) >> (64 - bits); }

void count(u64 site, u64 writer_site, bool write) {
  while (sites_lock.test_and_set(std::memory_order_acquire)) {
  }
  const u64 mask = (u64{1} << site_bits) - 1;
  u64 h = spread(site ^ (writer_site * 0xC2B2AE3D27D4EB4Full), site_bits);
  // A full table drops the pairs it has no room for (the totals keep them).
  for (u64 probes = 0; probes <= mask; ++probes, h = (h + 1) & mask) {
    Site& s = sites[h];
    if (s.site == 0) {
      s.site = site;
      s.writer_site = writer_site;
    }
    if (s.site == site && s.writer_site == writer_site) {
      (write ? s.writes : s.reads) += 1;
      break;
    }
  }
  (write ? writes : reads) += 1;
  sites_lock.clear(std::memory_order_release);
}

// Races between threads on one line's record only blur the counts.
void access(const void* at, bool write, u64 site) {
  if (lines == nullptr) return;
  if (thread_number < 0) thread_number = next_thread.fetch_add(1);
  if (thread_number == 0 && !counting.load(std::memory_order_relaxed) &&
      ++first_thread_accesses > skip) {
    counting.store(true);
  }
  const u64 tag = reinterpret_cast<u64>(at) >> 6;
  Line& line = lines[spread(tag, line_bits)];
  const auto me = static_cast<std::uint32_t>(thread_number);
  const std::uint32_t bit = 1u << (me & 31);
  if (line.tag != tag) {
    line = {tag, write ? site : 0, bit, write ? me : static_cast<std::uint32_t>(no_writer)};
    return;
  }
  const bool on = counting.load(std::memory_order_relaxed);
  if (write) {
    if (on && (line.holders & ~bit) != 0) count(site, line.writer != me ? line.writer_site : 0, true);
    line.holders = bit;
    line.writer = me;
    line.writer_site = site;
  } else if ((line.holders & bit) == 0) {
    if (on && line.writer != no_writer && line.writer != me) count(site, line.writer_site, false);
    line.holders |= bit;
  }
}

void write_counts() {
  std::vector<Site> used;
  for (u64 i = 0; i < (u64{1} << site_bits); ++i) {
    if (sites[i].site != 0) used.push_back(sites[i]);
  }
  std::sort(used.begin(), used.end(), [](const Site& a, const Site& b) {
    return a.reads + a.writes > b.reads + b.writes;
  });
  const char* path = std::getenv("LINE_MOVES_OUT");
  std::FILE* out = std::fopen(path != nullptr ? path : "line_moves.txt", "w");
  if (out == nullptr) return;
  Dl_info info{};
  u64 base = 0;
  if (dladdr(reinterpret_cast<void*>(&write_counts), &info) != 0) {
    base = reinterpret_cast<u64>(info.dli_fbase);
  }
  // A return address less one lies inside the call that made the access.
  const auto offset = [base](u64 site) { return site == 0 ? u64{0} : site - base - 1; };
  std::fprintf(out, "accesses %llu reads %llu writes %llu\n",
               static_cast<unsigned long long>(first_thread_accesses),
               static_cast<unsigned long long>(reads), static_cast<unsigned long long>(writes));
  for (const Site& s : used) {
    std::fprintf(out, "%llu %llu %llx %llx\n", static_cast<unsigned long long>(s.reads),
                 static_cast<unsigned long long>(s.writes),
                 static_cast<unsigned long long>(offset(s.site)),
                 static_cast<unsigned long long>(offset(s.writer_site)));
  }
  std::fclose(out);
}

void* reserve(u64 bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

extern "C" {

void __tsan_init() {
  if (lines != nullptr) return;
  if (const char* k = std::getenv("LINE_MOVES_SKIP")) skip = std::strtoull(k, nullptr, 10) * 1000000;
  sites = static_cast<Site*>(reserve(sizeof(Site) << site_bits));
  lines = sites == nullptr ? nullptr : static_cast<Line*>(reserve(sizeof(Line) << line_bits));
  if (lines != nullptr) std::atexit(write_counts);
}

#define LINE_MOVES_SIZE(N)                                                               \
  void __tsan_read##N(void* a) { access(a, false, (u64)__builtin_return_address(0)); }   \
  void __tsan_write##N(void* a) { access(a, true, (u64)__builtin_return_address(0)); }   \
  void __tsan_unaligned_read##N(void* a) {                                               \
    access(a, false, (u64)__builtin_return_address(0));                                  \
  }                                                                                      \
  void __tsan_unaligned_write##N(void* a) {                                              \
    access(a, true, (u64)__builtin_return_address(0));                                   \
  }                                                                                      \
  void __tsan_volatile_read##N(void* a) { access(a, false, (u64)__builtin_return_address(0)); } \
  void __tsan_volatile_write##N(void* a) { access(a, true, (u64)__builtin_return_address(0)); }
LINE_MOVES_SIZE(1)
LINE_MOVES_SIZE(2)
LINE_MOVES_SIZE(4)
LINE_MOVES_SIZE(8)
LINE_MOVES_SIZE(16)
#undef LINE_MOVES_SIZE

void __tsan_read_range(void* a, unsigned long size) {
  for (unsigned long k = 0; k < size; k += 64) {
    access(static_cast<char*>(a) + k, false, (u64)__builtin_return_address(0));
  }
}
void __tsan_write_range(void* a, unsigned long size) {
  for (unsigned long k = 0; k < size; k += 64) {
    access(static_cast<char*>(a) + k, true, (u64)__builtin_return_address(0));
  }
}
void __tsan_func_entry(void*) {}
void __tsan_func_exit() {}
void __tsan_vptr_update(void**, void*) {}
void __tsan_vptr_read(void**) {}
void __tsan_ignore_thread_begin() {}
void __tsan_ignore_thread_end() {}

}  // extern "C"
