// Subbasins side by side: the land phases of a block of consecutive subbasin
// commands run on several threads, each on a worker copy of the state that
// shares the entity tables and holds its own scratch; what they add to
// watershed-wide values, the rows they write and the flags they clear are
// kept per subbasin and applied in command order after the block, so that
// every result is the one of a run on one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

struct ModelState;
class SubbasinThreads;

// The thread count a value of VELK_THREADS asks for (a whole number from 1 to
// 256, blanks around it allowed), or nothing when the value is not one.
std::optional<int> parse_thread_count(std::string_view text);

// The threads this process may use (its CPU affinity), at least 1.
int available_cores();

// The threads a run on the default count uses: one per so many HRUs of the
// watershed, at least 1 and at most `threads` (the cores it may use).
int threads_worth_waking(int threads, std::int32_t hrus);

// The thread count of the run: VELK_THREADS when set, else the cores the
// process may use (which the run lowers to threads_worth_waking). Throws
// std::invalid_argument naming the variable and the value when VELK_THREADS
// is set to anything but a thread count.
int thread_count_from_environment();

// Whether subbasin n must run alone, after the subbasins before it and before
// those after it: when an HRU of it may irrigate from outside it (a reach, a
// reservoir, another subbasin's aquifers), when an HRU of it has a dated
// update of plant parameters (the plant database every HRU reads), when it
// has landscape units (routed across each other) or storm-water basins (the
// sedimentation-filtration basins share one random stream; the
// retention-irrigation basins pump to HRUs). A subbasin command that names
// the subbasin or storage location of an earlier line beside it runs after
// that line as well.
bool subbasin_runs_alone(const ModelState& s, std::int32_t n);

// Runs routing command lines first to last, all subbasin commands, as the
// routing walk would one after the other.
void run_subbasin_block(ModelState& s, std::int32_t first, std::int32_t last);

// Calls fn(context, part, parts) for every part from 0 to parts - 1, each
// on a thread of s's own (parts is the thread count; one part, on the calling
// thread, when s runs one thread or the day runs on the calling thread). The
// parts must touch separate values.
void run_parts_on_threads(ModelState& s, void (*fn)(void* context, int part, int parts),
                          void* context);

// Releases the threads and worker states of s (the state's destructor calls it).
void destroy_subbasin_threads(SubbasinThreads* threads);

}  // namespace velk
