// A run of lines shared by its owner, taking from the front, and other
// threads, taking from the back; and the order in which a thread whose run is
// done takes the lines of the others.
#include "run/line_run.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace velk {
namespace {

TEST(LineRun, OwnerTakesFromTheFrontOthersFromTheBack) {
  LineRun run;
  run.set(5, 9);
  EXPECT_EQ(run.left(), 4);
  EXPECT_EQ(run.take_front(), 5);
  EXPECT_EQ(run.take_back(), 8);
  EXPECT_EQ(run.take_back(), 7);
  EXPECT_EQ(run.left(), 1);
  EXPECT_EQ(run.take_front(), 6);
  EXPECT_EQ(run.left(), 0);
  EXPECT_EQ(run.take_front(), -1);
  EXPECT_EQ(run.take_back(), -1);
  run.set(3, 3);  // an empty run
  EXPECT_EQ(run.left(), 0);
  EXPECT_EQ(run.take_back(), -1);
}

TEST(LineRun, EveryLineIsTakenExactlyOnceByThreadsAtOnce) {
  constexpr int lines = 20000;
  constexpr int thieves = 5;
  for (int round = 0; round < 20; ++round) {
    LineRun run;
    run.set(1, lines + 1);
    std::vector<std::atomic<int>> taken(lines + 2);
    std::atomic<bool> go{false};
    auto take = [&](bool front) {
      while (!go.load()) {
      }
      for (;;) {
        const int k = front ? run.take_front() : run.take_back();
        if (k < 0) return;
        taken[k].fetch_add(1);
      }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(take, true);
    for (int t = 0; t < thieves; ++t) threads.emplace_back(take, false);
    go.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(taken[0].load(), 0);
    EXPECT_EQ(taken[lines + 1].load(), 0);
    for (int k = 1; k <= lines; ++k) ASSERT_EQ(taken[k].load(), 1) << "line " << k;
  }
}

TEST(TakeNextLine, OwnRunFirstThenTheBackOfTheFirstRunWithLinesLeft) {
  struct Case {
    const char* name;
    int own;
    std::vector<int> expected;  // the lines taken, in order, until none is left
  };
  // Runs 1 .. 3, 4 .. 6, 7 .. 9 and an empty one.
  const Case cases[] = {
      {"the last run's thread", 2, {7, 8, 9, 3, 2, 1, 6, 5, 4, -1}},
      {"the first run's thread", 0, {1, 2, 3, 6, 5, 4, 9, 8, 7, -1}},
      {"a thread with no lines of its own", 3, {3, 2, 1, 6, 5, 4, 9, 8, 7, -1}},
  };
  for (const Case& c : cases) {
    std::array<LineRun, 4> runs;
    runs[0].set(1, 4);
    runs[1].set(4, 7);
    runs[2].set(7, 10);
    runs[3].set(10, 10);
    std::vector<int> taken;
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      taken.push_back(take_next_line(runs, static_cast<std::size_t>(c.own)));
    }
    EXPECT_EQ(taken, c.expected) << c.name;
  }
  // The owner of the first run has taken its front meanwhile: the helper
  // takes what is left behind it, then moves on.
  std::array<LineRun, 2> runs;
  runs[0].set(1, 5);
  runs[1].set(5, 6);
  EXPECT_EQ(take_next_line(runs, 1), 5);
  EXPECT_EQ(take_next_line(runs, 0), 1);
  EXPECT_EQ(take_next_line(runs, 0), 2);
  EXPECT_EQ(take_next_line(runs, 1), 4);
  EXPECT_EQ(take_next_line(runs, 1), 3);
  EXPECT_EQ(take_next_line(runs, 0), -1);
  EXPECT_EQ(take_next_line(runs, 1), -1);
}

TEST(TakeNextLine, EveryLineOfEveryRunIsTakenExactlyOnceByThreadsAtOnce) {
  constexpr int threads = 6;
  for (int round = 0; round < 20; ++round) {
    // Runs of unequal lengths, one of them empty, as a day's division gives.
    std::array<LineRun, threads> runs;
    int end = 1;
    for (int t = 0; t < threads; ++t) {
      const int length = t == 2 ? 0 : 500 + 700 * t + 37 * round;
      runs[static_cast<std::size_t>(t)].set(end, end + length);
      end += length;
    }
    std::vector<std::atomic<int>> taken(static_cast<std::size_t>(end) + 1);
    std::atomic<bool> go{false};
    auto take = [&](std::size_t own) {
      while (!go.load()) {
      }
      for (int k = take_next_line(runs, own); k >= 0; k = take_next_line(runs, own)) {
        taken[static_cast<std::size_t>(k)].fetch_add(1);
      }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(take, static_cast<std::size_t>(t));
    go.store(true);
    for (std::thread& t : pool) t.join();
    EXPECT_EQ(taken[0].load(), 0);
    EXPECT_EQ(taken[static_cast<std::size_t>(end)].load(), 0);
    for (int k = 1; k < end; ++k) {
      ASSERT_EQ(taken[static_cast<std::size_t>(k)].load(), 1) << "line " << k;
    }
    for (const LineRun& run : runs) EXPECT_EQ(run.left(), 0);
  }
}

}  // namespace
}  // namespace velk
