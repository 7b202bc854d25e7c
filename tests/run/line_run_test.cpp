// A run of lines shared by its owner, taking from the front, and other
// threads, taking from the back.
#include "run/line_run.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velk
