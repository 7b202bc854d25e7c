// Whether the machine leaves the process cores that nothing runs on. A run
// on the default thread count looks at the start and every so many days and
// runs a day on its threads only when the other tasks of the machine leave
// it idle cores for them; otherwise the day runs on the calling thread, as a
// one-thread run does (threads that wait for a core cost more than they
// share). The choice changes no result: a day's results do not depend on
// the threads it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velk {

struct ModelState;

// Days between two looks at the machine.
inline constexpr std::int32_t idle_check_days = 16;

// What the look finds, forced by VELK_IDLE_CHECK (for tests and
// benchmarks): "idle" every core of the process idle, "busy" none,
// "alternate" idle and none by turns, from the first look on. When it is
// set the look is made on any thread count, VELK_THREADS too, so that a run
// on several threads switches between them and the calling thread.
enum class ForcedIdleCheck { none, idle, busy, alternate };

// The value of VELK_IDLE_CHECK; throws std::invalid_argument naming the
// variable and the value when it is set to anything else.
ForcedIdleCheck forced_idle_check_from_environment();

// The number of runnable tasks of the machine in the text of /proc/loadavg
// (its fourth field, "running/total"), or nothing when the text is not in
// that form.
std::optional<int> runnable_tasks(std::string_view loadavg);

// The cores of the process that no task runs on, estimated from the cores
// it may use (`cores`), the machine's cores (`online`), the runnable tasks
// of the machine (`runnable`, its own among them) and the process's own
// running threads (`own_running`): the cores beside its own threads, at
// most the machine's cores that the tasks leave, at least 0.
int estimated_idle_cores(int cores, int online, int runnable, int own_running);

class IdleCoreCheck;

// Makes the check of s's run: on the default count, or on any count when
// VELK_IDLE_CHECK forces what the looks find. The machine's runnable tasks
// are read from `loadavg` (a file laid out as /proc/loadavg; the name must
// outlive s).
void make_idle_core_check(ModelState& s, ForcedIdleCheck forced,
                          const char* loadavg = "/proc/loadavg");

// Makes the first look, once the run's thread count is known: sets
// s.day_on_threads and returns whether result rows are worth writing behind
// on a thread of their own: when the look finds an idle core (on any count:
// with none, the writer would wait for a core, and the run with it). Without
// a check, or when the machine's tasks cannot be read, the run keeps its
// threads every day and writes behind when it has several.
bool start_idle_core_check(ModelState& s);

// At the start of each day: every idle_check_days days, looks again and
// sets s.day_on_threads (a day on the threads needs at least two idle
// cores). Reads /proc/loadavg and the states of the process's threads, and
// allocates nothing.
void choose_day_threads(ModelState& s);

// Releases the check of s (the state's destructor calls it).
void destroy_idle_core_check(IdleCoreCheck* check);

}  // namespace velk
