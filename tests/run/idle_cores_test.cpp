#include "run/idle_cores.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "model/state/model_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

// The fourth field of /proc/loadavg, "running/total", up to its slash;
// anything else is not read as a count.
TEST(IdleCores, TheRunnableTasksAreTheFourthFieldOfTheLoadAverage) {
  struct Case {
    const char* text;
    int expected;  // -1: not read
  };
  const Case cases[] = {
      {"0.50 0.40 0.30 3/279 19261\n", 3},
      {"77.84 50.52 24.31 58/476 2607", 58},
      {"0.00 0.00 0.00 1/80 5", 1},
      {"", -1},
      {"0.50 0.40 0.30", -1},
      {"0.50 0.40 0.30 ", -1},
      {"0.50 0.40 0.30 12 19261", -1},
      {"0.50 0.40 0.30 x/279 19261", -1},
      {"0.50 0.40 0.30 -3/279 19261", -1},
      {"0.50 0.40 0.30 3", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runnable_tasks(c.text).value_or(-1), c.expected) << '"' << c.text << '"';
  }
}

// Idle cores = the least of the process's cores beside its own running
// threads and the machine's cores less its runnable tasks (its own among
// them), never below 0.
TEST(IdleCores, TheIdleCoresAreWhatTheMachinesTasksLeaveOfTheProcesssCores) {
  struct Case {
    const char* what;
    int cores, online, runnable, own, expected;
  };
  const Case cases[] = {
      // 15 - 1 beside the caller; 15 - 1 left by the tasks.
      {"quiet machine", 15, 15, 1, 1, 14},
      // One one-thread copy per core and this run: 15 - 16 < 0.
      {"a copy on every core", 15, 15, 16, 1, 0},
      {"a copy on every core but one", 15, 15, 15, 1, 0},
      // 13 other copies and the caller: 15 - 14 = 1, a core for the writer.
      {"two cores without a copy", 15, 15, 14, 1, 1},
      // Four of fifteen cores, four other tasks: 4 - 1 = 3 of 15 - 5 = 10.
      {"confined to four cores", 4, 15, 5, 1, 3},
      {"confined, busy machine", 4, 15, 14, 1, 1},
      // Three own threads running (the writer, a thread about to sleep):
      // 8 - 3 = 5 beside them, 8 - 3 = 5 left by the tasks.
      {"own threads running", 8, 8, 3, 3, 5},
      // A count below the process's own running threads holds them all the same.
      {"count below the own threads", 8, 8, 0, 1, 7},
      {"online below the cores", 8, 4, 1, 1, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(estimated_idle_cores(c.cores, c.online, c.runnable, c.own), c.expected) << c.what;
  }
}

// The machine is looked at at the start and then every 16th day; forced to
// alternate, the looks find idle cores, none, idle cores, ...
TEST(IdleCores, TheDayChoiceIsMadeAtTheStartAndEverySixteenthDay) {
  auto s = std::make_unique<ModelState>();
  s->thread_count = 4;
  make_idle_core_check(*s, ForcedIdleCheck::alternate);
  EXPECT_TRUE(start_idle_core_check(*s)) << "an idle core: rows written behind";
  EXPECT_TRUE(s->day_on_threads);
  for (int day = 1; day <= 48; ++day) {
    choose_day_threads(*s);
    // Looks on days 16 (busy), 32 (idle) and 48 (busy).
    const bool expected = day < 16 || (day >= 32 && day < 48);
    EXPECT_EQ(s->day_on_threads, expected) << "day " << day;
  }
}

// Forced busy, the run stays on the calling thread and writes no rows
// behind; without a check (an explicit count) it keeps its threads and
// writes behind when it has several.
TEST(IdleCores, ABusyMachineKeepsTheDayOnTheCallingThread) {
  struct Case {
    const char* what;
    int threads;
    bool checked;
    ForcedIdleCheck forced;
    bool on_threads, behind;
  };
  const Case cases[] = {
      {"busy, 8 threads", 8, true, ForcedIdleCheck::busy, false, false},
      {"idle, 1 thread", 1, true, ForcedIdleCheck::idle, true, true},
      {"idle, 8 threads", 8, true, ForcedIdleCheck::idle, true, true},
      {"no check, 8 threads", 8, false, ForcedIdleCheck::none, true, true},
      {"no check, 1 thread", 1, false, ForcedIdleCheck::none, true, false},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<ModelState>();
    s->thread_count = c.threads;
    if (c.checked) make_idle_core_check(*s, c.forced);
    EXPECT_EQ(start_idle_core_check(*s), c.behind) << c.what;
    EXPECT_EQ(s->day_on_threads, c.on_threads) << c.what;
    for (int day = 1; day <= 40; ++day) choose_day_threads(*s);
    EXPECT_EQ(s->day_on_threads, c.on_threads) << c.what << ", after 40 days";
  }
}

// The look through a file laid out as /proc/loadavg: a machine with more
// runnable tasks than cores keeps the day on the calling thread and writes
// no rows behind; a file that cannot be read or holds no count leaves the
// run as it would be without a look (its threads every day, rows behind on
// several threads).
TEST(IdleCores, AnUnreadableLoadAverageLeavesTheRunItsThreads) {
  testing::ScratchDir dir;
  dir.write("busy", "70.10 60.20 50.30 100000/100400 2607\n");
  dir.write("garbage", "no load here\n");
  const std::string busy = (dir / "busy").string();
  const std::string garbage = (dir / "garbage").string();
  const std::string missing = (dir / "missing").string();
  struct Case {
    const char* what;
    const std::string& file;
    int threads;
    bool on_threads, behind;
  };
  const Case cases[] = {
      {"busy machine, 8 threads", busy, 8, false, false},
      {"busy machine, 1 thread", busy, 1, false, false},
      {"no file, 8 threads", missing, 8, true, true},
      {"no file, 1 thread", missing, 1, true, false},
      {"no count, 8 threads", garbage, 8, true, true},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<ModelState>();
    s->thread_count = c.threads;
    make_idle_core_check(*s, ForcedIdleCheck::none, c.file.c_str());
    EXPECT_EQ(start_idle_core_check(*s), c.behind) << c.what;
    EXPECT_EQ(s->day_on_threads, c.on_threads) << c.what;
    for (int day = 1; day <= 20; ++day) choose_day_threads(*s);
    EXPECT_EQ(s->day_on_threads, c.on_threads) << c.what << ", at day 20";
  }
}

}  // namespace
}  // namespace velk
